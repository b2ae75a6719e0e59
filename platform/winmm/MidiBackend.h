#pragma once

// Inside the layer: what a source of devices (the ALSA sequencer, the
// loopback registry) provides to the handles of MidiApi.cpp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace WinMM {
class LoopbackPort;
}

namespace WinMM::detail {

// Receives a device's input on the thread of its source. A short message may
// reach the input's callback at once, so the source makes these calls
// without its own locks but one that only guards its list of inputs: the
// callback may use the layer (send MIDI) but must not close the input.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void shortMessage(std::uint32_t packed) = 0;
    virtual void sysexData(const std::uint8_t* data, std::size_t length) = 0;
};

// An open connection from a device to an input; destroying it disconnects,
// and no call of the sink follows.
class InputLink {
public:
    virtual ~InputLink() = default;
    // False once the device has gone.
    virtual bool alive() const = 0;
};

// An open connection to a device; destroying it disconnects. The send calls
// are made by one thread at a time; cancel may come from any thread.
class OutputLink {
public:
    virtual ~OutputLink() = default;
    // False once the device has gone: nothing can be sent any more.
    virtual bool alive() const = 0;
    virtual bool sendShort(const std::uint8_t* data, std::size_t length) = 0;
    // Sends one long message and returns once it has left the computer:
    // true when all of it did, false when the device refused it, went away
    // or the send was cancelled. Sends are numbered upwards by the caller.
    virtual bool sendLong(const std::uint8_t* data, std::size_t length, const void* header,
                          std::uint64_t sendNumber) = 0;
    // Cuts short the send of that number and every earlier one, running or
    // not begun yet: they return soon, with false.
    virtual void cancel(std::uint64_t sendNumber) = 0;
    // The pace of a paced device's port, for every link to that port; false
    // for a device that is not paced.
    virtual bool setBytesPerSecond(std::uint32_t) { return false; }
};

struct PortInfo {
    enum class Source { Sequencer, Loopback };
    Source source = Source::Sequencer;
    int client = 0;
    int port = 0;
    std::string clientName;
    std::string portName;
    std::string name;      // the device name, made by the layer from the two above
    bool readable = false; // the device sends: an input device
    bool writable = false; // the device receives: an output device
    bool hardware = false; // behind a kernel MIDI buffer that drains at wire speed
    std::shared_ptr<LoopbackPort> loopback;
};

// Devices of the ALSA sequencer (none when it cannot be opened).
void listSequencerPorts(std::vector<PortInfo>& ports);
std::unique_ptr<InputLink> connectSequencerInput(const PortInfo& port, InputSink* sink);
std::unique_ptr<OutputLink> connectSequencerOutput(const PortInfo& port);

// Loopback devices.
void listLoopbackPorts(std::vector<PortInfo>& ports);
std::unique_ptr<InputLink> connectLoopbackInput(const PortInfo& port, InputSink* sink);
std::unique_ptr<OutputLink> connectLoopbackOutput(const PortInfo& port);

// Tells the listeners of midiAddDeviceChangeCallback that devices came or went.
void raiseDeviceChange();

} // namespace WinMM::detail
