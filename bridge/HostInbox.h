#pragma once

// What the host's audio thread hands the editor: notes and host-parameter
// values. The audio thread only stores them, without a lock and without an
// allocation; a worker thread of its own, woken at once, hands them on.
//
// Notes: a ring of 3-byte records made at construction; a full ring drops
// the newest note (counted). Values: one slot per host parameter, reserved
// before the host's values arrive; a slot holds the latest normalized value
// not yet handed on, so a burst of values for one parameter ends in its last
// one, and the slots are handed on in the order their values arrived.
//
// Threads: postNote and postValue from any number of audio threads; reserve
// from the UI thread (also while audio threads post); the sinks run on the
// worker only. stop, flush and quiesce from any thread but the worker.

#include "bridge/VstBridgeApi.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

class HostInbox {
public:
    using NoteSink = std::function<void(const std::uint8_t* bytes)>;
    using ValueSink = std::function<void(ParamID id, double normalized)>;

    static constexpr std::size_t kNoteCapacity = 1024;
    static constexpr std::size_t kValueSlots = 1024;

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
    struct NoteCell {
        std::atomic<std::size_t> sequence{0};
        std::uint8_t bytes[3] = {};
    };
    struct ValueSlot {
        std::atomic<ParamID> id;
        std::atomic<double> value{0.0};
        // The arrival number of the value waiting here, 0 when none waits.
        std::atomic<std::uint64_t> arrival{0};
    };
    struct Pending {
        std::uint64_t arrival;
        ParamID id;
        double value;
    };

    void run();
    void wake();
    void drain();
    ValueSlot* slotOf(ParamID id);

    NoteSink m_notes;
    ValueSink m_values;

    std::array<NoteCell, kNoteCapacity> m_ring;
    std::atomic<std::size_t> m_enqueue{0};
    std::size_t m_dequeue = 0; // the worker's

    std::array<ValueSlot, kValueSlots> m_slots;
    std::atomic<std::uint64_t> m_arrivals{0};
    std::array<Pending, kValueSlots> m_pending; // the worker's

    std::atomic<std::uint64_t> m_posted{0};
    std::atomic<std::uint64_t> m_handedOn{0};
    std::atomic<std::uint64_t> m_droppedNotes{0};
    std::atomic<std::uint32_t> m_wake{0};
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_inSink{0};
    std::thread m_worker;
};
