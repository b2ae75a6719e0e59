/*
 * Runs one synchronisation at a time, with a state that decides which buttons show, what Escape
 * does and whether the dialog may close. attachMemAPI must come first, as it supplies the manager
 * and the port panel. startSync stores the panel's choices, connects the manager, copies the
 * choices into it and starts it; the manager's signals then drive the bar. An error, an abort or a
 * completed run disconnects it again. onHide stores everything and holds back automatic reopening,
 * which the destructor releases after a delay.
 */
#include "addons/sync/SyncDialog.h"

#include "addons/sync/DialogFrame.h"
#include "addons/sync/SetupUpper.h"
#include "addons/sync/SyncBar.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QCloseEvent>
#include <QSettings>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The editor-state table (block 202): the editor's mode.
constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kModeParam = 1;

// The group numbers are positions in the manager's settings, which startSync() fills.
constexpr int kMasterGroup = 0;
constexpr int kCurrentGroup = 1;
constexpr int kVoiceGroup = 2;

} // namespace

SyncDialog::SyncDialog(QWidget* parent)
    : QFrame(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    guiGurad->setBackgroundPixmap(SyncDialogs::veil(guiGurad->size()));

    m_bar = new SyncBar(this, SyncBar::kSynchronizing);
    m_bar->move(220, 426);

    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    connect(btnStart, &QAbstractButton::clicked, this, &SyncDialog::startSync);
    connect(btnStop, &QAbstractButton::clicked, this, &SyncDialog::abortSync);
    SyncDialogs::setEscape(this, SLOT(close()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Return), this, SLOT(startSync()));
    SyncDialogs::addKey(this, QKeySequence(Qt::Key_Enter), this, SLOT(startSync()));
    m_timer = startTimer(EnterGlow::kStepMs);
}

SyncDialog::~SyncDialog()
{
    // onHide() sets the facade; without it nothing is scheduled. The timer targets the facade
    // because this dialog is gone when it fires, and if the facade is destroyed first, the call is
    // dropped.
    if (!m_facade.isNull())
        QTimer::singleShot(kReopenDelayMs, Qt::PreciseTimer, m_facade.data(), SLOT(callOffPreventOpenSyncDialog()));
}

void SyncDialog::attachMemAPI()
{
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr)
        return;
    m_manager = memory->autoSyncManager();
    m_panel = new SetupUpper(this, memory);
    m_panel->move(225, 81);
    // Connected before the preferences load, so a port change signalled during loading already
    // reaches updateGUI().
    connect(m_panel, &SetupUpper::updatePortEnable, this, &SyncDialog::updateGUI);
    // The veil covers the panel while a run is going.
    guiGurad->setParent(m_panel);
    guiGurad->setGeometry(m_panel->rect());
    // The veil must lie above the panel's controls to cover them; updateGUI() decides when it
    // shows.
    guiGurad->raise();
    m_panel->loadPreferences();
    m_panel->show();
    updateGUI();
    m_bar->setPercent(0);
    // The leading 2 and 1 are the codes that Qt's SIGNAL and SLOT macros put before a signature.
    memory->MAPI_signalSlot("2syncDialogStart()", this, "1startSync()", true);
    memory->MAPI_signalSlot("2syncDialogRestart()", this, "1restartSync()", true);
}

void SyncDialog::updateGUI()
{
    setUpdatesEnabled(false);
    const bool usable = m_panel != nullptr && m_panel->portEnable();
    switch (m_state) {
    case kReady:
    case kStopped:
    case kRestarting:
        btnStart->setVisible(usable);
        frameEnter->setVisible(usable);
        btnStop->hide();
        guiGurad->hide();
        btnClose->show();
        SyncDialogs::setEscape(this, SLOT(close()));
        break;
    case kRunning:
        btnStart->hide();
        frameEnter->hide();
        btnStop->show();
        guiGurad->show();
        btnClose->hide();
        // Clears the alert of an earlier run and puts the bar back to 0.
        m_bar->setError(static_cast<Bulk::Error>(0));
        SyncDialogs::setEscape(this, SLOT(abortSync()));
        break;
    case kCompleted:
        btnStart->hide();
        frameEnter->hide();
        btnStop->hide();
        guiGurad->hide();
        btnClose->hide();
        SyncDialogs::setEscape(this, SLOT(abortSync()));
        break;
    default:
        SyncDialogs::setEscape(this, SLOT(close()));
        break;
    }
    setUpdatesEnabled(true);
    if (m_panel != nullptr)
        m_panel->setUpdatesEnabled(true);
    update();
}

void SyncDialog::connectManager(bool on)
{
    if (m_manager == nullptr)
        return;
    if (on) {
        // Unique connections keep a repeated call from delivering a signal twice.
        connect(m_manager, &CSyncManager::syncNext, this, &SyncDialog::setNext, Qt::UniqueConnection);
        connect(m_manager, &CSyncManager::syncProgress, this, &SyncDialog::setProgress, Qt::UniqueConnection);
        connect(m_manager, &CSyncManager::syncError, this, &SyncDialog::setError, Qt::UniqueConnection);
        connect(m_manager, &CSyncManager::syncAbort, this, &SyncDialog::endSync, Qt::UniqueConnection);
    } else {
        disconnect(m_manager, nullptr, this, nullptr);
    }
}

void SyncDialog::startSync()
{
    // The Return and Enter keys call this slot too, so the button's visibility is tested here and
    // not left to the click.
    if (!btnStart->isVisible() || m_panel == nullptr || !m_panel->portEnable() || m_state == kRunning)
        return;
    m_state = kReady;
    setUpdatesEnabled(false);
    m_bar->colorHue = syncBackground->colorConversionHue();
    updateGUI();
    setUpdatesEnabled(true);

    if (!m_panel->savePreferences() || m_manager == nullptr)
        return;
    // Connected for this run only: every end of it lets go of the manager,
    // so no later run reaches this dialog.
    connectManager(true);
    CSyncManager::Group* groups = m_manager->settings;
    // The first field is 1 when the PC direction is chosen, else 0; the second tells whether the
    // item is switched on.
    groups[kMasterGroup] = {m_panel->btnMasterPC->isChecked() ? 1 : 0, m_panel->btnMaster->isChecked()};
    groups[kCurrentGroup] = {m_panel->btnCurrentPC->isChecked() ? 1 : 0, m_panel->btnCurrent->isChecked()};
    groups[kVoiceGroup] = {m_panel->btnVoicePC->isChecked() ? 1 : 0, m_panel->btnVoice->isChecked()};
    m_manager->deviceNumber = m_panel->lstDeviceNumber->value();
    if (!m_manager->start()) {
        // An error reported while starting has already been shown.
        if (m_state == kReady)
            connectManager(false);
        return;
    }
    m_state = kRunning;
    updateGUI();
}

void SyncDialog::restartSync()
{
    // Set first, because startSync() refuses to run in kRunning and endSync() must not close the
    // dialog during a restart. updateGUI() then brings back the Start button that startSync()
    // requires, if the ports are usable.
    m_state = kRestarting;
    updateGUI();
    // Started from the event loop, so the code that called this slot returns first.
    QTimer::singleShot(1, this, &SyncDialog::startSync);
}

void SyncDialog::abortSync()
{
    if (m_manager != nullptr) {
        // The manager is still connected here, so signals it emits while stopping reach the
        // dialog; the connection goes last.
        m_manager->stop();
        m_manager->finish(false);
    }
    if (m_state == kRunning)
        m_bar->setPercent(0);
    m_state = kStopped;
    updateGUI();
    connectManager(false);
}

// Does nothing, so a call leaves the dialog open.
void SyncDialog::reject()
{
}

void SyncDialog::setError(Bulk::Error error)
{
    m_bar->setError(error);
    // updateGUI() leaves the bar alone in this state, so the alert stays until the next run
    // starts.
    m_state = kStopped;
    updateGUI();
    connectManager(false);
}

QString SyncDialog::featureCaption(int feature) const
{
    switch (feature) {
    case CSyncManager::GlobalBulk:
    case CSyncManager::GlobalParameters:
        return QStringLiteral("Global");
    case CSyncManager::CurrentBulk:
    case CSyncManager::CurrentParameters: {
        N4VIMemAPI* memory = memAPI();
        // Without a memory the mode counts as 0, which gives "Current Voice".
        const int mode = memory != nullptr ? memory->MAPI_getIndParam(kEditorStateBlock, kModeParam, 0) : 0;
        return mode == 0 ? QStringLiteral("Current Voice") : QStringLiteral("Current Mix");
    }
    case CSyncManager::AllVoices:
        return QStringLiteral("Voice");
    default:
        return {};
    }
}

void SyncDialog::setNext(CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection)
{
    m_bar->setFeatureText(featureCaption(feature));
}

void SyncDialog::setProgress(int percent)
{
    // Values outside a run are dropped, so a late one cannot refill the bar after an abort.
    if (m_state == kRunning)
        m_bar->setPercent(percent);
}

void SyncDialog::endSync(int percent)
{
    // An early end, at 60 for example, changes nothing here; abortSync() and setError() do their
    // own clean-up.
    if (percent < 100)
        return;
    connectManager(false);
    m_bar->setPercent(percent);
    // restartSync() has already scheduled startSync(), so this end must neither mark the run
    // completed nor close the dialog.
    if (m_state == kRestarting)
        return;
    m_state = kCompleted;
    updateGUI();
    QTimer::singleShot(kCloseDelayMs, this, &QWidget::close);
}

void SyncDialog::closeEvent(QCloseEvent* event)
{
    // A run has to end before the dialog can close; meanwhile Escape is bound to abortSync().
    if (m_state == kRunning) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}

void SyncDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer) {
        QFrame::timerEvent(event);
        return;
    }
    frameEnter->setBackgroundPixmap(m_glow.step());
}

void SyncDialog::onHide()
{
    if (m_state == kRunning)
        abortSync();
    connectManager(false);
    N4VIMemAPI* memory = memAPI();
    if (memory == nullptr)
        return;
    m_facade = qobject_cast<N4VQObject*>(memory->MAPI_qself());
    // Set before the ports are re-applied and the host component restarts, so that neither step
    // makes the core reopen the dialog.
    memory->setPreventSyncDialog(true);
    if (m_panel != nullptr)
        m_panel->savePreferences();
    // Comes after the panel has stored its choices, so that they are part of what is saved.
    if (IPrefsQuery* prefs = memory->MAPI_prefs()) {
        QSettings settings(QSettings::UserScope, QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
        prefs->save(settings);
    }
    memory->restartHostComponent();
}
