#pragma once

// The strip at the top left of the main window: the instrument mode the
// editor works in (Voice, Song, Pattern) and the online button, which
// starts a synchronisation while offline and goes offline while online.
// During a compare a tinted veil covers it. GUI thread.

#include "ui_ModeSync.h"

#include <QFrame>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>

class CSimpleNotifier;
class IMemAPI;
class MainEditorIEditorExtensions;
class QLabel;

class ModeSync : public QFrame, public Ui::ModeSync {
    Q_OBJECT
public:
    ModeSync(QWidget* parent, MainEditorIEditorExtensions* window);
    ~ModeSync() override;

    // Binds the mode buttons and watches the online state.
    void attachMemAPI(IMemAPI* memory);

    // Rows of the online pictures: the online value 0..2, or a
    // synchronisation this button started.
    static constexpr int kSyncingRow = 3;
    int onlineRow() const { return m_syncing ? kSyncingRow : m_online; }
    bool isSyncing() const { return m_syncing; }
    QLabel* compareVeil() const { return m_veil; }

public slots:
    void compareMode(bool on);
    void onlineClicked();
    void onlineChanged(int online);
    void syncCompleted();
    void modeChangePressed();
    void modeChangeReleased();

private:
    void updateOnlineImage();

    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    int m_online = 0;
    bool m_syncing = false;
    QPointer<CSimpleNotifier> m_onlineWatcher;
    QPixmap m_onlineImages;
    QLabel* m_veil;
    QMetaObject::Connection m_identityConnection;
    QMetaObject::Connection m_syncConnection;
};
