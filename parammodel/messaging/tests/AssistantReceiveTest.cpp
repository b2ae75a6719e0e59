// The Assistant's dispatch of received system-exclusive messages.

#include "modeltree/ModelUpdater.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/messaging/tests/AssistantTestSupport.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace CMA;
using namespace CMA::Testing;
using TestSupport::Bytes;

namespace {

// Feeds raw system-exclusive bytes to an engine's Assistant and checks the effect on the models,
// the messages sent and the jobs run. A probe on the system node records the master volume
// together with the group current at the moment of the change. The fixture's receive helper passes
// each message on and checks that the group stack ends at its starting depth. Refused messages
// also return success, so the tests judge refusal by an unchanged value, a silent probe, an empty
// send list or a job that did not run.
constexpr std::uint16_t MasterVolume = 0;

// Hears the system node's changes with the output group in force.
class GroupProbe : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    explicit GroupProbe(Assistant& assistant)
        : assistant(assistant)
    {
    }
    void update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index) override
    {
        // The probe is registered for all indices of the block, and setDevice writes to that same
        // block, so other indices must be dropped here. The group is read inside the callback
        // because it is only in force while the change is being applied.
        if (index == MasterVolume)
            heard.push_back({value, assistant.currentGroupId()});
    }
    struct Heard {
        std::uint8_t value;
        std::uint16_t group;
    };
    std::vector<Heard> heard;

private:
    // Held by reference, so the Assistant must outlive the probe.
    Assistant& assistant;
};

class AssistantReceive : public ::testing::Test {
protected:
    AssistantReceive()
    {
        // The order matters: the probe is added first, the volume gets its starting value of 10,
        // and only then are the probe and the engine's record cleared, so a test begins with
        // nothing heard or sent.
        system().addUpdater(&probe, false, ModelSrv::ModelPartIndex_All);
        writeParam8(system(), MasterVolume, 10);
        probe.heard.clear();
        engine.clear();
    }
    // The node holds a plain pointer to the probe, so it has to be removed before the members are
    // destroyed.
    ~AssistantReceive() override { system().removeUpdater(&probe, false); }

    Assistant& assistant() { return engine.assistant; }
    Param8& system() { return assistant().getSystemModel()->system.param8; }
    void setDevice(std::uint8_t setting) { writeParam8(system(), SystemParameterModel::Param_DeviceNumber, setting); }
    // The message from an exact copy, so that a read past its end is seen.
    void receive(const Bytes& message, std::uint16_t source = 7)
    {
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[message.size()]);
        std::copy(message.begin(), message.end(), copy.get());
        // Taken before the call, so that a group pushed during dispatch and not popped shows up,
        // on the refusing paths too.
        const std::size_t depth = assistant().getGroupIdTool()->stackDepth();
        EXPECT_EQ(
            assistant().receiveSystemExclusive(static_cast<std::uint32_t>(message.size()), copy.get(), source, 255),
            ModelSrv::ModelRes_Success);
        EXPECT_EQ(assistant().getGroupIdTool()->stackDepth(), depth) << "the group stack is as it was";
    }

    // Must stay declared before the probe, whose initialiser binds to this engine's assistant.
    Engine engine;
    GroupProbe probe{engine.assistant};
};

} // namespace

// Own-format changes by device setting and source: the group they are
// applied under, or refused.
TEST_F(AssistantReceive, ChangesByDeviceGateAndSource)
{
    struct Case {
        const char* what;
        std::uint8_t setting;
        Bytes message;
        std::uint16_t source;
        // A signed int, so that -1 can stand beside the 16-bit group numbers.
        int group; // -1: not applied
    };
    // Byte 2 is 15: the high nibble 1 marks a change and the low nibble 5 is the device. The value
    // 33 sits just before the closing F7.
    const Bytes change = {0xF0, 0x43, 0x15, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x33, 0xF7};
    // Differs from the change above only in the high nibble of byte 2, 4 instead of 1; the cases
    // expect it to be applied from source 18 and refused from 17.
    const Bytes changeRequest = {0xF0, 0x43, 0x45, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x33, 0xF7};
    // Source 7 is expected to apply under its own number, while 12, 18 and 26 all end up under
    // group 38. Setting 17 refuses the change from source 7 but not the same bytes from source 26.
    const Case cases[] = {
        {"device nibble not compared", 3, change, 7, 7},
        {"device all", 16, change, 7, 7},
        {"device off", 17, change, 7, -1},
        {"device off, local source", 17, change, 26, 38},
        {"local source", 3, change, 26, 38},
        {"panel source", 3, change, 12, 38},
        {"4n from its source", 3, changeRequest, 18, 38},
        {"4n from another source", 3, changeRequest, 17, -1},
        {"another model of the maker", 3, {0xF0, 0x43, 0x15, 0x7E, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x33, 0xF7}, 7, -1},
        {"another model with byte 5 = 01",
         3,
         {0xF0, 0x43, 0x15, 0x7F, 0x1B, 0x01, 0x00, 0x00, 0x00, 0x33, 0xF7},
         7,
         -1},
        {"effect edit message", 16, {0xF0, 0x43, 0x10, 0x47, 0x00, 0x00, 0x00, 0x00, 0x33, 0xF7}, 7, -1},
        {"bulk dump", 3, {0xF0, 0x43, 0x05, 0x7F, 0x1C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x33, 0x00, 0xF7}, 7, -1},
        {"not a system-exclusive start", 3, {0xF1, 0x43, 0x15, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x33, 0xF7}, 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setDevice(c.setting);
        // An applied case leaves 0x33 behind, so the volume goes back to 10 each round; the probe
        // is cleared afterwards so that this reset is not counted as the message's work.
        writeParam8(system(), MasterVolume, 10);
        probe.heard.clear();
        receive(c.message, c.source);
        if (c.group < 0) {
            EXPECT_TRUE(probe.heard.empty());
            EXPECT_EQ(readParam8(system(), MasterVolume), 10);
        } else {
            // Guards the indexing below; a failure here ends the whole test, not just this case.
            ASSERT_EQ(probe.heard.size(), 1u);
            EXPECT_EQ(probe.heard[0].value, 0x33);
            EXPECT_EQ(probe.heard[0].group, c.group);
        }
    }
}

// A message cut anywhere is refused without a read beyond it.
TEST_F(AssistantReceive, ShortMessagesAreRefused)
{
    const Bytes whole = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x33, 0xF7};
    setDevice(0);
    // Runs over lengths 1 to 10. Length 0 is left to the null-pointer call below, since back()
    // needs at least one byte.
    for (std::size_t length = 1; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        receive(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        // The same cut, but closed with F7, so that a check of the end byte alone would not refuse
        // it. At length 10 the F7 replaces the value 33, giving a well-ended change with no data.
        Bytes ended(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        ended.back() = 0xF7;
        receive(ended);
    }
    EXPECT_TRUE(probe.heard.empty());
    EXPECT_EQ(assistant().receiveSystemExclusive(0, nullptr, 7, 255), ModelSrv::ModelRes_Success);
    // The uncut message must still work, which shows that the refusals came from the length and
    // not from the setup.
    receive(whole);
    EXPECT_EQ(probe.heard.size(), 1u);
}

// A request is answered with the value now in force.
TEST_F(AssistantReceive, RequestsAreAnswered)
{
    setDevice(0);
    writeParam8(system(), MasterVolume, 0x21);
    // Drops whatever the writes above sent, so that the single message counted below is the reply.
    engine.clear();
    // Byte 2 is 30 for the request and 10 in the reply, which repeats the address and adds the
    // value 21 before F7.
    receive({0xF0, 0x43, 0x30, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0xF7});
    ASSERT_EQ(engine.sent().size(), 1u);
    EXPECT_EQ(engine.sent()[0], (Bytes{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF7}));
}

// GM system on initialises the mix in Multi and Demo only, and only while
// no compare runs; the mix initialisation is asked for with a 16-bit part
// mask of 0.
TEST_F(AssistantReceive, GmSystemOnInitialisesTheMixInMulti)
{
    struct Case {
        std::uint32_t state;
        std::uint8_t compare;
        bool runs;
    };
    const Case cases[] = {
        {StmcSrv::StateTyp_GeneralVoice, 0, false}, {StmcSrv::StateTyp_GeneralPerformance, 0, false},
        {StmcSrv::StateTyp_GeneralMulti, 0, true},  {StmcSrv::StateTyp_GeneralDemo, 0, true},
        {StmcSrv::StateTyp_GeneralMulti, 1, false},
    };
    const Bytes gmOn(SYSEX_ADDRESS_GM_MODE_ON, SYSEX_ADDRESS_GM_MODE_ON + 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " compare " << int(c.compare));
        // A new engine per case keeps the state, the compare flag and the recorded runs of one
        // case out of the next.
        Engine fresh;
        Assistant& a = fresh.assistant;
        fresh.enterState(c.state);
        writeParam8(a.getAdditionalModel()->common.param8, 6, c.compare);
        writeParam8(a.getSystemModel()->system.param8, MasterVolume, 10);
        RecordingJob* mixInit = recordHolderJob(a, EvtTyp_JobMixInit);
        Bytes cells;
        // Reads the request while the job runs, in its stored order: three bytes, a 16-bit mask,
        // one byte. The mask starts as 0xFFFF so that an expected 0 cannot be the initial value,
        // and it is split low byte first into two cells, which makes six in all.
        mixInit->onRun = [&](EvtSrv::MemoryHolder* request) {
            std::uint8_t byte = 0;
            std::uint16_t mask = 0xFFFF;
            for (int i = 0; i < 3; ++i) {
                EvtSrv::readByte(*request, byte);
                cells.push_back(byte);
            }
            EvtSrv::readUShort(*request, mask);
            cells.push_back(static_cast<std::uint8_t>(mask & 0xFF));
            cells.push_back(static_cast<std::uint8_t>(mask >> 8));
            EvtSrv::readByte(*request, byte);
            cells.push_back(byte);
        };
        a.receiveSystemExclusive(6, gmOn.data(), 7, 255);
        ASSERT_EQ(mixInit->runs.size(), c.runs ? 1u : 0u);
        // The recording callback only reads its request, so the 127 comes from the dispatch and
        // not from the mix job.
        EXPECT_EQ(readParam8(a.getSystemModel()->system.param8, MasterVolume), c.runs ? 127 : 10);
        if (c.runs) {
            EXPECT_EQ(mixInit->runs[0].selector, 1);
            EXPECT_EQ(cells, (Bytes{1, 1, 0, 0, 0, 0}));
        }
    }
}

TEST_F(AssistantReceive, UniversalMasterVolume)
{
    // The level is byte 6, 0x64 = 100; the byte before it is 0.
    receive({0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x64, 0xF7});
    EXPECT_EQ(readParam8(system(), MasterVolume), 100);
    // This one lacks the closing F7 and the next has 02 instead of 01 in byte 4. Both carry 0x65,
    // so accepting either would show as 101.
    receive({0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x65});
    receive({0xF0, 0x7F, 0x7F, 0x04, 0x02, 0x00, 0x65, 0xF7});
    EXPECT_EQ(readParam8(system(), MasterVolume), 100);
}

// An identity request to any device 0-15 is answered with the member code
// of the clavier type and the version byte; one addressed to all (7F) is
// not, nor any while the device number is off.
TEST(AssistantIdentity, RepliesWithClavierTypeAndVersion)
{
    Engine engine(ContentTest::SmallCapacities);
    Assistant& a = engine.assistant;
    ContSrv::Work& work = *a.getWork();
    // The version comes back as byte 10 of each expected reply.
    ASSERT_EQ(work.setIdentifyVersion(0x23), ContSrv::ContRes_Success);
    struct Case {
        std::uint8_t clavier;
        std::uint8_t device;
        std::uint8_t setting;
        Bytes reply; // empty: none
    };
    // The first two cases differ in byte 8 of the reply, 3D for clavier type 0 and 3C for type 1.
    // Device 5 is answered although the setting is 0, so the two need not match.
    const Case cases[] = {
        {0, 0x05, 0, {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x41, 0x3D, 0x06, 0x23, 0x00, 0x00, 0x7F, 0xF7}},
        {1, 0x00, 0, {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x41, 0x3C, 0x06, 0x23, 0x00, 0x00, 0x7F, 0xF7}},
        {0, 0x7F, 0, {}},
        {0, 0x05, 17, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.clavier) << " " << int(c.device) << " " << int(c.setting));
        ASSERT_EQ(work.setClavierType(c.clavier), ContSrv::ContRes_Success);
        writeParam8(a.getSystemModel()->system.param8, SystemParameterModel::Param_DeviceNumber, c.setting);
        // Comes after the device number is written, so that only the answer to the request is
        // counted.
        engine.clear();
        const Bytes request = {0xF0, 0x7E, c.device, 0x06, 0x01, 0xF7};
        a.receiveSystemExclusive(6, request.data(), 7, 255);
        if (c.reply.empty()) {
            EXPECT_TRUE(engine.sent().empty());
        } else {
            ASSERT_EQ(engine.sent().size(), 1u);
            EXPECT_EQ(engine.sent()[0], c.reply);
        }
    }
}
