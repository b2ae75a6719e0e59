#pragma once

// The left column of the edit screen: the slide button between the mixer
// and the edit screen, the three navigation trees one above the other (one
// shown at a time) and the information panel. The window talks to the
// trees only through this frame, which keeps the active tree and the
// trees' choices in 52 bytes of the window's state. GUI thread.

#include "widgets/CBgFrame.h"

#include "ui_TreeAndInfo.h"

class CTreeOtherEventFilter;
class IMemAPI;
class MainEditorIEditorExtensions;
class TreeADpNET;
class TreeMultiCommon;
class TreePart;

class TreeAndInfo : public CBgFrame, public Ui::TreeAndInfo {
    Q_OBJECT
public:
    enum ActiveTree { MultiCommonTree = 0, PartTree = 1, InputPartTree = 2, NoTree = 3 };
    static constexpr int kStateBytes = 52;
    // The preference that keeps the information panel shown.
    static constexpr int kInfoVisiblePreference = 519;
    // Where the trees stand in the frame.
    static constexpr int kTreeX = 0;
    static constexpr int kTreeY = 31;

    TreeAndInfo(QWidget* parent, MainEditorIEditorExtensions* window);
    ~TreeAndInfo() override;

    void attachMemAPI(IMemAPI* memory);
    void refresh();
    // Painting back on for the three trees (a voice change may have
    // suspended it under a wait screen).
    void enableTreeUpdates();
    // The active tree and the trees' choices as thirteen little-endian
    // 32-bit values; a shorter block is refused (false) and nothing
    // changes.
    bool saveState(char* block, int size);
    bool restoreState(const char* block, int size);
    bool canCopy() const;
    bool canPaste() const;
    void copy();
    void paste();

    int activeTree() const { return m_activeTree; }
    TreeMultiCommon* multiCommonTree() const { return m_multiCommon; }
    TreePart* partTree() const { return m_part; }
    // The part tree is the active one and bound to this part.
    bool showsPart(int part) const;
    TreeADpNET* inputPartTree() const { return m_inputPart; }

public slots:
    void setMultiCommon();
    void setPart(int part);
    void setADpNET(int part);
    void compareMode(bool on);
    void voiceMode(bool on);
    void arpeggioLibraryOpen(bool on);
    void waveLibraryOpen(bool on, int element);
    void waveLibraryOpen(bool on);
    void infoVisible(bool on);

private:
    // The new active tree: it goes first with selected(true), the other
    // two follow with selected(false); then the window hears of it.
    void activate(int tree);
    void selectTrees(int tree);

    MainEditorIEditorExtensions* m_window;
    IMemAPI* m_memory = nullptr;
    TreeMultiCommon* m_multiCommon = nullptr;
    TreePart* m_part = nullptr;
    TreeADpNET* m_inputPart = nullptr;
    int m_activeTree = NoTree;
    CTreeOtherEventFilter* m_filter = nullptr;
};
