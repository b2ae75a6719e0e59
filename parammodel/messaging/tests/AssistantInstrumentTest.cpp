// The engine wired both ways to the virtual instrument: what the engine
// sends reaches the instrument, what the instrument sends is applied as the
// editor core applies it (source type 7, extra byte 255). With a content
// library behind the engine, the instrument's selections, stores and
// favourite flags reach it.

#include "content/ContentTypes.h"
#include "content/Work.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/messaging/tests/AssistantTestSupport.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

using namespace CMA;
using namespace CMA::Testing;

namespace {

// Captures like the tests' bridge and hands every system-exclusive message
// on to the instrument.
class InstrumentBridge : public CapturingSendBridge {
public:
    explicit InstrumentBridge(vi::VirtualInstrument& instrument)
        : instrument(instrument)
    {
    }
    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port) override
    {
        CapturingSendBridge::sendMIDICommonMessage(message, port);
        if (commonMessages.back().readable)
            instrument.fromEditor(commonMessages.back().bytes);
    }
    using CapturingSendBridge::sendMIDICommonMessage;

private:
    vi::VirtualInstrument& instrument;
};

class AssistantWithInstrument : public ::testing::Test {
protected:
    AssistantWithInstrument()
    {
        // The instrument's messages wait until the engine's call is over,
        // as they would on the receive thread.
        instrument.connect(
            [this](std::span<const std::uint8_t> bytes, int) { pending.emplace_back(bytes.begin(), bytes.end()); });
        assistant.getGeneralStateTool()->setGeneralState(StmcSrv::StateTyp_GeneralMulti);
        const std::uint8_t device = 0;
        assistant.getSystemModel()->system.param8.writeValue(&device, SystemParameterModel::Param_DeviceNumber, false);
        deliver();
        instrument.clearJournal();
        bridge.commonMessages.clear();
    }

    // Applies what the instrument sent, and what that makes it send.
    void deliver()
    {
        while (!pending.empty()) {
            const std::vector<std::uint8_t> message = std::move(pending.front());
            pending.pop_front();
            assistant.receiveSystemExclusive(static_cast<std::uint32_t>(message.size()), message.data(), 7, 255);
        }
    }
    std::size_t received(const std::vector<std::uint8_t>& start) const
    {
        std::size_t count = 0;
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In && entry.bytes.size() >= start.size() &&
                std::equal(start.begin(), start.end(), entry.bytes.begin()))
                ++count;
        return count;
    }
    Param8& multiPart(std::uint16_t part) { return assistant.getMultiModel()->parts[part].param8; }

    PortTest::QuickSettings settings;
    vi::VirtualInstrument instrument;
    std::deque<std::vector<std::uint8_t>> pending;
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    InstrumentBridge bridge{instrument};
    Assistant assistant{&manager, EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false};
};

} // namespace

// An edit reaches the instrument at its address and width.
TEST_F(AssistantWithInstrument, EditsArriveAtTheirAddress)
{
    writeParam8(multiPart(1), 11, 90, false);
    deliver();
    EXPECT_EQ(instrument.memory().read({0x37, 0x01, 0x0E}, 1), std::vector<std::uint8_t>{90});
    EXPECT_EQ(instrument.count(vi::Outcome::WidthMismatch), 0u);
    EXPECT_EQ(instrument.count(vi::Outcome::Unknown), 0u);
    EXPECT_GE(instrument.count(vi::Outcome::Applied), 1u);
}

// A panel edit is applied to the models and not sent back.
TEST_F(AssistantWithInstrument, PanelEditsApplyWithoutEcho)
{
    const std::uint8_t value = 77;
    ASSERT_TRUE(instrument.panelEdit({0x37, 0x02, 0x0E}, std::span<const std::uint8_t>(&value, 1)));
    deliver();
    EXPECT_EQ(readParam8(multiPart(2), 11), 77);
    EXPECT_TRUE(bridge.commonMessages.empty()) << "nothing echoed";
}

// The instrument's request is answered with the value in force.
TEST_F(AssistantWithInstrument, RequestsAreAnswered)
{
    writeParam8(multiPart(3), 11, 55, false);
    deliver();
    instrument.clearJournal();
    bridge.commonMessages.clear();
    instrument.requestParameter({0x37, 0x03, 0x0E});
    deliver();
    ASSERT_EQ(bridge.commonMessages.size(), 1u);
    EXPECT_EQ(bridge.commonMessages[0].bytes,
              (TestSupport::Bytes{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x37, 0x03, 0x0E, 55, 0xF7}));
}

// GM system on from the instrument in Multi initialises the mix: the
// instrument hears the multi change (70 00 04) and the master volume is at
// its maximum.
TEST_F(AssistantWithInstrument, GmOnInMultiInitialisesTheMix)
{
    writeParam8(multiPart(4), 11, 20, false);
    writeParam8(assistant.getSystemModel()->system.param8, 0, 40, false);
    deliver();
    instrument.clearJournal();
    const std::uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    instrument.sendUniversal(gmOn);
    deliver();
    EXPECT_EQ(received({0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x00, 0x04}), 1u);
    EXPECT_EQ(readParam8(assistant.getSystemModel()->system.param8, 0), 127);
    EXPECT_EQ(readParam8(assistant.getAdditionalModel()->dialogResult.param8, 0), 1) << "Execute: done";
}

namespace {

// The engine with its content library, wired both ways to an instrument
// that reports its modes in the engine's numbering: the instrument's
// selections, stores and favourite flags end in the library.
class InstrumentWithLibrary : public ::testing::Test {
protected:
    InstrumentWithLibrary()
    {
        instrument.configure([](vi::Config& config) { config.modeNumbering = vi::Config::ModeNumbering::Engine; });
        instrument.connect(
            [this](std::span<const std::uint8_t> bytes, int) { pending.emplace_back(bytes.begin(), bytes.end()); });
        const std::uint8_t device = 0;
        assistant.getSystemModel()->system.param8.writeValue(&device, SystemParameterModel::Param_DeviceNumber, false);
        enter(StmcSrv::StateTyp_GeneralVoice, 0);
    }

    // Both sides in the mode, nothing pending or journalled.
    void enter(std::uint32_t state, std::uint8_t instrumentMode)
    {
        assistant.getGeneralStateTool()->setGeneralState(state);
        instrument.setModeSilently(instrumentMode);
        deliver();
        instrument.clearJournal();
        bridge.commonMessages.clear();
    }
    void deliver()
    {
        while (!pending.empty()) {
            const std::vector<std::uint8_t> message = std::move(pending.front());
            pending.pop_front();
            assistant.receiveSystemExclusive(static_cast<std::uint32_t>(message.size()), message.data(), 7, 255);
        }
    }
    std::vector<unsigned char> stored(std::uint32_t type, std::uint32_t number)
    {
        JobTools& tools = *assistant.getJobTools();
        std::vector<unsigned char> bytes;
        ContSrv::DataFile* file = tools.openContentDataFile(type, number, ContSrv::OpenMode_Read);
        if (ContSrv::Data* data = tools.catchContentData(file)) {
            bytes.assign(data->getData(), data->getData() + data->getSize());
            tools.releaseContentData(file, data);
        }
        tools.closeContentDataFile(file);
        return bytes;
    }
    // The part's voice as the jobs keep it.
    std::vector<unsigned char> voiceImage(std::uint16_t part)
    {
        VoiceReflect job(assistant.getJobTools(), EvtTyp_ReflectOfVoice);
        ContSrv::Data data;
        job.escapeVoiceData(&data, part);
        return {data.getData(), data.getData() + data.getSize()};
    }
    // Gives part 0's voice values of its own.
    void editVoice(std::uint8_t seed)
    {
        VoiceParameterModel& voice = *assistant.getVoiceModel(0);
        voice.common.name.setString(("Voice " + std::to_string(seed)).c_str(), true);
        writeParam8(voice.common.param8, 5, static_cast<std::uint8_t>(seed % 100 + 10));
        writeParam8(voice.common.param8, 35, static_cast<std::uint8_t>(seed));
    }
    std::string voiceName()
    {
        char text[22] = {};
        ModelLeafStr<21>& name = assistant.getVoiceModel(0)->common.name;
        name.getFromServer(text, ModelSrv::ModelPartIndex_All, name.getRoot(), false);
        return text;
    }
    std::size_t echoed(const std::vector<std::uint8_t>& address) const
    {
        std::size_t count = 0;
        for (const CapturedMessage& message : bridge.commonMessages)
            if (message.bytes.size() > 9 && std::equal(address.begin(), address.end(), message.bytes.begin() + 6))
                ++count;
        return count;
    }

    ContentTest::PortSettings settings;
    vi::VirtualInstrument instrument;
    std::deque<std::vector<std::uint8_t>> pending;
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    std::string root = ContentTest::uniqueRoot("instrumentlibrary");
    ContSrv::Server server{&manager, ContentTest::SmallCapacities, root + "/preset", root + "/user", true};
    InstrumentBridge bridge{instrument};
    Assistant assistant{&manager, EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false};
};

// A panel store of the voice (70 00 00) stores the editor's copy of the
// voice under the bank and number and echoes nothing; the instrument's
// voice selection, and a program change, later load it back from the
// library.
TEST_F(InstrumentWithLibrary, StoredVoiceComesBackBySelection)
{
    const std::uint32_t number = JobTools::getVoiceContentNumber(0x3F, 0x09, 3);
    ASSERT_TRUE(stored(ContSrv::ContType_Voice, number).empty());
    // An empty slot of the library plays as an initialised voice.
    instrument.selectVoiceModeVoice(0x3F, 0x09, 1);
    deliver();
    EXPECT_EQ(voiceName(), "Initialized Voice");
    editVoice(21);
    const std::vector<unsigned char> edited = voiceImage(0);

    ASSERT_TRUE(instrument.reportVoiceStored(0, 0x09, 3));
    deliver();
    EXPECT_FALSE(stored(ContSrv::ContType_Voice, number).empty());
    EXPECT_EQ(echoed({0x70, 0x00, 0x00}), 0u) << "nothing echoed";

    editVoice(42);
    ASSERT_NE(voiceImage(0), edited);
    instrument.selectVoiceModeVoice(0x3F, 0x09, 3);
    deliver();
    AdditionalParameterModel& state = *assistant.getAdditionalModel();
    EXPECT_EQ(readParam8(state.voice.param8, 1), 0x09);
    EXPECT_EQ(readParam8(state.voice.param8, 2), 3);
    EXPECT_EQ(voiceImage(0), edited) << "the stored voice reloaded";

    // A bank select and program change from another source do the same.
    instrument.selectVoiceModeVoice(0x3F, 0x09, 1);
    deliver();
    ASSERT_NE(voiceImage(0), edited);
    assistant.receiveBankSelect(false, 0x3F, 17, 0);
    assistant.receiveBankSelect(true, 0x09, 17, 0);
    assistant.receiveProgramChange(0, 3, 17);
    EXPECT_EQ(voiceImage(0), edited) << "the program change reloaded it";
}

// The panel's mixing (70 00 09), system (70 00 07) and remote (01 21 00)
// stores run the real store jobs: each content is in the library
// afterwards.
TEST_F(InstrumentWithLibrary, PanelStoresReachTheLibrary)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        std::uint8_t mode;
        std::function<void(vi::VirtualInstrument&)> store;
        std::uint32_t type, number;
    };
    const Case cases[] = {
        {"mixing", StmcSrv::StateTyp_GeneralMulti, 3, [](vi::VirtualInstrument& i) { i.storeMultiNumber(2); },
         ContSrv::ContType_Template, 2},
        {"system", StmcSrv::StateTyp_GeneralVoice, 0, [](vi::VirtualInstrument& i) { i.storeSystem(); },
         ContSrv::ContType_System, 0},
        {"remote", StmcSrv::StateTyp_GeneralVoice, 0, [](vi::VirtualInstrument& i) { i.storeRemote(1); },
         ContSrv::ContType_Remote, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state, c.mode);
        const std::vector<unsigned char> before = stored(c.type, c.number);
        c.store(instrument);
        deliver();
        const std::vector<unsigned char> after = stored(c.type, c.number);
        EXPECT_FALSE(after.empty());
        EXPECT_NE(after, before);
    }
}

// A favourite flag from the panel reaches the content's catalogue entry; a
// flag above 3 and a number beyond the bank change nothing.
TEST_F(InstrumentWithLibrary, FavouriteFlagsReachTheLibrary)
{
    editVoice(5);
    ASSERT_TRUE(instrument.reportVoiceStored(0, 0x09, 2));
    deliver();
    // Favourite bank 0A is the first user bank, 3F 09.
    const std::uint32_t number = JobTools::getVoiceContentNumber(0x3F, 0x09, 2);
    ASSERT_FALSE(stored(ContSrv::ContType_Voice, number).empty());
    auto favourite = [&] {
        ContSrv::_ContentInfo info;
        EXPECT_EQ(assistant.getWork()->getContentInformation(ContSrv::ContType_Voice, number, info),
                  ContSrv::ContRes_Success);
        return info.favorite;
    };
    ASSERT_EQ(favourite(), ContSrv::ContFavoriteFlag_Off);

    ASSERT_TRUE(instrument.sendFavouriteFlag(0x0A, 2, 1));
    deliver();
    EXPECT_EQ(favourite(), ContSrv::ContFavoriteFlag_On);

    std::vector<ContSrv::_ContentInfo> list;
    assistant.getWork()->getContentInfoList(ContSrv::ContType_Voice, list);
    const std::uint8_t aboveThree[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x71, 0x0A, 0x02, 0x05, 0xF7};
    const std::uint8_t beyondBank[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x71, 0x28, 0x20, 0x01, 0xF7};
    for (std::span<const std::uint8_t> message :
         {std::span<const std::uint8_t>(aboveThree), std::span<const std::uint8_t>(beyondBank)}) {
        instrument.sendRaw(message);
        deliver();
    }
    std::vector<ContSrv::_ContentInfo> after;
    assistant.getWork()->getContentInfoList(ContSrv::ContType_Voice, after);
    EXPECT_EQ(after, list);
    EXPECT_EQ(favourite(), ContSrv::ContFavoriteFlag_On);
}

} // namespace
