/*
 * Exercises events alone, then wait sets that mix events with pipe ends, and last the clock the
 * time limits rest on. Most waits use a limit of 0, which turns them into a single look at the
 * current state. Since a successful wait takes an auto-reset signal, the order of the checks
 * within a test matters.
 */
#include "platform/win32/Event.h"
#include "platform/win32/Clock.h"
#include "platform/win32/Process.h"
#include "platform/win32/Waitable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Win32;

TEST(Event, AutoResetIsTakenByOneWaitAndSetsCountOnce)
{
    Event event(Event::ResetMode::Auto);
    ASSERT_TRUE(event.isValid());
    EXPECT_EQ(event.wait(0), WaitTimeout);

    EXPECT_TRUE(event.set());
    // A second set on a signalled event adds nothing: the first wait below succeeds and the next
    // one times out.
    EXPECT_TRUE(event.set());
    // Looking does not take the signal, or the wait that follows would time out.
    EXPECT_TRUE(event.isSignalled());
    EXPECT_EQ(event.wait(0), WaitObject0);
    EXPECT_FALSE(event.isSignalled());
    EXPECT_EQ(event.wait(0), WaitTimeout);

    Event initially(Event::ResetMode::Auto, true);
    EXPECT_EQ(initially.wait(0), WaitObject0);
    EXPECT_EQ(initially.wait(0), WaitTimeout);
}

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    Event event(Event::ResetMode::Manual);
    EXPECT_TRUE(event.set());
    EXPECT_EQ(event.wait(0), WaitObject0);
    EXPECT_EQ(event.wait(0), WaitObject0);
    EXPECT_TRUE(event.reset());
    EXPECT_EQ(event.wait(0), WaitTimeout);
    EXPECT_TRUE(event.reset()) << "resetting a clear event is fine";
}

TEST(Event, SetWakesAWaitingThread)
{
    Event event;
    std::uint32_t result = WaitFailed;
    std::thread waiter([&] { result = event.wait(10000); });
    // May run before the waiter has begun to wait. The result is the same, because the signal
    // stays until a wait takes it.
    event.set();
    waiter.join();
    EXPECT_EQ(result, WaitObject0);
    EXPECT_FALSE(event.isSignalled());
}

TEST(Event, OneSetReleasesExactlyOneOfTwoWaiters)
{
    Event event;
    std::atomic<int> woken{0}, timedOut{0};
    auto wait = [&] {
        // The limit lets the thread that gets no signal finish, so both joins return.
        const std::uint32_t r = event.wait(150);
        (r == WaitObject0 ? woken : timedOut)++;
    };
    std::thread a(wait), b(wait);
    event.set();
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(timedOut.load(), 1);
}

TEST(WaitSet, AnswersTheLowestSignalledIndex)
{
    // Only the first event is manual-reset; the other two use the default mode, which is
    // auto-reset.
    Event first(Event::ResetMode::Manual), second, third;
    Waitable* objects[] = {&first, &second, &third};
    EXPECT_EQ(waitForMultipleObjects(3, objects, 0), WaitTimeout);

    third.set();
    second.set();
    // Index order decides, not the order of the sets: third was set first, yet second is answered.
    // Third keeps its signal for the next call.
    EXPECT_EQ(waitForMultipleObjects(3, objects, 0), WaitObject0 + 1);
    EXPECT_EQ(waitForMultipleObjects(3, objects, 0), WaitObject0 + 2);
    EXPECT_EQ(waitForMultipleObjects(3, objects, 0), WaitTimeout) << "auto-reset signals were taken";

    first.set();
    second.set();
    EXPECT_EQ(waitForMultipleObjects(3, objects, 0), WaitObject0);
    EXPECT_TRUE(second.isSignalled()) << "only the answered object is taken";
}

TEST(WaitSet, WatchesDescriptorsBesideEvents)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    Event event;
    DescriptorWaitable readable(pipeEnds[0]);
    DescriptorWaitable writable(pipeEnds[1], Waitable::Direction::Writable);

    Waitable* readSet[] = {&event, &readable};
    EXPECT_EQ(waitForMultipleObjects(2, readSet, 0), WaitTimeout);
    ASSERT_EQ(::write(pipeEnds[1], "x", 1), 1);
    EXPECT_EQ(waitForMultipleObjects(2, readSet, 0), WaitObject0 + 1);
    // DescriptorWaitable inherits the acquireSignal that takes nothing, and the byte is still in
    // the pipe.
    EXPECT_EQ(waitForMultipleObjects(2, readSet, 0), WaitObject0 + 1) << "a descriptor stays ready until read";

    Waitable* writeSet[] = {&writable};
    EXPECT_EQ(waitForMultipleObjects(1, writeSet, 0), WaitObject0);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST(WaitSet, RefusesBadSets)
{
    // Built at its final size and never grown, so the pointers collected below stay valid.
    std::vector<Event> events(MaximumWaitObjects + 1);
    std::vector<Waitable*> objects;
    for (Event& e : events)
        objects.push_back(&e);
    // Signals index 64. The wait over 65 objects must still fail on the count, and the one over
    // the first 64 must time out because this event lies outside it.
    events.back().set();

    EXPECT_EQ(waitForMultipleObjects(MaximumWaitObjects + 1, objects.data(), 0), WaitFailed);
    EXPECT_EQ(getLastError(), EINVAL);
    EXPECT_EQ(waitForMultipleObjects(0, objects.data(), 0), WaitFailed);
    EXPECT_EQ(waitForMultipleObjects(MaximumWaitObjects, objects.data(), 0), WaitTimeout);

    Waitable* withNull[] = {objects[0], nullptr};
    EXPECT_EQ(waitForMultipleObjects(2, withNull, 0), WaitFailed);
    EXPECT_EQ(getLastError(), EBADF);
    DescriptorWaitable closed(-1);
    Waitable* withClosed[] = {&closed};
    EXPECT_EQ(waitForMultipleObjects(1, withClosed, 0), WaitFailed);
}

TEST(WaitSet, TimeOutKeepsItsLimit)
{
    Event event;
    const std::uint64_t start = getTickCount();
    EXPECT_EQ(event.wait(40), WaitTimeout);
    // Only a lower bound is checked; a busy machine may take longer.
    EXPECT_GE(getTickCount() - start, 40u);
}

TEST(Clock, SleepLastsAtLeastItsTime)
{
    const std::uint64_t start = getTickCount();
    Win32::sleep(20);
    EXPECT_GE(getTickCount() - start, 20u);
    Win32::sleep(0);
}
