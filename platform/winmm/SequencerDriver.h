#pragma once

// The few ALSA sequencer calls the multimedia-MIDI layer makes, behind one
// interface, so that the layer's logic can be run against a stand-in that
// behaves like the kernel (tests) as well as against alsa-lib (the program).
//
// The layer uses one driver for the process. It opens it on first use, asks
// again after a failed open (the sequencer module may be loaded later), and
// makes every call but input() under its own lock; input() and the poll run
// on the layer's input thread.

#include "platform/winmm/winmm_export.h"

#include <alsa/asoundlib.h>

#include <memory>
#include <string>
#include <vector>

namespace WinMM {

// A port of another client, as the sequencer lists it.
struct SequencerPort {
    int client = 0;
    int port = 0;
    std::string clientName;
    std::string portName;
    unsigned capability = 0; // SND_SEQ_PORT_CAP_*
    unsigned type = 0;       // SND_SEQ_PORT_TYPE_*
    bool kernelClient = false;
};

class WINMM_API SequencerDriver {
public:
    virtual ~SequencerDriver();
    // Opens the program's client under that name: its client number, or a
    // negative errno (no sequencer on this machine).
    virtual int open(const std::string& clientName) = 0;
    virtual void close() = 0;
    // Every port of every other client, the system client's included.
    virtual std::vector<SequencerPort> ports() = 0;
    // A port of the program's client: its number, or a negative errno.
    virtual int createPort(const std::string& name, unsigned capability, unsigned type) = 0;
    virtual int deletePort(int port) = 0;
    // Subscriptions from another port to ours, and from ours to another.
    virtual int connectFrom(int ourPort, int client, int port) = 0;
    virtual int connectTo(int ourPort, int client, int port) = 0;
    // Whether that subscription still stands (a port's exit takes its
    // subscriptions with it): from the other port to ours (fromOther), or
    // from ours to the other.
    virtual bool connected(int ourPort, int client, int port, bool fromOther) = 0;
    // Sends the event at once to the destination it names: 0, or a negative
    // errno (-ENOENT: no such client or port; -EAGAIN: no room, try again).
    virtual int output(snd_seq_event_t& event) = 0;
    // The descriptors that become readable when input waits.
    virtual std::vector<pollfd> pollDescriptors() = 0;
    // What the poll reported for those descriptors, as poll events.
    virtual unsigned short pollEvents(std::vector<pollfd>& fds) = 0;
    // The next input event, valid until the next call: a non-negative number
    // when one was read, -EAGAIN when none waits, -ENOSPC when input was
    // lost (reading goes on), another negative errno on failure.
    virtual int input(snd_seq_event_t** event) = 0;
};

// The driver over alsa-lib ("default" sequencer). ALSA's error messages are
// kept quiet while it opens; the process's own error handler is restored.
WINMM_API std::shared_ptr<SequencerDriver> alsaSequencerDriver();

// Replaces the process's driver (null: alsa-lib again). Call it while no
// device of the sequencer is open; tests use it to put a stand-in behind
// the layer. Setting TIRN_WINMM_HIDE_SEQUENCER in the environment hides the
// machine's sequencer the same way (no sequencer devices are listed).
WINMM_API void setSequencerDriver(std::shared_ptr<SequencerDriver> driver);

} // namespace WinMM
