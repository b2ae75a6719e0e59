// The main editor window's selection, the editor state it writes, the
// mode's host menu entries, the screen slide and the private state block,
// on a factory-made memory.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "addons/maineditor/tests/AddOnFixture.h"
#include "platform/memapi/IMemAPI.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QVariant>

using AddOnTesting::AddOnFixture;

namespace {

// A page whose keep mark the test sets.
class TestPage final : public CEditor {
public:
    // The window is passed to the base as well, so a page starts out tied to it; the tests on
    // pages watch how that tie changes.
    TestPage(MainEditorIEditorExtensions* window, bool keep)
        : CEditor(window)
    {
        setKeep(keep);
    }
};

class Selection : public AddOnFixture {
protected:
    // The base part runs first because it prepares the memory that initialize() takes. The window
    // is left unattached, so a test can set instrument values beforehand, or look at the fresh
    // state, and then call attach() itself.
    void SetUp() override
    {
        AddOnFixture::SetUp();
        addOn = mainEditorAddOn::create();
        addOn->initialize(memory, &host);
        window = std::make_unique<MainEditorIEditorExtensions>(false, static_cast<mainEditorAddOn*>(addOn), &host,
                                                               nullptr, nullptr, Qt::WindowFlags());
    }
    // Takes things down in reverse: the window holds the add-on's pointer, so it goes before the
    // add-on is released. A test may already have reset the window; a second reset of an empty
    // pointer does nothing.
    void TearDown() override
    {
        window.reset();
        addOn->Release();
        AddOnFixture::TearDown();
    }
    // A failed ASSERT leaves only this helper. The test goes on after it, with the failure
    // recorded.
    void attach() { ASSERT_EQ(window->attach(memory), 0); }

    // Turns a parameter path into an address by taking the first variant of the parse. An empty
    // list gives a default address instead of an access out of range, and a failed parse is
    // recorded with its path.
    IMemAPI::TSingleAddress address(const QString& name) const
    {
        IMemAPI::TCompleteAddress parsed;
        EXPECT_EQ(memory->MAPI_parse(parsed, &name), 0) << name.toStdString();
        return parsed.variants.value(0);
    }
    int value(const QString& name) const
    {
        const IMemAPI::TSingleAddress at = address(name);
        return memory->MAPI_getIndParam(at.block, at.param, at.channel);
    }
    // The write posts its notification, so a test that expects the window to follow runs the event
    // loop before it looks.
    void set(const QString& name, int v)
    {
        const IMemAPI::TSingleAddress at = address(name);
        memory->MAPI_setIndParam(at.block, at.param, at.channel, v, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
    }
    int state(const char* name) const { return value(QStringLiteral("00kEditorState/") + QString::fromLatin1(name)); }
    int currentSelectPart() const { return value(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart")); }
    // The instrument's mode as the editor state holds it; the window
    // follows through its watcher.
    void setVoiceMode(bool on)
    {
        set(QStringLiteral("00kEditorState/kMode"), on ? 0 : 1);
        // The posted change of kMode is delivered first, then the window is told to update, and
        // the assertion confirms it arrived. In kMode 0 stands for voice mode and 1 for multi
        // mode.
        QCoreApplication::processEvents();
        window->updateMode();
        ASSERT_EQ(window->isVoiceMode(), on);
    }
    QByteArray saved() const
    {
        QVariant out;
        EXPECT_EQ(window->saveState(&out), 0);
        return out.toByteArray();
    }
    // Reads four bytes, lowest first: 07 00 00 00 gives 7 and 2C 01 00 00 gives 300. The step
    // through unsigned char matters where char is signed, because a byte of 0x80 or more would
    // otherwise fill the higher bits with ones.
    static int intAt(const QByteArray& block, int offset)
    {
        return static_cast<int>(static_cast<unsigned char>(block.at(offset))) |
               static_cast<int>(static_cast<unsigned char>(block.at(offset + 1))) << 8 |
               static_cast<int>(static_cast<unsigned char>(block.at(offset + 2))) << 16 |
               static_cast<int>(static_cast<unsigned char>(block.at(offset + 3))) << 24;
    }

    // Not owned by a smart pointer: TearDown gives it back through Release().
    IGenericEditorPluginInterface* addOn = nullptr;
    std::unique_ptr<MainEditorIEditorExtensions> window;
};

TEST_F(Selection, AttachSelectsTheInstrumentsPartAndWritesItBack)
{
    set(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 6);
    // Part 6 is in the memory before attaching, so the window has to read it and not impose a part
    // of its own. The same number must then appear in the editor state.
    attach();
    EXPECT_EQ(window->selectionKind(), 1);
    EXPECT_EQ(window->currentPart(), 6);
    EXPECT_EQ(state("kSelectPart"), 6);
    EXPECT_EQ(state("kSelectPartBar"), 1);

    // The instrument moves on; the window follows.
    set(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 9);
    // Delivers the posted change before the update is called directly.
    QCoreApplication::processEvents();
    window->updateSelectPart(false);
    EXPECT_EQ(window->currentPart(), 9);
    EXPECT_EQ(state("kSelectPart"), 9);
}

TEST_F(Selection, PartUpAndDownStepThroughTheSelections)
{
    // Up lowers the part number and down raises it: from part 3, down gives 4. Above part 0 comes
    // Multi Common, and at either end a further step changes nothing.
    attach();
    enum Start { Part, MultiCommon, InputPart };
    const struct {
        const char* what;
        bool voiceMode;
        Start start;
        // Selected first in each row, whatever the start. Multi Common and the input part do not
        // replace it, so "Multi Common up" still expects part 4 afterwards.
        int part;
        bool up;
        // 0 is Multi Common, 1 a part, 2 the input part.
        int kind;     // selection kind afterwards
        int partThen; // part afterwards (kind 1)
    } rows[] = {
        {"part 15 down: nothing", false, Part, 15, false, 1, 15},
        {"part 15 up", false, Part, 15, true, 1, 14},
        {"part 3 down", false, Part, 3, false, 1, 4},
        {"part 0 up: Multi Common", false, Part, 0, true, 0, 0},
        {"Multi Common up: nothing", false, MultiCommon, 4, true, 0, 4},
        {"Multi Common down: part 0", false, MultiCommon, 4, false, 1, 0},
        {"voice mode, Multi Common down: the voice part", true, MultiCommon, 4, false, 1, 4},
        {"voice mode, voice part up: Multi Common", true, Part, 4, true, 0, 4},
        {"voice mode, voice part down: nothing", true, Part, 4, false, 1, 4},
        {"input part 0 down: nothing", false, InputPart, 2, false, 2, 2},
        {"input part 0 up: Multi Common", false, InputPart, 2, true, 0, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // All rows share one window, so each begins again in multi mode on the part tab. The part
        // has to be chosen before the row's mode is set, because in voice mode selectMultiPart()
        // leaves the current part as it is.
        setVoiceMode(false);
        window->selectPartTab(false);
        window->selectMultiPart(row.part, true, false);
        setVoiceMode(row.voiceMode);
        if (row.start == MultiCommon) {
            window->selectMultiCommon(false);
        } else if (row.start == InputPart) {
            // The tab is opened before its input part is chosen; the row then starts with
            // selection kind 2.
            window->selectADpNETTab(false);
            window->selectADpNET(0, false);
        } else if (row.voiceMode) {
            window->selectVoicePart(false);
        }
        if (row.up)
            window->partUp();
        else
            window->partDown();
        EXPECT_EQ(window->selectionKind(), row.kind);
        EXPECT_EQ(window->currentPart(), row.partThen);
    }
}

TEST_F(Selection, AnotherMemoryIsRefusedAndCtrlUpStepsOnce)
{
    attach();
    window->selectMultiPart(3, false, false);
    CompIMPInitialise other;
    ASSERT_EQ(other.createMemAPI(), 0);
    // The window is already attached to the fixture's memory. The expected code is the general
    // failure code E_FAIL; the cast is needed because the constant is too large for a positive
    // 32-bit signed number.
    EXPECT_EQ(window->attach(other.memAPI()), static_cast<std::int32_t>(0x80004005u));
    window->show();
    window->activateWindow();
    // Qt delivers shortcuts only in the active window, so without this wait the key checks would
    // say nothing about the window's handling.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // From part 3 one step gives 2; a key handled both as a shortcut and as a key press would give
    // 1.
    QTest::keyClick(window.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window->currentPart(), 2) << "one step, not two";
    QTest::keyClick(window.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(window->currentPart(), 3);
}

TEST_F(Selection, SelectingAPartAlwaysWritesTheInstrumentsCurrentPart)
{
    attach();
    window->selectMultiPart(5, false, false);
    ASSERT_EQ(currentSelectPart(), 5);

    // Voice mode: no panel changes, the stored part goes to the instrument.
    setVoiceMode(true);
    window->selectVoicePart(false);
    set(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 0);
    // The instrument was just set to 0, so a skipped write would show. Asking for 3 leaves part 5
    // current, and it is this 5 that goes to the instrument.
    window->selectMultiPart(3, false, false);
    EXPECT_EQ(window->currentPart(), 5);
    EXPECT_EQ(currentSelectPart(), 5);
    setVoiceMode(false);

    // The same part again, not forced: still written, and Copy acts on the
    // mixer.
    window->selectMultiPart(5, false, false);
    // Restoring the window's own state is used here to bring the copy area to NoArea, so that the
    // MixerArea expected below can only come from the selection.
    QVariant block(saved());
    ASSERT_EQ(window->restoreState(&block), 0);
    ASSERT_EQ(window->copyArea(), MainEditorIEditorExtensions::NoArea);
    set(QStringLiteral("00kPartSoloParam8/kCurrentSelectPart"), 11);
    window->selectMultiPart(5, false, false);
    EXPECT_EQ(currentSelectPart(), 5);
    EXPECT_EQ(window->copyArea(), MainEditorIEditorExtensions::MixerArea);
}

TEST_F(Selection, TabsAndTheirContentsAreWrittenToTheEditorState)
{
    attach();
    // Each tab remembers its own content. Multi Common chosen on the input tab changes that tab
    // alone, which is why the part tab comes back with its part; the second half shows the same
    // the other way round.
    window->selectADpNETTab(false);
    EXPECT_EQ(state("kSelectTab"), 1);
    EXPECT_EQ(window->selectionKind(), 2) << "the input tab shows the input part";
    EXPECT_EQ(state("kSelectAudioInputPartBar"), 1);
    window->selectMultiCommon(false);
    EXPECT_EQ(window->inputTabKind(), 0);
    EXPECT_EQ(state("kSelectAudioInputPartBar"), 0);
    window->selectPartTab(false);
    EXPECT_EQ(state("kSelectTab"), 0);
    EXPECT_EQ(window->selectionKind(), 1) << "the part tab kept its part";
    window->selectMultiCommon(false);
    EXPECT_EQ(window->partTabKind(), 0);
    EXPECT_EQ(state("kSelectPartBar"), 0);
    window->selectADpNETTab(false);
    EXPECT_EQ(window->selectionKind(), 0) << "the input tab kept Multi Common";
}

TEST_F(Selection, VoiceModeHidesAndRenamesHostEditEntries)
{
    QMenu edit;
    for (int k = 0; k < 15; ++k)
        edit.addAction(QStringLiteral("entry %1").arg(k));
    // The entries carry neutral texts, so the window can find them only by position. The menu is
    // handed to the host before attaching.
    host.editMenu = &edit;
    attach();
    const auto entry = [&](int k) { return edit.actions().at(k); };

    setVoiceMode(true);
    // Entries 6, 10 and 13 are the hidden ones; the other twelve must stay visible, so a shift by
    // one position would be noticed.
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(entry(k)->isVisible(), k != 6 && k != 10 && k != 13) << k;
    EXPECT_EQ(entry(7)->text(), QStringLiteral("I&nitialize Current Voice..."));
    EXPECT_EQ(state("kSelectPart"), 0) << "voice mode works on part 0";

    setVoiceMode(false);
    for (int k = 0; k < 15; ++k)
        EXPECT_TRUE(entry(k)->isVisible()) << k;
    EXPECT_EQ(entry(7)->text(), QStringLiteral("I&nitialize Current Part Voice..."));

    // A shorter menu is left as far as it goes.
    host.editMenu = nullptr;
    // With no menu at the host the mode change must still go through, which the helper's own
    // assertion checks. Clearing the pointer also matters for TearDown, which runs after the local
    // menu is gone.
    setVoiceMode(true);
}

TEST_F(Selection, TheFrameSlidesAtTwoPixelsAMillisecondAndIgnoresRequestsMeanwhile)
{
    attach();
    window->show();
    QFrame* frame = window->editorFrame();
    // 811 is the frame's place on the mixer screen and 296 its place on the edit screen, which
    // makes the 515 pixels of the slide.
    ASSERT_EQ(frame->x(), 811);
    QElapsedTimer clock;
    clock.start();
    window->screenSlide(true, MainEditorIEditorExtensions::PageArea);
    EXPECT_TRUE(window->isSliding());
    EXPECT_TRUE(frame->isHidden()) << "a picture moves instead";
    // Had either request been taken up or queued, the window would not end on the edit screen as
    // expected below.
    window->screenSlide(false, MainEditorIEditorExtensions::PageArea); // ignored
    window->screenSlide(false, MainEditorIEditorExtensions::LibraryArea);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isSliding(), 10000);
    // 515 / 2 is 257.5, rounded up to 258. Only the lower bound is checked, since a busy machine
    // may take longer.
    EXPECT_GE(clock.elapsed(), 258) << "515 pixels at 2 a millisecond";
    EXPECT_TRUE(window->isEditScreen());
    EXPECT_EQ(frame->pos(), QPoint(296, 3));
    EXPECT_TRUE(frame->isVisible());
    // The moving pictures are labels found by object name, so these names must match those the
    // window gives them.
    for (const char* name : {"mixerSnapshot", "frameSnapshot", "librarySnapshot"})
        EXPECT_TRUE(window->findChild<QLabel*>(QString::fromLatin1(name))->isHidden()) << name;

    // Back, by the key.
    window->mixerMode();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isSliding(), 10000);
    EXPECT_FALSE(window->isEditScreen());
    EXPECT_EQ(frame->pos(), QPoint(811, 3));

    // A right-click on a button holds the slide.
    window->setContextMenuClick(true);
    // With the mark set, screenSlide() does not start at all; editMode() clears the mark and
    // slides.
    window->screenSlide(true, MainEditorIEditorExtensions::PageArea);
    EXPECT_FALSE(window->isSliding());
    window->editMode();
    EXPECT_TRUE(window->isSliding()) << "the key clears the hold";
    EXPECT_FALSE(window->contextMenuClick());
    // Lets the last slide run out before the window is destroyed.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isSliding(), 10000);
}

TEST_F(Selection, PagesAreShownInThePageAreaAndReplacedByTheirKeepMark)
{
    attach();
    // Changes the screen without a slide, so the pages below can be checked at once.
    window->screenShift(true, MainEditorIEditorExtensions::PageArea);
    auto* kept = new TestPage(window.get(), true);
    // The pointer turns null when the page is deleted, which is how the deletion is seen without
    // touching the freed page.
    QPointer<CEditor> passing = new TestPage(window.get(), false);
    // The window does not delete a page with the keep mark, so the test has to own it.
    std::unique_ptr<CEditor> keptOwner(kept);

    window->edit(kept);
    EXPECT_EQ(window->currentPage(), kept);
    EXPECT_EQ(kept->parentWidget(), window->editorFrame());
    EXPECT_EQ(kept->pos(), QPoint(203, 0));
    EXPECT_FALSE(kept->isHidden()) << "shown on the edit screen";
    window->edit(kept);
    EXPECT_EQ(kept->parentWidget(), window->editorFrame()) << "the page shown: nothing changes";

    window->edit(passing);
    EXPECT_EQ(kept->parentWidget(), nullptr) << "a kept page goes back to its tree";
    EXPECT_TRUE(kept->isHidden());
    window->edit(kept);
    EXPECT_TRUE(passing.isNull()) << "a page without keep mark is deleted when replaced";
    window->edit(nullptr);
    EXPECT_EQ(window->currentPage(), nullptr);
    EXPECT_EQ(kept->parentWidget(), nullptr);

    // On the mixer screen a page waits hidden.
    window->screenShift(false, MainEditorIEditorExtensions::PageArea);
    window->edit(kept);
    EXPECT_TRUE(kept->isHidden());
    // The page is still the current one here. If it stayed a child of the frame, Qt would delete
    // it with the window and keptOwner would delete it a second time.
    window.reset();
    EXPECT_EQ(kept->parentWidget(), nullptr) << "the window leaves a kept page to its tree";
}

TEST_F(Selection, TheStateBlockHoldsTheScreenTabsAndSelections)
{
    // Saved before attaching, so these are the window's own starting values.
    const QByteArray fresh = saved();
    ASSERT_EQ(fresh.size(), 92);
    EXPECT_EQ(fresh.at(0), 0);
    // Eight integers from offset 4 on, four bytes each: k = 2 is read at offset 12 and must be 2.
    const int expected[] = {1, 1, 2, 0, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(intAt(fresh, 4 + 4 * k), expected[k]) << "offset " << 4 + 4 * k;
    // Bytes that no value here fills must be zero, or two saves of the same state could differ in
    // the comparison below.
    for (int offset : {1, 2, 3, 90, 91})
        EXPECT_EQ(fresh.at(offset), 0) << offset;
    EXPECT_EQ(window->saveState(nullptr), static_cast<std::int32_t>(0x80004005u));

    attach();
    window->selectMultiPart(7, false, false);
    const QByteArray before = saved();
    QVariant same(before);
    EXPECT_EQ(window->restoreState(&same), 0);
    EXPECT_EQ(saved(), before) << "restoring what was saved changes nothing";
    EXPECT_EQ(window->currentPart(), 7);

    // Only a whole block: anything else leaves the window alone.
    QByteArray edit = before;
    // Byte 0 is the edit screen mark. The rejected byte blocks carry it too, so one that was
    // wrongly accepted would switch the screen.
    edit[0] = 1;
    const QVariant wrong[] = {QVariant(edit.left(91)), QVariant(edit + QByteArray(1, '\0')), QVariant(),
                              QVariant(QStringLiteral("92 characters of text, not a block"))};
    for (const QVariant& variant : wrong) {
        // A refused block also returns 0, so only the unchanged screen tells that it was ignored.
        EXPECT_EQ(window->restoreState(&variant), 0);
        EXPECT_FALSE(window->isEditScreen());
    }
    EXPECT_EQ(window->restoreState(nullptr), 0);

    // The edit screen at once, without a slide.
    QVariant editScreen(edit);
    EXPECT_EQ(window->restoreState(&editScreen), 0);
    EXPECT_TRUE(window->isEditScreen());
    EXPECT_FALSE(window->isSliding());
    EXPECT_EQ(window->editorFrame()->x(), 296);
}

TEST_F(Selection, RestoringInMultiModeKeepsTheInstrumentsPart)
{
    attach();
    window->selectMultiPart(2, false, false);
    QByteArray block = saved();
    // The low byte of the integer at offset 16; its other bytes are zero, so the block now names
    // part 9 while the window shows part 2.
    block[16] = 9; // another part
    block[24] = 2; // voice library by bank
    QVariant variant(block);
    ASSERT_EQ(window->restoreState(&variant), 0);
    EXPECT_EQ(window->currentPart(), 2);
    EXPECT_EQ(window->libraryView(0), 2);

    // In voice mode the stored part is taken up for later.
    setVoiceMode(true);
    // The same block as before: only the mode decides whether its part 9 is taken.
    ASSERT_EQ(window->restoreState(&variant), 0);
    EXPECT_EQ(window->currentPart(), 9);
}

} // namespace
