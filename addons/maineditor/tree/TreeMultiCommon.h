#pragma once

// The Multi Common tree and the input-part tree. GUI thread.

#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/tree/TreePages.h"
#include "widgets/CBgFrame.h"

#include "ui_TreeADpNET.h"
#include "ui_TreeMultiCommon.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <initializer_list>

class CEditEventFilter;
class CEditor;
class CExpress;
class CRadioButton;
class CSimpleNotifier;
class CTreeOtherEventFilter;
class CTreeRadioEventFilter;
class IMemAPI;
class MainEditorIEditorExtensions;

// The Multi Common tree: the pages that belong to no part. Two tabs,
// Global Settings and Multi Common; in voice mode there is no Multi
// Common tab and Global Settings lists Master FX/EQ and Controller Assign.
// A red line joins the chosen tab and entry; the choices are kept in 16
// bytes of the window's state.
class TreeMultiCommon : public CBgFrame, public Ui::TreeMultiCommon {
    Q_OBJECT
public:
    enum Tab { TabGlobalSettings = 0, TabMultiCommon = 1, TabNone = 2 };
    static constexpr int kStateBytes = 16;

    TreeMultiCommon(QWidget* parent, MainEditorIEditorExtensions* window);
    ~TreeMultiCommon() override;

    void attachMemAPI(IMemAPI* memory);
    void refresh();
    // Tab, Global Settings entry, Multi Common entry and effect selection
    // as little-endian 32-bit values; a shorter block is refused (false)
    // and nothing changes.
    bool saveState(char* block, int size);
    bool restoreState(const char* block, int size);
    CEditor* createMultiCommonEffect();
    CEditor* createMasterFXEQ();
    CEditor* createControllerAssign();
    // Fonts, the page filter, the memory, the lamps and the veil.
    void registerPage(QWidget* page);
    // The picture of an entry between its "_off" and "_on" form; the
    // frame form takes the picture's lower half.
    void switchItemImage(CRadioButton* button, bool on);
    void switchFrameImage(CBgFrame* frame, bool on);
    void showGlobalSettingsPage(int entry);
    void showMultiCommonPage(int entry);
    // An entry of a tab: its button, where the connecting line ends, and
    // the page it shows.
    struct EntryPage {
        QWidget* button;
        CEditor* (TreeMultiCommon::*create)();
    };
    void showEntryPage(int tab, int& shownEntry, int entry, QWidget* tabButton, const std::array<EntryPage, 2>& pages);
    void drawConnectLine(QWidget* from, QWidget* to);

    CEditor* page(PageKind kind) const;
    CEditor* currentPage() const { return m_currentPage.data(); }
    int keptEffectSelection() const { return m_keptEffectSelection; }
    bool isCompare() const { return m_compare; }
    bool isActive() const { return m_active; }
    int tab() const { return m_tab; }
    int globalSettingsEntry() const { return m_globalSettingsEntry; }
    int multiCommonEntry() const { return m_multiCommonEntry; }
    QPoint lineStart() const { return m_lineStart; }
    QPoint lineEnd() const { return m_lineEnd; }
    CExpress* lineOverlay() const { return m_lineOverlay.data(); }
    QString imageName(QObject* item) const { return m_imageNames.value(item); }
    QObject* editFilter() const;
    QObject* radioFilter() const;
    QObject* treeFilter() const;

public slots:
    void compareMode(bool on);
    void voiceMode(bool on);
    void selected(bool checked = true);
    void globalSettingsSelected(bool checked = true);
    void multiCommonSelected(bool checked = true);
    void globalSettingsClicked(bool checked = true);
    void multiCommonClicked(bool checked = true);
    void updateEditFlag();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CEditor* create(PageKind kind, QPointer<CEditor>& holder);
    // The Effect page's own selection goes into the kept value while the
    // Multi Common tab shows Effect.
    void keepEffectSelection();
    int effectSelection() const;
    // Gives the keyboard focus to the first checked entry; false when none.
    static bool focusChecked(std::initializer_list<QWidget*> entries);

    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    bool m_active = false;
    int m_keptEffectSelection = 2;
    bool m_compare = false;
    QPointer<CEditor> m_currentPage;
    CSimpleNotifier* m_allFlagWatcher = nullptr;
    CSimpleNotifier* m_globalFlagWatcher = nullptr;
    CSimpleNotifier* m_multiFlagWatcher = nullptr;
    int m_tab = TabNone;
    int m_globalSettingsEntry = 2;
    int m_multiCommonEntry = 2;
    QPoint m_lineStart;
    QPoint m_lineEnd;
    QPointer<CExpress> m_lineOverlay;
    QHash<QObject*, QString> m_imageNames;
    QPointer<CEditor> m_effect;
    QPointer<CEditor> m_masterFXEQ;
    QPointer<CEditor> m_controllerAssign;
    CEditEventFilter* m_editFilter = nullptr;
    CTreeOtherEventFilter* m_treeFilter = nullptr;
    CTreeRadioEventFilter* m_radioFilter = nullptr;
};

// The input-part tree: one entry, the input-part effect page, built with
// the tree and kept for the window's life. It passes the input part, the
// compare veil and the edit-flag lamps to the page and keeps the page's
// effect selection in the window's state.
class TreeADpNET : public CBgFrame, public Ui::TreeADpNET {
    Q_OBJECT
public:
    static constexpr int kStateBytes = 4;

    TreeADpNET(QWidget* parent, MainEditorIEditorExtensions* window);
    ~TreeADpNET() override;

    void attachMemAPI(IMemAPI* memory);
    void refresh();
    // The effect selection as one little-endian 32-bit value; a shorter
    // block is refused (false) and nothing changes.
    bool saveState(char* block, int size);
    bool restoreState(const char* block, int size);
    CEditor* createADpNetEffect();
    void registerPage(QWidget* page);
    CEditor* page() const { return m_effect.data(); }
    CEditor* currentPage() const { return m_currentPage.data(); }
    int inputPart() const { return m_inputPart; }
    int keptEffectSelection() const { return m_keptEffectSelection; }
    bool isCompare() const { return m_compare; }
    QObject* editFilter() const;
    QObject* radioFilter() const;
    QObject* treeFilter() const;

public slots:
    void setPart(int part);
    void compareMode(bool on);
    void voiceMode(bool on);
    void selected(bool checked);
    void selected();
    void updateEditFlag();

private:
    // The page's current effect selection, else the kept one.
    int effectSelection() const;

    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    int m_inputPart = -1;
    int m_keptEffectSelection = 0;
    bool m_compare = false;
    QPointer<CEditor> m_currentPage;
    CSimpleNotifier* m_allFlagWatcher = nullptr;
    CSimpleNotifier* m_globalFlagWatcher = nullptr;
    CSimpleNotifier* m_multiFlagWatcher = nullptr;
    QPointer<CEditor> m_effect;
    CEditEventFilter* m_editFilter = nullptr;
    CTreeRadioEventFilter* m_radioFilter = nullptr;
    CTreeOtherEventFilter* m_treeFilter = nullptr;
};
