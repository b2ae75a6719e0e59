/*
 * Copies parts, effect blocks or a whole performance into the live multi. Each job checks the
 * state and the request, unpacks its items in copy, and brings a stored or current source into a
 * local data buffer as a run of records. Records wanted whole are read straight into the live
 * models; where only some parameters are wanted, the record goes through a temporary model set
 * first. Once saveCompareBuffer has been called, execEvent puts the kept edit back before each
 * copy, until restoreCompareBuffer ends the compare.
 */
#include "parammodel/jobs/CopyJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace CMA {

namespace {

constexpr std::uint32_t performanceParts = 4;
constexpr std::uint32_t mixingParts = 16;
// Multi common "A/D Input Insertion Connect Type": the parameters below it
// belong to the multi, it to the audio input.
constexpr std::uint16_t commonAdConnectType = 40;
// Indexes into a part's 8-bit parameters, counts of leading parameters to copy, and one more index
// follow; they have to match the layout of the model tables.
constexpr std::uint16_t partSwitch = 0;
constexpr std::uint16_t partEqParameters = 7;
constexpr std::uint16_t audioInputParameters = 7;
// The first index after the seven general parameters (0 to 6), so the insertion flag and the
// insertion-switch flag never copy the same parameter.
constexpr std::uint16_t audioInputInsertionSwitch = 7;
constexpr std::uint16_t voiceLeaves = 3;

// Fills the items in list order and stops at the first one the request cannot supply, so the list
// order is the request layout. Bytes left over after the last item are not looked at.
bool readItems(EvtSrv::MemoryHolder& request, std::initializer_list<std::uint8_t*> items)
{
    for (std::uint8_t* item : items)
        if (!EvtSrv::readByte(request, *item))
            return false;
    return true;
}

// A temporary model set for the records of a source.
struct Temporary {
    // The model may be null when none could be created; unique_ptr then skips the deleter, and
    // users of this type test multi() for null before reading into it.
    explicit Temporary(JobTools& tools)
        : model(tools.createTemporaryModel(), &JobTools::destroyTemporaryModel)
    {
    }
    MultiParameterModel* multi() const { return JobTools::getTemporaryMultiModel(model.get()); }
    std::unique_ptr<TemporaryCoreModel, void (*)(TemporaryCoreModel*)> model;
};

// Reads the record at the data's position into node of the temporary set.
bool readInto(JobTools& tools, ContSrv::Data& data, ModelSrv::ModelNode& node)
{
    tools.deserializeDataToOptionalNode(&data, node, false);
    return !data.hasReadError();
}

template <class T> void copyParameter(ModelParams<T>& from, ModelParams<T>& to, std::uint16_t index)
{
    // T comes from both blocks, so source and destination must hold the same parameter type.
    T value{};
    from.readValue(&value, index, false);
    to.writeValue(&value, index, true);
}

template <class T> T readParam(ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

// T is deduced from the block and from the value alike, so a plain literal such as 1 (an int)
// would conflict with an 8-bit block. Callers therefore name the type.
template <class T> void setParameter(ModelParams<T>& block, std::uint16_t index, T value)
{
    block.writeValue(&value, index, true);
}

// Block numbers of a part copy: 0 the common block, 1 to partSum the parts,
// partSum + 1 and + 2 the audio-input parts.
class BlockCopy {
public:
    BlockCopy(JobTools& tools, std::uint16_t partSum)
        : tools(tools)
        , partSum(partSum)
    {
    }

    bool isPart(std::uint8_t block) const { return block >= 1 && block <= partSum; }
    // With partSum 4 the audio inputs are blocks 5 and 6, with partSum 16 they are 17 and 18.
    bool isAudioInput(std::uint8_t block) const { return block == partSum + 1 || block == partSum + 2; }
    // Only blocks of the same kind pair up: with partSum 4, block 4 to block 5 is refused because
    // it would put a part into an audio input.
    bool canCopy(std::uint8_t source, std::uint8_t destination) const
    {
        return (isPart(source) && isPart(destination)) || (isAudioInput(source) && isAudioInput(destination)) ||
               (source == 0 && destination == 0);
    }

    // Copies one block of data into the live models; canCopy must hold.
    std::uint32_t copy(ContSrv::Data& data, std::uint8_t source, std::uint8_t destination)
    {
        MultiParameterModel& multi = *tools.getMultiModel();
        // Turns block numbers into zero-based indexes: part block 3 becomes index 2, and with
        // partSum 4 audio-input block 6 becomes 6 - 4 - 1 = 1. Testing the source alone is enough
        // because canCopy has matched the kinds; a destination of 0 here would wrap to 65535.
        if (isPart(source))
            return copyPart(data, static_cast<std::uint16_t>(source - 1), static_cast<std::uint16_t>(destination - 1));
        if (isAudioInput(source))
            return copyAudioInput(data, multi, static_cast<std::uint16_t>(source - partSum - 1),
                                  static_cast<std::uint16_t>(destination - partSum - 1));
        return copyCommon(data, multi);
    }

private:
    std::uint32_t copyPart(ContSrv::Data& data, std::uint16_t from, std::uint16_t to)
    {
        if (!tools.multiSearchHead(&data, JobTools::Part, from))
            return JOB::Result_ArgumentError;
        tools.deserializeDataToMultiPartNode(&data, to);
        // The record just read brought the source's receive channel along. It is replaced by the
        // destination index, so a part copied to index 2 receives on channel value 2 wherever it
        // came from.
        setParameter<std::uint8_t>(tools.getMultiModel()->parts[to].param8,
                                   MultiParameterModel::PartNode::Param_ReceiveChannel, static_cast<std::uint8_t>(to));
        // The arpeggio of a part is a record of its own, apart from the part record, and has to be
        // looked up separately with the same source index.
        if (!tools.multiSearchHead(&data, JobTools::ArpeggioPart, from))
            return JOB::Result_ArgumentError;
        // Arpeggio nodes are read between the start and finish calls here and in the other copies
        // below; keep the two paired on each path.
        tools.startDeserializeDataToArpeggio();
        tools.deserializeDataToArpeggioPartNode(&data, to);
        tools.finishDeserializeDataToArpeggio();
        return JOB::Result_Success;
    }

    // Audio-input part 1 brings the connect type and the insertion block
    // along when it lands on audio-input part 1.
    std::uint32_t copyAudioInput(ContSrv::Data& data, MultiParameterModel& multi, std::uint16_t from, std::uint16_t to)
    {
        // Any other pairing, such as input 1 to input 2, copies only the input's own record.
        const bool whole = from == 0 && to == 0;
        if (whole && tools.multiSearchHead(&data, JobTools::Common, 0)) {
            // Read into a temporary set because only the connect type is wanted; reading into the
            // live common node would overwrite the multi's other common parameters. If the record
            // is absent or unreadable, the live connect type stays as it was and the copy goes on.
            Temporary temporary(tools);
            if (MultiParameterModel* source = temporary.multi();
                source != nullptr && readInto(tools, data, source->common))
                copyParameter(source->common.param8, multi.common.param8, commonAdConnectType);
        }
        if (!tools.multiSearchHead(&data, JobTools::AudioInputPart, from))
            return JOB::Result_ArgumentError;
        tools.deserializeDataToMultiAudioInputPartNode(&data, to);
        if (whole) {
            // In the record order that copyPerformance walks through, the insertion block lies
            // before the audio-input parts, so this search has to go back from the current
            // position.
            if (!tools.multiSearchHead(&data, JobTools::Insertion, 0))
                return JOB::Result_ArgumentError;
            tools.deserializeDataToMultiInsertionNode(&data);
        }
        return JOB::Result_Success;
    }

    // Everything of the common block but the audio input's own settings
    // (its connect type and insertion block).
    std::uint32_t copyCommon(ContSrv::Data& data, MultiParameterModel& multi)
    {
        if (!tools.multiSearchHead(&data, JobTools::Common, 0))
            return JOB::Result_ArgumentError;
        // The common record passes through a temporary set so that the connect type can be held
        // back.
        Temporary temporary(tools);
        MultiParameterModel* source = temporary.multi();
        if (source == nullptr || !readInto(tools, data, source->common))
            return JOB::Result_ArgumentError;
        char name[22] = {};
        source->common.name.getFromServer(name, ModelSrv::ModelPartIndex_All, source->common.name.getRoot(), false);
        // Cuts the name to at most 20 bytes and guarantees a terminator before setString reads it.
        name[20] = '\0';
        multi.common.name.setString(name, true);
        // Ends at index 39; index 40, the connect type, keeps its live value.
        for (std::uint16_t index = 0; index < commonAdConnectType; ++index)
            copyParameter(source->common.param8, multi.common.param8, index);
        // From here the records are taken in stream order, starting right behind the common
        // record: reverb, chorus, insertion, master EQ, master effect. None of these reads
        // searches for its block, so the sequence must not change.
        tools.deserializeDataToMultiReverbNode(&data, 0);
        tools.deserializeDataToMultiChorusNode(&data, 0);
        // Steps over the insertion block, which belongs to the audio input. Without this the
        // master EQ would be read from the insertion record.
        tools.skipData(&data);
        tools.deserializeDataToMultiMasterEqNode(&data);
        tools.deserializeDataToMultiMasterEffectNode(&data);
        // This one test covers the block reads above, which are not checked one by one.
        if (data.hasReadError() || !tools.multiSearchHead(&data, JobTools::ArpeggioCommon, 0))
            return JOB::Result_ArgumentError;
        tools.startDeserializeDataToArpeggio();
        tools.deserializeDataToArpeggioCommonNode(&data);
        tools.finishDeserializeDataToArpeggio();
        return JOB::Result_Success;
    }

    JobTools& tools;
    std::uint16_t partSum;
};

// The voice's reverb and chorus (as asked) into the multi; the voice data
// is got by the job. Result_ArgumentError when the voice data holds no
// reverb.
std::uint32_t copyVoiceReverbChorus(JobTools& tools, ContSrv::Data& data, bool chorus, bool reverb)
{
    if (!tools.voiceSearchHead(&data, JobTools::Reverb, 0))
        return JOB::Result_ArgumentError;
    // Chorus is reached by position, directly behind reverb, so an unwanted reverb still has to be
    // skipped.
    if (reverb)
        tools.deserializeDataToMultiReverbNode(&data, 0);
    else
        tools.skipData(&data);
    if (chorus)
        tools.deserializeDataToMultiChorusNode(&data, 0);
    return JOB::Result_Success;
}

// The system's master EQ and master effect, read as their multi
// counterparts are (the corrections off while the image is set).
void copySystemMasterBlocks(JobTools& tools, bool masterEffect, bool masterEq)
{
    // Carries a system block over by way of a buffer: write the system node as a record, go back
    // to the start, then let the multi's reader take that record. Without the rewind, reading
    // would begin behind it. Each block gets a fresh buffer, so the two cannot mix.
    auto copyBlock = [&tools](void (JobTools::*write)(ContSrv::Data*), void (JobTools::*read)(ContSrv::Data*)) {
        ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
        (tools.*write)(&data);
        data.rewind();
        (tools.*read)(&data);
    };
    if (masterEq)
        copyBlock(&JobTools::serializeDataFromSystemMasterEqNode, &JobTools::deserializeDataToMultiMasterEqNode);
    if (masterEffect)
        copyBlock(&JobTools::serializeDataFromSystemMasterEffectNode,
                  &JobTools::deserializeDataToMultiMasterEffectNode);
}

} // namespace

// ==== PerformanceCopyCompare

PerformanceCopyCompare::PerformanceCopyCompare(JobTools* tools, std::uint32_t eventType)
    : PerformanceRecallCompare(tools, eventType)
{
}

PerformanceCopyCompare::~PerformanceCopyCompare() = default;

std::uint32_t PerformanceCopyCompare::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    // The state is tested before the request, so a null request in the wrong state reports the
    // state error.
    if (!isStatePerformance())
        return JOB::Result_CurrentStateError;
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    if (!inCompare)
        return copy(*request);
    // Each copy looked at starts from the kept edit, which stays kept.
    restoreEdit(true, false);
    // The result returned is the copy's; that of the restore before it is not looked at.
    const std::uint32_t result = copy(*request);
    enableModelUpdates(false);
    return result;
}

std::uint32_t PerformanceCopyCompare::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    // From now on execEvent restores the kept edit before copying, until restoreCompareBuffer
    // clears the flag.
    inCompare = true;
    compareWithStored(true, false);
    getTools()->setCompareStateFlag(true);
    return JOB::Result_Success;
}

std::uint32_t PerformanceCopyCompare::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    // Later copies work on the current edit again, as the flag is cleared whether or not the
    // restore succeeds.
    inCompare = false;
    // The second argument is true because the compare ends here; execEvent passes false to hold on
    // to the kept edit for the next copy.
    const std::uint32_t result = restoreEdit(true, true);
    getTools()->setCompareStateFlag(false);
    return result;
}

// ==== JobPerformanceCopyPart

JobPerformanceCopyPart::JobPerformanceCopyPart(JobTools* tools, std::uint32_t eventType)
    : PerformanceCopyCompare(tools, eventType)
{
}

JobPerformanceCopyPart::~JobPerformanceCopyPart() = default;

std::uint32_t JobPerformanceCopyPart::copy(EvtSrv::MemoryHolder& request)
{
    std::uint8_t items[6] = {};
    if (!readItems(request, {&items[0], &items[1], &items[2], &items[3], &items[4], &items[5]}))
        return JOB::Result_ArgumentError;
    return copyPart(items[0] != 0, items[1], items[2], items[3], items[4], items[5]);
}

std::uint32_t JobPerformanceCopyPart::copyPart(bool fromCurrent, std::uint8_t msb, std::uint8_t lsb,
                                               std::uint8_t program, std::uint8_t source, std::uint8_t destination)
{
    // Copying a block onto itself is refused only within the current edit. From a stored
    // performance, part 2 to part 2 is a real copy.
    if (fromCurrent && source == destination)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    BlockCopy blocks(tools, performanceParts);
    // The pair first: nothing is read for a pair that cannot be copied.
    if (!blocks.canCopy(source, destination))
        return JOB::Result_ArgumentError;
    // Opened for writing because it is first filled here, then read by the block copy. Both
    // branches fill it with multi records, so the copy need not know which source was chosen.
    ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    if (fromCurrent) {
        // The current edit is written out before any live node changes, so the copy reads from a
        // snapshot. The bank and program arguments play no part in this branch.
        serializeMultiData(&data, performanceParts);
    } else {
        std::uint16_t bank = 0;
        std::uint16_t count = 0;
        // The bank index is set by the lookup, so the program limit may be read only after the
        // lookup has succeeded; the order of the two tests matters.
        if (!MultiParameterModel::getPerfBankSelectIndx(msb, lsb, bank, count) ||
            program >= multiProgramNumberSum[bank])
            return JOB::Result_ArgumentError;
        const std::uint32_t loaded = loadMultiContentData(
            ContSrv::ContType_Performance, JobTools::getPerfContentNumber(msb, lsb, program), &data, true);
        if (loaded != JOB::Result_Success)
            return loaded;
    }
    return blocks.copy(data, source, destination);
}

// ==== JobPerformanceCopyVoice

JobPerformanceCopyVoice::JobPerformanceCopyVoice(JobTools* tools, std::uint32_t eventType)
    : PerformanceCopyCompare(tools, eventType)
{
}

JobPerformanceCopyVoice::~JobPerformanceCopyVoice() = default;

std::uint32_t JobPerformanceCopyVoice::copy(EvtSrv::MemoryHolder& request)
{
    std::uint8_t items[7] = {};
    if (!readItems(request, {&items[0], &items[1], &items[2], &items[3], &items[4], &items[5], &items[6]}))
        return JOB::Result_ArgumentError;
    return copyVoiceEffects(items[0], items[1], items[2], items[3] != 0, items[4] != 0, items[5] != 0, items[6] != 0);
}

std::uint32_t JobPerformanceCopyVoice::copyVoiceEffects(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program,
                                                        bool chorus, bool reverb, bool masterEffect, bool masterEq)
{
    JobTools& tools = *getTools();
    // Stays at this value only if no flag is set.
    std::uint32_t result = JOB::Result_DoNothing;
    if (chorus || reverb) {
        std::uint16_t row = 0;
        std::uint16_t count = 0;
        // The row found from MSB and LSB is checked against the table size before it is used to
        // read the program limit.
        if (!MultiParameterModel::getBankSelectIndx(msb, lsb, row, count, false) ||
            row >= std::size(voiceProgramNumberSum) || program >= voiceProgramNumberSum[row])
            return JOB::Result_ArgumentError;
        ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
        // The result is kept for the end, while going on depends on whether a reverb block is
        // found in the data. A return from here comes before the system's master blocks are
        // touched.
        result = getVoiceData(JobTools::getVoiceContentNumber(msb, lsb, program), &data, true);
        if (copyVoiceReverbChorus(tools, data, chorus, reverb) != JOB::Result_Success)
            return JOB::Result_ArgumentError;
    }
    copySystemMasterBlocks(tools, masterEffect, masterEq);
    // Master blocks alone turn "nothing done" into success. With chorus or reverb also asked for,
    // the result of getting the voice data stands and is not overwritten.
    if ((masterEffect || masterEq) && result == JOB::Result_DoNothing)
        result = JOB::Result_Success;
    return result;
}

// ==== MixCopyCompare

MixCopyCompare::MixCopyCompare(JobTools* tools, std::uint32_t eventType)
    : MixRecallCompare(tools, eventType)
{
}

MixCopyCompare::~MixCopyCompare() = default;

std::uint32_t MixCopyCompare::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (!isStateMulti())
        return JOB::Result_CurrentStateError;
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    if (!inCompare)
        return copy(*request);
    // Each copy looked at starts from the kept edit, which stays kept.
    restoreEdit(true, false);
    const std::uint32_t result = copy(*request);
    enableModelUpdates(false);
    return result;
}

std::uint32_t MixCopyCompare::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    inCompare = true;
    // Emptied first so that a repeated save does not append to an earlier one.
    recallBuffer.clear();
    const std::uint32_t result = saveToCompareBuffer(&recallBuffer);
    std::uint8_t mode = 0;
    getAddModel()->common.param8.readValue(&mode, EditCompareParam8::Param_ModeEditCompare, false);
    // The edit/compare mode is stored behind the saved edit and widened to 64 bits; whatever reads
    // this buffer back must take it in that order and at that width.
    recallBuffer.write(std::uint64_t{mode});
    enableModelUpdates(false);
    getTools()->setCompareStateFlag(true);
    return result;
}

std::uint32_t MixCopyCompare::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    inCompare = false;
    // True as the second argument ends the keeping of the edit, where execEvent passes false. The
    // compare state is switched off below whatever this returns.
    const std::uint32_t result = restoreEdit(true, true);
    getTools()->setCompareStateFlag(false);
    return result;
}

// ==== JobMixCopyPart

JobMixCopyPart::JobMixCopyPart(JobTools* tools, std::uint32_t eventType)
    : MixCopyCompare(tools, eventType)
{
}

JobMixCopyPart::~JobMixCopyPart() = default;

std::uint32_t JobMixCopyPart::copy(EvtSrv::MemoryHolder& request)
{
    std::uint8_t items[4] = {};
    if (!readItems(request, {&items[0], &items[1], &items[2], &items[3]}))
        return JOB::Result_ArgumentError;
    const std::uint32_t result = copyPart(items[0] != 0, items[1], items[2], items[3]);
    // Reached after refused and failed copies as well as good ones, but not for a request too
    // short to read, which returns above.
    getTools()->sendSysExGeneralOperateChangeMulti();
    return result;
}

// The flag has the opposite sense to the performance job's: nonzero selects the stored mixing
// here, whereas there it selects the current edit.
std::uint32_t JobMixCopyPart::copyPart(bool fromStored, std::uint8_t number, std::uint8_t source,
                                       std::uint8_t destination)
{
    if (!fromStored && source == destination)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    BlockCopy blocks(tools, mixingParts);
    // Tested before loading, so a pair that cannot be copied costs no file access. With sixteen
    // parts, 16 to 1 is a valid pair and 16 to 17 is not.
    if (!blocks.canCopy(source, destination))
        return JOB::Result_ArgumentError;
    ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    if (fromStored) {
        const std::uint32_t loaded = loadMultiContentData(ContSrv::ContType_Template, number, &data, true);
        if (loaded != JOB::Result_Success)
            return loaded;
    } else {
        serializeMultiData(&data, mixingParts);
    }
    return blocks.copy(data, source, destination);
}

// ==== JobMixCopyVoice

JobMixCopyVoice::JobMixCopyVoice(JobTools* tools, std::uint32_t eventType)
    : MixCopyCompare(tools, eventType)
{
}

JobMixCopyVoice::~JobMixCopyVoice() = default;

std::uint32_t JobMixCopyVoice::copy(EvtSrv::MemoryHolder& request)
{
    std::uint8_t items[6] = {};
    if (!readItems(request, {&items[0], &items[1], &items[2], &items[3], &items[4], &items[5]}))
        return JOB::Result_ArgumentError;
    // The bank arrives as a table index, not as the MSB and LSB the performance job has to look
    // up.
    const std::uint8_t bank = items[0];
    const std::uint8_t number = items[1];
    const bool chorus = items[2] != 0;
    const bool reverb = items[3] != 0;
    JobTools& tools = *getTools();
    std::uint32_t result = JOB::Result_Success;
    if (chorus || reverb) {
        // The mixing voices' bank (16) is not a source.
        if (bank >= std::size(voiceProgramNumberSum) - 1 || number >= voiceProgramNumberSum[bank])
            return JOB::Result_ArgumentError;
        ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
        // The two-argument form takes the bank index; the performance job uses the one with MSB,
        // LSB and program.
        result = getVoiceData(JobTools::getVoiceContentNumber(std::uint16_t{bank}, number), &data, true);
        if (copyVoiceReverbChorus(tools, data, chorus, reverb) != JOB::Result_Success)
            return JOB::Result_ArgumentError;
    }
    // The master effect flag comes before the master EQ flag, in the request as in this call; both
    // are bool, so a swap would compile unnoticed.
    copySystemMasterBlocks(tools, items[4] != 0, items[5] != 0);
    return result;
}

// ==== JobMixCopyPerf

JobMixCopyPerf::JobMixCopyPerf(JobTools* tools, std::uint32_t eventType)
    : MixCopyCompare(tools, eventType)
{
}

JobMixCopyPerf::~JobMixCopyPerf() = default;

std::uint32_t JobMixCopyPerf::copy(EvtSrv::MemoryHolder& request)
{
    // Each item is taken in a statement of its own because every call moves on through the
    // request. The statement order is therefore the request layout, and one good() test after the
    // last item covers them all.
    JOB::RequestItems items(request);
    const std::uint8_t bank = items.u8();
    const std::uint8_t number = items.u8();
    Flags flags;
    flags.chorus = items.u8() != 0;
    flags.reverb = items.u8() != 0;
    flags.masterEffect = items.u8() != 0;
    flags.masterEq = items.u8() != 0;
    flags.insertion = items.u8() != 0;
    flags.insertionSwitch = items.u8() != 0;
    const std::uint16_t first = items.u16();
    if (!items.good())
        return JOB::Result_ArgumentError;
    return copyPerformance(bank, number, flags, first);
}

std::uint32_t JobMixCopyPerf::copyPerformance(std::uint8_t bank, std::uint8_t number, const Flags& flags,
                                              std::uint16_t first)
{
    // The limit on first keeps at least the first source part within the sixteen destinations.
    if (bank >= std::size(multiProgramNumberSum) || number >= multiProgramNumberSum[bank] || first >= mixingParts)
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    const std::uint32_t loaded = loadMultiContentData(
        ContSrv::ContType_Performance, JobTools::getPerfContentNumber(std::uint16_t{bank}, number), &data, true);
    if (loaded != JOB::Result_Success)
        return loaded;
    Temporary temporary(tools);
    MultiParameterModel* source = temporary.multi();
    MultiParameterModel& multi = *getMltModel();
    if (source == nullptr)
        return JOB::Result_UnknownError;

    // From here the data is read strictly in sequence: common, reverb, chorus, insertion, master
    // EQ, master effect, part count, parts, two audio inputs, arpeggio common, one arpeggio record
    // per part. Every record must be either read or skipped, because one left out would shift all
    // that follow.
    data.rewind();
    if (!readInto(tools, data, source->common))
        return JOB::Result_OpenContentsError;
    for (std::uint16_t index = 0; index < commonAdConnectType; ++index)
        copyParameter(source->common.param8, multi.common.param8, index);
    // The connect type belongs to the audio input, so it travels with the insertion block and not
    // with the other common parameters.
    if (flags.insertion)
        copyParameter(source->common.param8, multi.common.param8, commonAdConnectType);
    // Keeps the position in step whichever flags are set: an unwanted block is still passed over.
    auto readOrSkip = [&](bool read, auto&& reader) {
        if (read)
            reader();
        else
            tools.skipData(&data);
    };
    readOrSkip(flags.reverb, [&] { tools.deserializeDataToMultiReverbNode(&data, 0); });
    readOrSkip(flags.chorus, [&] { tools.deserializeDataToMultiChorusNode(&data, 0); });
    readOrSkip(flags.insertion, [&] { tools.deserializeDataToMultiInsertionNode(&data); });
    readOrSkip(flags.masterEq, [&] { tools.deserializeDataToMultiMasterEqNode(&data); });
    readOrSkip(flags.masterEffect, [&] { tools.deserializeDataToMultiMasterEffectNode(&data); });
    // Has to come before the parts are copied. Copied parts then bring their own switches, while
    // the rest stay off; done later, it would wipe the switches just copied.
    if (flags.insertionSwitch)
        tools.turnoffAllInsertionSwitch();
    std::uint32_t count = 0;
    if (data.hasReadError() || !tools.readCount(&data, count))
        return JOB::Result_OpenContentsError;

    // Destination part = first + source index; a part that would land
    // beyond the mixing's sixteen parts is left out, with its arpeggio.
    const std::uint16_t fit = std::min<std::uint16_t>(mixingParts, multi.parts.getElementCount());
    // Remembers which destinations were filled, since the arpeggio records come much later in the
    // data and must go to the same parts only.
    bool copied[mixingParts] = {};
    // One temporary node takes each part record in turn, so nothing from it may be needed after
    // the next read.
    MultiParameterModel::PartNode& scratch = source->parts[0];
    for (std::uint32_t index = 0; index < count && !data.hasReadError(); ++index) {
        // With first 14 and four source parts, the destinations are 14, 15, 16 and 17; the last
        // two fail the test against fit and are left out.
        const std::uint32_t to = first + index;
        // Read before deciding whether the part is wanted: its switch is inside the record, and
        // the position has to move on in either case.
        if (!readInto(tools, data, scratch))
            break;
        if (to >= fit || readParam(scratch.param8, partSwitch) == 0)
            continue;
        copied[to] = true;
        MultiParameterModel::PartNode& part = multi.parts[static_cast<std::uint16_t>(to)];
        for (std::uint16_t i = 0; i < voiceLeaves; ++i)
            copyParameter(scratch.voice, part.voice, i);
        for (std::uint16_t i = 0; i < partEqParameters; ++i)
            copyParameter(scratch.eq.param8, part.eq.param8, i);
        // Three parameters get special handling. The part switch is set to 1, the receive channel
        // becomes first for each copied part (with first 4, parts 4 to 7 all use channel value 4,
        // so they sound together), and the insertion switch is copied only with its flag.
        for (std::uint16_t i = 0; i < scratch.param8.getElementSum(); ++i) {
            if (i == partSwitch)
                setParameter<std::uint8_t>(part.param8, i, 1);
            else if (i == MultiParameterModel::PartNode::Param_ReceiveChannel)
                setParameter<std::uint8_t>(part.param8, i, static_cast<std::uint8_t>(first));
            else if (i != MultiParameterModel::PartNode::Param_InsertionSwitch || flags.insertionSwitch)
                copyParameter(scratch.param8, part.param8, i);
        }
    }
    if (data.hasReadError())
        return JOB::Result_OpenContentsError;

    // The data holds two audio-input records whatever the flags say, so both are passed over even
    // when neither is wanted.
    for (std::uint16_t index = 0; index < 2; ++index) {
        if (!flags.insertion && !flags.insertionSwitch) {
            tools.skipData(&data);
            continue;
        }
        MultiParameterModel::AudioInputPartNode& scratchInput = source->audioInputParts[0];
        // The read comes first in the condition, so a record without a live counterpart is still
        // consumed. A read error also continues here and is caught after the loop.
        if (!readInto(tools, data, scratchInput) || index >= multi.audioInputParts.getElementCount())
            continue;
        auto& live = multi.audioInputParts[index].param8;
        if (flags.insertion)
            for (std::uint16_t i = 0; i < audioInputParameters; ++i)
                copyParameter(scratchInput.param8, live, i);
        if (flags.insertionSwitch)
            copyParameter(scratchInput.param8, live, audioInputInsertionSwitch);
    }
    if (data.hasReadError())
        return JOB::Result_OpenContentsError;

    tools.startDeserializeDataToArpeggio();
    // The arpeggio common record has no flag of its own and is taken over in each successful copy.
    tools.deserializeDataToArpeggioCommonNode(&data);
    for (std::uint32_t index = 0; index < count && !data.hasReadError(); ++index) {
        const std::uint32_t to = first + index;
        // The range test must stay in front: copied has sixteen entries, and to can exceed them,
        // as with 16 and 17 in the case above.
        if (to < fit && copied[to])
            tools.deserializeDataToArpeggioPartNode(&data, static_cast<std::uint16_t>(to));
        else
            tools.skipData(&data);
    }
    // Reached after a read error too, because the loop ends on its condition rather than by
    // returning; the start call above is thus matched on both outcomes.
    tools.finishDeserializeDataToArpeggio();
    return data.hasReadError() ? JOB::Result_OpenContentsError : JOB::Result_Success;
}

} // namespace CMA
