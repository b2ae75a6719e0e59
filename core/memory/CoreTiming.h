#pragma once

#include "core/console_export.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// Every interval and wait of the editor core and its MIDI machinery, in ms,
// with the one monotonic clock they are measured on. One record per memory:
// each wait and delay takes its value from here, so a test shortens the
// record (or moves the clock on) instead of waiting the real time.
//
// The intervals are set before the memory's threads start and only read
// afterwards; the clock may be moved on from any thread.
struct CONSOLE_API CoreTiming {
    // No heart beat from the instrument for this long: it is gone.
    int heartBeatMs = 10000;
    // No progress of a bulk transfer for this long: it failed.
    int bulkWatchdogMs = 20000;
    // A voice change counts as finished after this long.
    int voiceChangeWaitMs = 5000;
    // A document waiting for ports scans them again after this long.
    int portRescanMs = 5000;
    // waitUntilBulkIdle: sleeps of a step, at most the limit.
    int bulkIdleStepMs = 100;
    int bulkIdleLimitMs = 29999;
    // Edits closer together than this form one undo step; 0 takes the
    // platform's cursor-flash time.
    int undoIntervalMs = 0;
    // The heart-beat request goes out once per period.
    int activeSenseMs = 500;
    // The identity check: waiting for a heart beat, then for the reply.
    int identityHeartBeatWaitMs = 3000;
    int identityReplyWaitMs = 5000;
    // The synchronous bulk sender: bracket polls, and the longest wait.
    int bulkSenderPollMs = 200;
    int bulkSenderLimitMs = 120000;
    // A wait on the GUI thread processes events between slices of this.
    int guiWaitSliceMs = 50;
    // Input quiet for this long counts as finished.
    int quietWindowMs = 500;
    // waitReceiveIdle gives up after this long.
    int receiveIdleLimitMs = 30000;
    // The total recall polls the memory's lock at this step.
    int totalRecallLockPollMs = 500;
    // A thread asked to stop: the polite wait, then the last one.
    int abortThreadMs = 10000;
    int abortThreadLimitMs = 20000;
    // A document restored right after the editor changed the instrument's
    // mode waits this long first, so the instrument has settled.
    int modeChangeSettleMs = 3000;

    // The monotonic clock in ms (steady, from an arbitrary origin), moved
    // on by advanceClock.
    std::int64_t nowMs() const;
    // Moves the clock on by ms for everything that reads nowMs (tests).
    void advanceClock(std::int64_t ms) { m_offsetMs.fetch_add(ms, std::memory_order_relaxed); }
    // A deadline ms from now on the monotonic clock of the waits (none,
    // the clock's end, for ms < 0).
    using Clock = std::chrono::steady_clock;
    static Clock::time_point deadline(int ms)
    {
        return ms < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms);
    }

private:
    std::atomic<std::int64_t> m_offsetMs{0};
};
