// The main editor window's veils (synchronisation with its progress bar,
// the initial error, the instrument's lock, a job, a bulk transfer), the
// host menus it enables and the stand-alone window's title.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "addons/maineditor/tree/TreeAndInfo.h"

#include "addons/maineditor/mainEditorAddOn.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/SyncManager.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/utilities/JGuid.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QUuid>

namespace {

constexpr int kStandAloneHost = 1;
constexpr int kOnlineSynchronised = 2;
// How long the finished bar stays before the veil lifts. An error stays longer, so that it can be
// read.
constexpr int kCompleteShownMs = 1000;
constexpr int kErrorShownMs = 5000;

// The fourth number is the opacity: 51 of 255 is 20 percent, and 153 for the thick veil is 60
// percent. The red is only a base colour, since the finished picture is turned to the editor's
// hue.
constexpr QColor kThinVeil{255, 0, 30, 51};
constexpr QColor kThickVeil{255, 0, 30, 153};
constexpr QColor kBarEmpty{0, 0, 0, 128};
constexpr QColor kBarFilled{255, 0, 30, 102};
constexpr QColor kBarInk{255, 0, 30, 255};
constexpr QColor kErrorInk{204, 0, 0, 255};

const char* const kPleaseWait = ":/img/common/hurv_txt_please_wait.png";
const char* const kLocked = ":/img/common/hurv_txt_paralocked.png";
const char* const kJob = ":/img/common/hurv_txt_job.png";

// Host Edit menu positions and their predicates, File's online entry.
// The sync add-on's Hardware Utility (its extension 4): its dialog works
// only with the instrument online.
const QUuid kSyncAddOnId = J_GUID(0xE3D8C25A, 0xD22E, 0x4F31, 0xBC, 0x92, 0xEB, 0x36, 0x64, 0x5B, 0x1D, 0x80);
constexpr int kHardwareUtilityExtension = 4;

QFont barFont()
{
    // A fixed pixel size without antialiasing keeps the letters sharp and the same size at any
    // screen resolution setting.
    QFont font(QStringLiteral("SARVO WUQ font 10"));
    font.setPixelSize(10);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::NoAntialias));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// Every action of a menu, those of its submenus included.
void setAllEnabled(QMenu* menu, bool enabled)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        action->setEnabled(enabled);
        if (QMenu* sub = action->menu())
            setAllEnabled(sub, enabled);
    }
}

// The entries of a menu (and its submenus) that run the add-on's extension.
void setExtensionEnabled(QMenu* menu, const QUuid& addOn, int extension, bool enabled)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu())
            setExtensionEnabled(sub, addOn, extension, enabled);
        // An entry that runs an extension carries a list of two values, the add-on's id and the
        // extension number. Entries with other data fail the size test and keep their state.
        const QVariantList runs = action->data().toList();
        if (runs.size() == 2 && runs.at(0).toUuid() == addOn && runs.at(1).toInt() == extension)
            action->setEnabled(enabled);
    }
}

void setItem(QMenu* menu, int position, bool enabled)
{
    // A position beyond the end of the menu yields null and is skipped. Separators are actions too
    // and count as positions.
    if (QAction* action = menu->actions().value(position))
        action->setEnabled(enabled);
    // One usable entry is enough to make the menu itself reachable. A disabled entry never turns
    // the menu off here.
    if (enabled)
        menu->menuAction()->setEnabled(true);
}

} // namespace

// --- pictures ----------------------------------------------------------------------------

QPixmap MainEditorIEditorExtensions::veil(const QSize& size, const QColor& colour, const char* image) const
{
    QPixmap picture(size);
    picture.fill(colour);
    // Without an image the veil is plain colour, which the callers use when they draw a bar with
    // text on it.
    if (image != nullptr) {
        const QPixmap centred(QString::fromLatin1(image));
        QPainter painter(&picture);
        // Centres the image: 200 pixels wide on a 1000 pixel veil, it starts at 400. An image
        // larger than the veil gets a negative start and is cut on both sides.
        painter.drawPixmap((size.width() - centred.width()) / 2, (size.height() - centred.height()) / 2, centred);
    }
    // Done last, so that the image turns with the hue as well.
    return NS_Utilities::createConversionPixmap(picture, colorHue());
}

const QPixmap& MainEditorIEditorExtensions::syncVeil()
{
    // The picture is kept between progress steps and rebuilt only after a change of size or hue.
    // Callers get a reference to the stored picture and must copy it before drawing on it.
    if (m_syncVeil.size() != size() || m_syncVeilHue != colorHue()) {
        m_syncVeil = veil(size(), kThinVeil, kPleaseWait);
        m_syncVeilHue = colorHue();
    }
    return m_syncVeil;
}

// Paints the bar on a transparent pixmap of its own, turns its hue and then places it on the veil.
// The filled width is in pixels, not percent.
void MainEditorIEditorExtensions::drawBar(QPixmap& picture, int filled, const QColor& empty, const QColor& fill,
                                          const QColor& ink, const QString& text) const
{
    // The bar's own colours turn with the hue like the veil beneath.
    QPixmap bar(kBarRect.size());
    bar.fill(Qt::transparent);
    {
        QPainter painter(&bar);
        // Keeps the filled part inside the bar, so neither rectangle below gets a negative width.
        const int w = std::clamp(filled, 0, kBarRect.width());
        painter.fillRect(QRect(w, 0, kBarRect.width() - w, kBarRect.height()), empty);
        if (w > 0)
            painter.fillRect(QRect(0, 0, w, kBarRect.height()), fill);
        painter.setPen(ink);
        painter.setBrush(Qt::NoBrush);
        // Qt draws an outline one pixel beyond the rectangle's size, hence the 2 taken off for the
        // outer frame and 3 for the inner one. Together they form a border two pixels thick that
        // ends at the edge of the bar.
        painter.drawRect(QRect(QPoint(0, 0), QPoint(kBarRect.width() - 2, kBarRect.height() - 2)));
        painter.drawRect(QRect(QPoint(1, 1), QPoint(kBarRect.width() - 3, kBarRect.height() - 3)));
        painter.setFont(barFont());
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        NS_Utilities::drawText(painter, QRect(QPoint(0, 0), kBarRect.size()), Qt::AlignCenter, text);
    }
    // The first painter ended with its block, so the bar is complete before it is read here.
    QPainter painter(&picture);
    // Replaces the veil's pixels instead of blending with them. The bar keeps its own opacity and
    // is not darkened by the veil below.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(kBarRect.topLeft(), NS_Utilities::createConversionPixmap(bar, colorHue()));
}

// --- synchronisation ---------------------------------------------------------------------

void MainEditorIEditorExtensions::translucentScreenSync()
{
    // With the veil already up nothing is done, so a running synchronisation is not connected a
    // second time.
    if (m_memory == nullptr || m_syncOverlay)
        return;
    auto* facade = qobject_cast<N4VQObject*>(m_memory->MAPI_qself());
    if (facade == nullptr || !facade->isBulkTransmitting())
        return;
    CAutoSyncManager* manager = m_memory->autoSyncManager();
    // Waiting for the identity, or running.
    if (manager == nullptr || (manager->state() != 0 && manager->state() != 1))
        return;
    // Connected before the veil appears, and with the error flag reset, so the run's reports find
    // their slots in place.
    connectSyncManager(manager);
    waitSync(true);
}

void MainEditorIEditorExtensions::connectSyncManager(CSyncManager* manager)
{
    // Drops the connections to an earlier manager first. Otherwise one signal could reach the same
    // slot twice.
    disconnectSyncManager();
    m_syncManager = manager;
    // The connections are kept so that exactly these three can be undone later. The abort signal
    // goes to completeSync, which tells a finished run from a stopped one by its percentage.
    m_syncConnections = {
        connect(manager, &CSyncManager::syncProgress, this, &MainEditorIEditorExtensions::progressSync),
        connect(manager, &CSyncManager::syncError, this, &MainEditorIEditorExtensions::errorSync),
        connect(manager, &CSyncManager::syncAbort, this, &MainEditorIEditorExtensions::completeSync),
    };
    m_syncErrorShown = false;
}

void MainEditorIEditorExtensions::disconnectSyncManager()
{
    for (const QMetaObject::Connection& connection : m_syncConnections)
        disconnect(connection);
    m_syncConnections.clear();
    m_syncManager.clear();
}

void MainEditorIEditorExtensions::enablePanelUpdates()
{
    // A tree or page that suspended its painting for a voice change is
    // never left frozen under a veil.
    if (m_treeAndInfo != nullptr)
        m_treeAndInfo->enableTreeUpdates();
    if (m_currentPage != nullptr)
        m_currentPage->setUpdatesEnabled(true);
    if (m_keyboard != nullptr)
        m_keyboard->setUpdatesEnabled(true);
}

// Raises or lifts the synchronisation veil. Calls that do not change the state return at once,
// which keeps the suspending of notes and the menu lock in pairs.
void MainEditorIEditorExtensions::waitSync(bool on)
{
    if (on == m_syncOverlay)
        return;
    m_syncOverlay = on;
    // Painting is held back until the veil is completely set up or removed, so no half-built state
    // is seen.
    setUpdatesEnabled(false);
    if (on) {
        if (m_memory != nullptr)
            m_memory->suspendNoteForwarding(true);
        // An edit in progress is broken off before the veil covers its field.
        abortFocusedInput(this);
        if (m_syncLabel == nullptr) {
            m_syncLabel = new QLabel(this);
            m_syncLabel->setObjectName(QStringLiteral("syncOverlay"));
            m_syncLabel->installEventFilter(this);
        }
        m_syncLabel->setGeometry(rect());
        m_syncLabel->setPixmap(syncVeil());
        enablePanelUpdates();
        m_syncLabel->show();
        m_syncLabel->raise();
        m_syncLabel->repaint();
    } else {
        if (m_syncLabel != nullptr) {
            m_syncLabel->hide();
            // Deleted through the event loop, because the call may come from an event that still
            // involves the label. The pointer is cleared at once, so the next veil builds a new
            // label.
            m_syncLabel->deleteLater();
            m_syncLabel.clear();
        }
        if (m_memory != nullptr)
            m_memory->suspendNoteForwarding(false);
    }
    setUpdatesEnabled(true);
    if (m_memory != nullptr)
        m_memory->lockMenuBar(on);
}

void MainEditorIEditorExtensions::progressSync(int percent)
{
    if (!m_syncOverlay || m_syncLabel == nullptr)
        return;
    // A copy, so the cached veil stays free of the bar and serves for the next step.
    QPixmap picture = syncVeil();
    // The percentage is limited to 0 to 100 and the result rounded down. On a bar 200 pixels wide,
    // 50 percent fills 100.
    const int filled = static_cast<int>(kBarRect.width() * std::clamp(percent, 0, 100) * 0.01);
    drawBar(picture, filled, kBarEmpty, kBarFilled, kBarInk, tr("Synchronizing"));
    m_syncLabel->raise();
    m_syncLabel->setPixmap(picture);
    m_syncLabel->repaint();
}

void MainEditorIEditorExtensions::completeSync(int percent)
{
    if (!m_syncOverlay || m_syncLabel == nullptr)
        return;
    if (percent < 100) {
        // A run that stopped short without an error (a cancel) must not
        // leave the editor veiled and its menus locked.
        if (!m_syncErrorShown) {
            // If an error is on show instead, its own timer lifts the veil and this report changes
            // nothing.
            disconnectSyncManager();
            waitSync(false);
        }
        return;
    }
    // Built without the waiting image, so only the finished bar remains on the veil.
    QPixmap picture = veil(size(), kThinVeil, nullptr);
    drawBar(picture, kBarRect.width(), kBarEmpty, kBarFilled, kBarInk, tr("Complete"));
    m_syncLabel->setPixmap(picture);
    m_syncLabel->repaint();
    m_syncLabel->raise();
    // The veil, and with it the menu lock, stays for one more second. With this object as context,
    // the call is dropped if the window goes first. The disconnect that follows keeps late signals
    // from painting over the final picture.
    QTimer::singleShot(kCompleteShownMs, this, [this] { waitSync(false); });
    disconnectSyncManager();
}

void MainEditorIEditorExtensions::errorSync(Bulk::Error error)
{
    if (!m_syncOverlay || m_syncLabel == nullptr)
        return;
    QString text;
    switch (error) {
    case Bulk::TimeOut:
        text = tr("Communicate Time Out Error");
        break;
    case Bulk::UnsupportedVersion:
        text = tr("Firmware Version Error");
        break;
    case Bulk::PortsNotAssigned:
        text = tr("Port Open Error");
        break;
    case Bulk::IncorrectHardware:
        text = tr("Incorrect Hardware");
        break;
    // Error codes without a text of their own share this general one.
    default:
        text = tr("Synchronize Error");
        break;
    }
    // Set so that an abort report below 100 percent does not take the veil away before the text
    // could be read.
    m_syncErrorShown = true;
    QPixmap picture = veil(size(), kThinVeil, nullptr);
    // A width of 0 and the same colour for both parts leave an empty bar with red text and frame.
    drawBar(picture, 0, kBarEmpty, kBarEmpty, kErrorInk, text);
    m_syncLabel->setPixmap(picture);
    m_syncLabel->repaint();
    QTimer::singleShot(kErrorShownMs, this, [this] { waitSync(false); });
    disconnectSyncManager();
}

// --- the initial error -------------------------------------------------------------------

void MainEditorIEditorExtensions::initialError(int ms, QString text)
{
    // Needs both a positive time and a text. Any other call takes an existing error away.
    if (ms > 0 && !text.isEmpty()) {
        // A second error reuses the label on screen and only replaces its picture.
        if (m_initialErrorLabel == nullptr) {
            m_initialErrorLabel = new QLabel(this);
            m_initialErrorLabel->setObjectName(QStringLiteral("initialErrorOverlay"));
            m_initialErrorLabel->installEventFilter(this);
        }
        QPixmap picture = veil(size(), kThinVeil, nullptr);
        drawBar(picture, 0, kBarEmpty, kBarEmpty, kErrorInk, text);
        m_initialErrorLabel->setGeometry(rect());
        m_initialErrorLabel->setPixmap(picture);
        enablePanelUpdates();
        m_initialErrorLabel->show();
        m_initialErrorLabel->raise();
        m_initialErrorLabel->repaint();
        if (m_memory != nullptr)
            m_memory->lockMenuBar(true);
        // Stops the timer of an earlier error, which could otherwise cut this one short.
        killTimerId(m_initialErrorTimer);
        m_initialErrorTimer = startTimer(ms);
        return;
    }
    removeInitialError();
}

void MainEditorIEditorExtensions::removeInitialError()
{
    // Without a label no lock was taken for it, so the menu bar is not unlocked either.
    if (m_initialErrorLabel == nullptr)
        return;
    setUpdatesEnabled(false);
    m_initialErrorLabel->hide();
    m_initialErrorLabel->deleteLater();
    m_initialErrorLabel.clear();
    setUpdatesEnabled(true);
    killTimerId(m_initialErrorTimer);
    if (m_memory != nullptr)
        m_memory->lockMenuBar(false);
}

// Checks again whether the cause of the error on show has gone. Audio inputs are tested before the
// ports, so if both fail only the audio text appears. When both are in order the veil goes.
void MainEditorIEditorExtensions::initialErrorAbort()
{
    if (m_initialErrorLabel == nullptr || m_memory == nullptr)
        return;
    if (!m_memory->hostAudioInputsConfigured()) {
        // initialError locks the menu bar again, so the lock of the present veil is given back
        // first.
        m_memory->lockMenuBar(false);
        initialError(5000, QStringLiteral("No Audio Port Connection"));
    } else if (!m_memory->portsAssigned()) {
        m_memory->lockMenuBar(false);
        initialError(5000, QStringLiteral("Port Open Error"));
    } else {
        removeInitialError();
    }
}

// --- host-wide veils ---------------------------------------------------------------------

void MainEditorIEditorExtensions::selfCompare(bool on)
{
    if (on != m_instrumentCompare)
        m_instrumentCompare = on;
    // Compare and audition share one veil, which stays while either is on. If both are on and
    // compare ends, audition still holds it.
    selfLock(m_instrumentCompare || m_instrumentAudition);
}

void MainEditorIEditorExtensions::selfAudition(bool on)
{
    if (on != m_instrumentAudition)
        m_instrumentAudition = on;
    selfLock(m_instrumentCompare || m_instrumentAudition);
}

void MainEditorIEditorExtensions::selfLock(bool on)
{
    // Each kind of veil has its own flag, label, remembered focus and list of disabled actions, so
    // closing it does not use the records of another kind.
    hostVeil(m_lockOverlay, on, m_lockLabel, m_lockFocus, m_lockActions, kThickVeil, kLocked, VeilKind::Plain);
}

void MainEditorIEditorExtensions::selfJob(bool on)
{
    hostVeil(m_jobOverlay, on, m_jobLabel, m_jobFocus, m_jobActions, kThickVeil, kJob, VeilKind::Plain);
}

void MainEditorIEditorExtensions::waitBulk(bool on, bool changeSyncReadyFlag)
{
    // The flag decides whether beginBulk and endBulk are called. The closing call must pass the
    // same value as the opening one, or the two do not match.
    hostVeil(m_bulkOverlay, on, m_bulkLabel, m_bulkFocus, m_bulkActions, kThinVeil, kPleaseWait,
             changeSyncReadyFlag ? VeilKind::BulkWithToken : VeilKind::Bulk);
}

// Raises or lifts one veil over the whole host widget, not just this window. Bulk kinds also
// suspend the forwarding of notes, and one of them brackets the transfer with beginBulk and
// endBulk. The references passed in hold the state that the closing call needs.
void MainEditorIEditorExtensions::hostVeil(bool& flag, bool on, QPointer<QLabel>& label, QPointer<QWidget>& focus,
                                           QList<QPointer<QAction>>& disabled, const QColor& colour, const char* image,
                                           VeilKind kind)
{
    if (m_host == nullptr || on == flag)
        return;
    flag = on;
    QWidget* hostWidget = nullptr;
    if (m_host->hostWidget(&hostWidget) != 0 || hostWidget == nullptr)
        return;
    const bool bulk = kind != VeilKind::Plain;
    hostWidget->setUpdatesEnabled(false);
    if (on) {
        if (bulk && m_memory != nullptr)
            m_memory->suspendNoteForwarding(true);
        abortFocusedInput(this);
        if (kind == VeilKind::BulkWithToken && m_memory != nullptr)
            m_memory->beginBulk();
        // Remembered so that the closing call can give the focus back.
        focus = hostWidget->focusWidget();
        if (label == nullptr)
            label = new QLabel(hostWidget);
        label->setGeometry(hostWidget->rect());
        label->setPixmap(veil(hostWidget->size(), colour, image));
        enablePanelUpdates();
        label->show();
        label->raise();
        // The label takes the focus away from the covered widget, so that typing does not reach
        // it. If nothing had the focus, none is taken.
        if (focus != nullptr)
            label->setFocus(Qt::OtherFocusReason);
    } else {
        if (bulk && m_memory != nullptr) {
            // Never while holding a lock the receive side needs.
            m_memory->waitReceiveIdle();
            if (kind == VeilKind::BulkWithToken)
                m_memory->endBulk();
        }
        if (label != nullptr) {
            // The focus returns only if the label still holds it and the old widget is visible. If
            // it has moved elsewhere meanwhile, it is left there.
            if (focus != nullptr && focus->isVisible() && label->hasFocus())
                focus->setFocus(Qt::OtherFocusReason);
            // Hidden but kept for the next time, unlike the synchronisation label. Its geometry
            // and picture are set anew at each showing.
            label->hide();
        }
        if (bulk && m_memory != nullptr)
            m_memory->suspendNoteForwarding(false);
    }
    hostWidget->setUpdatesEnabled(true);
    // Must come after updates are enabled again, since Qt ignores repaint() while they are off. It
    // paints at once, without waiting for the event loop that a transfer may keep busy.
    if (on && bulk && label != nullptr)
        label->repaint();

    // Every add-on window in the host widget stops taking keys and commands.
    const QList<QWidget*> windows = hostWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* window : windows) {
        // Qt's lookup by class name gives a non-null result for this class and those derived from
        // it. Other direct children, the veil labels among them, are passed over.
        if (window->qt_metacast("IEditorExtensions") == nullptr)
            continue;
        if (on) {
            window->installEventFilter(this);
            const QList<QAction*> actions = window->actions();
            for (QAction* action : actions) {
                // Only what is enabled now; an action the window disabled
                // itself stays so afterwards.
                if (action->isEnabled()) {
                    action->setEnabled(false);
                    // The list is what the closing call enables again, so an action must be noted
                    // here when it is disabled.
                    disabled.append(action);
                }
            }
        } else {
            window->removeEventFilter(this);
        }
    }
    if (!on) {
        for (const QPointer<QAction>& action : std::as_const(disabled)) {
            // The list holds guarded pointers, so an action deleted under the veil reads as null
            // and is skipped.
            if (action != nullptr)
                action->setEnabled(true);
        }
        disabled.clear();
    }
    if (m_memory != nullptr)
        m_memory->lockMenuBar(on);
}

// --- host menus and title ----------------------------------------------------------------

void MainEditorIEditorExtensions::updateMenuEnable(bool now)
{
    if (!now) {
        // Many requests in one turn of the event loop give one update.
        killTimerId(m_menuTimer);
        // A timer of 0 fires once the pending events are handled. Killing the previous one first
        // means that only the last request remains.
        m_menuTimer = startTimer(0);
        return;
    }
    ++m_menuUpdates;
    if (m_host == nullptr)
        return;
    QWidget* hostWidget = nullptr;
    if (m_host->hostWidget(&hostWidget) != 0 || hostWidget == nullptr)
        return;
    // Null if the host widget does not sit in a Qt main window. The lock test is then skipped and
    // the menus are still updated.
    auto* mainWindow = qobject_cast<QMainWindow*>(hostWidget->parentWidget());
    if (mainWindow != nullptr) {
        const bool locked = m_memory != nullptr && m_memory->isMenuBarLocked();
        mainWindow->menuBar()->setEnabled(!locked);
        // The whole bar is already disabled, so the entries keep their state until an update finds
        // it unlocked.
        if (locked)
            return;
    }
    // Menus are found by their visible title, so it is translated in the add-on's context before
    // the search. A result other than 0 counts as not found, and that menu is skipped.
    const auto menu = [this](const char* title) {
        QMenu* found = nullptr;
        if (m_host->findHostMenu(QCoreApplication::translate("mainEditorAddOn", title), &found) != 0)
            return static_cast<QMenu*>(nullptr);
        return found;
    };
    const bool free = !m_libraryShown;
    if (QMenu* file = menu("&File")) {
        // The general state comes first and the exception after it. In the other order,
        // setAllEnabled would overwrite the online condition of the utility entry.
        setAllEnabled(file, free);
        setExtensionEnabled(file, kSyncAddOnId, kHardwareUtilityExtension, free && isOnline());
    }
    if (QMenu* edit = menu("&Edit")) {
        setAllEnabled(edit, free);
        // Positions in the Edit menu with their conditions. Those not listed, such as 2 and 5,
        // keep the state set just above. An entry inserted in the menu shifts the rest, so this
        // table has to follow.
        const std::pair<int, bool> rows[] = {
            {0, canUndo()},
            {1, canRedo()},
            {3, canCopy()},
            {4, canPaste()},
            {6, canMultiInitialize()},
            {7, canVoiceInitialize()},
            {9, canGlobalStore()},
            {10, canMultiStore()},
            {11, canVoiceStore()},
            {13, canMultiCompare()},
            {14, canVoiceCompare()},
        };
        for (const auto& [position, enabled] : rows)
            setItem(edit, position, enabled);
    }
    // These entries need two things: the library is not shown and noCompare() holds.
    if (QMenu* bulk = menu("&Bulk"))
        setAllEnabled(bulk, free && noCompare());
}

void MainEditorIEditorExtensions::updateWindowTitle(QString fileName)
{
    if (m_memory == nullptr || m_memory->hostKind() != kStandAloneHost)
        return;
    QString title = mainEditorAddOn::caption(kStandAloneHost);
    // Only the name is used, without its folder: "/songs/live.abc" gives "live.abc - " followed by
    // the caption.
    if (!fileName.isEmpty())
        title = QFileInfo(fileName).fileName() + QStringLiteral(" - ") + title;
    // Stored even if there is no window handle yet; the window itself is renamed only when a
    // handle exists.
    m_windowTitle = title;
    if (const WId handle = hostWindowHandle())
        NS_Utilities::setWindowTitle(handle, title);
}
