/*
 * Parks the performance being edited in recallBuffer while others are tried, then brings it back
 * or passes it on. Neither job loads the tried performance here: bank and number are written into
 * the editor state, and the JobTools switches around those writes decide what follows from them.
 * Entering stores the old numbers before a try can overwrite them. Leaving either selects by
 * number again or writes the numbers quietly and reflects the parked data, and then empties the
 * buffer so that the next enter starts afresh.
 */
#include "parammodel/jobs/CompareJobs.h"

#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"

#include <initializer_list>

namespace CMA {

namespace {

// Editor state, performance block.
constexpr std::uint16_t perfBankMsb = 0;
constexpr std::uint16_t perfBankLsb = 1;
constexpr std::uint16_t perfProgramNumber = 2;
constexpr std::uint16_t perfCurrentNumber = 3;

// Stops at the first item that cannot be read, leaving the later ones at the caller's initial
// values. Callers read everything before touching the model, so a short request changes nothing.
bool readItems(EvtSrv::MemoryHolder& request, std::initializer_list<std::uint8_t*> items)
{
    for (std::uint8_t* item : items)
        if (!EvtSrv::readByte(request, *item))
            return false;
    return true;
}

ModelParams<std::uint8_t>& perfState(const JobReceiver& job)
{
    return job.getAddModel()->performance.param8;
}

std::uint8_t readState(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

void writeState(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force)
{
    block.writeValue(&value, index, force);
}

// The editor state's bank and "Current Number", in that order.
void rememberNumbers(const JobReceiver& job, std::uint8_t (&saved)[3])
{
    ModelParams<std::uint8_t>& state = perfState(job);
    saved[0] = readState(state, perfBankMsb);
    saved[1] = readState(state, perfBankLsb);
    // Kept from "Current Number", though restoreSavedNumbers(true) writes it back as "Program
    // Number".
    saved[2] = readState(state, perfCurrentNumber);
}

} // namespace

// ==== PerfTryComparison

PerfTryComparison::PerfTryComparison(JobTools* tools, std::uint32_t eventType)
    : PerformanceRecallCompare(tools, eventType)
{
}

PerfTryComparison::~PerfTryComparison() = default;

std::uint32_t PerfTryComparison::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    if (!readItems(*request, {&msb, &lsb, &program}))
        return JOB::Result_ArgumentError;
    std::uint8_t tryLeaf = 0;
    getAddModel()->performance.tryComparison.readValue(tryLeaf, false);
    // Has to precede the writes below, which replace the bank that saveNumbers() remembers. The
    // request's items are already consumed, but saveCompareBuffer ignores both arguments.
    if (tryLeaf == 1 && !inTry)
        saveCompareBuffer(request, reply);

    JobTools& tools = *getTools();
    tools.enableCurrentNumberParamCorrect(false);
    // Entering a try left model updates off, so they are opened just for these writes and closed
    // again afterwards. Outside a try they stay as they are.
    if (inTry)
        enableModelUpdates(true);
    ModelParams<std::uint8_t>& state = perfState(*this);
    writeState(state, perfBankMsb, msb, true);
    writeState(state, perfBankLsb, lsb, true);
    // Written last, so that the bank is already in place when the program number triggers the
    // change.
    writeState(state, perfProgramNumber, program, true);
    if (inTry)
        enableModelUpdates(false);
    tools.enableCurrentNumberParamCorrect(true);
    return JOB::Result_Success;
}

std::uint32_t PerfTryComparison::saveCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    recallBuffer.rewind();
    // A second enter stops here, otherwise the numbers of a tried performance would replace the
    // remembered ones.
    if (inTry)
        return JOB::Result_Success;
    inTry = true;
    // A buffer that already holds an edit is not overwritten. The numbers are remembered in either
    // case.
    if (isStatePerformance() && isRecallBufferEmpty())
        saveEdit();
    saveNumbers();
    enableModelUpdates(false);
    getTools()->setCompareStateFlag(true);
    return JOB::Result_Success;
}

std::uint32_t PerfTryComparison::restoreCompareBuffer(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    recallBuffer.rewind();
    if (!inTry)
        return JOB::Result_Success;
    inTry = false;
    enableModelUpdates(true);
    std::uint32_t result = JOB::Result_Success;
    if (isStatePerformance()) {
        // Read before restoreSavedNumbers(false) can overwrite "Current Number".
        getTools()->setCurrentMultiNumber(readState(perfState(*this), perfCurrentNumber));
        if (isRecallBufferEmpty()) {
            restoreSavedNumbers(true);
        } else {
            restoreSavedNumbers(false);
            std::uint32_t parts = 0;
            result = reflectFromData(&recallBuffer, parts);
        }
    }
    // Reached in every state and also after a failed reflect, whose result is still returned.
    recallBuffer.clear();
    getTools()->setCompareStateFlag(false);
    return result;
}

void PerfTryComparison::restoreSavedNumbers(bool program)
{
    JobTools& tools = *getTools();
    tools.enableCurrentNumberParamCorrect(false);
    tools.enablePerfChangeFromParamUpdate(program);
    ModelParams<std::uint8_t>& state = perfState(*this);
    writeState(state, perfBankMsb, saved[0], true);
    writeState(state, perfBankLsb, saved[1], true);
    // With saved {63, 64, 5}, program true forces 5 into "Program Number" while change sending is
    // on; false puts 5 into "Current Number" unforced while it is off.
    writeState(state, program ? perfProgramNumber : perfCurrentNumber, saved[2], program);
    tools.enablePerfChangeFromParamUpdate(true);
    tools.enableCurrentNumberParamCorrect(true);
}

void PerfTryComparison::saveNumbers()
{
    rememberNumbers(*this, saved);
}

// ==== PerfTryComparisonOfCtgrySrch

PerfTryComparisonOfCtgrySrch::PerfTryComparisonOfCtgrySrch(JobTools* tools, std::uint32_t eventType)
    : PerformanceRecallCompare(tools, eventType)
{
}

PerfTryComparisonOfCtgrySrch::~PerfTryComparisonOfCtgrySrch() = default;

std::uint32_t PerfTryComparisonOfCtgrySrch::saveCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    std::uint8_t saveFlag = 0;
    if (!readItems(*request, {&saveFlag}))
        return JOB::Result_ArgumentError;
    recallBuffer.rewind();
    // Both the request's flag and the editor state's edit mark are needed to keep the edit; the
    // numbers are remembered regardless.
    if (saveFlag != 0 && readState(getAddModel()->common.param8, EditCompareParam8::Param_ModeEditCompare) == 1)
        saveEdit();
    saveNumbers();
    enableEditRecall(false);
    return JOB::Result_Success;
}

std::uint32_t PerfTryComparisonOfCtgrySrch::restoreCompareBuffer(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    std::uint8_t returnFlag = 0;
    std::uint8_t restoreFlag = 0;
    if (!readItems(*request, {&returnFlag, &restoreFlag}))
        return JOB::Result_ArgumentError;
    recallBuffer.rewind();
    // Flags 1, 1 with a kept edit restore numbers and data; 1, 0 or an empty buffer selects the
    // old performance again; 0 with a kept edit hands it over, whatever the second flag says.
    if (returnFlag != 0) {
        if (restoreFlag != 0 && !isRecallBufferEmpty()) {
            restoreSavedNumbers(false);
            std::uint32_t parts = 0;
            // The multi is marked edited only once the kept data has been reflected.
            if (reflectFromData(&recallBuffer, parts) == JOB::Result_Success)
                getTools()->setEditFlagToMulti();
        } else {
            restoreSavedNumbers(true);
        }
    } else if (!isRecallBufferEmpty()) {
        handOverToEditRecall(recallBuffer);
    }
    enableEditRecall(true);
    // Must follow the hand-over, which reads from this buffer.
    recallBuffer.clear();
    return JOB::Result_Success;
}

void PerfTryComparisonOfCtgrySrch::restoreSavedNumbers(bool program)
{
    JobTools& tools = *getTools();
    tools.enablePerfChangeFromParamUpdate(program);
    ModelParams<std::uint8_t>& state = perfState(*this);
    writeState(state, perfBankMsb, saved[0], true);
    writeState(state, perfBankLsb, saved[1], true);
    writeState(state, program ? perfProgramNumber : perfCurrentNumber, saved[2], true);
    tools.enablePerfChangeFromParamUpdate(true);
}

void PerfTryComparisonOfCtgrySrch::saveNumbers()
{
    rememberNumbers(*this, saved);
}

void PerfTryComparisonOfCtgrySrch::enableEditRecall(bool flag)
{
    // Selector 1 addresses the sub-receiver's main operation, with the flag as its single
    // argument.
    JOB::ArgumentMemory request(1);
    EvtSrv::writeByte(request, flag ? 1 : 0);
    execSubEvent(EvtTyp_JobPerfRecall, &request, nullptr);
}

void PerfTryComparisonOfCtgrySrch::handOverToEditRecall(ContSrv::Data& buffer)
{
    // Null when there is no such sub-receiver or it is of another type; nothing is handed over
    // then.
    auto* recall = dynamic_cast<PerformanceRecallCompare*>(getSubReceiver(EvtTyp_JobPerfRecall));
    if (recall == nullptr)
        return;
    ContSrv::Data& target = recall->getRecallBuffer();
    // Cleared first so that no older edit remains, and rewound after the write so that the next
    // read starts at the beginning.
    target.clear();
    target.write(buffer.getData(), buffer.getSize());
    target.rewind();
}

} // namespace CMA
