// The voice, waveform, metronome, store, compare, try and recall jobs on the
// engine with a content server: through receiveMain and the client, with
// the capturing bridge feeding the virtual instrument where the instrument's
// side matters.

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/WaveParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/VoiceCompareJobs.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace CMA;

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::uint16_t elementCount = 22; // voice common "Number of Element"
constexpr std::uint16_t modeEditCompare = 2;

// One request item: its width in bytes and value.
struct Item {
    int width;
    std::uint32_t value;
};
Item u8(std::uint32_t v)
{
    return {1, v};
}
Item u16(std::uint32_t v)
{
    return {2, v};
}
Item u32(std::uint32_t v)
{
    return {4, v};
}

std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

void write8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force = false)
{
    block.writeValue(&value, index, force);
}

std::string nameOf(VoiceParameterModel& voice)
{
    char text[22] = {};
    voice.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, voice.common.name.getRoot(), false);
    text[21] = '\0';
    return text;
}

Bytes image(ModelSrv::ModelNode& node)
{
    std::uint32_t size = 0;
    void* memory = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    Bytes bytes(static_cast<const unsigned char*>(memory), static_cast<const unsigned char*>(memory) + size);
    ModelSrv::ModelPart::destroyMemoryImage(memory);
    return bytes;
}

// The voice as its nodes hold it: common, insertion, the elements it uses,
// audition.
Bytes voiceImage(VoiceParameterModel& voice)
{
    Bytes all = image(voice.common);
    auto add = [&all](const Bytes& more) { all.insert(all.end(), more.begin(), more.end()); };
    add(image(voice.insertion));
    const std::uint16_t count =
        std::min<std::uint16_t>(read8(voice.common.param8, elementCount), voice.elements.getElementCount());
    for (std::uint16_t e = 0; e < count; ++e)
        add(image(voice.elements[e]));
    add(image(voice.audition));
    return all;
}

// Where two voice images first differ, for a readable failure.
::testing::AssertionResult sameVoice(const Bytes& actual, const Bytes& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << at << ": "
                                         << int(at < actual.size() ? actual[at] : -1) << " vs "
                                         << int(at < expected.size() ? expected[at] : -1);
}

class VoiceJobsTest : public ::testing::Test {
protected:
    VoiceJobsTest()
    {
        engine.useDeviceZero();
        // Every part starts as an initialised normal voice, as the editor
        // sets them up.
        a.getVoiceModels()->initialize();
        engine.clear();
    }

    // Runs a request through the port handler; the reply cell.
    std::uint32_t run(std::uint32_t event, std::initializer_list<Item> items, std::uint8_t selector = 1,
                      bool bigEndian = false)
    {
        EvtSrv::MemoryHolder request(bigEndian ? EvtSrv::MemoryHolder::Endian_Swapped
                                               : EvtSrv::MemoryHolder::Endian_Host,
                                     JOB::ArgumentMemory::Capacity);
        EvtSrv::writeByte(request, selector);
        for (const Item& item : items) {
            if (item.width == 1)
                EvtSrv::writeByte(request, static_cast<unsigned char>(item.value));
            else if (item.width == 2)
                EvtSrv::writeUShort(request, static_cast<std::uint16_t>(bigEndian ? ((item.value & 0xFF) << 8) |
                                                                                        ((item.value >> 8) & 0xFF)
                                                                                  : item.value));
            else
                EvtSrv::writeULong(request, bigEndian ? __builtin_bswap32(item.value) : item.value);
        }
        request.rewind();
        return dispatch(event, &request);
    }
    std::uint32_t dispatch(std::uint32_t event, EvtSrv::MemoryHolder* request)
    {
        JOB::ArgumentMemory reply(0);
        a.receiveMain("", event, request, &reply);
        reply.rewind();
        std::uint32_t cell = 0;
        EvtSrv::readULong(reply, cell);
        return cell;
    }

    VoiceParameterModel& voice(std::uint16_t part) { return *a.getVoiceModel(part); }
    AdditionalParameterModel& editor() { return *a.getAdditionalModel(); }
    MultiParameterModel& multi() { return *a.getMultiModel(); }
    std::uint8_t mode(std::uint16_t part) { return read8(editor().parts[part].param8, modeEditCompare); }
    void setMode(std::uint16_t part, std::uint8_t value)
    {
        write8(editor().parts[part].param8, modeEditCompare, value);
    }

    // A voice unlike the initial one: its name, an element level, the
    // reverb return.
    void edit(std::uint16_t part, const char* name, std::uint8_t level)
    {
        voice(part).common.name.setString(name, false);
        write8(voice(part).elements[0].param8, 7, level);
    }

    // The stored bytes of a voice content, or none.
    std::optional<Bytes> stored(std::uint32_t number)
    {
        std::string path;
        ContSrv::Work& work = *a.getWork();
        if (work.getDataFilePath(ContSrv::ContType_Voice, number, path) != ContSrv::ContRes_Success)
            return std::nullopt;
        ContSrv::DataFile* file = work.openDataFile(path.c_str(), ContSrv::OpenMode_Read);
        if (file == nullptr)
            return std::nullopt;
        ContSrv::Data* data = file->openData();
        std::optional<Bytes> bytes;
        if (data != nullptr && data->getSize() > 0) {
            bytes = Bytes(data->getData(), data->getData() + data->getSize());
        }
        if (data != nullptr)
            file->closeData(data);
        work.closeDataFile(file, 0);
        return bytes;
    }

    // Selects a voice in Voice as the panel does: the editor state's voice
    // node, whose program rule runs the voice reflect.
    void selectVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
    {
        client.reflectVoice(msb, lsb, program);
    }

    Testing::Engine engine{ContentTest::SmallCapacities};
    Assistant& a = engine.assistant;
    JobTools& tools = *a.getJobTools();
    ModelInterface client{&engine.manager, nullptr};
};

// A voice stored in Voice carries the model's name and its user waveforms,
// clears the edit flag, becomes the current voice and makes the instrument
// file its edit buffer in the same slot; selecting it again loads it through
// the program rule with tone-generator commands only.
TEST_F(VoiceJobsTest, StoredVoiceComesBackThroughTheProgramChange)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Warm Pad", 99);
    write8(voice(0).elements[1].param8, 1, 1); // element 1: user waveform 7
    const std::uint16_t wave = 7;
    voice(0).elements[1].param16.writeValue(&wave, 0, false);
    setMode(0, 1);
    const Bytes edited = voiceImage(voice(0));
    engine.clear();

    EXPECT_EQ(client.storeVoice(0x3F, 0x09, 1, false), EvtSrv::EvtRes_Success);
    EXPECT_EQ(read8(editor().dialogResult.param8, 0), 1) << "the job succeeded";
    EXPECT_EQ(mode(0), 0);
    EXPECT_EQ(read8(editor().voice.param8, 0), 0x3F);
    EXPECT_EQ(read8(editor().voice.param8, 1), 0x09);
    EXPECT_EQ(read8(editor().voice.param8, 3), 1) << "the current number";
    std::string name;
    ASSERT_EQ(tools.getVoiceContentName(0x3F0901, name), JOB::Result_Success);
    EXPECT_NE(name.find("Warm Pad"), std::string::npos) << name;
    ASSERT_TRUE(stored(0x3F0901));

    vi::VirtualInstrument instrument;
    instrument.connect([](std::span<const std::uint8_t>, int) {});
    for (const TestSupport::Bytes& message : engine.sent())
        instrument.fromEditor(message);
    bool filed = false;
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.address == vi::Address{0x70, 0x00, 0x00}) {
            EXPECT_EQ(entry.parsed.data, (std::vector<std::uint8_t>{0x00, 0x09, 0x01}));
            EXPECT_EQ(entry.outcome, vi::Outcome::Applied) << entry.note;
            filed = true;
        }
    EXPECT_TRUE(filed);

    // Another voice, then the stored one again.
    selectVoice(0x3F, 0x09, 2);
    EXPECT_FALSE(sameVoice(voiceImage(voice(0)), edited));
    engine.clear();
    selectVoice(0x3F, 0x09, 1);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
    EXPECT_FALSE(engine.bridge.tgCommands.empty());
    // Only the selection itself (the editor state's voice node, 65 00 xx)
    // goes out as a parameter change.
    for (const TestSupport::Bytes& message : engine.sent())
        EXPECT_FALSE(message.size() > 6 && message[6] < 0x70 && message[6] != 0x65) << TestSupport::hex(message);
}

// In Multi a part's program change loads the stored voice into that part.
TEST_F(VoiceJobsTest, PartProgramChangeLoadsThePartsVoice)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Bright Keys", 77);
    const Bytes edited = voiceImage(voice(0));
    ASSERT_EQ(run(EvtTyp_StoreOfVoice, {u8(0x3F), u8(0x09), u8(2), u8(0)}), JOB::Result_Success);

    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    write8(multi().parts[3].voice, 0, 0x3F, true);
    write8(multi().parts[3].voice, 1, 0x09, true);
    write8(multi().parts[3].voice, 2, 2, true);
    EXPECT_TRUE(sameVoice(voiceImage(voice(3)), edited));
    EXPECT_EQ(mode(3), 0);
}

// The Parts' edge cases of the reflect, store and init jobs, as one table.
TEST_F(VoiceJobsTest, EdgeCasesAndRefusals)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        std::uint32_t event;
        std::vector<Item> items;
        std::uint8_t selector;
        bool noRequest;
        std::uint32_t expected;
    };
    const std::uint32_t voiceState = StmcSrv::StateTyp_GeneralVoice;
    const std::uint32_t multiState = StmcSrv::StateTyp_GeneralMulti;
    const Case cases[] = {
        {"store: program 32 of 3F 28",
         voiceState,
         EvtTyp_StoreOfVoice,
         {u8(0x3F), u8(0x28), u8(32), u8(0)},
         1,
         false,
         JOB::Result_ArgumentError},
        {"store: no such bank",
         voiceState,
         EvtTyp_StoreOfVoice,
         {u8(0x3F), u8(0x77), u8(0), u8(0)},
         1,
         false,
         JOB::Result_ArgumentError},
        {"store: a cut request",
         voiceState,
         EvtTyp_StoreOfVoice,
         {u8(0x3F), u8(0x09)},
         1,
         false,
         JOB::Result_ArgumentError},
        {"mixing store: a normal voice into 3F 28",
         multiState,
         EvtTyp_StoreOfMixVoice,
         {u16(2), u8(0x3F), u8(0x28), u8(0)},
         1,
         false,
         JOB::Result_ArgumentError},
        {"mixing store: a preset bank",
         multiState,
         EvtTyp_StoreOfMixVoice,
         {u16(2), u8(0x3F), u8(0x00), u8(0)},
         1,
         false,
         JOB::Result_ArgumentError},
        {"mixing store: part 16",
         multiState,
         EvtTyp_StoreOfMixVoice,
         {u16(16), u8(0x3F), u8(0x09), u8(0)},
         1,
         false,
         JOB::Result_ArgumentError},
        {"compare: selector 4", voiceState, EvtTyp_RecallCompareOfVoice, {u16(0)}, 4, false, JOB::Result_ArgumentError},
        {"try: selector 4", voiceState, EvtTyp_TryComparisonOfVoice, {u16(0)}, 4, false, JOB::Result_ArgumentError},
        {"reflect: part 16",
         voiceState,
         EvtTyp_ReflectOfVoice,
         {u32(0x3F0900), u16(16), u8(1)},
         1,
         false,
         JOB::Result_ArgumentError},
        {"init normal outside Voice, no request",
         multiState,
         EvtTyp_JobVoiceInit_Normal,
         {},
         1,
         true,
         JOB::Result_CurrentStateError},
        {"init normal, no request",
         voiceState,
         EvtTyp_JobVoiceInit_Normal,
         {},
         1,
         true,
         JOB::Result_NoneArgumentBufferError},
        {"init drum outside Voice, no request",
         multiState,
         EvtTyp_JobVoiceInit_Drum,
         {},
         1,
         true,
         JOB::Result_NoneArgumentBufferError},
        {"init drum outside Voice",
         multiState,
         EvtTyp_JobVoiceInit_Drum,
         {u8(1), u8(1), u8(1), u8(1), u8(255)},
         1,
         false,
         JOB::Result_CurrentStateError},
        {"recall flag outside Voice",
         multiState,
         EvtTyp_JobVoiceRecall,
         {u8(1)},
         1,
         false,
         JOB::Result_CurrentStateError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterState(c.state);
        if (c.noRequest) {
            EXPECT_EQ(dispatch(c.event, nullptr), c.expected);
            continue;
        }
        EvtSrv::MemoryHolder request(JOB::ArgumentMemory::Capacity);
        EvtSrv::writeByte(request, c.selector);
        for (const Item& item : c.items) {
            if (item.width == 1)
                EvtSrv::writeByte(request, static_cast<unsigned char>(item.value));
            else if (item.width == 2)
                EvtSrv::writeUShort(request, static_cast<std::uint16_t>(item.value));
            else
                EvtSrv::writeULong(request, item.value);
        }
        request.rewind();
        EXPECT_EQ(dispatch(c.event, &request), c.expected);
    }
    // Every job that reads items refuses a missing request.
    engine.enterState(voiceState);
    for (std::uint32_t event :
         {EvtTyp_ReflectOfWaveform, EvtTyp_ReflectOfVoice, EvtTyp_ReflectOfMetronome, EvtTyp_TryComparisonOfVoice,
          EvtTyp_TryComparisonOfVoiceCtgrySrch, EvtTyp_RecallCompareOfVoice, EvtTyp_StoreOfVoice, EvtTyp_JobVoiceRecall,
          EvtTyp_StoreOfMixVoice})
        EXPECT_EQ(dispatch(event, nullptr), JOB::Result_NoneArgumentBufferError) << std::hex << event;
}

// A voice number without stored content gives an initialised voice of its
// bank's type, also for a request in big-endian order.
TEST_F(VoiceJobsTest, MissingContentInitialisesTheBanksType)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    struct Case {
        std::uint32_t number;
        bool bigEndian;
        std::uint8_t type;
        std::uint8_t elements;
    };
    const Case cases[] = {{0x3F2805, false, 1, 73}, {0x3F2805, true, 1, 73}, {0x3F0903, true, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        edit(0, "Something", 5);
        setMode(0, 1);
        EXPECT_EQ(run(EvtTyp_ReflectOfVoice, {u32(c.number), u16(0), u8(1)}, 1, c.bigEndian), JOB::Result_Success);
        EXPECT_EQ(voice(0).getVoiceType(), c.type);
        EXPECT_EQ(read8(voice(0).common.param8, elementCount), c.elements);
        EXPECT_EQ(mode(0), 0) << "the reflect clears the edit flag";
    }
}

// Storing a mixing voice marks every other part that plays it as edited,
// and sends one store message, for the part stored.
TEST_F(VoiceJobsTest, MixingVoiceStoreMarksThePartsThatPlayIt)
{
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    tools.enableProgramChangeFromParamUpdate(0, false);
    const std::uint8_t mixing[3] = {0x3F, 0x3C, 0x05};
    for (std::uint16_t part : {1, 2, 7})
        for (std::uint16_t i = 0; i < 3; ++i)
            write8(multi().parts[part].voice, i, mixing[i], true);
    tools.enableProgramChangeFromParamUpdate(0, true);
    for (std::uint16_t part = 0; part < 16; ++part)
        setMode(part, 0);
    engine.clear();

    {
        JobTools::ScopedOutputGroup edit(tools, 38); // the editor's own group sends store messages
        EXPECT_EQ(run(EvtTyp_StoreOfMixVoice, {u16(2), u8(0x3F), u8(0x3C), u8(0x05)}), JOB::Result_Success);
    }

    struct Expect {
        std::uint16_t part;
        std::uint8_t mode;
    };
    for (const Expect& e : {Expect{1, 1}, Expect{2, 0}, Expect{7, 1}, Expect{3, 0}})
        EXPECT_EQ(int(mode(e.part)), int(e.mode)) << "part " << e.part;
    EXPECT_TRUE(stored(0x3F3C05));
    int stores = 0;
    for (const TestSupport::Bytes& message : engine.sent())
        if (message.size() > 9 && message[6] == 0x70 && message[7] == 0x00 && message[8] == 0x00) {
            ++stores;
            EXPECT_EQ(message[9], 0x02) << "the stored part";
        }
    EXPECT_EQ(stores, 1);

    // A drum voice does not go into a normal bank.
    tools.initializeDataToVoiceCommonNode(5, 1);
    EXPECT_EQ(run(EvtTyp_StoreOfMixVoice, {u16(5), u8(0x3F), u8(0x09), u8(0)}), JOB::Result_ArgumentError);
}

// A new mixing voice needs room: with every mixing voice in use the store
// is refused before anything is written.
TEST(VoiceJobsMixingSpace, NewMixingVoiceWithoutRoomIsRefused)
{
    const ContSrv::Interface::Capacities sixteenMixing = {3, 2, 4, 4, 2, 16, 8, 5, 4, 3, 6, 2};
    Testing::Engine engine(sixteenMixing);
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    Assistant& a = engine.assistant;
    a.getVoiceModels()->initialize();
    ContSrv::ContentsServiceModel& model = *engine.contentServer->getModelRoot();
    const std::uint16_t first = engine.contentServer->getMixingVoiceIdMin();
    for (std::uint16_t i = 0; i < 16; ++i)
        model.userVoices[first + i].contentNumber = 0x3F8000 + i;
    JOB::ArgumentMemory request;
    EvtSrv::writeUShort(request, 2);
    for (std::uint8_t value : {0x3F, 0x3C, 0x05})
        EvtSrv::writeByte(request, value);
    request.rewind();
    JOB::ArgumentMemory reply(0);
    a.receiveMain("", EvtTyp_StoreOfMixVoice, &request, &reply);
    reply.rewind();
    std::uint32_t result = 0;
    EvtSrv::readULong(reply, result);
    EXPECT_EQ(result, JOB::Result_MixingVoiceFullError);
}

// A store that cannot write its content keeps the edit flag and the
// current numbers: the edit is still the only copy.
TEST_F(VoiceJobsTest, FailedStoreKeepsTheEdit)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    // The same engine's tools without a content work: no content opens.
    JobTools without(tools.getCoreModel(), tools.getSendMessageTools(), tools.getGeneralStateTool(),
                     tools.getActionStateTool(), tools.getGroupIdTool(), tools.getReceivedControlTool(), nullptr,
                     tools.getEventPortManager());
    JobVoiceStore store(&without, EvtTyp_StoreOfVoice);
    setMode(0, 1);
    const std::uint8_t current = read8(editor().voice.param8, 3);
    JOB::ArgumentMemory request;
    for (std::uint8_t value : {0x3F, 0x09, 0x02, 0x00})
        EvtSrv::writeByte(request, value);
    request.rewind();
    EXPECT_EQ(store.receiveEvent(EvtTyp_StoreOfVoice, &request, nullptr), JOB::Result_OpenContentsError);
    EXPECT_EQ(mode(0), 1);
    EXPECT_EQ(read8(editor().voice.param8, 3), current);
}

// Compare through the editor state: 1 -> 2 sets the edit aside and plays
// the stored voice, 2 -> 1 brings the edit back as it was.
TEST_F(VoiceJobsTest, CompareModeSwapsTheEditAndTheStoredVoice)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Stored", 40);
    ASSERT_EQ(run(EvtTyp_StoreOfVoice, {u8(0x3F), u8(0x09), u8(1), u8(0)}), JOB::Result_Success);
    const Bytes storedVoice = voiceImage(voice(0));
    edit(0, "Edited", 90);
    setMode(0, 1);
    const Bytes edited = voiceImage(voice(0));

    setMode(0, 2);
    EXPECT_EQ(mode(0), 2);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), storedVoice));
    setMode(0, 1);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
    EXPECT_EQ(mode(0), 1);
}

// Try: enter keeps the voice and its edit mark, trying leaves the mark,
// leaving brings both back; a leave without an enter restores nothing.
TEST_F(VoiceJobsTest, TryComparisonEntersTriesAndLeaves)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Edited", 90);
    setMode(0, 1);
    const Bytes edited = voiceImage(voice(0));

    EXPECT_EQ(client.endComparisonOfVoice(0), JOB::Result_Success);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
    EXPECT_EQ(client.beginComparisonOfVoice(0), JOB::Result_Success);
    EXPECT_EQ(read8(editor().common.param8, 6), 1) << "compare state";
    EXPECT_EQ(client.reflectVoiceForComparison(0x3F, 0x28, 3, 0), JOB::Result_Success);
    EXPECT_EQ(voice(0).getVoiceType(), 1);
    EXPECT_EQ(mode(0), 1) << "trying keeps the edit mark";
    EXPECT_EQ(client.endComparisonOfVoice(0), JOB::Result_Success);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
    EXPECT_EQ(mode(0), 1);
    EXPECT_EQ(read8(editor().common.param8, 6), 0);
}

// Category search: leaving with the edit kept brings it back as an edit;
// leaving without it selects the remembered voice again (the stored one);
// leaving without restoring hands the edit to the edit recall.
TEST_F(VoiceJobsTest, CategorySearchLeavesWithAndWithoutTheEdit)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Stored", 40);
    ASSERT_EQ(run(EvtTyp_StoreOfVoice, {u8(0x3F), u8(0x09), u8(1), u8(1)}), JOB::Result_Success);
    const Bytes storedVoice = voiceImage(voice(0));
    auto editAndSearch = [&] {
        edit(0, "Edited", 90);
        setMode(0, 1);
        const Bytes edited = voiceImage(voice(0));
        EXPECT_EQ(client.beginCategorySearch(true), JOB::Result_Success);
        selectVoice(0x3F, 0x28, 1); // a tried voice; the edit recall is off meanwhile
        EXPECT_EQ(voice(0).getVoiceType(), 1);
        return edited;
    };

    Bytes edited = editAndSearch();
    EXPECT_EQ(client.endCategorySearch(true, true), JOB::Result_Success);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
    EXPECT_EQ(mode(0), 1);
    EXPECT_EQ(read8(editor().voice.param8, 2), 1);

    editAndSearch();
    EXPECT_EQ(client.endCategorySearch(true, false), JOB::Result_Success);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), storedVoice));

    edited = editAndSearch();
    EXPECT_EQ(client.endCategorySearch(false, false), JOB::Result_Success);
    EXPECT_EQ(voice(0).getVoiceType(), 1) << "the tried voice stays";
    // The edit went to the recall copy of its type.
    selectVoice(0x3F, 0x09, 1);
    EXPECT_EQ(client.jobVoiceRecall(), JOB::Result_Success);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
}

// The edit recall: a program change keeps the edit, the recall brings it
// back and tells the instrument (70 00 05); disabled, it refuses.
TEST_F(VoiceJobsTest, EditRecallAfterAProgramChange)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Edited", 90);
    setMode(0, 1);
    const Bytes edited = voiceImage(voice(0));
    selectVoice(0x3F, 0x09, 3);
    EXPECT_FALSE(sameVoice(voiceImage(voice(0)), edited));
    EXPECT_EQ(mode(0), 0);
    engine.clear();
    EXPECT_EQ(client.jobVoiceRecall(), JOB::Result_Success);
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
    EXPECT_EQ(mode(0), 1);
    bool announced = false;
    for (const TestSupport::Bytes& message : engine.sent())
        announced = announced || (message.size() > 8 && message[6] == 0x70 && message[7] == 0x00 && message[8] == 0x05);
    EXPECT_TRUE(announced);

    EXPECT_EQ(run(EvtTyp_JobVoiceRecall, {u8(0)}), JOB::Result_Success);
    EXPECT_EQ(client.jobVoiceRecall(), JOB::Result_CurrentStateError);
    EXPECT_EQ(run(EvtTyp_JobVoiceRecall, {u16(0)}, 3), JOB::Result_CurrentStateError);
    EXPECT_EQ(run(EvtTyp_JobVoiceRecall, {u8(1)}), JOB::Result_Success);
    EXPECT_EQ(client.jobVoiceRecall(), JOB::Result_Success) << "the copy stays for the job's life";
    EXPECT_TRUE(sameVoice(voiceImage(voice(0)), edited));
}

// A missing user waveform sets its element's key-bank count to 0; the
// reload visits the parts the mode plays.
TEST_F(VoiceJobsTest, WaveformsOfMissingUserFiles)
{
    WaveParameterModel& waveform = *a.getWaveformModel();
    ModelParams<std::uint16_t>& count = waveform.parts[0].elements[0].common.param16;
    const std::uint16_t five = 5;
    count.writeValue(&five, 0, false);
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    EXPECT_EQ(run(EvtTyp_ReflectOfWaveform, {u16(0), u16(1), u16(321), u8(1)}), JOB::Result_Success);
    std::uint16_t total = 9;
    count.readValue(&total, 0, false);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(waveform.getCurrentElement(), 1);

    // Element 2 of every part a user waveform with no file.
    for (std::uint16_t part = 0; part < 16; ++part)
        write8(voice(part).elements[2].param8, 1, 1);
    struct Case {
        std::uint32_t state;
        int lastPart; // -1: none visited
    };
    const Case cases[] = {{StmcSrv::StateTyp_GeneralVoice, 0},
                          {StmcSrv::StateTyp_GeneralPerformance, 3},
                          {StmcSrv::StateTyp_GeneralMulti, 15},
                          {StmcSrv::StateTyp_GeneralMain, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        engine.enterState(c.state);
        waveform.setCurrentPart(0xEE);
        EXPECT_EQ(client.reloadUserWaveform(), EvtSrv::EvtRes_Success);
        EXPECT_EQ(waveform.getCurrentPart(), c.lastPart < 0 ? 0xEE : c.lastPart);
    }
}

// Both client forms of each init job: the full one initialises all; the
// chosen one only what it names.
TEST_F(VoiceJobsTest, InitJobsInBothForms)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Edited", 90);
    write8(voice(0).elements[1].param8, 7, 91);
    EXPECT_EQ(client.jobVoiceInitNormal(false, false, false, true, false, false, false, false, false, false),
              JOB::Result_Success);
    EXPECT_EQ(read8(voice(0).elements[0].param8, 7), 90) << "element 0 not chosen";
    EXPECT_NE(read8(voice(0).elements[1].param8, 7), 91) << "element 1 chosen";
    EXPECT_EQ(nameOf(voice(0)), "Edited");
    EXPECT_EQ(mode(0), 1);

    EXPECT_EQ(client.jobVoiceInitNormal(), JOB::Result_Success);
    EXPECT_EQ(read8(voice(0).elements[0].param8, 7), read8(voice(1).elements[0].param8, 7));
    EXPECT_EQ(nameOf(voice(0)), "Initialized Voice");

    EXPECT_EQ(client.jobVoiceInitDrum(), JOB::Result_Success);
    EXPECT_EQ(voice(0).getVoiceType(), 1);
    EXPECT_EQ(read8(voice(0).common.param8, elementCount), 73);
    write8(voice(0).elements[4].param8, 7, 33);
    write8(voice(0).elements[5].param8, 7, 33);
    const std::uint8_t initial = read8(voice(0).elements[6].param8, 7);
    EXPECT_EQ(client.jobVoiceInitDrum(false, false, true, 5), JOB::Result_Success);
    EXPECT_EQ(read8(voice(0).elements[4].param8, 7), 33);
    EXPECT_EQ(read8(voice(0).elements[5].param8, 7), initial);
}

// A 4-element voice stored in Multi over a stored 8-element one keeps the
// earlier voice's effect, EQ and arpeggio items, found item by item, and
// nothing of it behind the new audition.
TEST_F(VoiceJobsTest, MultiStoreKeepsTheStoredItemsByItem)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Eight", 50);
    write8(voice(0).common.param8, elementCount, 8);
    write8(multi().reverb.param8, 0, 99);
    write8(multi().parts[0].eq.param8, 1, 12);
    ASSERT_EQ(run(EvtTyp_StoreOfVoice, {u8(0x3F), u8(0x09), u8(2), u8(0)}), JOB::Result_Success);
    const std::optional<Bytes> before = stored(0x3F0902);
    ASSERT_TRUE(before);

    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    write8(editor().common.param8, 0, 1); // part 1 selected, playing the stored voice
    tools.enableProgramChangeFromParamUpdate(0, false);
    const std::uint8_t number[3] = {0x3F, 0x09, 2};
    for (std::uint16_t i = 0; i < 3; ++i)
        write8(multi().parts[1].voice, i, number[i], true);
    tools.enableProgramChangeFromParamUpdate(0, true);
    write8(multi().reverb.param8, 0, 3);
    edit(1, "Four", 20);
    write8(voice(1).common.param8, elementCount, 4);
    ASSERT_EQ(run(EvtTyp_StoreOfMixVoice, {u16(1), u8(0x3F), u8(0x09), u8(2)}), JOB::Result_Success);
    const std::optional<Bytes> after = stored(0x3F0902);
    ASSERT_TRUE(after);

    auto item = [&](const Bytes& bytes, JobTools::SearchPos position) {
        ContSrv::Data data;
        data.write(bytes.data(), bytes.size());
        EXPECT_TRUE(tools.voiceSearchHead(&data, position, 0)) << position;
        std::uint32_t length = 0;
        data.read(&length, 1);
        Bytes out(length);
        data.read(out.data(), length);
        return out;
    };
    for (JobTools::SearchPos position :
         {JobTools::Reverb, JobTools::Chorus, JobTools::PartEq, JobTools::ArpeggioCommon})
        EXPECT_EQ(item(*after, position), item(*before, position)) << position;
    EXPECT_EQ(item(*after, JobTools::Element).size(), image(voice(1).elements[0]).size());

    // The data ends behind the audition.
    ContSrv::Data data;
    data.write(after->data(), after->size());
    ASSERT_TRUE(tools.voiceSearchHead(&data, JobTools::ArpeggioPart, 0));
    tools.skipData(&data);
    tools.skipData(&data);
    EXPECT_FALSE(data.hasReadError());
    EXPECT_TRUE(data.isEnd());
    EXPECT_LT(after->size(), before->size());
}

// Every job built and torn down with its buffers in use.
TEST_F(VoiceJobsTest, JobsBuildAndTearDownClean)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    for (int round = 0; round < 3; ++round) {
        auto recall = std::make_unique<JobVoiceRecall>(&tools, EvtTyp_JobVoiceRecall);
        auto search = std::make_unique<VoiceTryComparisonOfCtgrySrch>(&tools, EvtTyp_TryComparisonOfVoiceCtgrySrch);
        search->push_back(recall.get());
        auto compare = std::make_unique<VoiceTryComparison>(&tools, EvtTyp_TryComparisonOfVoice);
        compare->compareBuffer(3, false);
        recall->compareBuffer(1, true);
        std::unique_ptr<JobReceiver> others[] = {
            std::make_unique<WaveformReflect>(&tools, EvtTyp_ReflectOfWaveform),
            std::make_unique<UserWaveformReload>(&tools, EvtTyp_UserWaveformReload),
            std::make_unique<VoiceReflect>(&tools, EvtTyp_ReflectOfVoice),
            std::make_unique<MetronomeReflect>(&tools, EvtTyp_ReflectOfMetronome),
            std::make_unique<VoiceRecallCompare>(&tools, EvtTyp_RecallCompareOfVoice),
            std::make_unique<JobVoiceInitNormal>(&tools, EvtTyp_JobVoiceInit_Normal),
            std::make_unique<JobVoiceInitDrum>(&tools, EvtTyp_JobVoiceInit_Drum),
            std::make_unique<JobVoiceStore>(&tools, EvtTyp_StoreOfVoice),
            std::make_unique<JobMixVoiceStore>(&tools, EvtTyp_StoreOfMixVoice),
        };
        EXPECT_EQ(search->getTools(), &tools);
        EXPECT_EQ(others[2]->eventType(), EvtTyp_ReflectOfVoice);
    }
}

// The metronome voice: a stored click voice loads its common and elements
// into the metronome; a missing one is an error and nothing is initialised.
TEST_F(VoiceJobsTest, ClickVoiceLoadsIntoTheMetronome)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    edit(0, "Click Two", 12);
    VoiceRecallBase writer(&tools, EvtTyp_ReflectOfMetronome);
    ASSERT_EQ(writer.storeVoiceContent(0xFF0002, 0), JOB::Result_Success);
    VoiceParameterModel& metronome = *a.getMetronomeModel(0);
    metronome.initialize(0, false);
    engine.clear();

    EXPECT_EQ(run(EvtTyp_ReflectOfMetronome, {u16(16), u8(0xFF), u8(0), u8(2)}), JOB::Result_Success);
    EXPECT_EQ(nameOf(metronome), "Click Two");
    EXPECT_EQ(read8(metronome.elements[0].param8, 7), 12);
    EXPECT_FALSE(engine.bridge.tgCommands.empty());

    metronome.common.name.setString("Kept", false);
    EXPECT_EQ(run(EvtTyp_ReflectOfMetronome, {u16(16), u8(0xFF), u8(0), u8(3)}), JOB::Result_OpenContentsError);
    EXPECT_EQ(nameOf(metronome), "Kept");
}

} // namespace
