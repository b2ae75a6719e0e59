/*
 * Exercises the header and footer executers that a BulkExecuterCreator hands out, on a test engine
 * in multi state. Receiving a header through setBulkDumpMessage sets the part and brings live
 * values into the temporary models; requesting one through getBulkDumpMessage answers a message
 * without data and, for edit-buffer and part-voice addresses, turns on the edit-buffer flag and
 * leaves the temporary voice as it was. Part number and flag outlast a call, so the tests start
 * from a known value. A received footer triggers the store, and a failed load or store comes back
 * as an error with a log line.
 */
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkExecuterHeaderFooter.h"
#include "bulkdump/BulkResults.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

struct HeaderFooter : ::testing::Test {
    void SetUp() override
    {
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        engine.useDeviceZero();
        ASSERT_NE(temporary, nullptr);
    }
    // The fixture owns the temporary model. It is released here, while the engine still exists;
    // the creator keeps its pointer until it is destroyed, so nothing may use an executer after
    // this point.
    void TearDown() override { CMA::JobTools::destroyTemporaryModel(temporary); }

    BulkExecuter& header() { return *creator.getExecuter(1); }
    BulkExecuter& footer() { return *creator.getExecuter(2); }

    std::uint8_t temporaryVoiceType(std::uint16_t part)
    {
        // FF is neither of the types the tests expect, so a read that leaves the variable alone
        // cannot pass for 0 or 1.
        std::uint8_t type = 0xFF;
        CMA::JobTools::getTemporaryVoiceModel(temporary, part)->common.type.get(type, false);
        return type;
    }

    // The order of these members matters, as they are initialised from top to bottom: tools comes
    // from the engine, temporary from tools, and the creator takes all of them.
    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    CMA::JobTools* tools = engine.assistant.getJobTools();
    CMA::TemporaryCoreModel* temporary = tools->createTemporaryModel();
    JobHolder jobs;
    BulkExecuterCreator creator{&engine.manager, &jobs, tools, temporary, tools->getWork()};
};

TEST_F(HeaderFooter, TheCreatorBuildsTheHeaderAndFooterClasses)
{
    EXPECT_EQ(typeid(header()), typeid(BulkExecuterHeader));
    EXPECT_EQ(typeid(footer()), typeid(BulkExecuterFooter));
    // Bank 0 (3F 00): its 128 voices.
    EXPECT_EQ(creator.getFavoriteRange(62).first, 0x3F0000u);
    // The end is one past the last voice: 3F0080 - 3F0000 is 80 hex, or 128.
    EXPECT_EQ(creator.getFavoriteRange(62).end, 0x3F0080u);
    EXPECT_EQ(creator.getFavoriteRange(77).first, 0x7F0000u) << "bank 15 (7F 00), one voice";
    EXPECT_EQ(creator.getFavoriteRange(77).end, 0x7F0001u);
}

TEST_F(HeaderFooter, APartVoiceHeaderTakesThePartAndItsLiveVoiceType)
{
    const std::uint8_t drum = 1;
    // The live voice becomes type 1 before the temporary one is reset to 0, so a 1 in the
    // temporary voice after the header can only have been brought over from the live model.
    tools->getVoiceModel(5)->common.type.set(drum, false);
    CMA::JobTools::initTemporaryVoiceModel(temporary, 5, true);
    ASSERT_EQ(temporaryVoiceType(5), 0);

    // The part comes from the address's low byte, 05; the last argument is 0 and would give part
    // 0.
    header().setBlockInfo(Address(0x0E, 0x30, 0x05), 9, 0);
    EXPECT_EQ(header().setBulkDumpMessage(nullptr, 0), Result_Success);
    EXPECT_EQ(header().getPartNumber(), 5);
    EXPECT_EQ(creator.getExecuter(30)->getPartNumber(), 5) << "every executer shares the part";
    EXPECT_EQ(temporaryVoiceType(5), 1);
    EXPECT_FALSE(header().isUseEditBuffer());

    // Part 5 is still set from the header above, which makes the 0 below a real change.
    header().setBlockInfo(Address(0x0E, 0x5F, 0x00), 11, 0);
    EXPECT_EQ(header().setBulkDumpMessage(nullptr, 0), Result_Success);
    EXPECT_EQ(header().getPartNumber(), 0) << "any other header sets part 0";
}

TEST_F(HeaderFooter, AReceivedMultiHeaderKeepsTheLiveTempo)
{
    const std::uint16_t tempo = 141;
    tools->getArpeggioModel()->common.param16.writeValue(&tempo, 0, false);
    header().setBlockInfo(Address(0x0E, 0x5F, 0x00), 11, 0);
    ASSERT_EQ(header().setBulkDumpMessage(nullptr, 0), Result_Success);
    // Starts at 0 so that the comparison fails if nothing is read.
    std::uint16_t copied = 0;
    CMA::JobTools::getTemporaryArpeggioModel(temporary)->common.param16.readValue(&copied, 0, false);
    EXPECT_EQ(copied, tempo);
}

TEST_F(HeaderFooter, EditBufferAndPartVoiceRequestsTurnToTheLiveModelsAndLoadNothing)
{
    const struct {
        Address address;
        std::uint32_t id;
    } cases[] = {
        {Address(0x0E, 0x0F, 0x00), 4},  {Address(0x0E, 0x2F, 0x00), 8},  {Address(0x0E, 0x30, 0x03), 9},
        {Address(0x0E, 0x5F, 0x00), 11}, {Address(0x0E, 0x4F, 0x00), 13}, {Address(0x0E, 0x7F, 0x00), 15},
        {Address(0x0E, 0x6F, 0x00), 17},
    };
    // The marker goes into the temporary voice; a load during one of the requests would replace
    // it, and the check after the loop would see that.
    char marker[64] = "Marker";
    auto* voice = CMA::JobTools::getTemporaryVoiceModel(temporary, 0);
    voice->common.name.setToServer(marker, ModelSrv::ModelPartIndex_All, voice, true);
    for (const auto& c : cases) {
        // The flag stays on after a request, so without this reset the later cases would pass on
        // the first one's result.
        header().setUseEditBuffer(false);
        header().setBlockInfo(c.address, c.id, 0);
        BulkMessageList messages;
        ASSERT_EQ(header().getBulkDumpMessage(messages), Result_Success) << c.id;
        ASSERT_EQ(messages.size(), 1u);
        // The count 00 04 covers the address alone, as a header has no data. The checksum is
        // compared with itself here and tested by the sum below: for 0E 0F 00 the address adds up
        // to 29, so it must be 99.
        EXPECT_EQ(Bytes(messages[0]), (Bytes{0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x0E, c.address.getMid(),
                                             c.address.getLo(), messages[0][11], 0xF7}));
        EXPECT_EQ((0x0E + c.address.getMid() + c.address.getLo() + messages[0][11]) % 128, 0) << hex(messages[0]);
        EXPECT_TRUE(header().isUseEditBuffer()) << c.id;
        // Id 9 is the part-voice case, and its address ends in 03.
        EXPECT_EQ(header().getPartNumber(), c.id == 9 ? 3 : 0);
    }
    char name[64] = {};
    voice->common.name.getFromServer(name, ModelSrv::ModelPartIndex_All, voice, false);
    EXPECT_STREQ(name, "Marker");
}

TEST_F(HeaderFooter, ABankRequestFailsWhenItsLoadFails)
{
    JSTD::JDebug::Capture capture;
    // Bank 3F 20 holds voices 00 to 3F only.
    header().setBlockInfo(Address(0x0E, 0x20, 0x40), 5, 0);
    BulkMessageList messages;
    EXPECT_EQ(header().getBulkDumpMessage(messages), Result_Error);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].empty());
    // The text is matched up to "ret = ", which leaves the load's own code open.
    EXPECT_NE(
        capture.text().find("[BDA::BulkExecuterHeader::execBulkBlock] error : jobTools->loadForReceivedSysExBulk()! "
                            "[ ret = "),
        std::string::npos)
        << capture.text();
}

TEST_F(HeaderFooter, AFooterWhoseStoreFailsAnswersAnError)
{
    JSTD::JDebug::Capture capture;
    // A normal-voice edit buffer is refused in multi state.
    footer().setBlockInfo(Address(0x0F, 0x0F, 0x00), 22, 0);
    // The footer carries no data of its own; receiving it starts the store, so a refused store
    // shows up in this result.
    EXPECT_EQ(footer().setBulkDumpMessage(nullptr, 0), Result_Error);
    EXPECT_NE(capture.text().find("error : jobTools->storeForReceivedSysExBulk()! [ret = "), std::string::npos)
        << capture.text();
}

TEST_F(HeaderFooter, AnswersFailWithTheDeviceNumberOff)
{
    const std::uint8_t off = CMA::DeviceNumber_Off;
    tools->getSystemModel()->system.param8.writeValue(&off, CMA::SystemParameterModel::Param_DeviceNumber, false);
    // One message object serves all three calls. The exact comparisons also show that a call
    // replaces the old contents: appending would give F0 43 F0 43 after the footer.
    BulkMessage message;
    header().setBlockInfo(Address(0x0E, 0x0F, 0x00), 4, 0);
    EXPECT_EQ(header().getBulkDumpMessageImplement(message), Result_Error);
    EXPECT_EQ(Bytes(message), (Bytes{0xF0, 0x43}));
    footer().setBlockInfo(Address(0x0F, 0x0F, 0x00), 22, 0);
    // The footer's flag accompanies the error as well as the success below, so its presence does
    // not show that the answer went well.
    EXPECT_EQ(footer().getBulkDumpMessageImplement(message), Result_Error | Result_FooterDone);
    EXPECT_EQ(Bytes(message), (Bytes{0xF0, 0x43}));

    const std::uint8_t all = CMA::DeviceNumber_All;
    tools->getSystemModel()->system.param8.writeValue(&all, CMA::SystemParameterModel::Param_DeviceNumber, false);
    EXPECT_EQ(footer().getBulkDumpMessageImplement(message), Result_FooterDone);
    // The address bytes 0F 0F 00 add up to 30, and 128 - 30 is 98, the checksum 62.
    EXPECT_EQ(Bytes(message), (Bytes{0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x0F, 0x0F, 0x00, 0x62, 0xF7}));
}

} // namespace
