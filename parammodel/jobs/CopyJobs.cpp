#include "parammodel/jobs/CopyJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"

#include <initializer_list>
#include <iterator>
#include <memory>

namespace CMA {

namespace {

constexpr std::uint32_t performanceParts = 4;
// Blocks of a part copy.
constexpr std::uint8_t blockCommon = 0;
constexpr std::uint8_t blockFirstPart = 1;
constexpr std::uint8_t blockLastPart = 4;
constexpr std::uint8_t blockAudioInput1 = 5;
constexpr std::uint8_t blockAudioInput2 = 6;
// Multi common "A/D Input Insertion Connect Type": the parameters below it
// belong to the performance, it to the audio input.
constexpr std::uint16_t commonAdConnectType = 40;

bool readItems(EvtSrv::MemoryHolder& request, std::initializer_list<std::uint8_t*> items)
{
    for (std::uint8_t* item : items)
        if (!EvtSrv::readByte(request, *item))
            return false;
    return true;
}

bool isPart(std::uint8_t block)
{
    return block >= blockFirstPart && block <= blockLastPart;
}

// A temporary model set for the common records of a source.
struct Temporary {
    explicit Temporary(JobTools& tools)
        : model(tools.createTemporaryModel(), &JobTools::destroyTemporaryModel)
    {
    }
    MultiParameterModel* multi() const { return JobTools::getTemporaryMultiModel(model.get()); }
    std::unique_ptr<TemporaryCoreModel, void (*)(TemporaryCoreModel*)> model;
};

// Reads the common record at the data's position into the temporary multi.
MultiParameterModel* readCommon(JobTools& tools, Temporary& temporary, ContSrv::Data& data)
{
    MultiParameterModel* multi = temporary.multi();
    if (multi == nullptr)
        return nullptr;
    tools.deserializeDataToOptionalNode(&data, multi->common, false);
    return data.hasReadError() ? nullptr : multi;
}

void copyCommonParameter(MultiParameterModel& from, MultiParameterModel& to, std::uint16_t index)
{
    std::uint8_t value = 0;
    from.common.param8.readValue(&value, index, false);
    to.common.param8.writeValue(&value, index, true);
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
    if (!isStatePerformance())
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

std::uint32_t PerformanceCopyCompare::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    inCompare = true;
    compareWithStored(true, false);
    getTools()->setCompareStateFlag(true);
    return JOB::Result_Success;
}

std::uint32_t PerformanceCopyCompare::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    inCompare = false;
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
    if (fromCurrent && source == destination)
        return JOB::Result_ArgumentError;
    // The pair first: nothing is read for a pair that cannot be copied.
    const bool parts = isPart(source) && isPart(destination);
    const bool audioInput = (source == blockAudioInput1 || source == blockAudioInput2) &&
                            (destination == blockAudioInput1 || destination == blockAudioInput2);
    const bool common = source == blockCommon && destination == blockCommon;
    if (!parts && !audioInput && !common)
        return JOB::Result_ArgumentError;

    JobTools& tools = *getTools();
    ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
    if (fromCurrent) {
        serializeMultiData(&data, performanceParts);
    } else {
        std::uint16_t bank = 0;
        std::uint16_t count = 0;
        if (!MultiParameterModel::getPerfBankSelectIndx(msb, lsb, bank, count) ||
            program >= multiProgramNumberSum[bank])
            return JOB::Result_ArgumentError;
        const std::uint32_t loaded = loadMultiContentData(
            ContSrv::ContType_Performance, JobTools::getPerfContentNumber(msb, lsb, program), &data, true);
        if (loaded != JOB::Result_Success)
            return loaded;
    }
    MultiParameterModel& multi = *getMltModel();

    if (parts) {
        const auto from = static_cast<std::uint16_t>(source - blockFirstPart);
        const auto to = static_cast<std::uint16_t>(destination - blockFirstPart);
        if (!tools.multiSearchHead(&data, JobTools::Part, from))
            return JOB::Result_ArgumentError;
        tools.deserializeDataToMultiPartNode(&data, to);
        std::uint8_t channel = static_cast<std::uint8_t>(to);
        multi.parts[to].param8.writeValue(&channel, MultiParameterModel::PartNode::Param_ReceiveChannel, true);
        if (!tools.multiSearchHead(&data, JobTools::ArpeggioPart, from))
            return JOB::Result_ArgumentError;
        tools.startDeserializeDataToArpeggio();
        tools.deserializeDataToArpeggioPartNode(&data, to);
        tools.finishDeserializeDataToArpeggio();
        return JOB::Result_Success;
    }

    if (audioInput) {
        const auto to = static_cast<std::uint16_t>(destination - blockAudioInput1);
        if (source == blockAudioInput2) {
            if (!tools.multiSearchHead(&data, JobTools::AudioInputPart, 1))
                return JOB::Result_ArgumentError;
            tools.deserializeDataToMultiAudioInputPartNode(&data, to);
            return JOB::Result_Success;
        }
        if (destination == blockAudioInput1 && tools.multiSearchHead(&data, JobTools::Common, 0)) {
            Temporary temporary(tools);
            if (MultiParameterModel* sourceMulti = readCommon(tools, temporary, data))
                copyCommonParameter(*sourceMulti, multi, commonAdConnectType);
        }
        if (!tools.multiSearchHead(&data, JobTools::AudioInputPart, 0))
            return JOB::Result_ArgumentError;
        tools.deserializeDataToMultiAudioInputPartNode(&data, to);
        if (destination == blockAudioInput1) {
            if (!tools.multiSearchHead(&data, JobTools::Insertion, 0))
                return JOB::Result_ArgumentError;
            tools.deserializeDataToMultiInsertionNode(&data);
        }
        return JOB::Result_Success;
    }

    // The common block: everything but the audio input's own settings (its
    // connect type and insertion block).
    if (!tools.multiSearchHead(&data, JobTools::Common, 0))
        return JOB::Result_ArgumentError;
    Temporary temporary(tools);
    MultiParameterModel* sourceMulti = readCommon(tools, temporary, data);
    if (sourceMulti == nullptr)
        return JOB::Result_ArgumentError;
    char name[22] = {};
    sourceMulti->common.name.getFromServer(name, ModelSrv::ModelPartIndex_All, sourceMulti->common.name.getRoot(),
                                           false);
    name[20] = '\0';
    multi.common.name.setString(name, true);
    for (std::uint16_t index = 0; index < commonAdConnectType; ++index)
        copyCommonParameter(*sourceMulti, multi, index);
    tools.deserializeDataToMultiReverbNode(&data, 0);
    tools.deserializeDataToMultiChorusNode(&data, 0);
    tools.skipData(&data);
    tools.deserializeDataToMultiMasterEqNode(&data);
    tools.deserializeDataToMultiMasterEffectNode(&data);
    if (data.hasReadError() || !tools.multiSearchHead(&data, JobTools::ArpeggioCommon, 0))
        return JOB::Result_ArgumentError;
    tools.startDeserializeDataToArpeggio();
    tools.deserializeDataToArpeggioCommonNode(&data);
    tools.finishDeserializeDataToArpeggio();
    return JOB::Result_Success;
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
    std::uint32_t result = JOB::Result_DoNothing;
    if (chorus || reverb) {
        std::uint16_t row = 0;
        std::uint16_t count = 0;
        if (!MultiParameterModel::getBankSelectIndx(msb, lsb, row, count, false) ||
            row >= std::size(voiceProgramNumberSum) || program >= voiceProgramNumberSum[row])
            return JOB::Result_ArgumentError;
        ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
        result = getVoiceData(JobTools::getVoiceContentNumber(msb, lsb, program), &data, true);
        if (!tools.voiceSearchHead(&data, JobTools::Reverb, 0))
            return JOB::Result_ArgumentError;
        if (reverb)
            tools.deserializeDataToMultiReverbNode(&data, 0);
        else
            tools.skipData(&data);
        if (chorus)
            tools.deserializeDataToMultiChorusNode(&data, 0);
    }
    // The system's blocks, read as their multi counterparts are (the
    // corrections off while the image is set).
    auto copySystem = [&](void (JobTools::*write)(ContSrv::Data*), void (JobTools::*read)(ContSrv::Data*)) {
        ContSrv::Data data(ContSrv::OpenMode_Write, JobTools::CompareBufferCapacity);
        (tools.*write)(&data);
        data.rewind();
        (tools.*read)(&data);
        if (result == JOB::Result_DoNothing)
            result = JOB::Result_Success;
    };
    if (masterEq)
        copySystem(&JobTools::serializeDataFromSystemMasterEqNode, &JobTools::deserializeDataToMultiMasterEqNode);
    if (masterEffect)
        copySystem(&JobTools::serializeDataFromSystemMasterEffectNode,
                   &JobTools::deserializeDataToMultiMasterEffectNode);
    return result;
}

} // namespace CMA
