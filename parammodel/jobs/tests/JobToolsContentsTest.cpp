/*
 * Checks how JobTools builds content numbers, reads and stores content names, and turns the
 * content server's answers into job results. The number functions are static and need no engine.
 * The fixture tests run on an engine whose content root already holds one preset arpeggio, and the
 * last test makes similar calls on an engine without a server. Tests put values straight into the
 * server's model or the parameter models, call JobTools, then read the outcome back through
 * JobTools, Work or the bridge's recorded notices.
 */
#include "content/Configuration.h"
#include "content/ContentTypes.h"
#include "content/Work.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace CMA;

namespace {

// Every kind present, 16 mixing voices.
const ContSrv::Interface::Capacities mixingCapacities = {3, 2, 4, 4, 2, 16, 8, 5, 4, 3, 6, 2};
constexpr std::uint32_t firstMixingVoice = 0x3F8000;

TEST(JobToolsNumbers, VoiceAndPerformanceNumbers)
{
    struct Case {
        std::uint32_t number, expected;
    };
    // The three-byte form joins its arguments, so 0x3F, 0x0A and 5 give 0x3F0A05. Performance
    // banks hold 128 numbers each and start at byte 0x40: 0x42 with 127 is 2 * 128 + 127 = 383.
    // The two-argument form takes the bank index itself, so 3 with 1 is 3 * 128 + 1 = 385. Byte
    // 0x44 and index 4 are one past the last bank and give 0xFFFFFF.
    const Case cases[] = {
        {JobTools::getVoiceContentNumber(0x3F, 0x0A, 5), 0x3F0A05},
        {JobTools::getVoiceContentNumber(std::uint16_t{14}, 3), 0x000003},
        {JobTools::getVoiceContentNumber(std::uint16_t{16}, 2), 0x3F3C02},
        {JobTools::getVoiceContentNumber(std::uint16_t{17}, 0), ContSrv::ContentNumber_Void},
        {JobTools::getPerfContentNumber(0x3F, 0x42, 127), 383},
        {JobTools::getPerfContentNumber(0x3F, 0x40, 0), 0},
        {JobTools::getPerfContentNumber(0x3F, 0x44, 0), 0xFFFFFF},
        {JobTools::getPerfContentNumber(0x3E, 0x40, 0), 0xFFFFFF},
        {JobTools::getPerfContentNumber(0x00, 0x00, 0), 0xFFFFFF}, // a reset performance names no bank
        {JobTools::getPerfContentNumber(std::uint16_t{3}, 1), 385},
        {JobTools::getPerfContentNumber(std::uint16_t{4}, 1), 0xFFFFFF},
    };
    // A failed comparison prints decimal values; the streamed copy adds the expected number in
    // hex, where the bank bytes can be read.
    for (const Case& c : cases)
        EXPECT_EQ(c.number, c.expected) << std::hex << c.expected;
}

class JobToolsContentsTest : public ::testing::Test {
protected:
    // Static because it runs while the fixture's first member is still being initialised. It hands
    // the root back so that the call can stand inside that initialiser.
    static std::string withArpeggioCatalogue(const std::string& root)
    {
        std::vector<ContSrv::_ContentInfo> list(1);
        list[0].number = 1;
        list[0].name = "Arp1";
        list[0].fileName = "p1.arp";
        ContSrv::Configuration catalogue((root + "/preset/contents/arpeggio.cfg").c_str(), ContSrv::OpenMode_Write,
                                         &list);
        catalogue.setContentInfo(nullptr);
        return root;
    }

    // Fills the first count mixing-voice slots.
    void fillMixingVoices(std::uint16_t count)
    {
        ContSrv::ContentsServiceModel& model = *engine.contentServer->getModelRoot();
        const std::uint16_t first = engine.contentServer->getMixingVoiceIdMin();
        // Slot i gets firstMixingVoice + i. Slots from count upwards are left as they are, so a
        // smaller count after a larger one frees nothing.
        for (std::uint16_t i = 0; i < count; ++i)
            model.userVoices[first + i].contentNumber = firstMixingVoice + i;
    }

    // Must stay the first member: the two references below are taken from it, and members are
    // initialised in the order of declaration. The catalogue is written while the constructor's
    // arguments are evaluated, so it is on disk before the engine starts.
    Testing::Engine engine{mixingCapacities, withArpeggioCatalogue(ContentTest::uniqueRoot("jobs"))};
    JobTools& tools = *engine.assistant.getJobTools();
    ContSrv::Work& work = *engine.assistant.getWork();
};

TEST_F(JobToolsContentsTest, NamesLookUpTheirKinds)
{
    std::string name;
    std::string direct;
    // Above 8191 a user arpeggio (here empty: its kind's empty name), else a
    // preset one, which the catalogue must hold.
    EXPECT_EQ(tools.getArpeggioContentName(8192, name), JOB::Result_Success);
    // 8192 maps to user arpeggio 0, as 8192 - 8192 = 0. Work reports the empty content as
    // EmptyContent while JobTools answers Success, yet both deliver the same name.
    EXPECT_EQ(work.getContentName(ContSrv::ContType_Arpeggio, 0, direct), ContSrv::ContRes_EmptyContent);
    EXPECT_EQ(name, direct);
    EXPECT_EQ(tools.getArpeggioContentName(1, name), JOB::Result_Success);
    EXPECT_EQ(name, "Arp1");
    EXPECT_EQ(tools.getArpeggioContentName(8191, name), JOB::Result_UnknownError); // no preset 8191
    EXPECT_EQ(tools.getArpeggioContentName(3, 1, name), JOB::Result_Success);      // an empty user one
    // In the three-argument form the second argument picks the bank: 0 is preset, 1 is user, and 2
    // is refused as an argument error.
    EXPECT_EQ(tools.getArpeggioContentName(1, 0, name), JOB::Result_Success);
    EXPECT_EQ(name, "Arp1");
    EXPECT_EQ(tools.getArpeggioContentName(1, 2, name), JOB::Result_ArgumentError);
    EXPECT_EQ(tools.getWaveformContentName(1, 2, name), JOB::Result_ArgumentError);
    EXPECT_EQ(tools.getVoiceContentName(0x3F0901, name), JOB::Result_Success);
    EXPECT_EQ(name, "272:Initialized Voice");
}

TEST_F(JobToolsContentsTest, NamesAreStoredWithTheirCategories)
{
    // With a null name, the name and both categories come from voice model 2, and the zeros passed
    // as categories are ignored.
    VoiceParameterModel* voice = engine.assistant.getVoiceModel(2);
    voice->common.name.setString("Warm Pad", false);
    const std::uint8_t main = 3;
    const std::uint8_t sub = 2;
    voice->common.param8.writeValue(&main, 0, false);
    voice->common.param8.writeValue(&sub, 1, false);
    ASSERT_EQ(tools.setVoiceContentName(0x3F0901, 2, nullptr, 0, 0, 0, 0), JOB::Result_Success);
    std::string name;
    ASSERT_EQ(tools.getVoiceContentName(0x3F0901, name), JOB::Result_Success);
    // The prefix is main * 16 + sub: 3 * 16 + 2 = 50 here, and 1 * 16 + 4 = 20 for the categories
    // passed as arguments below.
    EXPECT_EQ(name, "50:Warm Pad");

    ASSERT_EQ(tools.setVoiceContentName(0x3F0902, 0, "Given", 1, 4, 0, 0), JOB::Result_Success);
    ASSERT_EQ(tools.getVoiceContentName(0x3F0902, name), JOB::Result_Success);
    EXPECT_EQ(name, "20:Given");

    // 5 + 0 characters: the first half padded to 13, the second to 12.
    ASSERT_EQ(tools.setRemoteContentName(1, "ABCDE", ""), JOB::Result_Success);
    ASSERT_EQ(work.getContentName(ContSrv::ContType_Remote, 1, name), ContSrv::ContRes_Success);
    EXPECT_EQ(name, "ABCDE" + std::string(20, ' '));
    // Null halves are taken from the remote model, with the same padding: "Mixer" gets 8 spaces
    // and "Synth" 7, 25 characters together.
    engine.assistant.getRemoteModel()->common.templateName.setString("Mixer", false);
    engine.assistant.getRemoteModel()->common.vstiName.setString("Synth", false);
    ASSERT_EQ(tools.setRemoteContentName(0, nullptr, nullptr), JOB::Result_Success);
    ASSERT_EQ(work.getContentName(ContSrv::ContType_Remote, 0, name), ContSrv::ContRes_Success);
    EXPECT_EQ(name, "Mixer        Synth       ");
}

TEST_F(JobToolsContentsTest, MixingVoiceSpaceShowsTheFullMessageOnlyWhenAsked)
{
    // One of the 16 slots is still free, which is enough for Success. Filling the last one turns
    // the answer into the full error.
    fillMixingVoices(15);
    EXPECT_EQ(tools.checkMixingVoiceStoreSpace(true), JOB::Result_Success);
    fillMixingVoices(16);
    // Drops notices from the earlier steps. The silent call has to come before the asking one,
    // since its check needs the list to be empty.
    engine.bridge.bdaNotices.clear();
    EXPECT_EQ(tools.checkMixingVoiceStoreSpace(false), JOB::Result_MixingVoiceFullError);
    EXPECT_TRUE(engine.bridge.bdaNotices.empty());
    EXPECT_EQ(tools.checkMixingVoiceStoreSpace(true), JOB::Result_MixingVoiceFullError);
    EXPECT_EQ(engine.bridge.bdaNotices, std::vector<std::uint16_t>{SendMessageTools::Bda_BulkMessage});
}

TEST_F(JobToolsContentsTest, ServerAnswersBecomeJobResults)
{
    // Slots 0 and 1 now hold firstMixingVoice and firstMixingVoice + 1, so offset 1 is found and
    // offset 5 is not.
    fillMixingVoices(2);
    EXPECT_EQ(tools.checkPresenceOfMixVoiceContent(firstMixingVoice + 1), JOB::Result_Success);
    EXPECT_EQ(tools.checkPresenceOfMixVoiceContent(firstMixingVoice + 5), JOB::Result_MixingVoiceContentsError);
    // Nothing to copy from, nothing to remove.
    EXPECT_EQ(tools.copyMixingVoice(ContSrv::ContType_Template, 2, 0, ContSrv::ContType_Template, 1, 0),
              JOB::Result_DoNothing);
    EXPECT_EQ(tools.removeMixingVoice(ContSrv::ContType_Template, 2, ContSrv::ContentNumber_All),
              JOB::Result_DoNothing);
    std::uint32_t number = 0;
    EXPECT_EQ(tools.getLastSampleVoiceNumber(number), JOB::Result_UnknownError); // none yet
    EXPECT_EQ(tools.setCurrentMultiNumber(1), JOB::Result_Success);
    EXPECT_EQ(tools.checkCopyVoiceInMultiStore(), JOB::Result_Success);
}

TEST(JobToolsWithoutServer, ContentOperationsFailAndCheckedArgumentsAskNothing)
{
    Testing::Engine engine;
    JobTools& tools = *engine.assistant.getJobTools();
    std::string name;
    EXPECT_EQ(tools.setTemplateName(0, "Any"), JOB::Result_UnknownError);
    // The same answer as with a server: the bad bank is rejected before the absence of a server
    // can matter.
    EXPECT_EQ(tools.getWaveformContentName(1, 2, name), JOB::Result_ArgumentError);
    // Without a server the result is the contents error, not the full error, even though the
    // message was asked for.
    EXPECT_EQ(tools.checkMixingVoiceStoreSpace(true), JOB::Result_MixingVoiceContentsError);
    EXPECT_EQ(tools.openContentDataFile(ContSrv::ContType_Voice, 0x3F0900, ContSrv::OpenMode_Read), nullptr);
    EXPECT_EQ(tools.catchContentData(nullptr), nullptr);
    // Closing null succeeds, so a caller may pass on the null that a failed open returned.
    EXPECT_EQ(tools.closeContentDataFile(nullptr), JOB::Result_Success);
}

} // namespace
