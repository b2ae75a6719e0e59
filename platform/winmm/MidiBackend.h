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

// Receives a device's input on the thread of its source; the calls only
// queue the data and never call back into the source.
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
};

// An open connection to a device; destroying it disconnects.
class OutputLink {
public:
    virtual ~OutputLink() = default;
    virtual bool alive() const = 0;
    virtual bool sendShort(const std::uint8_t* data, std::size_t length) = 0;
    // Sends one long message; ticket identifies it for longFinished.
    virtual bool sendLong(const std::uint8_t* data, std::size_t length, const void* header, std::uint64_t& ticket) = 0;
    // True once the device has taken the message (it may then be reported done).
    virtual bool longFinished(std::uint64_t ticket) = 0;
};

struct PortInfo {
    enum class Source { Sequencer, Loopback };
    Source source = Source::Sequencer;
    int client = 0;
    int port = 0;
    std::string name;
    bool readable = false; // the device sends: an input device
    bool writable = false; // the device receives: an output device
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

} // namespace WinMM::detail
