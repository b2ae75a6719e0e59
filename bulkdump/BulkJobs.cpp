/*
 * Runs one bulk request from a job through the assistant and turns its answer into a job result.
 * The fixed bytes are laid down once by initBulkRequest, and sendBulkReqToBDA fills in the device
 * byte at each send. Around the call to the assistant the receive switch is forced on, and its old
 * value waits in savedSwitch, so a save must be followed by its restore before the next save.
 */
#include "bulkdump/BulkJobs.h"

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/ParamAccess.h"
#include "bulkdump/Utility.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/sysex/Dialect.h"

#include <algorithm>
#include <iterator>

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

// The message the assistant shows for a device number "off".
constexpr std::uint16_t kDeviceOffMessage = 42;

} // namespace

JobBulkTools::JobBulkTools(BulkDumpAssistant* assistant_, CMA::JobTools* jobTools_,
                           MessageModelInterfaceWrapper* messages)
    : assistant(assistant_)
    , jobTools(jobTools_)
    , messageDisplay(messages)
{
}

// Writes kBulkRequestSize bytes, so the caller's buffer must hold that many. The 0x00 at byte 2
// only holds the place of the device byte. With mid 0x4F the address part reads 0E 4F 00.
void JobBulkTools::initBulkRequest(unsigned char* request, std::uint8_t mid)
{
    const unsigned char bytes[Dialect::kBulkRequestSize] = {Dialect::kStart,
                                                            Dialect::kMakerId,
                                                            0x00,
                                                            Dialect::kModelId[0],
                                                            Dialect::kModelId[1],
                                                            Dialect::kModelId[2],
                                                            0x0E,
                                                            mid,
                                                            0x00,
                                                            Dialect::kEnd};
    std::copy(std::begin(bytes), std::end(bytes), request);
}

void JobBulkTools::setBulkReceiveSwitch(bool on)
{
    CMA::SystemParameterModel* system = jobTools->getSystemModel();
    if (system == nullptr)
        return;
    std::uint8_t saved = 0;
    readParam(system->system.param8, Utility::Param_BulkReceiveSwitch, saved);
    // Saved before the write below. A second call without a restore between would save the forced
    // value and lose the user's setting.
    savedSwitch = saved;
    assignParam<std::uint8_t>(system->system.param8, Utility::Param_BulkReceiveSwitch, on ? 1 : 0);
}

void JobBulkTools::restoreBulkReceiveSwitch()
{
    if (CMA::SystemParameterModel* system = jobTools->getSystemModel())
        assignParam<std::uint8_t>(system->system.param8, Utility::Param_BulkReceiveSwitch,
                                  static_cast<std::uint8_t>(savedSwitch));
}

std::uint32_t JobBulkTools::sendBulkReqToBDA(unsigned char* request)
{
    // Tested first because the switch methods use jobTools without a test of their own.
    if (assistant == nullptr || jobTools == nullptr)
        return CMA::JOB::Result_UnknownError;
    std::uint8_t nibble = 0;
    if (Utility::getDeviceNumber(*jobTools, &nibble) == CMA::DeviceNumber_Off) {
        if (messageDisplay != nullptr) {
            messageDisplay->setId(kDeviceOffMessage);
            messageDisplay->flush();
        }
        return CMA::JOB::Result_UnknownError;
    }
    // Written at each send, since the device number can change between two runs of the same job.
    request[Dialect::kDeviceBytePos] = Dialect::deviceByte(Dialect::kKindBulkDumpRequest, nibble);
    // The switch is the instrument's setting too: its change must not be
    // sent to the instrument.
    jobTools->suspendOutputMidi();
    setBulkReceiveSwitch(true);
    jobTools->resumeOutputMidi();
    const BulkMsgType answer = assistant->receiveBulkDump(request, Dialect::kBulkRequestSize, DevicePort_BulkJob);
    jobTools->suspendOutputMidi();
    // Put back before the answer is judged, so that a refused request leaves by the error path
    // with the user's setting in place.
    restoreBulkReceiveSwitch();
    jobTools->resumeOutputMidi();
    // The other answers all count as failure, including BulkMsg_NothingToSend, where the request
    // was accepted but gave no block.
    if (answer != BulkMsg_Request) {
        BDA_DUMP_ERROR("BDA::JobBulkTools::sendBulkReqToBDA", "Job Bulk Error !!!");
        return CMA::JOB::Result_UnknownError;
    }
    return CMA::JOB::Result_Success;
}

} // namespace BDA
