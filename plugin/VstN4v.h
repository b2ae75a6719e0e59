#pragma once

// The plug-in's processor. The instrument makes its sound in hardware, so
// the processor touches no audio: it gives the host the instrument's buses,
// carries host notes and automation to the editor and the editor's notes to
// the host, reports a latency and carries the editor's document in the
// host's project. It reaches the editor only through the connection whose
// address the controller sends it, and only while a controller of this
// module holds that connection.
//
// Threads: process() on the host's audio thread; sendMidiToHost() on the
// editor's thread; everything else on the host's UI thread.

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/AudioEffect.h"
#include "platform/vst3/FLock.h"
#include "plugin/ConnectionRegistry.h"

#include <array>
#include <atomic>

namespace tirnplugin {

class VstN4v : public vst3::AudioEffect, public VstIEffectInterface, public ConnectionUser {
public:
    static constexpr std::size_t kOutputQueueSize = 100;
    // More document than any editor makes; a larger count is refused.
    static constexpr vst3::int32 kMaxDocumentBytes = 256 << 20;
    // The longest stand-alone path stream read (bytes).
    static constexpr vst3::int64 kMaxPathBytes = 64 << 10;

    static vst3::FUnknown* create();

    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult setActive(vst3::TBool state) override;
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    // Audio thread; never allocates and always answers kResultOk.
    vst3::tresult process(vst3::ProcessData& data) override;
    vst3::uint32 getLatencySamples() override;
    vst3::tresult getState(vst3::IBStream* state) override;
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult notify(vst3::IMessage* message) override;

    // VstIEffectInterface, the editor's thread.
    void sendMidiToHost(const std::uint8_t* bytes, std::int32_t length) override;

    // ConnectionUser.
    void connectionEnding(VstIEditorConnect* connection) override;

    // What the processor holds, for its suites.
    VstIEditorConnect* connection() const { return connection_.load(); }
    std::size_t queuedEvents();
    bool unicodeHost() const { return unicodeHost_.load(); }

protected:
    ~VstN4v() override;

private:
    VstN4v();
    // Stops using the connection (waiting for process calls inside it) and
    // unregisters the processor's face from it.
    void letGo(VstIEditorConnect* connection);
    vst3::tresult openStandalonePath(VstIEditorConnect* connection, vst3::IBStream* state);
    // Audio thread: the block's parameter changes and notes to the connection.
    void forward(vst3::ProcessData& data);
    // The editor's side takes midiOutNoteFlag_ (and then unlocks it).
    void holdOutputQueue();

    // What an empty block reads lies together, on one cache line, first
    // among the members: near the bases' faces the host calls through.
    alignas(64) std::atomic<VstIEditorConnect*> connection_{nullptr};
    // process() calls between taking the connection and being done with it.
    std::atomic<int> inside_{0};
    // queueCount_ as last set under midiOutNoteFlag_: a block that reads 0
    // leaves the lock alone (a note queued meanwhile goes with the next).
    std::atomic<std::size_t> queued_{0};

    // Taken by the audio thread only with trylock, and by the editor's side
    // without ever sleeping on it, so that the audio thread's unlock has no
    // sleeper to wake (a system call).
    vst3::FLock midiOutNoteFlag_{"MidiOutNoteFlag"}; // guards queue_, queueHead_, queueCount_
    std::array<vst3::Event, kOutputQueueSize> queue_{};
    std::size_t queueHead_ = 0;
    std::size_t queueCount_ = 0;

    vst3::FLock sampleRateFlag_{"SampleRateFlag"}; // guards sampleRate_
    double sampleRate_ = 0;                        // Hz

    std::atomic<bool> unicodeHost_{false};
    std::atomic<bool> active_{false};
};

} // namespace tirnplugin
