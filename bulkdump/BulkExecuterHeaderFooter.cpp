/*
 * Opens and closes a transfer. A received header resets the temporary models its block id calls
 * for and points the data executers at them; a received footer stores those models at the place
 * its address names. For a request the header either points the executers at the live models or
 * loads the addressed data into the temporary ones, so it has to run before the data blocks are
 * packed. Headers and footers carry no data bytes themselves. Part number, edit buffer choice and
 * the part-voice record are shared with the other executers through the state.
 */
#include "bulkdump/BulkExecuterHeaderFooter.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/ParamAccess.h"
#include "bulkdump/ReceivedBulkRules.h"
#include "modeltree/StateTypes.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/sysex/Dialect.h"

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

using Tools = CMA::JobTools;

// The block id of the part-voice header, the one kind whose low address byte names a part.
constexpr std::uint32_t kPartVoice = 9;
constexpr std::uint16_t kTempo = 0;

// On a request these ids are answered from the live models; every other id loads into the
// temporary models first. Id 3 is loaded, for example, while id 4 is read live.
bool isEditBufferOrPartVoice(std::uint32_t id)
{
    return id == 4 || id == 8 || id == 9 || id == 11 || id == 13 || id == 15 || id == 17;
}

// Puts the temporary multi and arpeggio models back to their initial
// values for a part-voice transfer. When the previous part-voice transfer
// alone has written them since they were, only what its voice blocks write
// can differ (the reverb, the chorus, that part's EQ and arpeggio entry,
// the arpeggio common block and the switch counter among the flags): only
// that is initialised again, in the order a whole initialisation takes it,
// as every other node already holds what the whole one would write. A full
// sync sends sixteen part voices in a row.
void initializeAroundPartVoice(CMA::TemporaryCoreModel* model, std::uint8_t previous)
{
    if (previous == ExecuterState::kNoPart) {
        Tools::initTemporaryMultiModel(model, StmcSrv::StateTyp_Void);
        Tools::initTemporaryArpeggioModel(model, false, 0, true);
        return;
    }
    if (CMA::MultiParameterModel* multi = Tools::getTemporaryMultiModel(model)) {
        multi->reverb.initialize(false);
        multi->chorus.initialize(false);
        // The part cleared is the one of the transfer before, not the one now starting: when part
        // 4 follows part 3, the EQ and arpeggio entry of part 3 are reset, and those of part 4
        // still hold their initial values.
        if (previous < multi->parts.getElementCount())
            multi->parts[previous].eq.initialize(false);
    }
    CMA::ArpeggioParameterModel* arpeggio = Tools::getTemporaryArpeggioModel(model);
    if (arpeggio == nullptr)
        return;
    arpeggio->commonFlag.initialize(false);
    for (std::uint16_t i = 0; i < arpeggio->partsFlag.getElementCount(); ++i)
        arpeggio->partsFlag[i].initialize(false);
    arpeggio->common.initialize(false);
    if (previous < arpeggio->parts.getElementCount())
        arpeggio->parts[previous].initialize(0, false);
}

} // namespace

std::uint8_t BulkExecuterHeader::getSubNumber()
{
    return address.getLo();
}

std::uint32_t BulkExecuterHeader::initTemporaryModels()
{
    constexpr const char* function = "BDA::BulkExecuterHeader::execBulkBlock";
    CMA::TemporaryCoreModel* model = temporaryModel;
    if (model == nullptr || jobTools == nullptr) {
        BDA_DUMP_ERROR(function, "error : model init failure!");
        return Result_Error;
    }
    // Read before the next line erases it. If initialisation then fails, the record stays at
    // kNoPart and the next part-voice transfer initialises everything.
    const std::uint8_t partVoiceOnly = state != nullptr ? state->partVoiceOnly : ExecuterState::kNoPart;
    forgetPartVoiceOnly();
    switch (blockId) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 10:
        Tools::initTemporaryVoiceModel(model, 0, true);
        Tools::initTemporaryMultiModel(model, StmcSrv::StateTyp_Void);
        Tools::initTemporaryArpeggioModel(model, true, 0, true);
        return Result_Success;
    case 5:
    case 6:
    case 7:
    case 8:
        Tools::initTemporaryVoiceModel(model, 0, false);
        Tools::initTemporaryMultiModel(model, StmcSrv::StateTyp_Void);
        // The normal-voice flag, as the instrument's own editor does: the
        // arpeggio block of the drum voice overwrites it.
        Tools::initTemporaryArpeggioModel(model, true, 0, true);
        return Result_Success;
    case kPartVoice: {
        // Set by execBulkBlock just before this runs, from the low byte of the header's address.
        const std::uint8_t part = getPartNumber();
        // Starts at an invalid value, so a part without a live voice model fails the check below
        // instead of passing as type 0. Only 0 and 1 are accepted, and the check comes before any
        // temporary model is touched.
        std::uint8_t type = 0xFF;
        if (CMA::VoiceParameterModel* live = jobTools->getVoiceModel(part))
            live->common.type.get(type, false);
        if (type > 1) {
            BDA_DUMP_ERROR(function, "Voice Type Error !!!");
            return Result_Error;
        }
        Tools::initTemporaryVoiceModel(model, part, type == 0);
        initializeAroundPartVoice(model, partVoiceOnly);
        // Recorded last, once the models really are in the state the record vouches for.
        if (state != nullptr)
            state->partVoiceOnly = part;
        return Result_Success;
    }
    case 11: {
        Tools::initTemporaryMultiModel(model, StmcSrv::StateTyp_Void);
        Tools::initTemporaryArpeggioModel(model, false, 0, true);
        CMA::ArpeggioParameterModel* live = jobTools->getArpeggioModel();
        CMA::ArpeggioParameterModel* temporary = Tools::getTemporaryArpeggioModel(model);
        if (live != nullptr && temporary != nullptr) {
            // The live tempo has to be copied after the initialisation, which would overwrite it.
            // If either arpeggio model is missing, the initial tempo stays.
            std::uint16_t tempo = 0;
            readParam(live->common.param16, kTempo, tempo);
            assignParam(temporary->common.param16, kTempo, tempo);
        }
        return Result_Success;
    }
    case 12:
    case 13:
        Tools::initTemporaryMultiModel(model, StmcSrv::StateTyp_Void);
        Tools::initTemporaryArpeggioModel(model, false, 0, true);
        return Result_Success;
    case 14:
    case 15:
        Tools::initTemporaryMasterModel(model);
        return Result_Success;
    case 16:
    case 17:
        Tools::initTemporaryRemoteModel(model);
        return Result_Success;
    default:
        BDA_DUMP_ERROR(function, "error : model init failure!");
        return Result_Error;
    }
}

std::uint32_t BulkExecuterHeader::execBulkBlock(unsigned char*, std::uint32_t, BulkMode mode)
{
    // Set for every header, so that no part number is left over from an earlier transfer. Id 9
    // with low address byte 5 selects part 5; id 11 with the same byte selects part 0.
    setPartNumber(blockId == kPartVoice ? getSubNumber() : 0);
    if (mode == BulkMode_Receive) {
        const std::uint32_t result = initTemporaryModels();
        if (isFailure(result))
            return result;
        // Reached only after a successful reset; a failed header leaves the edit buffer choice as
        // it was.
        setUseEditBuffer(false);
        return Result_Success;
    }
    if (mode != BulkMode_Request)
        return Result_Success;
    if (isEditBufferOrPartVoice(blockId)) {
        setUseEditBuffer(true);
        return Result_Success;
    }
    // Loading writes the temporary models, so the part-voice record no longer holds. The live
    // branch above leaves them alone and can keep it.
    forgetPartVoiceOnly();
    const std::uint32_t loaded =
        jobTools != nullptr ? detail::loadForReceived(*jobTools, temporaryModel, address.getMid(), address.getLo())
                            : CMA::JOB::Result_UnknownError;
    if (loaded != CMA::JOB::Result_Success) {
        BDA_DUMP_ERROR("BDA::BulkExecuterHeader::execBulkBlock",
                       "error : jobTools->loadForReceivedSysExBulk()! [ ret = %d]", static_cast<int>(loaded));
        return Result_Error;
    }
    setUseEditBuffer(false);
    return Result_Success;
}

std::uint32_t BulkExecuterHeader::getBulkDumpMessageImplement(BulkMessage& message)
{
    message.clear();
    message.reserve(Dialect::kBulkFrameSize);
    // Run for its effect on the models and the shared state, not for data. If it fails, the
    // message stays empty and no header goes out.
    const std::uint32_t result = execBulkBlock(nullptr, 0, BulkMode_Request);
    if (isFailure(result))
        return result;
    return frameBlock(message, nullptr, 0, "BDA::BulkExecuterHeader::getBulkDumpMessageImplement");
}

std::uint32_t BulkExecuterFooter::execBulkBlock(unsigned char*, std::uint32_t, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterFooter::execBulkBlock";
    std::uint32_t result = Result_FooterDone;
    if (mode != BulkMode_Receive) {
        BDA_DUMP_ERROR(function, "error : wrong bulk type!");
        result = Result_Error;
    }
    // The middle and low address bytes pick the destination. Missing job tools count as a failed
    // store, and a failed store returns Result_Error without the footer flag.
    const std::uint32_t stored =
        jobTools != nullptr ? detail::storeForReceived(*jobTools, temporaryModel, address.getMid(), address.getLo())
                            : CMA::JOB::Result_UnknownError;
    if (stored != CMA::JOB::Result_Success) {
        BDA_DUMP_ERROR(function, "error : jobTools->storeForReceivedSysExBulk()! [ret = %d]", static_cast<int>(stored));
        return Result_Error;
    }
    return result;
}

// Frames the footer without calling execBulkBlock, so answering a request stores nothing.
std::uint32_t BulkExecuterFooter::getBulkDumpMessageImplement(BulkMessage& message)
{
    message.clear();
    message.reserve(Dialect::kBulkFrameSize);
    const std::uint32_t result =
        frameBlock(message, nullptr, 0, "BDA::BulkExecuterFooter::getBulkDumpMessageImplement");
    // The footer flag is combined with the error code here, so the caller learns that the footer
    // was reached even when framing it failed.
    if (isFailure(result))
        return result | Result_FooterDone;
    return Result_FooterDone;
}

} // namespace BDA
