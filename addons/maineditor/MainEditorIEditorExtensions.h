#pragma once

// The main editor window: a fixed 1014 x 655 frame that holds the mode and
// sync strip, the mixers, the editor frame with the tree and the page
// area, and the keyboard panel. Towards the host it is the
// IEditorExtensions face that extension 1 of the main editor add-on hands
// out; towards its panels it offers the selection, command and filter
// operations they call back into.

#include "addons/maineditor/effects/CEditor.h"
#include "core/memory/N4VQObject.h"
#include "genericeditor/GenericEditorPluginInterface.h"
#include "platform/memapi/IMemAPI.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class CLabelDisplay;
class CLibraryEventFilter;
class CMixerOtherEventFilter;
class CSimpleNotifier;
class CVPopup;
class CSyncManager;
class ModeSync;
class MixerADpNETL;
class MixerADpNETS;
class MixerPartL;
class MixerPartPanel;
class MixerPartS;
class MixerVoiceL;
class MixerVoicePanel;
class MixerVoiceS;
class CTimerThread;
class IEditorHost;
class Keyboard;
class LibraryProgram;
class N4VIMemAPI;
class QAction;
class QLabel;
class QMenu;
class TMemProxy;
class TreeAndInfo;
class mainEditorAddOn;

namespace Ui {
class MainEditorIEditorExtensions;
}

// moc answers qt_metacast("IEditorExtensions") with the window's face.
Q_DECLARE_INTERFACE(IEditorExtensions, "IEditorExtensions")
Q_DECLARE_OPAQUE_POINTER(TMemProxy*)

class MainEditorIEditorExtensions;

// Brackets a change of many parameters: while it lives the editor sends
// no single parameter messages; when it ends online (and was not called
// off) the edit buffer goes to the instrument in one bulk transfer.
class CParamBulkGuard {
public:
    // wait: the wait overlay covers the editor from the start.
    CParamBulkGuard(MainEditorIEditorExtensions* window, bool wait);
    ~CParamBulkGuard();
    CParamBulkGuard(const CParamBulkGuard&) = delete;
    CParamBulkGuard& operator=(const CParamBulkGuard&) = delete;
    // The change failed or changed nothing: nothing is sent.
    void cancelRequest() { m_armed = false; }

private:
    MainEditorIEditorExtensions* m_window;
    N4VIMemAPI* m_memory;
    bool m_armed = true;
};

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
    // The note table: the channel of each part's last note, the voice
    // part's, then the channel each key 21..108 was shown on.
    static constexpr int kVoiceNoteEntry = 16;
    static constexpr int kFirstKeyEntry = 17;
    static constexpr int kLowestNote = 21;
    static constexpr int kHighestNote = 108;
    // The private state block the host keeps for the window.
    static constexpr int kStateSize = 92;
    // Pixels per millisecond of a slide, and its timer tick.
    static constexpr int kSlideSpeed = 2;
    static constexpr int kSlideTickMs = 10;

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
    // The id that voice payloads of this window carry: a random 64-bit
    // value made once per window (a native window id would be readable by
    // any X client and would make the window native inside a plug-in).
    std::uint64_t voiceSourceId() const { return m_voiceSourceId; }
    int libraryViewMode(int kind) const { return kind >= 0 && kind < 3 ? m_libraryView[static_cast<size_t>(kind)] : 0; }
    bool contextMenuClick() const { return m_contextMenuClick; }
    void setContextMenuClick(bool on) { m_contextMenuClick = on; }
    bool keepLibraryOpen() const { return m_keepLibraryOpen; }
    void setKeepLibraryOpen(bool on) { m_keepLibraryOpen = on; }
    int copyArea() const { return m_copyArea; }
    // A page that offers copy and paste of its own makes itself the target
    // of Edit > Copy and Paste (PageArea).
    void setCopyArea(Area area) { m_copyArea = area; }
    int selectionKind() const { return m_selectionKind; }
    int activeTab() const { return m_activeTab; }
    int partTabKind() const { return m_partTabKind; }
    int inputTabKind() const { return m_inputTabKind; }
    int inputPart() const { return m_inputPart; }
    bool isSliding() const { return m_slideTimer != 0; }
    int libraryView(int which) const { return m_libraryView.at(which); }
    CEditor* currentPage() const { return m_currentPage.data(); }
    int colorHue() const;
    QFrame* editorFrame() const { return m_editorFrame.data(); }
    // The tree and info column of the editor frame.
    TreeAndInfo* treeAndInfo() const;
    ModeSync* modeSync() const;
    // The part mixer, compact and stretched.
    MixerPartS* mixerPartS() const;
    MixerPartL* mixerPartL() const;
    // The voice mixer, compact and stretched (part tab, voice mode).
    MixerVoiceS* mixerVoiceS() const;
    MixerVoiceL* mixerVoiceL() const;
    // The input-part mixer, compact and large (input-part tab).
    MixerADpNETS* mixerInputS() const;
    MixerADpNETL* mixerInputL() const;
    Keyboard* keyboard() const;
    QLabel* messageLabel() const { return m_messageLabel.data(); }
    int comparePart() const { return m_comparePart; }
    // The veils, as the tests and the screens tool see them.
    QLabel* syncOverlay() const { return m_syncLabel.data(); }
    QLabel* initialErrorOverlay() const { return m_initialErrorLabel.data(); }
    QLabel* lockOverlay() const { return m_lockLabel.data(); }
    QLabel* jobOverlay() const { return m_jobLabel.data(); }
    QLabel* bulkOverlay() const { return m_bulkLabel.data(); }
    bool isSyncOverlay() const { return m_syncOverlay; }
    bool isLockOverlay() const { return m_lockOverlay; }
    bool isSyncManagerConnected() const { return !m_syncConnections.isEmpty(); }
    // How often the host menus were brought up to date.
    int menuUpdates() const { return m_menuUpdates; }
    QString windowTitleSet() const { return m_windowTitle; }
    // Follows a synchronisation run: its progress, error and end reach the
    // sync veil until the run ends (translucentScreenSync calls it for the
    // core's automatic sync).
    void connectSyncManager(CSyncManager* manager);
    // The progress bar of the synchronisation veil, in the window.
    static constexpr QRect kBarRect{QPoint(220, 426), QPoint(790, 460)};
    bool isBulkOverlay() const { return m_bulkOverlay; }
    // The message the information panel shows instead of everything else.
    QString infoMessage() const { return m_infoMessage; }
    // The text the information panel shows now (also before the tree
    // frame's label exists).
    QString infoShown() const { return m_infoShown; }
    // The label that shows the information (the tree frame's); may be null.
    void setInfoLabel(CLabelDisplay* label);
    // The widget whose information is shown, as its binding face; null
    // when none.
    TMemProxy* currentInfoSource() const;
    bool isInfoTimerRunning() const { return m_infoTimer != 0; }
    // The filter of the window's own right-clicks (areas without a filter
    // of their own).
    CMixerOtherEventFilter* otherFilter() const { return m_otherFilter; }
    // The filter of the open library window's right-clicks; null while no
    // library window is open.
    CLibraryEventFilter* libraryFilter() const;

    // Whether each command can run now (menus and context menus ask).
    bool canUndo();
    bool canRedo();
    bool canMultiInitialize() const;
    bool canVoiceInitialize() const;
    bool canGlobalStore() const;
    bool canMultiStore() const;
    bool canVoiceStore() const;
    bool canEditMode() const;
    bool canMixerMode() const;
    bool canCopy();
    bool canPaste();
    bool canCopyAt(const QPoint& global);
    bool canPasteAt(const QPoint& global);
    bool canMultiCompare() const;
    bool canVoiceCompare() const;
    // The select button of the mixer shown takes the keyboard focus.
    void focusMixerSelect();

    // Info texts the information bar shows for a widget instead of its
    // parameter; a widget's text goes when the widget does.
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
    // A bulk dump of the instrument was refused (outside a synchronisation):
    // the info panel says so, in the words of the bulk dump assistant's
    // refusal id; any other id shows nothing.
    void showBulkRefusal(int messageId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A named parameter resolved once: its block, parameter and channel
    // code (a fixed channel, or negative for the part placeholder).
    struct Param {
        std::int16_t block = -1;
        std::int16_t param = -1;
        std::int16_t channel = 0;
        bool valid() const { return block >= 0 && param >= 0; }
    };
    Param lookup(const QString& name) const;
    int read(const Param& at, int index = 0) const;
    void write(const Param& at, int value, int index = 0);
    void resolveParams();

    void suspendUpdates();
    void resumeUpdates();
    void rebindPartWatchers(int part);
    void setStatePart(int part);
    void closeOpenLibrary();
    void endInstrumentCompare();
    void placeScreen();
    // The tab's mixers where the screen wants them, with the width look
    // that fits; every other mixer hidden.
    void placeMixers();
    // Readies the tab's mixer that a slide moves; its picture is taken
    // afterwards.
    void prepareSlidingMixer(bool open, Area area);
    int frameX() const;
    void slideStep();
    void finishLibraryClose();
    void grabSnapshot(QLabel* snapshot, QWidget* source, const QRect& geometry);
    QMenu* hostEditMenu() const;
    // The host's Edit entry at position runs an add-on's extension.
    bool hostEditRunsExtension(int position) const;
    enum class VeilKind { Plain, Bulk, BulkWithToken };
    QPixmap veil(const QSize& size, const QColor& colour, const char* image) const;
    // The synchronisation veil of the window's size and hue, made once and
    // kept: every progress step draws only its bar over a copy.
    const QPixmap& syncVeil();
    void drawBar(QPixmap& picture, int filled, const QColor& empty, const QColor& fill, const QColor& ink,
                 const QString& text) const;
    void disconnectSyncManager();
    void removeInitialError();
    // Painting back on for the trees, the page and the keyboard panel
    // before a veil goes up.
    void enablePanelUpdates();
    // voice: the Voice Compare veil, else the Mixing Compare display.
    void panelsCompareMode(bool on, bool voice = false);
    void hostVeil(bool& flag, bool on, QPointer<QLabel>& label, QPointer<QWidget>& focus,
                  QList<QPointer<QAction>>& disabled, const QColor& colour, const char* image, VeilKind kind);
    void triggerHostEdit(int position);
    void checkHostEdit(int position, bool checked);
    void toggleElement(int element);
    bool noCompare() const { return !m_mixingCompare && !m_voiceCompare; }
    bool partSelectedOnPartTab() const;
    void showCopyFeedback();
    void copyPart();
    void pastePart();
    bool isOnline() const;
    void createShortcuts();
    void connectDocument();
    void createWatchers();
    void killTimerId(int& id);
    // The part mixers that exist, compact first.
    QList<MixerPartPanel*> partMixers() const;
    // The voice mixers that exist, compact first.
    QList<MixerVoicePanel*> voiceMixers() const;
    // The six mixers, and the compact and stretched one of the active tab.
    QList<QWidget*> allMixers() const;
    QWidget* compactMixer() const;
    QWidget* stretchedMixer() const;
    // The voice library's opening marks in the mixers.
    void markVoiceLibraryOpening(bool on);
    // Writes text to the information label (or keeps it until one exists).
    void showInfoText(const QString& text);
    void clearInfoWatchers();
    QString controllerTargets(int assignable) const;
    // The open library window has slid out: its view mode is kept, it is
    // closed and deleted.
    void libraryClosed();
    bool mayOpenLibrary();
    void showLibrary(LibraryProgram* library, int kind);
    // Gives a new library window its context-menu filter, in the hue of
    // the moment.
    void installLibraryFilter(LibraryProgram* library, int kind);
    CLibraryEventFilter*& libraryFilterOf(int kind);
    // A part or voice-part selection closes an open arpeggio or wave
    // library as OK.
    void closeArpeggioOrWaveLibrary();
    // The tree's mark of the library being opened goes once it is in.
    void clearOpeningMarks();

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
    QPixmap m_syncVeil;
    int m_syncVeilHue = -1;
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
    QPointer<QWidget> m_currentInfoSource;
    QList<CSimpleNotifier*> m_infoWatchers;
    QList<CSimpleNotifier*> m_controllerSetWatchers;
    QString m_infoShown;
    QPointer<CLabelDisplay> m_infoLabel;
    CMixerOtherEventFilter* m_otherFilter = nullptr;
    // The filters of the voice, arpeggio and wave library windows (owned,
    // each as long as its window is open).
    CLibraryEventFilter* m_voiceLibraryFilter = nullptr;
    CLibraryEventFilter* m_arpeggioLibraryFilter = nullptr;
    CLibraryEventFilter* m_waveLibraryFilter = nullptr;
    QPointer<ModeSync> m_modeSync;
    QPointer<MixerPartS> m_mixerPartS;
    QPointer<MixerPartL> m_mixerPartL;
    QPointer<MixerVoiceS> m_mixerVoiceS;
    QPointer<MixerVoiceL> m_mixerVoiceL;
    QPointer<MixerADpNETS> m_mixerInputS;
    QPointer<MixerADpNETL> m_mixerInputL;
    QPointer<Keyboard> m_keyboard;
    QPointer<QWidget> m_slidingMixer;
    QPointer<QFrame> m_editorFrame;
    QPointer<TreeAndInfo> m_treeAndInfo;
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
    std::uint64_t m_voiceSourceId;
    QPointer<CEditor> m_currentPage;
    int m_comparePart = 0;
    QPointer<CSyncManager> m_syncManager;
    QList<QMetaObject::Connection> m_syncConnections;
    bool m_syncErrorShown = false;
    int m_menuUpdates = 0;
    QString m_windowTitle;
    bool m_noteMonitor = false;
    struct Params {
        Param selectTab, selectPartBar, selectInputPartBar, selectPart, selectInputPart, currentSelectPart, online,
            basicReceiveChannel, receiveChannel;
    } m_params;
};

// Fills an effect-type popup's labels: "category:type" for every type the
// popup's effect block offers, with three category names shortened.
// Nothing for a null popup or memory.
void setPopupValueLabels(CVPopup* popup, IMemAPI* memory, int index);
