/*
 * Takes level changes from the host, keeps them in one atomic and writes zeros to the output
 * buffers. The level arrives by two routes, a restored state in setState() and parameter changes
 * in process(); both accept just 0..1, so what getState() saves can be loaded again. getBusCount()
 * defines the bus layout, and getBusInfo() and activateBus() check their arguments against it. The
 * context is held from initialize() to terminate() and the peer from connect() to disconnect().
 */
#include "ProofProcessor.h"

#include "ProofIds.h"
#include "ProofState.h"
#include "platform/vst3/Vst3Text.h"

#include <cstring>

using namespace vst3;

namespace proof {

FUnknown* ProofProcessor::create()
{
    // FUnknown is a base of several of the inherited interfaces, so a direct conversion would be
    // ambiguous; going through IComponent selects one of them.
    return static_cast<IComponent*>(new ProofProcessor);
}

ProofProcessor::~ProofProcessor()
{
    // Covers release of the object without a prior disconnect() or terminate(). Those calls null
    // the pointers, so no reference is dropped twice.
    if (peer_)
        peer_->release();
    if (context_)
        context_->release();
}

tresult ProofProcessor::initialize(FUnknown* context)
{
    if (initialized_)
        return kResultFalse;
    if (context)
        context->addRef();
    context_ = context;
    initialized_ = true;
    return kResultOk;
}

tresult ProofProcessor::terminate()
{
    if (context_)
        context_->release();
    // With the pointer nulled, a repeated terminate() releases nothing, and clearing initialized_
    // lets initialize() succeed again.
    context_ = nullptr;
    initialized_ = false;
    active_ = false;
    processing_ = false;
    return kResultOk;
}

tresult ProofProcessor::getControllerClassId(TUID classId)
{
    if (classId == nullptr)
        return kInvalidArgument;
    std::memcpy(classId, kControllerUid.data(), kControllerUid.size());
    return kResultOk;
}

tresult ProofProcessor::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 ProofProcessor::getBusCount(MediaType type, BusDirection dir)
{
    if (type == kAudio && dir == kOutput)
        return 1;
    if (type == kEvent && dir == kInput)
        return 1;
    return 0;
}

tresult ProofProcessor::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
    if (index != 0 || getBusCount(type, dir) == 0)
        return kInvalidArgument;
    // Fields that are not assigned below read as zero.
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = type;
    bus.direction = dir;
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    if (type == kAudio) {
        bus.channelCount = 2;
        copyUtf8ToUtf16(bus.name, std::size(bus.name), "Stereo Out");
    } else {
        bus.channelCount = 16;
        copyUtf8ToUtf16(bus.name, std::size(bus.name), "MIDI In");
    }
    return kResultOk;
}

tresult ProofProcessor::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

// Once the check has passed, kAudio can only mean the output and any other type the event input,
// so a two-way choice is enough.
tresult ProofProcessor::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    if (index != 0 || getBusCount(type, dir) == 0)
        return kInvalidArgument;
    (type == kAudio ? audioOutputActive_ : eventInputActive_) = state != 0;
    return kResultOk;
}

tresult ProofProcessor::setActive(TBool state)
{
    active_ = state != 0;
    return kResultOk;
}

tresult ProofProcessor::setState(IBStream* state)
{
    // A rejected blob leaves the current level as it was.
    const std::optional<double> level = readState(state);
    if (!level)
        return kResultFalse;
    level_.store(*level, std::memory_order_relaxed);
    return kResultOk;
}

tresult ProofProcessor::getState(IBStream* state)
{
    return writeState(state, level());
}

tresult ProofProcessor::setBusArrangements(SpeakerArrangement* /*inputs*/, int32 numIns, SpeakerArrangement* outputs,
                                           int32 numOuts)
{
    // Only the layout we have: no audio input, one stereo output.
    if (numIns == 0 && numOuts == 1 && outputs != nullptr && outputs[0] == kStereo)
        return kResultTrue;
    return kResultFalse;
}

tresult ProofProcessor::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    if (dir != kOutput || index != 0)
        return kInvalidArgument;
    arr = kStereo;
    return kResultOk;
}

tresult ProofProcessor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 ProofProcessor::getLatencySamples()
{
    return 0;
}

tresult ProofProcessor::setupProcessing(ProcessSetup& setup)
{
    // The negated comparison also refuses a NaN rate, which sampleRate <= 0.0 would let through. A
    // block size of 0 is accepted, and a refused setup leaves setup_ unchanged.
    if (setup.symbolicSampleSize != kSample32 || setup.maxSamplesPerBlock < 0 || !(setup.sampleRate > 0.0))
        return kResultFalse;
    setup_ = setup;
    return kResultOk;
}

tresult ProofProcessor::setProcessing(TBool state)
{
    processing_ = state != 0;
    return kResultOk;
}

tresult ProofProcessor::process(ProcessData& data)
{
    // Audio thread: no allocation, no lock.
    if (IParameterChanges* changes = data.inputParameterChanges) {
        // Parameter changes are handled before the early return below, so a call with no samples
        // or no outputs still updates the level.
        const int32 count = changes->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            if (queue == nullptr || queue->getParameterId() != kLevelId)
                continue;
            const int32 points = queue->getPointCount();
            int32 offset = 0;
            ParamValue value = 0;
            // The last point wins: of three points, index 2 is read and its offset ignored, since
            // the silent output does not depend on when the level changes. The range test also
            // drops NaN.
            if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk && value >= 0.0 && value <= 1.0)
                level_.store(value, std::memory_order_relaxed);
        }
    }
    if (data.numSamples <= 0 || data.outputs == nullptr)
        return kResultOk;
    for (int32 b = 0; b < data.numOutputs; ++b) {
        AudioBusBuffers& bus = data.outputs[b];
        // The 32-bit buffer pointers are meaningful only for a 32-bit block; a skipped bus keeps
        // its silence flags.
        if (data.symbolicSampleSize != kSample32 || bus.numChannels < 0 || bus.channelBuffers32 == nullptr)
            continue;
        for (int32 c = 0; c < bus.numChannels; ++c)
            if (bus.channelBuffers32[c] != nullptr)
                std::memset(bus.channelBuffers32[c], 0, sizeof(Sample32) * static_cast<std::size_t>(data.numSamples));
        // One bit per channel: two channels give (1 << 2) - 1 = 3. Shifting a 64-bit value by 64
        // is undefined, so 64 or more channels take the all-ones value instead.
        bus.silenceFlags = bus.numChannels >= 64 ? ~uint64{0} : (uint64{1} << bus.numChannels) - 1;
    }
    return kResultOk;
}

uint32 ProofProcessor::getTailSamples()
{
    return 0;
}

tresult ProofProcessor::connect(IConnectionPoint* other)
{
    if (other == nullptr)
        return kInvalidArgument;
    // Refusing a second peer keeps the first one's reference from being overwritten and lost.
    if (peer_ != nullptr)
        return kResultFalse;
    other->addRef();
    peer_ = other;
    return kResultOk;
}

tresult ProofProcessor::disconnect(IConnectionPoint* other)
{
    // With no peer stored, a non-null argument cannot match, so the release below never meets a
    // null pointer.
    if (other == nullptr || other != peer_)
        return kInvalidArgument;
    peer_->release();
    peer_ = nullptr;
    return kResultOk;
}

tresult ProofProcessor::notify(IMessage* message)
{
    return message == nullptr ? kInvalidArgument : kResultOk;
}

} // namespace proof
