// Whole transfers through the editor-core stand-in: what the editor answers
// to a request, received back under another header, stored or reflected by
// the job toolbox.

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/BulkMsgType.h"
#include "bulkdump/Utility.h"
#include "bulkdump/tests/BulkFrames.h"
#include "bulkdump/tests/ContentEntries.h"
#include "bulkdump/tests/TransferFixture.h"
#include "content/ContentTypes.h"
#include "content/Work.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/LeafText.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace BDA;

class Transfer : public ::testing::Test, public BulkTest::Side {};
using BulkTest::addressOf;
using BulkTest::Messages;
using TestSupport::Bytes;

// The steps form one continuous session: each begins with the header state, open or forgotten,
// that the step before it left, so none can be moved or dropped alone.
TEST_F(Transfer, WorkedExamplesThroughTheReceivePath)
{
    enter(StmcSrv::StateTyp_GeneralVoice);
    // The answer is a header, the data blocks and a footer, so voice[1] is the first data block.
    const std::vector<Bytes> voice = ask(0x0E, 0x0F, 0x00);
    ASSERT_GT(voice.size(), 2u);
    const Bytes common = voice[1];
    ASSERT_EQ(addressOf(common), (Bytes{0x40, 0x00, 0x00}));

    struct Step {
        const char* what;
        Messages messages;
        std::uint16_t messageId; // shown afterwards
        const char* line;        // a line of the debug log, or none
    };
    Bytes wrongSum = common;
    // The checksum is the last byte but one, before the closing F7. Flipping its lowest bit
    // changes the sum and still leaves a valid seven-bit data byte.
    wrongSum[wrongSum.size() - 2] ^= 0x01;
    const Messages data(voice.begin() + 1, voice.end() - 1);
    // Ids 40, 44 and 45 accompany refusals here, and 11 is shown while a header is open. For
    // example, header 00 05 shows 11, footer 00 06 does not match it and gives 44, and the same
    // data block then finds no block: the mismatched footer closed the transfer. A checksum error
    // gives 40 but leaves the header open, so the good block after it shows 11 again.
    const Step steps[] = {
        {"data without a header", {common}, 0, "not found block [ 40, 00, 00 ]"},
        {"a preset bank's header", {BulkTest::dump(0, {0x0E, 0x00, 0x05})}, 11, nullptr},
        {"its data", {common}, 11, nullptr},
        {"a wrong checksum", {wrongSum}, 40, nullptr},
        {"the header stays", {common}, 11, nullptr},
        {"another footer", {BulkTest::dump(0, {0x0F, 0x00, 0x06})}, 44, "JOB::Result"},
        {"data after it", {common}, 0, "not found block"},
        {"the multi header", {BulkTest::dump(0, {0x0E, 0x5F, 0x00})}, 45, "mode error"},
        {"the header again", {BulkTest::dump(0, {0x0E, 0x00, 0x05})}, 11, nullptr},
        // A footer with none of its voice's blocks before it stores nothing.
        {"a footer alone", {BulkTest::dump(0, {0x0F, 0x00, 0x05})}, 44, "arrived damaged or not once"},
        {"the header once more", {BulkTest::dump(0, {0x0E, 0x00, 0x05})}, 11, nullptr},
        {"all its data", data, 11, nullptr},
        // A preset bank is not stored: the footer's store answers nothing done.
        {"its footer", {BulkTest::dump(0, {0x0F, 0x00, 0x05})}, 44, "storeForReceivedSysExBulk"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A capture for each step keeps a log line of an earlier step from satisfying this one.
        JSTD::JDebug::Capture capture;
        for (const Bytes& m : s.messages)
            receive(m);
        // The id is read after the last message of the step, so a step with many blocks says
        // nothing about the ids shown in between.
        EXPECT_EQ(core.assistant.getCurrentMessageId(), s.messageId);
        if (s.line != nullptr) {
            EXPECT_NE(capture.text().find(s.line), std::string::npos) << capture.text();
        }
    }
}

// Reads the live model of the part, not the content store, so it shows whether a transfer touched
// the edit buffer.
std::string voiceName(CMA::Testing::Engine& engine, std::uint16_t part)
{
    return CMA::detail::leafText(engine.assistant.getVoiceModel(part)->common.name);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The calling thread's nice value.
int threadNice()
{
    // On Linux the nice value belongs to a thread and 0 means the caller, so this sees a change
    // only when made on the thread that runs the test.
    return getpriority(PRIO_PROCESS, 0);
}

// Where a transfer addressed to 0A 02 is stored: the middle byte is one less than in the address
// and the last is the same, so 0A 03 goes to 0x3F0903.
constexpr std::uint32_t storedVoice = 0x3F0902;

TEST_F(Transfer, AVoiceIsStoredAndSpoiltTransfersLeaveModelsAndStoreAsTheyWere)
{
    enter(StmcSrv::StateTyp_GeneralVoice);
    // Two names tell the copies apart: "Sent Voice" travels in the transfer, and "Live Voice", set
    // after the answer was taken, must stay in the model.
    engine.assistant.getVoiceModel(0)->common.name.setString("Sent Voice", false);
    const Messages toBank = BulkTest::retargeted(ask(0x0E, 0x0F, 0x00), 0x0A, 0x02);
    ASSERT_GT(toBank.size(), 3u);
    engine.assistant.getVoiceModel(0)->common.name.setString("Live Voice", false);
    enter(StmcSrv::StateTyp_GeneralMulti);

    Messages mismatch = toBank;
    // The header still says 0A 02, so only the last address byte of the footer disagrees.
    mismatch.back() = BulkTest::dump(0, {0x0F, 0x0A, 0x03});
    const Messages headless(toBank.begin() + 1, toBank.end());
    Messages shortBlock = toBank;
    Bytes shorter = BulkTest::dataOf(toBank[1]);
    shorter.pop_back();
    // The block is built anew around the data with one byte missing, instead of being cut, so that
    // it remains a complete message with its closing bytes.
    shortBlock[1] = BulkTest::dump(0, addressOf(toBank[1]), shorter);
    Messages wrongSum = toBank;
    wrongSum[2][wrongSum[2].size() - 2] ^= 0x01;
    struct Spoilt {
        const char* what;
        // A reference, not a copy: the transfers must outlive the table, as the locals above do.
        const Messages& messages;
    };
    const Spoilt spoilt[] = {
        {"footer of another voice", mismatch},
        {"data without a header", headless},
        {"a block of the wrong length", shortBlock},
        {"a checksum error", wrongSum},
    };
    // The spoilt transfers come before the whole one because each check needs an empty store.
    for (const Spoilt& s : spoilt) {
        SCOPED_TRACE(s.what);
        JSTD::JDebug::Capture capture;
        for (const Bytes& m : s.messages)
            receive(m);
        EXPECT_TRUE(stored(ContSrv::ContType_Voice, storedVoice).empty());
        EXPECT_EQ(voiceName(engine, 0), "Live Voice");
        EXPECT_NE(capture.text(), "") << "each says why";
    }

    // The whole transfer, after all of them.
    for (const Bytes& m : toBank)
        EXPECT_EQ(core.receive(m), BulkMsg_Dump);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 0);
    EXPECT_FALSE(stored(ContSrv::ContType_Voice, storedVoice).empty());
    std::string name;
    engine.assistant.getWork()->getContentName(ContSrv::ContType_Voice, storedVoice, name);
    EXPECT_NE(name.find("Sent Voice"), std::string::npos) << name;
    // Storing into a bank leaves the live voice alone even when the transfer succeeds.
    EXPECT_EQ(voiceName(engine, 0), "Live Voice");
    EXPECT_EQ(engine.assistant.getReceivedControlTool()->bulkHeaderAddressMid(), 0xFF) << "the footer forgets it";
}

// A footer commits only when every data block of its header's frame came
// once, in whatever order: a block lost, late (after the footer) or twice
// and the voice is not stored.
TEST_F(Transfer, AFooterCommitsOnlyWhenEachBlockOfItsFrameCameOnce)
{
    enter(StmcSrv::StateTyp_GeneralVoice);
    const Messages toBank = BulkTest::retargeted(ask(0x0E, 0x0F, 0x00), 0x0A, 0x02);
    // The positions used below rest on this count: the header is at 0, the blocks at 1 to 24 and
    // the footer at 25.
    ASSERT_EQ(toBank.size(), 26u) << "header, 24 blocks, footer";
    enter(StmcSrv::StateTyp_GeneralMulti);
    Messages lost = toBank;
    lost.erase(lost.begin() + 5);
    Messages late = toBank;
    // Rotating by one takes block 5 to the very end and moves the rest down, so the footer lands
    // at 24 and the block at 25, after it.
    std::rotate(late.begin() + 5, late.begin() + 6, late.end());
    Messages twice = toBank;
    // The second copy goes in right behind the first, which makes 27 messages with no block
    // missing: only the repetition can be the reason for refusal.
    twice.insert(twice.begin() + 6, toBank[5]);
    Messages lastLost = toBank;
    // The last block stands just before the footer, so the end of the data is missing while header
    // and footer still match.
    lastLost.erase(lastLost.end() - 2);
    Messages reversed = toBank;
    // Header and footer keep their places; only the 24 blocks between them are turned round.
    std::reverse(reversed.begin() + 1, reversed.end() - 1);
    struct Case {
        const char* what;
        const Messages& messages;
        bool stored;
    };
    const Case cases[] = {
        {"a block lost", lost, false},      {"a block after the footer", late, false}, {"a block twice", twice, false},
        {"the last lost", lastLost, false}, {"in reverse order", reversed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing stored before: the one case that stores comes last.
        ASSERT_TRUE(stored(ContSrv::ContType_Voice, storedVoice).empty());
        JSTD::JDebug::Capture capture;
        send(c.messages);
        EXPECT_EQ(!stored(ContSrv::ContType_Voice, storedVoice).empty(), c.stored);
        // The log must name the reason in exactly the cases that store nothing, so the reversed
        // transfer must also be free of it.
        EXPECT_EQ(capture.text().find("arrived damaged or not once") != std::string::npos, !c.stored) << capture.text();
    }
}

TEST_F(Transfer, AChecksumErrorSpoilsOnlyItsOwnTransfer)
{
    enter(StmcSrv::StateTyp_GeneralVoice);
    const Messages toBank = BulkTest::retargeted(ask(0x0E, 0x0F, 0x00), 0x0A, 0x02);
    enter(StmcSrv::StateTyp_GeneralMulti);
    Bytes wrongSum = toBank[1];
    wrongSum[wrongSum.size() - 2] ^= 0x01;

    JSTD::JDebug::Capture capture;
    receive(toBank.front());
    EXPECT_EQ(receive(wrongSum), BulkMsg_CheckSumError);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 40);
    // Starting at 1 sends the damaged block again, this time intact. Every block has then arrived
    // in good form once, and the transfer is still refused: a resend does not heal it.
    for (std::size_t i = 1; i < toBank.size(); ++i)
        receive(toBank[i]); // later blocks are still found: the header stays
    EXPECT_EQ(count(capture.text(), "not found block"), 0u) << capture.text();
    EXPECT_NE(capture.text().find("a block of this transfer arrived damaged"), std::string::npos);
    // The refusal was shown once, at the damaged block: the footer closes
    // what is open and shows nothing more.
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 0);
    EXPECT_TRUE(stored(ContSrv::ContType_Voice, storedVoice).empty());

    // The next header starts afresh.
    for (const Bytes& m : toBank)
        receive(m);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 0);
    EXPECT_FALSE(stored(ContSrv::ContType_Voice, storedVoice).empty());
}

TEST_F(Transfer, ABlockCutShortInsideATransferSpoilsIt)
{
    enter(StmcSrv::StateTyp_GeneralVoice);
    const Messages toBank = BulkTest::retargeted(ask(0x0E, 0x0F, 0x00), 0x0A, 0x02);
    ASSERT_GT(toBank.size(), 3u);
    enter(StmcSrv::StateTyp_GeneralMulti);
    // Cut this short, the check cannot tell the block from another maker's
    // message; it still opens as this model's dump.
    for (std::size_t cut : {6u, 7u, 8u, 9u}) {
        SCOPED_TRACE(cut);
        Messages spoilt = toBank;
        // The address stands at bytes 8 to 10, so none of these lengths keeps it whole: 8 ends
        // just before it and 9 keeps one byte. Checksum and F7 are gone as well.
        spoilt[1].resize(cut);
        send(spoilt);
        // The id is read after the footer, the last message sent, which refuses the transfer
        // although its other blocks were whole.
        EXPECT_EQ(core.assistant.getCurrentMessageId(), 44);
        EXPECT_TRUE(stored(ContSrv::ContType_Voice, storedVoice).empty());
    }
    // Another maker's short message leaves the transfer whole.
    Messages other = toBank;
    // As short as the shortest cut above, but with 41 as its second byte where this model's
    // messages have 43.
    other.insert(other.begin() + 1, Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0xF7});
    send(other);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 0);
    EXPECT_FALSE(stored(ContSrv::ContType_Voice, storedVoice).empty());
}

// A set 0C 50 02, 0C 10 00, 11 01 00 (the end block that first clears every
// mixing voice) whose mixing-voice file arrives damaged.
TEST_F(Transfer, ADamagedFileDumpSpoilsItsSetAndKeepsTheMixingVoices)
{
    ContSrv::Work& work = *engine.assistant.getWork();
    const std::uint32_t mixZero = work.getMixingVoiceNumber(ContSrv::ContType_Template, 0, 0);
    // Both targets exist beforehand, so the test can see whether a refused set clears or
    // overwrites them.
    BulkTest::addContent(*engine.contentServer, ContSrv::ContType_Voice, mixZero, "Mix Zero");
    BulkTest::addContent(*engine.contentServer, ContSrv::ContType_Template, 2, "Two");
    const Bytes file = {0x00, 0x00, 0x00, 0x03, 0x00, 0x05, 0x06}; // no name, the bytes 05 06
    const Bytes templateFile = BulkTest::dump(0, {0x0C, 0x50, 0x02}, file);
    const Bytes mixingFile = BulkTest::dump(0, {0x0C, 0x10, 0x00}, file);
    const Bytes endBlock = BulkTest::dump(0, {0x11, 0x01, 0x00});
    Bytes wrongSum = mixingFile;
    wrongSum[wrongSum.size() - 2] ^= 0x01;
    Bytes wrongCount = mixingFile;
    // Byte 6 belongs to the byte count in front of the address, so the message now announces more
    // than the seven data bytes it carries.
    wrongCount[6] += 1;
    const struct {
        const char* what;
        const Bytes& damaged;
    } cases[] = {{"a wrong checksum", wrongSum}, {"a wrong byte count", wrongCount}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        JSTD::JDebug::Capture capture;
        // The classifications come back in sending order, so types[1] is that of the damaged file.
        const std::vector<BulkMsgType> types = send({templateFile, c.damaged, endBlock});
        EXPECT_EQ(types.front(), BulkMsg_Dump);
        EXPECT_NE(types[1], BulkMsg_Dump);
        EXPECT_EQ(core.assistant.getCurrentMessageId(), 44);
        EXPECT_NE(capture.text().find("arrived damaged"), std::string::npos) << capture.text();
        std::string name;
        // The end block arrived intact, so a surviving name shows that it did not clear the mixing
        // voices for a damaged set.
        EXPECT_EQ(work.getContentName(ContSrv::ContType_Voice, mixZero, name), ContSrv::ContRes_Success);
        EXPECT_EQ(name, "Mix Zero");
        // The template's own file arrived whole, yet it is not stored either: the set is taken
        // entirely or not at all.
        EXPECT_TRUE(stored(ContSrv::ContType_Template, 2).empty());
    }
    // The next set, whole, is taken.
    send({templateFile, mixingFile, endBlock});
    EXPECT_EQ(stored(ContSrv::ContType_Template, 2), (std::vector<unsigned char>{0x05, 0x06}));
    EXPECT_EQ(stored(ContSrv::ContType_Voice, mixZero), (std::vector<unsigned char>{0x05, 0x06}));
}

TEST_F(Transfer, AStoringFooterPutsThePriorityBackAlsoWhenTheStoreFails)
{
    enter(StmcSrv::StateTyp_GeneralVoice);
    const Messages voice = ask(0x0E, 0x0F, 0x00);
    enter(StmcSrv::StateTyp_GeneralMulti);
    // Taken before the first store and compared after both the successful and the failing one, so
    // a change left behind by either path shows.
    const int before = threadNice();
    send(BulkTest::retargeted(voice, 0x0A, 0x02));
    EXPECT_FALSE(stored(ContSrv::ContType_Voice, storedVoice).empty());
    EXPECT_EQ(threadNice(), before);
    // A remote template the content server has no room for: its store fails.
    const Messages remote = BulkTest::retargeted(ask(0x0E, 0x6F, 0x00), 0x60, 0x31);
    ASSERT_GT(remote.size(), 2u);
    JSTD::JDebug::Capture capture;
    send(remote);
    EXPECT_EQ(core.assistant.getCurrentMessageId(), 44);
    EXPECT_NE(capture.text().find("storeForReceivedSysExBulk"), std::string::npos) << capture.text();
    EXPECT_EQ(threadNice(), before);
}

TEST_F(Transfer, AsOrdinaryUserAStoringTransferStoresAndSaysTheRefusalOnce)
{
    // Giving up privileges would affect all later tests of this process, so the body runs in a
    // child, chosen by its full name.
    const TestSupport::ChildResult child =
        TestSupport::runTestInChild("Transfer.DISABLED_StoringAsOrdinaryUserInAChild");
    EXPECT_EQ(child.status, 0) << child.output;
}

// The DISABLED_ prefix keeps this out of an ordinary run; the check for the child also covers a
// run that includes disabled tests.
TEST_F(Transfer, DISABLED_StoringAsOrdinaryUserInAChild)
{
    if (!TestSupport::isTestChild())
        GTEST_SKIP() << "runs in a child process";
    if (!TestSupport::becomeOrdinaryUser())
        GTEST_SKIP() << "this process cannot become an ordinary user";
    enter(StmcSrv::StateTyp_GeneralVoice);
    const Messages voice = ask(0x0E, 0x0F, 0x00);
    enter(StmcSrv::StateTyp_GeneralMulti);
    JSTD::JDebug::Capture capture;
    const int before = threadNice();
    // Two transfers are needed to tell a refusal logged once from one logged for each store. They
    // go to 0x3F0902 and 0x3F0903.
    for (std::uint8_t program : {0x02, 0x03}) {
        send(BulkTest::retargeted(voice, 0x0A, program));
        EXPECT_FALSE(stored(ContSrv::ContType_Voice, 0x3F0900u + program).empty());
    }
    EXPECT_EQ(threadNice(), before);
    EXPECT_EQ(count(capture.text(), "SetThreadPriority failed."), 1u) << capture.text();
}

TEST_F(Transfer, BulkJobsSendTheWholeEditBufferOnTheBulkJobPort)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        bool master, drum;
        // A plain function pointer suffices because the lambdas below capture nothing; their auto
        // parameter becomes CMA::ModelInterface through the conversion.
        std::uint32_t (*job)(CMA::ModelInterface&);
        std::uint8_t target;
    };
    const Case cases[] = {
        {"normal voice", StmcSrv::StateTyp_GeneralVoice, false, false, [](auto& c) { return c.jobVoiceBulk(); }, 0x0F},
        {"drum voice", StmcSrv::StateTyp_GeneralVoice, false, true, [](auto& c) { return c.jobVoiceBulk(); }, 0x2F},
        {"multi", StmcSrv::StateTyp_GeneralMulti, false, false, [](auto& c) { return c.jobMixBulk(); }, 0x5F},
        {"performance", StmcSrv::StateTyp_GeneralPerformance, false, false, [](auto& c) { return c.jobPerfBulk(); },
         0x4F},
        {"master", StmcSrv::StateTyp_GeneralVoice, true, false, [](auto& c) { return c.jobMasterBulk(); }, 0x7F},
    };
    CMA::ModelInterface client(&engine.manager, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state, c.master);
        // The type of the live voice decides the target: 0 gives the normal voice's 0F and 1 the
        // drum voice's 2F, from the same job.
        engine.assistant.getVoiceModel(0)->initialize(c.drum ? 1 : 0, false);
        core.bridge->sent.clear();
        {
            // The job is called directly on the client, so the test holds the core's lock itself,
            // as Side::receive does.
            std::lock_guard<std::recursive_mutex> hold(core.lock);
            EXPECT_EQ(c.job(client), EvtSrv::EvtRes_Success);
        }
        const auto& sent = core.bridge->sent;
        // Header, footer and at least one block; this also makes front() and back() below valid.
        ASSERT_GT(sent.size(), 2u);
        EXPECT_EQ(sent.front().bytes, BulkTest::dump(0, {0x0E, c.target, 0x00}));
        EXPECT_EQ(sent.back().bytes, BulkTest::dump(0, {0x0F, c.target, 0x00}));
        for (const auto& m : sent)
            EXPECT_EQ(m.port, DevicePort_BulkJob) << TestSupport::hex(m.bytes);
    }
}

TEST_F(Transfer, RequestsAnswerOnlyWhatTheyCanSendWhole)
{
    // Part 3 plays a voice of a bank without part-voice blocks.
    CMA::MultiParameterModel& multi = *engine.assistant.getMultiModel();
    const std::uint8_t bank[] = {0x3F, 0x32};
    // Index 0 takes 3F and index 1 takes 32, the two bytes of the part's bank.
    multi.parts[3].voice.writeValue(&bank[0], 0, false);
    multi.parts[3].voice.writeValue(&bank[1], 1, false);
    engine.assistant.getVoiceModel(0)->common.name.setString("Stored", false);
    // The comma operator enters voice state before the request is made, and the state stays so
    // while the transfer is received. This puts the voice at 0A 02 that the first case asks for.
    send(BulkTest::retargeted((enter(StmcSrv::StateTyp_GeneralVoice), ask(0x0E, 0x0F, 0x00)), 0x0A, 0x02));

    struct Case {
        const char* what;
        std::uint32_t state;
        Bytes address;
        DevicePortNum port;
        BulkMsgType result;
        bool answered;
    };
    // Result and answer are separate expectations: the silent port returns the same
    // BulkMsg_Request as an answered request but sends nothing. In the part voice case the last
    // address byte, 03, picks the part set up above.
    const Case cases[] = {
        {"a stored voice",
         StmcSrv::StateTyp_GeneralMulti,
         {0x0E, 0x0A, 0x02},
         DevicePort_Editor,
         BulkMsg_Request,
         true},
        {"the multi outside multi state",
         StmcSrv::StateTyp_GeneralVoice,
         {0x0E, 0x5F, 0x00},
         DevicePort_Editor,
         BulkMsg_FormatError,
         false},
        {"a footer alone",
         StmcSrv::StateTyp_GeneralMulti,
         {0x0F, 0x0A, 0x02},
         DevicePort_Editor,
         BulkMsg_FormatError,
         false},
        {"a part voice without blocks",
         StmcSrv::StateTyp_GeneralMulti,
         {0x0E, 0x30, 0x03},
         DevicePort_Editor,
         BulkMsg_NothingToSend,
         false},
        {"checked but not answered",
         StmcSrv::StateTyp_GeneralMulti,
         {0x0E, 0x5F, 0x00},
         DevicePort_Silent,
         BulkMsg_Request,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state);
        core.bridge->sent.clear();
        // A request is ten bytes long and has 20 as its third byte; the address follows the model
        // bytes directly, with neither byte count nor checksum.
        Bytes message = {0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, c.address[0], c.address[1], c.address[2], 0xF7};
        {
            std::lock_guard<std::recursive_mutex> hold(core.lock);
            EXPECT_EQ(core.assistant.receiveBulkDump(message.data(), 10, c.port), c.result);
        }
        EXPECT_EQ(!core.bridge->sent.empty(), c.answered);
        // Only the stored voice is answered, which is why its address 0A 02 can stand here as a
        // constant; another answered case would need its own.
        if (c.answered) {
            EXPECT_EQ(core.bridge->messages().front(), BulkTest::dump(0, {0x0E, 0x0A, 0x02}));
            EXPECT_EQ(core.bridge->messages().back(), BulkTest::dump(0, {0x0F, 0x0A, 0x02}));
        }
    }
}

} // namespace
