/*
 * Exercises CSimpleNotifier, which calls a slot of its receiver when a watched parameter changes,
 * through creation, bursts of writes, rebinding, replacement and destruction. A test creates
 * watchers on a QObject, changes the memory, runs the event queue and compares what the slots
 * recorded. Reports come through that queue, so a check made before draining sees none of them.
 * Two tests use a page that reads the memory itself, because it can then show a value that its
 * watcher has not reported yet.
 */
#include "platform/memapi/CSimpleNotifier.h"

#include "MemoryFixture.h"
#include "TestWidget.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Records what reaches its slots: each reported value in order, and the number of calls without an
// argument. Watchers find the slots by their signature text, so the class needs Q_OBJECT and
// renaming a slot means changing the strings in the tests.
class Receiver : public QObject {
    Q_OBJECT
public slots:
    void onlineChanged(int value) { values.push_back(value); }
    void updateWave() { ++waves; }

public:
    std::vector<int> values;
    int waves = 0;
};

// A page's way: one slot for several watchers, reading their values from
// the memory itself (an external clock shows "EXT" while both say so).
class TwoValuePage : public QObject {
    Q_OBJECT
public:
    explicit TwoValuePage(std::function<bool()> reads)
        : m_reads(std::move(reads))
    {
    }
public slots:
    // Reads afresh on every call and ignores which watcher called, so the page is right only if
    // some watcher calls it after the last change.
    void update() { shown = m_reads(); }

public:
    bool shown = false;

private:
    std::function<bool()> m_reads;
};

class Watchers : public MemoryFixture {};

// A memory where a store lands while a watcher's report is made: after the
// report took its count of changes and before it reads the value, as a
// store on the receive thread can.
class StoreWhileReading : public TestIMemAPI {
public:
    // Runs the armed hook first and reads afterwards, so this read already returns what the hook
    // stored.
    int MAPI_getIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, bool forDisplay = false,
                         std::int32_t* err = nullptr) const override
    {
        // The hook is emptied before it is called, so it fires once and a read made from inside it
        // would not start it again.
        if (duringNextRead)
            std::exchange(duringNextRead, nullptr)();
        return TestIMemAPI::MAPI_getIndParam(block, param, channel, forDisplay, err);
    }
    // Mutable because the read that uses it up is const.
    mutable std::function<void()> duringNextRead;
};

} // namespace

TEST_F(Watchers, AWatcherReportsAfterCreateNeverInsideIt)
{
    Receiver receiver;
    write(kSystemBlock, kOnline, 0, 2);
    // The leading 1 is what Qt's SLOT() macro puts before a signature. The blanks around int are
    // deliberate: the slot must be found although the text is not in Qt's normalized form.
    CSimpleNotifier* watcher = CSimpleNotifier::Create(memory(), &receiver, QStringLiteral("kEditorState/kOnline"), -1,
                                                       "1onlineChanged( int )");
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->parent(), &receiver);
    EXPECT_TRUE(receiver.values.empty()) << "nothing inside Create";
    EXPECT_EQ(watcher->getValue(), 2) << "readable at once";
    ASSERT_TRUE(processUntil([&] { return !receiver.values.empty(); }));
    // Drains once more after the first report, so that a second, surplus one would show up in the
    // list.
    drain();
    EXPECT_EQ(receiver.values, (std::vector<int>{2}));
    // qt_metacast returns a void pointer, which has lost its type. It must already point at the
    // TMemProxy part of the object, as the cast back from void does not adjust the address between
    // base classes.
    EXPECT_EQ(static_cast<TMemProxy*>(watcher->qt_metacast("TMemProxy")), static_cast<TMemProxy*>(watcher));
}

TEST_F(Watchers, ABurstGivesOneReportWithTheLastValueAndAlwaysUpdateHearsEveryNotification)
{
    Receiver receiver;
    CSimpleNotifier* watcher =
        CSimpleNotifier::Create(memory(), &receiver, QStringLiteral("FEkPart/kVolume"), 3, "1onlineChanged(int)");
    ASSERT_NE(watcher, nullptr);
    drain();
    // Drops the report that follows creation, so the list holds just what the writes below cause.
    receiver.values.clear();

    // The three writes happen before the queue runs, so their reports fold into one, and it
    // carries the value at delivery time, 30, not 10 or 20.
    write(kPartBlock, kVolume, 3, 10);
    write(kPartBlock, kVolume, 3, 20);
    write(kPartBlock, kVolume, 3, 30);
    write(kPartBlock, kVolume, 4, 99); // another part
    drain();
    EXPECT_EQ(receiver.values, (std::vector<int>{30}));

    const std::uint32_t key = IMemAPI::observerKey(kPartBlock, kVolume, 3);
    // Notifies without a store. The value is still 30, so the watcher stays quiet until
    // setAlwaysUpdate(true) makes the same notification count.
    memory().notifyObservers(key); // the memory tells of an unchanged value
    drain();
    EXPECT_EQ(receiver.values, (std::vector<int>{30})) << "an unchanged value is not reported";
    watcher->setAlwaysUpdate(true);
    memory().notifyObservers(key);
    drain();
    EXPECT_EQ(receiver.values, (std::vector<int>{30, 30}));

    // 200 is above the parameter's maximum and is stored as 127; the watcher reports the stored
    // value, not the one passed in. The check looks at the last report and leaves open how many
    // there were.
    watcher->setValue(200);
    drain();
    EXPECT_EQ(stored(kPartBlock, kVolume, 3), 127);
    EXPECT_EQ(receiver.values.back(), 127);
}

// The volume goes 0, 1, 0 between two reports of its watcher. Comparing the last reported value
// with the current one would find 0 both times and stay silent, leaving the page on the 1 it read
// itself.
TEST_F(Watchers, AValueThatMovedAndCameBackIsReportedToAPageThatShowedItThroughAnotherWatcher)
{
    TwoValuePage page([&] { return stored(kSystemBlock, kOnline, 0) == 2 && stored(kPartBlock, kVolume, 3) == 1; });
    write(kSystemBlock, kOnline, 0, 2);
    write(kPartBlock, kVolume, 3, 0);
    ASSERT_NE(CSimpleNotifier::Create(memory(), &page, QStringLiteral("kEditorState/kOnline"), -1, SLOT(update())),
              nullptr);
    ASSERT_NE(CSimpleNotifier::Create(memory(), &page, QStringLiteral("FEkPart/kVolume"), 3, SLOT(update())), nullptr);
    drain();
    EXPECT_FALSE(page.shown);

    // The volume becomes 1 and, before its own report arrives, the page
    // reads it on behalf of the other watcher; then it goes back to 0.
    write(kPartBlock, kVolume, 3, 1);
    // Stands in for the slot call that the other watcher would make.
    page.update();
    ASSERT_TRUE(page.shown);
    write(kPartBlock, kVolume, 3, 0);
    drain();
    EXPECT_FALSE(page.shown) << "the page still shows the value in between";
}

// The same trap as in the test above, with the return to 0 falling inside the making of the
// report. The watcher notes the change, then reads 0, which equals the value it reported last, and
// must call the page all the same.
TEST_F(Watchers, AValueStoredWhileItsReportIsMadeIsReportedToAPageThatShowedTheValueBefore)
{
    // Declared before the page, so it is destroyed after the page and the watchers that still
    // refer to it.
    StoreWhileReading mem;
    mem.addParameter({QStringLiteral("kPart/kVolume"), kPartBlock, kVolume, 16, 0, 127, 0, {}, {}, "Part"});
    mem.addParameter(
        {QStringLiteral("kEditorState/kOnline"), kSystemBlock, kOnline, 1, 0, 2, 2, {}, {}, "EditorState"});
    const auto set = [&](int volume) {
        mem.MAPI_setIndParam(kPartBlock, kVolume, 3, volume, 0xFFFFFFFFu, IMemAPI::ePostNotify);
    };
    TwoValuePage page([&] {
        return mem.MAPI_getIndParam(kSystemBlock, kOnline, 0) == 2 && mem.MAPI_getIndParam(kPartBlock, kVolume, 3) == 1;
    });
    ASSERT_NE(CSimpleNotifier::Create(mem, &page, QStringLiteral("kEditorState/kOnline"), -1, SLOT(update())), nullptr);
    ASSERT_NE(CSimpleNotifier::Create(mem, &page, QStringLiteral("FEkPart/kVolume"), 3, SLOT(update())), nullptr);
    drain();
    EXPECT_FALSE(page.shown);

    // The page shows the 1 through the other watcher; the 0 is stored
    // while the volume watcher's report of the 1 is made.
    set(1);
    page.update();
    ASSERT_TRUE(page.shown);
    // Armed after page.update(), because the page reads through the same method and would use the
    // hook up before the report does.
    mem.duringNextRead = [&] { set(0); };
    drain();
    EXPECT_EQ(mem.duringNextRead, nullptr) << "the report read the volume";
    EXPECT_FALSE(page.shown) << "the page still shows the value in between";
}

TEST_F(Watchers, RebindingToAnotherPartReportsOnceAndSlotsWithoutArgumentsAreCalled)
{
    Receiver receiver;
    // Part 5 gets a value different from the 100 of part 3, so the report after the move shows
    // which part was read.
    write(kPartBlock, kVolume, 5, 55);
    ASSERT_NE(CSimpleNotifier::Create(memory(), &receiver, QStringLiteral("FEkPart/kVolume"), 3, "1updateWave()"),
              nullptr);
    CSimpleNotifier* watcher =
        CSimpleNotifier::Create(memory(), &receiver, QStringLiteral("FEkPart/kVolume"), 3, "1onlineChanged( int )");
    drain();
    EXPECT_EQ(receiver.values, (std::vector<int>{100}));
    EXPECT_EQ(receiver.waves, 1);

    // Moves both watchers of the receiver from part 3 to part 5, which is why waves goes from 1 to
    // 2 as well.
    memory().bindWidgetTree(&receiver, 5, -1, -1);
    EXPECT_EQ(receiver.values, (std::vector<int>{100})) << "not inside the binding";
    drain();
    EXPECT_EQ(receiver.values, (std::vector<int>{100, 55}));
    EXPECT_EQ(watcher->channel, 5);
    EXPECT_EQ(receiver.waves, 2);

    memory().bindWidgetTree(&receiver, 5, -1, -1);
    drain();
    EXPECT_EQ(receiver.values.size(), 2u) << "the same address again: no report";
}

TEST_F(Watchers, APreviousWatcherIsReplacedAndAWatcherDiesWithItsReceiver)
{
    auto receiver = std::make_unique<Receiver>();
    const QString name = QStringLiteral("FEkPart/kVolume");
    // The QPointers turn null when the watchers are deleted, so the test can ask about them
    // without touching freed objects.
    QPointer<CSimpleNotifier> first = CSimpleNotifier::Create(memory(), receiver.get(), name, 3, "1onlineChanged(int)");
    ASSERT_FALSE(first.isNull());
    drain();
    // Leaves a report of the first watcher waiting in the queue. If it still went out after the
    // replacement, the slot would hear the 1 twice.
    write(kPartBlock, kVolume, 3, 1); // first has a report pending
    QPointer<CSimpleNotifier> second =
        CSimpleNotifier::Create(memory(), receiver.get(), name, 3, "1onlineChanged(int)", first.data());
    ASSERT_FALSE(second.isNull());
    receiver->values.clear();
    drain();
    EXPECT_TRUE(first.isNull()) << "deleted later";
    EXPECT_EQ(receiver->values, (std::vector<int>{1})) << "the page's slot runs once per change";

    write(kPartBlock, kVolume, 3, 2);
    drain();
    EXPECT_EQ(receiver->values, (std::vector<int>{1, 2}));

    // The watcher is a child of the receiver, so Qt deletes it here at once, without a drain.
    receiver.reset();
    EXPECT_TRUE(second.isNull());
    write(kPartBlock, kVolume, 3, 3); // nobody left to call
    drain();
}

TEST_F(Watchers, CreateRefusesUnknownAddressesAndMissingSlots)
{
    Receiver receiver;
    EXPECT_EQ(CSimpleNotifier::Create(memory(), &receiver, QStringLiteral("FEkPart/kNothing"), 3, "1updateWave()"),
              nullptr);
    EXPECT_EQ(CSimpleNotifier::Create(memory(), &receiver, QStringLiteral("FEkPart/kVolume"), 3, "1noSuchSlot(int)"),
              nullptr);
    EXPECT_EQ(CSimpleNotifier::Create(memory(), &receiver, QStringLiteral("FEkPart/kVolume"), 3, nullptr), nullptr);
    EXPECT_EQ(CSimpleNotifier::Create(memory(), nullptr, QStringLiteral("FEkPart/kVolume"), 3, "1updateWave()"),
              nullptr);
    // A refused Create must not leave a half-made watcher behind as a child of the receiver.
    EXPECT_TRUE(receiver.children().isEmpty());

    // The numeric form skips the name lookup. The -2 stands for a channel from the range 0-15, so
    // part 6 resolves to 6 - 0 = 6.
    const IMemAPI::TSingleAddress address{{kPartBlock, -2, kVolume}, 0, 16};
    CSimpleNotifier* numeric = CSimpleNotifier::Create(memory(), &receiver, &address, 6, "1onlineChanged(int)");
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(numeric->channel, 6);
}

// Has no expectation on values: it passes when it runs to the end while one thread writes and the
// other creates, rebinds and destroys watchers.
TEST_F(Watchers, WritesOnAWorkerWhileWatchersAndWidgetsComeAndGo)
{
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        int value = 0;
        while (!stop.load()) {
            write(kPartBlock, kVolume, 3, value);
            // Wraps after 127, so each write stores a valid value that differs from the one
            // before.
            value = (value + 1) % 128;
        }
    });
    for (int round = 0; round < 300; ++round) {
        auto receiver = std::make_unique<Receiver>();
        CSimpleNotifier::Create(memory(), receiver.get(), QStringLiteral("FEkPart/kVolume"), 3, "1onlineChanged(int)");
        // Even rounds stay on part 3, the one being written; odd rounds go to round % 16, so round
        // 21 moves to part 5.
        memory().bindWidgetTree(receiver.get(), round % 2 == 0 ? 3 : round % 16, -1, -1);
        // One pass over the queue, not a full drain, so a receiver may be destroyed with a report
        // still waiting.
        QCoreApplication::processEvents();
    }
    // Must come before join(), which would otherwise wait for a loop that does not end.
    stop = true;
    writer.join();
    drain();
}

#include "WatcherTest.moc"
