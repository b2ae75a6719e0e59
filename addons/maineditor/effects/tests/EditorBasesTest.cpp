// The page bases on the main editor window: nested painting suspension,
// part and element binding, the lamps, the compare veil with its key
// filter, and attach replacing the mode watcher.

#include "tests/support/PageHarness.h"

#include "addons/maineditor/effects/CEditor.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/Pictures.h"
#include "tests/support/TestIMemAPI.h"
#include "widgets/CTextSlider.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <cstdlib>

namespace {

using PageTesting::PageHarness;

// Counts what the bases call through the virtual table and what they paint.
template <class Base> class Counting : public Base {
public:
    // Gives each page the same size and one number field. The field is a child of the page and
    // goes with it; it takes focus so that the key tests can type into it.
    explicit Counting(MainEditorIEditorExtensions* window)
        : Base(window)
    {
        // The base is a template argument, so its members are found just through this->; an
        // unqualified resize() would not compile.
        this->resize(515, 540);
        field = new CTextSlider(this);
        field->setObjectName(QStringLiteral("field"));
        field->setGeometry(10, 10, 40, 12);
        field->setFocusPolicy(Qt::ClickFocus);
    }
    int suspends = 0;
    int restarts = 0;
    int paints = 0;
    int modeUpdates = 0;
    CTextSlider* field;
    // Opens the protected updateMode() to the tests; the call still goes through the virtual table
    // and is counted.
    void callUpdateMode() { this->updateMode(); }

protected:
    // This and the overrides after it count first and then hand on to the base, so the page
    // behaves as it would without counting.
    void suspendUpdate() override
    {
        ++suspends;
        Base::suspendUpdate();
    }
    void restartUpdate() override
    {
        ++restarts;
        Base::restartUpdate();
    }
    void updateMode() override
    {
        ++modeUpdates;
        Base::updateMode();
    }
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        Base::paintEvent(event);
    }
};

using SystemPage = Counting<CEditor>;

// Its field's address follows the page's part: setPart() must bind it to another channel.
class PartPage : public Counting<CPartEditor> {
public:
    explicit PartPage(MainEditorIEditorExtensions* window)
        : Counting<CPartEditor>(window)
    {
        field->setNamedAddress(QStringLiteral("FEkMultiPartParam8/kVolume"));
    }
};

// Its field's address follows both the part and the element of the page.
class ElementPage : public Counting<CElementEditor> {
public:
    explicit ElementPage(MainEditorIEditorExtensions* window)
        : Counting<CElementEditor>(window)
    {
        field->setNamedAddress(QStringLiteral("FCkVoiceElementParam8/kPan"));
    }
};

using EditorBases = PageHarness;

TEST_F(EditorBases, TwoLocksAndTwoUnlocksSuspendOnceAndRepaintOnce)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new SystemPage(window.get()));
    // Noted after showing, so the paints of coming up are left out.
    const int paints = p->paints;
    p->lockUpdate();
    p->lockUpdate();
    // The first lock suspends painting; the second just raises the count to 2, and so does not
    // suspend again.
    EXPECT_EQ(p->suspends, 1);
    EXPECT_FALSE(p->updatesEnabled());
    EXPECT_EQ(p->updateLockCount(), 2);
    p->unlockUpdate();
    EXPECT_EQ(p->restarts, 1); // the one from showing
    EXPECT_FALSE(p->updatesEnabled());
    p->unlockUpdate();
    EXPECT_EQ(p->restarts, 2);
    // No events are processed between the last unlock and this line, so the repaint has taken
    // place inside unlockUpdate().
    EXPECT_EQ(p->paints, paints + 1);
    EXPECT_TRUE(p->updatesEnabled());
    EXPECT_EQ(p->updateLockCount(), 0);
    {
        // The lockers release in reverse order at the end of the block. The inner one brings the
        // count from 2 to 1, the outer one to 0, so the pair adds a single suspension.
        CEditorUpdateLocker outer(p);
        CEditorUpdateLocker inner(p);
        EXPECT_EQ(p->updateLockCount(), 2);
    }
    EXPECT_EQ(p->suspends, 2);
    EXPECT_EQ(p->updateLockCount(), 0);
}

TEST_F(EditorBases, ShowingALockedPageRestartsItAndAnExtraUnlockStaysAtZero)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new SystemPage(window.get()));
    p->hide();
    p->lockUpdate();
    p->lockUpdate();
    const int restarts = p->restarts;
    // Two locks are open, yet showing the page clears them together and restarts painting once.
    // Otherwise a page locked while hidden would come up frozen.
    p->show();
    EXPECT_EQ(p->updateLockCount(), 0);
    EXPECT_TRUE(p->updatesEnabled());
    EXPECT_EQ(p->restarts, restarts + 1);
    const int paints = p->paints;
    // This unlock has no lock to match, as show() has already cleared them. It still restarts and
    // repaints, but the count stays at 0 and does not go to -1.
    p->unlockUpdate();
    EXPECT_EQ(p->updateLockCount(), 0);
    EXPECT_EQ(p->restarts, restarts + 2);
    EXPECT_EQ(p->paints, paints + 1);
}

TEST_F(EditorBases, APartPageShowsItsPartsValuesAndAnElementPageKeepsItsElement)
{
    ASSERT_TRUE(bringUpOffline());
    const QString volume = QStringLiteral("FEkMultiPartParam8/kVolume");
    // After the value come the part and then, where there is one, the element. The parts get
    // different values, so a field bound to the wrong one is noticed.
    ASSERT_TRUE(write(volume, 33, 3));
    ASSERT_TRUE(write(volume, 99, 0));
    auto* p = show(new PartPage(window.get()));
    EXPECT_EQ(p->field->value(), 99);
    p->setPart(3);
    EXPECT_EQ(p->part(), 3);
    EXPECT_EQ(p->field->value(), 33);

    const QString pan = QStringLiteral("FCkVoiceElementParam8/kPan");
    ASSERT_TRUE(write(pan, 20, 3, 5));
    ASSERT_TRUE(write(pan, 90, 1, 5));
    // Element 0 of part 3 gets a value of its own: a page that lost its element on setPart(3)
    // would show 100 instead of 20.
    ASSERT_TRUE(write(pan, 100, 3, 0));
    auto* e = show(new ElementPage(window.get()));
    e->setPartElement(1, 5);
    EXPECT_EQ(e->field->value(), 90);
    e->setPart(3);
    EXPECT_EQ(e->part(), 3);
    EXPECT_EQ(e->element(), 5);
    EXPECT_EQ(e->field->value(), 20);
}

TEST_F(EditorBases, ALampAskedTwiceIsOneHiddenItemAtItsPlace)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new PartPage(window.get());
    page = p;
    struct Row {
        CExpress* (CEditor::*request)();
        int x;
    };
    // The four lamps stand in a row from right to left, 11 pixels apart and 9 wide, which leaves 2
    // pixels between them.
    const Row rows[] = {{&CEditor::editFlagLedAll, 498},
                        {&CEditor::editFlagLedGlobal, 487},
                        {&CEditor::editFlagLedMulti, 476},
                        {&CEditor::editFlagLedVoice, 465}};
    for (const Row& row : rows) {
        CExpress* first = (p->*row.request)();
        CExpress* second = (p->*row.request)();
        // The first request creates the lamp and the second returns the same one, so eight
        // requests leave four children on the page.
        EXPECT_EQ(first, second);
        EXPECT_TRUE(first->isHidden());
        EXPECT_EQ(first->geometry(), QRect(row.x, 2, 9, 9));
        EXPECT_EQ(first->parentWidget(), p);
        EXPECT_FALSE(first->backgroundPixmap().isNull());
        EXPECT_EQ(p->findChildren<CExpress*>().count(first), 1);
    }
    EXPECT_EQ(p->findChildren<CExpress*>().size(), 4);
}

TEST_F(EditorBases, TheVeilTakesTheCompareKindsColourTurnedByTheHue)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new SystemPage(window.get()));
    const struct {
        int kind;
        int hue;
        QColor base;
    } cases[] = {{0, 0, QColor(255, 255, 255, 128)},
                 {1, 0, QColor(125, 170, 255, 128)},
                 {1, 200, QColor(125, 170, 255, 128)},
                 {0, 90, QColor(255, 255, 255, 128)}};
    for (const auto& c : cases) {
        // Kind and hue come first because raising the veil builds its picture from them. The veil
        // is not lowered between cases, so raising it while it is up has to renew the colour as
        // well.
        window->setCompareKind(c.kind);
        p->setColorConversionHue(c.hue);
        p->setTranslucent(true);
        const QImage veil = p->overlay()->pixmap().toImage();
        ASSERT_FALSE(veil.isNull());
        EXPECT_EQ(veil.size(), QSize(515, 540));
        const QColor expected = NS_Utilities::createConversionColor(c.base, c.hue);
        // Stored premultiplied: each channel within one step.
        const QColor got = veil.pixelColor(100, 100);
        // With alpha 128 a red of 125 is stored as 125 x 128 / 255, rounded to 63, and read back
        // as 63 x 255 / 128, about 125.5. The rounding can therefore cost one step per channel.
        EXPECT_LE(std::abs(got.red() - expected.red()), 1) << c.kind << " " << c.hue;
        EXPECT_LE(std::abs(got.green() - expected.green()), 1) << c.kind << " " << c.hue;
        EXPECT_LE(std::abs(got.blue() - expected.blue()), 1) << c.kind << " " << c.hue;
        EXPECT_EQ(got.alpha(), 128);
        EXPECT_EQ(p->overlay()->geometry(), QRect(0, 0, 515, 540));
        EXPECT_TRUE(p->overlay()->isVisible());
    }
}

TEST_F(EditorBases, WhileTheVeilIsUpKeysChangeNothingAndClicksLandOnIt)
{
    ASSERT_TRUE(bringUpOffline());
    const QString volume = QStringLiteral("FEkMultiPartParam8/kVolume");
    ASSERT_TRUE(write(volume, 50, 2));
    auto* p = show(new PartPage(window.get()), 2);
    window->setCompareKind(0);
    p->setTranslucent(true);
    // childAt() gives the topmost child at a point, so the veil and not the field would receive a
    // click there.
    EXPECT_EQ(p->childAt(p->field->geometry().center()), p->overlay());
    // Lying on top stops the mouse but not the keyboard: the field can still hold the focus, and
    // the key goes straight to it. What keeps the value at 50 is the event filter.
    p->field->setFocus();
    QTest::keyClick(p->field, Qt::Key_Up);
    settle();
    EXPECT_EQ(value(volume, 2), 50);
    EXPECT_EQ(p->field->value(), 50);

    // Lifting it takes the filter off every widget: keys act again.
    p->setTranslucent(false);
    EXPECT_FALSE(p->overlay()->isVisible());
    EXPECT_NE(p->childAt(p->field->geometry().center()), p->overlay());
    QTest::keyClick(p->field, Qt::Key_Up);
    settle();
    // The same key on the same field now counts up by one, which shows that the earlier standstill
    // came from the veil.
    EXPECT_EQ(value(volume, 2), 51);
}

TEST_F(EditorBases, SetPartCoversAgainAVisibleVeilAndLeavesAHiddenOneHidden)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = show(new PartPage(window.get()));
    p->setPart(1);
    EXPECT_FALSE(p->overlay()->isVisible());

    p->setTranslucent(true);
    // The field is added and the page made taller while the veil is up, so neither is covered at
    // first; setPart() has to stretch the veil and extend the filter.
    auto* late = new CTextSlider(p);
    late->setNamedAddress(QStringLiteral("FEkMultiPartParam8/kPan"));
    late->setGeometry(100, 100, 30, 10);
    late->show();
    p->resize(515, 600);
    p->setPart(4);
    EXPECT_TRUE(p->overlay()->isVisible());
    EXPECT_EQ(p->overlay()->geometry(), QRect(0, 0, 515, 600));
    // The new widget is filtered too.
    const int before = value(QStringLiteral("FEkMultiPartParam8/kPan"), 4);
    late->setFocus();
    QTest::keyClick(late, Qt::Key_Up);
    settle();
    EXPECT_EQ(value(QStringLiteral("FEkMultiPartParam8/kPan"), 4), before);

    // assignPart re-covers as well, without binding.
    p->assignPart(6);
    EXPECT_EQ(p->part(), 6);
    EXPECT_TRUE(p->overlay()->isVisible());
}

TEST_F(EditorBases, LiftingAVeilThatWasNeverUpStillRemovesTheFilter)
{
    ASSERT_TRUE(bringUpOffline());
    const QString volume = QStringLiteral("FEkMultiPartParam8/kVolume");
    ASSERT_TRUE(write(volume, 10, 0));
    auto* p = show(new PartPage(window.get()));
    // Puts the filter on directly, without raising the veil. Taking it off must not depend on the
    // veil being visible, or the field would stay deaf to keys.
    window->setEventFilterInArea(p, true, QRect());
    p->setTranslucent(false);
    p->field->setFocus();
    QTest::keyClick(p->field, Qt::Key_Up);
    settle();
    EXPECT_EQ(value(volume, 0), 11);
}

TEST_F(EditorBases, TheModeWatcherFollowsTheModeAndASecondAttachReplacesIt)
{
    ASSERT_TRUE(bringUpOffline());
    auto* p = new SystemPage(window.get());
    page = p;
    // No memory is attached yet: the call has to cope with that, make no watcher and leave the
    // page in multi mode.
    p->callUpdateMode();
    EXPECT_EQ(p->modeNotifier(), nullptr);
    EXPECT_FALSE(p->isVoiceMode());

    // Mode 0 is voice mode. It is written before attaching, so attaching has to read the present
    // mode and not wait for a change.
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), 0));
    p->attachMemAPI(memory);
    EXPECT_TRUE(p->isVoiceMode());
    CSimpleNotifier* first = p->modeNotifier();
    ASSERT_NE(first, nullptr);
    p->attachMemAPI(memory);
    settle();
    // A watcher given to deleteLater() goes with a DeferredDelete event, which is delivered here
    // explicitly so that the count below sees the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p->findChildren<CSimpleNotifier*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    const int updates = p->modeUpdates;
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), 1));
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return !p->isVoiceMode(); }));
    settle();
    // Exactly one update: had the first watcher outlived the second attach, the page would be told
    // of the change twice.
    EXPECT_EQ(p->modeUpdates, updates + 1);
}

// A memory of another kind: kept and watched, but nothing is bound to it.
class OtherMemory final : public TestIMemAPI {
public:
    OtherMemory()
    {
        addParameter({QStringLiteral("kEditorState/kMode"), 202, 1, 1, 0, 4, 1});
        addParameter({QStringLiteral("kMultiPartParam8/kVolume"), 37, 12, 16, 0, 127, 100});
    }
};

// Every watcher a page made, guarded: those still alive read non-null.
struct WatcherCount {
    // Meant to be called after each attach; a watcher already listed is not added again. A
    // QPointer turns null when its object is deleted, so a new watcher that happens to get an old
    // address is not mistaken for the earlier one.
    void track(QObject* page)
    {
        for (CSimpleNotifier* watcher : page->findChildren<CSimpleNotifier*>())
            if (!seen.contains(watcher))
                seen.append(watcher);
    }
    int alive() const
    {
        int count = 0;
        for (const QPointer<CSimpleNotifier>& watcher : seen)
            count += watcher.isNull() ? 0 : 1;
        return count;
    }
    QList<QPointer<CSimpleNotifier>> seen;
};

TEST_F(EditorBases, AnotherMemoryIsKeptAndWatchedButBindsNothing)
{
    ASSERT_TRUE(bringUpOffline());
    OtherMemory other;
    auto* p = new PartPage(window.get());
    page = p;
    p->attachMemAPI(&other);
    EXPECT_EQ(p->memAPI(), &other);
    // This pointer is filled for the editor's own kind of memory; for another kind it stays null
    // while memAPI() still returns what was attached.
    EXPECT_EQ(p->coreMemory(), nullptr);
    ASSERT_NE(p->modeNotifier(), nullptr);
    EXPECT_FALSE(p->isVoiceMode());
    // The part is changed on purpose with nothing to bind to: the field must stay unbound.
    p->setPart(2);
    EXPECT_FALSE(p->field->isAddressBound());
    EXPECT_FALSE(p->canCopy());
    EXPECT_FALSE(p->canPaste());
    EXPECT_TRUE(p->keep());
    EXPECT_TRUE(p->copyExcludeList().isEmpty());
    EXPECT_TRUE(p->pasteExcludeList().isEmpty());
}

TEST_F(EditorBases, HundredPagesBuiltAttachedAndDeletedLeaveNoWatcher)
{
    ASSERT_TRUE(bringUpOffline());
    WatcherCount watchers;
    for (int i = 0; i < 100; ++i) {
        auto* p = new PartPage(window.get());
        p->attachMemAPI(memory);
        watchers.track(p);
        p->attachMemAPI(memory);
        watchers.track(p);
        // Runs through parts 0 to 15 again and again; page 17, for example, gets part 1.
        p->setPart(i % 16);
        delete p;
    }
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // 100 pages with two attaches each make 200 watchers. Without this number, finding none alive
    // could also mean that none was ever recorded.
    EXPECT_EQ(watchers.seen.size(), 200);
    EXPECT_EQ(watchers.alive(), 0);

    // A page still follows the mode after the churn.
    auto* last = new SystemPage(window.get());
    page = last;
    last->attachMemAPI(memory);
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), 0));
    ASSERT_TRUE(PageHarness::pumpUntil([&] { return last->isVoiceMode(); }));
}

} // namespace
