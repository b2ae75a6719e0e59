/*
 * Answers the editor's name-list requests and moves favourite flags in both directions between a
 * bulk block's data bytes and the content store. The waveform and arpeggio executers share one
 * routine and differ in the reader, first number and log texts they give it; the multi name
 * executer runs its own loop over the store. The favourite executer checks the length, then picks
 * a direction by mode, and both directions pass the same bank check before touching the store. The
 * length checks come first because the loops index the data without further bounds checks.
 */
#include "bulkdump/EditorExecuters.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "content/ContentTypes.h"
#include "content/Work.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/sysex/Dialect.h"

#include <string>

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

constexpr std::uint32_t NameListLength = 448;
constexpr std::uint32_t NamesPerList = 16;
constexpr std::uint32_t ListNameLength = 28;
constexpr std::uint32_t MultiNameListLength = 2560;
constexpr std::uint32_t MultiCount = 128;
constexpr std::uint32_t MultiNameLength = 20;
// These ties make the length check enough to bound the writes: the sixteenth name starts at 28 *
// 15 = 420 and ends at 448, and the last multi name ends at 20 * 128 = 2560.
static_assert(NamesPerList * ListNameLength == NameListLength);
static_assert(MultiCount * MultiNameLength == MultiNameListLength);

// Writes just the name's own bytes, so the caller must have checked the size against the field and
// must hand in data already zeroed: a 5-byte name leaves the other 23 bytes of a 28-byte field as
// they were.
void copyName(const std::string& name, unsigned char* field)
{
    for (std::size_t i = 0; i < name.size(); ++i)
        field[i] = static_cast<unsigned char>(name[i]) & Dialect::kDataMask;
}

// What a log line says for each list. wrongLength is itself a format and must keep two integer
// placeholders, correct length first; the other messages are printed through %s, so a percent sign
// in them is plain text.
struct NameListTexts {
    const char* function;
    const char* wrongLength;
    const char* requestOnly;
    const char* readError;
    const char* tooLong;
};

using NameReader = std::uint32_t (CMA::JobTools::*)(std::uint32_t, std::uint8_t, std::string&);

// The waveform and arpeggio lists: sixteen names from firstNumber on.
std::uint32_t exchangeNameList(CMA::JobTools* tools, NameReader reader, std::uint32_t firstNumber, unsigned char* data,
                               std::uint32_t length, BulkMode mode, const NameListTexts& texts)
{
    if (length != NameListLength) {
        BDA_DUMP_ERROR(texts.function, texts.wrongLength, NameListLength, length);
        return Result_WrongLength;
    }
    if (mode != BulkMode_Request) {
        BDA_DUMP_ERROR(texts.function, "%s", texts.requestOnly);
        return Result_Error;
    }
    for (std::uint32_t i = 0; i < NamesPerList; ++i) {
        std::string name;
        // Missing tools count as a failed read. The first failure ends the block, with the names
        // before it already copied into data.
        if (tools == nullptr || (tools->*reader)(firstNumber + i, 1, name) != CMA::JOB::Result_Success) {
            BDA_DUMP_ERROR(texts.function, "%s", texts.readError);
            return Result_Error;
        }
        // A name of exactly 28 bytes is accepted and fills its field; one more byte would run into
        // the next name, or past the block for the last one.
        if (name.size() > ListNameLength) {
            BDA_DUMP_ERROR(texts.function, "%s", texts.tooLong);
            return Result_Error;
        }
        copyName(name, data + ListNameLength * i);
    }
    return Result_EditorDone;
}

} // namespace

std::uint32_t BulkExecuterEditorWaveName::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    static constexpr NameListTexts texts{"BDA::BulkExecuterEditorWaveName::execBulkBlock",
                                         "Wrong data length. (Editor Wave Name): Correct = [%02x], Data = [%02x]\n",
                                         "Editor wave bulk is request only !!!\n", "Wave Name getting error !!!\n",
                                         "WaveName is too long !!!\n"};
    // Waveform numbers start at 1: low byte 2 gives 16 * 2 + 1 = 33, so the block lists 33 to 48.
    return exchangeNameList(jobTools, &CMA::JobTools::getWaveformContentName, NamesPerList * address.getLo() + 1, data,
                            length, mode, texts);
}

std::uint32_t BulkExecuterEditorArpName::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    static constexpr NameListTexts texts{"BDA::BulkExecuterEditorArpName::execBulkBlock",
                                         "Wrong data length. (Editor Arp Name): Correct = [%02x], Data = [%02x]\n",
                                         "Editor arp bulk is request only !!!\n", "Arp Name getting error !!!\n",
                                         "ArpName is too long !!!\n"};
    NameReader reader = &CMA::JobTools::getArpeggioContentName;
    // Arpeggio numbers start at 0, so there is no + 1 here: low byte 2 lists 32 to 47.
    return exchangeNameList(jobTools, reader, NamesPerList * address.getLo(), data, length, mode, texts);
}

std::uint32_t BulkExecuterEditorMultiName::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    static constexpr const char* function = "BDA::BulkExecuterEditorMultiName::execBulkBlock";
    if (length != MultiNameListLength) {
        BDA_DUMP_ERROR(function, "Wrong data length. (Editor Multi Name): Correct = [%02x], Data = [%02x]\n",
                       MultiNameListLength, length);
        return Result_WrongLength;
    }
    if (mode != BulkMode_Request) {
        BDA_DUMP_ERROR(function, "error : multi name bulk is request only !\n");
        return Result_Error;
    }
    ContSrv::Work* work = jobTools != nullptr ? jobTools->getWork() : nullptr;
    if (work == nullptr) {
        BDA_DUMP_ERROR(function, "error : can't get multi name [ret = %d]\n", static_cast<int>(ContSrv::ContRes_Void));
        return Result_Error;
    }
    for (std::uint32_t i = 0; i < MultiCount; ++i) {
        // Declared inside the loop so that each slot starts empty: an answer that sets no name
        // then copies nothing instead of repeating the previous one.
        std::string name;
        const std::uint32_t answer = work->getContentName(ContSrv::ContType_Template, i, name);
        // An empty slot must not fail the list, since all 128 positions are sent whether or not
        // they hold a multi.
        if (answer != ContSrv::ContRes_Success && answer != ContSrv::ContRes_DoNothing &&
            answer != ContSrv::ContRes_EmptyContent) {
            BDA_DUMP_ERROR(function, "error : can't get multi name [ret = %d]\n", static_cast<int>(answer));
            return Result_Error;
        }
        if (name.size() > MultiNameLength) {
            BDA_DUMP_ERROR(function, "error : too long multi name [size = %d]\n", static_cast<int>(name.size()));
            return Result_Error;
        }
        copyName(name, data + MultiNameLength * i);
    }
    return Result_EditorDone;
}

BulkExecuterFavorite::BulkExecuterFavorite(JobHolder* jobHolder, CMA::JobTools* jobTools,
                                           CMA::TemporaryCoreModel* temporaryModel, ExecuterState* state,
                                           std::uint32_t dataLength, ContSrv::Work* work_, std::uint32_t firstContent_,
                                           std::uint32_t endContent_)
    : BulkExecuter(jobHolder, jobTools, temporaryModel, state, dataLength)
    , work(work_)
    , contentType(ContSrv::ContType_Voice)
    , firstContent(firstContent_)
    , endContent(endContent_)
{
}

// A wrong length returns its result alone; past that check every path includes Result_EditorDone,
// and a mode that is neither receive nor request does nothing else.
std::uint32_t BulkExecuterFavorite::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    if (length != dataLength) {
        BDA_DUMP_ERROR("BDA::BulkExecuterFavorite::execBulkBlock",
                       "error : invalid length. ( Favorite ): Correct = [0x%02x], Data = [0x%02x]\n", dataLength,
                       length);
        return Result_WrongLength;
    }
    if (mode == BulkMode_Receive)
        return Result_EditorDone | execBulkBlockForBulkDump(data, length);
    if (mode == BulkMode_Request)
        return execBulkBlockForBulkReq(data, length) | Result_EditorDone;
    return Result_EditorDone;
}

// Testing first against the end before subtracting keeps the unsigned difference from wrapping,
// and comparing with the difference avoids overflow in first + length. With an end of 256 and 128
// flags, first = 128 passes (128 <= 128) and 129 is refused (127 left). A null work is refused
// here too, so callers may use it once this returns true.
bool BulkExecuterFavorite::blockInBank(std::uint32_t first, std::uint32_t length) const
{
    // The whole block must lie in the bank: voices past its end belong to
    // no bank of this block.
    return work != nullptr && first < endContent && length <= endContent - first;
}

std::uint32_t BulkExecuterFavorite::execBulkBlockForBulkDump(const unsigned char* data, std::uint32_t length)
{
    static constexpr const char* function = "BDA::BulkExecuterFavorite::execBulkBlockForBulkDump";
    // The low byte is an offset into the bank: with firstContent 128, low byte 0 addresses content
    // 128. The sum can't fall below the bank's start, so the check needs to look at the end only.
    const std::uint32_t first = address.getLo() + firstContent;
    if (!blockInBank(first, length)) {
        BDA_DUMP_ERROR(function, "error : invalid lo address ! [ lo = %d ]\n", address.getLo());
        return Result_Error;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        const auto flag = static_cast<ContSrv::_ContFavoriteFlag>(data[i]);
        const std::uint32_t answer = work->setContentFavoriteFlag(contentType, first + i, flag, i + 1 == length);
        // Stopping here leaves the flags already handed over as they are, with no rollback, and
        // the last flag's write request is never made.
        if (answer != ContSrv::ContRes_Success && answer != ContSrv::ContRes_DoNothing) {
            BDA_DUMP_ERROR(function,
                           "error : contWork->setContentFavoriteFlag() ! [ ContSrvResult = %d, contType = %d, "
                           "contNum = 0x%x ]\n",
                           static_cast<int>(answer), static_cast<int>(contentType), first + i);
            return Result_Error;
        }
    }
    return Result_Success;
}

std::uint32_t BulkExecuterFavorite::execBulkBlockForBulkReq(unsigned char* data, std::uint32_t length)
{
    static constexpr const char* function = "BDA::BulkExecuterFavorite::execBulkBlockForBulkReq";
    const std::uint32_t first = address.getLo() + firstContent;
    if (!blockInBank(first, length)) {
        BDA_DUMP_ERROR(function, "error : wrong lo address ! [ lo = %d ]\n", address.getLo());
        return Result_Error;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        ContSrv::_ContentInfo info;
        const std::uint32_t answer = work->getContentInformation(contentType, first + i, info);
        if (answer != ContSrv::ContRes_Success && answer != ContSrv::ContRes_EmptyContent) {
            BDA_DUMP_ERROR(function,
                           "error : contWork->getContentInformation() ! [ ContSrvResult = %d, contType = %d, "
                           "contNum = 0x%x ]\n",
                           static_cast<int>(answer), static_cast<int>(contentType), first + i);
            return Result_Error;
        }
        data[i] = static_cast<unsigned char>(info.favorite & 0xFF);
    }
    return Result_Success;
}

} // namespace BDA
