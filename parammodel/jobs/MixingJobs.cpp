/*
 * Loads a stored mixing, or only its common record or one part, stores the live mixing, and looks
 * up the voice number of a part in a stored mixing. Each job reads its request cells in a fixed
 * order and answers a short request before it touches a model. The reflects hand the rest to their
 * base class and differ mainly in cell layout and content kind. The store works in two steps:
 * execEvent writes the content and keeps its values in pending, and finishStore later uses them to
 * update the editor state.
 */
#include "parammodel/jobs/MixingJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"

namespace CMA {

namespace {

// Stores write this many parts, and a part reflect never passes a higher limit.
constexpr std::uint16_t mixingParts = 16;
// Editor state: multi "Program Number" and "Current Number"; dialog result
// "Execute".
constexpr std::uint16_t multiProgramNumber = 0;
// Names the mixing whose voices a store copies, so it is read before complete overwrites it.
constexpr std::uint16_t multiCurrentNumber = 1;
constexpr std::uint16_t dialogExecute = 0;
constexpr std::uint8_t executeDone = 1;
// Multi part voice: MSB, LSB, program.
constexpr std::uint16_t partVoiceMsb = 0;
constexpr std::uint16_t partVoiceLsb = 1;
constexpr std::uint16_t partVoiceProgram = 2;

// Does nothing while the port is not connected.
void stopPlaying(JobTools& tools)
{
    if (tools.isConnectMmsEventPort())
        tools.sendMmsEventPortStopAllPlay();
}

// Gives 0 when the read leaves the value untouched.
std::uint8_t readState(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

} // namespace

// ==== MultiReflectAtPreStore

MultiReflectAtPreStore::MultiReflectAtPreStore(JobTools* tools, std::uint32_t eventType)
    : MultiReflect(tools, eventType)
{
}

MultiReflectAtPreStore::~MultiReflectAtPreStore() = default;

// The one cell is the 32-bit mixing number.
std::uint32_t MultiReflectAtPreStore::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint32_t number = 0;
    if (!EvtSrv::readULong(*request, number))
        return JOB::Result_ArgumentError;
    JobTools& tools = *getTools();
    stopPlaying(tools);
    // Updates are on only while the mixing and its voices are loaded, and go off again whatever
    // the result.
    enableModelUpdates(true);
    // Set before the reflect, so the tools already name this mixing while its voices are loaded.
    tools.setCurrentMultiNumber(number);
    const std::uint32_t result = reflectMultiContentWithVoices(ContSrv::ContType_Template, number, true);
    enableModelUpdates(false);
    return result;
}

// ==== MultiCommonReflect, DemoCommonReflect

MultiCommonReflect::MultiCommonReflect(JobTools* tools, std::uint32_t eventType)
    : MultiReflect(tools, eventType)
{
}

MultiCommonReflect::~MultiCommonReflect() = default;

// The middle cell is not used but must be there: cells 5, 0, 1 mean mixing 5 with the flag set,
// while 5, 1 alone is a short request.
std::uint32_t MultiCommonReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint32_t number = 0;
    std::uint8_t ignored = 0;
    std::uint8_t flag = 0;
    if (!EvtSrv::readULong(*request, number) || !EvtSrv::readByte(*request, ignored) ||
        !EvtSrv::readByte(*request, flag))
        return JOB::Result_ArgumentError;
    return reflectMultiCommonContent(ContSrv::ContType_Template, number, flag != 0);
}

DemoCommonReflect::DemoCommonReflect(JobTools* tools, std::uint32_t eventType)
    : MultiCommonReflect(tools, eventType)
{
}

DemoCommonReflect::~DemoCommonReflect() = default;

// Has no middle cell, unlike the base class: cells 5, 1 mean preset song mixing 5 with the flag
// set.
std::uint32_t DemoCommonReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint32_t number = 0;
    std::uint8_t flag = 0;
    if (!EvtSrv::readULong(*request, number) || !EvtSrv::readByte(*request, flag))
        return JOB::Result_ArgumentError;
    return reflectMultiCommonContent(ContSrv::ContType_PresetSongMixing, number, flag != 0);
}

// ==== MultiPartReflect, DemoPartReflect

MultiPartReflect::MultiPartReflect(JobTools* tools, std::uint32_t eventType)
    : MultiReflect(tools, eventType)
{
}

MultiPartReflect::~MultiPartReflect() = default;

// The second cell is read only to check that it is there.
std::uint32_t MultiPartReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint8_t part = 0;
    std::uint8_t ignored = 0;
    if (!EvtSrv::readByte(*request, part) || !EvtSrv::readByte(*request, ignored))
        return JOB::Result_ArgumentError;
    return execPartReflect(part);
}

// Shared with DemoPartReflect. With 8 live parts the limit passed on is 8, with 32 it is 16; the
// part number itself is not checked here.
std::uint32_t MultiPartReflect::execPartReflect(std::uint8_t part)
{
    return reflectPartBlock(part, std::min(livePartSum(), mixingParts), false);
}

DemoPartReflect::DemoPartReflect(JobTools* tools, std::uint32_t eventType)
    : MultiPartReflect(tools, eventType)
{
}

DemoPartReflect::~DemoPartReflect() = default;

// Takes the part number alone, so a one-cell request is enough here but too short for the base
// class.
std::uint32_t DemoPartReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint8_t part = 0;
    if (!EvtSrv::readByte(*request, part))
        return JOB::Result_ArgumentError;
    return execPartReflect(part);
}

// ==== JobMixStore

JobMixStore::JobMixStore(JobTools* tools, std::uint32_t eventType)
    : MultiStoreBase(tools, eventType)
{
}

JobMixStore::~JobMixStore() = default;

// Success is not returned as such: the caller gets Result_Void and finishStore completes the store
// later. A failure is completed at once and returned.
std::uint32_t JobMixStore::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint8_t number = 0;
    std::uint8_t copyVoices = 0;
    std::uint8_t select = 0;
    std::uint8_t mode = 0;
    if (!EvtSrv::readByte(*request, number) || !EvtSrv::readByte(*request, copyVoices) ||
        !EvtSrv::readByte(*request, select) || !EvtSrv::readByte(*request, mode))
        return JOB::Result_ArgumentError;
    // This store's values; they replace the kept ones only when it waits
    // for its completion, so a store that fails at once leaves an earlier
    // store's pending completion alone.
    Completion own{number, select != 0, mode, false};

    JobTools& tools = *getTools();
    std::uint32_t result = storeMultiContentWithName(ContSrv::ContType_Template, number, mixingParts);
    // Set from the content store alone. If copying the voices fails afterwards, the result is an
    // error but the template still counts as stored.
    own.stored = result == JOB::Result_Success;
    if (own.stored) {
        tools.clearEditFlagToMulti();
        const std::uint8_t current = readState(getAddModel()->multi.param8, multiCurrentNumber);
        // Storing onto the current mixing needs no copy, as its voices are already in place.
        // Storing from 3 to 5 copies the voices of 3 to those of 5.
        if (copyVoices != 0 && number != current) {
            const std::uint32_t copied =
                tools.copyMixingVoiceAll(ContSrv::ContType_Template, current, ContSrv::ContType_Template, number);
            // Result_DoNothing from the copy is no failure of the store.
            if (copied != JOB::Result_Success && copied != JOB::Result_DoNothing)
                result = copied;
        }
    }
    // The reply holds the real result, Result_Success included, even where the return value is
    // Result_Void.
    if (reply != nullptr)
        EvtSrv::writeULong(*reply, result);
    if (result == JOB::Result_Success) {
        // Kept before the call below, so finishStore finds the values however soon it runs.
        pending = own;
        tools.checkCopyVoiceInMultiStore();
        return JOB::Result_Void;
    }
    // Uses this store's own values and leaves pending alone. No "Execute" is written, but a
    // template that was stored still becomes the current one.
    complete(own, result);
    return result;
}

// The result passed in decides about "Execute"; the number, select flag and mode come from the
// waiting store.
void JobMixStore::finishStore(std::uint32_t result)
{
    const Completion done = pending;
    // Emptied before complete runs: if its writes started another store, emptying afterwards would
    // wipe that store's values. A second finish then finds only a default Completion.
    pending = Completion{};
    complete(done, result);
}

void JobMixStore::complete(const Completion& store, std::uint32_t result)
{
    AdditionalParameterModel* state = getAddModel();
    // Depends on the result alone, while the numbers below depend on the store having taken the
    // data. Storing to 5 with a failed voice copy skips this but still sets "Current Number" to 5.
    if (result == JOB::Result_Success) {
        const std::uint8_t done = executeDone;
        state->dialogResult.param8.writeValue(&done, dialogExecute, true);
        state->flush(0);
    }
    // Only a template that took the data becomes the current one.
    if (store.stored && store.number != NoNumber) {
        std::uint8_t number = store.number;
        if (store.mode == Mode_TellInstrument)
            getTools()->sendSysExGeneralOperateStoreMultiNumber(number);
        // Forced, so storing onto the current number is announced as well.
        state->multi.param8.writeValue(&number, multiCurrentNumber, true);
        // Without the select flag "Program Number" keeps its value; with it, a store to 7 sets
        // both leaves to 7.
        if (store.select)
            state->multi.param8.writeValue(&number, multiProgramNumber, true);
    }
}

// ==== GetVceContNumberFromMltCont

GetVceContNumberFromMltCont::GetVceContNumberFromMltCont(JobTools* tools, std::uint32_t eventType)
    : MultiRecallBase(tools, eventType)
{
}

GetVceContNumberFromMltCont::~GetVceContNumberFromMltCont() = default;

// Works on a temporary model, so the live mixing is not changed. A reply is required, because the
// voice number is returned there.
std::uint32_t GetVceContNumberFromMltCont::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    if (request == nullptr || reply == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    // Stands until a voice has been read, so each error below replies with NoVoice.
    std::uint32_t voice = NoVoice;
    // Remains the result when one of the three cells is missing.
    std::uint32_t result = JOB::Result_ArgumentError;
    std::uint32_t kind = 0;
    std::uint32_t number = 0;
    std::uint16_t part = 0;
    if (EvtSrv::readULong(*request, kind) && EvtSrv::readULong(*request, number) &&
        EvtSrv::readUShort(*request, part)) {
        JobTools& tools = *getTools();
        ContSrv::Data data;
        result = loadMultiContentData(kind, number, &data, true);
        if (result == JOB::Result_Success) {
            // Moves the data to the part's record; a mixing without that part gives
            // Result_ArgumentError. It runs before the model is made, so this way out has nothing
            // to destroy.
            if (!tools.multiSearchHead(&data, JobTools::Part, part)) {
                result = JOB::Result_ArgumentError;
            } else if (TemporaryCoreModel* model = tools.createTemporaryModel(); model == nullptr) {
                result = JOB::Result_UnknownError;
            } else {
                // Any part's record fits the one part read into.
                MultiParameterModel::PartNode& node = JobTools::getTemporaryMultiModel(model)->parts[0];
                tools.deserializeDataToOptionalNode(&data, node, true);
                // Checked before the voice bytes are used, since a record cut short would leave
                // the node only partly filled.
                if (data.hasReadError()) {
                    result = JOB::Result_OpenContentsError;
                } else {
                    voice = JobTools::getVoiceContentNumber(readState(node.voice, partVoiceMsb),
                                                            readState(node.voice, partVoiceLsb),
                                                            readState(node.voice, partVoiceProgram));
                }
                // Reached after a read error as well as after success, so the temporary model is
                // destroyed on both ways.
                JobTools::destroyTemporaryModel(model);
            }
        }
    }
    // Written on success and failure alike, so the reply has its number whatever the result.
    EvtSrv::writeULong(*reply, voice);
    return result;
}

} // namespace CMA
