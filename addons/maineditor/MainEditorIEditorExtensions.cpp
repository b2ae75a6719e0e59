#include "addons/maineditor/MainEditorIEditorExtensions.h"

#include "addons/maineditor/ColorHue.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/TimerThreads.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IEditorHost.h"
#include "platform/utilities/CMenuStyle.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/GuiResources.h"
#include "platform/utilities/WidgetHelpers.h"

#include "ui_MainEditorIEditorExtensions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmapCache>
#include <QTimerEvent>

#include <atomic>

namespace {

constexpr int kStandAloneHost = 1;
constexpr int kOtherPluginHost = 0;
// The pictures the editor keeps at hand; plenty for every look of every
// panel without growing without bound.
constexpr int kPixmapCacheKb = 64 * 1024;
std::atomic<int> s_syncDialogHoldMs{15000};

// The core calls this on its receive thread; the window forwards to its
// GUI thread through a queued call.
void noteOffCallback(QObject* receiver, int channel, int note, int velocity)
{
    QMetaObject::invokeMethod(receiver, "noteOffReceive", Qt::QueuedConnection, Q_ARG(int, channel), Q_ARG(int, note),
                              Q_ARG(int, velocity));
}

// The first variant of a named address.
bool resolve(const IMemAPI& memory, const QString& name, IMemAPI::TSingleAddress& out)
{
    IMemAPI::TCompleteAddress address;
    if (memory.MAPI_parse(address, &name) != 0 || address.variants.isEmpty())
        return false;
    out = address.variants.first();
    return true;
}

} // namespace

void MainEditorIEditorExtensions::setSyncDialogHoldMs(int ms)
{
    s_syncDialogHoldMs.store(ms);
}

int MainEditorIEditorExtensions::syncDialogHoldMs()
{
    return s_syncDialogHoldMs.load();
}

MainEditorIEditorExtensions::MainEditorIEditorExtensions(bool locked, mainEditorAddOn* addOn, IEditorHost* host,
                                                         QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_ui(std::make_unique<Ui::MainEditorIEditorExtensions>())
    , m_host(host)
    , m_addOn(addOn)
    , m_locked(locked)
{
    (void)name;
    m_timerThread = new CTimerThread(syncDialogHoldMs());

    m_ui->setupUi(this);
    setGeometry(0, 0, kWidth, kHeight);
    setFixedSize(kWidth, kHeight);
    QPixmapCache::setCacheLimit(kPixmapCacheKb);
    if (m_locked)
        setWindowTitle(tr("%1 [Locked]").arg(mainEditorAddOn::caption(kStandAloneHost)));

    const NS_Utilities::GuiObjectCounts quotas = NS_Utilities::guiQuotas();
    m_gdiQuota = quotas.gdi;
    m_userQuota = quotas.user;

    m_editorFrame = m_ui->editorFrame;
    QPalette palette = m_editorFrame->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(51, 51, 51, 255));
    m_editorFrame->setPalette(palette);
    m_editorFrame->setAutoFillBackground(true);

    m_messageLabel = m_ui->messageLabel;
    NS_Utilities::adjustFont(this);
    m_mixerSnapshot = m_ui->mixerSnapshot;
    m_frameSnapshot = m_ui->frameSnapshot;
    m_librarySnapshot = m_ui->librarySnapshot;
    m_mixerSnapshot->hide();
    m_frameSnapshot->hide();
    m_librarySnapshot->hide();

    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateMenuEnable(); });

    m_noteTable.fill(-1);
}

MainEditorIEditorExtensions::~MainEditorIEditorExtensions()
{
    // First, so no note reaches a window being torn down.
    if (m_memory != nullptr) {
        m_memory->clearNoteOnCallback();
        m_memory->clearNoteOffCallback();
    }
    delete m_timerThread;
    m_timerThread = nullptr;
}

N4VIMemAPI* MainEditorIEditorExtensions::memAPI() const
{
    return m_memory;
}

std::int32_t MainEditorIEditorExtensions::saveState(QVariant* out)
{
    // The private state comes with the window's state issue.
    return out != nullptr ? 0 : E_FAIL;
}

std::int32_t MainEditorIEditorExtensions::restoreState(const QVariant* in)
{
    (void)in;
    return 0;
}

std::int32_t MainEditorIEditorExtensions::reserved()
{
    return E_NOTIMPL;
}

std::int32_t MainEditorIEditorExtensions::getAddOn(IGenericEditorPluginInterface** out)
{
    if (out == nullptr)
        return E_FAIL;
    *out = m_addOn;
    return m_addOn != nullptr ? 0 : E_FAIL;
}

std::int32_t MainEditorIEditorExtensions::attach(IMemAPI* memory)
{
    auto* core = dynamic_cast<N4VIMemAPI*>(memory);
    if (!m_notAttached) {
        // Panels bind once: a second set of watchers, shortcuts and
        // connections would answer every key twice.
        return core == m_memory ? 0 : E_FAIL;
    }
    if (core == nullptr)
        return E_FAIL;

    setAcceptDrops(true);
    m_memory = core;
    m_memory->resetMenuBarLock();

    IMemAPI::TSingleAddress current{};
    IMemAPI::TSingleAddress selected{};
    if (resolve(*m_memory, QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), current))
        m_part = m_memory->MAPI_getIndParam(current.block, current.param, current.channel + current.firstChannel);
    if (resolve(*m_memory, QStringLiteral("00kEditorState/kSelectPart"), selected)) {
        std::int32_t error = 0;
        const std::uint32_t dirty = m_memory->MAPI_dirtyAllFlags(&error);
        m_memory->MAPI_setIndParam(selected.block, selected.param, selected.channel + selected.firstChannel, m_part,
                                   dirty, IMemAPI::ePostNotify);
    }

    m_hueWatcher =
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kColorHue"), 0, SLOT(updateColorHue()));
    updateColorHue();
    m_notAttached = false;
    selectMultiPart(m_part, false, false);

    createShortcuts();
    connectDocument();

    m_modeWatcher =
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kMode"), 0, SLOT(updateMode()));
    updateMode();

    if (m_memory->hostKind() == kOtherPluginHost) {
        translucentScreenSync();
        if (!m_memory->hostAudioInputsConfigured())
            initialError(5000, QStringLiteral("No Audio Port Connection"));
        else if (!m_memory->portsAssigned())
            initialError(5000, QStringLiteral("Port Open Error"));
    }

    createWatchers();
    if (m_voiceTypeWatcher != nullptr && m_bankMsbWatcher != nullptr && m_bankLsbWatcher != nullptr) {
        m_drumVoice = m_voiceTypeWatcher->getValue() != 0;
        updateMenuEnable(false);
    }
    m_memory->setNoteOffCallback(&noteOffCallback, this);
    return 0;
}

void MainEditorIEditorExtensions::createShortcuts()
{
    struct Key {
        const char* key;
        const char* slot;
    };
    static const Key kKeys[] = {
        {"Ctrl+Up", SLOT(partUp())},       {"Ctrl+Down", SLOT(partDown())},   {"Ctrl+Left", SLOT(editMode())},
        {"Ctrl+Right", SLOT(mixerMode())}, {"Ctrl+1", SLOT(element1OnOff())}, {"Ctrl+2", SLOT(element2OnOff())},
        {"Ctrl+3", SLOT(element3OnOff())}, {"Ctrl+4", SLOT(element4OnOff())}, {"Ctrl+5", SLOT(element5OnOff())},
        {"Ctrl+6", SLOT(element6OnOff())}, {"Ctrl+7", SLOT(element7OnOff())}, {"Ctrl+8", SLOT(element8OnOff())},
        {"Ctrl+L", SLOT(voiceLibrary())},  {"Escape", SLOT(cancel())},
    };
    for (const Key& key : kKeys) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(key.key));
        action->setShortcut(QKeySequence(QString::fromLatin1(key.key)));
        addAction(action);
        connect(action, SIGNAL(triggered()), this, key.slot);
        m_shortcuts.append(action);
    }
}

void MainEditorIEditorExtensions::connectDocument()
{
    struct Connection {
        const char* signal;
        const char* slot;
        int hostKind; // -1: every host
    };
    static const Connection kConnections[] = {
        {SIGNAL(disableMenuBar()), SLOT(updateMenuEnable()), -1},
        {SIGNAL(enableMenuBar()), SLOT(updateMenuEnable()), -1},
        {SIGNAL(selfCompare(bool)), SLOT(selfCompare(bool)), -1},
        {SIGNAL(selfAudition(bool)), SLOT(selfAudition(bool)), -1},
        {SIGNAL(selfJob(bool)), SLOT(selfJob(bool)), -1},
        {SIGNAL(cancelCompare()), SLOT(cancelCompare()), -1},
        {SIGNAL(cancelLibrary()), SLOT(cancelLibrary()), -1},
        {SIGNAL(voiceChanged(int)), SLOT(abortVoiceCompare()), -1},
        {SIGNAL(bulkEnd(bool)), SLOT(waitBulk()), -1},
        {SIGNAL(waitBulk(bool)), SLOT(waitBulk(bool)), -1},
        {SIGNAL(bulkEnd(bool)), SLOT(refresh()), -1},
        {SIGNAL(showInformation(TMemProxy*)), SLOT(showInfoParam(TMemProxy*)), -1},
        {SIGNAL(hideInformation(TMemProxy*)), SLOT(hideInfo()), -1},
        {SIGNAL(modeChanging(bool)), SLOT(modeChanging(bool)), -1},
        {SIGNAL(noteAllOff()), SLOT(allNoteOff()), -1},
        {SIGNAL(setWindowTitleWithFileName(QString)), SLOT(updateWindowTitle(QString)), kStandAloneHost},
        {SIGNAL(translucentScreenSync()), SLOT(translucentScreenSync()), kOtherPluginHost},
        {SIGNAL(portReconfigured()), SLOT(initialErrorAbort()), kOtherPluginHost},
    };
    const int kind = m_memory->hostKind();
    for (const Connection& connection : kConnections) {
        if (connection.hostKind < 0 || connection.hostKind == kind)
            m_memory->MAPI_signalSlot(connection.signal, this, connection.slot, true);
    }
    m_memory->connectPerformedUndoRedo(this, SLOT(performUndoRedo(bool, QList<IMemAPI::TSingleBaseAddress>)));
    m_memory->connectUpdateUndoRedoStatus(this, SLOT(updateMenuEnable()));
}

void MainEditorIEditorExtensions::createWatchers()
{
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditFlag/kAll"), 0, SLOT(updateMenuEnable()));
    for (int part = 0; part < 16; ++part)
        CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkEditFlag/kVoice"), part, SLOT(updateMenuEnable()));
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kEditorState/kOnline"), 0, SLOT(updateOnline()));
    CSimpleNotifier::Create(*m_memory, this, QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 0,
                            SLOT(updateSelectPart()));
    m_voiceTypeWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkVoiceCommon/kType"), m_part,
                                                 SLOT(updateVoiceType()));
    m_bankMsbWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkMultiPartVoice/kBankSelectMsb"),
                                               m_part, SLOT(updateVoiceType()));
    m_bankLsbWatcher = CSimpleNotifier::Create(*m_memory, this, QStringLiteral("FEkMultiPartVoice/kBankSelectLsb"),
                                               m_part, SLOT(updateVoiceType()));
}

int MainEditorIEditorExtensions::colorHue() const
{
    return m_hueWatcher != nullptr ? m_hueWatcher->getValue() : 0;
}

void MainEditorIEditorExtensions::updateColorHue()
{
    if (m_hueWatcher == nullptr)
        return;
    const int hue = m_hueWatcher->getValue();
    setUpdatesEnabled(false);
    applyColorConversionHue(this, hue);
    setUpdatesEnabled(true);
    QWidget* container = nullptr;
    if (m_host != nullptr && m_host->hostWidget(&container) == 0 && container != nullptr) {
        if (auto* mainWindow = qobject_cast<QMainWindow*>(container->parentWidget())) {
            if (auto* style = qobject_cast<CMenuStyle*>(mainWindow->menuBar()->style()))
                style->hue = (hue + 360) % 360;
        }
    }
}

void MainEditorIEditorExtensions::refresh()
{
    // The mixers and the tree panel refresh themselves here once they are
    // part of the window.
}

void MainEditorIEditorExtensions::installEventFilterTree(QWidget* root, QObject* filter)
{
    if (root == nullptr)
        return;
    const QObjectList children = root->children();
    for (QObject* child : children) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            installEventFilterTree(widget, filter);
    }
    root->installEventFilter(filter);
}

namespace {

// area is in widget's own coordinates for its children; inside tells
// whether widget itself lies wholly in the area as its parent saw it.
void filterInArea(QWidget* widget, QObject* filter, bool on, bool limited, const QRect& area, bool inside)
{
    const QObjectList children = widget->children();
    for (QObject* object : children) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr)
            continue;
        if (!limited)
            filterInArea(child, filter, on, false, area, true);
        else if (area.intersects(child->geometry()))
            filterInArea(child, filter, on, true, area.translated(-child->pos()), area.contains(child->geometry()));
    }
    if (!limited || inside) {
        if (on)
            widget->installEventFilter(filter);
        else
            widget->removeEventFilter(filter);
    }
}

} // namespace

void MainEditorIEditorExtensions::setEventFilterInArea(QWidget* root, bool on, const QRect& area)
{
    if (root == nullptr)
        return;
    filterInArea(root, this, on, area.isValid(), area, area.contains(root->geometry()));
}

bool MainEditorIEditorExtensions::hasGuiResources() const
{
    const NS_Utilities::GuiObjectCounts counts = NS_Utilities::guiObjectCounts();
    const NS_Utilities::GuiObjectCounts quotas = NS_Utilities::guiQuotas();
    return counts.gdi + kGuiReserve < quotas.gdi && counts.user + kGuiReserve < quotas.user;
}

bool MainEditorIEditorExtensions::checkGuiResources()
{
    if (hasGuiResources())
        return true;
    const bool standAlone = m_memory != nullptr && m_memory->hostKind() == kStandAloneHost;
    QWidget* top = window();
    NS_Utilities::warningMessage(standAlone ? top : nullptr, top->windowTitle(),
                                 QCoreApplication::translate("mainEditorAddOn",
                                                             "No more editor windows can be opened at this time.\n"
                                                             "Please try closing other windows, and try again."));
    return false;
}

void MainEditorIEditorExtensions::abortFocusedInput(QWidget* area)
{
    // The number, text and name editors give up their input here once the
    // widget set has them.
    (void)area;
}

WId MainEditorIEditorExtensions::hostWindowHandle() const
{
    QWidget* container = nullptr;
    if (m_host == nullptr || m_host->hostWidget(&container) != 0 || container == nullptr)
        return 0;
    if (auto* wrapper = qobject_cast<CForeignWindowWrapper*>(container->parentWidget()))
        return wrapper->nativeHandle();
    return 0;
}

MainEditorIEditorExtensions::Area MainEditorIEditorExtensions::areaAt(const QPoint& global) const
{
    const QPoint point = mapFromGlobal(global);
    if (m_libraryShown && m_openLibrary != nullptr && m_openLibrary->geometry().contains(point))
        return LibraryArea;
    if (m_editorFrame == nullptr || !m_editorFrame->geometry().contains(point))
        return NoArea;
    return PageArea;
}

void MainEditorIEditorExtensions::setInfoText(QWidget* widget, const QString& text)
{
    if (widget != nullptr)
        m_infoTexts.insert(widget, text);
}

void MainEditorIEditorExtensions::removeInfoText(QWidget* widget)
{
    m_infoTexts.remove(widget);
}

bool MainEditorIEditorExtensions::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    case QEvent::ContextMenu:
        return watched != nullptr && (watched == m_syncLabel.data() || watched == m_initialErrorLabel.data());
    default:
        return false;
    }
}

void MainEditorIEditorExtensions::killTimerId(int& id)
{
    if (id != 0)
        killTimer(id);
    id = 0;
}

void MainEditorIEditorExtensions::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == m_slideTimer) {
        // One step of the slide animation (with the screen modes).
        killTimerId(m_slideTimer);
    } else if (id == m_infoTimer) {
        killTimerId(m_infoTimer);
        updateInfo(false);
    } else if (id == m_labelTimer) {
        killTimerId(m_labelTimer);
        if (m_messageLabel != nullptr)
            m_messageLabel->hide();
        repaint();
    } else if (id == m_menuTimer) {
        killTimerId(m_menuTimer);
        updateMenuEnable(true);
    } else if (id == m_initialErrorTimer) {
        killTimerId(m_initialErrorTimer);
        if (m_initialErrorLabel != nullptr) {
            setUpdatesEnabled(false);
            m_initialErrorLabel->hide();
            m_initialErrorLabel->deleteLater();
            setUpdatesEnabled(true);
            killTimerId(m_initialErrorTimer);
            if (m_memory != nullptr)
                m_memory->lockMenuBar(false);
        }
    } else {
        QFrame::timerEvent(event);
    }
}

void MainEditorIEditorExtensions::showEvent(QShowEvent* event)
{
    updateMenuEnable(false);
    QMenu* edit = nullptr;
    if (m_host != nullptr &&
        m_host->findHostMenu(QCoreApplication::translate("mainEditorAddOn", "&Edit"), &edit) == 0 && edit != nullptr) {
        const QList<QAction*> actions = edit->actions();
        // Mixing Compare and Voice Compare stand at 13 and 14 of the host's
        // Edit menu; a shorter menu is left alone.
        if (actions.size() > 14) {
            actions[13]->setCheckable(true);
            actions[13]->setChecked(m_mixingCompare);
            actions[14]->setCheckable(true);
            actions[14]->setChecked(m_voiceCompare);
        }
    }
    if (m_memory != nullptr) {
        m_memory->requestMode();
        if (QObject* document = m_memory->MAPI_qself()) {
            if (!m_timerThreadConnected) {
                connect(m_timerThread, SIGNAL(timeOut()), document, SLOT(callOffPreventOpenSyncDialog()));
                m_timerThreadConnected = true;
            }
            if (!m_timerThread->isRunning())
                m_timerThread->start();
            m_timerThread->startTimer();
        }
    }
    lower();
    QFrame::showEvent(event);
}

void MainEditorIEditorExtensions::hideEvent(QHideEvent* event)
{
    if (m_mixingCompare)
        doMultiCompare();
    if (m_voiceCompare)
        doVoiceCompare();
    if (m_libraryShown)
        screenShift(false, LibraryArea);
    if (m_instrumentCompare) {
        m_instrumentCompare = false;
        selfLock(m_instrumentAudition);
    }
    if (m_instrumentAudition) {
        m_instrumentAudition = false;
        selfLock(m_instrumentCompare);
    }
    if (m_lockLabel != nullptr)
        m_lockLabel->deleteLater();
    selfJob(false);
    if (m_jobLabel != nullptr)
        m_jobLabel->deleteLater();
    if (m_memory != nullptr && m_memory->isBulkIdle())
        m_memory->setSyncAfterBulk();
    if (m_memory != nullptr && m_bulkOverlay)
        m_memory->setSyncAfterBulk();
    waitBulk(false, false);
    if (m_bulkLabel != nullptr)
        m_bulkLabel->deleteLater();
    waitSync(false);
    if (m_syncLabel != nullptr)
        m_syncLabel->deleteLater();
    if (m_memory != nullptr)
        m_memory->setPreventSyncDialog(true);
    QFrame::hideEvent(event);
}

// --- slots whose bodies come with the selection, command, overlay, info-bar
// and note-monitor work; each does nothing until then.

void MainEditorIEditorExtensions::edit(CEditor* page)
{
    (void)page;
}
void MainEditorIEditorExtensions::voiceLibrary()
{
    if (m_openLibrary != nullptr || m_mixingCompare || m_voiceCompare || m_memory == nullptr)
        return;
    if (!checkGuiResources())
        return;
    auto* library = new LibraryVoice(this, this);
    library->move(width(), 3);
    library->hide();
    library->attachMemAPI(m_memory);
    library->setPart(m_voiceMode ? 0 : m_part, false);
    library->setViewMode(m_libraryView[0]);
    applyColorConversionHue(library, colorHue());
    library->raise();
    m_openLibrary = library;
    screenSlide(true, LibraryArea);
}

void MainEditorIEditorExtensions::libraryClosed()
{
    QPointer<QWidget> library = m_openLibrary;
    m_openLibrary = nullptr;
    m_libraryShown = false;
    if (library == nullptr)
        return;
    if (auto* voice = qobject_cast<LibraryVoice*>(library.data()))
        m_libraryView[0] = voice->viewMode();
    library->close();
    // A library slot may still be on the stack (a nested wait inside it).
    library->deleteLater();
}
void MainEditorIEditorExtensions::arpeggioLibrary(int view)
{
    m_libraryView[1] = view;
}
void MainEditorIEditorExtensions::waveLibrary(int view)
{
    m_libraryView[2] = view;
}
void MainEditorIEditorExtensions::screenShift(bool open, Area area)
{
    if (!open && area == LibraryArea)
        m_libraryShown = false;
}
void MainEditorIEditorExtensions::screenSlide(bool open, Area area)
{
    m_slideOpen = open;
    m_slideArea = area;
    // Library windows come and go at once until the slide is animated.
    if (area == LibraryArea && m_openLibrary != nullptr) {
        if (open) {
            m_openLibrary->move(width() - m_openLibrary->width(), 3);
            m_openLibrary->show();
            m_libraryShown = true;
        } else {
            libraryClosed();
        }
    }
}
void MainEditorIEditorExtensions::showInfoMessage(QString text)
{
    m_infoMessage = text;
}
void MainEditorIEditorExtensions::showInfoParam(TMemProxy* proxy)
{
    (void)proxy;
}
void MainEditorIEditorExtensions::hideInfo()
{
}
void MainEditorIEditorExtensions::updateInfo(bool force)
{
    (void)force;
}
void MainEditorIEditorExtensions::setInfoHideMessage(QString text)
{
    m_infoHideMessage = text;
}
void MainEditorIEditorExtensions::performUndoRedo(bool undo, QList<IMemAPI::TSingleBaseAddress> addresses)
{
    (void)undo;
    (void)addresses;
}
void MainEditorIEditorExtensions::updateMode()
{
    const bool before = m_voiceMode;
    if (m_modeWatcher != nullptr)
        m_voiceMode = m_modeWatcher->getValue() == 0;
    if (before != m_voiceMode) {
        if (auto* library = qobject_cast<LibrarySuperClass*>(m_openLibrary.data()))
            library->externalClose();
    }
}
void MainEditorIEditorExtensions::updateOnline()
{
}
void MainEditorIEditorExtensions::updateSelectPart(bool redraw)
{
    (void)redraw;
}
void MainEditorIEditorExtensions::updateVoiceType()
{
    if (m_voiceTypeWatcher != nullptr)
        m_drumVoice = m_voiceTypeWatcher->getValue() != 0;
}
void MainEditorIEditorExtensions::updateMenuEnable(bool now)
{
    (void)now;
}
void MainEditorIEditorExtensions::muteAll()
{
}
void MainEditorIEditorExtensions::selectPartTab(bool force)
{
    (void)force;
    m_activeTab = 1;
}
void MainEditorIEditorExtensions::selectADpNETTab(bool force)
{
    (void)force;
    m_activeTab = 2;
    if (auto* library = qobject_cast<LibrarySuperClass*>(m_openLibrary.data()))
        library->externalClose();
}
void MainEditorIEditorExtensions::selectMultiCommon(bool force)
{
    (void)force;
    m_selectionKind = 0;
    if (auto* library = qobject_cast<LibrarySuperClass*>(m_openLibrary.data()))
        library->externalClose();
}
void MainEditorIEditorExtensions::selectMultiPart(int part, bool force, bool fromTree)
{
    (void)force;
    (void)fromTree;
    if (part < 0 || part > 15)
        return;
    m_part = part;
    m_selectionKind = 1;
}
void MainEditorIEditorExtensions::selectVoicePart(bool force)
{
    (void)force;
}
void MainEditorIEditorExtensions::selectADpNET(int part, bool force)
{
    (void)force;
    m_inputPart = part;
}
void MainEditorIEditorExtensions::selectVoice(int part, int bank, int number)
{
    auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data());
    if (library == nullptr)
        return;
    library->setPart(part, true);
    library->voiceChange(bank, number);
    library->updateListView();
}
void MainEditorIEditorExtensions::soloChange(int part, bool on)
{
    (void)part;
    (void)on;
}
void MainEditorIEditorExtensions::selfCompare(bool on)
{
    m_instrumentCompare = on;
}
void MainEditorIEditorExtensions::selfAudition(bool on)
{
    m_instrumentAudition = on;
}
void MainEditorIEditorExtensions::selfLock(bool on)
{
    m_lockOverlay = on;
}
void MainEditorIEditorExtensions::selfJob(bool on)
{
    m_jobOverlay = on;
}
void MainEditorIEditorExtensions::cancelCompare()
{
}
void MainEditorIEditorExtensions::cancelLibrary()
{
}
void MainEditorIEditorExtensions::abortVoiceCompare()
{
}
void MainEditorIEditorExtensions::waitBulk(bool on, bool cover)
{
    (void)cover;
    m_bulkOverlay = on;
}
void MainEditorIEditorExtensions::translucentScreenSync()
{
}
void MainEditorIEditorExtensions::waitSync(bool on)
{
    m_syncOverlay = on;
}
void MainEditorIEditorExtensions::progressSync(int percent)
{
    (void)percent;
}
void MainEditorIEditorExtensions::errorSync(Bulk::Error error)
{
    (void)error;
}
void MainEditorIEditorExtensions::completeSync(int result)
{
    (void)result;
}
void MainEditorIEditorExtensions::initialError(int ms, QString text)
{
    (void)ms;
    (void)text;
}
void MainEditorIEditorExtensions::initialErrorAbort()
{
}
void MainEditorIEditorExtensions::restartUpdate()
{
}
void MainEditorIEditorExtensions::modeChanging(bool on)
{
    (void)on;
}
void MainEditorIEditorExtensions::setNoteMonitor(bool on)
{
    (void)on;
}
void MainEditorIEditorExtensions::noteOnReceive(int channel, int note, int velocity)
{
    (void)channel;
    (void)note;
    (void)velocity;
}
void MainEditorIEditorExtensions::noteOffReceive(int channel, int note, int velocity)
{
    (void)channel;
    (void)note;
    (void)velocity;
}
void MainEditorIEditorExtensions::allNoteOff()
{
}
void MainEditorIEditorExtensions::doUndo()
{
}
void MainEditorIEditorExtensions::doRedo()
{
}
void MainEditorIEditorExtensions::doCopy()
{
    if (auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data()); library != nullptr && library->canCopy())
        library->doCopy();
}
void MainEditorIEditorExtensions::doPaste()
{
    if (auto* library = qobject_cast<LibraryVoice*>(m_openLibrary.data()); library != nullptr && library->canPaste())
        library->doPaste();
}
void MainEditorIEditorExtensions::doMultiInitialize()
{
}
void MainEditorIEditorExtensions::doVoiceInitialize()
{
}
void MainEditorIEditorExtensions::doGlobalStore()
{
}
void MainEditorIEditorExtensions::doMultiStore()
{
}
void MainEditorIEditorExtensions::doVoiceStore()
{
}
void MainEditorIEditorExtensions::doMultiCompare()
{
    m_mixingCompare = false;
}
void MainEditorIEditorExtensions::doVoiceCompare()
{
    m_voiceCompare = false;
}
void MainEditorIEditorExtensions::editMode()
{
}
void MainEditorIEditorExtensions::mixerMode()
{
}
void MainEditorIEditorExtensions::doMIDIReset()
{
}
void MainEditorIEditorExtensions::partUp()
{
}
void MainEditorIEditorExtensions::partDown()
{
}
void MainEditorIEditorExtensions::element1OnOff()
{
}
void MainEditorIEditorExtensions::element2OnOff()
{
}
void MainEditorIEditorExtensions::element3OnOff()
{
}
void MainEditorIEditorExtensions::element4OnOff()
{
}
void MainEditorIEditorExtensions::element5OnOff()
{
}
void MainEditorIEditorExtensions::element6OnOff()
{
}
void MainEditorIEditorExtensions::element7OnOff()
{
}
void MainEditorIEditorExtensions::element8OnOff()
{
}
void MainEditorIEditorExtensions::cancel()
{
    if (auto* library = qobject_cast<LibrarySuperClass*>(m_openLibrary.data()))
        library->cancel();
}
void MainEditorIEditorExtensions::doDrumInitializekey()
{
}
void MainEditorIEditorExtensions::doDrumInitializeKeyWithWav()
{
}
bool MainEditorIEditorExtensions::canDrumInitialize(QPoint global)
{
    (void)global;
    return false;
}
void MainEditorIEditorExtensions::updateWindowTitle(QString fileName)
{
    (void)fileName;
}
