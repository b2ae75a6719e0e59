#pragma once

// In-process loopback devices: a virtual instrument behind one input and
// one output port of the multimedia-MIDI layer, for tests.
//
// While a LoopbackDevice lives it is listed among the devices of both
// directions like a sequencer port of client clientNumber, with the same
// naming and ordering rules (MidiApi.h); destroying it unplugs it: open
// inputs receive nothing more and outputs answer MMSYSERR_NODRIVER.
//
// Thread-safe: the test thread sends and inspects while the layer's threads
// deliver and complete.

#include "platform/winmm/winmm_export.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WinMM {

// The device name under which a sequencer port is listed: the port name,
// preceded by "client: " unless the port name already begins with the
// client name; numbered suffixes such as "(24:0)" and surrounding blanks
// are dropped. ordinal is the number of the port's client among the clients
// of the same name (from 1; MidiApi.h says how it is given); from 2 on, the
// client name is followed by " <ordinal>" ("Synth 2: In", "Synth 2 Port1"
// for a port "Synth Port1"). A port without any name is "MIDI port".
WINMM_API std::string midiDeviceName(const std::string& clientName, const std::string& portName, int ordinal = 1);

class LoopbackPort;

class WINMM_API LoopbackDevice {
public:
    using Clock = std::chrono::steady_clock;

    // What the computer sent to the device, one entry per message.
    struct Received {
        std::vector<std::uint8_t> bytes;
        bool longMessage = false;
        const void* header = nullptr; // the MIDIHDR of a long message
        Clock::time_point handedOver; // when the layer gave it to the device
        Clock::time_point completed;  // when the device reported it done
        bool done = false;
    };

    // clientNumber < 0 takes the next free number from 128 on.
    LoopbackDevice(const std::string& clientName, const std::string& portName, int clientNumber = -1,
                   int portNumber = 0);
    ~LoopbackDevice();
    LoopbackDevice(const LoopbackDevice&) = delete;
    LoopbackDevice& operator=(const LoopbackDevice&) = delete;

    // The device name of the first client of this name (see midiDeviceName).
    std::string name() const;
    int clientNumber() const;

    // Device → computer, to every open input of this device that has been
    // started: a short message of 1 to 3 bytes, or one system-exclusive
    // fragment (any bytes; the layer puts it into the queued input buffers).
    void sendShort(const std::vector<std::uint8_t>& bytes);
    void sendSysex(const std::vector<std::uint8_t>& bytes);

    // Computer → device.
    std::vector<Received> received() const;
    // Forgets what was received; a long message still playing then completes
    // at once.
    void clearReceived();
    // Waits until at least count messages were received (or completed, for
    // waitForCompleted); false after timeout.
    bool waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
    bool waitForCompleted(std::size_t count, std::chrono::milliseconds timeout) const;

    // How the device plays long messages: each takes delay before it is
    // reported done; while held, none is reported done (a stuck driver).
    void setCompletionDelay(std::chrono::milliseconds delay);
    void setHoldCompletions(bool hold);

    // Computer → device as it happens: called once for each message the
    // computer sends (a short message, or one long message as handed over,
    // which may be one chunk of a longer system-exclusive message), after it
    // is logged. It runs on the thread that hands the message over (the
    // layer's output thread for long messages, the sender's for short ones)
    // with no lock of the device held, so it may answer through sendShort
    // or sendSysex; calls from two threads may overlap. Setting another
    // receiver (or none) and destroying the device wait until calls in
    // progress on other threads have returned; a receiver may replace itself.
    using Receiver = std::function<void(const std::vector<std::uint8_t>& bytes, bool longMessage)>;
    void setReceiver(Receiver receiver);

private:
    std::shared_ptr<LoopbackPort> m_port;
};

} // namespace WinMM
