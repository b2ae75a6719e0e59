// The tree and info column of the main window and its Multi Common tree, on
// a window attached to a factory-made memory: where the frame and its trees
// stand, which tree the window's selections make active, the saved block,
// preference 519 in a sandboxed settings file, the information panel and
// copy through the tree area; the Multi Common tree's entries by mode, its
// saved choices, the compare veil and its arrow keys. Small test pages
// stand in for every page kind.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "addons/maineditor/tree/TreeMultiCommon.h"
#include "addons/maineditor/tree/TreePages.h"
#include "addons/maineditor/tree/TreePart.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/PrefsQuery.h"
#include "tests/support/SettingsSandbox.h"
#include "widgets/CDial.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/COnOffButton.h"
#include "widgets/CRadioButton.h"

#include <QClipboard>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSettings>
#include <QtEndian>

#include <array>

namespace {

using PageTesting::PageHarness;

// What every test page keeps: the effect block it shows (as the effect
// pages do), how often the veil changed and whether it is on.
struct PageLog {
    // The block number last given to effectSelect, or written directly by a test. Both page
    // classes that carry a log expose it as the Qt property effectSelection.
    int selection = 0;
    // Counts calls of effectSelect, including those that repeat the block already shown, so a test
    // can tell a redundant call from no call at all.
    int selects = 0;
    int veils = 0;
    bool translucent = false;
};

// A bound dial, so hovering the page reaches the information panel and a
// page copy has a value to carry.
void addField(QWidget* page, const char* address)
{
    auto* field = new CDial(page);
    // The tests find this dial with findChild by this name, so it has to stay the same for every
    // page class.
    field->setObjectName(QStringLiteral("field"));
    field->setGeometry(20, 40, 30, 30);
    field->setNamedAddress(QString::fromLatin1(address));
}

// A Multi Common page that records what the tree asks of it. The selection is a property and the
// setter a slot, so both can be reached by name through the meta-object, without the caller
// knowing this class. The veil is logged only here; PartPage and ElementPage leave setTranslucent
// to their base.
class CommonPage : public CEditor {
    Q_OBJECT
    Q_PROPERTY(int effectSelection READ effectSelection)
public:
    CommonPage(MainEditorIEditorExtensions* window, bool keep)
        : CEditor(window)
    {
        resize(515, 540);
        setKeep(keep);
        addField(this, "00kSystemParam8/kBasicReceiveChannel");
    }
    void setTranslucent(bool on) override
    {
        // The log is written before the base call, and the base still runs, so the page is veiled
        // as any editor would be while the test reads the flag from the log.
        ++log.veils;
        log.translucent = on;
        CEditor::setTranslucent(on);
    }
    int effectSelection() const { return log.selection; }
public slots:
    void effectSelect(int block)
    {
        ++log.selects;
        log.selection = block;
    }

public:
    PageLog log;
};

// Serves the part pages and also ElementAll and ADpNetEffect in the table below. It logs effect
// selections like CommonPage, but its veils and translucent fields keep their initial values
// because nothing here writes them.
class PartPage : public CPartEditor {
    Q_OBJECT
    Q_PROPERTY(int effectSelection READ effectSelection)
public:
    PartPage(MainEditorIEditorExtensions* window, bool keep)
        : CPartEditor(window)
    {
        resize(515, 540);
        setKeep(keep);
        addField(this, "FEkMultiPartParam8/kDetune");
    }
    int effectSelection() const { return log.selection; }
public slots:
    void effectSelect(int block)
    {
        ++log.selects;
        log.selection = block;
    }

public:
    PageLog log;
};

// Keeps no log, so logOf answers null for it. Its dial is bound to an element parameter, where the
// part pages use a part parameter.
class ElementPage : public CElementEditor {
    Q_OBJECT
public:
    ElementPage(MainEditorIEditorExtensions* window, bool keep)
        : CElementEditor(window)
    {
        resize(515, 540);
        setKeep(keep);
        addField(this, "FCkVoiceElementParam8/kPan");
    }
};

// A maker receives nothing but the window, so the page class and the keep flag are template
// arguments. Each pair gives a plain function whose address fits the table: make<PartPage, false>
// builds a PartPage whose setKeep was called with false.
template <class Page, bool Keep> CEditor* make(MainEditorIEditorExtensions* window)
{
    return new Page(window, Keep);
}

// One maker per page kind, in PageKind order.
constexpr std::array<PageMaker, kPageKinds> kTestMakers = {
    &make<CommonPage, true>,   // MultiCommonEffect
    &make<CommonPage, false>,  // MultiCommonMasterFXEQ
    &make<CommonPage, false>,  // MultiCommonControllerAssign
    &make<PartPage, true>,     // PartCommonGeneral
    &make<PartPage, true>,     // PartCommonArpeggiator
    &make<PartPage, false>,    // PartCommonControlSet
    &make<PartPage, false>,    // PartCommonLFO
    &make<PartPage, true>,     // PartCommonEffect
    &make<ElementPage, true>,  // ElementOscillatorPitch
    &make<ElementPage, false>, // ElementFilterTypeFEG
    &make<ElementPage, false>, // ElementFilterScale
    &make<ElementPage, false>, // ElementAmplitudeLevelPanAEG
    &make<ElementPage, false>, // ElementAmplitudeScale
    &make<ElementPage, false>, // ElementLFOEQ
    &make<PartPage, false>,    // ElementAll
    &make<PartPage, true>,     // ADpNetEffect
};

// Finds the log by the page's run-time class, which needs Q_OBJECT on both classes. The result is
// null for a null page and for an ElementPage, so tests assert on it before reading a field.
PageLog* logOf(QObject* page)
{
    if (auto* common = qobject_cast<CommonPage*>(page))
        return &common->log;
    if (auto* part = qobject_cast<PartPage*>(page))
        return &part->log;
    return nullptr;
}

// Replaces the maker of every page kind while a test runs and restores them afterwards. A test
// first calls bringUpOffline and then, if it needs the memory bound, attach; what it does between
// the two shows how the frame behaves unattached.
class TreeFrame : public PageHarness {
protected:
    void SetUp() override
    {
        PageHarness::SetUp();
        // Keeps the harness from attaching the window itself, so a test can set preferences, parts
        // or compare mode before its own call of attach.
        attachWindow = false;
        // setPageMaker hands back the maker it replaces, which is kept for TearDown. The index is
        // cast straight to PageKind, so kTestMakers must follow the order of the enum. This has to
        // happen before the window is built, since its trees already make some pages then.
        for (std::size_t i = 0; i < kPageKinds; ++i)
            saved[i] = setPageMaker(static_cast<PageKind>(i), kTestMakers[i]);
        // The clipboard is shared by the whole process. Without this, a copy made by an earlier
        // test could be taken for one made here.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        PageHarness::TearDown();
        // Puts the saved makers back for every kind, which also undoes a null maker that a test
        // set for itself.
        for (std::size_t i = 0; i < kPageKinds; ++i)
            setPageMaker(static_cast<PageKind>(i), saved[i]);
        QApplication::clipboard()->clear();
    }
    // Binds the window to the memory and lets the resulting notifications run, so the tests see
    // the trees after the attach has reached them. A non-zero result of the window's attach counts
    // as failure, and then nothing is settled.
    bool attach()
    {
        if (window->attach(memory) != 0)
            return false;
        settle();
        return true;
    }
    TreeAndInfo* frame() const { return window->treeAndInfo(); }
    TreeMultiCommon* common() const { return frame()->multiCommonTree(); }
    // Which of the three trees show (Multi Common, part, input part).
    std::array<bool, 3> shownTrees() const
    {
        // isVisibleTo asks whether a tree would show if the editor frame did. The answer therefore
        // does not depend on whether the window itself is on the screen.
        QWidget* inside = window->editorFrame();
        return {common()->isVisibleTo(inside), frame()->partTree()->isVisibleTo(inside),
                frame()->inputPartTree()->isVisibleTo(inside)};
    }
    std::array<char, TreeAndInfo::kStateBytes> savedBlock() const
    {
        // Starts zeroed, so the block has defined contents even when the save fails. The failure
        // is recorded with EXPECT because ASSERT cannot be used in a function that returns a
        // value; the caller still gets the block.
        std::array<char, TreeAndInfo::kStateBytes> block{};
        EXPECT_TRUE(frame()->saveState(block.data(), static_cast<int>(block.size())));
        return block;
    }
    // Reads one 32-bit little-endian integer. The offset counts bytes, not fields: offset 44
    // covers bytes 44 to 47.
    static int field(const std::array<char, TreeAndInfo::kStateBytes>& block, int offset)
    {
        return qFromLittleEndian<std::int32_t>(block.data() + offset);
    }
    // The counterpart of field, with the same byte offsets. Tests save a block, change one integer
    // with it and restore the block, so the other fields keep what the frame wrote.
    static void setField(std::array<char, TreeAndInfo::kStateBytes>& block, int offset, int value)
    {
        qToLittleEndian<std::int32_t>(value, block.data() + offset);
    }
    void setVoiceMode(bool on)
    {
        // Mode 0 is the voice mode and 1 the multi mode. The write has to settle before
        // updateMode, which makes the window take up the new mode. A failing ASSERT in this helper
        // ends the helper but not the calling test.
        ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), on ? 0 : 1));
        settle();
        window->updateMode();
        ASSERT_EQ(window->isVoiceMode(), on);
    }
    // The preference as the settings file holds it now (-1: not there).
    static int storedPreference()
    {
        QSettings settings(QSettings::UserScope, QString::fromLatin1(TPrefsQuery::kOrganisation),
                           QString::fromLatin1(TPrefsQuery::kApplication));
        // The keys are searched first so that a missing entry gives -1 and not whatever value the
        // query would report for it. Including the slash in the suffix keeps longer numbers out:
        // for 519, a key ending in "/519" matches and one ending in "/1519" does not.
        const QString key = QString::number(TreeAndInfo::kInfoVisiblePreference);
        bool found = false;
        for (const QString& stored : settings.allKeys())
            found = found || stored.endsWith(QLatin1Char('/') + key) || stored == key;
        if (!found)
            return -1;
        // A fresh query is loaded from the file, so the answer shows what was written there and
        // not what the attached memory's own preferences object holds.
        TPrefsQuery prefs;
        prefs.reload(settings);
        return prefs.value(TreeAndInfo::kInfoVisiblePreference).toInt();
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it covers
    // the whole life of the window.
    SettingsSandbox sandbox;
    // The makers found by SetUp, indexed by page kind; TearDown hands them back.
    std::array<PageMaker, kPageKinds> saved{};
};

// --- the frame -----------------------------------------------------------------------------

TEST_F(TreeFrame, TheFrameAndItsTreesStandWhereTheFormSays)
{
    ASSERT_TRUE(bringUpOffline());
    TreeAndInfo* f = frame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parentWidget(), window->editorFrame());
    EXPECT_EQ(f->objectName(), QStringLiteral("TreeAndInfo"));
    // The three trees share one rectangle below the slide button and above the information panel,
    // which works because one of them shows at a time. Positions are relative to each widget's own
    // parent.
    const struct {
        QWidget* widget;
        QRect geometry;
    } rows[] = {
        {f, QRect(0, 0, 203, 540)},
        {f->slideScreenButton, QRect(9, 4, 25, 25)},
        {f->infoButton, QRect(7, 451, 11, 13)},
        {f->info, QRect(21, 453, 173, 77)},
        {common(), QRect(0, 31, 203, 419)},
        {f->partTree(), QRect(0, 31, 203, 419)},
        {f->inputPartTree(), QRect(0, 31, 203, 419)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.widget->geometry(), row.geometry) << row.widget->objectName().toStdString();
    EXPECT_EQ(f->info->font().family(), QStringLiteral("SARVO WUQ font Pimlo 8"));
    EXPECT_EQ(f->info->foregroundColor(), QColor(255, 255, 255, 255));
    EXPECT_EQ(f->info->lineSpace(), 1);
    EXPECT_EQ(f->info->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(f->slideScreenButton->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(f->infoButton->isChecked());
    EXPECT_EQ(window->infoText(f->slideScreenButton), QStringLiteral("Edit Mode Switch\n  Mix Edit Mode\n  Ctrl+Left"));
    // Nothing is active before a selection: no copy, no paste.
    EXPECT_EQ(f->activeTree(), TreeAndInfo::NoTree);
    // With no active tree, copy must do nothing. SetUp emptied the clipboard, so a null or
    // format-free content proves that nothing was put there.
    EXPECT_FALSE(f->canCopy());
    EXPECT_FALSE(f->canPaste());
    f->copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_TRUE(data == nullptr || data->formats().isEmpty());
}

TEST_F(TreeFrame, TheMixerButtonsChooseTheActiveTree)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    MixerPartPanel* mixer = window->mixerPartL();
    ASSERT_NE(mixer, nullptr);
    auto* inputTab = mixer->findChild<COnOffButton*>(QStringLiteral("selectADpNET"));
    ASSERT_NE(inputTab, nullptr);
    // Button indices start at zero, so partButton(4) is the button of part 5. Each row begins from
    // the tree the row before it left, so every click has to switch trees.
    const struct {
        const char* what;
        QAbstractButton* button;
        int active;
        std::array<bool, 3> shown;
    } rows[] = {
        {"part 5", mixer->partButton(4), TreeAndInfo::PartTree, {false, true, false}},
        {"G", mixer->multiCommonButton(), TreeAndInfo::MultiCommonTree, {true, false, false}},
        {"AD", inputTab, TreeAndInfo::InputPartTree, {false, false, true}},
    };
    for (const auto& row : rows) {
        row.button->click();
        settle();
        EXPECT_EQ(frame()->activeTree(), row.active) << row.what;
        EXPECT_EQ(shownTrees(), row.shown) << row.what;
    }
    // Choosing the Multi Common and input trees afterwards did not change the part tree's own
    // part.
    EXPECT_EQ(frame()->partTree()->part(), 4);
}

TEST_F(TreeFrame, ASelectionOfTheActiveTreeOnlyPassesThePartOn)
{
    ASSERT_TRUE(bringUpOffline());
    // Before the attach the part tree only stores a part, so what the frame
    // itself does shows alone.
    TreePart* part = frame()->partTree();
    // The first selection does switch: the part tree becomes active and the window's copy area
    // moves to the tree column. The second call below is compared against this.
    frame()->setPart(1);
    settle();
    ASSERT_EQ(frame()->activeTree(), TreeAndInfo::PartTree);
    EXPECT_EQ(window->copyArea(), MainEditorIEditorExtensions::TreeArea);
    // The copy target and the copy area serve as markers. Both are set to something a switch of
    // trees would overwrite, so finding them unchanged after the next setPart shows that no switch
    // took place.
    part->setCopyTarget(TreePart::CopyPartCommonPage);
    window->setCopyArea(MainEditorIEditorExtensions::PageArea);
    settle();
    // Taken after settling, so that menu updates caused by placing the markers are not counted
    // against setPart.
    const int updates = window->menuUpdates();
    frame()->setPart(3);
    settle();
    EXPECT_EQ(part->part(), 3);
    // No selected(true) ran: it would have cleared the copy target.
    EXPECT_EQ(part->copyTarget(), TreePart::CopyPartCommonPage);
    EXPECT_EQ(window->copyArea(), MainEditorIEditorExtensions::PageArea);
    EXPECT_EQ(window->menuUpdates(), updates);

    // Attached, the part tree's own binding re-reads the voice type and
    // shows itself anew; the frame still switches no tree.
    ASSERT_TRUE(attach());
    part->setCopyTarget(TreePart::CopyPartCommonPage);
    // This is the part already shown. The call still makes the attached part tree show itself
    // again, which is seen from the copy target falling back to CopyNone.
    frame()->setPart(3);
    settle();
    EXPECT_EQ(frame()->activeTree(), TreeAndInfo::PartTree);
    EXPECT_EQ(shownTrees(), (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(part->part(), 3);
    EXPECT_EQ(part->copyTarget(), TreePart::CopyNone);

    frame()->setMultiCommon();
    EXPECT_EQ(window->copyArea(), MainEditorIEditorExtensions::TreeArea);
    // The first setMultiCommon moved the copy area to the tree. Moving it to the page again lets
    // the repeated call below be recognised as one that changes nothing.
    window->setCopyArea(MainEditorIEditorExtensions::PageArea);
    settle();
    const CEditor* shown = window->currentPage();
    const int again = window->menuUpdates();
    frame()->setMultiCommon();
    settle();
    EXPECT_EQ(window->copyArea(), MainEditorIEditorExtensions::PageArea);
    EXPECT_EQ(window->menuUpdates(), again);
    EXPECT_EQ(window->currentPage(), shown);
}

TEST_F(TreeFrame, AStoredHiddenPanelHidesTheInformationWithoutWriting)
{
    ASSERT_TRUE(bringUpOffline());
    // Has to come before attach, because the frame takes the stored choice over when the window is
    // attached. The value goes to the memory's preferences in memory and not to the settings file.
    memory->MAPI_prefs()->setValue(TreeAndInfo::kInfoVisiblePreference, 0);
    ASSERT_TRUE(attach());
    EXPECT_FALSE(frame()->infoButton->isChecked());
    EXPECT_TRUE(frame()->info->isHidden());
    EXPECT_EQ(memory->MAPI_prefs()->value(TreeAndInfo::kInfoVisiblePreference).toInt(), 0);
    // Still no entry in the file: applying the stored choice to the button must not go through the
    // path that a user's click takes, which writes.
    EXPECT_EQ(storedPreference(), -1);
}

TEST_F(TreeFrame, TheInfoButtonOffAndOnWritesThePreferenceEachTime)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    ASSERT_TRUE(frame()->infoButton->isChecked());
    // The panel starts visible although the file has no entry, so showing it at attach did not
    // write the default either. Each click below then writes its own state, 0 for hidden and 1 for
    // shown.
    EXPECT_EQ(storedPreference(), -1);
    frame()->infoButton->click();
    EXPECT_TRUE(frame()->info->isHidden());
    EXPECT_EQ(storedPreference(), 0);
    frame()->infoButton->click();
    EXPECT_FALSE(frame()->info->isHidden());
    EXPECT_EQ(storedPreference(), 1);
}

TEST_F(TreeFrame, RestoringTheActiveTreeShowsItAndAnUnknownOneSelectsNothing)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    // The order of the rows matters. The number 7 names no tree; it is stored as the active one
    // but leaves the trees as they are, so its expected picture is that of the part tree row
    // before it.
    const struct {
        int active;
        std::array<bool, 3> shown;
    } rows[] = {
        {TreeAndInfo::InputPartTree, {false, false, true}},
        {TreeAndInfo::MultiCommonTree, {true, false, false}},
        {TreeAndInfo::PartTree, {false, true, false}},
        {7, {false, true, false}}, // as the part tree left it
    };
    for (const auto& row : rows) {
        // A new block is taken for each row, so only its first integer, the active tree, differs
        // from the present state.
        auto block = savedBlock();
        setField(block, 0, row.active);
        ASSERT_TRUE(frame()->restoreState(block.data(), static_cast<int>(block.size())));
        settle();
        EXPECT_EQ(frame()->activeTree(), row.active);
        EXPECT_EQ(shownTrees(), row.shown) << row.active;
    }
    // The part tree is still visible and now has something to copy. Copy and paste are refused all
    // the same, because they go by the active tree, which is 7 at this point.
    frame()->partTree()->setCopyTarget(TreePart::CopyPartCommonPage);
    EXPECT_FALSE(frame()->canCopy());
    EXPECT_FALSE(frame()->canPaste());
    auto block = savedBlock();
    // A size of 51 is refused in both directions.
    EXPECT_FALSE(frame()->restoreState(block.data(), 51));
    EXPECT_FALSE(frame()->saveState(block.data(), 51));

    // Through the window's state: the block sits at 36 of its 92 bytes.
    QVariant state;
    // The window reports success as 0, unlike the frame, whose calls return true.
    ASSERT_EQ(window->saveState(&state), 0);
    QByteArray bytes = state.toByteArray();
    ASSERT_EQ(bytes.size(), MainEditorIEditorExtensions::kStateSize);
    // The first integer of the frame's block is the active tree, so the 7 from the last row
    // appears here unchanged.
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(bytes.constData() + 36), 7);
    // Changing only this integer in the window's bytes is enough to bring back the input part
    // tree, which shows that the window hands its restored block on to the frame.
    qToLittleEndian<std::int32_t>(TreeAndInfo::InputPartTree, bytes.data() + 36);
    const QVariant back(bytes);
    ASSERT_EQ(window->restoreState(&back), 0);
    EXPECT_EQ(frame()->activeTree(), TreeAndInfo::InputPartTree);
    EXPECT_EQ(shownTrees(), (std::array<bool, 3>{false, false, true}));
}

TEST_F(TreeFrame, SavingWithoutThePartEffectPageWritesTheKeptSelection)
{
    // Must precede bringUpOffline, since the part tree makes its effect page when it is built.
    // With a null maker the tree stays without that page.
    setPageMaker(PageKind::PartCommonEffect, nullptr);
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    ASSERT_EQ(frame()->partTree()->page(PageKind::PartCommonEffect), nullptr);
    auto block = savedBlock();
    // Offset 44 holds the part effect selection. With no page to ask, a save has to return the
    // number that the restore left in the tree, here 3.
    setField(block, 44, 3);
    ASSERT_TRUE(frame()->restoreState(block.data(), static_cast<int>(block.size())));
    EXPECT_EQ(field(savedBlock(), 44), 3);
}

TEST_F(TreeFrame, TheInformationPanelShowsHoverUndoAndTheTreeAreaCopies)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    // The edit screen is needed first, because the hover below goes to a dial on the page that is
    // shown there.
    window->screenShift(true, MainEditorIEditorExtensions::PageArea);
    settle();
    TreePart* part = frame()->partTree();
    ASSERT_TRUE(part->selectNormalPartCommon->isChecked());
    ASSERT_TRUE(part->selectPartCommonGeneral->isChecked());
    CEditor* general = part->page(PageKind::PartCommonGeneral);
    ASSERT_NE(general, nullptr);
    ASSERT_EQ(window->currentPage(), general);
    auto* dial = general->findChild<CDial*>(QStringLiteral("field"));
    ASSERT_NE(dial, nullptr);
    // The event is sent to the dial directly, so the test does not depend on where the mouse is.
    // The third point is the same position in screen coordinates.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), dial->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(dial, &enter);
    // The panel's source changes after a delay, so it is polled for; the ten seconds are an upper
    // limit. The cast gives the TMemProxy part of the dial, the type that the window keeps as its
    // source.
    QTRY_VERIFY_WITH_TIMEOUT(window->currentInfoSource() == static_cast<TMemProxy*>(dial), 10000);
    // Path, name and value, one to a line.
    const QString hovered = frame()->info->text();
    EXPECT_EQ(hovered, window->infoShown());
    EXPECT_GE(hovered.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2) << hovered.toStdString();
    const int detune = value(QStringLiteral("FEkMultiPartParam8/kDetune"));
    // Picks a value different from the present one, as a write of the same value would leave the
    // text as it is: 70 becomes 71, anything else becomes 70.
    ASSERT_TRUE(write(QStringLiteral("FEkMultiPartParam8/kDetune"), detune == 70 ? 71 : 70));
    QTRY_VERIFY_WITH_TIMEOUT(frame()->info->text() != hovered, 10000);

    window->performUndoRedo(true, {});
    // Checked without waiting: the undo text replaces the hover text at once.
    EXPECT_EQ(frame()->info->text(), QStringLiteral("Undo\n"));

    // Copy at a point of the tree column acts on the part tree's choice
    // (on the mixer screen, where no mixer covers the column).
    window->screenShift(false, MainEditorIEditorExtensions::PageArea);
    part->setCopyTarget(TreePart::CopyPartCommonPage);
    const QPoint inTree = part->selectPartCommonGeneral->mapToGlobal(QPoint(2, 2));
    EXPECT_EQ(window->areaAt(inTree), MainEditorIEditorExtensions::TreeArea);
    // Asking for a point also decides what doCopy acts on, so this has to run before it. The
    // copied format then names the general page, the one the copy target stands for.
    ASSERT_TRUE(window->canCopyAt(inTree));
    window->doCopy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/x-corvel-vst_tirn6_tirn8-part-common-general")))
        << data->formats().join(QLatin1Char(' ')).toStdString();
    // Lets the panel's timer run out before the test ends.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isInfoTimerRunning(), 10000);
}

TEST_F(TreeFrame, TheSlideButtonSlidesAndAVeilWakesTheTrees)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    COnOffButton* slide = frame()->slideScreenButton;
    slide->click();
    // The screen flag, the button and its text change with the click itself, while the slide is
    // still running. The button's picture is checked after the slide has ended.
    EXPECT_TRUE(window->isEditScreen());
    EXPECT_TRUE(slide->isChecked());
    EXPECT_EQ(window->infoText(slide), QStringLiteral("Edit Mode Switch\n  Part Edit Mode\n  Ctrl+Right"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isSliding(), 10000);
    EXPECT_EQ(slide->currentImage(), 0);
    window->screenShift(false, MainEditorIEditorExtensions::PageArea);
    EXPECT_FALSE(slide->isChecked());
    EXPECT_FALSE(window->isEditScreen());

    // Blocks the tree's painting by hand, so that the check after waitSync can only succeed if the
    // veil turned the updates on again. The second waitSync call takes the veil off before the
    // test ends.
    frame()->partTree()->setUpdatesEnabled(false);
    window->waitSync(true);
    EXPECT_TRUE(frame()->partTree()->updatesEnabled());
    window->waitSync(false);
}

// --- the Multi Common tree -----------------------------------------------------------------

TEST_F(TreeFrame, MultiCommonFormAndModeTable)
{
    ASSERT_TRUE(bringUpOffline());
    TreeMultiCommon* t = common();
    EXPECT_EQ(t->objectName(), QStringLiteral("TreeMultiCommon"));
    // The last two columns say whether a widget shows in multi and in voice mode; the geometry is
    // the same in both. selectGlobalSettingsMultiCommon and selectVoiceMode start at the same
    // corner and take turns.
    const struct {
        QWidget* widget;
        QRect geometry;
        bool multi;
        bool voice;
    } rows[] = {
        {t->selectGlobalSettingsMultiCommon, QRect(23, 44, 28, 135), true, false},
        {t->selectVoiceMode, QRect(23, 44, 28, 13), false, true},
        {t->treeGlobalSettingsSelect, QRect(64, 43, 139, 34), false, true},
        {t->frameMultiModeControllerAssign, QRect(64, 60, 139, 17), true, false},
        {t->treeMultiCommonSelect, QRect(64, 165, 139, 34), true, false},
        {t->selectGlobalSettingsMasterFXEQ, QRect(0, 0, 139, 17), false, true},
        {t->selectGlobalSettingsControllerAssign, QRect(0, 17, 139, 17), true, true},
        {t->selectMultiCommon, QRect(0, 122, 28, 13), true, true},
    };
    ASSERT_TRUE(attach());
    // Multi mode comes first because it is the mode after the attach. isHidden looks at the
    // widget's own flag, so the table holds even while the tree around it is not shown.
    for (bool voice : {false, true}) {
        if (voice)
            setVoiceMode(true);
        for (const auto& row : rows) {
            EXPECT_EQ(row.widget->geometry(), row.geometry) << row.widget->objectName().toStdString();
            EXPECT_EQ(!row.widget->isHidden(), voice ? row.voice : row.multi)
                << row.widget->objectName().toStdString() << (voice ? " voice" : " multi");
        }
        EXPECT_EQ(t->selectGlobalSettingsMasterFXEQ->autoExclusive(), voice);
    }
}

TEST_F(TreeFrame, MultiCommonRestoresGlobalSettingsEntryZeroAsControllerAssignInMultiMode)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    window->selectMultiCommon(false);
    settle();
    TreeMultiCommon* t = common();
    // Starts from the effect page on the other tab, so both the tab and the entry have to move
    // when the state is restored.
    t->multiCommonSelected(true);
    ASSERT_EQ(window->currentPage(), t->page(PageKind::MultiCommonEffect));
    ASSERT_EQ(t->tab(), TreeMultiCommon::TabMultiCommon);

    // Four 32-bit integers. The first three are zero, and the last is the effect selection; giving
    // it the kept value keeps the effect page out of this restore.
    char block[TreeMultiCommon::kStateBytes];
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<std::int32_t>(i == 3 ? t->keptEffectSelection() : 0, block + 4 * i);
    ASSERT_TRUE(t->restoreState(block, sizeof block));
    // Entry 0 is the Master FX EQ entry, which multi mode hides. The restore therefore goes to
    // Controller Assign and reports entry 1.
    EXPECT_TRUE(t->selectGlobalSettings->isChecked());
    EXPECT_TRUE(t->selectGlobalSettingsControllerAssign->isChecked());
    EXPECT_FALSE(t->selectGlobalSettingsMasterFXEQ->isChecked());
    EXPECT_EQ(t->tab(), TreeMultiCommon::TabGlobalSettings);
    EXPECT_EQ(t->globalSettingsEntry(), 1);
    ASSERT_NE(t->page(PageKind::MultiCommonControllerAssign), nullptr);
    EXPECT_EQ(window->currentPage(), t->page(PageKind::MultiCommonControllerAssign));
    // The line runs from the tab to the entry's place.
    EXPECT_EQ(t->lineStart(), t->selectGlobalSettings->mapTo(t, QPoint(28, 6)));
    EXPECT_EQ(t->lineEnd(), t->selectGlobalSettingsControllerAssign->mapTo(t, QPoint(-1, 7)));
}

TEST_F(TreeFrame, MultiCommonVoiceModeReplacesTheShownEffectPage)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    window->selectMultiCommon(false);
    settle();
    TreeMultiCommon* t = common();
    t->selectMultiCommon->click();
    settle();
    ASSERT_EQ(window->currentPage(), t->page(PageKind::MultiCommonEffect));
    // Voice mode hides the entries of the Multi Common tab, so the page they lead to cannot stay.
    // The tree moves to Global Settings and shows Controller Assign.
    setVoiceMode(true);
    EXPECT_EQ(t->tab(), TreeMultiCommon::TabGlobalSettings);
    EXPECT_EQ(window->currentPage(), t->page(PageKind::MultiCommonControllerAssign));
    // Rules out that the comparison above passed because both pages were null.
    EXPECT_NE(window->currentPage(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isSliding(), 10000);
}

TEST_F(TreeFrame, MultiCommonSavesTheEffectPagesSelection)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    TreeMultiCommon* t = common();
    PageLog* effect = logOf(t->page(PageKind::MultiCommonEffect));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->selection, 2); // the kept value reached the page when it was built
    // Set behind the tree's back, so a saved 4 can only have been read from the page and not from
    // the value kept in the tree.
    effect->selection = 4;
    char block[TreeMultiCommon::kStateBytes] = {};
    ASSERT_TRUE(t->saveState(block, sizeof block));
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(block + 12), 4);
    // A changed selection reaches the page; the same one does not.
    const int selects = effect->selects;
    // The kept value is asked for again at this point, after the save, and not assumed to be 2 or
    // 4.
    qToLittleEndian<std::int32_t>(t->keptEffectSelection(), block + 12);
    ASSERT_TRUE(t->restoreState(block, sizeof block));
    EXPECT_EQ(effect->selects, selects);
    qToLittleEndian<std::int32_t>(1, block + 12);
    ASSERT_TRUE(t->restoreState(block, sizeof block));
    EXPECT_EQ(effect->selects, selects + 1);
    EXPECT_EQ(effect->selection, 1);
    // Fifteen bytes cannot hold the four integers.
    EXPECT_FALSE(t->saveState(block, 15));
}

TEST_F(TreeFrame, MultiCommonCompareBeforeAttachVeilsOnlyTheEffectPageAndLaterPagesFromBirth)
{
    ASSERT_TRUE(bringUpOffline());
    TreeMultiCommon* t = common();
    ASSERT_EQ(t->page(PageKind::MultiCommonMasterFXEQ), nullptr);
    ASSERT_EQ(t->page(PageKind::MultiCommonControllerAssign), nullptr);
    // Turned on while the effect page is the only one there is. The tree has to remember the
    // state, because the Controller Assign page is built later and must be veiled as well.
    frame()->compareMode(true);
    PageLog* effect = logOf(t->page(PageKind::MultiCommonEffect));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->translucent);
    ASSERT_TRUE(attach());
    window->selectMultiCommon(false);
    settle();
    PageLog* assign = logOf(t->page(PageKind::MultiCommonControllerAssign));
    ASSERT_NE(assign, nullptr);
    EXPECT_TRUE(assign->translucent);
    // In multi mode nothing leads to this page, so neither the attach nor the compare state builds
    // it.
    EXPECT_EQ(t->page(PageKind::MultiCommonMasterFXEQ), nullptr);
}

TEST_F(TreeFrame, MultiCommonArrowKeys)
{
    ASSERT_TRUE(bringUpOffline());
    ASSERT_TRUE(attach());
    window->selectMultiCommon(false);
    settle();
    TreeMultiCommon* t = common();
    // Through QObject the call is allowed, as eventFilter is public there, and being virtual it
    // still reaches the tree's own handling.
    auto* filter = static_cast<QObject*>(t);
    const auto press = [&](QWidget* watched, int key) {
        // Calls the filter directly, without the event loop. True means that the key was used up,
        // false that it goes on to the watched widget.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return filter->eventFilter(watched, &event);
    };
    const struct {
        QWidget* watched;
        int key;
        QWidget* focus; // null: the key goes on
    } multi[] = {
        {t->selectGlobalSettings, Qt::Key_Right, t->selectGlobalSettingsControllerAssign},
        {t->selectMultiCommon, Qt::Key_Right, t->selectMultiCommonEffect},
        {t->selectMultiCommonMasterFXEQ, Qt::Key_Left, t->selectMultiCommon},
        {t->selectGlobalSettingsControllerAssign, Qt::Key_Left, t->selectGlobalSettings},
        {t->selectMultiCommon, Qt::Key_Up, nullptr},
    };
    for (const auto& row : multi) {
        // Takes the focus away from the previous row's result, so a row cannot pass on a focus
        // that was already in place.
        window->setFocus();
        EXPECT_EQ(press(row.watched, row.key), row.focus != nullptr) << row.watched->objectName().toStdString();
        // In multi mode Controller Assign's focus goes to the hidden entry
        // the shown one covers; only a shown entry can be seen to take it.
        if (row.focus != nullptr && row.focus->isVisible()) {
            EXPECT_EQ(window->focusWidget(), row.focus) << row.watched->objectName().toStdString();
        }
    }
    setVoiceMode(true);
    window->setFocus();
    // In voice mode the same key on the same entry is left alone, while Right on the voice mode
    // button is handled.
    EXPECT_FALSE(press(t->selectGlobalSettingsControllerAssign, Qt::Key_Left));
    EXPECT_NE(window->focusWidget(), t->selectGlobalSettings);
    EXPECT_TRUE(press(t->selectVoiceMode, Qt::Key_Right));
}

} // namespace

#include "TreeAndInfoTest.moc"
