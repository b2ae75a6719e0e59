#pragma once

// The part tree: how the musician reaches a part's pages. Part Common
// (General, Arpeggiator, Control Set, LFO, Effect), Element (Oscillator /
// Pitch, Filter, Amplitude, LFO / EQ) with the element buttons and on/off
// switches, All, and for drum voices a drum layout with a drum-key
// stepper. It creates its pages on first choice, keeps or loses them by
// their keep flag, binds the shown one to the part and element (or drum
// key) and re-binds it only when one of them changed. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/tree/TreePages.h"
#include "widgets/CBgFrame.h"

#include "ui_TreePart.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>

class CEditEventFilter;
class CEditor;
class CElementEditor;
class CExpress;
class CNameEditor;
class CRadioButton;
class CSimpleNotifier;
class CTreeOtherEventFilter;
class CTreeRadioEventFilter;
class IMemAPI;
class MainEditorIEditorExtensions;
class QLabel;
class QMimeData;
struct PagePayload;

// The first CNameEditor below widget, depth first (a child's descendants
// before the child, children in order), else widget itself when it is
// one, else null.
CNameEditor* findNameEditor(QWidget* widget);

class TreePart : public CBgFrame, public Ui::TreePart {
    Q_OBJECT
public:
    // What Copy and Paste act on.
    enum CopyTarget {
        CopyPartCommon = 0,
        CopyPartCommonPage = 1,
        CopyElement = 2,
        CopyElementPage = 3,
        CopyAll = 4,
        CopyNone = 5
    };
    enum Tab { TabPartCommon = 0, TabElement = 1, TabAll = 2, TabNone = 3 };
    static constexpr int kStateBytes = 28;
    static constexpr int kItemMarkMs = 500;

    TreePart(QWidget* parent, MainEditorIEditorExtensions* window);
    ~TreePart() override;

    void attachMemAPI(IMemAPI* memory);
    void refresh();
    // Seven little-endian 32-bit values into (or from) the 28-byte block;
    // a shorter block is refused (false) and nothing changes.
    bool saveState(char* block, int size);
    bool restoreState(const char* block, int size);
    bool canCopy() const { return m_copyTarget >= 0 && m_copyTarget <= 4; }
    void showItemMark(QWidget* widget, const QRect& rect = QRect());
    // The checked element (0..7) and its button; for drum voices 0 and the
    // drum-key button; 0 and null when none is checked.
    int currentElement(QWidget** button = nullptr) const;

    // The page machinery.
    CEditor* createPage(PageKind kind);
    CEditor* createPartCommonGeneral();
    CEditor* createPartCommonArpeggiator();
    CEditor* createPartCommonControlSet();
    CEditor* createPartCommonLFO();
    CEditor* createPartCommonEffect();
    CEditor* createElementOscillatorPitch();
    CEditor* createElementFilterTypeFEG();
    CEditor* createElementFilterScale();
    CEditor* createElementAmplitudeLevelPanAEG();
    CEditor* createElementAmplitudeScale();
    CEditor* createElementLFOEQ();
    CEditor* createElementAll();
    void registerPartPage(QWidget* page);
    void registerElementPage(QWidget* page);
    void bindPartPage(QObject* page, bool force);
    void bindElementPage(QObject* page, bool force);
    void rebindCurrentPage();
    void showPartCommonPage(int kind);
    void showElementPage(int group);
    void showFilterPage(int kind);
    void showAmplitudePage(int kind);
    void showElementAllPage(int tab);
    void switchItemImage(CRadioButton* button, bool on, bool shown);
    void switchFrameImage(CBgFrame* frame, bool on, bool shown);
    void switchLabelImage(CExpress* label, bool on, bool shown);
    void drawConnectLine(QWidget* from, QWidget* to);
    void updateSwitchOverlay();

    // Page copy and paste through the system clipboard. The value table
    // maps a page's own named addresses to an int or a QString.
    using ValueTable = QHash<QString, QVariant>;
    // The clipboard type of the copy target (by the recorded page or
    // group); null when the target names no page.
    const char* copyMimeType() const;
    void copyPage();
    void pastePage();
    bool canPaste();
    bool payloadFitsVoice(const QMimeData* data, const char* type);
    void collectValues(QObject* object, ValueTable& table, const QList<QString>& exclusions);
    void applyValues(QObject* object, const ValueTable& table, const QList<QString>& exclusions);
    // Null when the table holds no int or string value.
    QMimeData* makePageMimeData(const ValueTable& table, const char* type);
    // Empty when the data holds no payload of the type or a damaged one.
    ValueTable readPageMimeData(const QMimeData* data, const char* type, bool& differ);
    // Page payloads are a few kilobytes: a larger one is refused unparsed.
    static constexpr qsizetype kMaxPayloadBytes = 256 * 1024;
    // How many payloads were parsed: the clipboard's is parsed once per
    // change of the clipboard, however often Paste is asked about.
    int payloadParses() const { return m_payloadParses; }
    bool copyPartCommonGeneral(CEditor* page, ValueTable& table);
    bool copyPartCommonArpeggiator(CEditor* page, ValueTable& table);
    bool copyPartCommonControlSet(CEditor* page, ValueTable& table);
    bool copyPartCommonLFO(CEditor* page, ValueTable& table);
    bool copyPartCommonEffect(CEditor* page, ValueTable& table);
    bool copyElementOscillatorPitch(CEditor* page, ValueTable& table);
    bool copyElementFilterTypeFEG(CEditor* page, ValueTable& table);
    bool copyElementFilterScale(CEditor* page, ValueTable& table);
    bool copyElementAmplitudeLevelPanAEG(CEditor* page, ValueTable& table);
    bool copyElementAmplitudeScale(CEditor* page, ValueTable& table);
    bool copyElementLFOEQ(CEditor* page, ValueTable& table);
    bool copyElementAll(CEditor* page, ValueTable& table);
    bool pastePartCommonGeneral(CEditor* page, const ValueTable& table, bool differ);
    bool pastePartCommonArpeggiator(CEditor* page, const ValueTable& table, bool differ);
    bool pastePartCommonControlSet(CEditor* page, const ValueTable& table, bool differ);
    bool pastePartCommonLFO(CEditor* page, const ValueTable& table, bool differ);
    bool pastePartCommonEffect(CEditor* page, const ValueTable& table, bool differ);
    bool pasteElementOscillatorPitch(CEditor* page, const ValueTable& table, bool differ);
    bool pasteElementFilterTypeFEG(CEditor* page, const ValueTable& table, bool differ);
    bool pasteElementFilterScale(CEditor* page, const ValueTable& table, bool differ);
    bool pasteElementAmplitudeLevelPanAEG(CEditor* page, const ValueTable& table, bool differ);
    bool pasteElementAmplitudeScale(CEditor* page, const ValueTable& table, bool differ);
    bool pasteElementLFOEQ(CEditor* page, const ValueTable& table, bool differ);
    bool pasteElementAll(CEditor* page, const ValueTable& table, bool differ);

    // State for the window, the copy commands and tests.
    int part() const { return m_part; }
    int copyTarget() const { return m_copyTarget; }
    void setCopyTarget(int target) { m_copyTarget = target; }
    int shownTab() const { return m_shownTab; }
    int partCommonPage() const { return m_partCommonPage; }
    int elementGroup() const { return m_elementGroup; }
    int filterPage() const { return m_filterPage; }
    int amplitudePage() const { return m_amplitudePage; }
    bool isActive() const { return m_active; }
    bool isCompare() const { return m_compare; }
    bool isDrumVoice() const { return m_drumVoice; }
    CEditor* currentPage() const { return m_currentPage.data(); }
    CEditor* heldPage() const { return m_heldPage.data(); }
    CEditor* page(PageKind kind) const;
    const QHash<QObject*, int>& partMap() const { return m_partMap; }
    const QHash<QObject*, int>& elementMap() const { return m_elementMap; }
    QPoint lineStart() const { return m_lineStart; }
    QPoint lineEnd() const { return m_lineEnd; }
    CExpress* lineOverlay() const { return m_lineOverlay.data(); }
    QLabel* itemMark() const { return m_itemMark.data(); }
    int itemMarkTimer() const { return m_itemMarkTimer; }
    QLabel* normalSwitchOverlay() const { return m_normalOverlay; }
    QLabel* drumSwitchOverlay() const { return m_drumOverlay; }
    QString imageName(QObject* item) const { return m_imageNames.value(item); }
    int keptEffectSelection() const { return m_keptEffectSelection; }
    CEditEventFilter* pageFilter() const { return m_pageFilter; }
    CTreeOtherEventFilter* treeFilter() const { return m_treeFilter; }
    CTreeRadioEventFilter* itemFilter() const { return m_itemFilter; }
    // How often a page was bound to a part (and element) since the tree
    // was made.
    int pageBinds() const { return m_pageBinds; }

public slots:
    void setPart(int part);
    void compareMode(bool on);
    void voiceMode(bool on);
    void arpeggioLibraryOpen(bool on);
    void waveLibraryOpen(bool on, int element);
    void waveLibraryOpen(bool on);
    void selected(bool on = true);
    void partCommonSelected(bool checked = true);
    void partElementSelected(bool checked = true);
    void partElementFilterSelected(bool checked = true);
    void partElementAmplitudeSelected(bool checked = true);
    void partElementAllSelected(bool checked = true);
    void partCommonSelectClicked(bool checked = true);
    void partCommonEditorClicked(bool checked = true);
    void partElementSelectClicked(bool checked = true);
    void partElementEditorClicked(bool checked = true);
    void partElementFilterClicked(bool checked = true);
    void partElementAmplitudeClicked(bool checked = true);
    void partElementAllClicked(bool checked = true);

protected slots:
    void assignRelease(QObject* pObject);
    void clickDrumKey();
    void toggleDrumKey(bool on);
    void updateVoiceChange(bool force = false);
    void updateEditFlag();
    void updateDrumKey();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void killTimerId();
    // The pages a copy or paste of the copy target concerns, in the order
    // they run; empty when the target names none.
    QList<PageKind> concernedPages() const;
    void markCopiedItem();
    void warnNoPage();
    // Runs work on the page of kind, or on a temporary one bound like it
    // (never registered or shown); false when neither can be had.
    template <class Work> bool onBoundPage(PageKind kind, CEditor* page, Work work);
    // The payload of type in data, parsed once per clipboard change when
    // data is the clipboard's; null when there is none or it is damaged.
    const PagePayload* payloadOf(const QMimeData* data, const char* type);
    // Whether a key of table names a widget of a page of kind.
    bool fitsPage(PageKind kind, const ValueTable& table);
    bool copyKind(PageKind kind, CEditor* page, ValueTable& table);
    bool pasteKind(PageKind kind, CEditor* page, const ValueTable& table, bool differ);
    // Holds the current page suspended (at most one page at a time).
    void holdCurrentPage();
    void releaseHeldPage();
    void keepEffectSelection();
    int elementForBinding() const;
    QList<CRadioButton*> itemButtons() const;
    void connectItem(QAbstractButton* button, const char* slotWithBool, const char* slotWithout, bool slide);
    bool navigate(QObject* watched, int key);
    static CRadioButton* firstChecked(std::initializer_list<CRadioButton*> buttons);
    void applyLayout();
    // Shows the chosen page: edit flags, voice kind, then the window.
    // again: the shown page was chosen once more, with nothing to build or bind.
    void handToWindow(bool again = false);

    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    int m_part = 0;
    int m_currentElement = 0;
    int m_keptEffectSelection = 0;
    bool m_active = false;
    bool m_compare = false;
    bool m_drumVoice = false;
    bool m_rebinding = false;
    QPointer<CEditor> m_currentPage;
    QPointer<CEditor> m_heldPage;
    QWidget* m_currentElementButton = nullptr;
    QLabel* m_normalOverlay = nullptr;
    QLabel* m_drumOverlay = nullptr;
    CSimpleNotifier* m_drumKeyWatcher = nullptr;
    CSimpleNotifier* m_allFlagWatcher = nullptr;
    CSimpleNotifier* m_globalFlagWatcher = nullptr;
    CSimpleNotifier* m_multiFlagWatcher = nullptr;
    CSimpleNotifier* m_voiceFlagWatcher = nullptr;
    CSimpleNotifier* m_voiceChangeWatcher = nullptr;
    int m_copyTarget = CopyNone;
    int m_shownTab = TabNone;
    int m_partCommonPage = 5;
    int m_elementGroup = 4;
    int m_filterPage = 2;
    int m_amplitudePage = 2;
    QHash<QObject*, int> m_partMap;
    QHash<QObject*, int> m_elementMap;
    QPoint m_lineStart;
    QPoint m_lineEnd;
    int m_itemMarkTimer = 0;
    QPointer<CExpress> m_lineOverlay;
    QPointer<QLabel> m_itemMark;
    QHash<QObject*, QString> m_imageNames;
    QHash<QObject*, bool> m_shown;
    // The twelve pages, in PageKind order from PartCommonGeneral.
    std::array<QPointer<CEditor>, 12> m_pages;
    // The context menus: the pages' widgets, the tree itself and its item
    // buttons (owned).
    CEditEventFilter* m_pageFilter = nullptr;
    CTreeOtherEventFilter* m_treeFilter = nullptr;
    CTreeRadioEventFilter* m_itemFilter = nullptr;
    // The last payload parsed, with what it was parsed from.
    struct PayloadCache {
        const QMimeData* data = nullptr;
        quint64 clipboardChange = 0;
        QString type;
        std::shared_ptr<PagePayload> payload;
    };
    PayloadCache m_payloadCache;
    bool m_watchingClipboard = false;
    quint64 m_clipboardChanges = 0;
    int m_payloadParses = 0;
    // The named addresses of the widgets of each page kind not built yet.
    QHash<int, QSet<QString>> m_pageAddresses;
    // Values the running paste wrote.
    int m_valuesWritten = 0;
    int m_pageBinds = 0;
};
