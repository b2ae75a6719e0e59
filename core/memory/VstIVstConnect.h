#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// One entry of a host's port list: a name and an identifier, both as the
// host gave them (8-bit text). The first entry of a list stands for no port.
struct HostPortEntry {
    QByteArray name;
    QByteArray identifier;
};
using HostPortList = QList<HostPortEntry>;

// The editor connection's face towards the plug-in, which the memory
// receives through setHostConnection. The editor bridge implements it;
// every operation is forwarded to the plug-in's controller where one is
// attached. The memory does not own it and never deletes it through this
// face. Operations keep this order: the bridge is compiled against it.
class VstIVstConnect {
public:
    // MIDI the editor plays, to the host (length in bytes).
    virtual void sendMidiToHost(const std::uint8_t* bytes, std::int32_t length) = 0;
    // The host's audio inputs; null without a controller. The list stays
    // the controller's.
    virtual HostPortList* getAudioInputPorts() = 0;
    // Four identifiers: output 1 left, right, output 2 left, right; null or
    // empty means none.
    virtual void setAudioInputPorts(const char* const ids[4]) = 0;
    // The host's MIDI ports; null without a controller.
    virtual HostPortList* getMidiOutputPorts() = 0;
    virtual void setMidiOutputPort(const char* id) = 0;
    virtual void selectHostChannel(std::int32_t midiChannel) = 0;
    // Writes a preset file that carries the user voice.
    virtual void saveVoicePreset(std::int32_t bank, std::int32_t number) = 0;
    // eventType: 2 press, 5 move with the button held, 3 release; id: the
    // host-parameter number.
    virtual void editGesture(std::int32_t eventType, std::uint32_t id) = 0;
    // A published parameter changed (id: its host-parameter number).
    virtual void parameterChanged(std::uint32_t id) = 0;
    // Asks the host to restart the component (it re-reads the latency).
    virtual void restartLatency() = 0;
    // The port check: true when no controller is attached.
    virtual bool isLegacyHost() = 0;
    // 0 another host, 1 the stand-alone host, 2 no host identification.
    virtual std::int32_t getHostMode() = 0;

protected:
    ~VstIVstConnect() = default;
};
