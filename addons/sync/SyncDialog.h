#pragma once

// The synchronisation dialog: the MIDI port setup panel, and the automatic
// synchronisation of master, current and voice data with the chosen
// directions, its progress and errors on a sync bar. The editor core opens
// it when a synchronisation is due; a completed run closes it 500 ms later.
// While it hides and for 2 seconds after it is gone, the core does not
// reopen it on its own. GUI thread.

#include "addons/sync/EnterGlow.h"
#include "core/midi/BulkError.h"
#include "core/midi/SyncManager.h"

#include "ui_SyncDialog.h"

#include <QFrame>
#include <QPointer>

class N4VIMemAPI;
class SetupUpper;
class SyncBar;

class SyncDialog : public QFrame, public Ui::syncDialog {
    Q_OBJECT
public:
    enum State { kReady = 1, kRunning = 2, kStopped = 3, kCompleted = 4, kRestarting = 5 };
    // How long a completed run stays on the screen.
    static constexpr int kCloseDelayMs = 500;
    // How long after the dialog is gone the core may reopen it by itself.
    static constexpr int kReopenDelayMs = 2000;

    explicit SyncDialog(QWidget* parent);
    ~SyncDialog() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachMemAPI();
    // Runs when the dialog hides: a running synchronisation is aborted,
    // the choices and every preference are stored.
    void onHide();

    int state() const { return m_state; }
    SyncBar* syncBar() const { return m_bar; }
    SetupUpper* portPanel() const { return m_panel; }
    const EnterGlow& glow() const { return m_glow; }
    // The caption of a running group (empty for none).
    QString featureCaption(int feature) const;

public slots:
    void startSync();
    void restartSync();
    void abortSync();
    void reject();
    void setNext(CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection direction);
    void setProgress(int percent);
    void setError(Bulk::Error error);
    void endSync(int percent);

private slots:
    void updateGUI();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void connectManager(bool on);

    int m_state = kReady;
    QPointer<CAutoSyncManager> m_manager;
    SetupUpper* m_panel = nullptr;
    SyncBar* m_bar = nullptr;
    QPointer<QObject> m_facade;
    int m_timer = 0;
    EnterGlow m_glow;
};
