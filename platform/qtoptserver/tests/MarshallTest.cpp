/*
 * Tests the path of a marshalled call: a thread wraps a function and a target in a TMarshallEvent,
 * CAppServer::post queues it, and the dispatcher runs it on the GUI thread, here the thread of the
 * test itself. Nothing is delivered until the test processes events, so each one posts, then waits
 * in processUntil and then compares. The calls write to plain local variables without a lock
 * because they run on that one thread.
 */
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Each test owns its application, so shutdown can be tested as well.
class Marshall : public ::testing::Test {
protected:
    // Constructing the application also creates the dispatcher, through the library's start-up
    // function.
    void SetUp() override { m_app.emplace(m_argc, m_argv); }

    // Processes events until done() holds; generous time-out.
    template <typename Done> bool processUntil(Done done)
    {
        QDeadlineTimer deadline(30000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            // Returns after about 10 ms at the latest if events keep coming, so done() and the
            // deadline are looked at regularly.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // QCoreApplication keeps references to argc and argv, so these members stand before m_app:
    // they are built first and destroyed last.
    int m_argc = 1;
    char m_name[16] = "marshall_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::optional<QCoreApplication> m_app;
};

struct Call {
    QObject* target;
    int worker;
    int sequence;
    bool onGuiThread;
};

} // namespace

TEST_F(Marshall, CallsFromAWorkerRunOnTheGuiThreadInPostingOrderWithTheirArguments)
{
    // The cast picks the pointer's conversion to QObject*, which is how code that posts directly
    // reads it.
    ASSERT_NE(static_cast<QObject*>(CAppServer::s_marshallDispatcher), nullptr);
    QObject target;
    std::vector<Call> calls;
    QThread* gui = QThread::currentThread();
    constexpr int kCount = 1000;

    // Counted on the worker, unlike calls, which is filled on the GUI thread.
    std::atomic<int> accepted{0};
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) {
            const bool posted = CAppServer::post(new TMarshallEvent(&target, [&calls, gui, i](QObject* t) {
                calls.push_back({t, 0, i, QThread::currentThread() == gui});
            }));
            accepted += posted ? 1 : 0;
        }
    });
    // Joining first means that all 1000 events are queued before the first is delivered.
    worker.join();
    EXPECT_EQ(accepted.load(), kCount);
    ASSERT_TRUE(processUntil([&] { return calls.size() == kCount; }));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(calls[i].target, &target);
        EXPECT_EQ(calls[i].sequence, i);
        EXPECT_TRUE(calls[i].onGuiThread);
    }
}

TEST_F(Marshall, TwoWorkersPostingAtOnceKeepEachOnesOrder)
{
    QObject target;
    std::vector<Call> calls;
    constexpr int kCount = 500;
    auto post = [&](int worker) {
        for (int i = 0; i < kCount; ++i)
            CAppServer::post(new TMarshallEvent(&target, [&calls, worker, i](QObject* t) {
                calls.push_back({t, worker, i, true});
            }));
    };
    std::thread first(post, 0);
    std::thread second(post, 1);
    // The GUI thread keeps delivering while the workers post.
    ASSERT_TRUE(processUntil([&] { return calls.size() == 2 * kCount; }));
    first.join();
    second.join();

    // Holds the sequence number expected next from each worker. The two may interleave freely:
    // worker 0 with 0, worker 1 with 0, worker 0 with 1 passes, but worker 0 with 1 before its 0
    // fails.
    int next[2] = {0, 0};
    for (const Call& call : calls) {
        EXPECT_EQ(call.sequence, next[call.worker]) << "worker " << call.worker;
        next[call.worker] = call.sequence + 1;
    }
    EXPECT_EQ(next[0], kCount);
    EXPECT_EQ(next[1], kCount);
}

TEST_F(Marshall, AnEventWhoseTargetIsDeletedBeforeDeliveryCallsNothing)
{
    // A lamp button destroyed while notes still arrive: its queued calls
    // must not touch it.
    auto* button = new QObject;
    int calledAlive = 0;
    int calledDead = 0;
    QObject survivor;
    std::thread receiver([&] {
        CAppServer::post(new TMarshallEvent(button, [&calledDead](QObject* t) {
            ++calledDead;
            t->setObjectName(QStringLiteral("touched"));
        }));
        CAppServer::post(new TMarshallEvent(&survivor, [&calledAlive](QObject*) { ++calledAlive; }));
    });
    // The join makes sure both events were built and queued while the button was alive; the
    // deletion then falls between posting and delivery.
    receiver.join();
    delete button;
    // The survivor's event was posted second from the same thread. Once it has run, the button's
    // event has had its turn, so a count of 0 for it is final.
    ASSERT_TRUE(processUntil([&] { return calledAlive == 1; }));
    EXPECT_EQ(calledDead, 0);
}

namespace {
// These are globals because a plain function pointer cannot carry captures.
int s_plainCalls = 0;
QObject* s_plainTarget = nullptr;
void plainCallback(QObject* target)
{
    ++s_plainCalls;
    s_plainTarget = target;
}
} // namespace

TEST_F(Marshall, PlainCallbackAndDirectPostEventAreDeliveredToo)
{
    QObject target;
    s_plainCalls = 0;
    ASSERT_TRUE(CAppServer::post(new TMarshallEvent(&target, &plainCallback)));
    // Goes past CAppServer::post and hands the event to Qt directly; the dispatcher recognizes it
    // by its event type.
    QCoreApplication::postEvent(CAppServer::s_marshallDispatcher, new TMarshallEvent(&target, &plainCallback));
    ASSERT_TRUE(processUntil([] { return s_plainCalls == 2; }));
    EXPECT_EQ(s_plainTarget, &target);
}

TEST_F(Marshall, EventsPostedOnTheGuiThreadRunAfterTheCurrentEventInOrder)
{
    // The GUI thread posts two calls from inside an event it is handling:
    // neither runs before that event ends, and the first runs first.
    QObject target;
    std::vector<int> order;
    bool currentEventDone = false;
    std::vector<bool> ranAfterCurrent;
    CAppServer::post(new TMarshallEvent(&target, [&](QObject* t) {
        CAppServer::post(new TMarshallEvent(t, [&](QObject*) {
            order.push_back(1);
            ranAfterCurrent.push_back(currentEventDone);
        }));
        CAppServer::post(new TMarshallEvent(t, [&](QObject*) {
            order.push_back(2);
            ranAfterCurrent.push_back(currentEventDone);
        }));
        // Both inner calls are queued by now, yet neither may have run. The flag is set after this
        // check, so an inner call that ran too early would record false.
        EXPECT_TRUE(order.empty());
        currentEventDone = true;
    }));
    ASSERT_TRUE(processUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(ranAfterCurrent, (std::vector<bool>{true, true}));
}

TEST_F(Marshall, AfterTheApplicationIsDestroyedPostAnswersFalseAndFreesTheEvent)
{
    QObject target;
    // Destroying the application runs the post routine that deletes the dispatcher and sets the
    // pointer to null.
    m_app.reset();
    EXPECT_EQ(static_cast<QObject*>(CAppServer::s_marshallDispatcher), nullptr);

    auto alive = std::make_shared<int>(0);
    // The shared pointer moves into the event's function, which then holds the one strong
    // reference. The weak pointer therefore expires exactly when the event is deleted with its
    // captures.
    std::weak_ptr<int> watch = alive;
    bool called = false;
    EXPECT_FALSE(
        CAppServer::post(new TMarshallEvent(&target, [keep = std::move(alive), &called](QObject*) { called = true; })));
    EXPECT_TRUE(watch.expired()) << "the refused event was freed";
    EXPECT_FALSE(called);

    // A new application gets a new dispatcher.
    m_app.emplace(m_argc, m_argv);
    // Shows that the dispatcher is made once per application, not once per process.
    EXPECT_TRUE(CAppServer::post(new TMarshallEvent(&target, [&called](QObject*) { called = true; })));
    ASSERT_TRUE(processUntil([&] { return called; }));
}
