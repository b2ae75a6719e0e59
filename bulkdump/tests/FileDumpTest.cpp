/*
 * Tests the file dump in three layers: the codec that packs 8-bit data into 7-bit bytes, the
 * layout of a payload, and whole transfers between engines. A received file is only buffered in
 * the executer at first; the end block then checks the buffered set and writes it to the content
 * server. The set is therefore the unit that succeeds or fails, except where a mixing voice finds
 * no room and is left out. Each side has its own engine, so bytes pass between them only as
 * payloads.
 */
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/FileDumpExecuter.h"
#include "bulkdump/Utility.h"
#include "bulkdump/tests/ContentEntries.h"
#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/sysex/Dialect.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::fromHex;
using Buffer = std::vector<unsigned char>;
namespace Dialect = N4VEditorMidi::Dialect;

constexpr std::uint32_t FileDumpIndex = 60;

TEST(FileDumpCodec, EncodeThenDecodeGivesEveryBufferBack)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(63);
    std::vector<Buffer> inputs;
    // Up to 64 bytes goes through every size of last group, 0 to 6 bytes over, several times.
    for (std::size_t length = 0; length <= 64; ++length) {
        Buffer bytes(length);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        inputs.push_back(bytes);
    }
    for (std::size_t length : {1000u, 14328u, 16379u}) {
        Buffer bytes(length);
        for (auto& b : bytes)
            b = static_cast<unsigned char>(random());
        inputs.push_back(bytes);
    }
    for (const Buffer& bytes : inputs) {
        Buffer encoded;
        Buffer decoded;
        ASSERT_TRUE(BulkExecuterFileDump::encode(bytes, encoded));
        // Each group of up to seven bytes costs one more byte for its high bits. Eight bytes make
        // two groups, 8 + 14 / 7 = 10, and an empty buffer stays empty.
        EXPECT_EQ(encoded.size(), bytes.size() + (bytes.size() + 6) / 7) << bytes.size();
        for (unsigned char b : encoded)
            ASSERT_LE(b, 0x7F);
        ASSERT_TRUE(BulkExecuterFileDump::decode(encoded, decoded));
        EXPECT_EQ(decoded, bytes) << bytes.size();
    }
    Buffer encoded;
    // The byte in front carries the high bits, with the first data byte's in bit 40. FF gives 40
    // and 7F, and 00 adds nothing.
    ASSERT_TRUE(BulkExecuterFileDump::encode({0xFF, 0x00}, encoded));
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), fromHex("40 7F 00"));
}

TEST(FileDumpCodec, ALastGroupOfOneByteFails)
{
    Buffer decoded;
    // A group needs its high-bit byte and at least one data byte, so a single byte cannot be one.
    EXPECT_FALSE(BulkExecuterFileDump::decode({0x00}, decoded));
    // A full group of eight bytes followed by a lone ninth. The seven bytes of the first group are
    // still delivered, so a caller has to go by the return value and not by the size of the
    // output.
    const Buffer nine = {0x7F, 1, 2, 3, 4, 5, 6, 7, 0x00};
    EXPECT_FALSE(BulkExecuterFileDump::decode(nine, decoded));
    EXPECT_EQ(decoded.size(), 7u) << "the whole groups before stay decoded";
}

TEST(FileDumpCodec, LengthsAndMixingVoices)
{
    unsigned char hi = 0;
    unsigned char lo = 0;
    // 3FFB is 16379, or 127 * 128 + 123, which gives 7F and 7B.
    BulkExecuterFileDump::splitLength(0x3FFB, hi, lo);
    EXPECT_EQ(hi, 0x7F);
    EXPECT_EQ(lo, 0x7B);
    EXPECT_EQ(BulkExecuterFileDump::joinLength(hi, lo), 0x3FFBu);
    // Two ranges of voice numbers count as mixing voices, 3F3C00 to 3F3C0F and 3F8000 to 3FFFFF.
    // The rows take both ends of each and the nearest numbers outside, and show that the same
    // number under another type does not count.
    const struct {
        std::uint32_t type, number;
        bool mixing;
    } cases[] = {
        {4, 0x3F3C00, true}, {4, 0x3F3C0F, true}, {4, 0x3F3C10, false}, {4, 0x3F7FFF, false},
        {4, 0x3F8000, true}, {4, 0x3FFFFF, true}, {4, 0x400000, false}, {1, 0x3F8000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BulkExecuterFileDump::isMixingVoice(c.type, c.number), c.mixing) << std::hex << c.number;
    // A payload is a two-byte name length, the encoded name, a two-byte content length and the
    // encoded content. Both lengths count encoded bytes and must use up the payload exactly: 00 05
    // claims five bytes where four are left, and 00 02 leaves one over. A content of one byte fits
    // its length but fails as a group.
    const struct {
        const char* hex;
        bool whole;
    } payloads[] = {
        {"00 00 00 00", true},
        {"00 02 40 41 00 00", true},
        {"00 00 00 03 40 7F 00", true},
        {"", false},
        {"00", false},
        {"00 05 40 41 00 00", false},
        {"00 00 00 01 00", false},
        {"00 00 00 02 40 7F 00", false},
    };
    for (const auto& p : payloads) {
        const Bytes bytes = fromHex(p.hex);
        EXPECT_EQ(BulkExecuterFileDump::isWellFormed(Buffer(bytes.begin(), bytes.end())), p.whole) << p.hex;
    }
}

// One engine with its content server and creator.
struct Side {
    explicit Side(const ContSrv::Interface::Capacities& capacities = ContentTest::ProductCapacities)
        : engine(capacities)
    {
        engine.useDeviceZero();
        work = tools->getWork();
    }
    // The destructor body runs before the members are destroyed, so the engine still exists when
    // the model is released.
    ~Side() { CMA::JobTools::destroyTemporaryModel(temporary); }

    // The cast is unchecked and rests on index 60 holding this class, which the creator's tests
    // verify.
    BulkExecuterFileDump& fileDump() { return static_cast<BulkExecuterFileDump&>(*creator.getExecuter(FileDumpIndex)); }

    void addContent(std::uint32_t type, std::uint32_t number, const std::string& name)
    {
        BulkTest::addContent(*engine.contentServer, type, number, name);
    }

    // The data is closed before its file. A failed assertion leaves only this function, and the
    // calling test goes on.
    void putFile(std::uint32_t type, std::uint32_t number, const Buffer& bytes)
    {
        std::string path;
        ASSERT_EQ(work->getDataFilePath(type, number, path), ContSrv::ContRes_Success);
        ContSrv::DataFile* file = work->openDataFile(path.c_str(), ContSrv::OpenMode_Write);
        ASSERT_NE(file, nullptr);
        ContSrv::Data* data = file->openData();
        data->write(bytes.data(), bytes.size());
        ASSERT_EQ(file->closeData(data), ContSrv::ContRes_Success);
        ASSERT_EQ(work->closeDataFile(file, 0), ContSrv::ContRes_Success);
    }

    // The stored bytes, or nothing when there is no file.
    std::optional<Buffer> fileOf(std::uint32_t type, std::uint32_t number)
    {
        std::string path;
        if (work->getDataFilePath(type, number, path) != ContSrv::ContRes_Success)
            return std::nullopt;
        ContSrv::DataFile* file = work->openDataFile(path.c_str(), ContSrv::OpenMode_Read);
        if (file == nullptr)
            return std::nullopt;
        ContSrv::Data* data = file->openData();
        // A file without data gives an empty buffer and a missing file gives no value, so the
        // tests can tell the two apart.
        Buffer bytes(data != nullptr ? data->getSize() : 0);
        if (data != nullptr) {
            data->read(bytes.data(), bytes.size());
            file->closeData(data);
        }
        work->closeDataFile(file, 0);
        return bytes;
    }

    // The result code is dropped. Tests that ask whether a content is empty call getContentName
    // themselves.
    std::string nameOf(std::uint32_t type, std::uint32_t number)
    {
        std::string name;
        work->getContentName(type, number, name);
        return name;
    }

    // The whole message answering a request for the row.
    std::uint32_t request(Address address, std::uint32_t blockId, std::uint8_t blockNumber, BulkMessage& message)
    {
        // The block info is state of the executer, so it is set again for every request and
        // receive.
        fileDump().setBlockInfo(address, blockId, blockNumber);
        BulkMessageList messages;
        const std::uint32_t result = fileDump().getBulkDumpMessage(messages);
        // Reset even when no message came, so that a refused request cannot leave the previous
        // answer in the caller's variable.
        message = messages.empty() ? BulkMessage{} : messages[0];
        return result;
    }

    // Hands over the payload alone, without frame or checksum. A test that cares about those has
    // to check the sender's message itself.
    std::uint32_t receive(Address address, std::uint32_t blockId, std::uint8_t blockNumber, const Buffer& payload)
    {
        fileDump().setBlockInfo(address, blockId, blockNumber);
        return fileDump().setBulkDumpMessage(payload.data(), static_cast<std::uint32_t>(payload.size()));
    }

    // The end block carries no data. Its middle address byte is 0 to write the buffered files, or
    // 1 to remove the existing mixing voices first.
    std::uint32_t end(std::uint8_t am)
    {
        fileDump().setBlockInfo(Address(0x11, am, 0x00), BulkExecuterFileDump::BlockId_End, 0);
        return fileDump().setBulkDumpMessage(nullptr, 0);
    }

    // Declared in the order they depend on each other: tools needs the engine, temporary needs
    // tools, and the creator needs them all.
    CMA::Testing::Engine engine;
    CMA::JobTools* tools = engine.assistant.getJobTools();
    CMA::TemporaryCoreModel* temporary = tools->createTemporaryModel();
    JobHolder jobs;
    BulkExecuterCreator creator{&engine.manager, &jobs, tools, temporary, tools->getWork()};
    ContSrv::Work* work = nullptr;
};

Buffer payloadOf(const BulkMessage& message)
{
    // The same frame as elsewhere, 11 bytes in front and 2 behind. A shorter message would make
    // the iterators cross, so it yields an empty payload.
    return message.size() < 13 ? Buffer{} : Buffer(message.begin() + 11, message.end() - 2);
}

// A user voice of bank 3F 09 (0C 0A AL), template AL (0C 50 AL), the
// system file (0C 7F 00).
constexpr std::uint32_t VoiceNumber = 0x3F0905;
// The middle byte is one more than the bank: 0A for bank 09. The last byte is the voice, which
// gives 3F0905.
const Address VoiceRow(0x0C, 0x0A, 0x05);
const Address TemplateRow(0x0C, 0x50, 0x03);
const Address SystemRow(0x0C, 0x7F, 0x00);
constexpr std::uint32_t VoiceId = BulkExecuterFileDump::BlockId_Am0ATo0C;
constexpr std::uint32_t TemplateId = BulkExecuterFileDump::BlockId_Am50;
constexpr std::uint32_t SystemId = BulkExecuterFileDump::BlockId_Am7F;

// The same seed gives the same leading bytes for any length, so a pattern one byte longer only
// adds a byte at the end.
Buffer pattern(std::size_t length, unsigned seed)
{
    Buffer bytes(length);
    std::mt19937 random(seed);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

TEST(FileDump, AVoiceATemplateAndTheSystemFileArriveByteEqualWithTheirNames)
{
    Side sender;
    Side receiver;
    sender.addContent(ContSrv::ContType_Voice, VoiceNumber, "Grand\xE9 Piano");
    sender.putFile(ContSrv::ContType_Voice, VoiceNumber, pattern(3000, 1));
    sender.addContent(ContSrv::ContType_Template, 3, "Song Start");
    sender.putFile(ContSrv::ContType_Template, 3, pattern(500, 2));
    sender.putFile(ContSrv::ContType_System, 0, pattern(700, 3));
    // The receiver starts with other names and no files, so the names and bytes compared at the
    // end can only have come from the transfer.
    receiver.addContent(ContSrv::ContType_Voice, VoiceNumber, "Old voice");
    receiver.addContent(ContSrv::ContType_Template, 3, "Old template");

    const struct {
        Address address;
        std::uint32_t blockId;
        std::uint32_t type;
        std::uint32_t number;
    } rows[] = {
        {VoiceRow, VoiceId, ContSrv::ContType_Voice, VoiceNumber},
        {TemplateRow, TemplateId, ContSrv::ContType_Template, 3},
        {SystemRow, SystemId, ContSrv::ContType_System, 0},
    };
    for (const auto& row : rows) {
        BulkMessage message;
        ASSERT_EQ(sender.request(row.address, row.blockId, 0, message), Result_FileDumpPart);
        // Checked here because receive takes only the payload and would not notice a bad frame.
        ASSERT_TRUE(Utility::isCorrectCheckSum(message.data(), static_cast<std::uint32_t>(message.size())));
        const Buffer payload = payloadOf(message);
        // The byte count covers the payload and the four bytes between the count and the payload,
        // which end with the block address.
        EXPECT_EQ(Dialect::bulkByteCount(message.data()), payload.size() + 4);
        if (row.type == ContSrv::ContType_System)
            EXPECT_EQ(payload[0] | payload[1], 0) << "the system file goes without a name";
        EXPECT_EQ(receiver.receive(row.address, row.blockId, 0, payload), Result_FileDumpPart);
    }
    EXPECT_FALSE(receiver.fileOf(ContSrv::ContType_Voice, VoiceNumber)) << "nothing before the end block";
    EXPECT_EQ(receiver.end(0), Result_FileDumpDone);
    // Two missing files would also compare equal; the sender's files put in place above give the
    // comparison its meaning.
    for (const auto& row : rows)
        EXPECT_EQ(receiver.fileOf(row.type, row.number), sender.fileOf(row.type, row.number)) << row.type;
    // File dumps carry E9 intact because the name goes through the 7-bit codec. The editor's name
    // lists mask it to 69.
    EXPECT_EQ(receiver.nameOf(ContSrv::ContType_Voice, VoiceNumber), "Grand\xE9 Piano") << "names go 7-bit encoded";
    EXPECT_EQ(receiver.nameOf(ContSrv::ContType_Template, 3), "Song Start");
    EXPECT_TRUE(receiver.fileDump().getBuffers().empty());
}

TEST(FileDump, RequestsForMissingFilesAndTheEndBlock)
{
    Side side;
    BulkMessage message;
    // A missing file is not a failure. The four bytes are two zero lengths, and a receiver that
    // gets this payload deletes the content.
    ASSERT_EQ(side.request(VoiceRow, VoiceId, 0, message), Result_FileDumpPart);
    EXPECT_EQ(payloadOf(message), Buffer(4, 0)) << "no file: no name, empty content";
    ASSERT_EQ(side.request(Address(0x11, 0x00, 0x00), BulkExecuterFileDump::BlockId_End, 0, message),
              Result_FileDumpPart);
    ASSERT_EQ(message.size(), 13u);
    // The count 00 04 is the smallest possible, four address bytes and no payload.
    EXPECT_EQ(Bytes(message.begin(), message.begin() + 11), fromHex("F0 43 00 7F 1C 00 04 00 11 00 00"));
    EXPECT_TRUE(Utility::isCorrectCheckSum(message.data(), 13));
}

TEST(FileDump, TheLargestPayloadGoesAndOneMoreByteIsRefusedAtTheSender)
{
    Side side;
    // 14 328 bytes encode to 16 375, a payload of 16 379; one more byte
    // gives 16 380, whose byte count would not fit 14 bits.
    side.putFile(ContSrv::ContType_System, 0, pattern(14328, 4));
    BulkMessage message;
    ASSERT_EQ(side.request(SystemRow, SystemId, 0, message), Result_FileDumpPart);
    EXPECT_EQ(payloadOf(message).size(), 16379u);
    EXPECT_EQ(Dialect::bulkByteCount(message.data()), 16383u);
    side.putFile(ContSrv::ContType_System, 0, pattern(14329, 4));
    // The extra byte completes the last group, so the size grows by exactly one. With the four
    // bytes before the payload the count would be 16 384, above the 14-bit limit of 16 383.
    EXPECT_TRUE(isFailure(side.request(SystemRow, SystemId, 0, message)));
    EXPECT_TRUE(message.empty());

    EXPECT_EQ(side.receive(SystemRow, SystemId, 0, Buffer(16384, 0)), Result_Error) << "a received part too long";
}

TEST(FileDump, BufferedFilesUntilTheEndBlock)
{
    Side side;
    side.addContent(ContSrv::ContType_Template, 3, "T");
    // No name, then three encoded bytes: a high-bit byte of 00 and the data 01 02.
    const Buffer first = {0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x02};
    const Buffer second = {0x00, 0x00, 0x00, 0x03, 0x00, 0x05, 0x06};
    struct Case {
        const char* what;
        Address refused;
        std::uint32_t refusedId;
    };
    // A later file of the same number replaces the earlier one.
    EXPECT_EQ(side.receive(TemplateRow, TemplateId, 0, first), Result_FileDumpPart);
    EXPECT_EQ(side.receive(TemplateRow, TemplateId, 0, second), Result_FileDumpPart);
    // One entry after two receives: the buffer is keyed by the content, so a repeated file takes
    // no extra place.
    EXPECT_EQ(side.fileDump().getBuffers().size(), 1u);
    EXPECT_EQ(side.end(0), Result_FileDumpDone);
    EXPECT_EQ(side.fileOf(ContSrv::ContType_Template, 3), (Buffer{0x05, 0x06}));

    // A file for a preset bank discards every buffered file.
    const Case presets[] = {
        {"AM 00", Address(0x0C, 0x00, 0x00), BulkExecuterFileDump::BlockId_Am00To08},
        {"AM 09", Address(0x0C, 0x09, 0x00), BulkExecuterFileDump::BlockId_Am09},
        {"AM 20", Address(0x0C, 0x20, 0x00), BulkExecuterFileDump::BlockId_Am20},
        {"AM 21", Address(0x0C, 0x21, 0x00), BulkExecuterFileDump::BlockId_Am21},
    };
    for (const Case& c : presets) {
        EXPECT_EQ(side.receive(TemplateRow, TemplateId, 0, first), Result_FileDumpPart);
        // A preset bank is refused on receipt, without waiting for the end block, and takes the
        // good file buffered just before down with it.
        EXPECT_EQ(side.receive(c.refused, c.refusedId, 0, first), Result_Error) << c.what;
        EXPECT_TRUE(side.fileDump().getBuffers().empty()) << c.what;
        // An end block with nothing buffered still succeeds and writes nothing. The template keeps
        // 05 06 and not the 01 02 of the discarded file.
        EXPECT_EQ(side.end(0), Result_FileDumpDone) << c.what;
        EXPECT_EQ(side.fileOf(ContSrv::ContType_Template, 3), (Buffer{0x05, 0x06})) << c.what;
    }
}

TEST(FileDump, AnEmptyContentIsDeleted)
{
    Side side;
    side.addContent(ContSrv::ContType_Template, 3, "Gone");
    side.putFile(ContSrv::ContType_Template, 3, {1, 2, 3});
    // Two zero lengths mean an empty content. Like a file, the deletion is buffered and carried
    // out by the end block.
    EXPECT_EQ(side.receive(TemplateRow, TemplateId, 0, Buffer(4, 0)), Result_FileDumpPart);
    EXPECT_EQ(side.end(0), Result_FileDumpDone);
    std::string name;
    EXPECT_EQ(side.work->getContentName(ContSrv::ContType_Template, 3, name), ContSrv::ContRes_EmptyContent);
}

TEST(FileDump, AMalformedFileLeavesEveryContentAsItWas)
{
    Side side;
    side.addContent(ContSrv::ContType_Template, 3, "Kept");
    side.putFile(ContSrv::ContType_Template, 3, {1, 2, 3});
    // The mixing voice of template 0, part 0. It exists so that the test can see whether the end
    // block with 1 removed it.
    const std::uint32_t mixing = side.work->getMixingVoiceNumber(ContSrv::ContType_Template, 0, 0);
    side.addContent(ContSrv::ContType_Voice, mixing, "Mixing");
    const Buffer good = {0x00, 0x00, 0x00, 0x03, 0x00, 0x05, 0x06};
    const Buffer malformed[] = {
        {0x00, 0x00, 0x00, 0x02, 0x00, 0x05, 0x06}, // body longer than its length
        {0x00, 0x00, 0x00, 0x01, 0x00},             // a last group of one byte
        {0x00, 0x09, 0x00},                         // a name past the payload
    };
    for (const Buffer& bad : malformed) {
        // The good file comes first, so it would already be written if the set were handled file
        // by file. Its absence afterwards shows that the whole set is checked before anything
        // changes.
        EXPECT_EQ(side.receive(TemplateRow, TemplateId, 0, good), Result_FileDumpPart);
        // A malformed payload is accepted on receipt like any other part, and the fault is
        // reported only by the end block.
        EXPECT_EQ(side.receive(SystemRow, SystemId, 0, bad), Result_FileDumpPart);
        // Ends with 1, so the removal of mixing voices is at stake too; it must not happen before
        // the check has passed.
        EXPECT_EQ(side.end(1), Result_FileDumpDone | Result_Error);
        EXPECT_TRUE(side.fileDump().getBuffers().empty());
        EXPECT_EQ(side.fileOf(ContSrv::ContType_Template, 3), (Buffer{1, 2, 3}));
        EXPECT_FALSE(side.fileOf(ContSrv::ContType_System, 0));
        EXPECT_EQ(side.nameOf(ContSrv::ContType_Voice, mixing), "Mixing") << "the mixing voices stay";
    }
    // A whole set ending in 11 01 00 removes them and writes its files.
    EXPECT_EQ(side.receive(TemplateRow, TemplateId, 0, good), Result_FileDumpPart);
    EXPECT_EQ(side.end(1), Result_FileDumpDone);
    std::string name;
    EXPECT_EQ(side.work->getContentName(ContSrv::ContType_Voice, mixing, name), ContSrv::ContRes_EmptyContent);
    EXPECT_EQ(side.fileOf(ContSrv::ContType_Template, 3), (Buffer{0x05, 0x06}));
}

TEST(FileDump, MixingVoicesWithinTheirCapacity)
{
    // Four mixing voices at most: template 0 parts 0-3 hold them all.
    Side side(ContentTest::SmallCapacities);
    auto mixing = [&](std::uint32_t owner, std::uint32_t part) {
        return side.work->getMixingVoiceNumber(ContSrv::ContType_Template, owner, part);
    };
    // Takes up the whole capacity, so any further mixing voice needs one of these to go first.
    for (std::uint32_t part = 0; part < 4; ++part) {
        side.addContent(ContSrv::ContType_Voice, mixing(0, part), "Mix " + std::to_string(part));
        side.putFile(ContSrv::ContType_Voice, mixing(0, part), {1});
    }
    side.addContent(ContSrv::ContType_Template, 2, "Two");
    const Buffer file = {0x00, 0x00, 0x00, 0x03, 0x00, 0x07, 0x08};
    const std::uint32_t mixingId = BulkExecuterFileDump::BlockId_Am10To1F;
    // The middle byte is 10 plus the part and the last byte is the template: 0C 10 00 is template
    // 0, part 0, which exists and needs no new room. 0C 10 01 belongs to template 1 and would be
    // the fifth.
    EXPECT_EQ(side.receive(Address(0x0C, 0x10, 0x00), mixingId, 0, file), Result_FileDumpPart) << "an update";
    EXPECT_EQ(side.receive(Address(0x0C, 0x10, 0x01), mixingId, 0, file), Result_FileDumpPart) << "a new one";
    EXPECT_EQ(side.receive(Address(0x0C, 0x50, 0x02), TemplateId, 0, file), Result_FileDumpPart);
    // A lack of room is reported beside the done flag and without the error flag. Only the voice
    // that does not fit is dropped.
    EXPECT_EQ(side.end(0), Result_FileDumpDone | Result_TooManyMixingVoices);
    EXPECT_EQ(side.fileOf(ContSrv::ContType_Voice, mixing(0, 0)), (Buffer{0x07, 0x08}));
    EXPECT_FALSE(side.fileOf(ContSrv::ContType_Voice, mixing(1, 0)));
    EXPECT_EQ(side.fileOf(ContSrv::ContType_Template, 2), (Buffer{0x07, 0x08})) << "the rest of the set is written";

    // An empty mixing voice goes at once; then a new one fits.
    EXPECT_EQ(side.receive(Address(0x0C, 0x13, 0x00), mixingId, 3, Buffer(4, 0)), Result_FileDumpPart);
    EXPECT_EQ(side.receive(Address(0x0C, 0x10, 0x01), mixingId, 0, file), Result_FileDumpPart);
    EXPECT_EQ(side.end(0), Result_FileDumpDone);
    std::string name;
    EXPECT_EQ(side.work->getContentName(ContSrv::ContType_Voice, mixing(0, 3), name), ContSrv::ContRes_EmptyContent);
    EXPECT_EQ(side.fileOf(ContSrv::ContType_Voice, mixing(1, 0)), (Buffer{0x07, 0x08}));
}

} // namespace
