#pragma once

// The data sync dialog: moves chosen data groups (the current mixing or
// voice, the master data, the three normal user banks, the drum user bank
// and the preset favourites) one way between editor and instrument with
// the editor core's data sync manager, and shows the run on a sync bar. It
// works only while the instrument is connected; the current and master
// groups count only while the editor's mode is the instrument's. GUI
// thread.

#include "addons/sync/EnterGlow.h"
#include "addons/sync/Selections.h"
#include "core/midi/BulkError.h"
#include "core/midi/SyncManager.h"

#include "ui_BulkDialog.h"

#include <QFrame>
#include <QPixmap>
#include <QPointer>

class CSimpleNotifier;
class N4VIMemAPI;
class SyncBar;

class BulkDialog : public QFrame, public Ui::bulkDialog {
    Q_OBJECT
public:
    enum State { kReady = 1, kTransferring = 2, kCancelled = 3, kFailed = 4, kCompleted = 5 };
    // How long a completed transfer stays on the screen.
    static constexpr int kCloseDelayMs = 500;

    explicit BulkDialog(QWidget* parent);
    ~BulkDialog() override;

    // The document's memory; the extension wrapper supplies it.
    virtual N4VIMemAPI* memAPI() const = 0;

    // Binds the dialog to the document (the wrapper's attach).
    void attachMemAPI();
    // Runs when the dialog hides: a running transfer is cancelled.
    void onHide();
    // The kept selection, handed over before attach.
    void restoreSelection(const BulkSelection& selection);
    // The selection now, kept by the add-on when the dialog goes.
    void saveSelection(BulkSelection& selection) const;

    int state() const { return m_state; }
    SyncBar* syncBar() const { return m_bar; }
    const EnterGlow& glow() const { return m_glow; }
    // The caption of a running group (empty for none).
    QString featureCaption(int feature) const;

public slots:
    void setDirection(bool isTransmit);
    void setBulkType(CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection direction);
    void setProgress(int percent);
    void setError(Bulk::Error error);
    void startTransmit();
    void cancelTransmit();
    void reject();
    void allClicked();
    void clearClicked();
    void buttonChanged();
    void updateState();
    void endSync(int percent);

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void updateGUI();
    void connectManager(bool on);
    void setAllFeatures(bool on);
    int editorMode() const;
    static bool countsAsMode(int mode) { return mode == 0 || mode == 2 || mode == 3; }

    int m_state = kReady;
    QPixmap m_transmitArrow;
    QPixmap m_receiveArrow;
    SyncBar* m_bar = nullptr;
    QPointer<CDataSyncManager> m_manager;
    CSimpleNotifier* m_onlineWatch = nullptr;
    CSimpleNotifier* m_modeWatch = nullptr;
    int m_online = 0;
    int m_hardwareMode = 0;
    int m_timer = 0;
    EnterGlow m_glow;
};
