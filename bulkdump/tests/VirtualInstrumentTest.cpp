// The editor's bulk dump assistant against the virtual instrument: the
// instrument's output classified by checkBulkDumpMessage and taken by
// receiveBulkDump on port 0, the assistant's output forwarded by the
// recording bridge to the instrument. The instrument shares no code or
// tables with the editor, so the cross-check of their block tables compares
// two transcriptions.

#include "tests/support/virtual_instrument/VirtualInstrument.h"
#include "bulkdump/BulkBlock.h"
#include "bulkdump/BulkMsgType.h"
#include "bulkdump/BulkTable.h"
#include "bulkdump/tests/ContentEntries.h"
#include "bulkdump/tests/RandomModels.h"
#include "bulkdump/tests/TransferFixture.h"
#include "content/ContentTypes.h"
#include "content/Work.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/LeafText.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using BulkTest::Messages;
using BulkTest::Side;
using TestSupport::Bytes;
using TestSupport::hex;

std::string text(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo)
{
    char out[16];
    std::snprintf(out, sizeof out, "%02X %02X %02X", hi, mid, lo);
    return out;
}

// The editor sends to the instrument; the instrument's output goes to the
// receiving side (the same engine unless told otherwise).
struct Harness : ::testing::Test {
    void SetUp() override
    {
        wire(editor);
        instrument.connect([this](std::span<const std::uint8_t> bytes, int) {
            const Bytes message(bytes.begin(), bytes.end());
            fromInstrument.push_back(message);
            receiver->core.receive(message);
        });
    }
    void wire(Side& side)
    {
        side.core.bridge->forward = [this](const unsigned char* bytes, std::uint32_t length, BDA::DevicePortNum) {
            if (forwarding)
                instrument.fromEditor(std::span<const std::uint8_t>(bytes, length));
        };
    }
    std::size_t count(vi::Outcome outcome)
    {
        std::size_t n = 0;
        for (const vi::Entry& e : instrument.journal())
            n += e.outcome == outcome ? 1 : 0;
        return n;
    }
    // The instrument's voice-mode voice: a drum voice of bank 7F 00, or a
    // normal one.
    void instrumentVoice(bool drum)
    {
        if (drum)
            instrument.selectVoiceModeVoice(0x7F, 0x00, 0x00);
        else
            instrument.selectVoiceModeVoice(0x3F, 0x00, 0x00);
    }
    std::string firstNote(vi::Outcome outcome)
    {
        for (const vi::Entry& e : instrument.journal())
            if (e.outcome == outcome)
                return e.note;
        return {};
    }
    // The editor in state (its voice-mode voice of the same type as the
    // instrument's, drum or normal), the instrument in mode.
    void bothIn(std::uint32_t state, bool master, std::uint8_t mode, bool drum)
    {
        editor.enter(state, master);
        editor.engine.assistant.getVoiceModel(0)->initialize(drum ? 1 : 0, false);
        instrument.setModeSilently(mode);
        instrumentVoice(drum);
    }
    // The messages the instrument sent for its dump of request.
    Messages dumpFromInstrument(vi::Address request)
    {
        fromInstrument.clear();
        EXPECT_TRUE(instrument.sendDump(request));
        Messages dump;
        for (const Bytes& m : fromInstrument)
            if (m.size() >= 13)
                dump.push_back(m);
        return dump;
    }

    Side editor;
    Side* receiver = &editor;
    bool forwarding = true;
    vi::VirtualInstrument instrument;
    Messages fromInstrument;
};

TEST_F(Harness, BlockTablesAndLengthsAgreeWithTheInstruments)
{
    struct Kind {
        vi::DumpKind kind;
        std::uint8_t target;
    };
    const Kind kinds[] = {{vi::DumpKind::NormalVoice, 0x0F}, {vi::DumpKind::DrumVoice, 0x2F},
                          {vi::DumpKind::Multi, 0x5F},       {vi::DumpKind::Performance, 0x4F},
                          {vi::DumpKind::Master, 0x7F},      {vi::DumpKind::Remote, 0x6F}};
    BDA::BulkTable& table = *editor.core.assistant.getBulkTable();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(vi::toString(k.kind));
        BDA::BulkBlockHolder blocks;
        ASSERT_EQ(table.getBulkBlockHolderForBulkReq(BDA::Address(0x0E, k.target, 0x00), blocks), 0);
        table.resetHeader();
        ASSERT_GE(blocks.size(), 2u);
        std::vector<std::string> editorSide, instrumentSide;
        for (std::size_t i = 1; i + 1 < blocks.size(); ++i)
            editorSide.push_back(text(blocks[i]->getHi(), blocks[i]->getMid(), blocks[i]->getLo()) + " / " +
                                 std::to_string(blocks[i]->getDataLength()));
        for (vi::Address a : vi::BlockTable::order(k.kind, vi::Config::MultiBlockOrder::Table))
            instrumentSide.push_back(text(a.hi, a.mid, a.lo) + " / " +
                                     std::to_string(vi::BlockTable::lengthOf(a).value_or(0)));
        EXPECT_EQ(editorSide, instrumentSide);
    }
    for (const vi::BulkBlockSpec& s : vi::BlockTable::systemBlocks()) {
        for (unsigned mid = s.midFirst; mid <= s.midLast; ++mid) {
            SCOPED_TRACE(text(s.hi, static_cast<std::uint8_t>(mid), 0));
            BDA::BulkBlock* block = table.findBulkDump(BDA::Address(s.hi, static_cast<std::uint8_t>(mid), 0x00));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->getDataLength(), s.length);
        }
    }
}

// 00 21 00, 30 11 00 and 36 11 00.
bool isMasterEffectBlock(const Bytes& dump)
{
    return dump.size() > 10 &&
           ((dump[8] == 0x00 && dump[9] == 0x21) || ((dump[8] == 0x30 || dump[8] == 0x36) && dump[9] == 0x11));
}

// Where two dumps of one request differ, block by block: the offsets of the
// data bytes (and what each side holds there); empty when they are equal.
std::string byteDifferences(const Messages& engine, const Messages& instrument)
{
    std::string out;
    if (engine.size() != instrument.size())
        out += std::to_string(engine.size()) + " and " + std::to_string(instrument.size()) + " messages; ";
    for (std::size_t i = 0; i < engine.size() && i < instrument.size(); ++i) {
        const Bytes& a = engine[i];
        const Bytes& b = instrument[i];
        if (a == b || isMasterEffectBlock(b))
            continue;
        out += a.size() > 10 ? text(a[8], a[9], a[10]) : std::string("?");
        if (a.size() != b.size()) {
            out += ": lengths differ; ";
            continue;
        }
        out += ":";
        for (std::size_t k = 11; k + 2 < a.size(); ++k) {
            if (a[k] == b[k])
                continue;
            char at[32];
            std::snprintf(at, sizeof at, " %zu=%02X/%02X", k - 11, a[k], b[k]);
            out += at;
        }
        out += "; ";
    }
    return out;
}

// The instrument starts with every value inside its parameter's range: its
// untouched dumps, taken by an engine (which would clamp a value outside
// its range), come back from that engine byte for byte. The master effect
// blocks are not compared: the ranges of an effect's parameters follow its
// type, whose rows are the editor's own catalogue.
TEST_F(Harness, TheInstrumentsStartImageComesBackFromAnEngineByteForByte)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        bool master;
        std::uint8_t instrumentMode;
        bool drum; // the voice-mode voice
        vi::Address request;
    };
    const auto voice = static_cast<std::uint8_t>(vi::Mode::Voice);
    const auto song = static_cast<std::uint8_t>(vi::Mode::Song);
    const Case cases[] = {
        {"normal voice", StmcSrv::StateTyp_GeneralVoice, false, voice, false, {0x0E, 0x0F, 0x00}},
        {"drum voice", StmcSrv::StateTyp_GeneralVoice, false, voice, true, {0x0E, 0x2F, 0x00}},
        {"user voice", StmcSrv::StateTyp_GeneralVoice, false, voice, false, {0x0E, 0x0A, 0x02}},
        {"user drum voice", StmcSrv::StateTyp_GeneralVoice, false, voice, false, {0x0E, 0x28, 0x03}},
        {"multi", StmcSrv::StateTyp_GeneralMulti, false, song, false, {0x0E, 0x5F, 0x00}},
        {"part voice", StmcSrv::StateTyp_GeneralMulti, false, song, false, {0x0E, 0x30, 0x05}},
        {"performance", StmcSrv::StateTyp_GeneralPerformance, false, vi::kPerformanceMode, false, {0x0E, 0x4F, 0x00}},
        {"master", StmcSrv::StateTyp_GeneralVoice, true, vi::kMasterMode, false, {0x0E, 0x7F, 0x00}},
        {"remote", StmcSrv::StateTyp_GeneralVoice, false, voice, false, {0x0E, 0x6F, 0x00}},
    };
    forwarding = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bothIn(c.state, c.master, c.instrumentMode, c.drum);
        const Messages image = dumpFromInstrument(c.request);
        ASSERT_GT(image.size(), 2u);
        EXPECT_EQ(byteDifferences(editor.ask(c.request.hi, c.request.mid, c.request.lo), image), "");
    }
    for (const vi::BulkBlockSpec& block : vi::BlockTable::systemBlocks()) {
        for (unsigned mid = block.midFirst; mid <= block.midLast; ++mid) {
            const vi::Address request{block.hi, static_cast<std::uint8_t>(mid), 0x00};
            SCOPED_TRACE(vi::toString(request));
            const Messages image = dumpFromInstrument(request);
            ASSERT_EQ(image.size(), 1u);
            EXPECT_EQ(byteDifferences(editor.ask(request.hi, request.mid, request.lo), image), "");
        }
    }
}

TEST_F(Harness, VoiceEditBuffersGoThroughTheInstrumentIntoAFreshEngine)
{
    Side fresh;
    receiver = &fresh;
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Voice));
    for (std::uint8_t type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "normal" : "drum");
        const std::uint8_t target = type == 0 ? 0x0F : 0x2F;
        for (Side* side : {&editor, &fresh}) {
            side->enter(StmcSrv::StateTyp_GeneralVoice);
            side->engine.assistant.getVoiceModel(0)->initialize(type, false);
        }
        instrumentVoice(type == 1);
        CMA::Assistant& a = editor.engine.assistant;
        std::mt19937 random(21 + type);
        BulkTest::randomizeVoice(*a.getVoiceModel(0), *a.getMultiModel(), *a.getArpeggioModel(), 0, random,
                                 "Via Instrument");
        // The editor's answer, committed by the instrument as its image.
        instrument.clearJournal();
        const Messages sent = editor.ask(0x0E, target, 0x00);
        ASSERT_GT(sent.size(), 2u);
        EXPECT_EQ(count(vi::Outcome::Acked), 1u);
        // The instrument dumps its image into the fresh engine, whose answer
        // is that image.
        const Messages image = dumpFromInstrument({0x0E, target, 0x00});
        EXPECT_EQ(image, sent);
        EXPECT_EQ(fresh.core.assistant.getCurrentMessageId(), 0);
        EXPECT_EQ(fresh.ask(0x0E, target, 0x00), image);
    }
}

TEST_F(Harness, BulkJobsDeliverTheirEditBuffersCommittedAndAcknowledgedOnce)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        std::uint8_t instrumentMode;
        bool master, drum;
        std::uint32_t (*job)(CMA::ModelInterface&);
    };
    const Case cases[] = {
        {"normal voice", StmcSrv::StateTyp_GeneralVoice, static_cast<std::uint8_t>(vi::Mode::Voice), false, false,
         [](auto& c) { return c.jobVoiceBulk(); }},
        {"drum voice", StmcSrv::StateTyp_GeneralVoice, static_cast<std::uint8_t>(vi::Mode::Voice), false, true,
         [](auto& c) { return c.jobVoiceBulk(); }},
        {"multi", StmcSrv::StateTyp_GeneralMulti, static_cast<std::uint8_t>(vi::Mode::Song), false, false,
         [](auto& c) { return c.jobMixBulk(); }},
        {"performance", StmcSrv::StateTyp_GeneralPerformance, vi::kPerformanceMode, false, false,
         [](auto& c) { return c.jobPerfBulk(); }},
        {"master", StmcSrv::StateTyp_GeneralVoice, vi::kMasterMode, true, false,
         [](auto& c) { return c.jobMasterBulk(); }},
    };
    CMA::ModelInterface client(&editor.engine.manager, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bothIn(c.state, c.master, c.instrumentMode, c.drum);
        instrument.clearJournal();
        {
            std::lock_guard<std::recursive_mutex> hold(editor.core.lock);
            EXPECT_EQ(c.job(client), EvtSrv::EvtRes_Success);
        }
        EXPECT_EQ(count(vi::Outcome::Acked), 1u);
        EXPECT_EQ(count(vi::Outcome::Refused), 0u) << firstNote(vi::Outcome::Refused);
        EXPECT_EQ(count(vi::Outcome::Malformed), 0u);
    }
}

} // namespace

namespace {

bool mixingVoiceEmpty(Side& side, std::uint8_t slot)
{
    std::string name;
    return side.engine.assistant.getWork()->getMixingVoiceName(ContSrv::ContType_Template, 0, slot, name) ==
           ContSrv::ContRes_EmptyContent;
}

TEST_F(Harness, TheEmptyPairErasesAMixingVoiceBothWays)
{
    editor.enter(StmcSrv::StateTyp_GeneralMulti);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Song));

    // The instrument's mixing voice 5 stored by the editor, then erased on
    // the instrument, whose dump of it is the empty pair: the editor
    // deletes it without a message.
    ASSERT_EQ(dumpFromInstrument({0x0E, 0x31, 0x05}).size(),
              vi::BlockTable::order(vi::DumpKind::NormalVoice, vi::Config::MultiBlockOrder::Table).size() + 2);
    EXPECT_EQ(editor.core.assistant.getCurrentMessageId(), 0);
    ASSERT_FALSE(mixingVoiceEmpty(editor, 5));
    instrument.withMemory([](vi::Memory& m) { m.eraseMixingVoice(5); });
    JSTD::JDebug::Capture capture;
    const Messages pair = dumpFromInstrument({0x0E, 0x31, 0x05});
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(BulkTest::addressOf(pair[1]), (Bytes{0x0F, 0x31, 0x45}));
    EXPECT_TRUE(mixingVoiceEmpty(editor, 5));
    EXPECT_EQ(editor.core.assistant.getCurrentMessageId(), 0);
    EXPECT_EQ(capture.text(), "");

    // The editor's empty mixing voice 6, asked for, answers the empty pair:
    // the instrument erases its own and acknowledges once.
    ASSERT_TRUE(mixingVoiceEmpty(editor, 6));
    instrument.withMemory([](vi::Memory& m) { ASSERT_TRUE(m.voice(0x3F, 0x3C, 6).has_value()); });
    instrument.clearJournal();
    EXPECT_EQ(editor.ask(0x0E, 0x31, 0x06).size(), 2u);
    EXPECT_EQ(count(vi::Outcome::Acked), 1u);
    instrument.withMemory([](vi::Memory& m) { EXPECT_FALSE(m.voice(0x3F, 0x3C, 6).has_value()); });
}

} // namespace

namespace {

vi::FaultMatch outgoing(vi::Address first, vi::Address last, unsigned nth = 1)
{
    vi::FaultMatch m;
    m.dir = vi::Direction::Out;
    m.kind = vi::Kind::BulkDump;
    m.first = first;
    m.last = last;
    m.nth = nth;
    return m;
}

// The instrument's voice edit buffer dumped into the editor in Voice, with
// one fault in its traffic: what the editor holds afterwards is its answer
// for its own voice edit buffer.
TEST_F(Harness, FaultyVoiceDumpsCommitNothingAndCleanOnesCommitTheSameImage)
{
    editor.enter(StmcSrv::StateTyp_GeneralVoice);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Voice));
    instrumentVoice(false);
    // The editor's own voice, kept from the instrument; the instrument's
    // image, another voice the editor sent it.
    forwarding = false;
    CMA::Assistant& a = editor.engine.assistant;
    a.getVoiceModel(0)->common.name.setString("Editor Own", false);
    const Messages before = editor.ask(0x0E, 0x0F, 0x00);
    std::mt19937 random(33);
    BulkTest::randomizeVoice(*a.getVoiceModel(0), *a.getMultiModel(), *a.getArpeggioModel(), 0, random,
                             "Instrument Own");
    forwarding = true;
    const Messages image = editor.ask(0x0E, 0x0F, 0x00);
    forwarding = false;
    ASSERT_NE(image, before);
    editor.send(before);
    ASSERT_EQ(editor.ask(0x0E, 0x0F, 0x00), before);

    const vi::Address header{0x0E, 0x0F, 0x00}, element{0x41, 0x02, 0x00};
    const std::vector<std::uint8_t> drumCommon(vi::BlockTable::lengthOf({0x46, 0x00, 0x00}).value_or(0), 0x00);
    struct Case {
        const char* what;
        vi::FaultRule rule;
        bool commits;
    };
    const Case cases[] = {
        {"F2 a block cut short", {outgoing(element, element), vi::fault::TruncateData{3, true}}, false},
        {"F2 a block cut, its frame not", {outgoing(element, element), vi::fault::TruncateData{3, false}}, false},
        {"F1 a wrong checksum", {outgoing(element, element), vi::fault::CorruptChecksum{}}, false},
        {"F6 other model bytes",
         {outgoing({0x00, 0x00, 0x00}, {0x7F, 0x7F, 0x7F}, 0), vi::fault::WrongModelId{{0x44, 0x55, 0x01}}},
         false},
        {"F7 a swapped footer", {outgoing({0x0F, 0x0F, 0x00}, {0x0F, 0x0F, 0x00}), vi::fault::SwapFooter{0x01}}, false},
        {"F7 reordered blocks", {outgoing(header, header), vi::fault::Reorder{}}, true},
        {"F7 data without its header", {outgoing(header, header), vi::fault::Silence{}}, false},
        {"F7 a block of another kind",
         {outgoing(header, header), vi::fault::InsertAfter{vi::Codec::bulkDump(0, {0x46, 0x00, 0x00}, drumCommon)}},
         true}, // not taken; the rest of the transfer is
        {"F7 a stray footer after the header",
         {outgoing(header, header), vi::fault::InsertAfter{vi::Codec::bulkDump(0, {0x0F, 0x2F, 0x00}, {})}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        instrument.clearFaults();
        instrument.inject(c.rule);
        dumpFromInstrument(header);
        instrument.clearFaults();
        const Messages after = editor.ask(0x0E, 0x0F, 0x00);
        if (c.commits) {
            EXPECT_EQ(after, image) << "the instrument's image";
        } else {
            EXPECT_EQ(after, before) << "nothing committed";
        }
        // The editor's own voice back for the next case.
        editor.send(before);
        ASSERT_EQ(editor.ask(0x0E, 0x0F, 0x00), before);
    }
}

} // namespace

namespace {

TEST_F(Harness, EditBuffersGoThroughTheInstrumentIntoAFreshEngine)
{
    Side fresh;
    receiver = &fresh;
    struct Case {
        const char* what;
        std::uint32_t state;
        bool master;
        std::uint8_t instrumentMode, target;
    };
    const Case cases[] = {
        {"multi", StmcSrv::StateTyp_GeneralMulti, false, static_cast<std::uint8_t>(vi::Mode::Song), 0x5F},
        {"performance", StmcSrv::StateTyp_GeneralPerformance, false, vi::kPerformanceMode, 0x4F},
        {"master", StmcSrv::StateTyp_GeneralVoice, true, vi::kMasterMode, 0x7F},
        {"remote", StmcSrv::StateTyp_GeneralVoice, false, static_cast<std::uint8_t>(vi::Mode::Voice), 0x6F},
    };
    std::mt19937 random(41);
    CMA::Assistant& a = editor.engine.assistant;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BulkTest::randomizeMulti(*a.getMultiModel(), *a.getArpeggioModel(), 16, random);
        BulkTest::randomizeMaster(*a.getMasterModel(), random);
        BulkTest::randomizeRemote(*a.getRemoteModel(), random);
        editor.enter(c.state, c.master);
        fresh.enter(c.state, c.master);
        instrument.setModeSilently(c.instrumentMode);
        instrument.clearJournal();
        const Messages sent = editor.ask(0x0E, c.target, 0x00);
        ASSERT_GT(sent.size(), 2u);
        EXPECT_EQ(count(vi::Outcome::Acked), 1u) << firstNote(vi::Outcome::Refused);
        const Messages image = dumpFromInstrument({0x0E, c.target, 0x00});
        EXPECT_EQ(image, sent);
        EXPECT_EQ(fresh.core.assistant.getCurrentMessageId(), 0);
        EXPECT_EQ(fresh.ask(0x0E, c.target, 0x00), image);
    }
}

TEST_F(Harness, WithBulkReceiveOffTheInstrumentNeitherTakesNorAnswers)
{
    editor.enter(StmcSrv::StateTyp_GeneralVoice);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Voice));
    instrumentVoice(false);
    instrument.configure([](vi::Config& c) { c.bulkReceive = false; });
    instrument.clearJournal();
    EXPECT_GT(editor.ask(0x0E, 0x0F, 0x00).size(), 2u);
    EXPECT_EQ(count(vi::Outcome::Acked), 0u);
    fromInstrument.clear();
    instrument.fromEditor(std::span<const std::uint8_t>(
        std::vector<std::uint8_t>{0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, 0x0E, 0x0F, 0x00, 0xF7}));
    EXPECT_TRUE(fromInstrument.empty()) << "no answer to a request";
}

} // namespace

namespace {

// A stored user voice, favourites of two banks and every standalone system
// block: the editor's
// answer taken by the instrument, the instrument's dump of it taken by a
// fresh engine, whose answer is the same.
TEST_F(Harness, StoredVoicesFavouritesAndSystemBlocksGoThroughTheInstrument)
{
    Side fresh;
    receiver = &fresh;
    editor.enter(StmcSrv::StateTyp_GeneralVoice);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Voice));
    instrumentVoice(false);
    CMA::Assistant& a = editor.engine.assistant;
    std::mt19937 random(43);
    BulkTest::randomizeVoice(*a.getVoiceModel(0), *a.getMultiModel(), *a.getArpeggioModel(), 0, random, "User Five");
    forwarding = false;
    editor.send(BulkTest::retargeted(editor.ask(0x0E, 0x0F, 0x00), 0x0A, 0x05));
    forwarding = true;

    // Favourites of a user bank and a drum bank too.
    std::vector<vi::Address> requests = {{0x0E, 0x0A, 0x05}, {0x71, 0x0A, 0x00}, {0x71, 0x28, 0x00}};
    for (const vi::BulkBlockSpec& s : vi::BlockTable::systemBlocks())
        for (unsigned mid = s.midFirst; mid <= s.midLast; ++mid)
            requests.push_back({s.hi, static_cast<std::uint8_t>(mid), 0x00});
    for (const vi::Address& r : requests) {
        SCOPED_TRACE(vi::toString(r));
        instrument.clearJournal();
        const Messages sent = editor.ask(r.hi, r.mid, r.lo);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(count(vi::Outcome::Acked), 1u) << firstNote(vi::Outcome::Refused);
        const Messages image = dumpFromInstrument(r);
        EXPECT_EQ(image, sent);
        EXPECT_EQ(fresh.ask(r.hi, r.mid, r.lo), image);
    }
}

} // namespace

namespace {

// Round trips as the stored voices take them: the editor's answer taken by
// the instrument (one acknowledge), the instrument's dump of it taken by a
// fresh engine, whose answer is the same.
struct RoundTrip : Harness {
    void roundTrip(Side& fresh, const std::vector<vi::Address>& requests)
    {
        receiver = &fresh;
        for (const vi::Address& r : requests) {
            SCOPED_TRACE(vi::toString(r));
            instrument.clearJournal();
            const Messages sent = editor.ask(r.hi, r.mid, r.lo);
            ASSERT_GT(sent.size(), 0u);
            EXPECT_EQ(count(vi::Outcome::Acked), 1u) << firstNote(vi::Outcome::Refused);
            const Messages image = dumpFromInstrument(r);
            EXPECT_EQ(image, sent);
            EXPECT_EQ(fresh.ask(r.hi, r.mid, r.lo), image);
        }
        receiver = &editor;
    }
    // Stores a transfer in the editor without the instrument hearing it.
    void storeQuietly(Side& side, const Messages& transfer)
    {
        const bool was = forwarding;
        forwarding = false;
        side.send(transfer);
        forwarding = was;
    }
};

// The multi edit buffer and the voices of its sixteen parts.
TEST_F(RoundTrip, TheMultiWithItsSixteenPartVoices)
{
    Side fresh;
    editor.enter(StmcSrv::StateTyp_GeneralMulti);
    fresh.enter(StmcSrv::StateTyp_GeneralMulti);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Song));
    CMA::Assistant& a = editor.engine.assistant;
    std::mt19937 random(47);
    BulkTest::randomizeMulti(*a.getMultiModel(), *a.getArpeggioModel(), 16, random);
    std::vector<vi::Address> requests = {{0x0E, 0x5F, 0x00}};
    for (std::uint8_t part = 0; part < 16; ++part) {
        BulkTest::randomizeVoice(*a.getVoiceModel(part), *a.getMultiModel(), *a.getArpeggioModel(), part, random,
                                 ("Part " + std::to_string(part)).c_str());
        requests.push_back({0x0E, 0x30, part});
    }
    // In Multi the arpeggio tempo is the multi's: a part voice's dump
    // carries it but a receiving engine keeps its own, and the multi dump
    // does not carry it. Both engines keep the same one here.
    CMA::ArpeggioParameterModel& arpeggio = *a.getArpeggioModel();
    arpeggio.common.param16.setCurrentIndex(0);
    const std::uint16_t tempo = arpeggio.common.param16.getCurrentDefault();
    arpeggio.common.param16.writeValue(&tempo, 0, false);
    roundTrip(fresh, requests);
}

// A mixing voice of the current mixing and a stored remote template.
TEST_F(RoundTrip, AMixingVoiceAndARemoteTemplate)
{
    Side fresh;
    editor.enter(StmcSrv::StateTyp_GeneralMulti);
    fresh.enter(StmcSrv::StateTyp_GeneralMulti);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Song));
    // The instrument's mixing voice 4 into the editor; the instrument then
    // forgets it, so that only the editor's answer brings it back.
    ASSERT_GT(dumpFromInstrument({0x0E, 0x31, 0x04}).size(), 2u);
    instrument.withMemory([](vi::Memory& m) { m.eraseMixingVoice(4); });
    // The remote edit buffer stored as template 1.
    CMA::Assistant& a = editor.engine.assistant;
    std::mt19937 random(53);
    BulkTest::randomizeRemote(*a.getRemoteModel(), random);
    storeQuietly(editor, BulkTest::retargeted(editor.ask(0x0E, 0x6F, 0x00), 0x60, 0x01));
    ASSERT_FALSE(editor.stored(ContSrv::ContType_Remote, 1).empty());

    roundTrip(fresh, {{0x0E, 0x31, 0x04}, {0x0E, 0x60, 0x01}});
}

// Favourite flags set on the editor's side travel with their bank's block.
TEST_F(RoundTrip, FavouriteFlagsSetInTheEditor)
{
    Side fresh;
    editor.enter(StmcSrv::StateTyp_GeneralVoice);
    fresh.enter(StmcSrv::StateTyp_GeneralVoice);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Voice));
    instrumentVoice(false);
    // User voice 3F 09 01 in both libraries, a favourite in the editor's.
    const Messages voice = BulkTest::retargeted(editor.ask(0x0E, 0x0F, 0x00), 0x0A, 0x01);
    storeQuietly(editor, voice);
    storeQuietly(fresh, voice);
    const std::uint32_t number = CMA::JobTools::getVoiceContentNumber(0x3F, 0x09, 0x01);
    ASSERT_EQ(editor.engine.assistant.getWork()->setContentFavoriteFlag(ContSrv::ContType_Voice, number,
                                                                        ContSrv::ContFavoriteFlag_On, false),
              ContSrv::ContRes_Success);
    const Messages block = editor.ask(0x71, 0x0A, 0x00);
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(BulkTest::dataOf(block[0]).at(1), 1) << "the flag in its voice's byte";
    roundTrip(fresh, {{0x71, 0x0A, 0x00}});
}

// Two interleaved headers: the second replaces the first, so the blocks and
// the footer that follow go to the second header's target and the first's
// keeps what it held.
TEST_F(RoundTrip, TheSecondOfTwoInterleavedHeadersReplacesTheFirst)
{
    editor.enter(StmcSrv::StateTyp_GeneralVoice);
    forwarding = false;
    CMA::Assistant& a = editor.engine.assistant;
    const Messages before = editor.ask(0x0E, 0x0F, 0x00);
    std::mt19937 random(59);
    BulkTest::randomizeVoice(*a.getVoiceModel(0), *a.getMultiModel(), *a.getArpeggioModel(), 0, random,
                             "Second Header");
    const Messages other = BulkTest::retargeted(editor.ask(0x0E, 0x0F, 0x00), 0x0A, 0x02);
    editor.send(before);
    ASSERT_EQ(editor.ask(0x0E, 0x0F, 0x00), before);

    Messages interleaved = {BulkTest::dump(0, {0x0E, 0x0F, 0x00})};
    interleaved.insert(interleaved.end(), other.begin(), other.end());
    editor.send(interleaved);
    EXPECT_EQ(editor.ask(0x0E, 0x0F, 0x00), before) << "the first header's target kept its voice";
    EXPECT_EQ(editor.ask(0x0E, 0x0A, 0x02), other) << "the second header's target took the transfer";
}

// The editor's answer to a waveform name request carries its user
// waveform names (a library with the editor's capacities: a list needs all
// sixteen of its waveforms); the instrument keeps the list with one
// acknowledge, and its own answer to the same request is that list.
TEST_F(RoundTrip, UserWaveformNamesReachTheInstrument)
{
    Side library(ContentTest::ProductCapacities);
    wire(library);
    library.enter(StmcSrv::StateTyp_GeneralVoice);
    instrument.setModeSilently(static_cast<std::uint8_t>(vi::Mode::Voice));
    // List 01 holds the waveforms 17 to 32.
    BulkTest::addContent(*library.engine.contentServer, ContSrv::ContType_Waveform, 18, "Kick Loop");
    instrument.clearJournal();
    const Messages sent = library.ask(0x70, 0x20, 0x01);
    ASSERT_EQ(sent.size(), 1u);
    const Bytes data = BulkTest::dataOf(sent[0]);
    ASSERT_EQ(data.size(), 448u);
    EXPECT_EQ(std::string(data.begin() + 28, data.begin() + 37), "Kick Loop") << "the second name of the list";
    EXPECT_EQ(count(vi::Outcome::Acked), 1u) << firstNote(vi::Outcome::Refused);
    EXPECT_EQ(dumpFromInstrument({0x70, 0x20, 0x01}), sent);
}

} // namespace
