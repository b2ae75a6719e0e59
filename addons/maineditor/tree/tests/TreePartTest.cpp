// The part tree on an attached window with its real pages, counted as the
// page table makes them: kept or rebuilt, bound to part and element or
// drum key and re-bound only on a change; the drum layout, the
// voice-change hold, compare, the item mark and the saved state.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/tree/TreeAndInfo.h"
#include "addons/maineditor/tree/TreePages.h"
#include "addons/maineditor/tree/TreePart.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/GuiResources.h"
#include "widgets/CExpress.h"
#include "widgets/CNameEditor.h"
#include "widgets/CPluralButtons.h"
#include "widgets/CRadioButton.h"
#include "widgets/CTextSlider.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <map>

namespace {

using PageTesting::PageHarness;

// How many real pages of each kind the page table made, and how many of
// them are alive.
struct Counts {
    // Grows with every page made. The difference from alive is the number of pages already
    // deleted.
    std::map<PageKind, int> made;
    std::map<PageKind, int> alive;
};
// Global because the makers are plain functions and the destroyed handlers outlive their call;
// neither can reach the fixture. SetUp empties it for each test.
Counts counts;
// The table's own constructors, which the counting ones call.
std::array<PageMaker, kPageKinds> realMakers{};

// The kind is a template argument since a maker is given only the window. A page is counted when
// the real maker returned one, so a null maker or a refused page leaves both numbers alone.
template <PageKind Kind> CEditor* countingMaker(MainEditorIEditorExtensions* window)
{
    // Looked up at the time of the call, not when the counting maker is installed, because SetUp
    // fills the entry with the result of that very installation.
    const PageMaker real = realMakers[static_cast<std::size_t>(Kind)];
    CEditor* made = real != nullptr ? real(window) : nullptr;
    if (made != nullptr) {
        ++counts.made[Kind];
        ++counts.alive[Kind];
        // Needs no capture, as the kind is fixed at compile time and the counts are global. It
        // runs whoever deletes the page.
        QObject::connect(made, &QObject::destroyed, [] { --counts.alive[Kind]; });
    }
    return made;
}

// Answers the dialogs without opening one, so a test cannot block on a question. Warnings are
// collected by their text; the other calls return Discard or an empty name and leave no trace.
class WarningSeam final : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override { return Discard; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    void warning(const QWidget*, const QString&, const QString& text) override { warnings << text; }
    QStringList warnings;
};

// Wraps the real maker of twelve page kinds in a counting one and gives the tests the window's own
// part tree. A test brings the window up and then calls makeTree, which attaches it.
class RealPartTree : public PageHarness {
protected:
    void SetUp() override
    {
        PageHarness::SetUp();
        attachWindow = false;
        // The counts outlive a test, so they are cleared before this test's window makes its first
        // page.
        counts = {};
        using K = PageKind;
        // setPageMaker returns the maker it replaces, and that one is stored for countingMaker to
        // call and for TearDown to put back.
        const auto count = [](PageKind kind, PageMaker counting) {
            realMakers[static_cast<std::size_t>(kind)] = setPageMaker(kind, counting);
        };
        count(K::PartCommonGeneral, &countingMaker<K::PartCommonGeneral>);
        count(K::PartCommonArpeggiator, &countingMaker<K::PartCommonArpeggiator>);
        count(K::PartCommonControlSet, &countingMaker<K::PartCommonControlSet>);
        count(K::PartCommonLFO, &countingMaker<K::PartCommonLFO>);
        count(K::PartCommonEffect, &countingMaker<K::PartCommonEffect>);
        count(K::ElementOscillatorPitch, &countingMaker<K::ElementOscillatorPitch>);
        count(K::ElementFilterTypeFEG, &countingMaker<K::ElementFilterTypeFEG>);
        count(K::ElementFilterScale, &countingMaker<K::ElementFilterScale>);
        count(K::ElementAmplitudeLevelPanAEG, &countingMaker<K::ElementAmplitudeLevelPanAEG>);
        count(K::ElementAmplitudeScale, &countingMaker<K::ElementAmplitudeScale>);
        count(K::ElementLFOEQ, &countingMaker<K::ElementLFOEQ>);
        count(K::ElementAll, &countingMaker<K::ElementAll>);
    }
    void TearDown() override
    {
        // Drops the harness's and the fixture's pointers before the window they point into is
        // taken down.
        page = nullptr;
        // The window's own tree goes with the window.
        tree = nullptr;
        // Runs over the same twelve kinds as SetUp, from PartCommonGeneral to ElementAll, which
        // lie next to each other in the enum. A kind added between them also needs a line in
        // SetUp, or its empty entry would be written to the table here.
        for (int i = static_cast<int>(PageKind::PartCommonGeneral); i <= static_cast<int>(PageKind::ElementAll); ++i)
            setPageMaker(static_cast<PageKind>(i), realMakers[static_cast<std::size_t>(i)]);
        // Undoes the overrides of the resource test even if that test stopped early. The seam is a
        // local object of the test, so its pointer must be dropped before the harness goes on.
        NS_Utilities::overrideGuiResources(std::nullopt, std::nullopt);
        NS_Utilities::setDialogSeam(nullptr);
        PageHarness::TearDown();
    }
    // The window's own part tree, attached with the window and showing
    // part.
    TreePart& makeTree(int part = 0)
    {
        // A function that returns a reference cannot use ASSERT, so a failed attach is recorded
        // and the helper goes on.
        if (window->attach(memory) != 0)
            ADD_FAILURE() << "the window did not attach";
        // The attach's own selection reaches the tree once its notifications
        // have run; only then is the part the window's choice.
        settle();
        tree = window->treeAndInfo()->partTree();
        selectPart(part);
        return *tree;
    }
    // Another part as the window selects it (the mixer's part buttons): the
    // window passes it to its tree, and its part state agrees, so no later
    // notification takes the tree back.
    void selectPart(int part)
    {
        window->selectMultiPart(part);
        settle();
    }
    // The window deletes an unkept page that another page replaced.
    void click(QAbstractButton* button)
    {
        // A QPointer becomes null when its page is deleted, which is how the deletion is seen.
        // Whether the page is kept has to be read before the click, because afterwards the page
        // may be gone.
        const QPointer<CEditor> previous = tree->currentPage();
        const bool unkept = previous != nullptr && !previous->keep();
        button->click();
        settle();
        // Checked only if the page was really replaced: a click on the entry already shown leaves
        // the same page, which then has to stay alive.
        if (unkept && tree->currentPage() != previous.data()) {
            EXPECT_TRUE(previous.isNull()) << "a replaced unkept page stays";
        }
    }

    // Not owned. It points to the window's tree, or for a while to the one a test builds itself.
    TreePart* tree = nullptr;
};

TEST_F(RealPartTree, AnUnkeptPageIsBuiltAgainAndAKeptOneOnce)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree();
    EXPECT_EQ(counts.made[PageKind::PartCommonGeneral], 1); // shown at the first setPart
    // The effect page, the one page kept, was made with the tree.
    CEditor* effect = t.page(PageKind::PartCommonEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->keep());
    // A baseline instead of a fixed number, since other windows' trees make effect pages too.
    const int effects = counts.made[PageKind::PartCommonEffect];
    click(t.selectPartCommonControlSet);
    EXPECT_EQ(counts.made[PageKind::PartCommonControlSet], 1);
    // General was not kept, so it went as soon as Control Set took its place.
    EXPECT_EQ(counts.alive[PageKind::PartCommonGeneral], 0);
    CEditor* firstControlSet = t.currentPage();
    ASSERT_NE(firstControlSet, nullptr);
    EXPECT_FALSE(firstControlSet->keep());
    EXPECT_TRUE(t.partMap().contains(firstControlSet));
    click(t.selectPartCommonGeneral);
    EXPECT_EQ(counts.alive[PageKind::PartCommonControlSet], 0);
    EXPECT_EQ(t.page(PageKind::PartCommonControlSet), nullptr);
    EXPECT_EQ(t.partMap().size(), 1); // the deleted page left the map
    click(t.selectPartCommonControlSet);
    EXPECT_EQ(counts.made[PageKind::PartCommonControlSet], 2);
    // The second General page came from the click back to it; the first was made by the attach.
    EXPECT_EQ(counts.made[PageKind::PartCommonGeneral], 2);
    EXPECT_EQ(t.copyTarget(), TreePart::CopyPartCommonPage);

    // The kept page is shown as it was made, and stays when left.
    click(t.selectPartCommonEffect);
    // The same pointer as at the start: showing the kept page does not build it anew, and the
    // unchanged count at the end confirms it.
    EXPECT_EQ(t.currentPage(), effect);
    click(t.selectPartCommonGeneral);
    EXPECT_EQ(t.page(PageKind::PartCommonEffect), effect);
    click(t.selectPartCommonEffect);
    EXPECT_EQ(t.currentPage(), effect);
    EXPECT_EQ(counts.made[PageKind::PartCommonEffect], effects);
    EXPECT_EQ(counts.alive[PageKind::PartCommonEffect], effects);
}

TEST_F(RealPartTree, AnElementPageIsReboundOnlyWhenItsElementChanged)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(2);
    t.selectNormalElement->click();
    t.selectElement3->click();
    click(t.selectElementLFOEQ);
    CEditor* lfo = t.currentPage();
    ASSERT_NE(lfo, nullptr);
    // Element and part numbers start at zero, so Element 3 is stored as 2. The part is 2 as well,
    // from makeTree.
    EXPECT_EQ(t.elementMap().value(lfo), 2);
    EXPECT_EQ(t.partMap().value(lfo), 2);
    const int binds = t.pageBinds();
    // Another element keeps the page and costs exactly one new binding. The line now starts at the
    // button of element 5.
    t.selectElement5->click();
    EXPECT_EQ(t.currentPage(), lfo);
    EXPECT_EQ(t.elementMap().value(lfo), 4);
    EXPECT_EQ(t.pageBinds(), binds + 1);
    EXPECT_EQ(t.lineStart(), t.selectElement5->mapTo(&t, QPoint(17, 6)));
    // Neither click changes the part or the element, so the number of bindings stays where it was.
    t.selectElement5->click();
    t.selectElementLFOEQ->click();
    EXPECT_EQ(t.pageBinds(), binds + 1);
    EXPECT_EQ(counts.made[PageKind::ElementLFOEQ], 1);
}

TEST_F(RealPartTree, BeforeAttachOnlyTheEffectPageIsBuilt)
{
    ASSERT_TRUE(bringUpOffline());
    // A second window that is never attached, to serve as the owner of a tree that has no memory
    // behind it.
    MainEditorIEditorExtensions loose(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    // The windows' own trees have built theirs.
    const int effects = counts.made[PageKind::PartCommonEffect];
    const int alive = counts.alive[PageKind::PartCommonEffect];
    // Made without a parent, so the test deletes it itself, and does so before the window it was
    // given goes out of scope.
    auto* t = new TreePart(nullptr, &loose);
    tree = t;
    EXPECT_EQ(t->createPartCommonGeneral(), nullptr);
    EXPECT_EQ(counts.made[PageKind::PartCommonGeneral], 0);
    EXPECT_NE(t->page(PageKind::PartCommonEffect), nullptr);
    // The effect page exists already, so the create call returns that one; the count below shows
    // that no second was made.
    EXPECT_EQ(t->createPartCommonEffect(), t->page(PageKind::PartCommonEffect));
    EXPECT_EQ(counts.made[PageKind::PartCommonEffect], effects + 1);
    EXPECT_EQ(t->currentPage(), nullptr);
    delete t;
    tree = nullptr;
    // The page went with its tree, although it is a kept one.
    EXPECT_EQ(counts.alive[PageKind::PartCommonEffect], alive);
}

TEST_F(RealPartTree, AnUnknownOrUnbuildablePageLeavesTheAreaEmptyAndTheEntryChecked)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree();
    ASSERT_NE(t.currentPage(), nullptr);
    // There is no entry 7. The page that was shown is taken away, and both ends of the connecting
    // line fall back to the default point.
    t.showPartCommonPage(7);
    EXPECT_EQ(t.currentPage(), nullptr);
    EXPECT_EQ(t.lineStart(), QPoint());
    EXPECT_EQ(t.lineEnd(), QPoint());

    // A row without a constructor.
    setPageMaker(PageKind::PartCommonLFO, nullptr);
    t.selectPartCommonLFO->click();
    EXPECT_EQ(t.currentPage(), nullptr);
    EXPECT_TRUE(t.selectPartCommonLFO->isChecked());

    // The window's resource guard fails: one message, no page.
    WarningSeam seam;
    NS_Utilities::setDialogSeam(&seam);
    // Feeds made-up object counts to the resource check; the assertion that follows confirms that
    // the window now regards its resources as used up.
    NS_Utilities::overrideGuiResources(NS_Utilities::GuiObjectCounts{4500, 10}, std::nullopt);
    ASSERT_FALSE(window->hasGuiResources());
    t.selectPartCommonArpeggiator->click();
    EXPECT_EQ(t.currentPage(), nullptr);
    // One click gives one message, and the count below shows that the page's maker was not reached
    // or made nothing.
    EXPECT_EQ(seam.warnings.size(), 1);
    EXPECT_TRUE(t.selectPartCommonArpeggiator->isChecked());
    EXPECT_EQ(counts.made[PageKind::PartCommonArpeggiator], 0);
}

TEST_F(RealPartTree, FilterScaleFromOscillatorChecksFilterAndDrawsTheLine)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree();
    t.selectNormalElement->click();
    click(t.selectElementOscillatorPitch);
    ASSERT_NE(t.currentPage(), nullptr);
    // The Scale entry sits under Filter while the Oscillator entry was the checked one, so the
    // tree has to check Filter as well.
    click(t.selectElementFilterScale);
    EXPECT_TRUE(t.selectElementFilter->isChecked());
    EXPECT_EQ(counts.made[PageKind::ElementFilterScale], 1);
    EXPECT_EQ(t.currentPage(), t.page(PageKind::ElementFilterScale));
    EXPECT_EQ(t.lineStart(), t.selectElement1->mapTo(&t, QPoint(17, 6)));
    // The line leads to the Filter entry and not to the Scale entry below it. It starts at element
    // 1, which no click has changed.
    EXPECT_EQ(t.lineEnd(), t.selectElementFilter->mapTo(&t, QPoint(-1, 7)));
    EXPECT_EQ(t.copyTarget(), TreePart::CopyElementPage);
    // Item pictures: the Element tab's entries in their "_on" form.
    EXPECT_EQ(t.imageName(t.selectElementFilter), QStringLiteral("hurv_txt_inf_filter_on.png"));
    EXPECT_EQ(t.selectElementFilter->combinedImage().size(), QSize(139, 34));
    EXPECT_EQ(t.imageName(t.selectPartCommonGeneral), QStringLiteral("hurv_txt_inf_general_off.png"));
    EXPECT_EQ(t.selectPartCommonGeneral->combinedImage().size(), QSize(139, 34));
    // Reads the line from the picture the overlay is given, so the check does not need the window
    // to be painted. The end point is part of the line.
    const QImage line = t.lineOverlay()->backgroundPixmap().toImage();
    EXPECT_EQ(line.pixelColor(t.lineEnd()), QColor(255, 0, 30));
}

TEST_F(RealPartTree, ADrumVoiceSwitchesTheLayoutAndTheDrumKeyRebindsTheShownPage)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(1);
    t.selectNormalElement->click();
    t.selectElementFilter->click();
    click(t.selectElementFilterScale);
    // The last argument is the part, and type 1 makes its voice a drum voice. Setting the same
    // part again makes the tree read the type anew.
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommon/kType"), 1, 1));
    t.setPart(1);
    settle();
    EXPECT_TRUE(t.isDrumVoice());
    EXPECT_TRUE(t.selectDrum->isVisibleTo(&t));
    EXPECT_FALSE(t.selectNormal->isVisibleTo(&t));
    EXPECT_FALSE(t.selectPartCommonLFO->isVisibleTo(&t));
    EXPECT_FALSE(t.selectNormalElementAll->isVisibleTo(&t));
    EXPECT_TRUE(t.treeDrumKeyFilterSelect->isVisibleTo(&t));
    // The Scale page gave way to its sister.
    settle();
    // A drum voice has no Scale entry for the filter, so the page shown before the switch cannot
    // stay.
    EXPECT_TRUE(t.selectElementFilterTypeFEG->isChecked());
    ASSERT_EQ(t.currentPage(), t.page(PageKind::ElementFilterTypeFEG));

    const int binds = t.pageBinds();
    // For a drum voice the element map holds the drum key. The change comes in through a
    // notification, so the test polls the map; one key change must cost one binding of the same
    // page.
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kSelectElement"), 13));
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return t.elementMap().value(t.currentPage()) == 13; }));
    EXPECT_EQ(t.pageBinds(), binds + 1);
    EXPECT_FALSE(t.labelDrumKey->text().isEmpty());
    EXPECT_FALSE(t.labelDrumKey->text().contains(QLatin1Char(' ')));

    // Back to a normal voice: the element is kept.
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommon/kType"), 0, 1));
    // The same part again, so that the tree reads the type and returns to the normal layout.
    t.setPart(1);
    settle();
    EXPECT_FALSE(t.isDrumVoice());
    EXPECT_TRUE(t.selectNormal->isVisibleTo(&t));
}

TEST_F(RealPartTree, AVoiceChangeHoldsTheTreeAndThePageUntilItEnds)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(3);
    CEditor* shown = t.currentPage();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(write(QStringLiteral("FEkEditorState/kVoiceChange"), 1, 3));
    // The hold arrives by notification. While it lasts, the tree does not repaint and the page
    // that was shown is locked once.
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return !t.updatesEnabled(); }));
    EXPECT_EQ(t.heldPage(), shown);
    EXPECT_EQ(shown->updateLockCount(), 1);
    ASSERT_TRUE(write(QStringLiteral("FEkEditorState/kVoiceChange"), 0, 3));
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return t.updatesEnabled(); }));
    EXPECT_EQ(t.heldPage(), nullptr);
    // Back to zero, so the release matches the single lock taken at the start; a page left locked
    // would no longer update.
    EXPECT_EQ(shown->updateLockCount(), 0);
}

TEST_F(RealPartTree, CompareActsOnceAndCoversOnlyTheDrumSwitchForADrumVoice)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree();
    t.compareMode(true);
    EXPECT_TRUE(t.normalSwitchOverlay()->isVisibleTo(&t));
    EXPECT_FALSE(t.drumSwitchOverlay()->isVisibleTo(&t));
    EXPECT_TRUE(t.currentPage()->overlay()->isVisibleTo(t.currentPage()));
    // The cover is opaque over the switches and transparent between them. Of the three points,
    // heights 3 and 30 lie on switches and 12 lies in a gap.
    const QImage cover = t.normalSwitchOverlay()->pixmap().toImage();
    EXPECT_GT(cover.pixelColor(3, 3).alpha(), 0);
    EXPECT_EQ(cover.pixelColor(3, 3 + 9).alpha(), 0); // the gap between switches
    EXPECT_GT(cover.pixelColor(3, 3 + 27).alpha(), 0);
    // Removes the page's veil by hand. If the repeated compareMode did anything, it would put the
    // veil back, so a bare page shows that the call returned early.
    t.currentPage()->setTranslucent(false);
    t.compareMode(true); // already on: nothing
    EXPECT_FALSE(t.currentPage()->overlay()->isVisibleTo(t.currentPage()));
    t.compareMode(false);

    // Turns part 0 into a drum voice while compare is off; the cover must then follow the layout
    // at the time compare is turned on again.
    ASSERT_TRUE(write(QStringLiteral("FEkVoiceCommon/kType"), 1, 0));
    t.setPart(0);
    t.compareMode(true);
    EXPECT_TRUE(t.drumSwitchOverlay()->isVisibleTo(&t));
    EXPECT_FALSE(t.normalSwitchOverlay()->isVisibleTo(&t));
}

TEST_F(RealPartTree, ASecondItemMarkRestartsItsTime)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree();
    t.showItemMark(t.selectPartCommonGeneral);
    const int first = t.itemMarkTimer();
    EXPECT_NE(first, 0);
    EXPECT_TRUE(t.itemMark()->isVisibleTo(&t));
    // Without a rectangle the mark covers the whole 139 by 17 entry, placed in the tree's
    // coordinates.
    EXPECT_EQ(t.itemMark()->geometry(), QRect(t.selectPartCommonGeneral->mapTo(&t, QPoint()), QSize(139, 17)));
    // The second mark stops the first timer and starts its own: one hide.
    t.showItemMark(t.selectPartCommonArpeggiator, QRect(0, 0, 124, 16));
    // Qt may reuse a freed timer id, so this id is checked for being set and not for differing
    // from the first one.
    EXPECT_NE(t.itemMarkTimer(), 0);
    EXPECT_EQ(t.itemMark()->size(), QSize(124, 16));
    EXPECT_EQ(t.itemMark()->pos(), t.selectPartCommonArpeggiator->mapTo(&t, QPoint()));
    int hides = 0;
    // Watches the mark for hide events and returns false, so that the mark still receives them. It
    // overrides a virtual and declares no signals, so it does not need Q_OBJECT.
    struct HideCounter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &hides;
    t.itemMark()->installEventFilter(&counter);
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return !t.itemMark()->isVisibleTo(&t); }));
    EXPECT_EQ(t.itemMarkTimer(), 0);
    // Runs what is still pending before the count is read, so that a further hide would be seen.
    PageHarness::settle();
    EXPECT_EQ(hides, 1);
    // The counter is a local object, so it is taken off the mark before it goes out of scope.
    t.itemMark()->removeEventFilter(&counter);
    (void)first;
}

TEST_F(RealPartTree, RestoredStateOutsideItsRangeChecksNothingAndKeysMoveTheCopyTarget)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree();
    char block[TreePart::kStateBytes] = {};
    ASSERT_TRUE(t.saveState(block, sizeof block));
    // Byte 20 is the low byte of the sixth 32-bit integer. The tree has eight elements, numbered 0
    // to 7, so 9 names none of them.
    block[20] = 9; // the element
    // The state is seven integers, 28 bytes, so 27 is too short and is refused.
    EXPECT_FALSE(t.restoreState(block, 27));
    ASSERT_TRUE(t.restoreState(block, sizeof block));
    // The restore itself succeeds, but the unknown element changes no button: element 1 stays the
    // checked one.
    for (CRadioButton* element : {t.selectElement1, t.selectElement2, t.selectElement3, t.selectElement4,
                                  t.selectElement5, t.selectElement6, t.selectElement7, t.selectElement8})
        EXPECT_EQ(element->isChecked(), element == t.selectElement1);

    // Right on the Part Common tab with no page checked.
    for (CRadioButton* button : {t.selectPartCommonGeneral, t.selectPartCommonArpeggiator, t.selectPartCommonControlSet,
                                 t.selectPartCommonLFO, t.selectPartCommonEffect})
        button->setAutoExclusive(false), button->setChecked(false);
    // With the five entries unchecked, the key has none to give the focus to. The copy target
    // still moves to the page.
    t.selectNormalPartCommon->setFocus();
    // Compared with itself after the key and not with the tab, because the focus widget can be
    // null when the window is not the active one.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(t.selectNormalPartCommon, Qt::Key_Right);
    EXPECT_EQ(t.copyTarget(), TreePart::CopyPartCommonPage);
    EXPECT_EQ(QApplication::focusWidget(), focus);
}

TEST_F(RealPartTree, TheSavedStateComesBackAndTheNameEditorIsFoundDepthFirst)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree();
    t.selectNormalElement->click();
    t.selectElement4->click();
    t.selectElementAmplitude->click();
    click(t.selectElementAmplitudeScale);
    char block[TreePart::kStateBytes] = {};
    ASSERT_TRUE(t.saveState(block, sizeof block));
    // One number per saved integer. The sixth is the element counted from zero, so element 4 gives
    // 3.
    const std::int32_t expected[] = {1, 0, 2, 2, 1, 3, 0};
    // Only the low byte of each little-endian integer is compared, which is enough for values this
    // small.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(static_cast<unsigned char>(block[4 * i]), expected[i]) << i;

    // Another tree takes the state back.
    t.selectNormalPartCommon->click();
    ASSERT_TRUE(t.restoreState(block, sizeof block));
    EXPECT_TRUE(t.selectNormalElement->isChecked());
    EXPECT_TRUE(t.selectElement4->isChecked());
    EXPECT_TRUE(t.selectElementAmplitudeScale->isChecked());
    EXPECT_EQ(t.currentPage(), t.page(PageKind::ElementAmplitudeScale));

    // Depth first: a child's descendants before the child itself.
    QWidget root;
    // Builds root, outer, holder and inner, one inside the other. Asked from outer, the search
    // returns inner, so a name editor within the starting widget comes before that widget.
    auto* outer = new CNameEditor(&root);
    auto* holder = new QWidget(outer);
    auto* inner = new CNameEditor(holder);
    EXPECT_EQ(findNameEditor(&root), inner);
    EXPECT_EQ(findNameEditor(holder), inner);
    EXPECT_EQ(findNameEditor(outer), inner);
    QWidget empty;
    EXPECT_EQ(findNameEditor(&empty), nullptr);
    EXPECT_EQ(findNameEditor(nullptr), nullptr);
}

TEST_F(RealPartTree, TheShownPageEditsTheShownPartOnTheInstrument)
{
    // Needs the test instrument, since edits are followed in both directions between the page and
    // the instrument's memory.
    ASSERT_TRUE(bringUpOnline()) << describe();
    TreePart& t = makeTree(3);
    CEditor* general = t.currentPage();
    ASSERT_NE(general, nullptr);
    ASSERT_EQ(general, t.page(PageKind::PartCommonGeneral));
    const QString detune = QStringLiteral("FEkMultiPartParam8/kDetune");
    CTextSlider* field = nullptr;
    // The slider is found by the parameter it is bound to, so the test does not depend on its
    // object name or place.
    for (CTextSlider* slider : general->findChildren<CTextSlider*>())
        if (slider->namedAddress() == detune)
            field = slider;
    ASSERT_NE(field, nullptr) << "the General page shows the detune";
    ASSERT_TRUE(ensureOnline()) << describe();
    // Two bytes on the instrument, one nibble each.
    constexpr vi::Address kPart4Detune{0x37, 0x03, 0x10};
    // Splits a value into its high and low four bits: 61 is 0x3D and gives 3 and 13.
    const auto nibbles = [](int v) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>((v >> 4) & 0x0F),
                                         static_cast<std::uint8_t>(v & 0x0F)};
    };

    // The instrument's panel moves the widget of the shown part.
    const int panel = value(detune, 3) == 60 ? 61 : 60;
    ASSERT_TRUE(instrument.panelEdit(kPart4Detune, nibbles(panel)));
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return field->value() == panel; })) << describe();

    // The widget writes part 4's detune, which the instrument receives.
    const std::size_t changes = received(vi::Kind::ParameterChange, kPart4Detune);
    // The detune of part 1, which must be the same at the end: the page may write to the part it
    // shows and to no other.
    const int others = value(detune, 0);
    // Adding 5 moves the value away from the panel's: 61 becomes 66, which is 0x42 and arrives as
    // 4 and 2.
    field->setValue(panel + 5);
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return value(detune, 3) == panel + 5; }));
    ASSERT_TRUE(PageHarness::pumpUntil([&] {
        return received(vi::Kind::ParameterChange, kPart4Detune) == changes + 1;
    })) << describe();
    std::vector<std::uint8_t> stored;
    // The bytes are copied out inside the callback and compared afterwards.
    instrument.withMemory([&](vi::Memory& m) { stored = m.read(kPart4Detune, 2); });
    EXPECT_EQ(stored, nibbles(panel + 5));
    EXPECT_EQ(value(detune, 0), others);
}

TEST_F(RealPartTree, ARealElementPageIsBoundOnlyWhenItsPartOrElementChanged)
{
    ASSERT_TRUE(bringUpOffline());
    TreePart& t = makeTree(2);
    t.selectNormalElement->click();
    t.selectElement3->click();
    t.selectElementOscillatorPitch->click();
    settle();
    CEditor* shown = t.currentPage();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(t.elementMap().value(shown), 2);
    // The steps build on one another. binds is what one step adds, so "element 5 again" expects 0
    // because the step before it has already bound element 5. A step without a button selects its
    // part through the window.
    const struct {
        const char* what;
        QAbstractButton* click;
        int part;
        int binds;
    } steps[] = {
        {"the shown element again", t.selectElement3, 2, 0},
        {"the shown page's entry again", t.selectElementOscillatorPitch, 2, 0},
        {"element 5", t.selectElement5, 2, 1},
        {"element 5 again", t.selectElement5, 2, 0},
        {"another part", nullptr, 4, 1},
        {"the same part again", nullptr, 4, 0},
    };
    for (const auto& step : steps) {
        // Measured anew for each step, so a wrong count in one step does not spoil the following
        // ones.
        const int before = t.pageBinds();
        if (step.click != nullptr)
            step.click->click();
        else
            window->selectMultiPart(step.part);
        settle();
        EXPECT_EQ(t.pageBinds() - before, step.binds) << step.what;
        // Checked after the element steps too: binding the page to another element must leave its
        // part at 2.
        EXPECT_EQ(t.partMap().value(t.currentPage()), step.part) << step.what;
    }
}

} // namespace
