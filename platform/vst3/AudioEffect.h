#pragma once

// The processor base a plug-in derives from: component, audio processor and
// connection point in one object, with lists of audio and event buses that
// the derived class fills in initialize. It processes 32-bit samples only,
// keeps the setup the host gives, and reports no latency and no tail until
// a derived class says otherwise.
//
// Threads: process() on the host's audio thread; everything else on the
// host's UI thread.

#include "platform/vst3/ComponentBase.h"

#include <string_view>
#include <vector>

namespace vst3 {

class AudioEffect : public ComObject<IComponent, IAudioProcessor, IConnectionPoint> {
public:
    // IPluginBase. terminate removes every bus.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent.
    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(IoMode mode) override;
    int32 getBusCount(MediaType type, BusDirection dir) override;
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
    tresult setActive(TBool state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // IAudioProcessor.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                               int32 numOuts) override;
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
    tresult canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 getLatencySamples() override;
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    tresult process(ProcessData& data) override;
    uint32 getTailSamples() override;

    // IConnectionPoint.
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;

protected:
    AudioEffect() = default;

    void setControllerClass(const Uid& cid) { controllerClass_ = cid; }
    // name: UTF-8, cut to the field.
    void addAudioOutput(std::string_view name, SpeakerArrangement arrangement, BusType type = kMain,
                        uint32 flags = BusInfo::kDefaultActive);
    void addAudioInput(std::string_view name, SpeakerArrangement arrangement, BusType type = kMain,
                       uint32 flags = BusInfo::kDefaultActive);
    void addEventInput(std::string_view name, int32 channels, BusType type = kMain,
                       uint32 flags = BusInfo::kDefaultActive);
    void addEventOutput(std::string_view name, int32 channels, BusType type = kMain,
                        uint32 flags = BusInfo::kDefaultActive);

    FUnknown* hostContext() const { return component_.hostContext(); }
    IConnectionPoint* peer() const { return component_.peer(); }
    Ref<IMessage> allocateMessage() const { return component_.allocateMessage(); }
    tresult sendMessage(IMessage* message) const { return component_.sendMessage(message); }
    const ProcessSetup& processSetup() const { return setup_; }

private:
    struct Bus {
        BusInfo info{};
        SpeakerArrangement arrangement = 0;
        bool active = false;
    };
    std::vector<Bus>* list(MediaType type, BusDirection dir);
    void addBus(std::vector<Bus>& to, MediaType type, BusDirection dir, std::string_view name, int32 channels,
                SpeakerArrangement arrangement, BusType busType, uint32 flags);

    ComponentBase component_;
    Uid controllerClass_{};
    ProcessSetup setup_{kRealtime, kSample32, 1024, 44100.0};
    std::vector<Bus> audioInputs_;
    std::vector<Bus> audioOutputs_;
    std::vector<Bus> eventInputs_;
    std::vector<Bus> eventOutputs_;
};

} // namespace vst3
