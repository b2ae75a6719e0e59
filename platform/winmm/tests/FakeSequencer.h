#pragma once

// A stand-in for the kernel's ALSA sequencer, behind the layer's driver
// interface, for tests on machines with or without /dev/snd.
//
// It behaves as the kernel does where the layer depends on it:
// - a hardware port (a kernel client's MIDI port) writes every event it
//   gets into a raw MIDI buffer of 4,096 bytes that drains at the port's
//   wire speed; a piece of an event that does not fit is dropped with the
//   rest of the event, and the sender is told nothing;
// - an event addressed to a port or client that is not there fails with
//   -ENOENT;
// - ports and clients that come and go, the program's own among them, are
//   announced to the subscribers of the system announce port (0:1);
// - a variable-length event to a software port must fit the receiving
//   client's event pool (200 cells of 28 bytes), else it fails with -ENOMEM;
// - input from a device reaches the program's ports subscribed to it.
// Events to software ports are recorded; the bytes of every event come from
// alsa-lib's own MIDI event coder.

#include "platform/winmm/MidiApi.h"
#include "platform/winmm/SequencerDriver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace WinMM::testing {

class FakeSequencer : public SequencerDriver {
public:
    using Clock = std::chrono::steady_clock;
    using Address = std::pair<int, int>;

    // An event as a port received it.
    struct Received {
        int type = 0; // SND_SEQ_EVENT_*
        std::vector<std::uint8_t> bytes;
    };

    // present false: the machine has no sequencer (open fails).
    explicit FakeSequencer(bool present = true);
    ~FakeSequencer() override;

    // Devices. A hardware port drains bytesPerSecond (MIDI's DIN speed by default).
    void addHardwarePort(int client, const std::string& clientName, const std::string& portName, int port = 0,
                         double bytesPerSecond = 3125.0);
    void addSoftwarePort(int client, const std::string& clientName, const std::string& portName, int port = 0);
    // Unplugs a port or a whole client; announce false leaves the announcement out.
    void removePort(int client, int port, bool announce = true);
    void removeClient(int client, bool announce = true);
    // The exit of a port announced now: with removePort(..., false) before,
    // an exit the kernel queued that the program reads only later.
    void announceExit(int client, int port);
    // The sequencer stops answering: the poll reports an error.
    void breakDown();

    // Device -> program: to every port of the program subscribed to the device.
    void sendFromDevice(int client, int port, const std::vector<std::uint8_t>& bytes);
    // An event as another client may craft it, passed on as it stands.
    void sendEventFromDevice(int client, int port, const snd_seq_event_t& event);
    // While full, every output answers -EAGAIN (no room in the pool).
    void setOutputFull(bool full);

    // What reached a hardware port's wire, what it dropped, and what a software
    // port received.
    std::vector<std::uint8_t> wire(int client, int port = 0) const;
    std::size_t lost(int client, int port = 0) const;
    std::vector<Received> received(int client, int port = 0) const;
    // Subscriptions of the program's ports to and from the device.
    bool subscribed(int client, int port = 0) const;

    // Program -> device as it happens: called once for each event that
    // reached a port, after it is recorded: for a hardware port with the
    // bytes of it that reached the wire (not called when none did), for a
    // software port with the event as received. It runs on the thread that
    // output the event with no lock of the sequencer held, so it may answer
    // through sendFromDevice; calls from two threads may overlap. Setting
    // another receiver (or none) and removing the port wait until calls in
    // progress on other threads have returned. A port that is not there
    // takes no receiver.
    using Receiver = std::function<void(const Received& event)>;
    void setReceiver(int client, int port, Receiver receiver);

    // SequencerDriver.
    int open(const std::string& clientName) override;
    void close() override;
    std::vector<SequencerPort> ports() override;
    int createPort(const std::string& name, unsigned capability, unsigned type) override;
    int deletePort(int port) override;
    int connectFrom(int ourPort, int client, int port) override;
    int connectTo(int ourPort, int client, int port) override;
    bool connected(int ourPort, int client, int port, bool fromOther) override;
    int output(snd_seq_event_t& event) override;
    std::vector<pollfd> pollDescriptors() override;
    unsigned short pollEvents(std::vector<pollfd>& fds) override;
    int input(snd_seq_event_t** event) override;

    static constexpr int OwnClient = 128;
    static constexpr std::size_t RawBufferSize = 4096;
    static constexpr std::size_t PoolCells = 200;
    static constexpr std::size_t CellSize = 28;

private:
    struct Port {
        SequencerPort info;
        double bytesPerSecond = 0.0;
        double fill = 0.0;
        Clock::time_point at = Clock::now();
        std::vector<std::uint8_t> wire;
        std::size_t lost = 0;
        std::vector<Received> received;
        std::shared_ptr<const Receiver> receiver;
    };
    // A receiver's call in progress, by thread.
    struct Call {
        std::thread::id thread;
        const Receiver* receiver;
    };
    struct Pending {
        snd_seq_event_t event;
        std::vector<std::uint8_t> data;
        bool asItStands = false; // a crafted event: its data pointer is left alone
    };

    void addPort(SequencerPort info, double bytesPerSecond);
    void announce(int type, int client, int port); // lock held
    void queueInput(int ourPort, snd_seq_event_t event, std::vector<std::uint8_t> data,
                    bool asItStands = false);                        // lock held
    std::vector<std::uint8_t> bytesOf(const snd_seq_event_t& event); // lock held
    // Hands an event that reached port to its receiver, without m_lock
    // (held by guard on entry, released on return); answers 0.
    int reach(std::unique_lock<std::mutex>& guard, const Port& port, Received event);
    // With m_lock held by guard: until no other thread runs a call of receiver.
    void waitForCalls(std::unique_lock<std::mutex>& guard, const Receiver* receiver);

    mutable std::mutex m_lock;
    std::condition_variable m_callsChanged;
    std::vector<Call> m_calls;
    bool m_present;
    bool m_open = false;
    bool m_broken = false;
    bool m_full = false;
    int m_eventFd = -1;
    int m_nextOwnPort = 0;
    std::map<Address, Port> m_ports;
    std::set<int> m_ownPorts;
    std::set<std::pair<Address, int>> m_from; // device -> our port
    std::set<std::pair<int, Address>> m_to;   // our port -> device
    std::deque<Pending> m_input;
    Pending m_current;
    snd_midi_event_t* m_coder = nullptr;
};

// Puts a machine without a sequencer behind the layer (test programs do this
// first, so that they see the same devices on every machine), and lists the
// devices once, so that the layer forgets the numbers it gave the clients of
// the driver before.
inline void useNoSequencer()
{
    setSequencerDriver(std::make_shared<FakeSequencer>(false));
    midiOutGetNumDevs();
}

} // namespace WinMM::testing
