#pragma once

// The main editor window: a fixed 1014 x 655 frame that holds the mode and
// sync strip, the mixers, the editor frame with the tree and the page
// area, and the keyboard panel. Towards the host it is the
// IEditorExtensions face that extension 1 of the main editor add-on hands
// out; towards its panels it offers the selection, command and filter
// operations they call back into.

#include "core/memory/N4VQObject.h"
#include "genericeditor/GenericEditorPluginInterface.h"
#include "platform/memapi/IMemAPI.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class CEditor;
class CSimpleNotifier;
class CTimerThread;
class IEditorHost;
class N4VIMemAPI;
class QAction;
class QLabel;
class TMemProxy;
class mainEditorAddOn;

namespace Ui {
class MainEditorIEditorExtensions;
}

// moc answers qt_metacast("IEditorExtensions") with the window's face.
Q_DECLARE_INTERFACE(IEditorExtensions, "IEditorExtensions")
Q_DECLARE_OPAQUE_POINTER(CEditor*)
Q_DECLARE_OPAQUE_POINTER(TMemProxy*)

class MainEditorIEditorExtensions : public QFrame, public IEditorExtensions {
    Q_OBJECT
    Q_INTERFACES(IEditorExtensions)

public:
    // The window's screen regions.
    enum Area { LibraryArea = 0, MixerArea = 1, TreeArea = 2, PageArea = 3, KeyboardArea = 4, NoArea = 5 };
    Q_ENUM(Area)

    static constexpr int kWidth = 1014;
    static constexpr int kHeight = 655;
    // A window or page may be made only while count + kGuiReserve stays
    // below the quota.
    static constexpr unsigned kGuiReserve = 1000;
    static constexpr int kNoteTableSize = 105;

    // name is accepted for the old construction form and ignored.
    MainEditorIEditorExtensions(bool locked, mainEditorAddOn* addOn, IEditorHost* host, QWidget* parent,
                                const char* name, Qt::WindowFlags flags);
    ~MainEditorIEditorExtensions() override;

    // The attached memory; null before attach.
    virtual N4VIMemAPI* memAPI() const;

    // IEditorExtensions
    std::int32_t saveState(QVariant* out) override;
    std::int32_t restoreState(const QVariant* in) override;
    // Binds the window once: the same memory again answers 0, another one
    // E_FAIL with nothing changed.
    std::int32_t attach(IMemAPI* memory) override;
    std::int32_t reserved() override;
    std::int32_t getAddOn(IGenericEditorPluginInterface** out) override;

    // Installs filter on every descendant widget of root, depth first, and
    // last on root itself.
    static void installEventFilterTree(QWidget* root, QObject* filter);
    // Installs (on) or removes this window as event filter on every widget
    // of root's tree lying wholly inside area (root's parent's
    // coordinates); an invalid area filters the whole tree.
    void setEventFilterInArea(QWidget* root, bool on, const QRect& area);
    // Room for another window or page; checkGuiResources also tells the
    // musician when there is none.
    bool hasGuiResources() const;
    bool checkGuiResources();
    // A focused input inside area gives up what was typed.
    void abortFocusedInput(QWidget* area);
    // The native handle of the generic editor's window around the host
    // container; 0 when there is none.
    WId hostWindowHandle() const;
    Area areaAt(const QPoint& global) const;

    // Predicates and state that panels and menus read.
    bool isAttached() const { return !m_notAttached; }
    bool isLocked() const { return m_locked; }
    int currentPart() const { return m_part; }
    int compareKind() const { return m_compareKind; }
    // The compare commands set the kind before they switch the panels.
    void setCompareKind(int kind) { m_compareKind = kind; }
    bool isMixingCompare() const { return m_mixingCompare; }
    bool isVoiceCompare() const { return m_voiceCompare; }
    bool isVoiceMode() const { return m_voiceMode; }
    bool isDrumVoice() const { return m_drumVoice; }
    bool isEditScreen() const { return m_editScreen; }
    bool isLibraryShown() const { return m_libraryShown; }
    QWidget* openLibrary() const { return m_openLibrary.data(); }
    int libraryViewMode(int kind) const { return kind >= 0 && kind < 3 ? m_libraryView[static_cast<size_t>(kind)] : 0; }
    bool contextMenuClick() const { return m_contextMenuClick; }
    void setContextMenuClick(bool on) { m_contextMenuClick = on; }
    bool keepLibraryOpen() const { return m_keepLibraryOpen; }
    void setKeepLibraryOpen(bool on) { m_keepLibraryOpen = on; }
    int copyArea() const { return m_copyArea; }
    int colorHue() const;
    QFrame* editorFrame() const { return m_editorFrame.data(); }
    QLabel* messageLabel() const { return m_messageLabel.data(); }
    // Info texts the information bar shows for a widget.
    void setInfoText(QWidget* widget, const QString& text);
    void removeInfoText(QWidget* widget);
    QString infoText(QWidget* widget) const { return m_infoTexts.value(widget); }
    const std::array<int, kNoteTableSize>& noteTable() const { return m_noteTable; }

    // The one-shot hold that calls off the core's sync-dialog hold after
    // the window was last shown; tests shorten it.
    static void setSyncDialogHoldMs(int ms);
    static int syncDialogHoldMs();
    CTimerThread* syncDialogHold() const { return m_timerThread; }

public slots:
    void refresh();
    void edit(CEditor* page);
    void voiceLibrary();
    void arpeggioLibrary(int view);
    void waveLibrary(int view);
    void screenShift(bool open = true, MainEditorIEditorExtensions::Area area = PageArea);
    void screenSlide(bool open = true, MainEditorIEditorExtensions::Area area = PageArea);
    void showInfoMessage(QString text);
    void showInfoParam(TMemProxy* proxy);
    void hideInfo();
    void updateInfo(bool force = false);
    void setInfoHideMessage(QString text);
    void performUndoRedo(bool undo, QList<IMemAPI::TSingleBaseAddress> addresses);
    void updateMode();
    void updateOnline();
    void updateSelectPart(bool redraw = true);
    void updateVoiceType();
    void updateColorHue();
    void updateMenuEnable(bool now = false);
    void muteAll();
    void selectPartTab(bool force = false);
    void selectADpNETTab(bool force = false);
    void selectMultiCommon(bool force = false);
    void selectMultiPart(int part, bool force = false, bool fromTree = false);
    void selectVoicePart(bool force);
    void selectADpNET(int part, bool force);
    void selectVoice(int part, int bank, int number);
    void soloChange(int part, bool on);
    void selfCompare(bool on);
    void selfAudition(bool on);
    void selfLock(bool on);
    void selfJob(bool on);
    void cancelCompare();
    void cancelLibrary();
    void abortVoiceCompare();
    void waitBulk(bool on = false, bool cover = true);
    void translucentScreenSync();
    void waitSync(bool on = false);
    void progressSync(int percent);
    void errorSync(Bulk::Error error);
    void completeSync(int result);
    void initialError(int ms = 0, QString text = QString());
    void initialErrorAbort();
    void restartUpdate();
    void modeChanging(bool on);
    void setNoteMonitor(bool on);
    void noteOnReceive(int channel, int note, int velocity);
    void noteOffReceive(int channel, int note, int velocity);
    void allNoteOff();
    void doUndo();
    void doRedo();
    void doCopy();
    void doPaste();
    void doMultiInitialize();
    void doVoiceInitialize();
    void doGlobalStore();
    void doMultiStore();
    void doVoiceStore();
    void doMultiCompare();
    void doVoiceCompare();
    void editMode();
    void mixerMode();
    void doMIDIReset();
    void partUp();
    void partDown();
    void element1OnOff();
    void element2OnOff();
    void element3OnOff();
    void element4OnOff();
    void element5OnOff();
    void element6OnOff();
    void element7OnOff();
    void element8OnOff();
    void cancel();
    void doDrumInitializekey();
    void doDrumInitializeKeyWithWav();
    bool canDrumInitialize(QPoint global);
    void updateWindowTitle(QString fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createShortcuts();
    void connectDocument();
    void createWatchers();
    void killTimerId(int& id);
    // The open library window has slid out: its view mode is kept, it is
    // closed and deleted.
    void libraryClosed();

    std::unique_ptr<Ui::MainEditorIEditorExtensions> m_ui;

    IEditorHost* m_host;
    N4VIMemAPI* m_memory = nullptr;
    mainEditorAddOn* m_addOn;
    bool m_locked;
    bool m_notAttached = true;
    int m_selectionKind = 3;
    int m_partTabKind = 1;
    int m_inputTabKind = 2;
    int m_activeTab = 1;
    int m_part = 0;
    int m_inputPart = 0;
    QHash<QWidget*, QString> m_infoTexts;
    QString m_infoMessage;
    QList<QAction*> m_infoActions;
    QList<QAction*> m_infoActionsShown;
    QString m_infoHideMessage;
    std::array<int, kNoteTableSize> m_noteTable{};
    int m_updateSuspendCount = 0;
    CSimpleNotifier* m_modeWatcher = nullptr;
    bool m_voiceMode = false;
    CSimpleNotifier* m_voiceTypeWatcher = nullptr;
    bool m_drumVoice = false;
    CSimpleNotifier* m_bankMsbWatcher = nullptr;
    CSimpleNotifier* m_bankLsbWatcher = nullptr;
    int m_compareKind = 2;
    int m_voiceCompareData = 0;
    bool m_mixingCompare = false;
    bool m_voiceCompare = false;
    bool m_instrumentCompare = false;
    bool m_instrumentAudition = false;
    bool m_lockOverlay = false;
    bool m_jobOverlay = false;
    bool m_bulkOverlay = false;
    bool m_syncOverlay = false;
    bool m_slideOpen = false;
    bool m_editScreen = false;
    bool m_libraryShown = false;
    bool m_pendingLibraryClose = false;
    int m_voiceLibraryPart = 0;
    bool m_contextMenuClick = false;
    bool m_keepLibraryOpen = false;
    int m_slideTimer = 0;
    QElapsedTimer m_slideClock;
    int m_slideFrom = 0;
    int m_slideTo = 0;
    int m_slideArea = PageArea;
    int m_infoTimer = 0;
    int m_labelTimer = 0;
    int m_menuTimer = 0;
    int m_initialErrorTimer = 0;
    CSimpleNotifier* m_hueWatcher = nullptr;
    std::array<int, 3> m_libraryView{};
    unsigned m_gdiQuota;
    unsigned m_userQuota;
    int m_copyArea = NoArea;
    QWidget* m_currentInfoSource = nullptr;
    QPointer<QWidget> m_slidingMixer;
    QPointer<QFrame> m_editorFrame;
    QPointer<QWidget> m_openLibrary;
    QList<QPointer<QAction>> m_lockActions;
    QList<QPointer<QAction>> m_jobActions;
    QList<QPointer<QAction>> m_bulkActions;
    QPointer<QLabel> m_messageLabel;
    QPointer<QLabel> m_lockLabel;
    QPointer<QLabel> m_jobLabel;
    QPointer<QLabel> m_bulkLabel;
    QPointer<QLabel> m_syncLabel;
    QPointer<QLabel> m_initialErrorLabel;
    QPointer<QWidget> m_lockFocus;
    QPointer<QWidget> m_jobFocus;
    QPointer<QWidget> m_bulkFocus;
    QPointer<QLabel> m_mixerSnapshot;
    QPointer<QLabel> m_frameSnapshot;
    QPointer<QLabel> m_librarySnapshot;
    CTimerThread* m_timerThread = nullptr;
    bool m_timerThreadConnected = false;
    QList<QAction*> m_shortcuts;
};
