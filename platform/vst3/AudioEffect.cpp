/*
 * Gives a plug-in's processor its default behaviour and keeps its buses in four lists, one for
 * each pairing of audio or event with input or output. The add functions fill the lists, and the
 * host's queries and activations look buses up through list(). Setup from the host is stored only
 * once its sample size is accepted. Lifetime, connection and messaging are handed to component_.
 * Calls without a useful default answer kNotImplemented or simply succeed.
 */
#include "platform/vst3/AudioEffect.h"

#include "platform/vst3/Vst3Text.h"

#include <bit>
#include <cstring>

namespace vst3 {

tresult AudioEffect::initialize(FUnknown* context)
{
    return component_.initialize(context);
}

// The lists are emptied so that a later initialize, which adds the buses again, does not leave
// each of them twice.
tresult AudioEffect::terminate()
{
    audioInputs_.clear();
    audioOutputs_.clear();
    eventInputs_.clear();
    eventOutputs_.clear();
    return component_.terminate();
}

tresult AudioEffect::getControllerClassId(TUID classId)
{
    if (classId == nullptr)
        return kInvalidArgument;
    // A TUID is a plain array of 16 bytes, so the caller must supply room for all of them.
    std::memcpy(classId, controllerClass_.data(), 16);
    return kResultOk;
}

tresult AudioEffect::setIoMode(IoMode)
{
    return kNotImplemented;
}

// Null stands for an unknown type or direction. getBusCount turns that into 0 buses, and the
// functions that take an index into kInvalidArgument.
std::vector<AudioEffect::Bus>* AudioEffect::list(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &audioInputs_ : dir == kOutput ? &audioOutputs_ : nullptr;
    if (type == kEvent)
        return dir == kInput ? &eventInputs_ : dir == kOutput ? &eventOutputs_ : nullptr;
    return nullptr;
}

int32 AudioEffect::getBusCount(MediaType type, BusDirection dir)
{
    const std::vector<Bus>* buses = list(type, dir);
    return buses != nullptr ? static_cast<int32>(buses->size()) : 0;
}

tresult AudioEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
    const std::vector<Bus>* buses = list(type, dir);
    // The sign is tested before the cast, as a negative index would become a huge unsigned one. On
    // failure the caller's bus is left as it was.
    if (buses == nullptr || index < 0 || static_cast<std::size_t>(index) >= buses->size())
        return kInvalidArgument;
    bus = (*buses)[static_cast<std::size_t>(index)].info;
    return kResultOk;
}

tresult AudioEffect::getRoutingInfo(RoutingInfo&, RoutingInfo&)
{
    return kNotImplemented;
}

tresult AudioEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    std::vector<Bus>* buses = list(type, dir);
    if (buses == nullptr || index < 0 || static_cast<std::size_t>(index) >= buses->size())
        return kInvalidArgument;
    (*buses)[static_cast<std::size_t>(index)].active = state != 0;
    return kResultOk;
}

tresult AudioEffect::setActive(TBool)
{
    return kResultOk;
}

tresult AudioEffect::setState(IBStream*)
{
    return kNotImplemented;
}

tresult AudioEffect::getState(IBStream*)
{
    return kNotImplemented;
}

// Nothing is changed here: the host proposes and the answer says whether that matches the existing
// buses. With one stereo output, a proposal of one mono output or of two outputs gets
// kResultFalse. Counts are compared first, so the null check and the loops work with the true list
// sizes.
tresult AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts)
{
    if (numIns < 0 || numOuts < 0 || static_cast<std::size_t>(numIns) != audioInputs_.size() ||
        static_cast<std::size_t>(numOuts) != audioOutputs_.size())
        return kResultFalse;
    if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    // Only the arrangements the buses were made with are accepted.
    for (int32 i = 0; i < numIns; ++i)
        if (inputs[i] != audioInputs_[static_cast<std::size_t>(i)].arrangement)
            return kResultFalse;
    for (int32 i = 0; i < numOuts; ++i)
        if (outputs[i] != audioOutputs_[static_cast<std::size_t>(i)].arrangement)
            return kResultFalse;
    return kResultOk;
}

tresult AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    // Only audio buses are searched, since event buses have no speakers.
    const std::vector<Bus>* buses = list(kAudio, dir);
    if (buses == nullptr || index < 0 || static_cast<std::size_t>(index) >= buses->size())
        return kInvalidArgument;
    arr = (*buses)[static_cast<std::size_t>(index)].arrangement;
    return kResultOk;
}

tresult AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 AudioEffect::getLatencySamples()
{
    return 0;
}

tresult AudioEffect::setupProcessing(ProcessSetup& setup)
{
    // The check is a virtual call, so a derived class that accepts more sample sizes widens this
    // one too. A refused setup leaves the earlier one in force.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    setup_ = setup;
    return kResultOk;
}

tresult AudioEffect::setProcessing(TBool)
{
    return kResultOk;
}

// Neither reads nor writes the buffers; a derived class that makes sound has to override this.
tresult AudioEffect::process(ProcessData&)
{
    return kResultOk;
}

uint32 AudioEffect::getTailSamples()
{
    return 0;
}

tresult AudioEffect::connect(IConnectionPoint* other)
{
    return component_.connect(other);
}

tresult AudioEffect::disconnect(IConnectionPoint* other)
{
    return component_.disconnect(other);
}

tresult AudioEffect::notify(IMessage*)
{
    // Tells the sender that the message was not handled; a derived class overrides this to receive
    // messages from its peer.
    return kResultFalse;
}

// The bus starts active or not according to its default flag, and activateBus may change that
// later. Appending can move the list's elements, so no pointer to a bus should be kept across this
// call.
void AudioEffect::addBus(std::vector<Bus>& to, MediaType type, BusDirection dir, std::string_view name, int32 channels,
                         SpeakerArrangement arrangement, BusType busType, uint32 flags)
{
    Bus bus;
    bus.info.mediaType = type;
    bus.info.direction = dir;
    bus.info.channelCount = channels;
    copyUtf8ToUtf16(bus.info.name, std::size(bus.info.name), name);
    bus.info.busType = busType;
    bus.info.flags = flags;
    bus.arrangement = arrangement;
    bus.active = (flags & BusInfo::kDefaultActive) != 0;
    to.push_back(bus);
}

void AudioEffect::addAudioOutput(std::string_view name, SpeakerArrangement arrangement, BusType type, uint32 flags)
{
    // An arrangement has one bit for each speaker, so the number of set bits is the channel count:
    // stereo, with two bits, gives 2.
    addBus(audioOutputs_, kAudio, kOutput, name, std::popcount(arrangement), arrangement, type, flags);
}

void AudioEffect::addAudioInput(std::string_view name, SpeakerArrangement arrangement, BusType type, uint32 flags)
{
    addBus(audioInputs_, kAudio, kInput, name, std::popcount(arrangement), arrangement, type, flags);
}

void AudioEffect::addEventInput(std::string_view name, int32 channels, BusType type, uint32 flags)
{
    // Events have no speaker arrangement, so it is 0 and the channel count comes from the caller.
    addBus(eventInputs_, kEvent, kInput, name, channels, 0, type, flags);
}

void AudioEffect::addEventOutput(std::string_view name, int32 channels, BusType type, uint32 flags)
{
    addBus(eventOutputs_, kEvent, kOutput, name, channels, 0, type, flags);
}

} // namespace vst3
