/*
 * Checks how QtEditorPump starts Qt on attach, lets a host timer drive Qt's event processing, and
 * removes the application when the last user detaches. A fake run loop records the timers and
 * fires them only when a test asks, so the tests decide when Qt gets to work. Because qApp is
 * shared by the whole process, the fixture requires it to be null before and after each test, and
 * a pump or application left over from one test would make the next fail.
 */
#include "platform/vst3/QtEditorPump.h"
#include "platform/vst3/Vst3Object.h"
#include "tests/support/ScopedEnvironment.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace vst3;

namespace {

// A host's run loop that only records: timers are fired by the test. Like
// some hosts, it keeps a reference to each handler it was given.
class FakeRunLoop : public ComObject<IRunLoop> {
public:
    tresult registerEventHandler(IEventHandler*, FileDescriptor) override { return kResultOk; }
    tresult unregisterEventHandler(IEventHandler*) override { return kResultOk; }
    tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) override
    {
        if (refuseTimers)
            return kResultFalse;
        // One reference is added per registration. It is kept past unregisterTimer and dropped
        // only in the destructor.
        handler->addRef();
        timers.push_back({handler, milliseconds});
        return kResultOk;
    }
    tresult unregisterTimer(ITimerHandler* handler) override
    {
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->handler == handler) {
                // The handler changes lists together with its reference, so it stays valid memory
                // even when the pump has let go of it.
                unregistered.push_back(handler);
                timers.erase(it);
                return kResultOk;
            }
        }
        return kResultFalse;
    }
    void fire()
    {
        // Walks a copy, since a handler may register or remove timers while it runs, which would
        // invalidate iterators into the real list.
        for (const Timer& t : std::vector<Timer>(timers))
            t.handler->onTimer();
    }

    struct Timer {
        ITimerHandler* handler;
        TimerInterval ms;
    };
    std::vector<Timer> timers;
    std::vector<ITimerHandler*> unregistered; // still referenced, like a lazy host
    bool refuseTimers = false;

protected:
    ~FakeRunLoop() override
    {
        for (const Timer& t : timers)
            t.handler->release();
        for (ITimerHandler* h : unregistered)
            h->release();
    }
};

struct PumpFixture : ::testing::Test {
    FakeRunLoop* loop = new FakeRunLoop;
    PumpFixture() { EXPECT_EQ(qApp, nullptr) << "each test starts without Qt"; }
    ~PumpFixture() override
    {
        // Runs after the test body, so its pumps are already gone and this can free the last
        // references to their handlers.
        loop->release();
        EXPECT_EQ(qApp, nullptr) << "each test leaves no Qt behind";
    }
};

TEST_F(PumpFixture, CreatesQtLazilyAndRegistersOneTimer)
{
    QtEditorPump pump("offscreen", 16);
    EXPECT_EQ(qApp, nullptr) << "nothing happens before attach";
    ASSERT_TRUE(pump.attach(loop));
    ASSERT_NE(qApp, nullptr);
    ASSERT_EQ(loop->timers.size(), 1u);
    EXPECT_EQ(loop->timers[0].ms, 16u);
    EXPECT_EQ(QtEditorPump::applicationUsers(), 1);
    // Saved now, because detach empties the timer list.
    ITimerHandler* handler = loop->timers[0].handler;

    pump.detach();
    EXPECT_TRUE(loop->timers.empty());
    ASSERT_EQ(loop->unregistered.size(), 1u);
    EXPECT_EQ(loop->unregistered[0], handler);
    EXPECT_EQ(qApp, nullptr) << "the last user deletes what the pump created";
}

TEST_F(PumpFixture, EditorsShareOneApplicationUntilTheLastLeaves)
{
    QtEditorPump first("offscreen");
    QtEditorPump second("offscreen");
    ASSERT_TRUE(first.attach(loop));
    // Kept to show that the second attach reuses this object and that the first detach leaves it
    // alone.
    QCoreApplication* app = qApp;
    ASSERT_TRUE(second.attach(loop));
    EXPECT_EQ(qApp, app);
    EXPECT_EQ(QtEditorPump::applicationUsers(), 2);
    first.detach();
    EXPECT_EQ(qApp, app);
    second.detach();
    EXPECT_EQ(qApp, nullptr);
    // A later editor starts Qt again.
    ASSERT_TRUE(first.attach(nullptr));
    EXPECT_NE(qApp, nullptr);
    first.detach();
}

TEST_F(PumpFixture, TheHostsOwnApplicationIsUsedAndKept)
{
    // Static, because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char arg0[] = "host";
    static char* argv[] = {arg0, nullptr};
    {
        QApplication hostApp(argc, argv);
        QtEditorPump pump("xcb"); // the platform does not matter: Qt is there
        ASSERT_TRUE(pump.attach(loop));
        // The count covers only users of an application that a pump created, so the host's own
        // does not raise it and is not deleted on detach.
        EXPECT_EQ(QtEditorPump::applicationUsers(), 0);
        pump.detach();
        EXPECT_EQ(qApp, &hostApp);
    }
}

TEST_F(PumpFixture, TheTimerRunsPostedEventsAndIgnoresNestedCalls)
{
    QtEditorPump pump("offscreen");
    ASSERT_TRUE(pump.attach(loop));
    int runs = 0;
    int nestedDepth = 0;
    // Runs inside Qt's event processing, which the outer fire started. The nested fire calls the
    // same handler again, and that call must return without processing events a second time.
    QTimer::singleShot(0, qApp, [&] {
        ++runs;
        ++nestedDepth;
        loop->fire(); // a host timer that fires inside Qt's processing
        --nestedDepth;
    });
    QMetaObject::invokeMethod(
        qApp, [&] { ++runs; }, Qt::QueuedConnection);
    // One firing need not deliver both events, so it repeats, with a limit so that a failure ends
    // the test instead of hanging it.
    for (int i = 0; i < 200 && runs < 2; ++i)
        loop->fire();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(nestedDepth, 0);
    pump.detach();
}

TEST_F(PumpFixture, ALateTimerCallAfterDetachDoesNothing)
{
    auto pump = std::make_unique<QtEditorPump>("offscreen");
    ASSERT_TRUE(pump->attach(loop));
    ITimerHandler* handler = loop->timers.at(0).handler;
    // The destructor must do what detach does and also cut the handler's link to the pump, because
    // the run loop keeps the handler alive beyond this point.
    pump.reset(); // the view goes away without an explicit detach
    EXPECT_EQ(qApp, nullptr);
    handler->onTimer(); // the host still holds it and calls it once more
    SUCCEED();
}

TEST_F(PumpFixture, WithoutADisplayNothingIsCreated)
{
    TestSupport::ScopedEnvironment noServer{{"DISPLAY", ":9999"}}; // no server listens there
    QtEditorPump pump("xcb");
    EXPECT_FALSE(pump.attach(loop));
    EXPECT_EQ(qApp, nullptr);
    EXPECT_TRUE(loop->timers.empty());
    TestSupport::ScopedEnvironment noDisplay{{"DISPLAY", nullptr}};
    // The same pump tries again after a failed attach, now with a null value for DISPLAY, and must
    // fail cleanly a second time.
    EXPECT_FALSE(pump.attach(loop));
}

TEST_F(PumpFixture, AHostWithoutTimersStillGetsQt)
{
    // The run loop now refuses registerTimer. Attaching still succeeds, and events can be
    // processed by calling pump directly.
    loop->refuseTimers = true;
    QtEditorPump pump("offscreen");
    ASSERT_TRUE(pump.attach(loop));
    EXPECT_TRUE(pump.attached());
    pump.pump();
    pump.detach();
}

} // namespace
