// Round trips between two engines: one answers a request from models
// holding random in-range values, the other receives that answer as the
// instrument would send it and answers the same request with the same
// messages.

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/BulkMsgType.h"
#include "bulkdump/tests/RandomModels.h"
#include "bulkdump/tests/TransferFixture.h"
#include "content/ContentTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/LeafText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BDA;
using BulkTest::dataOf;
using BulkTest::Messages;
using BulkTest::retargeted;
using BulkTest::Side;
using TestSupport::Bytes;
using TestSupport::hex;

// True when each message has at least 13 bytes and everything between its first and last byte, the
// SysEx frame, stays within 7 bits. An empty list passes, so expectSameAnswer checks the count
// first.
bool dataBytesOnly(const Messages& messages)
{
    for (const Bytes& m : messages)
        if (m.size() < 13 || !std::all_of(m.begin() + 1, m.end() - 1, [](unsigned char c) { return c <= 0x7F; }))
            return false;
    return true;
}

// The data blocks of a transfer, without its header and footer.
Messages dataBlocks(const Messages& transfer)
{
    // With fewer than two messages there is no header and footer to strip, and the iterators would
    // cross; five messages yield the middle three.
    return transfer.size() < 2 ? Messages{} : Messages(transfer.begin() + 1, transfer.end() - 1);
}

// GoogleTest builds this anew for each test, so what one test stores in either engine is not seen
// by the next.
struct RoundTrip : ::testing::Test {
    void randomVoice(Side& side, std::uint16_t part, std::uint8_t type, unsigned seed)
    {
        CMA::Assistant& a = side.engine.assistant;
        // Initialising for the type comes first; done after the draw it would reset the random
        // values.
        a.getVoiceModel(part)->initialize(type, false);
        std::mt19937 random(seed);
        BulkTest::randomizeVoice(*a.getVoiceModel(part), *a.getMultiModel(), *a.getArpeggioModel(), part, random,
                                 "Round Trip");
    }
    // What first answers, sent to second, answered by second again.
    void expectSameAnswer(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo, const Messages& sent)
    {
        // More than two messages means at least one data block between header and footer. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GT(sent.size(), 2u);
        EXPECT_TRUE(dataBytesOnly(sent));
        second.send(sent);
        EXPECT_EQ(second.core.assistant.getCurrentMessageId(), 0);
        const Messages again = second.ask(hi, mid, lo);
        ASSERT_EQ(again.size(), sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(again[i], sent[i]) << "block " << i << ": " << hex(sent[i]);
    }

    Side first;
    Side second;
};

TEST_F(RoundTrip, VoiceEditBuffersReachTheSecondEngine)
{
    struct Case {
        const char* what;
        std::uint8_t type, target;
    };
    const Case cases[] = {{"normal", 0, 0x0F}, {"drum", 1, 0x2F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first.enter(StmcSrv::StateTyp_GeneralVoice);
        second.enter(StmcSrv::StateTyp_GeneralVoice);
        randomVoice(first, 0, c.type, 7 + c.type);
        // Second starts from an initialised voice of the same type, so the name checked at the end
        // has to arrive with the messages.
        second.engine.assistant.getVoiceModel(0)->initialize(c.type, false);
        expectSameAnswer(0x0E, c.target, 0x00, first.ask(0x0E, c.target, 0x00));
        EXPECT_EQ(CMA::detail::leafText(second.engine.assistant.getVoiceModel(0)->common.name), "Round Trip");
    }
}

TEST_F(RoundTrip, AUserVoiceIsStoredAndAnsweredWithTheSameDataBlocks)
{
    first.enter(StmcSrv::StateTyp_GeneralVoice);
    randomVoice(first, 0, 0, 11);
    const Messages voice = first.ask(0x0E, 0x0F, 0x00);
    // The edit buffer's answer is readdressed to a user voice, so that second files it in its
    // store.
    second.send(retargeted(voice, 0x0A, 0x05));
    EXPECT_FALSE(second.stored(ContSrv::ContType_Voice, 0x3F0905).empty());
    const Messages again = second.ask(0x0E, 0x0A, 0x05);
    // The header now names the stored voice rather than the edit buffer, so whole transfers cannot
    // match; only the blocks between header and footer are compared.
    EXPECT_EQ(again.front(), BulkTest::dump(0, {0x0E, 0x0A, 0x05}));
    EXPECT_EQ(dataBlocks(again), dataBlocks(voice));
}

TEST_F(RoundTrip, APartVoiceAnswerCarriesItsOwnPartsEq)
{
    first.enter(StmcSrv::StateTyp_GeneralMulti);
    CMA::MultiParameterModel& multi = *first.engine.assistant.getMultiModel();
    std::mt19937 random(5);
    BulkTest::randomize(multi.parts[5].eq.param8, random);
    const Messages answer = first.ask(0x0E, 0x30, 0x05);
    ASSERT_GT(answer.size(), 2u);
    // Three answers to one request isolate the dependency: redrawing part 1's EQ must not change
    // the bytes, redrawing part 5's must. The fixed seed makes the draws repeatable, so the
    // outcome does not vary from run to run.
    BulkTest::randomize(multi.parts[1].eq.param8, random);
    EXPECT_EQ(first.ask(0x0E, 0x30, 0x05), answer) << "another part's EQ is not in it";
    BulkTest::randomize(multi.parts[5].eq.param8, random);
    EXPECT_NE(first.ask(0x0E, 0x30, 0x05), answer) << "its own part's EQ is";
}

TEST_F(RoundTrip, StoredContentsAreReceivedStoredAndAnsweredAlike)
{
    // First stores its random edit buffers under a bank number, answers
    // that number, and second takes the answer into its own store.
    std::mt19937 random(17);
    CMA::Assistant& a = first.engine.assistant;
    struct Case {
        const char* what;
        std::uint32_t state;
        bool master;
        std::uint8_t editBuffer, bank, number;
        std::uint32_t type, content;
    };
    const Case cases[] = {
        {"performance", StmcSrv::StateTyp_GeneralPerformance, false, 0x4F, 0x40, 0x01, ContSrv::ContType_Performance,
         1},
        {"master", StmcSrv::StateTyp_GeneralVoice, true, 0x7F, 0x70, 0x01, ContSrv::ContType_Master, 1},
        {"remote template", StmcSrv::StateTyp_GeneralVoice, false, 0x6F, 0x60, 0x01, ContSrv::ContType_Remote, 1},
    };
    BulkTest::randomizeMulti(*a.getMultiModel(), *a.getArpeggioModel(), 4, random);
    BulkTest::randomizeMaster(*a.getMasterModel(), random);
    BulkTest::randomizeRemote(*a.getRemoteModel(), random);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first.enter(c.state, c.master);
        const Messages live = first.ask(0x0E, c.editBuffer, 0x00);
        ASSERT_GT(live.size(), 2u);
        // First sends its own answer back to itself under the bank address, which fills its store
        // through the same receive path that second uses.
        first.send(retargeted(live, c.bank, c.number));
        ASSERT_FALSE(first.stored(c.type, c.content).empty());
        const Messages stored = first.ask(0x0E, c.bank, c.number);
        EXPECT_EQ(dataBlocks(stored), dataBlocks(live));
        // Second never enters the state in this test: the transfer is addressed to its store, not
        // to an edit buffer.
        expectSameAnswer(0x0E, c.bank, c.number, stored);
        EXPECT_EQ(second.stored(c.type, c.content), first.stored(c.type, c.content));
    }
}

TEST_F(RoundTrip, ASystemBlockEndsItsTransferAndIsAcknowledgedOnPortsFourAndFiveOnly)
{
    const Messages system = first.ask(0x00, 0x00, 0x00);
    // A system block travels as one message without header or footer, so expectSameAnswer, which
    // wants more than two messages, does not apply.
    ASSERT_EQ(system.size(), 1u);
    for (DevicePortNum port :
         {DevicePort_Editor, DevicePort_BulkJob, DevicePort_Forward, DevicePort_Remote, DevicePort_Silent}) {
        SCOPED_TRACE(port);
        // Cleared for each port, otherwise acknowledgements from earlier rounds would be counted
        // again.
        second.core.bridge->sent.clear();
        EXPECT_EQ(second.receive(system.front(), port), BulkMsg_Dump);
        std::vector<DevicePortNum> acknowledged;
        // A length of five bytes is how this test recognises an acknowledgement among the sent
        // messages.
        for (const auto& s : second.core.bridge->sent)
            if (s.bytes.size() == 5)
                acknowledged.push_back(s.port);
        // Forward and Remote must each get exactly one, sent on the port the block came in on; the
        // other three ports get none.
        const bool expected = port == DevicePort_Forward || port == DevicePort_Remote;
        EXPECT_EQ(acknowledged, expected ? std::vector<DevicePortNum>{port} : std::vector<DevicePortNum>{});
    }
}

TEST_F(RoundTrip, MultiPerformanceMasterAndRemoteEditBuffersReachTheSecondEngine)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        bool master;
        std::uint8_t target;
    };
    const Case cases[] = {
        {"multi", StmcSrv::StateTyp_GeneralMulti, false, 0x5F},
        {"performance", StmcSrv::StateTyp_GeneralPerformance, false, 0x4F},
        {"master", StmcSrv::StateTyp_GeneralVoice, true, 0x7F},
        {"remote", StmcSrv::StateTyp_GeneralVoice, false, 0x6F},
    };
    std::mt19937 random(29);
    CMA::Assistant& a = first.engine.assistant;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The generator runs on across the cases, so each one sees new values and second cannot
        // pass with what the previous case left in it.
        BulkTest::randomizeMulti(*a.getMultiModel(), *a.getArpeggioModel(), 16, random);
        BulkTest::randomizeMaster(*a.getMasterModel(), random);
        BulkTest::randomizeRemote(*a.getRemoteModel(), random);
        first.enter(c.state, c.master);
        second.enter(c.state, c.master);
        expectSameAnswer(0x0E, c.target, 0x00, first.ask(0x0E, c.target, 0x00));
    }
}

// What a part-voice transfer finds in the receiver's temporary multi and
// arpeggio models: their flat images and the insertion switch counter.
struct Scratch {
    std::vector<unsigned char> multi;
    std::vector<unsigned char> arpeggio;
    // scratchOf puts 0xFF here when the part has no counter, which keeps that apart from a count
    // of 0.
    std::uint8_t insertionSwitches = 0;
    bool operator==(const Scratch&) const = default;
};

std::vector<unsigned char> imageOf(ModelSrv::ModelPart& part)
{
    // createMemoryImage hands over a buffer that is given back through destroyMemoryImage, so the
    // bytes are copied first. A null image gives an empty vector.
    std::uint32_t size = 0;
    void* image = part.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    const auto* bytes = static_cast<const unsigned char*>(image);
    std::vector<unsigned char> copy(bytes, bytes + (image != nullptr ? size : 0));
    ModelSrv::ModelPart::destroyMemoryImage(image);
    return copy;
}

Scratch scratchOf(CMA::TemporaryCoreModel& model)
{
    CMA::MultiParameterModel& multi = *model.getMultiModel();
    const std::uint8_t* counter = multi.parts[0].getInsertionSwitchCounter();
    return {imageOf(multi), imageOf(*model.getArpeggioModel()), counter != nullptr ? *counter : std::uint8_t{0xFF}};
}

TEST_F(RoundTrip, EveryPartVoiceHeaderFindsTheTemporaryMultiAndArpeggioAsJustInitialised)
{
    // A part-voice header may initialise only what the blocks since the
    // previous one wrote; whatever came between, the models must be those
    // of a whole initialisation.
    CMA::Assistant& a = first.engine.assistant;
    std::mt19937 random(31);
    BulkTest::randomizeMulti(*a.getMultiModel(), *a.getArpeggioModel(), 16, random);
    for (std::uint16_t part = 0; part < 16; ++part) {
        // Parts 3 and 9 are drums. The bank bytes written to the part and the type given to
        // randomVoice follow the same flag, so the part's voice selection agrees with the content
        // of its voice model.
        const bool drum = part == 3 || part == 9;
        const std::uint8_t bank[2] = {0x3F, static_cast<std::uint8_t>(drum ? 0x20 : 0x05)};
        a.getMultiModel()->parts[part].voice.writeValue(&bank[0], 0, false);
        a.getMultiModel()->parts[part].voice.writeValue(&bank[1], 1, false);
        randomVoice(first, part, drum ? 1 : 0, 40 + part);
    }
    const Messages multi = first.ask(0x0E, 0x5F, 0x00);
    std::vector<Messages> voices;
    // The answers are collected once all parts are filled; from here on the cases only replay them
    // to second.
    for (std::uint8_t part = 0; part < 16; ++part)
        voices.push_back(first.ask(0x0E, 0x30, part));
    ASSERT_GT(multi.size(), 2u);
    for (const Messages& voice : voices)
        ASSERT_GT(voice.size(), 2u);

    // The reference is a separate temporary model, initialised in full. scratchOf copies its
    // content, so it can be destroyed before the comparisons start.
    CMA::TemporaryCoreModel* fresh = second.engine.assistant.getJobTools()->createTemporaryModel();
    ASSERT_NE(fresh, nullptr);
    CMA::JobTools::initTemporaryMultiModel(fresh, StmcSrv::StateTyp_Void);
    CMA::JobTools::initTemporaryArpeggioModel(fresh, false, 0, true);
    const Scratch initial = scratchOf(*fresh);
    CMA::JobTools::destroyTemporaryModel(fresh);

    // A step sends messages, or (when empty) has second answer a request
    // for a user voice, which loads it into the temporary models.
    const auto blocks = [&](std::uint8_t part, std::size_t first, std::size_t count) {
        const Messages& voice = voices[part];
        return Messages(voice.begin() + static_cast<std::ptrdiff_t>(first),
                        voice.begin() + static_cast<std::ptrdiff_t>(first + count));
    };
    struct Case {
        const char* what;
        std::vector<Messages> steps;
    };
    std::vector<Case> cases = {
        {"a full sync", {multi}},
        {"parts out of order, one twice", {voices[5], voices[2], voices[2], voices[15], voices[0]}},
        {"voice blocks and a reverb block outside any transfer",
         {voices[4], blocks(4, 1, 3), voices[7], blocks(1, 1, 2), voices[8]}},
        {"a multi transfer between part voices", {voices[1], multi, voices[2]}},
        {"a stored voice asked for between part voices", {voices[6], {}, voices[11]}},
        {"a header without its footer", {blocks(12, 0, 3), voices[13], voices[14]}},
    };
    // The full sync becomes 17 steps: the multi transfer and then the 16 part voices in order.
    for (const Messages& voice : voices)
        cases[0].steps.push_back(voice);
    // The cases share one receiving engine, so each also starts from whatever the one before left
    // in the temporary models.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t headers = 0;
        for (const Messages& step : c.steps) {
            if (step.empty()) {
                second.ask(0x0E, 0x0A, 0x05);
                continue;
            }
            for (const Bytes& message : step) {
                // Messages go in one at a time so that the models can be inspected straight after
                // a header, before the blocks that follow write to them.
                second.core.receive(message);
                const Bytes address = BulkTest::addressOf(message);
                if (address.size() != 3 || address[0] != 0x0E || address[1] != 0x30)
                    continue;
                ++headers;
                SCOPED_TRACE("part " + std::to_string(address[2]));
                EXPECT_TRUE(scratchOf(*second.core.assistant.getTemporaryModel()) == initial);
            }
        }
        // Without this, a case whose messages matched no header would pass without comparing
        // anything.
        EXPECT_GT(headers, 0u);
    }
}

} // namespace
