/*
 * Moves whole content files between a ContSrv::Work store and 7-bit payloads. For sending, the
 * current row's file is read, encoded and framed as one message. For receiving, payloads are only
 * staged in buffers, keyed by content kind and number, until the end block arrives; then all are
 * checked before the store is changed. Both directions find their content through the address,
 * block id and block number of the current row, so these must be set before a call.
 */
#include "bulkdump/FileDumpExecuter.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/sysex/Dialect.h"

#include <algorithm>
#include <new>

namespace BDA {

namespace Dialect = N4VEditorMidi::Dialect;

namespace {

// Seven, because the leading byte of a group has seven usable bits, one for the top bit of each
// byte that follows it.
constexpr std::uint32_t GroupBytes = 7;
constexpr std::uint32_t EncodedGroupBytes = GroupBytes + 1;
constexpr std::uint32_t TemplateCount = 128;
// Bank indices of the job tools' voice bank-select table.
constexpr std::uint16_t Bank_GeneralMidi = 14;
// The block number is added to this, so block 0 gives bank 9 and block 2 gives bank 11.
constexpr std::uint16_t Bank_FirstLate = 9;
constexpr std::uint16_t Bank_Drum20 = 12;
constexpr std::uint16_t Bank_Drum28 = 13;
constexpr std::uint16_t Bank_Initial = 15;
constexpr std::uint16_t Bank_MixingSlots = 16;

// The name and body of a well-formed payload.
struct PayloadParts {
    // Both lengths count encoded bytes as they stand in the payload, not the bytes left after
    // decoding.
    std::uint32_t nameLength = 0;
    std::uint32_t bodyLength = 0;
};

// Checks only the size needed to reach the two length fields; whether the body is really there is
// left to the caller. For 00 02 00 41 00 02 40 7F the name length is 2, the second field is read
// at offset 4, and the body length is 2.
bool splitPayload(const std::vector<unsigned char>& payload, PayloadParts& parts)
{
    if (payload.size() < 2)
        return false;
    parts.nameLength = BulkExecuterFileDump::joinLength(payload[0], payload[1]);
    if (payload.size() < std::size_t{parts.nameLength} + 4)
        return false;
    parts.bodyLength = BulkExecuterFileDump::joinLength(payload[parts.nameLength + 2], payload[parts.nameLength + 3]);
    return true;
}

// A last group of one byte would be a top-bits byte with no data behind it, which decode refuses.
// Lengths 0, 8 and 10 pass; 1 and 9 fail.
bool groupsDecode(std::uint32_t length)
{
    return length % EncodedGroupBytes != 1;
}

} // namespace

// ---- FileDumpBuffer ----------------------------------------------------------

FileDumpBuffer::FileDumpBuffer(std::uint32_t contentType_, std::uint32_t contentNumber_)
    : contentType(contentType_)
    , contentNumber(contentNumber_)
{
}

FileDumpBuffer::~FileDumpBuffer() = default;

std::uint32_t FileDumpBuffer::getContentType()
{
    return contentType;
}

std::uint32_t FileDumpBuffer::getContentNumber()
{
    return contentNumber;
}

std::vector<unsigned char>& FileDumpBuffer::getData()
{
    return data;
}

bool FileDumpBuffer::setData(const unsigned char* bytes, std::uint32_t length)
{
    // initData appends, so the old payload has to go first. If the copy then fails, the old
    // payload is lost as well.
    data.clear();
    return initData(bytes, length);
}

bool FileDumpBuffer::isEmpty()
{
    return data.empty();
}

bool FileDumpBuffer::initData(const unsigned char* bytes, std::uint32_t length)
{
    try {
        // With a length of 0 the pointer is not used, so it may be null, as setBulkDumpMessage
        // permits.
        if (length != 0)
            data.insert(data.end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        BDA_DUMP_ERROR("BDA::FileDumpBuffer::initData", "File Dump Buufer's data is over flow !!!\n");
        return false;
    }
    return true;
}

// ---- BulkExecuterFileDump ----------------------------------------------------

BulkExecuterFileDump::BulkExecuterFileDump(JobHolder* jobHolder, CMA::JobTools* jobTools,
                                           CMA::TemporaryCoreModel* temporaryModel, ExecuterState* state,
                                           std::uint32_t dataLength, ContSrv::Work* work_)
    : BulkExecuter(jobHolder, jobTools, temporaryModel, state, dataLength)
    , work(work_)
{
}

// The buffers are owned through raw pointers, so files still waiting for an end block are freed
// here.
BulkExecuterFileDump::~BulkExecuterFileDump()
{
    clearBuffers();
}

// Callers take 0 as the error value. The end block's id has no case and ends in the default
// branch.
std::uint32_t BulkExecuterFileDump::getContentsType()
{
    switch (blockId) {
    case BlockId_Am00To08:
    case BlockId_Am09:
    case BlockId_Am0ATo0C:
    case BlockId_Am20:
    case BlockId_Am28:
    case BlockId_Am21:
    case BlockId_Am31:
    case BlockId_Am10To1F:
        return ContSrv::ContType_Voice;
    case BlockId_Am50:
        return ContSrv::ContType_Template;
    case BlockId_Am7F:
        return ContSrv::ContType_System;
    default:
        BDA_DUMP_ERROR("BDA::BulkExecuterFileDump::getContentsType", "Get Contents Type Error !!!\n");
        return 0;
    }
}

// The low address byte selects the program in a bank, or the template. The number may be used only
// when 0 is returned: the default branch leaves it untouched, and a failed lookup leaves the void
// number in it.
int BulkExecuterFileDump::getContentsNumber(std::uint32_t& number)
{
    const std::uint8_t program = address.getLo();
    auto voice = [&](std::uint16_t bank) { return CMA::JobTools::getVoiceContentNumber(bank, program); };
    switch (blockId) {
    case BlockId_Am00To08:
        number = voice(blockNumber);
        break;
    case BlockId_Am09:
        number = voice(Bank_GeneralMidi);
        break;
    case BlockId_Am0ATo0C:
        number = voice(static_cast<std::uint16_t>(Bank_FirstLate + blockNumber));
        break;
    case BlockId_Am20:
        number = voice(Bank_Drum20);
        break;
    case BlockId_Am28:
        number = voice(Bank_Drum28);
        break;
    case BlockId_Am21:
        number = voice(Bank_Initial);
        break;
    case BlockId_Am31:
        number = voice(Bank_MixingSlots);
        break;
    // AM 1A with AL 05 asks for part 10 of template 5. Without a work the void number stands in,
    // and the check after the switch turns it into -1.
    case BlockId_Am10To1F:
        // A template beyond the store has no mixing voices.
        number = work != nullptr
                     ? work->getMixingVoiceNumber(ContSrv::ContType_Template, program, address.getMid() & 0x0F)
                     : ContSrv::ContentNumber_Void;
        break;
    case BlockId_Am50:
        number = program;
        break;
    case BlockId_Am7F:
        number = 0;
        break;
    default:
        BDA_DUMP_ERROR("BDA::BulkExecuterFileDump::getContentsNumber", "Get Contents Number Error !!!\n");
        return -1;
    }
    // Shared by all cases above, so a lookup that finds nothing needs no test of its own and
    // callers need not know the void number.
    if (number == ContSrv::ContentNumber_Void) {
        BDA_DUMP_ERROR("BDA::BulkExecuterFileDump::getContentsNumber", "Get Contents Number Error !!!\n");
        return -1;
    }
    return 0;
}

// The count must be 1 to 7. The top bit of byte i moves to bit 6 - i of the leading byte: for 01
// 80 the second byte gives 80 >> 2 = 20, so the output is 20 01 00.
void BulkExecuterFileDump::encodeGroup(const unsigned char* bytes, std::uint32_t count,
                                       std::vector<unsigned char>& encoded)
{
    unsigned char top = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        top |= static_cast<unsigned char>((bytes[i] & 0x80) >> (i + 1));
    // The leading byte goes out before the bytes it describes, which is why the group is walked
    // twice.
    encoded.push_back(top);
    for (std::uint32_t i = 0; i < count; ++i)
        encoded.push_back(bytes[i] & Dialect::kDataMask);
}

// The count includes the leading byte, so count - 1 bytes come out. Bit 6 - i is picked and
// shifted left by i + 1, back to the top: in 20 01 00 the second data byte becomes 00 | (20 << 2)
// = 80.
void BulkExecuterFileDump::decodeGroup(const unsigned char* group, std::uint32_t count,
                                       std::vector<unsigned char>& bytes)
{
    // Written as i + 1 < count because count - 1 would wrap around for an unsigned count of 0.
    for (std::uint32_t i = 0; i + 1 < count; ++i)
        bytes.push_back(
            static_cast<unsigned char>((group[i + 1] & Dialect::kDataMask) | ((group[0] & (0x40 >> i)) << (i + 1))));
}

// The last group may be short: 8 bytes become 10, seven with their leading byte and one with its
// own. Empty input succeeds with empty output.
bool BulkExecuterFileDump::encode(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& encoded)
{
    encoded.clear();
    try {
        // Enough for the whole result, so the pushes do not reallocate. For 8 bytes it is exact, 8
        // + 1 + 1 = 10; for a multiple of 7 it is one byte more than needed.
        encoded.reserve(bytes.size() + bytes.size() / GroupBytes + 1);
        for (std::size_t at = 0; at < bytes.size(); at += GroupBytes)
            encodeGroup(bytes.data() + at,
                        static_cast<std::uint32_t>(std::min<std::size_t>(GroupBytes, bytes.size() - at)), encoded);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The inverse of encode. On false the output may still hold the groups decoded before the failure,
// so it must not be used then.
bool BulkExecuterFileDump::decode(const std::vector<unsigned char>& encoded, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    try {
        bytes.reserve(encoded.size());
        for (std::size_t at = 0; at < encoded.size(); at += EncodedGroupBytes) {
            const auto count =
                static_cast<std::uint32_t>(std::min<std::size_t>(EncodedGroupBytes, encoded.size() - at));
            // Only the last group can be this short. Nine encoded bytes, for example, split into a
            // full group of 8 and a lone leading byte.
            if (count < 2) {
                BDA_DUMP_ERROR("BDA::BulkExecuterFileDump::decode", "Length Error !!!\n");
                return false;
            }
            decodeGroup(encoded.data() + at, count, bytes);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Keeps 14 bits: 300 becomes 02 2C. A length above 16383 would lose its upper bits, so
// readFileDump tests the total against MaxPayloadLength before it calls this.
void BulkExecuterFileDump::splitLength(std::uint32_t length, unsigned char& hi, unsigned char& lo)
{
    hi = static_cast<unsigned char>((length >> 7) & Dialect::kDataMask);
    lo = static_cast<unsigned char>(length & Dialect::kDataMask);
}

// The inverse of splitLength for two 7-bit bytes: 02 2C gives 2 * 128 | 44 = 300.
std::uint32_t BulkExecuterFileDump::joinLength(unsigned char hi, unsigned char lo)
{
    return static_cast<std::uint32_t>(hi) * 128 | lo;
}

// Singles out the voices that count against the mixing-voice capacity in writeFileDump. Both
// ranges are inclusive: 16 numbers from 3F3C00 and 32768 from 3F8000. Templates and the system
// file are never among them, whatever their number.
bool BulkExecuterFileDump::isMixingVoice(std::uint32_t contentType, std::uint32_t contentNumber)
{
    if (contentType != ContSrv::ContType_Voice)
        return false;
    return (contentNumber >= 0x3F3C00 && contentNumber <= 0x3F3C0F) ||
           (contentNumber >= 0x3F8000 && contentNumber <= 0x3FFFFF);
}

// Stricter than splitPayload, as the size must match exactly and extra bytes at the end are
// refused. The shortest payload that passes is four zero bytes, an empty content without a name.
bool BulkExecuterFileDump::isWellFormed(const std::vector<unsigned char>& payload)
{
    PayloadParts parts;
    if (!splitPayload(payload, parts))
        return false;
    if (payload.size() != std::size_t{parts.nameLength} + parts.bodyLength + 4)
        return false;
    return groupsDecode(parts.nameLength) && groupsDecode(parts.bodyLength);
}

void BulkExecuterFileDump::clearBuffers()
{
    for (FileDumpBuffer* buffer : buffers)
        delete buffer;
    // The list must not keep the deleted pointers, since the executer goes on to collect the next
    // set and the destructor calls this again.
    buffers.clear();
}

// Once the data is open, a failure only clears ok instead of returning, so that the data and the
// file are still closed on the way out. On false the payload is empty.
bool BulkExecuterFileDump::readFileDump(std::vector<unsigned char>& payload)
{
    static constexpr const char* function = "BDA::BulkExecuterFileDump::readFileDump";
    payload.clear();
    const std::uint32_t kind = getContentsType();
    if (kind == 0) {
        BDA_DUMP_ERROR(function, "error : wrong content type ! [ ContType = %d ] \n", static_cast<int>(kind));
        return false;
    }
    std::uint32_t number = 0;
    const int numbered = getContentsNumber(number);
    if (numbered < 0) {
        BDA_DUMP_ERROR(function, "error : wrong content number ! [ res = %d ] \n", numbered);
        return false;
    }
    // A voice bank's number can be found without a work, so null may get this far and has to be
    // stopped before the first use.
    if (work == nullptr) {
        BDA_DUMP_ERROR(function, "error : contentsWork->getDataFilePath() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(ContSrv::ContRes_Void));
        return false;
    }
    std::string path;
    std::uint32_t answer = work->getDataFilePath(kind, number, path);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsWork->getDataFilePath() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        return false;
    }
    std::string name;
    // The system file is sent without a name, so its name stays empty and the first length becomes
    // 0. For the other kinds an empty content is not an error here, because it can still be sent
    // as one.
    if (kind != ContSrv::ContType_System) {
        answer = work->getContentName(kind, number, name);
        if (answer != ContSrv::ContRes_Success && answer != ContSrv::ContRes_EmptyContent) {
            BDA_DUMP_ERROR(function, "error : contentsWork->getContentName() ! [ ContSrvResult = %d ]\n",
                           static_cast<int>(answer));
            return false;
        }
    }
    ContSrv::DataFile* file = work->openDataFile(path.c_str(), ContSrv::OpenMode_Read);
    // A file that cannot be opened counts as an empty content, not as a failure. The four zero
    // bytes are two zero lengths, and the name found above is not sent.
    if (file == nullptr) {
        payload.assign(4, 0);
        return true;
    }
    ContSrv::Data* data = file->openData();
    if (data == nullptr) {
        BDA_DUMP_ERROR(function, "error : contentsDataFile->openData(). data is null !\n");
        // There is no data to close on this path, but the file is already open and has to be
        // closed before returning.
        answer = work->closeDataFile(file, 0);
        if (answer != ContSrv::ContRes_Success)
            BDA_DUMP_ERROR(function, "error : contentsWork->closeDataFile() ! [ ContSrvResult = %d ]\n",
                           static_cast<int>(answer));
        return false;
    }
    bool ok = true;
    std::vector<unsigned char> encodedName;
    if (!encode(std::vector<unsigned char>(name.begin(), name.end()), encodedName)) {
        BDA_DUMP_ERROR(function, "error : name encode error ! \n");
        ok = false;
    }
    std::vector<unsigned char> encodedBody;
    const std::uint64_t size = data->getSize();
    // A file of no bytes leaves the encoded body empty, so its length goes out as 0 and the
    // receiver removes the content, even if a name comes with it.
    if (size != 0) {
        std::vector<unsigned char> body(size);
        if (data->read(body.data(), size) != size) {
            BDA_DUMP_ERROR(function, "error : content data read error ! \n");
            ok = false;
        } else if (!encode(body, encodedBody)) {
            ok = false;
        }
    }
    // The 4 stands for the two length fields. A name of 10 characters takes 12 encoded bytes,
    // which leaves 16379 - 4 - 12 = 16363 for the encoded body, or 14317 bytes of file.
    const std::size_t total = encodedName.size() + encodedBody.size() + 4;
    if (total > MaxPayloadLength) {
        // The byte count (payload + 4) must fit 14 bits.
        BDA_DUMP_ERROR(function, "error: file dump data is over flow ! [ size = 0x%02zx, max = 0x%04x ]\n", total,
                       MaxPayloadLength);
        ok = false;
    }
    if (ok) {
        unsigned char hi = 0;
        unsigned char lo = 0;
        payload.reserve(total);
        splitLength(static_cast<std::uint32_t>(encodedName.size()), hi, lo);
        payload.push_back(hi);
        payload.push_back(lo);
        payload.insert(payload.end(), encodedName.begin(), encodedName.end());
        splitLength(static_cast<std::uint32_t>(encodedBody.size()), hi, lo);
        payload.push_back(hi);
        payload.push_back(lo);
        payload.insert(payload.end(), encodedBody.begin(), encodedBody.end());
    }
    // Closed in the reverse order of opening, on success and failure alike. A close that fails
    // also fails the read.
    answer = file->closeData(data);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsDataFile->closeData() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        ok = false;
    }
    answer = work->closeDataFile(file, 0);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsWork->closeDataFile() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        ok = false;
    }
    // The payload is already filled when only a close has failed, so it is emptied here to keep a
    // caller from sending it.
    if (!ok)
        payload.clear();
    return ok;
}

std::uint32_t BulkExecuterFileDump::getBulkDumpMessageImplement(BulkMessage& message)
{
    static constexpr const char* function = "BDA::BulkExecuterFileDump::getBulkDumpMessageImplement";
    message.clear();
    std::vector<unsigned char> payload;
    // The end block has no file behind it, so it skips the read and is framed with an empty
    // payload.
    if (address.getHi() != EndBlockHi && !readFileDump(payload)) {
        BDA_DUMP_ERROR(function, "Read File Dump Error !!!\n");
        return Result_Error;
    }
    const std::uint32_t result =
        frameBlock(message, payload.data(), static_cast<std::uint32_t>(payload.size()), function);
    // A failure from frameBlock passes through unchanged; anything else is reported as one part of
    // a file dump.
    return isFailure(result) ? result : Result_FileDumpPart;
}

// Needs a non-null work, which setBulkDumpMessage has tested. An error for one template is
// recorded and the loop goes on to the next.
std::uint32_t BulkExecuterFileDump::removeAllMixingVoices()
{
    std::uint32_t result = Result_Success;
    for (std::uint32_t number = 0; number < TemplateCount; ++number) {
        const std::uint32_t answer =
            work->removeMixingVoice(ContSrv::ContType_Template, number, ContSrv::ContentNumber_All);
        if (answer != ContSrv::ContRes_Success && answer != ContSrv::ContRes_DoNothing) {
            BDA_DUMP_ERROR("BDA::BulkExecuterFileDump::setBulkDumpMessage",
                           "error: failed to remove mixing voices ! [ ContSrvResult = %d ]\n",
                           static_cast<int>(answer));
            result |= Result_Error;
        }
    }
    return result;
}

// Stages a file message or, at the end block, commits the set. Results are flags joined with |, so
// Result_FileDumpDone can come together with an error. From the row check on, a failure to stage
// one file drops all the buffers, so the files received before it are given up too.
std::uint32_t BulkExecuterFileDump::setBulkDumpMessage(const unsigned char* data, std::uint32_t length)
{
    static constexpr const char* function = "BDA::BulkExecuterFileDump::setBulkDumpMessage";
    if (length >= ReceiveLimit || (data == nullptr && length != 0)) {
        BDA_DUMP_ERROR(function, "File Dump over length !!!!\n");
        return Result_Error;
    }
    if (address.getHi() == EndBlockHi) {
        if (work == nullptr) {
            clearBuffers();
            return Result_FileDumpDone | Result_Error;
        }
        // Stage, then commit: a malformed file discards the whole set before
        // anything (the mixing voices included) is removed or written.
        for (FileDumpBuffer* buffer : buffers) {
            if (!isWellFormed(buffer->getData())) {
                BDA_DUMP_ERROR(function, "error : file dump data error ! [ ContType = %d, contNum = 0x%x ]\n",
                               static_cast<int>(buffer->getContentType()), buffer->getContentNumber());
                clearBuffers();
                return Result_FileDumpDone | Result_Error;
            }
        }
        std::uint32_t result = Result_FileDumpDone;
        // Must run before the writing: the set may bring mixing voices of its own, which a later
        // removal would delete again. It also comes before writeFileDumps asks for the number of
        // mixing voices, so the freed places count.
        if (address.getMid() == 1)
            result |= removeAllMixingVoices();
        return result | writeFileDumps();
    }
    // Lists the rows that may be written. The rows with AM 00 to 09, 20 and 21 can be sent by
    // readFileDump but are refused here.
    switch (blockId) {
    case BlockId_Am0ATo0C:
    case BlockId_Am28:
    case BlockId_Am31:
    case BlockId_Am10To1F:
    case BlockId_Am50:
    case BlockId_Am7F:
        break;
    default:
        // The preset banks are not written.
        clearBuffers();
        return Result_Error;
    }
    const std::uint32_t kind = getContentsType();
    if (kind == 0) {
        BDA_DUMP_ERROR(function, "error : content type error ! \n");
        clearBuffers();
        return Result_Error;
    }
    std::uint32_t number = 0;
    const int numbered = getContentsNumber(number);
    if (numbered < 0) {
        BDA_DUMP_ERROR(function, "error : wrong content number ! [ res = %d ] \n", numbered);
        clearBuffers();
        return Result_Error;
    }
    const std::uint32_t result = Result_FileDumpPart;
    // A content sent twice replaces its earlier payload and keeps its place in the list. The last
    // one wins, and each content has a single buffer when the set is written.
    auto same = [&](FileDumpBuffer* b) { return b->getContentType() == kind && b->getContentNumber() == number; };
    const auto found = std::find_if(buffers.begin(), buffers.end(), same);
    if (found != buffers.end()) {
        if ((*found)->setData(data, length))
            return result;
        BDA_DUMP_ERROR(function, "error: memory over flow ! \n");
        clearBuffers();
        return result | Result_MemoryOverflow;
    }
    FileDumpBuffer* buffer = new (std::nothrow) FileDumpBuffer(kind, number);
    bool stored = false;
    if (buffer != nullptr && buffer->initData(data, length)) {
        // The push may throw while the list grows. The buffer then still belongs to this method
        // and is deleted below; if the buffer itself could not be allocated, that delete acts on
        // null and does nothing.
        try {
            buffers.push_back(buffer);
            stored = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!stored) {
        BDA_DUMP_ERROR(function, "error: memory over flow ! \n");
        delete buffer;
        clearBuffers();
        return result | Result_MemoryOverflow;
    }
    return result;
}

// Finishes a run of buffers of one kind, removing the contents that writeFileDump has collected in
// a single call. The removal is tried even if the request before it failed, and both errors end up
// in the result.
std::uint32_t BulkExecuterFileDump::closeKind(std::uint32_t kind, std::vector<std::uint32_t>& removals)
{
    static constexpr const char* function = "BDA::BulkExecuterFileDump::writeFileDumps";
    std::uint32_t result = Result_Success;
    std::uint32_t answer = work->requestOverWriteConfig(kind);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsWork->requestOverWriteConfig() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        result |= Result_Error;
    }
    if (!removals.empty()) {
        answer = work->removeContents(kind, removals, false);
        if (answer != ContSrv::ContRes_Success && answer != ContSrv::ContRes_DoNothing) {
            BDA_DUMP_ERROR(function, "error : contentsWork->removeContents() ! [ ContType = %d, ContSrvResult = %d ]\n",
                           static_cast<int>(kind), static_cast<int>(answer));
            result |= Result_Error;
        }
    }
    // The numbers mean something only together with their kind, so none may be carried over to the
    // next run.
    removals.clear();
    return result;
}

// Writes the buffers in arrival order and calls closeKind at each change of kind. Voice, voice,
// template, system makes three calls: two in the loop and one after it. An error in one file is
// added to the result, and the remaining files are still written.
std::uint32_t BulkExecuterFileDump::writeFileDumps()
{
    static constexpr const char* function = "BDA::BulkExecuterFileDump::writeFileDumps";
    if (work == nullptr) {
        clearBuffers();
        return Result_Error;
    }
    std::uint64_t mixingVoices = 0;
    std::uint64_t mixingVoiceMax = 0;
    // Asked once for the whole set. From here on writeFileDump keeps the count up to date through
    // its reference parameter.
    const std::uint32_t answer = work->getMixingVoiceSumSync(mixingVoices, mixingVoiceMax);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsWork->getMixingVoiceSumSync() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        clearBuffers();
        return Result_Error;
    }
    std::uint32_t result = Result_Success;
    std::vector<std::uint32_t> removals;
    std::uint32_t kind = 0;
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        FileDumpBuffer* buffer = buffers[i];
        // For the first buffer there is no earlier run to close, and kind is still 0.
        if (i != 0 && buffer->getContentType() != kind)
            result |= closeKind(kind, removals);
        kind = buffer->getContentType();
        result |= writeFileDump(buffer, mixingVoices, mixingVoiceMax, removals);
    }
    result |= closeKind(kind, removals);
    // writeFileDump closes its data without a sync, so this one call serves the whole set.
    work->sync();
    clearBuffers();
    return result;
}

// Applies one buffer: a body length of 0 removes the content, anything else writes its name and
// body. The mixing-voice count and the removals list are shared by all calls for a set, so the
// order of the buffers matters.
std::uint32_t BulkExecuterFileDump::writeFileDump(FileDumpBuffer* buffer, std::uint64_t& mixingVoices,
                                                  std::uint64_t mixingVoiceMax, std::vector<std::uint32_t>& removals)
{
    static constexpr const char* function = "BDA::BulkExecuterFileDump::writeFileDump";
    if (buffer == nullptr || buffer->isEmpty()) {
        BDA_DUMP_ERROR(function, "error : file dump is empty !\n");
        return Result_Error;
    }
    const std::vector<unsigned char>& payload = buffer->getData();
    PayloadParts parts;
    if (!splitPayload(payload, parts)) {
        BDA_DUMP_ERROR(function, "error : file dump length error !\n");
        return Result_Error;
    }
    const std::uint32_t kind = buffer->getContentType();
    const std::uint32_t number = buffer->getContentNumber();
    if (parts.bodyLength == 0) {
        // Other contents wait in the list for closeKind. A mixing voice is removed at once, so
        // that its place is free for a file later in the same set.
        if (!isMixingVoice(kind, number)) {
            removals.push_back(number);
            return Result_Success;
        }
        const std::uint32_t answer = work->removeContent(kind, number);
        if (answer == ContSrv::ContRes_Success) {
            // The count is unsigned: going below 0 would wrap to a huge number, and new mixing
            // voices after it would be refused.
            if (mixingVoices > 0)
                --mixingVoices;
        } else if (answer != ContSrv::ContRes_DoNothing) {
            BDA_DUMP_ERROR(function, "error : contentsWork->removeContent() ! [ ContSrvResult = %d ]\n",
                           static_cast<int>(answer));
            return Result_Error;
        }
        return Result_Success;
    }
    // Protects the iterators formed below when this is called on a payload that has not been
    // through isWellFormed.
    if (payload.size() < std::size_t{parts.nameLength} + 4 + parts.bodyLength) {
        BDA_DUMP_ERROR(function, "error : file dump data error !\n");
        return Result_Error;
    }
    std::string path;
    std::uint32_t answer = work->getDataFilePath(kind, number, path);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsWork->getDataFilePath() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        return Result_Error;
    }
    if (isMixingVoice(kind, number)) {
        std::string current;
        // Only a voice that is still empty takes a new place. With 5 voices and a maximum of 5,
        // overwriting one is accepted, while a new one is refused because 6 > 5. The test comes
        // before the file is opened, so a refused voice is left untouched.
        if (work->getContentName(kind, number, current) == ContSrv::ContRes_EmptyContent) {
            if (mixingVoices + 1 > mixingVoiceMax) {
                BDA_DUMP_ERROR(function, "error: over num of mixing voices [ num of mixvoice = %d ] !\n",
                               static_cast<int>(mixingVoices + 1));
                return Result_TooManyMixingVoices;
            }
            ++mixingVoices;
        }
    }
    ContSrv::DataFile* file = work->openDataFile(path.c_str(), ContSrv::OpenMode_Write);
    if (file == nullptr) {
        BDA_DUMP_ERROR(function, "error : contentsWork->openDataFile() !\n");
        return Result_Error;
    }
    ContSrv::Data* data = file->openData();
    if (data == nullptr) {
        BDA_DUMP_ERROR(function, "error : contentsDataFile->openData() !\n");
        if (work->closeDataFile(file, 0) != ContSrv::ContRes_Success)
            BDA_DUMP_ERROR(function, "error : contentsWork->closeDataFile() !\n");
        return Result_Error;
    }
    std::uint32_t result = Result_Success;
    const auto nameBegin = payload.begin() + 2;
    // A failure to decode or set the name is recorded, but the body is still written.
    if (parts.nameLength > 0) {
        std::vector<unsigned char> name;
        if (decode(std::vector<unsigned char>(nameBegin, nameBegin + parts.nameLength), name)) {
            const std::string text(name.begin(), name.end());
            answer = work->setContentName(kind, number, text.c_str(), false);
            if (answer != ContSrv::ContRes_Success && answer != ContSrv::ContRes_DoNothing) {
                BDA_DUMP_ERROR(function, "error : contentsWork->setContentName() ! ret = [%d]\n",
                               static_cast<int>(answer));
                result |= Result_Error;
            }
        } else {
            BDA_DUMP_ERROR(function, "Decode Error !!!\n");
            result |= Result_Error;
        }
    }
    // Skips both length fields and the name: with a name length of 2 the body starts at offset 6.
    const auto bodyBegin = payload.begin() + parts.nameLength + 4;
    std::vector<unsigned char> body;
    if (decode(std::vector<unsigned char>(bodyBegin, bodyBegin + parts.bodyLength), body)) {
        const std::uint64_t written = data->write(body.data(), body.size());
        if (written != body.size()) {
            BDA_DUMP_ERROR(function, "error : contentsData->write() ! [ res size = %d ] \n", static_cast<int>(written));
            result |= Result_Error;
        }
    } else {
        BDA_DUMP_ERROR(function, "error : decode error !\n");
        result |= Result_Error;
    }
    // Reached after a failed decode or write too, so neither the data nor the file stays open.
    answer = file->closeDataWithoutSync(data);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsDataFile->closeDataWithoutSync() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        result |= Result_Error;
    }
    answer = work->closeDataFile(file, 0);
    if (answer != ContSrv::ContRes_Success) {
        BDA_DUMP_ERROR(function, "error : contentsWork->closeDataFile() ! [ ContSrvResult = %d ]\n",
                       static_cast<int>(answer));
        result |= Result_Error;
    }
    return result;
}

} // namespace BDA
