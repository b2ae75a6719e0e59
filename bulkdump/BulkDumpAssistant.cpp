/*
 * Classifies each incoming message, then unpacks a bulk block, answers a bulk request or refuses
 * it on the display. A transfer is a header, its data blocks and a footer: an accepted header
 * fills frameBlocks, later blocks are counted against it, and the matching footer reaches the
 * receiver only if each expected block came exactly once and none was damaged.
 * checkBulkDumpMessage also sets the spoiled marks, so calling it changes state. init drops the
 * open header and the counts but leaves those marks, because a later footer or end block still has
 * to see them.
 */
#include "bulkdump/BulkDumpAssistant.h"

#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkJobs.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/BulkTable.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/FileDumpExecuter.h"
#include "bulkdump/MessageCheck.h"
#include "bulkdump/ParamAccess.h"
#include "bulkdump/ReceivedBulkRules.h"
#include "bulkdump/Utility.h"
#include "content/ContentTypes.h"
#include "content/Work.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/messages/MessageModel.h"
#include "platform/sysex/Dialect.h"

#include <algorithm>
#include <string>

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

constexpr const char* kReceive = "BDA::BulkDumpAssistant::receiveBulkDump";

// Message ids of the message model.
enum MessageId : std::uint16_t {
    // The first six ids form start and done pairs that closeMsg relies on. Those from 40 up have
    // no done id, so closeMsg leaves them on the display.
    Msg_Storing = 1,
    Msg_StoringDone = 2,
    Msg_Receiving = 11,
    Msg_ReceivingDone = 12,
    Msg_Answering = 13,
    Msg_AnsweringDone = 14,
    Msg_CheckSum = 40,
    Msg_ReceiveOff = 41,
    Msg_DeviceOff = 42,
    Msg_WrongDevice = 43,
    Msg_Failed = 44,
    Msg_Mode = 45,
    Msg_MixingVoiceFull = 46,
};

constexpr std::uint8_t kHeaderHi = BulkTable::HeaderHi;
constexpr std::uint8_t kFooterHi = BulkTable::FooterHi;
constexpr std::uint8_t kFileDumpHi = 0x0C;
constexpr std::uint8_t kFileDumpEndHi = 0x11;
// The creator's index of the file-dump executer.
constexpr std::uint32_t kFileDumpExecuter = 60;
constexpr std::uint8_t kMixingVoice = 0x31;
// Bit 6 of AL marks an empty mixing voice.
constexpr std::uint8_t kEmptyMark = 0x40;
// Mixing voices 00-0F of a part.
constexpr std::uint8_t kMixingVoiceCount = 0x10;
constexpr std::uint32_t kTemplateType = 1;

// Any one of these bits in a receiver's result ends the transfer: receiveBlock then closes the
// message and drops the header.
constexpr std::uint32_t kTransferEnds = Result_EditorDone | Result_SystemDone | Result_FooterDone | Result_FileDumpDone;

// With AL 45, the test 45 & 40 gives 40, so the pair is an empty one; the low four bits still name
// mixing voice 5. AL 05 gives 0 and is an ordinary block.
bool isEmptyPair(const Address& address, std::uint8_t hi)
{
    return address.getHi() == hi && address.getMid() == kMixingVoice && (address.getLo() & kEmptyMark) != 0;
}

// A parameter request for 70 00 06, which an instrument with its device
// number off still sends.
bool isIgnoredWhileOff(const unsigned char* message, std::uint32_t length)
{
    // The length test comes first because the address bytes are read up to index 8.
    return length > 8 && Dialect::kindOf(message[Dialect::kDeviceBytePos]) == Dialect::kKindParameterRequest &&
           message[6] == 0x70 && message[7] == 0x00 && message[8] == 0x06;
}

// The bytes that open every bulk dump of this model: F0 43 0n 7F 1C.
constexpr std::uint32_t kDumpPrefixSize = 5;
// Shorter than this, the check does not look past the maker (a fragment).
constexpr std::uint32_t kShortestChecked = 10;

bool startsAsThisModelsDump(const unsigned char* message, std::uint32_t length)
{
    return message != nullptr && length >= kDumpPrefixSize && message[0] == Dialect::kStart &&
           message[1] == Dialect::kMakerId &&
           Dialect::kindOf(message[Dialect::kDeviceBytePos]) == Dialect::kKindBulkDump &&
           message[3] == Dialect::kModelId[0] && message[4] == Dialect::kModelId[1];
}

// A bulk dump of this model that arrived damaged: a wrong checksum, a byte
// count that does not fit the message, or a block cut so short that the
// check takes it for another maker's message.
bool isDamagedBlock(BulkMsgType type, const unsigned char* message, std::uint32_t length)
{
    if (type == BulkMsg_CheckSumError)
        return true;
    // A 7-byte piece reported as another model's counts as cut short; the prefix test below then
    // decides whether it was ours. A 10-byte one does not, since the check has looked at its model
    // bytes by then.
    const bool cutShort = type == BulkMsg_OtherModel && length < kShortestChecked;
    return (type == BulkMsg_FormatError || cutShort) && startsAsThisModelsDump(message, length);
}

// A whole bulk dump of this maker whose model bytes are another model's.
bool isOtherModelsDump(const unsigned char* message, std::uint32_t length)
{
    // The minimum length also keeps length - 1 from wrapping round when the last byte is read.
    return message != nullptr && length >= static_cast<std::uint32_t>(Dialect::kBulkFrameSize) &&
           message[0] == Dialect::kStart && message[1] == Dialect::kMakerId &&
           Dialect::kindOf(message[Dialect::kDeviceBytePos]) == Dialect::kKindBulkDump &&
           message[length - 1] == Dialect::kEnd;
}

// A damaged block whose address is still there and names a file dump or
// its end block.
bool isFileDumpAddress(const unsigned char* message, std::uint32_t length)
{
    if (length <= Dialect::kBulkAddressPos)
        return false;
    const unsigned char hi = message[Dialect::kBulkAddressPos];
    return hi == kFileDumpHi || hi == kFileDumpEndHi;
}

} // namespace

// The order of building matters: the creator needs the temporary model, the table needs the
// creator, and both receivers need the table. Without job tools no temporary model is made here.
BulkDumpAssistant::BulkDumpAssistant(EvtSrv::EventPortManager* manager, std::vector<CMA::JobReceiver*>* jobHolder_,
                                     std::vector<CMA::JobReceiver*>* bulkReceivers_, CMA::JobTools* jobTools_,
                                     ContSrv::Work* work_, bool suppressMessages)
    : jobHolder(jobHolder_)
    , jobTools(jobTools_)
    , messageDisplay(manager, CMA::BDA::ModelName, suppressMessages)
    , bulkReceivers(bulkReceivers_)
    , work(work_)
{
    if (jobTools != nullptr)
        temporaryModel = jobTools->createTemporaryModel();
    bulkJobs[0] = std::make_unique<JobNormalVoiceBulkBDA>(this, jobTools, &messageDisplay);
    bulkJobs[1] = std::make_unique<JobDrumVoiceBulkBDA>(this, jobTools, &messageDisplay);
    bulkJobs[2] = std::make_unique<JobPerformanceBulkBDA>(this, jobTools, &messageDisplay);
    bulkJobs[3] = std::make_unique<JobMixBulkBDA>(this, jobTools, &messageDisplay);
    bulkJobs[4] = std::make_unique<JobMasterBulkBDA>(this, jobTools, &messageDisplay);
    // The list gets plain pointers while bulkJobs keeps ownership, so the destructor must take
    // exactly these entries out again.
    if (bulkReceivers != nullptr)
        for (const auto& job : bulkJobs)
            bulkReceivers->push_back(job.get());
    creator = std::make_unique<BulkExecuterCreator>(manager, jobHolder, jobTools, temporaryModel, work);
    table = std::make_unique<BulkTable>(creator.get(), &messageDisplay, jobTools);
    dumpReceiver = std::make_unique<BulkDumpReceiver>(table.get(), jobTools, nullptr, &messageDisplay);
    requestReceiver = std::make_unique<BulkRequestReceiver>(table.get(), jobTools, nullptr, work);
}

BulkDumpAssistant::~BulkDumpAssistant()
{
    // The engine must not reach a deleted job through its list.
    if (bulkReceivers != nullptr)
        for (const auto& job : bulkJobs)
            bulkReceivers->erase(std::remove(bulkReceivers->begin(), bulkReceivers->end(), job.get()),
                                 bulkReceivers->end());
    for (auto& job : bulkJobs)
        job.reset();
    // Torn down in the reverse of the building order, so nothing is destroyed while an object
    // built on it still exists. The temporary model goes last because the creator was given it.
    requestReceiver.reset();
    dumpReceiver.reset();
    table.reset();
    creator.reset();
    CMA::JobTools::destroyTemporaryModel(temporaryModel);
    temporaryModel = nullptr;
}

// The receivers are built with a null bridge and get it here. The assistant keeps its own copy for
// forwarding and for empty mixing voice answers; passing null disconnects all three.
void BulkDumpAssistant::registerBDABridge(BulkDumpBridge* newBridge)
{
    bridge = newBridge;
    if (dumpReceiver)
        dumpReceiver->setBridge(newBridge);
    if (requestReceiver)
        requestReceiver->setBridge(newBridge);
}

BulkMsgType BulkDumpAssistant::checkBulkDumpMessage(const unsigned char* message, std::uint32_t length)
{
    // Without job tools the message cannot be classified further, so only the first byte counts:
    // F0 gives BulkMsg_OtherModel, while null, empty or other data gives BulkMsg_NotSysEx.
    if (jobTools == nullptr)
        return message != nullptr && length > 0 && message[0] == Dialect::kStart ? BulkMsg_OtherModel
                                                                                 : BulkMsg_NotSysEx;
    const BulkMsgType type = classifyBulkMessage(*jobTools, message, length);
    // The editor core hands on only what this check passes, so a damaged
    // block of an open transfer or of a file-dump set is lost here: its
    // footer or end block then commits nothing.
    if (isDamagedBlock(type, message, length)) {
        // Block id 0 means that no header is open, so a damaged block then has no transfer to
        // spoil.
        if (table->getCurrentHeader().getBlockId() != 0)
            transferSpoiled = true;
        const BulkExecuterFileDump* fileDumps = fileDumpExecuter();
        // Buffered files show that a set is under way, whatever address the damaged block had. The
        // address test covers a set whose very first file is damaged, when the buffers are still
        // empty.
        if ((fileDumps != nullptr && !fileDumps->getBuffers().empty()) || isFileDumpAddress(message, length))
            fileDumpSpoiled = true;
    }
    return type;
}

// Gives null if there is no creator or if the entry at that index is of another class, so callers
// must test the result.
BulkExecuterFileDump* BulkDumpAssistant::fileDumpExecuter() const
{
    return creator ? dynamic_cast<BulkExecuterFileDump*>(creator->getExecuter(kFileDumpExecuter)) : nullptr;
}

BulkMsgType BulkDumpAssistant::receiveBulkDump(const unsigned char* message, std::uint32_t length, DevicePortNum port)
{
    const BulkMsgType type = checkBulkDumpMessage(message, length);
    // Any message not classed as another model's ends the run. Three foreign dumps in a row show
    // one message; with a parameter change between the second and third, the third is told again.
    if (type != BulkMsg_OtherModel)
        otherModelTold = false;
    switch (type) {
    case BulkMsg_Dump:
        return receiveBlock(message, length, port);
    case BulkMsg_Request:
        return receiveRequest(message, length, port);
    case BulkMsg_OtherModel:
        // A block of ours cut too short to be checked, or another model's
        // whole dump (told once for all its blocks): refused, and the
        // musician is told.
        if (isDamagedBlock(type, message, length)) {
            // refuse rather than showMsg, since the check may just have marked an open transfer
            // and the failure should be told once for it.
            refuse(Msg_Failed);
        } else if (isOtherModelsDump(message, length)) {
            if (!otherModelTold)
                showMsg(Msg_Failed);
            otherModelTold = true;
        }
        return type;
    case BulkMsg_ParamChange:
    case BulkMsg_ParamRequest:
    case BulkMsg_Status4:
    case BulkMsg_NotSysEx:
        return type;
    case BulkMsg_CheckSumError:
        // The header stays, so the transfer's later blocks are still found;
        // the check has marked the transfer, whose footer commits nothing.
        refuse(Msg_CheckSum);
        return type;
    case BulkMsg_DeviceOff:
    case BulkMsg_WrongDevice:
        // The excepted request leaves both the display and an open transfer as they were; anything
        // else drops the header through init.
        if (!isIgnoredWhileOff(message, length)) {
            refuse(type == BulkMsg_DeviceOff ? Msg_DeviceOff : Msg_WrongDevice);
            init();
        }
        return type;
    case BulkMsg_ReceiveOff:
        refuse(Msg_ReceiveOff);
        init();
        return type;
    default:
        BDA_DUMP_ERROR(kReceive, "ERROR: Bulk Dump Msg receiving error!\n");
        refuse(Msg_Failed);
        init();
        return type;
    }
}

BulkMsgType BulkDumpAssistant::receiveBlock(const unsigned char* message, std::uint32_t length, DevicePortNum port)
{
    const unsigned char* at = message + Dialect::kBulkAddressPos;
    Address address(at[0], at[1], at[2]);

    // The header of an empty mixing voice pair opens nothing.
    if (isEmptyPair(address, kHeaderHi))
        return BulkMsg_Dump;
    const bool loadingOrSaving = work != nullptr && work->getLoadSaveFlag() == 1;
    // The footer of an empty pair does the deleting, so the header can be passed over. AL 45
    // removes mixing voice 5, and a voice that is already gone counts as done.
    if (isEmptyPair(address, kFooterHi)) {
        if (loadingOrSaving) {
            BDA_DUMP_ERROR(kReceive, "error : can't receive bulk while loding/saving file !\n");
            init();
            return BulkMsg_Dump;
        }
        const std::uint32_t removed = work != nullptr
                                          ? work->removeMixingVoice(kTemplateType, 0, address.getLo() & 0x0F)
                                          : ContSrv::ContRes_DoNothing;
        if (removed == ContSrv::ContRes_Success || removed == ContSrv::ContRes_DoNothing)
            return BulkMsg_Dump;
        BDA_DUMP_ERROR("bulkMixVoiceDeletion", "error: failed to remove mixing voices ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(removed));
    }

    const std::uint32_t checked = checkAddress(address);
    // Result_Skip means the block is not for the present state: it is dropped quietly, with the
    // header and counts kept. A failure ends the transfer.
    if ((checked & Result_Skip) != 0 && !isFailure(checked))
        return BulkMsg_Dump;
    if (isFailure(checked)) {
        init();
        return BulkMsg_FormatError;
    }
    if (loadingOrSaving) {
        BDA_DUMP_ERROR(kReceive, "error : can't receive bulk while loding/saving file !\n");
        init();
        return BulkMsg_FormatError;
    }

    // Done only after the mode and load/save checks, so a header refused there does not clear the
    // marks of the previous transfer.
    if (address.getHi() == kHeaderHi) {
        // A new header starts a new transfer, whatever became of the last.
        transferSpoiled = false;
        transferTold = false;
        frameBlocks.clear();
        frameCounts.clear();
    }
    const HeaderAddress& header = table->getCurrentHeader();
    // A header and its footer differ in AH and agree in AM and AL: the header for 31 05 is closed
    // by the footer for 31 05, not by 31 06. The counts are consulted only for such a match.
    const bool closesFrame = address.getHi() == kFooterHi && header.getHi() == kHeaderHi &&
                             header.isEqualMidLo(address.getMid(), address.getLo());
    if (address.getHi() == kFooterHi && (transferSpoiled || (closesFrame && !isFrameWhole()))) {
        // A block of this transfer arrived damaged, was lost or came twice:
        // store or reflect nothing.
        BDA_DUMP_ERROR(kReceive, "error : a block of this transfer arrived damaged or not once ! [ %02x %02x %02x ]\n",
                       address.getHi(), address.getMid(), address.getLo());
        // Set even when only the counts were wrong, so that refuse records this failure as told.
        // It is cleared again straight after, since the footer ends the transfer.
        transferSpoiled = true;
        refuse(Msg_Failed);
        transferSpoiled = false;
        init();
        return BulkMsg_FormatError;
    }

    if (address.getHi() == kFileDumpEndHi && fileDumpSpoiled) {
        // A file of this set was lost: remove nothing (not even the mixing
        // voices the end block 11 01 00 would clear) and write nothing.
        BDA_DUMP_ERROR(kReceive, "error : a file dump of this set arrived damaged ! [ %02x %02x %02x ]\n",
                       address.getHi(), address.getMid(), address.getLo());
        // The files that did arrive are dropped too, so they cannot be written along with a later
        // set.
        if (BulkExecuterFileDump* fileDumps = fileDumpExecuter())
            fileDumps->clearBuffers();
        // Must run before the marks are cleared, because refuse reads them to tell whether the
        // musician already knows.
        refuse(Msg_Failed);
        fileDumpSpoiled = false;
        fileDumpTold = false;
        init();
        return BulkMsg_Dump;
    }

    // A footer stores unless it closes an edit buffer; the end block of a file dump set also
    // stores. The choice sets both the message shown and the argument given to the priority scope.
    const bool storing =
        (address.getHi() == kFooterHi && !isEditBufferFooter(address)) || address.getHi() == kFileDumpEndHi;
    showMsg(storing ? Msg_Storing : Msg_Receiving);
    std::uint32_t result = Result_Success;
    {
        // The inner braces end the priority scope right after the unpacking, before the verdict is
        // worked out. MIDI output is suspended for the same stretch.
        PrioritySwitch::Scope lowered(prioritySwitch, storing);
        jobTools->suspendOutputMidi();
        result = dumpReceiver->receiveBulkDump(message, length, port);
        jobTools->resumeOutputMidi();
    }

    // The verdict: a block the executers refused is reported as refused,
    // and the transfer it belongs to commits nothing.
    BulkMsgType verdict = BulkMsg_Dump;
    if (isFailure(result)) {
        // Compared with the whole code, so a result that shares only some of its bits does not
        // match. A block that is not found just closes the message: the transfer stays open and
        // the verdict stays BulkMsg_Dump.
        if ((result & Result_NotFound) == Result_NotFound) {
            closeMsg();
        } else {
            // Must come before init, which empties frameBlocks. The mark outlives init, so the
            // footer of this transfer is still refused although its header is gone.
            if (!frameBlocks.empty())
                transferSpoiled = true;
            const bool full = (result & Result_TooManyMixingVoices) == Result_TooManyMixingVoices;
            refuse(full ? Msg_MixingVoiceFull : Msg_Failed);
            init();
            verdict = BulkMsg_FormatError;
        }
    } else if ((result & kTransferEnds) != 0) {
        closeMsg();
        init();
    } else if (address.getHi() == kHeaderHi) {
        // Runs only after the receiver has accepted the header, so a refused header sets up no
        // counts.
        openFrame();
    } else {
        countFrameBlock(address);
    }
    // A storing message does not stay up after its block, whereas a receiving one remains between
    // the blocks of a transfer. If the message was closed above, currentMessageId is 0 and nothing
    // happens.
    if (currentMessageId == Msg_Storing)
        closeMsg();
    // Only blocks that came this far are passed on; the early returns above forward nothing.
    if ((port == DevicePort_BulkJob || port == DevicePort_Silent) && bridge != nullptr)
        bridge->sendBulkDump(message, length, DevicePort_Forward);
    return verdict;
}

// Returns true only when both blocks of the empty pair have been sent. False sends the request on
// to the normal path in receiveRequest.
bool BulkDumpAssistant::answerEmptyMixingVoice(const unsigned char* message, DevicePortNum port)
{
    const unsigned char* at = message + Dialect::kBulkRequestAddressPos;
    // Only AL 00-0F names a mixing voice: a larger one is left to the mode
    // check, which refuses it (an empty pair for it would read as "delete
    // mixing voice AL & 0F").
    if (bridge == nullptr || work == nullptr || at[0] != kHeaderHi || at[1] != kMixingVoice ||
        at[2] >= kMixingVoiceCount)
        return false;
    std::string name;
    // Only a voice reported as empty is answered here; one with content needs a real dump, and any
    // other result is left to the normal path as well.
    if (work->getMixingVoiceName(kTemplateType, 0, at[2], name) != ContSrv::ContRes_EmptyContent)
        return false;
    std::uint8_t nibble = 0;
    if (Utility::getDeviceNumber(*jobTools, &nibble) == CMA::DeviceNumber_Off)
        return false;
    // A request for AL 05 is answered with a header and then a footer, both with AL 05 | 40 = 45
    // and no data bytes. A receiver with the rules of receiveBlock passes over the first and
    // removes mixing voice 5 on the second.
    for (std::uint8_t hi : {kHeaderHi, kFooterHi}) {
        unsigned char block[Dialect::kBulkFrameSize] = {Dialect::kStart,
                                                        Dialect::kMakerId,
                                                        Dialect::deviceByte(Dialect::kKindBulkDump, nibble),
                                                        Dialect::kModelId[0],
                                                        Dialect::kModelId[1],
                                                        0x00,
                                                        Dialect::kBulkCountOverhead,
                                                        Dialect::kModelId[2],
                                                        hi,
                                                        kMixingVoice,
                                                        static_cast<unsigned char>(at[2] | kEmptyMark),
                                                        0x00,
                                                        Dialect::kEnd};
        // Filled in last because the sum depends on the bytes before it, the device number and AL
        // among them.
        block[Dialect::kBulkFrameSize - 2] = Utility::calcCheckSum(block, Dialect::kBulkFrameSize);
        bridge->sendBulkDump(block, Dialect::kBulkFrameSize, port);
    }
    return true;
}

BulkMsgType BulkDumpAssistant::receiveRequest(const unsigned char* message, std::uint32_t length, DevicePortNum port)
{
    if (answerEmptyMixingVoice(message, port))
        return BulkMsg_Request;
    const unsigned char* at = message + Dialect::kBulkRequestAddressPos;
    Address address(at[0], at[1], at[2]);
    // A refused request is not counted as sent.
    if (isFailure(checkAddress(address))) {
        init();
        return BulkMsg_FormatError;
    }
    // A request from the silent port is accepted once its address passes, but gets no answer and
    // shows no message.
    if (port == DevicePort_Silent)
        return BulkMsg_Request;
    if (work != nullptr && work->getLoadSaveFlag() == 1) {
        BDA_DUMP_ERROR(kReceive, "error : can't receive bulk while loading/saving file !\n");
        init();
        return BulkMsg_FormatError;
    }
    showMsg(Msg_Answering);
    const std::uint32_t result = requestReceiver->receiveBulkRequest(message, length, port);
    BulkMsgType type = BulkMsg_Request;
    if (isFailure(result)) {
        showMsg(Msg_Failed);
        // Failure is tested before the skip bit, so a result carrying both is reported as an
        // error. A skip alone, such as the dummy block's empty answer, becomes
        // BulkMsg_NothingToSend.
        type = BulkMsg_FormatError;
    } else if ((result & Result_Skip) != 0) {
        closeMsg();
        type = BulkMsg_NothingToSend;
    } else {
        closeMsg();
    }
    init();
    return type;
}

// Turns the mode check's verdict into one of three results: go on, drop quietly or refuse.
// Messages are shown here, so callers only reset and return.
std::uint32_t BulkDumpAssistant::checkAddress(Address& address)
{
    constexpr const char* function = "BDA::BulkDumpAssistant::checkAddress";
    if (jobTools == nullptr)
        return Result_Error;
    const std::uint32_t result =
        detail::checkModeForReceived(*jobTools, temporaryModel, address.getHi(), address.getMid(), address.getLo());
    switch (result) {
    case CMA::JOB::Result_Success:
        return Result_Success;
    case CMA::JOB::Result_CurrentStateError:
        BDA_DUMP_ERROR(function, "error : mode error...!\n");
        showMsg(Msg_Mode);
        return Result_Error;
    case CMA::JOB::Result_VoiceTypeError:
        BDA_DUMP_ERROR(function, "error : voice type error...!\n");
        showMsg(Msg_Mode);
        return Result_Error;
    // Edit/compare and sample audition refusals are written to the debug log only; the display is
    // left alone.
    case CMA::JOB::Result_EditCompareModeError:
        BDA_DUMP_ERROR(function, "error : edit/compare error...!\n");
        return Result_Error;
    case CMA::JOB::Result_SampleAuditionError:
        BDA_DUMP_ERROR(function, "error : sample audition error...!\n");
        return Result_Error;
    // The one code that leads to a quiet skip; it is neither logged nor shown.
    case CMA::JOB::Result_UnknownError:
        return Result_Skip;
    case CMA::JOB::Result_MixingVoiceFullError:
        BDA_DUMP_ERROR(function, "error : mixing voice full !\n");
        showMsg(Msg_MixingVoiceFull);
        return Result_Error;
    default:
        BDA_DUMP_ERROR(function, "error : unknown jobTools check result ! [ JOB::Result = %d ]\n",
                       static_cast<int>(result));
        showMsg(Msg_Failed);
        return Result_Error;
    }
}

// Forgets the open header and the expected blocks. The spoiled and told marks are left on purpose:
// clearing them here would let the footer of a damaged transfer through.
void BulkDumpAssistant::init()
{
    if (table)
        table->resetHeader();
    frameBlocks.clear();
    frameCounts.clear();
}

// Shows a refusal once per spoiled transfer or file dump set. If a block has a wrong checksum, the
// first call shows the message and sets transferTold; the later footer finds it set and only
// closes the message. With no spoiled mark, every refusal is shown.
void BulkDumpAssistant::refuse(std::uint16_t id)
{
    // Worked out before the two updates below; after them the first refusal would already look
    // told.
    const bool told = (transferSpoiled && transferTold) || (fileDumpSpoiled && fileDumpTold);
    transferTold = transferTold || transferSpoiled;
    fileDumpTold = fileDumpTold || fileDumpSpoiled;
    if (told)
        closeMsg();
    else
        showMsg(id);
}

// frameCounts runs parallel to frameBlocks, one counter per expected block, so the two must be set
// and cleared together.
void BulkDumpAssistant::openFrame()
{
    frameBlocks = table->getFrameBlocks();
    frameCounts.assign(frameBlocks.size(), 0);
}

void BulkDumpAssistant::countFrameBlock(const Address& address)
{
    for (std::size_t i = 0; i < frameBlocks.size(); ++i) {
        if (frameBlocks[i]->isEqual(address)) {
            // Stops at FF so the byte cannot wrap: a block sent 257 times would otherwise end at 1
            // and pass as received once.
            if (frameCounts[i] < 0xFF)
                ++frameCounts[i];
            return;
        }
    }
}

// Counts 1 1 1 are whole; 1 0 1 has a lost block and 1 2 1 a repeated one. An empty list is whole
// too, so a header with no expected blocks does not hold back its footer.
bool BulkDumpAssistant::isFrameWhole() const
{
    return std::all_of(frameCounts.begin(), frameCounts.end(), [](std::uint8_t n) { return n == 1; });
}

// Tells footers that only reflect data in an edit buffer from those that store, going by AM alone.
// An AM missing from this list makes the footer a storing one.
bool BulkDumpAssistant::isEditBufferFooter(Address& address)
{
    if (address.getHi() != kFooterHi)
        return false;
    const std::uint8_t mid = address.getMid();
    return mid == 0x0F || mid == 0x2F || mid == 0x30 || mid == 0x4F || mid == 0x5F || mid == 0x6F || mid == 0x7F;
}

// The previous message is closed first, so its done id is set before the new id replaces it.
void BulkDumpAssistant::showMsg(std::uint16_t id)
{
    closeMsg();
    if (id == Msg_Storing && jobTools != nullptr) {
        if (CMA::AdditionalParameterModel* additional = jobTools->getAdditionalModel()) {
            // Puts param8 back to 0 and flushes it before the storing message appears, so no value
            // from an earlier dialog is still there.
            assignParam<std::uint8_t>(additional->dialogResult.param8, 0, 0);
            additional->flush(0);
        }
    }
    messageDisplay.setId(id);
    messageDisplay.flush();
    currentMessageId = id;
}

void BulkDumpAssistant::closeMsg()
{
    if (currentMessageId == Msg_Storing)
        messageDisplay.setId(Msg_StoringDone);
    else if (currentMessageId == Msg_Receiving)
        messageDisplay.setId(Msg_ReceivingDone);
    else if (currentMessageId == Msg_Answering)
        messageDisplay.setId(Msg_AnsweringDone);
    // With the id at 0, a second call changes nothing, so callers may close without knowing
    // whether a message is open.
    currentMessageId = 0;
}

} // namespace BDA
