#pragma once

// What the host's audio thread hands the editor: notes and host-parameter
// values. The audio thread only stores them (release order), without a
// lock, an allocation or a system call; a worker thread of its own looks
// for them on a short timed wait and hands them on.
//
// Notes: a ring of 3-byte records made at construction; a full ring drops
// the newest note (counted). Values: one slot per host parameter, reserved
// before the host's values arrive; a slot holds the latest normalized value
// not yet handed on, so a burst of values for one parameter ends in its last
// one. Every note and value takes an arrival number, and they leave in the
// order of their numbers: a worker that falls behind by several blocks
// still hands on the values and notes of one block before those of the
// next (a value that was replaced by a later one of its parameter takes the
// later one's place).
//
// Threads: postNote and postValue from any number of audio threads (the
// order is kept among the posts of one thread); reserve from the UI thread
// (also while audio threads post); the sinks run on the worker only. stop,
// flush and quiesce from any thread but the worker.

#include "bridge/VstBridgeApi.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class HostInbox {
public:
    using NoteSink = std::function<void(const std::uint8_t* bytes)>;
    using ValueSink = std::function<void(ParamID id, double normalized)>;

    static constexpr std::size_t kNoteCapacity = 1024;
    static constexpr std::size_t kValueSlots = 1024;
    // How often the worker looks while a host is sending, and once nothing
    // came for kQuietAfter: what is posted waits at most about that long.
    static constexpr std::chrono::microseconds kBusyPoll{250};
    static constexpr std::chrono::microseconds kQuietPoll{1500};
    static constexpr std::chrono::milliseconds kQuietAfter{250};

    // Starts the worker.
    HostInbox(NoteSink notes, ValueSink values);
    ~HostInbox();
    HostInbox(const HostInbox&) = delete;
    HostInbox& operator=(const HostInbox&) = delete;

    // A slot for id's values; false when every slot is taken.
    bool reserve(ParamID id);

    // Audio thread. False: dropped (a full ring, an id without a slot, a
    // stopped inbox).
    bool postNote(const std::uint8_t bytes[3]);
    bool postValue(ParamID id, double normalized);

    // Waits until what was posted before the call has been handed on (at
    // most about five seconds). True when it was.
    bool flush();
    // Waits until the worker is inside no sink: a sink that began before
    // the call has ended when it returns.
    void quiesce();
    // Ends the worker; what was not handed on yet is dropped. Idempotent.
    void stop();

    std::uint64_t droppedNotes() const { return m_droppedNotes.load(std::memory_order_relaxed); }

private:
    // A cell and a slot never straddle two cache lines: a post touches one.
    struct alignas(32) NoteCell {
        std::atomic<std::size_t> sequence{0};
        std::uint64_t arrival = 0;
        std::uint8_t bytes[3] = {};
    };
    struct alignas(32) ValueSlot {
        std::atomic<ParamID> id;
        std::atomic<double> value{0.0};
        // The arrival number of the value waiting here: 0 when none waits,
        // kWriting while a post stores a new one.
        std::atomic<std::uint64_t> arrival{0};
    };
    struct Pending {
        std::uint64_t arrival;
        ParamID id;
        double value;
    };

    void run();
    // One round: everything complete when it begins, in arrival order.
    // False when nothing new had come.
    bool drain();
    ValueSlot* slotOf(ParamID id);

    NoteSink m_notes;
    ValueSink m_values;

    std::array<NoteCell, kNoteCapacity> m_ring;
    std::size_t m_dequeue = 0; // the worker's

    std::array<ValueSlot, kValueSlots> m_slots;
    std::array<Pending, kValueSlots> m_pending; // the worker's

    // Arrival numbers taken, and posts complete: with one audio thread the
    // first m_complete numbers are all in the ring or the slots. What a post
    // reads and writes besides its cell or slot lies on this one line.
    alignas(64) std::atomic<std::uint64_t> m_arrivals{0};
    std::atomic<std::uint64_t> m_complete{0};
    std::atomic<std::size_t> m_enqueue{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint64_t> m_droppedNotes{0};

    alignas(64) std::atomic<std::uint64_t> m_handedOn{0};
    std::atomic<int> m_inSink{0};
    // The worker's sleep: stop and flush cut it short; the audio thread
    // never touches it.
    std::mutex m_sleepLock;
    std::condition_variable m_sleep;
    bool m_kick = false; // guarded by m_sleepLock
    std::thread m_worker;
};
