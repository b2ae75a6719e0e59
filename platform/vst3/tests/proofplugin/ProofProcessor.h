#pragma once

// The proof plug-in's processor: one event input, one stereo output, one
// parameter, silence out.
//
// Threads: process() runs on the host's audio thread; every other method on
// the host's UI (main) thread, never concurrently with itself. The level is
// the only value both sides touch; it is atomic.

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Object.h"

#include <atomic>

namespace proof {

class ProofProcessor : public vst3::ComObject<vst3::IComponent, vst3::IAudioProcessor, vst3::IConnectionPoint> {
public:
    static vst3::FUnknown* create();

    // IPluginBase, UI thread. initialize twice without terminate is refused.
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // IComponent, UI thread.
    vst3::tresult getControllerClassId(vst3::TUID classId) override;
    vst3::tresult setIoMode(vst3::IoMode mode) override;
    vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                             vst3::BusInfo& bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                              vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;

    // IAudioProcessor: process() on the audio thread, the rest on the UI thread.
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                     vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index, vst3::SpeakerArrangement& arr) override;
    vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 getLatencySamples() override;
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    vst3::tresult process(vst3::ProcessData& data) override;
    vst3::uint32 getTailSamples() override;

    // IConnectionPoint, UI thread. The proof plug-in sends no messages; the
    // peer is only remembered between connect and disconnect.
    vst3::tresult connect(vst3::IConnectionPoint* other) override;
    vst3::tresult disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult notify(vst3::IMessage* message) override;

    double level() const { return level_.load(std::memory_order_relaxed); }

protected:
    ~ProofProcessor() override;

private:
    ProofProcessor() = default;

    std::atomic<double> level_{0.5};
    vst3::FUnknown* context_ = nullptr;      // one reference while initialised
    vst3::IConnectionPoint* peer_ = nullptr; // one reference while connected
    bool initialized_ = false;
    bool active_ = false;
    bool processing_ = false;
    bool eventInputActive_ = true;
    bool audioOutputActive_ = true;
    vst3::ProcessSetup setup_{};
};

} // namespace proof
