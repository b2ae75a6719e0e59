/*
 * Drives the bulk transfer panel, where the user picks a direction and data groups and a
 * CSyncManager does the transfer. attachMemAPI must supply the manager and the two state watches
 * before a run can start. startTransmit copies the buttons into the manager's groups, connects its
 * signals and starts it; the signals then move m_state, and updateGUI derives buttons, veil and
 * Escape key from that state. The manager stays connected only during a run. Sending or receiving
 * the current and master data also requires the editor and the hardware to be in the same mode.
 */
#include "addons/sync/BulkDialog.h"

#include "addons/sync/DialogFrame.h"
#include "addons/sync/SubImage.h"
#include "addons/sync/SyncBar.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QCloseEvent>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The editor-state table (block 202): the editor's mode.
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kModeParam = 1;
constexpr int kDeviceNumberPreference = 0;

// The manager's groups the dialog sets.
constexpr int kMasterGroup = 0;
constexpr int kCurrentGroup = 1;
// startTransmit leaves this group's direction and enabled flag as they are.
constexpr int kVoiceGroup = 2;
// First of three consecutive groups: banks 0, 1 and 2 map to groups 3, 4 and 5, so the drum group
// follows at 6.
constexpr int kNormalUserGroup = 3;
constexpr int kDrumUserGroup = 6;
constexpr int kFavoritesGroup = 7;

} // namespace

BulkDialog::BulkDialog(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    lblMessage1->hide();
    lblMessage2->hide();

    m_transmitArrow = QPixmap(QStringLiteral(":/img/hurv_arw_r_set.png"));
    m_receiveArrow = QPixmap(QStringLiteral(":/img/hurv_arw_l_set.png"));
    // The veil lies over the controls to block them during a transfer; updateGUI shows it in
    // kTransferring only.
    guiGurad->setBackgroundPixmap(SyncDialogs::veil(guiGurad->size()));
    guiGurad->raise();

    m_bar = new SyncBar(this, SyncBar::kSending);
    m_bar->move(220, 366);

    // Only btnTransmit is watched, so choosing btnReceive takes effect through btnTransmit
    // becoming unchecked.
    connect(btnTransmit, &QAbstractButton::toggled, this, &BulkDialog::setDirection);
    connect(btnStart, &QAbstractButton::clicked, this, &BulkDialog::startTransmit);
    connect(btnStop, &QAbstractButton::clicked, this, &BulkDialog::cancelTransmit);
    connect(btnClear, &QAbstractButton::clicked, this, &BulkDialog::clearClicked);
    connect(btnAll, &QAbstractButton::clicked, this, &BulkDialog::allClicked);
    for (COnOffButton* button : {btnCurrentMix, btnMaster, btnDrumUserBank, btnPresetFavorites})
        connect(button, &QAbstractButton::toggled, this, &BulkDialog::buttonChanged);
    connect(btnsNormalUserBank, &CPluralButtons::onOffChanged, this, &BulkDialog::buttonChanged);
    // These keys call startTransmit directly and bypass btnStart, so that method checks for itself
    // whether starting is allowed.
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Return), this, SLOT(startTransmit()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Enter), this, SLOT(startTransmit()));
    SyncDialogs::setEscape(this, SLOT(close()));
    m_timer = startTimer(EnterGlow::kStepMs);

    // Done after the connects and after m_bar exists, because the resulting toggles run
    // setDirection, which uses the bar, and buttonChanged.
    btnTransmit->click();
    btnCurrentMix->setChecked(true);
}

BulkDialog::~BulkDialog()
{
    delete m_onlineWatch;
    delete m_modeWatch;
}

// Without memory this gives 0, the same value featureCaption treats as voice mode.
int BulkDialog::editorMode() const
{
    N4VIMemAPI* memory = memAPI();
    return memory != nullptr ? memory->MAPI_getIndParam(kEditorStateBlock, kModeParam, 0) : 0;
}

void BulkDialog::attachMemAPI()
{
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr)
        return;
    m_manager = memory->dataSyncManager();
    // The watches find updateState by its name as a string, so renaming it or making it a plain
    // method would break them at run time, not at build time.
    m_onlineWatch =
        CSimpleNotifier::Create(*memory, this, QStringLiteral("00kEditorState/kOnline"), 0, SLOT(updateState()));
    m_modeWatch = CSimpleNotifier::Create(*memory, this, QStringLiteral("00kEditorState/kModeOnHardwareSide"), 0,
                                          SLOT(updateState()));
    m_state = kReady;
    // The values are read once here so the first display is right without waiting for a change. If
    // either watch is missing, the display is left as the constructor set it.
    if (m_onlineWatch != nullptr && m_modeWatch != nullptr) {
        m_online = m_onlineWatch->getValue();
        m_hardwareMode = m_modeWatch->getValue();
        updateGUI();
    }
}

// Connecting twice adds nothing because of the unique connections. Disconnecting drops every
// signal from the manager to this dialog, so a newly added connection is released as well, and
// calling it when nothing is connected is harmless.
void BulkDialog::connectManager(bool on)
{
    if (m_manager == nullptr)
        return;
    if (on) {
        connect(m_manager, &CSyncManager::syncNext, this, &BulkDialog::setBulkType, Qt::UniqueConnection);
        connect(m_manager, &CSyncManager::syncProgress, this, &BulkDialog::setProgress, Qt::UniqueConnection);
        connect(m_manager, &CSyncManager::syncError, this, &BulkDialog::setError, Qt::UniqueConnection);
        connect(m_manager, &CSyncManager::syncAbort, this, &BulkDialog::endSync, Qt::UniqueConnection);
    } else {
        disconnect(m_manager, nullptr, this, nullptr);
    }
}

void BulkDialog::updateState()
{
    if (m_onlineWatch == nullptr || m_modeWatch == nullptr)
        return;
    m_online = m_onlineWatch->getValue();
    m_hardwareMode = m_modeWatch->getValue();
    updateGUI();
}

// Shows the state held in m_state, m_online and m_hardwareMode; callers change those first and
// then call this. Painting is held back until all widgets are set, which avoids flicker.
void BulkDialog::updateGUI()
{
    setUpdatesEnabled(false);
    const int mode = editorMode();
    // Visibility is settled before the switch because buttonChanged ignores hidden buttons.
    // Example: online with editor mode 0 and hardware mode 1, lblMessage2 appears and both
    // mode-dependent buttons vanish, so they no longer count as a choice.
    if (m_online != 0) {
        lblMessage1->hide();
        lblMessage2->setVisible(mode != m_hardwareMode);
        btnCurrentMix->setVisible(mode == m_hardwareMode);
        btnMaster->setVisible(mode == m_hardwareMode);
    } else {
        lblMessage1->show();
        lblMessage2->hide();
        btnCurrentMix->show();
    }
    switch (m_state) {
    case kReady:
        buttonChanged();
        btnStop->hide();
        guiGurad->hide();
        btnClose->show();
        m_bar->setError(static_cast<Bulk::Error>(0));
        SyncDialogs::setEscape(this, SLOT(close()));
        break;
    case kTransferring:
        btnStart->hide();
        frameEnter->hide();
        btnStop->show();
        guiGurad->show();
        btnClose->hide();
        m_bar->setError(static_cast<Bulk::Error>(0));
        // closeEvent refuses to close during a transfer, so Escape has to cancel instead.
        SyncDialogs::setEscape(this, SLOT(cancelTransmit()));
        break;
    case kCancelled:
    case kFailed:
        // The bar's error is not reset here, unlike in the states above, so that a failure stays
        // readable until the next start.
        buttonChanged();
        btnStop->hide();
        guiGurad->hide();
        btnClose->show();
        SyncDialogs::setEscape(this, SLOT(close()));
        break;
    case kCompleted:
        btnStart->hide();
        frameEnter->hide();
        btnStop->hide();
        guiGurad->hide();
        btnClose->hide();
        SyncDialogs::setEscape(this, SLOT(cancelTransmit()));
        break;
    default:
        SyncDialogs::setEscape(this, SLOT(close()));
        break;
    }
    setUpdatesEnabled(true);
    update();
}

// Offers the start button only when the instrument is online and at least one usable group is
// chosen. Offline, chosen stays false whatever is checked.
void BulkDialog::buttonChanged()
{
    bool chosen = false;
    if (m_online != 0) {
        const bool modeCounts = countsAsMode(m_hardwareMode);
        // isHidden reflects only an explicit hide of the button itself. isVisible would also be
        // false while the dialog is not yet on screen, and the choice would be missed.
        chosen = (btnCurrentMix->isChecked() && !btnCurrentMix->isHidden() && modeCounts) ||
                 (btnMaster->isChecked() && !btnMaster->isHidden() && modeCounts) || btnDrumUserBank->isChecked() ||
                 btnPresetFavorites->isChecked();
        for (bool on : btnsNormalUserBank->getBoolArray())
            chosen = chosen || on;
    }
    btnStart->setVisible(chosen);
    frameEnter->setVisible(chosen);
}

void BulkDialog::setDirection(bool isTransmit)
{
    // Each pixmap holds two pictures. Sending takes picture 1 for the transmit arrow and picture 0
    // for the receive arrow; receiving swaps them.
    labelTransmit->setBackgroundPixmap(subImage(m_transmitArrow, isTransmit ? 1 : 0, 2));
    labelReceive->setBackgroundPixmap(subImage(m_receiveArrow, isTransmit ? 0 : 1, 2));
    m_bar->setDirection(isTransmit);
}

// Also checks buttons that are hidden at the moment; buttonChanged and startTransmit leave those
// out by their own mode tests.
void BulkDialog::setAllFeatures(bool on)
{
    for (COnOffButton* button : {btnCurrentMix, btnMaster, btnDrumUserBank, btnPresetFavorites})
        button->setChecked(on);
    btnsNormalUserBank->setAllButtonOn(on);
}

void BulkDialog::allClicked()
{
    setAllFeatures(true);
}

void BulkDialog::clearClicked()
{
    setAllFeatures(false);
}

void BulkDialog::startTransmit()
{
    // updateGUI hides btnStart during a transfer, so this also stops the Return key from starting
    // a second run.
    if (!btnStart->isVisible())
        return;
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr || m_manager == nullptr)
        return;
    // The undo history goes before the manager is started, so it is lost even when start() then
    // refuses.
    memory->MAPI_clearUndoRedo();
    // Going back to kReady clears an earlier error from the bar and gives the check after start()
    // a known value to compare with.
    m_state = kReady;
    m_bar->colorHue = bulkBackground->colorConversionHue();
    updateGUI();

    const int mode = editorMode();
    // 0 is transmit and 1 is receive, the same coding saveSelection and restoreSelection use.
    const int direction = btnTransmit->isChecked() ? 0 : 1;
    CSyncManager::Group* groups = m_manager->settings;
    for (int group = 0; group < CSyncManager::kGroups; ++group) {
        if (group != kVoiceGroup)
            groups[group].direction = direction;
    }
    // A button can stay checked while hidden by a mode mismatch, so the modes are compared again
    // instead of trusting the check mark.
    groups[kMasterGroup].enabled = btnMaster->isChecked() && mode == m_hardwareMode;
    groups[kCurrentGroup].enabled =
        btnCurrentMix->isChecked() && mode == m_hardwareMode && countsAsMode(m_hardwareMode);
    const QList<bool>& banks = btnsNormalUserBank->getBoolArray();
    if (banks.size() >= 3) {
        for (int bank = 0; bank < 3; ++bank)
            groups[kNormalUserGroup + bank].enabled = banks.at(bank);
    }
    groups[kDrumUserGroup].enabled = btnDrumUserBank->isChecked();
    groups[kFavoritesGroup].enabled = btnPresetFavorites->isChecked();
    if (IPrefsQuery* prefs = memory->MAPI_prefs())
        m_manager->deviceNumber = prefs->value(kDeviceNumberPreference).toInt();

    // Connected for this run only: every end of it lets go of the manager,
    // so no later run reaches this dialog.
    connectManager(true);
    // The signals are connected before this call so that nothing emitted inside it is missed.
    if (!m_manager->start()) {
        connectManager(false);
        return;
    }
    // An error or completion may already have arrived during start() and changed the state; only
    // an untouched kReady becomes kTransferring, so such a result is not overwritten.
    if (m_state == kReady) {
        m_state = kTransferring;
        updateGUI();
    }
}

void BulkDialog::cancelTransmit()
{
    if (m_manager != nullptr) {
        // The manager is still connected here, so signals from these two calls can reach the
        // dialog. kCancelled is set after them and therefore decides the final display.
        m_manager->stop();
        m_manager->finish(false);
    }
    connectManager(false);
    if (m_state == kTransferring && NS_Utilities::mainThreadRunning())
        m_bar->setPercent(0);
    m_state = kCancelled;
    updateGUI();
}

void BulkDialog::reject()
{
}

// The first error is the one kept: once failed, further nonzero errors are ignored. The bar gets
// the error before updateGUI, whose failed branch leaves it in place.
void BulkDialog::setError(Bulk::Error error)
{
    if (m_state == kFailed && error != 0)
        return;
    connectManager(false);
    m_bar->setError(error);
    m_state = kFailed;
    updateGUI();
}

// Bulk and parameter features share a caption. The current data is named after the editor's mode
// at the time of the call, and an unknown feature gives an empty text.
QString BulkDialog::featureCaption(int feature) const
{
    switch (feature) {
    case CSyncManager::GlobalBulk:
    case CSyncManager::GlobalParameters:
        return QStringLiteral("Global");
    case CSyncManager::CurrentBulk:
    case CSyncManager::CurrentParameters:
        return editorMode() == 0 ? QStringLiteral("Current Voice") : QStringLiteral("Current Mix");
    case CSyncManager::Kind4:
        return QStringLiteral("Normal User 1");
    case CSyncManager::Kind5:
        return QStringLiteral("Normal User 2");
    case CSyncManager::Kind6:
        return QStringLiteral("Normal User 3");
    case CSyncManager::Kind7:
        return QStringLiteral("Drum User");
    case CSyncManager::Kind8:
        return QStringLiteral("Preset(Favorites)");
    default:
        return {};
    }
}

void BulkDialog::setBulkType(CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection)
{
    m_bar->setFeatureText(featureCaption(feature));
}

// Progress that arrives before kTransferring is set, or after the run has ended, does not move the
// bar.
void BulkDialog::setProgress(int percent)
{
    if (m_state == kTransferring && NS_Utilities::mainThreadRunning())
        m_bar->setPercent(percent);
}

void BulkDialog::endSync(int percent)
{
    // A value such as 99 changes nothing and leaves the manager connected; 100 completes the run.
    if (percent < 100)
        return;
    connectManager(false);
    m_bar->setPercent(percent);
    m_state = kCompleted;
    updateGUI();
    // Whatever the instrument sent is applied before the dialog goes.
    if (N4VIMemAPI* memory = memAPI())
        memory->waitReceiveIdle();
    // With this dialog as the timer's context, the close is dropped if the dialog is destroyed
    // first. closeEvent lets it through because the state is no longer kTransferring.
    QTimer::singleShot(kCloseDelayMs, this, &QWidget::close);
}

// A run does not continue behind a hidden dialog. The second disconnect covers the other states
// and does no harm after a cancel.
void BulkDialog::onHide()
{
    if (m_state == kTransferring)
        cancelTransmit();
    connectManager(false);
}

void BulkDialog::closeEvent(QCloseEvent* event)
{
    if (m_state == kTransferring) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}

void BulkDialog::timerEvent(QTimerEvent* event)
{
    // Only the glow timer is handled here; other timers belong to the base class.
    if (event->timerId() != m_timer) {
        QFrame::timerEvent(event);
        return;
    }
    frameEnter->setBackgroundPixmap(m_glow.step());
}

void BulkDialog::saveSelection(BulkSelection& selection) const
{
    selection.direction = btnTransmit->isChecked() ? 0 : 1;
    selection.current = btnCurrentMix->isChecked();
    selection.master = btnMaster->isChecked();
    const QList<bool>& banks = btnsNormalUserBank->getBoolArray();
    // A bank missing from a short list is stored as off, so all three entries are always written.
    for (int bank = 0; bank < 3; ++bank)
        selection.normalUser[static_cast<std::size_t>(bank)] = bank < banks.size() && banks.at(bank);
    selection.drumUser = btnDrumUserBank->isChecked();
    selection.presetFavorites = btnPresetFavorites->isChecked();
}

// A direction other than 0 or 1 keeps the present one. Setting the buttons fires their toggle
// signals, so the start button follows the restored choice.
void BulkDialog::restoreSelection(const BulkSelection& selection)
{
    if (selection.direction == 0)
        btnTransmit->click();
    else if (selection.direction == 1)
        btnReceive->click();
    btnCurrentMix->setChecked(selection.current);
    btnMaster->setChecked(selection.master);
    btnDrumUserBank->setChecked(selection.drumUser);
    btnPresetFavorites->setChecked(selection.presetFavorites);
    for (int bank = 0; bank < 3; ++bank)
        btnsNormalUserBank->setOn(selection.normalUser[static_cast<std::size_t>(bank)], bank);
}
