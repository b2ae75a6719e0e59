// Before Qt: the instrument has a member named like Qt's emit keyword.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/midi/TimerThreads.h"
#include "core/midi/tests/support/RecordingMemory.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/SettingsSandbox.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using CoreMidiTesting::RecordingMemory;
using namespace std::chrono_literals;

namespace {

// Counts timeOut() where it is emitted and notes when the first came.
struct Expiries {
    // With a direct connection the lambda runs in the thread that emits. A queued one would wait
    // for an event loop, which the test thread does not run while it sleeps.
    explicit Expiries(CTimerThread& timer)
    {
        clock.start();
        QObject::connect(
            &timer, &CTimerThread::timeOut, &timer,
            [this] {
                // fetch_add returns the old count, which is 0 for the first time-out only, so
                // later ones leave firstMs alone.
                if (count.fetch_add(1) == 0)
                    firstMs = clock.elapsed();
            },
            Qt::DirectConnection);
    }
    QElapsedTimer clock;
    std::atomic<int> count{0};
    // Stays -1 until a time-out comes, so a timer that never fired also fails the lower bound on
    // firstMs.
    std::atomic<qint64> firstMs{-1};
};

} // namespace

TEST(CTimerThread, FiresOncePerUnkickedPeriodAndStopsPromptly)
{
    {
        CTimerThread timer(100);
        Expiries expiries(timer);
        timer.start();
        // Read before the kick, so the measured span can only be longer than the real one and the
        // lower bound of 100 ms holds however slowly the thread runs.
        const qint64 kicked = expiries.clock.elapsed();
        timer.startTimer();
        // Covers four periods of 100 ms: a timer that re-armed itself would be counted several
        // times.
        std::this_thread::sleep_for(450ms);
        EXPECT_EQ(expiries.count.load(), 1) << "kicked once: exactly one time-out";
        EXPECT_GE(expiries.firstMs.load() - kicked, 100) << "never sooner than a whole interval";
    }
    {
        CTimerThread timer(100);
        Expiries expiries(timer);
        timer.start();
        // Eight kicks 50 ms apart last about 400 ms, four times the interval, but each comes when
        // only half of it has passed.
        for (int i = 0; i < 8; ++i) {
            timer.startTimer();
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(expiries.count.load(), 0) << "kicked every 50 ms";
        timer.stopTimer();
    }
    {
        CTimerThread timer(100);
        Expiries expiries(timer);
        timer.start();
        timer.startTimer();
        timer.stopTimer();
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(expiries.count.load(), 0) << "stopped right after the kick";
    }
    QElapsedTimer clock;
    {
        CTimerThread timer(10000);
        timer.start();
        timer.startTimer();
        std::this_thread::sleep_for(20ms);
        // The last statement of the scope, so the clock times little more than the destructor. The
        // 20 ms sleep before it gives the timer's thread time to begin its 10-second wait.
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 1000) << "a running timer is destroyed without waiting its interval";
}

TEST(ActiveSenseRequest, AsksForTheHeartBeatOncePerQuietPeriod)
{
    SettingsSandbox settings;
    // The whole message is compared, so the 3 in 0x33 has to agree with the device number 3 set
    // below for both the instrument and the preferences.
    const std::vector<std::uint8_t> request = {0xF0, 0x43, 0x33, 0x7F, 0x1C, 0x00, 0x70, 0x00, 0x06, 0xF7};

    vi::Config config;
    config.deviceSetting = 3;
    vi::VirtualInstrument instrument(config);
    std::atomic<int> answers{0};
    instrument.connect([&](std::span<const std::uint8_t> bytes, int) {
        // The size check must come first, as it guards the read of index 8. Bytes 6 to 8 of an
        // answer carry the same 70 00 06 as the request.
        if (bytes.size() > 8 && bytes[6] == 0x70 && bytes[7] == 0x00 && bytes[8] == 0x06)
            ++answers;
    });

    RecordingMemory* memory = RecordingMemory::make();
    memory->MAPI_prefs()->setValue(0, 3);
    // Set before the ActiveSenseRequest is built, so that it works with the short period from the
    // start.
    memory->timing().activeSenseMs = 100;
    memory->setSink([&](std::span<const std::uint8_t> bytes) { instrument.fromEditor(bytes); });
    {
        ActiveSenseRequest sense(memory);
        std::this_thread::sleep_for(450ms);
    }
    const auto sent = memory->sent();
    // 450 ms hold four periods of 100 ms. The bounds of 2 and 5 leave room for a thread that wakes
    // late, yet still tell a repeated request from a single one.
    EXPECT_GE(sent.size(), 2u);
    EXPECT_LE(sent.size(), 5u);
    for (const auto& bytes : sent)
        EXPECT_EQ(bytes, request);
    EXPECT_EQ(answers.load(), static_cast<int>(sent.size())) << "the instrument answers each request";

    // Restarted well within every period, for more than two periods: no
    // request. A busy machine may oversleep a restart past the period; the
    // longest gap is measured, so only a request after short gaps counts.
    memory->clear();
    // 25 restarts 30 ms apart take about 750 ms, or two and a half periods of 300 ms.
    memory->timing().activeSenseMs = 300;
    auto longestGap = std::chrono::steady_clock::duration::zero();
    {
        ActiveSenseRequest sense(memory);
        auto last = std::chrono::steady_clock::now();
        for (int i = 0; i < 25; ++i) {
            std::this_thread::sleep_for(30ms);
            sense.restart();
            const auto now = std::chrono::steady_clock::now();
            longestGap = std::max(longestGap, now - last);
            last = now;
        }
    }
    if (longestGap < 300ms)
        EXPECT_TRUE(memory->sent().empty()) << "restarted every 0.1 period";
    memory->Release();

    // make(false) gives a memory whose MAPI_prefs() returns null. The 200 ms below are four
    // periods, so a request would have had time to show.
    RecordingMemory* without = RecordingMemory::make(false);
    without->timing().activeSenseMs = 50;
    {
        ActiveSenseRequest sense(without);
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_TRUE(without->sent().empty()) << "no preferences, no requests";
    without->Release();
}

namespace {

// What the callbacks of a CTimer saw.
class Firings : public QObject {
public:
    // Guards the list of times, which the callback may extend in another thread while the test
    // reads it.
    std::mutex lock;
    std::vector<qint64> at;
    QElapsedTimer clock;
    CTimer* timer = nullptr;
    bool restartShort = false;

    // Static, because CTimer takes a plain function and its argument. The cast is unchecked: the
    // argument given to setTimeoutCallback must be a Firings.
    static void record(QObject* argument)
    {
        auto* self = static_cast<Firings*>(argument);
        std::lock_guard<std::mutex> guard(self->lock);
        self->at.push_back(self->clock.elapsed());
        // Only the first firing restarts the timer, from inside its own callback. timer must be
        // set before restartShort is used.
        if (self->restartShort && self->at.size() == 1)
            self->timer->start(50);
    }
    // Returns a copy made under the lock, so the test can go through it while further firings
    // arrive.
    std::vector<qint64> times()
    {
        std::lock_guard<std::mutex> guard(lock);
        return at;
    }
};

} // namespace

TEST(CTimer, KeepsAQtTimersRules)
{
    {
        Firings firings;
        firings.clock.start();
        CTimer timer;
        std::atomic<int> emitted{0};
        QObject::connect(
            &timer, &CTimer::timeout, &timer, [&] { ++emitted; }, Qt::DirectConnection);
        timer.setTimeoutCallback(&Firings::record, &firings);
        timer.setSingleShot(true);
        timer.start(50);
        // Six times the interval, so a timer that ignored setSingleShot would fire again.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(firings.times().size(), 1u) << "a single shot fires once";
        EXPECT_EQ(emitted.load(), 1) << "after its callback, the signal";
        EXPECT_FALSE(timer.isActive());
    }
    {
        Firings firings;
        CTimer timer;
        timer.setTimeoutCallback(&Firings::record, &firings);
        // The callback is set but start() was never called, so expire() has nothing to bring
        // forward.
        timer.expire();
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(firings.times().empty()) << "expire() on an idle timer";
    }
    {
        Firings firings;
        firings.clock.start();
        CTimer timer;
        firings.timer = &timer;
        firings.restartShort = true;
        timer.setTimeoutCallback(&Firings::record, &firings);
        // The first firing comes at about 200 ms and restarts the timer with 50, so the second is
        // due near 250. Had the old interval stayed, it would come near 400, after the 330 ms
        // wait.
        timer.start(200);
        std::this_thread::sleep_for(330ms);
        timer.stop();
        const auto at = firings.times();
        // ASSERT rather than EXPECT: the lines below read at[1], which must exist.
        ASSERT_GE(at.size(), 2u);
        // 45 instead of 50 allows for times kept in whole milliseconds.
        EXPECT_GE(at[1] - at[0], 45) << "start(50) from the callback";
        EXPECT_LT(at[1] - at[0], 150) << "the next firing comes 50 ms after the callback, not 200";
    }
}
