/*
 * Checks how the master and remote blocks map between block bytes and model parameters, in both
 * directions. The fixture initializes both models before a test starts, and its helper binds an
 * executer to an address, a block id and a number. A test then either feeds in a received block
 * and reads the parameters back, or fills the model and requests the block. Failures are told
 * apart by result code and by the text captured from the debug output.
 */
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/MasterRemoteExecuters.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

struct MasterRemote : ::testing::Test {
    void SetUp() override
    {
        master = settings.models.getMasterModel();
        master->initialize(false);
        remote = settings.models.getRemoteModel();
        remote->initialize(false);
    }

    // The index has to be one the creator knows, because the returned pointer is dereferenced
    // directly. The block info is set before the executer is handed out; the number selects the
    // zone, so address 32 02 00 goes with number 2 and zone[2].
    BulkExecuter& executer(std::uint32_t index, Address address, std::uint32_t id, std::uint8_t number)
    {
        BulkExecuter& e = *creator.getExecuter(index);
        e.setBlockInfo(address, id, number);
        return e;
    }
    std::uint8_t zone(std::uint16_t z, std::uint16_t index)
    {
        std::uint8_t value = 0;
        master->zone[z].param8.get(&value, index, false);
        return value;
    }

    // Members are built in this order and destroyed in reverse, so the creator, which holds
    // pointers into settings and jobs, is gone before either of them.
    BulkTest::SystemSettings settings;
    CMA::MasterParameterModel* master = nullptr;
    CMA::RemoteParameterModel* remote = nullptr;
    JobHolder jobs;
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
};

TEST_F(MasterRemote, ZoneByteZeroCarriesChannelAndTwoSwitches)
{
    // Bits 0-3 hold the channel, bit 4 the midi switch and bit 5 the tg switch. 0x2F is 0010 1111,
    // which gives channel 15, midi 0 and tg 1.
    const struct {
        unsigned char byte;
        std::uint8_t channel, midi, tg;
    } cases[] = {{0x3F, 15, 1, 1}, {0x2F, 15, 0, 1}, {0x13, 3, 1, 0}, {0x40, 0, 0, 0}};
    for (const auto& c : cases) {
        Bytes data(16, 0x00);
        data[0] = c.byte;
        BulkExecuter& e = executer(45, Address(0x32, 0x02, 0x00), 107, 2);
        ASSERT_EQ(e.setBulkDumpMessage(data.data(), 16), Result_Success);
        EXPECT_EQ(zone(2, 0), c.channel) << int(c.byte);
        EXPECT_EQ(zone(2, 1), c.midi) << int(c.byte);
        EXPECT_EQ(zone(2, 2), c.tg) << int(c.byte);
        Bytes sent(16, 0x00);
        ASSERT_EQ(e.execBulkBlock(sent.data(), 16, BulkMode_Request), Result_Success);
        EXPECT_EQ(sent[0], c.byte & 0x3F) << "bit 6 is not carried";
    }
}

TEST_F(MasterRemote, ZoneBitFlags)
{
    // Parameters 12 to 30 are 19 flags, packed as 5 + 7 + 7 bits into bytes 11 to 13. With all of
    // them on, the bytes read 1F 7F 7F.
    for (std::uint16_t p = 12; p <= 30; ++p) {
        const std::uint8_t on = 1;
        master->zone[1].param8.set(&on, p, false);
    }
    BulkExecuter& e = executer(45, Address(0x32, 0x01, 0x00), 107, 1);
    Bytes sent(16, 0x00);
    ASSERT_EQ(e.execBulkBlock(sent.data(), 16, BulkMode_Request), Result_Success);
    EXPECT_EQ(Bytes(sent.begin() + 11, sent.begin() + 14), (Bytes{0x1F, 0x7F, 0x7F}));

    Bytes received = sent;
    // One bit stays set in byte 11 and one in byte 13. All 19 flags were on before, so the other
    // 17 must be cleared by the received block, not merely left alone.
    received[11] = 0x04;
    received[12] = 0x00;
    received[13] = 0x08;
    ASSERT_EQ(e.setBulkDumpMessage(received.data(), 16), Result_Success);
    for (std::uint16_t p = 12; p <= 30; ++p)
        EXPECT_EQ(zone(1, p), p == 16 || p == 27 ? 1 : 0) << "parameter " << p;
}

TEST_F(MasterRemote, CommonBlocksCarryNamesAndKnobFunctions)
{
    char name[64] = "Grand";
    master->common.name.setToServer(name, ModelSrv::ModelPartIndex_All, master, true);
    BulkExecuter& common = executer(44, Address(0x33, 0x00, 0x00), 106, 0);
    Bytes sent(32, 0x00);
    ASSERT_EQ(common.execBulkBlock(sent.data(), 32, BulkMode_Request), Result_Success);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 20),
              (Bytes{'G', 'r', 'a', 'n', 'd', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    Bytes received = sent;
    // One byte carries two parameters: the low nibble 1 goes to parameter 5 and the high nibble 2
    // to parameter 6.
    received[30] = 0x21;
    ASSERT_EQ(common.setBulkDumpMessage(received.data(), 32), Result_Success);
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    master->common.param8.get(&first, 5, false);
    master->common.param8.get(&second, 6, false);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    Bytes remoteData(27, 0x00);
    // The two names lie back to back with no terminator between them. With the 'A' in byte 0, the
    // template name fills bytes 0 to 12 and the second name starts at byte 13.
    const std::string names = "DAW TemplateMySynth 1";
    std::copy(names.begin(), names.end(), remoteData.begin() + 1);
    remoteData[0] = 'A';
    BulkExecuter& remoteCommon = executer(46, Address(0x01, 0x00, 0x00), 109, 0);
    ASSERT_EQ(remoteCommon.setBulkDumpMessage(remoteData.data(), 27), Result_Success);
    char text[64] = {};
    remote->common.templateName.getFromServer(text, ModelSrv::ModelPartIndex_All, remote, false);
    EXPECT_STREQ(text, "ADAW Template");
    remote->common.vstiName.getFromServer(text, ModelSrv::ModelPartIndex_All, remote, false);
    EXPECT_STREQ(text, "MySynth 1");
}

TEST_F(MasterRemote, MissingModelsAndWrongLengthsChangeNothing)
{
    JSTD::JDebug::Capture capture;
    ExecuterState state;
    BulkExecuterMasterCommon orphan(nullptr, &settings.tools, nullptr, &state, 32);
    Bytes data(32, 0x00);
    EXPECT_EQ(orphan.setBulkDumpMessage(data.data(), 32), Result_Error);
    EXPECT_NE(capture.take().find("Temporary Model is NULL !!!\n"), std::string::npos);

    BulkExecuter& e = executer(47, Address(0x01, 0x10, 0x00), 110, 0);
    // The remote common block is 26 bytes (1a in the message), so 25 (19) is one short.
    EXPECT_EQ(e.setBulkDumpMessage(Bytes(25, 0x01).data(), 25), Result_WrongLength);
    EXPECT_NE(capture.take().find("error : wrong data length. (Remote Controller): Correct = [1a], Data = [19]\n"),
              std::string::npos);
}

} // namespace
