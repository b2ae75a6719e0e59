// The input-part tree on a window attached to a factory-made memory: its
// form, the page it keeps, what it passes on only on a change, the saved
// effect selection and its lamps; a test page stands in for the input-part
// effect page.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/tree/TreeMultiCommon.h"
#include "addons/maineditor/tree/TreePages.h"
#include "widgets/CExpress.h"
#include "widgets/COnOffButton.h"

#include <QtEndian>

namespace {

using PageTesting::PageHarness;

class InputEffectPage : public CPartEditor {
    Q_OBJECT
    Q_PROPERTY(int effectSelection READ effectSelection)
public:
    explicit InputEffectPage(MainEditorIEditorExtensions* window)
        : CPartEditor(window)
    {
        resize(515, 540);
        setKeep(true);
        last = this;
    }
    ~InputEffectPage() override
    {
        if (last == this)
            last = nullptr;
    }
    void setPart(int part) override
    {
        ++partCalls;
        CPartEditor::setPart(part);
    }
    void setTranslucent(bool on) override
    {
        ++veilCalls;
        CPartEditor::setTranslucent(on);
    }
    int effectSelection() const { return selection; }

public slots:
    void effectSelect(int block)
    {
        ++selectCalls;
        selection = block;
    }

public:
    int partCalls = 0;
    int veilCalls = 0;
    int selectCalls = 0;
    int selection = 0;
    static InputEffectPage* last;
};
InputEffectPage* InputEffectPage::last = nullptr;

CEditor* makeInputEffect(MainEditorIEditorExtensions* window)
{
    return new InputEffectPage(window);
}

class InputPartTree : public PageHarness {
protected:
    void SetUp() override
    {
        PageHarness::SetUp();
        attachWindow = false;
        saved = setPageMaker(PageKind::ADpNetEffect, &makeInputEffect);
    }
    void TearDown() override
    {
        delete tree;
        tree = nullptr;
        setPageMaker(PageKind::ADpNetEffect, saved);
        PageHarness::TearDown();
    }
    TreeADpNET& makeTree(bool attach = true)
    {
        tree = new TreeADpNET(window->editorFrame(), window.get());
        if (attach) {
            if (window->attach(memory) != 0)
                ADD_FAILURE() << "the window did not attach";
            tree->attachMemAPI(memory);
        }
        settle();
        return *tree;
    }
    InputEffectPage* effect() const { return qobject_cast<InputEffectPage*>(tree->page()); }

    PageMaker saved = nullptr;
    TreeADpNET* tree = nullptr;
};

TEST_F(InputPartTree, TheFormAndItsFilters)
{
    ASSERT_TRUE(bringUpOffline());
    TreeADpNET& t = makeTree();
    EXPECT_EQ(t.objectName(), QStringLiteral("TreeADpNET"));
    EXPECT_EQ(t.size(), QSize(203, 419));
    EXPECT_EQ(t.font().family(), QStringLiteral("SARVO WUQ font 8"));
    const struct {
        COnOffButton* button;
        QRect geometry;
    } rows[] = {{t.selectADpNET, QRect(23, 44, 28, 13)}, {t.selectADpNETEffect, QRect(64, 43, 139, 17)}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.button->geometry(), row.geometry) << row.button->objectName().toStdString();
        EXPECT_FALSE(row.button->isCheckable());
        EXPECT_EQ(row.button->onStateTrigger(), COnOffButton::buttonPush);
        EXPECT_EQ(row.button->offStateTrigger(), COnOffButton::buttonPush);
    }
    EXPECT_NE(dynamic_cast<CTreeRadioEventFilter*>(t.radioFilter()), nullptr);
    EXPECT_NE(qobject_cast<CTreeOtherEventFilter*>(t.treeFilter()), nullptr);
    EXPECT_NE(qobject_cast<CEditEventFilter*>(t.editFilter()), nullptr);
    // The page was built with the tree, before the window was attached.
    ASSERT_NE(effect(), nullptr);
    EXPECT_EQ(t.currentPage(), effect());
}

TEST_F(InputPartTree, PartAndCompareReachThePageOnlyOnAChange)
{
    ASSERT_TRUE(bringUpOffline());
    TreeADpNET& t = makeTree();
    InputEffectPage* page = effect();
    ASSERT_NE(page, nullptr);
    const int parts = page->partCalls;
    t.setPart(1);
    t.setPart(1);
    EXPECT_EQ(page->partCalls, parts + 1);
    EXPECT_EQ(page->part(), 1);
    const int veils = page->veilCalls;
    t.compareMode(true);
    t.compareMode(true);
    EXPECT_EQ(page->veilCalls, veils + 1);
}

TEST_F(InputPartTree, RestoringTheKeptSelectionSelectsNothingAndSavingTellsThePage)
{
    ASSERT_TRUE(bringUpOffline());
    TreeADpNET& t = makeTree();
    InputEffectPage* page = effect();
    ASSERT_NE(page, nullptr);
    const int selects = page->selectCalls;
    page->selection = 3; // the page shows another block now
    char block[TreeADpNET::kStateBytes];
    qToLittleEndian<std::int32_t>(t.keptEffectSelection(), block);
    ASSERT_TRUE(t.restoreState(block, sizeof block));
    EXPECT_EQ(page->selectCalls, selects);
    char out[TreeADpNET::kStateBytes] = {};
    ASSERT_TRUE(t.saveState(out, sizeof out));
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(out), 3);
    EXPECT_FALSE(t.saveState(out, 3));

    qToLittleEndian<std::int32_t>(1, block);
    ASSERT_TRUE(t.restoreState(block, sizeof block));
    EXPECT_EQ(page->selectCalls, selects + 1);
    EXPECT_EQ(page->selection, 1);
    // Hidden, the tree keeps what the page shows.
    page->selection = 2;
    t.selected(false);
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(t.keptEffectSelection(), 2);
}

TEST_F(InputPartTree, UnattachedSelectedShowsTheTreeWithoutAPage)
{
    ASSERT_TRUE(bringUpOffline());
    TreeADpNET& t = makeTree(false);
    t.selected(true);
    EXPECT_TRUE(t.isVisibleTo(window->editorFrame()));
    EXPECT_EQ(window->currentPage(), nullptr);
}

TEST_F(InputPartTree, TheLampsFollowTheFlagsAndTheModeHidesTheMultiLamp)
{
    ASSERT_TRUE(bringUpOffline());
    TreeADpNET& t = makeTree();
    InputEffectPage* page = effect();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(write(QStringLiteral("FEkEditFlag/kMulti"), 1));
    ASSERT_TRUE(write(QStringLiteral("FEkEditFlag/kAll"), 0));
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return !page->editFlagLedMulti()->isHidden(); }));
    EXPECT_FALSE(!page->editFlagLedAll()->isHidden());
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), 0));
    settle();
    window->updateMode();
    ASSERT_TRUE(window->isVoiceMode());
    t.voiceMode(true);
    EXPECT_FALSE(!page->editFlagLedMulti()->isHidden());
    EXPECT_EQ(t.currentPage(), page);
}

} // namespace

#include "InputPartTreeTest.moc"
