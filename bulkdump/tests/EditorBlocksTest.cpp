/*
 * Drives the editor's name lists and favourite blocks through the executers the creator hands out,
 * against contents placed in the engine's content server. A test stores contents, sets a block
 * address on an executer and then asks for a message or hands it data bytes. The address stays in
 * the executer between calls, so it has to be set before the transfer it is meant for. Name lists
 * can only be requested, while favourites are also received. In both, a block that fails is
 * refused as a whole.
 */
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/EditorExecuters.h"
#include "bulkdump/tests/ContentEntries.h"
#include "content/ContentTypes.h"
#include "content/Work.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace BDA;
using TestSupport::Bytes;

// These are indices for the creator's getExecuter, not block addresses. The address is set
// separately, since one executer serves every list of its kind.
constexpr std::uint32_t WaveNames = 57;
constexpr std::uint32_t ArpNames = 58;
constexpr std::uint32_t MultiNames = 59;
constexpr std::uint32_t FavoriteBank9 = 71;  // 3F 09: the first user bank
constexpr std::uint32_t FavoriteBank12 = 75; // 71 20 00: 72 voices of 3F 20

struct EditorBlocks : ::testing::Test {
    void SetUp() override
    {
        engine.useDeviceZero();
        ASSERT_NE(tools->getWork(), nullptr);
    }
    // Runs while the engine and its tools still exist, as gtest calls TearDown before the
    // fixture's members are destroyed.
    void TearDown() override { CMA::JobTools::destroyTemporaryModel(temporary); }

    void addContent(std::uint32_t type, std::uint32_t number, const std::string& name)
    {
        BulkTest::addContent(*engine.contentServer, type, number, name);
    }

    // The data bytes of the answer to a request for the block.
    std::uint32_t request(std::uint32_t index, Address address, Bytes& data)
    {
        BulkExecuter& executer = *creator.getExecuter(index);
        executer.setBlockInfo(address, 0, 0);
        BulkMessageList messages;
        const std::uint32_t result = executer.getBulkDumpMessage(messages);
        // Cleared before the size check, so a refused request leaves no bytes of an earlier answer
        // behind. The multi name test relies on this.
        data.clear();
        // A message has 11 bytes before its data and 2 after it, the checksum and F7. With 13
        // bytes or fewer there is no data: a list of 448 bytes comes as a message of 461.
        if (messages.size() == 1 && messages[0].size() > 13)
            data.assign(messages[0].begin() + 11, messages[0].end() - 2);
        return result;
    }

    static std::string field(const Bytes& data, std::size_t at, std::size_t length)
    {
        // Takes the length explicitly, so zero bytes stay in the string and padding can be
        // compared. The range is not checked; callers first assert the size of the data.
        return std::string(data.begin() + at, data.begin() + at + length);
    }

    // The order of these members matters: tools comes from the engine, temporary from tools, and
    // the creator takes pointers to all of them.
    CMA::Testing::Engine engine{ContentTest::ProductCapacities};
    CMA::JobTools* tools = engine.assistant.getJobTools();
    CMA::TemporaryCoreModel* temporary = tools->createTemporaryModel();
    JobHolder jobs;
    BulkExecuterCreator creator{&engine.manager, &jobs, tools, temporary, tools->getWork()};
};

TEST_F(EditorBlocks, TheCreatorBuildsTheEditorClasses)
{
    EXPECT_EQ(typeid(*creator.getExecuter(WaveNames)), typeid(BulkExecuterEditorWaveName));
    EXPECT_EQ(typeid(*creator.getExecuter(ArpNames)), typeid(BulkExecuterEditorArpName));
    EXPECT_EQ(typeid(*creator.getExecuter(MultiNames)), typeid(BulkExecuterEditorMultiName));
    for (std::uint32_t i = 62; i <= 77; ++i)
        EXPECT_EQ(typeid(*creator.getExecuter(i)), typeid(BulkExecuterFavorite)) << i;
}

TEST_F(EditorBlocks, WaveformNamesOfTheLastListAreWaveforms1009To1024)
{
    // 28 characters is the width of one field, the longest name that a waveform list accepts.
    const std::string full(28, 'W');
    addContent(ContSrv::ContType_Waveform, 1009, full);
    addContent(ContSrv::ContType_Waveform, 1024, "Last\xE9");
    Bytes data;
    // The last address byte picks the list of 16: 3F is 63, and 63 * 16 + 1 = 1009 is its first
    // waveform. 16 names of 28 bytes make the 448 bytes.
    EXPECT_EQ(request(WaveNames, Address(0x70, 0x20, 0x3F), data), Result_Success);
    ASSERT_EQ(data.size(), 448u);
    EXPECT_EQ(field(data, 0, 28), full) << "28 characters fill the field, no terminator";
    std::string empty;
    // Waveform 1010 has no content here, and its field is the second, at byte 28. The expected
    // text is read from the store, so the test does not fix its wording.
    ASSERT_EQ(tools->getWaveformContentName(1010, 1, empty), CMA::JOB::Result_Success);
    EXPECT_EQ(field(data, 28, empty.size()), empty) << "an empty content carries the store's empty name";
    // Waveform 1024 is the sixteenth field, at 15 * 28 = 420. Masking E9 to seven bits gives 69,
    // and the sixth byte compared is the zero after the name.
    EXPECT_EQ(field(data, 15 * 28, 6), std::string("Last\x69\0", 6)) << "E9 goes out as 69";
}

TEST_F(EditorBlocks, NameListsFailAsAWhole)
{
    // Waveform 17 is the first of list 01, as 1 * 16 + 1 = 17, and its name is one character too
    // long for the field.
    addContent(ContSrv::ContType_Waveform, 17, std::string(29, 'L'));
    BulkExecuter& waves = *creator.getExecuter(WaveNames);
    waves.setBlockInfo(Address(0x70, 0x20, 0x01), 0, 0);
    std::vector<unsigned char> data(448, 0);
    EXPECT_EQ(waves.execBulkBlock(data.data(), 448, BulkMode_Request), Result_Error) << "29 characters";
    // List 00 holds waveforms 1 to 16, so the long name of waveform 17 does not affect it and the
    // same call succeeds.
    waves.setBlockInfo(Address(0x70, 0x20, 0x00), 0, 0);
    EXPECT_EQ(waves.execBulkBlock(data.data(), 448, BulkMode_Request), Result_EditorDone);
    // Each list appears twice: once with a wrong length for a request, and once with its right
    // length in the receive direction, which name lists refuse.
    const struct {
        std::uint32_t index;
        std::uint32_t length;
        BulkMode mode;
        std::uint32_t result;
    } cases[] = {
        {WaveNames, 447, BulkMode_Request, Result_WrongLength},  {WaveNames, 448, BulkMode_Receive, Result_Error},
        {ArpNames, 449, BulkMode_Request, Result_WrongLength},   {ArpNames, 448, BulkMode_Receive, Result_Error},
        {MultiNames, 448, BulkMode_Request, Result_WrongLength}, {MultiNames, 2560, BulkMode_Receive, Result_Error},
    };
    // As large as the longest block, 128 names of 20 bytes, and shared by the cases, so one
    // comparison after the loop covers them all.
    std::vector<unsigned char> buffer(2560, 0);
    for (const auto& c : cases)
        EXPECT_EQ(creator.getExecuter(c.index)->execBulkBlock(buffer.data(), c.length, c.mode), c.result) << c.index;
    EXPECT_EQ(buffer, std::vector<unsigned char>(2560, 0)) << "a refused block writes nothing";
}

TEST_F(EditorBlocks, ArpeggioNamesOfTheFirstListAreArpeggios0To15)
{
    addContent(ContSrv::ContType_Arpeggio, 0, "First Arp");
    addContent(ContSrv::ContType_Arpeggio, 15, "Arp 15");
    // Arpeggio 16 is the first one beyond this list. The 448 bytes are used up by numbers 0 to 15,
    // so its name has no field here.
    addContent(ContSrv::ContType_Arpeggio, 16, "Next list");
    Bytes data;
    EXPECT_EQ(request(ArpNames, Address(0x70, 0x10, 0x00), data), Result_Success);
    ASSERT_EQ(data.size(), 448u);
    // Ten bytes are compared for nine characters, which includes the zero that follows the name.
    EXPECT_EQ(field(data, 0, 10), std::string("First Arp\0", 10));
    EXPECT_EQ(field(data, 15 * 28, 7), std::string("Arp 15\0", 7));
}

TEST_F(EditorBlocks, MultiNamesOfEmptyAndNamedTemplates)
{
    // A name of 20 characters fills its field without a terminator, so a reader of the list has to
    // go by the field width.
    addContent(ContSrv::ContType_Template, 0, std::string(20, 'M'));
    addContent(ContSrv::ContType_Template, 127, "Last Multi");
    addContent(ContSrv::ContType_Template, 5, "");
    Bytes data;
    EXPECT_EQ(request(MultiNames, Address(0x70, 0x30, 0x00), data), Result_Success);
    ASSERT_EQ(data.size(), 2560u);
    EXPECT_EQ(field(data, 0, 20), std::string(20, 'M'));
    EXPECT_EQ(field(data, 5 * 20, 20), std::string(20, '\0')) << "an empty name leaves the field 0";
    // The last field starts at 127 * 20 = 2540 and ends with the block at 2560.
    EXPECT_EQ(field(data, 127 * 20, 11), std::string("Last Multi\0", 11));

    // One name that is too long costs the whole answer, although the other 127 fields would fit.
    addContent(ContSrv::ContType_Template, 9, std::string(21, 'x'));
    EXPECT_NE(request(MultiNames, Address(0x70, 0x30, 0x00), data), Result_Success) << "21 characters";
    EXPECT_TRUE(data.empty());
}

TEST_F(EditorBlocks, AFavouriteBlockHasItsBanksLength)
{
    BulkExecuter& drums = *creator.getExecuter(FavoriteBank12);
    drums.setBlockInfo(Address(0x71, 0x20, 0x00), 0, 0);
    // One byte more than the bank has voices. The same buffer serves both calls, so only the
    // length passed differs.
    std::vector<unsigned char> flags(73, 0);
    EXPECT_EQ(drums.setBulkDumpMessage(flags.data(), 73), Result_WrongLength);
    EXPECT_EQ(drums.setBulkDumpMessage(flags.data(), 72), Result_EditorDone);
}

TEST_F(EditorBlocks, FavouritesOfAUserBankGoBothWays)
{
    // Contents exist only for the first and last voice of the bank, so both ends of the 128 flags
    // are checked against real contents.
    const std::uint32_t first = CMA::JobTools::getVoiceContentNumber(9, 0);
    addContent(ContSrv::ContType_Voice, first, "Voice 1");
    addContent(ContSrv::ContType_Voice, first + 127, "Voice 128");
    BulkExecuter& favorites = *creator.getExecuter(FavoriteBank9);
    favorites.setBlockInfo(Address(0x71, 0x0A, 0x00), 0, 0);
    std::vector<unsigned char> flags(128, 0);
    flags[0] = 1;
    flags[127] = 1;
    EXPECT_EQ(favorites.setBulkDumpMessage(flags.data(), 128), Result_EditorDone);

    Bytes data;
    EXPECT_EQ(request(FavoriteBank9, Address(0x71, 0x0A, 0x00), data), Result_Success);
    ASSERT_EQ(data.size(), 128u);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 0) << "an empty content reports 0";
    EXPECT_EQ(data[127], 1) << "the last voice's flag, set with the configuration write";

    // A block reaching past the bank fails whole, with the editor flag kept.
    for (unsigned char lo : {0x01, 0x7F, 0x80}) {
        // From voice 01 on, 128 flags would end at voice 128, one past the last voice, 127.
        favorites.setBlockInfo(Address(0x71, 0x0A, lo), 0, 0);
        // All flags are 0 here, so even a partial write would clear the flag of the last voice,
        // which is read back below.
        std::vector<unsigned char> cleared(128, 0);
        EXPECT_EQ(favorites.setBulkDumpMessage(cleared.data(), 128), Result_EditorDone | Result_Error) << int(lo);
    }
    EXPECT_EQ(request(FavoriteBank9, Address(0x71, 0x0A, 0x00), data), Result_Success);
    EXPECT_EQ(data[127], 1) << "nothing written";
}

TEST_F(EditorBlocks, AFavouriteRequestOverEmptyContentsIsAllZero)
{
    // Missing contents do not make the request fail: each of the 128 voices still has its byte,
    // with value 0.
    Bytes data;
    EXPECT_EQ(request(62, Address(0x71, 0x00, 0x00), data), Result_Success);
    EXPECT_EQ(data, Bytes(128, 0));
}

} // namespace
