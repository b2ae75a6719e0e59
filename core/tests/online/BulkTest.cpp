// Bulk transfers online: every kind of transfer the editor's bulk steps
// know, in each direction the editor offers it, through the whole memory
// against the instrument on loopback ports. A transfer runs as the editor's
// callers run it (the transfer token, the queue, the first step; the
// instrument's acknowledges or answers drive the rest). Afterwards each
// block the kind moves is compared on both sides: the editor's answer to a
// request for it (built from its models and contents, sent nowhere) against
// the instrument's dump of it.
#include "tests/support/online/OnlineRig.h"

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/BulkMsgType.h"
#include "content/ContentTypes.h"
#include "content/Work.h"
#include "core/assistants/EditorSendBridges.h"
#include "core/assistants/N4VAssistant.h"
#include "core/assistants/N4VBulkAssistant.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/BulkDumpRequest.h"
#include "core/midi/BulkError.h"
#include "core/midi/SyncManager.h"

#include <QMutexLocker>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using OnlineTesting::OnlineRig;
using Messages = std::vector<std::vector<std::uint8_t>>;

constexpr std::int16_t kEditorStateBlock = 202;
constexpr std::int16_t kOnlineParam = 3;
constexpr int kSynchronised = 2;
constexpr std::size_t kVoiceNameLength = 20;
constexpr std::uint32_t kNamesPerBlock = 16;
// The longest a whole transfer may take before a scenario gives up.
constexpr std::chrono::milliseconds kTransferLimit{120000};

// The mode both sides are in for a kind: its edit buffers need it.
enum class Mode { Voice, Multi };

// A run of bulk requests: hi, mid to midLast, lo to loLast.
struct Run {
    std::uint8_t hi, mid, midLast, lo, loLast;
};

// How a transfer is queued: a whole kind (queueBulk), or single blocks of
// a library transfer (queueBulkBlock with a selector and numbers).
struct Queue {
    int kind = -1;
    int selector = -1;
    std::vector<int> numbers;
};

// One row of the table: what is queued, the requests that fetch the data
// it moves (the end block aside), whether a transmission ends with the end
// block, and the directions the editor offers.
struct KindCase {
    const char* name;
    Queue queue;
    Mode mode;
    std::vector<Run> blocks;
    bool endBlock;
    bool transmit;
    bool request;
};

// What each kind moves, in the order the editor queues it. The name lists
// and the quick setups only ever come from the instrument; a single mixing
// voice only ever goes to it (the library's synchronous sender).
const KindCase kKinds[] = {
    {"CurrentMulti",
     {0},
     Mode::Multi,
     {{0x0E, 0x5F, 0x5F, 0x00, 0x00}, {0x0E, 0x30, 0x30, 0x00, 0x0F}, {0x0E, 0x31, 0x31, 0x00, 0x0F}},
     true,
     true,
     true},
    {"QuickSetups", {1}, Mode::Voice, {{0x00, 0x50, 0x55, 0x00, 0x00}}, false, false, true},
    {"SystemEffects",
     {2},
     Mode::Voice,
     {{0x00, 0x03, 0x04, 0x00, 0x00}, {0x00, 0x20, 0x21, 0x00, 0x00}, {0x00, 0x40, 0x40, 0x00, 0x00}},
     true,
     true,
     true},
    {"CurrentVoice", {3}, Mode::Voice, {{0x0E, 0x0F, 0x0F, 0x00, 0x00}}, true, true, true},
    {"UserBank1", {4}, Mode::Voice, {{0x0E, 0x0A, 0x0A, 0x00, 0x7F}, {0x71, 0x0A, 0x0A, 0x00, 0x00}}, true, true, true},
    {"UserBank2", {5}, Mode::Voice, {{0x0E, 0x0B, 0x0B, 0x00, 0x7F}, {0x71, 0x0B, 0x0B, 0x00, 0x00}}, true, true, true},
    {"UserBank3", {6}, Mode::Voice, {{0x0E, 0x0C, 0x0C, 0x00, 0x7F}, {0x71, 0x0C, 0x0C, 0x00, 0x00}}, true, true, true},
    {"DrumUserBank",
     {7},
     Mode::Voice,
     {{0x0E, 0x28, 0x28, 0x00, 0x1F}, {0x71, 0x28, 0x28, 0x00, 0x00}},
     true,
     true,
     true},
    {"Favourites",
     {8},
     Mode::Voice,
     {{0x71, 0x00, 0x09, 0x00, 0x00}, {0x71, 0x21, 0x21, 0x00, 0x00}, {0x71, 0x20, 0x20, 0x00, 0x00}},
     true,
     true,
     true},
    {"AllFavourites",
     {9},
     Mode::Voice,
     {{0x71, 0x00, 0x08, 0x00, 0x00},
      {0x71, 0x0A, 0x0C, 0x00, 0x00},
      {0x71, 0x09, 0x09, 0x00, 0x00},
      {0x71, 0x21, 0x21, 0x00, 0x00},
      {0x71, 0x20, 0x20, 0x00, 0x00},
      {0x71, 0x28, 0x28, 0x00, 0x00}},
     false,
     true,
     true},
    {"MixingVoices",
     {-1, 16, {3, 9}},
     Mode::Multi,
     {{0x0E, 0x31, 0x31, 0x03, 0x03}, {0x0E, 0x31, 0x31, 0x09, 0x09}},
     true,
     true,
     false},
    {"WaveformNames", {11}, Mode::Voice, {{0x70, 0x20, 0x20, 0x00, 0x7F}}, false, false, true},
    {"ArpeggioNames", {12}, Mode::Voice, {{0x70, 0x10, 0x10, 0x00, 0x0F}}, false, false, true},
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<vi::Address> requestsOf(const KindCase& c)
{
    std::vector<vi::Address> out;
    for (const Run& run : c.blocks)
        for (int mid = run.mid; mid <= run.midLast; ++mid)
            for (int lo = run.lo; lo <= run.loLast; ++lo)
                out.push_back({run.hi, static_cast<std::uint8_t>(mid), static_cast<std::uint8_t>(lo)});
    return out;
}

std::string hexOf(const std::vector<std::uint8_t>& bytes, std::size_t limit = 16)
{
    std::string out;
    char byte[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(byte, sizeof byte, "%02X ", bytes[i]);
        out += byte;
    }
    return out + (bytes.size() > limit ? "..." : "");
}

std::string firstDifference(const Messages& a, const Messages& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i])
            continue;
        for (std::size_t k = 0; k < a[i].size() && k < b[i].size(); ++k)
            if (a[i][k] != b[i][k])
                return "; message " + std::to_string(i) + " " + hexOf(a[i], 12) + " byte " + std::to_string(k) +
                       ": editor " + std::to_string(a[i][k]) + ", instrument " + std::to_string(b[i][k]);
        return "; message " + std::to_string(i) + " lengths differ";
    }
    return {};
}

class BulkRig : public OnlineRig {
protected:
    // Up, connected, and marked synchronised in the kind's mode; the
    // synchronisation itself is the base scenarios' subject.
    bool upInMode(Mode mode)
    {
        // Hundreds of blocks under a sanitizer on a loaded machine: one
        // step (sixteen part voices at once) may take longer than the rig's
        // short watchdog, which is not these scenarios' subject. They keep
        // the editor's own, which never fires when a transfer goes right.
        timingChange = [](CoreTiming& timing) { timing.bulkWatchdogMs = CoreTiming{}.bulkWatchdogMs; };
        const bool voice = mode == Mode::Voice;
        instrument.setModeSilently(static_cast<std::uint8_t>(voice ? vi::Mode::Voice : vi::Mode::Song));
        if (!bringUp() || !pumpUntil([&] { return online() >= 1; }))
            return false;
        // The mode first: a switch while synchronised drops the state.
        const bool switched = memory->setEditorMode(voice ? 0 : 3);
        QCoreApplication::processEvents();
        memory->waitReceiveIdle();
        memory->MAPI_setIndParam(kEditorStateBlock, kOnlineParam, 0, kSynchronised, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
        return switched;
    }

    // The editor's answer to a bulk request for address: what its bulk
    // dump assistant builds from the models and contents, held back and
    // sent nowhere.
    Messages editorAnswer(vi::Address address)
    {
        QMutexLocker lock(&memory->memoryMutex());
        N4VAssistant* bridge = memory->assistant();
        CN4VBulkAssistant* bulk = bridge != nullptr ? bridge->bulkAssistant() : nullptr;
        if (bulk == nullptr || bulk->bulkDumpAssistant() == nullptr)
            return {};
        N4VEditorMidi::CBulkDumpRequest request;
        request.setDeviceNumber(kDevice);
        request.setAddress(N4VEditorMidi::Address(address.hi, address.mid, address.lo));
        CEditorSendBulk* out = bulk->bulkBridge();
        out->setHoldBack(true);
        bulk->bulkDumpAssistant()->receiveBulkDump(request.msg(), static_cast<std::uint32_t>(request.size()),
                                                   BDA::DevicePort_Editor);
        const std::vector<std::vector<unsigned char>> held = out->takeHeld();
        out->setHoldBack(false);
        return Messages(held.begin(), held.end());
    }

    // The sixteen user waveform names of a name block, both sides.
    bool waveformNamesAgree(std::uint8_t block)
    {
        std::vector<std::string> editor, image;
        {
            QMutexLocker lock(&memory->memoryMutex());
            for (std::uint32_t i = 1; i <= kNamesPerBlock; ++i)
                editor.push_back(
                    memory->assistant()->waveformContentName(true, kNamesPerBlock * block + i).toStdString());
        }
        instrument.withMemory([&](vi::Memory& m) {
            for (std::size_t i = 1; i <= kNamesPerBlock; ++i)
                image.push_back(m.name(vi::Memory::NameList::Waveform, kNamesPerBlock * block + i));
        });
        return editor == image;
    }

    // The requests whose answers differ between the two sides.
    std::vector<std::string> differing(const std::vector<vi::Address>& requests)
    {
        std::vector<std::string> out;
        for (vi::Address address : requests) {
            const Messages editor = editorAnswer(address);
            if (editor.empty() && address.hi == 0x70 && address.mid == 0x20) {
                // The editor answers the first 64 waveform name blocks only;
                // the names of the others are compared one by one.
                if (!waveformNamesAgree(address.lo))
                    out.push_back(vi::toString(address) + ": names differ");
                continue;
            }
            const Messages image = instrument.dumpOf(address);
            if (editor != image || editor.empty())
                out.push_back(vi::toString(address) + ": editor " + std::to_string(editor.size()) +
                              " messages, instrument " + std::to_string(image.size()) +
                              (editor.empty() || image.empty() ? "" : ", first " + hexOf(editor[0], 14)) +
                              firstDifference(editor, image));
        }
        return out;
    }

    // Makes the two sides differ with data the editor itself could hold
    // (round by round another): the instrument's voices renamed, its audio
    // input part's volume, favourite flags and name lists rewritten; the
    // editor's first quick-setup parameters changed by messages that only
    // the editor hears (it keeps each value in range).
    void vary(const std::vector<vi::Address>& requests, int round)
    {
        const std::uint8_t value = round % 2 != 0 ? 0x7F : 0x00;
        for (vi::Address r : requests) {
            if (r.hi == 0x00 && r.mid >= 0x50) {
                const vi::Address first{0x00, r.mid, 0x00};
                const std::vector<std::uint8_t> data(vi::Memory::widthAt(first), value);
                instrument.sendRaw(vi::Codec::parameterChange(kDevice, first, data));
            }
        }
        instrument.withMemory([&](vi::Memory& m) {
            for (vi::Address r : requests) {
                const std::string text = "Bulk " + std::to_string(round) + " " + vi::toString(r);
                if (r.hi == 0x0E) {
                    const std::optional<vi::Target> target = vi::BlockTable::target(r.mid, r.lo);
                    if (!target)
                        continue;
                    using K = vi::Target::Kind;
                    if (target->kind == K::VoiceEdit)
                        rename(m.voiceModeVoice(), text);
                    else if (target->kind == K::PartVoice)
                        rename(m.partVoice(target->slot), text);
                    else if (target->kind == K::StoredVoice) {
                        std::optional<vi::VoiceImage> voice =
                            m.voice(target->msb, target->lsb, static_cast<std::uint8_t>(target->slot));
                        if (voice) {
                            rename(*voice, text);
                            m.setVoice(target->msb, target->lsb, static_cast<std::uint8_t>(target->slot), *voice);
                        }
                    }
                } else if (r.hi == 0x00 && r.mid == 0x40) {
                    const std::uint8_t volume[] = {static_cast<std::uint8_t>(0x20 + round * 0x10)};
                    m.write({0x00, 0x40, 0x01}, volume);
                } else if (r.hi == 0x71) {
                    std::vector<std::uint8_t> flags = m.favourites(r.mid);
                    for (std::size_t i = 0; i < flags.size(); ++i)
                        flags[i] = static_cast<std::uint8_t>((i + round) % 4);
                    m.setFavourites(r.mid, flags);
                } else if (r.hi == 0x70) {
                    const bool waves = r.mid == 0x20;
                    const vi::Memory::NameList list =
                        waves ? vi::Memory::NameList::Waveform : vi::Memory::NameList::Arpeggio;
                    for (std::size_t i = 0; i < kNamesPerBlock; ++i) {
                        const std::size_t number = kNamesPerBlock * r.lo + i + (waves ? 1 : 0);
                        m.setName(list, number, "N" + std::to_string(round) + "-" + std::to_string(number));
                    }
                }
            }
        });
    }

    static void rename(vi::VoiceImage& voice, const std::string& text)
    {
        if (voice.type == vi::VoiceType::None)
            return;
        std::vector<std::uint8_t>& common =
            voice.blocks.at(vi::blockKey(voice.type == vi::VoiceType::Drum ? 0x46 : 0x40, 0x00));
        for (std::size_t i = 0; i < kVoiceNameLength; ++i)
            common.at(i) = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    }

    // One transfer as the editor's callers run it; true when it ended
    // complete with no bulk error.
    bool transfer(const Queue& queue, bool transmit)
    {
        auto* facade = qobject_cast<N4VQObject*>(memory->MAPI_qself());
        if (facade == nullptr)
            return false;
        std::atomic<int> ended{-1};
        std::atomic<int> errors{0};
        std::atomic<int> lastError{0};
        const QMetaObject::Connection end = QObject::connect(
            facade, &N4VQObject::bulkEnd, facade, [&](bool complete) { ended = complete ? 1 : 0; },
            Qt::DirectConnection);
        const QMetaObject::Connection error = QObject::connect(
            facade, &N4VQObject::bulkError, facade,
            [&](Bulk::Error e) {
                ++errors;
                lastError = e;
            },
            Qt::DirectConnection);
        bool queued = memory->beginBulk();
        EXPECT_TRUE(queued) << "no other transfer runs";
        if (queue.kind >= 0)
            queued = queued && memory->queueBulk(queue.kind) == 0;
        for (int number : queue.numbers)
            queued = queued && memory->queueBulkBlock(queue.selector, number) == 0;
        EXPECT_TRUE(queued);
        const int first = transmit ? memory->transmitNextBulkBlock() : memory->requestNextBulkBlock();
        EXPECT_EQ(first, 0) << "the first step sends";
        // A whole transfer may take long on a loaded machine under a thread
        // checker; a stalled one ends sooner through the bulk watchdog.
        const bool over = pumpUntil([&] { return ended.load() >= 0; }, kTransferLimit);
        QObject::disconnect(end);
        QObject::disconnect(error);
        // The last answers may still be on their way to the models.
        memory->waitReceiveIdle();
        memory->endBulk();
        EXPECT_TRUE(over) << "the transfer ends";
        EXPECT_EQ(errors.load(), 0) << "bulk error " << lastError.load();
        return over && ended.load() == 1 && errors.load() == 0;
    }

    // A data sync of the groups given (group index, direction; the others
    // off) as the data sync dialog runs it: the percentage it ended at (100
    // when complete, -1 when it did not end) and the errors it reported.
    struct SyncEnd {
        int percent = -1;
        int errors = 0;
    };
    SyncEnd dataSync(std::initializer_list<std::pair<int, N4VEditorMidi::SyncDirection>> groups)
    {
        CDataSyncManager* sync = memory->dataSyncManager();
        EXPECT_NE(sync, nullptr);
        if (sync == nullptr)
            return {};
        std::atomic<int> ended{-1};
        std::atomic<int> errors{0};
        const QMetaObject::Connection abort = QObject::connect(
            sync, &CSyncManager::syncAbort, sync, [&](int percent) { ended = percent; }, Qt::DirectConnection);
        const QMetaObject::Connection error = QObject::connect(
            sync, &CSyncManager::syncError, sync, [&](Bulk::Error) { ++errors; }, Qt::DirectConnection);
        for (CSyncManager::Group& group : sync->groups)
            group = {N4VEditorMidi::NoDirection, false};
        for (const auto& [index, direction] : groups)
            sync->groups[index] = {direction, true};
        sync->deviceNumber = kDevice;
        EXPECT_TRUE(sync->start());
        EXPECT_TRUE(pumpUntil([&] { return ended.load() >= 0; }, kTransferLimit)) << "the sync ends";
        QObject::disconnect(abort);
        QObject::disconnect(error);
        memory->waitReceiveIdle();
        QCoreApplication::processEvents();
        return {ended.load(), errors.load()};
    }

    std::size_t journalled(vi::Direction dir, vi::Outcome outcome)
    {
        std::size_t n = 0;
        for (const vi::Entry& e : instrument.journal())
            n += e.dir == dir && e.outcome == outcome ? 1 : 0;
        return n;
    }

    // The bulk requests the instrument received, in order, and how many of
    // them it did not answer.
    std::vector<vi::Address> requestsReceived(std::size_t& unanswered)
    {
        std::vector<vi::Address> out;
        unanswered = 0;
        for (const vi::Entry& e : instrument.journal()) {
            if (e.dir != vi::Direction::In || e.parsed.kind != vi::Kind::BulkRequest)
                continue;
            out.push_back(e.parsed.address);
            unanswered += e.outcome == vi::Outcome::Answered ? 0 : 1;
        }
        return out;
    }
};

class BulkKinds : public BulkRig, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BulkKinds, GoesOutWithOneAcknowledgePerStepAndComesBackIntact)
{
    const KindCase& c = GetParam();
    ASSERT_TRUE(upInMode(c.mode));
    const std::vector<vi::Address> requests = requestsOf(c);

    if (c.transmit) {
        SCOPED_TRACE("to the instrument");
        vary(requests, 1);
        ASSERT_TRUE(pumpUntil([&] { return !differing(requests).empty(); })) << "the sides differ before";
        instrument.clearJournal();
        ASSERT_TRUE(transfer(c.queue, true));
        const std::size_t steps = requests.size() + (c.endBlock ? 1 : 0);
        EXPECT_EQ(journalled(vi::Direction::In, vi::Outcome::Acked), steps) << "one acknowledge per step";
        EXPECT_EQ(instrument.count(vi::Outcome::Refused), 0u);
        EXPECT_EQ(instrument.count(vi::Outcome::Malformed), 0u);
        EXPECT_EQ(differing(requests), std::vector<std::string>{}) << "the instrument holds the editor's data";
    }
    if (c.request) {
        SCOPED_TRACE("from the instrument");
        vary(requests, 2);
        ASSERT_TRUE(pumpUntil([&] { return !differing(requests).empty(); })) << "the sides differ before";
        instrument.clearJournal();
        ASSERT_TRUE(transfer(c.queue, false));
        std::size_t unanswered = 0;
        EXPECT_EQ(requestsReceived(unanswered), requests) << "each block asked for once, in order";
        EXPECT_EQ(unanswered, 0u);
        EXPECT_EQ(instrument.count(vi::Outcome::Acked), 0u);
        // The last answer may still be on its way to the models.
        EXPECT_TRUE(pumpUntil([&] { return differing(requests).empty(); }));
        EXPECT_EQ(differing(requests), std::vector<std::string>{}) << "the editor holds the instrument's data";
    }
}

INSTANTIATE_TEST_SUITE_P(Online, BulkKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& row) { return std::string(row.param.name); });

// The data sync towards the instrument in voice mode: the "Global" and
// "Current" groups send their parameters, the system effects (kind 2) and
// the current voice (kind 3), each block acknowledged once.
TEST_F(BulkRig, DataSyncSendsSystemEffectsAndTheCurrentVoice)
{
    ASSERT_TRUE(upInMode(Mode::Voice));
    const std::vector<vi::Address> requests = requestsOf(kKinds[2]);
    std::vector<vi::Address> all = requestsOf(kKinds[3]);
    all.insert(all.begin(), requests.begin(), requests.end());
    vary(all, 1);
    ASSERT_TRUE(pumpUntil([&] { return !differing(all).empty(); }));
    instrument.clearJournal();

    const SyncEnd end = dataSync({{0, N4VEditorMidi::EditorToInstrument}, {1, N4VEditorMidi::EditorToInstrument}});
    EXPECT_EQ(end.percent, 100);
    EXPECT_EQ(end.errors, 0);
    // Five system blocks and the end block, the voice and the end block.
    EXPECT_EQ(journalled(vi::Direction::In, vi::Outcome::Acked), 8u);
    EXPECT_EQ(instrument.count(vi::Outcome::Refused), 0u);
    memory->waitReceiveIdle();
    EXPECT_EQ(differing(all), std::vector<std::string>{});
}

// Three library voices stored while online go to the instrument through
// the synchronous bulk sender, one acknowledge each, while the caller
// waits on the GUI thread.
TEST_F(BulkRig, TheSynchronousSenderPutsThreeLibraryVoicesIntoTheInstrument)
{
    ASSERT_TRUE(upInMode(Mode::Voice));
    struct Item {
        int fromBank, fromProgram, bank, program;
        vi::Address request;
    };
    const Item items[] = {
        {9, 0, 9, 5, {0x0E, 0x0A, 0x05}}, {10, 3, 11, 100, {0x0E, 0x0C, 0x64}}, {15, 0, 15, 7, {0x0E, 0x28, 0x07}}};
    std::vector<vi::Address> requests;
    for (const Item& item : items)
        requests.push_back(item.request);
    instrument.clearJournal();
    int n = 0;
    for (const Item& item : items) {
        QByteArray bytes, related;
        ASSERT_EQ(memory->readVoice(&bytes, &related, item.fromBank, item.fromProgram), 0);
        const std::string name = "Library " + std::to_string(++n);
        ASSERT_EQ(memory->storeVoice(name.c_str(), &bytes, &related, item.bank, item.program), 0);
    }
    EXPECT_EQ(journalled(vi::Direction::In, vi::Outcome::Acked), 0u) << "queued, not yet sent";
    EXPECT_EQ(differing(requests).size(), 3u);

    memory->sendQueuedBulks();
    EXPECT_EQ(journalled(vi::Direction::In, vi::Outcome::Acked), 3u) << "one acknowledge per voice";
    EXPECT_EQ(instrument.count(vi::Outcome::Refused), 0u);
    EXPECT_EQ(online(), kSynchronised);
    memory->waitReceiveIdle();
    EXPECT_EQ(differing(requests), std::vector<std::string>{});
}

// The instrument sends, unasked and in raw form, a file-dump set or a
// voice with one damaged block, one broken off on the wire (the next
// message's F0 before its F7), one left out or one that comes twice. The
// damage reaches the editor's bulk check through its real receive path (no
// stand-in), so the set's end block or the voice's footer commits nothing:
// every stored byte stays, the editor reports one bulk error for it and the
// musician is told once.
class DamagedDumps : public BulkRig {
protected:
    bool upAndWatched(Mode mode)
    {
        if (!upInMode(mode))
            return false;
        auto* facade = qobject_cast<N4VQObject*>(memory->MAPI_qself());
        if (facade == nullptr)
            return false;
        QObject::connect(
            facade, &N4VQObject::bulkRefused, facade,
            [this](int id) {
                std::lock_guard<std::mutex> lock(m_lock);
                m_refusals.push_back(id);
            },
            Qt::DirectConnection);
        return true;
    }

    // The refusal ids the musician was shown, in order.
    std::vector<int> refusals() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_refusals;
    }

    // The bulk errors and refusals reach n (they travel as events); true
    // when each is n, not more.
    bool reported(std::size_t n)
    {
        pumpUntil([&] { return recorder.bulkErrors().size() >= n && refusals().size() >= n; });
        return recorder.bulkErrors().size() == n && refusals().size() == n;
    }

    // Sent by the instrument one after another, then a file-dump set of its
    // own that names the second mixing voice (0C 11 00): the editor takes messages in
    // order, so once that name shows, it has taken all of them in.
    bool sendAll(const Messages& messages)
    {
        for (const std::vector<std::uint8_t>& m : messages)
            instrument.sendRaw(m);
        const std::string name = "Sentinel " + std::to_string(++m_sentinels);
        instrument.sendRaw(vi::Codec::bulkDump(kDevice, {0x0C, 0x11, 0x00}, filePayload(name, {0x01})));
        instrument.sendRaw(vi::Codec::endBlock(kDevice, false));
        // Waited for in the contents only: a request through the bulk dump
        // assistant meanwhile would close the transfer that is arriving.
        const bool taken = pumpUntil([&] { return mixingVoiceName(1) == name; });
        memory->waitReceiveIdle();
        QCoreApplication::processEvents();
        return taken;
    }

    // Where two dumps of a voice differ, message by message: empty when they
    // are the same.
    static std::string differences(const Messages& editor, const Messages& instrument)
    {
        if (editor == instrument)
            return {};
        std::string out = std::to_string(editor.size()) + " and " + std::to_string(instrument.size()) + " messages";
        for (std::size_t i = 0; i < editor.size() && i < instrument.size(); ++i)
            if (editor[i] != instrument[i])
                out += "; " + hexOf(editor[i], 12) + firstDifference({editor[i]}, {instrument[i]});
        return out;
    }

    // The name of a mixing voice of the first template (0C 10 00, 0C 11 00
    // ...), empty when there is none.
    std::string mixingVoiceName(std::uint32_t k)
    {
        QMutexLocker lock(&memory->memoryMutex());
        ContSrv::Work* work = memory->assistant()->work();
        const std::uint32_t number = work->getMixingVoiceNumber(ContSrv::ContType_Template, 0, k);
        std::string name;
        if (work->getContentName(ContSrv::ContType_Voice, number, name) != ContSrv::ContRes_Success)
            return {};
        return name;
    }

    // A file as a file dump carries it: the name and the bytes, each as its
    // encoded length (two 7-bit bytes) and its groups of seven bytes after a
    // byte of their top bits. Plain ASCII keeps every top bit clear.
    static std::vector<std::uint8_t> filePayload(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        auto encoded = [](const std::vector<std::uint8_t>& plain) {
            std::vector<std::uint8_t> out;
            for (std::size_t at = 0; at < plain.size(); at += 7) {
                out.push_back(0x00);
                for (std::size_t i = at; i < plain.size() && i < at + 7; ++i)
                    out.push_back(plain[i]);
            }
            return out;
        };
        std::vector<std::uint8_t> out;
        for (const std::vector<std::uint8_t>& part :
             {encoded(std::vector<std::uint8_t>(name.begin(), name.end())), encoded(bytes)}) {
            out.push_back(static_cast<std::uint8_t>(part.size() >> 7));
            out.push_back(static_cast<std::uint8_t>(part.size() & 0x7F));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // A voice of the instrument's user bank 3F (lsb) renamed there; its dump
    // as the instrument now sends it.
    Messages renameInInstrument(vi::Address slot, const std::string& name)
    {
        instrument.withMemory([&](vi::Memory& m) {
            const std::optional<vi::Target> target = vi::BlockTable::target(slot.mid, slot.lo);
            ASSERT_TRUE(target);
            std::optional<vi::VoiceImage> voice =
                m.voice(target->msb, target->lsb, static_cast<std::uint8_t>(target->slot));
            ASSERT_TRUE(voice);
            rename(*voice, name);
            m.setVoice(target->msb, target->lsb, static_cast<std::uint8_t>(target->slot), *voice);
        });
        return instrument.dumpOf(slot);
    }

    // A message cut to its first n bytes: closed by F7 in place of its last
    // one, or left open as on a wire the next message's F0 broke.
    static std::vector<std::uint8_t> cut(std::vector<std::uint8_t> message, std::size_t n, bool closed)
    {
        message.resize(n);
        if (closed)
            message.back() = 0xF7;
        return message;
    }

private:
    int m_sentinels = 0;
    mutable std::mutex m_lock; // guards m_refusals
    std::vector<int> m_refusals;
};

TEST_F(DamagedDumps, AFileDumpSetWithADamagedMixingVoiceKeepsEveryStoredByte)
{
    ASSERT_TRUE(upAndWatched(Mode::Multi));
    const vi::Address mixingVoice{0x0C, 0x10, 0x00}, secondTemplate{0x0C, 0x50, 0x02};
    const std::vector<std::uint8_t> voiceFile =
        vi::Codec::bulkDump(kDevice, mixingVoice, filePayload("Mix Zero", {0x05, 0x06}));
    ASSERT_TRUE(sendAll({voiceFile, vi::Codec::endBlock(kDevice, true)}));
    ASSERT_EQ(mixingVoiceName(0), "Mix Zero") << "the whole set is taken";
    ASSERT_TRUE(recorder.bulkErrors().empty());
    ASSERT_TRUE(refusals().empty());
    const Messages voiceBefore = editorAnswer(mixingVoice);
    const Messages templateBefore = editorAnswer(secondTemplate);
    ASSERT_EQ(voiceBefore.size(), 1u);

    struct Damage {
        const char* what;
        std::size_t cutTo; // 0: the checksum flipped
        bool closed;
        Bulk::Error error;
    };
    const Damage damages[] = {{"checksum", 0, true, Bulk::ChecksumError},
                              {"cut to 10 on the wire", 10, false, Bulk::BrokenOff},
                              {"cut to 20 on the wire", 20, false, Bulk::BrokenOff},
                              {"cut to 10 and closed", 10, true, Bulk::BrokenOff}};
    std::size_t n = 0;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<std::uint8_t> damaged =
            vi::Codec::bulkDump(kDevice, mixingVoice, filePayload("Overwritten", {0x07}));
        if (d.cutTo == 0)
            damaged[damaged.size() - 2] ^= 0x01;
        else
            damaged = cut(damaged, d.cutTo, d.closed);
        const Messages set = {vi::Codec::bulkDump(kDevice, secondTemplate, filePayload("Two", {0x01})), damaged,
                              vi::Codec::endBlock(kDevice, true)};
        ASSERT_TRUE(sendAll(set));
        EXPECT_EQ(editorAnswer(mixingVoice), voiceBefore) << "the end block cleared nothing";
        EXPECT_EQ(editorAnswer(secondTemplate), templateBefore) << "and wrote nothing";
        ASSERT_TRUE(reported(++n)) << "one bulk error and one refusal for the set";
        EXPECT_EQ(recorder.bulkErrors().back().error, d.error);
    }
}

TEST_F(DamagedDumps, AUserVoiceThatIsNotWholeIsNotStored)
{
    ASSERT_TRUE(upAndWatched(Mode::Voice));
    const vi::Address slot{0x0E, 0x0A, 0x02};
    const Messages before = editorAnswer(slot);
    ASSERT_GT(before.size(), 3u);
    const Messages renamed = renameInInstrument(slot, "Renamed Unasked");
    ASSERT_EQ(renamed.size(), before.size());
    ASSERT_NE(renamed, before);

    // The third message damaged, left out, late or twice.
    struct Damage {
        const char* what;
        std::function<Messages(Messages)> apply;
        Bulk::Error error;
    };
    const auto cutThird = [](std::size_t n, bool closed) {
        return [n, closed](Messages m) {
            m[2] = cut(m[2], n, closed);
            return m;
        };
    };
    const Damage damages[] = {
        {"cut to 6 and closed", cutThird(6, true), Bulk::BrokenOff},
        {"cut to 8 and closed", cutThird(8, true), Bulk::BrokenOff},
        {"cut to 10 and closed", cutThird(10, true), Bulk::BrokenOff},
        {"cut to 12 and closed", cutThird(12, true), Bulk::BrokenOff},
        {"cut to 6 on the wire", cutThird(6, false), Bulk::BrokenOff},
        {"cut to 8 on the wire", cutThird(8, false), Bulk::BrokenOff},
        {"cut to 10 on the wire", cutThird(10, false), Bulk::BrokenOff},
        {"cut to 12 on the wire", cutThird(12, false), Bulk::BrokenOff},
        {"cut before its F7", cutThird(renamed[2].size() - 1, false), Bulk::BrokenOff},
        {"checksum",
         [](Messages m) {
             m[2][m[2].size() - 2] ^= 0x01;
             return m;
         },
         Bulk::ChecksumError},
        {"left out",
         [](Messages m) {
             m.erase(m.begin() + 2);
             return m;
         },
         Bulk::BrokenOff},
        {"sent after the footer",
         [](Messages m) {
             std::rotate(m.begin() + 2, m.begin() + 3, m.end());
             return m;
         },
         Bulk::BrokenOff},
        {"sent twice",
         [](Messages m) {
             m.insert(m.begin() + 3, m[2]);
             return m;
         },
         Bulk::BrokenOff},
    };
    std::size_t n = 0;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(sendAll(d.apply(renamed)));
        EXPECT_EQ(differences(editorAnswer(slot), before), "") << "the footer stored nothing";
        ASSERT_TRUE(reported(++n)) << "one bulk error and one refusal for the voice\n" << describe();
        EXPECT_EQ(recorder.bulkErrors().back().error, d.error);
    }

    // Another model's dump of it is refused as well: told, not stored.
    Messages foreign = renamed;
    for (std::vector<std::uint8_t>& m : foreign) {
        m[4] = 0x1D;
        vi::Codec::reseal(m);
    }
    ASSERT_TRUE(sendAll(foreign));
    EXPECT_EQ(differences(editorAnswer(slot), before), "");
    EXPECT_TRUE(pumpUntil([&] { return refusals().size() > n; }));
    EXPECT_EQ(refusals().size(), n + 1) << "told once for all its blocks";

    // The voice whole, in any order, is stored as the instrument holds it,
    // byte for byte.
    Messages shuffled = renamed;
    std::reverse(shuffled.begin() + 1, shuffled.end() - 1);
    ASSERT_TRUE(sendAll(shuffled));
    EXPECT_EQ(differences(editorAnswer(slot), renamed), "");
    EXPECT_EQ(recorder.bulkErrors().size(), n);
    EXPECT_EQ(refusals().size(), n + 1);
}

// A user bank the editor asks for, with one block of its third voice
// broken off on the wire or left out: the transfer ends incomplete with one
// bulk error, the voices before it are the instrument's, byte for byte, and
// the third keeps what the editor held.
TEST_F(DamagedDumps, ARequestedBankWithABlockNotWholeEndsIncompleteAndKeepsThatVoice)
{
    struct Case {
        const char* what;
        vi::FaultAction action;
    };
    const Case cases[] = {{"broken off on the wire", vi::fault::CutBeforeF7{}}, {"left out", vi::fault::Silence{}}};
    ASSERT_TRUE(upAndWatched(Mode::Voice));
    auto* facade = qobject_cast<N4VQObject*>(memory->MAPI_qself());
    ASSERT_NE(facade, nullptr);
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vi::Address third{0x0E, 0x0B, 0x02};
        const Messages before = editorAnswer(third);
        std::vector<Messages> renamed;
        for (std::uint8_t program = 0; program <= 2; ++program)
            renamed.push_back(renameInInstrument({0x0E, 0x0B, program}, std::string("Bank ") + c.what));
        ASSERT_NE(renamed[2], before);
        // The third voice's fourth element oscillator block.
        instrument.inject(
            {vi::FaultMatch{vi::Direction::Out, vi::Kind::BulkDump, {0x41, 0x03, 0x00}, {0x41, 0x03, 0x00}, 3},
             c.action});
        std::atomic<int> ended{-1};
        const QMetaObject::Connection end = QObject::connect(
            facade, &N4VQObject::bulkEnd, facade, [&](bool complete) { ended = complete ? 1 : 0; },
            Qt::DirectConnection);
        ASSERT_TRUE(memory->beginBulk());
        ASSERT_EQ(memory->queueBulk(5), 0);
        ASSERT_EQ(memory->requestNextBulkBlock(), 0);
        EXPECT_TRUE(pumpUntil([&] { return ended.load() >= 0; }, kTransferLimit));
        QObject::disconnect(end);
        memory->waitReceiveIdle();
        memory->endBulk();
        instrument.clearFaults();
        EXPECT_EQ(ended.load(), 0) << "the transfer ends incomplete";
        ASSERT_TRUE(reported(++n)) << describe();
        EXPECT_EQ(recorder.bulkErrors().back().error, Bulk::BrokenOff);
        for (std::uint8_t program = 0; program <= 1; ++program)
            EXPECT_EQ(differences(editorAnswer({0x0E, 0x0B, program}), renamed[program]), "")
                << "voice " << int(program) << " is the instrument's";
        EXPECT_EQ(differences(editorAnswer(third), before), "") << "the third voice is as it was";
    }
}

// During a synchronisation the sync's own error stands: a block broken off
// on the wire ends the data sync with its error, and the musician is not
// told a second time.
TEST_F(DamagedDumps, DuringASyncOnlyTheSyncReportsABlockBrokenOff)
{
    ASSERT_TRUE(upAndWatched(Mode::Voice));
    const Messages before = editorAnswer({0x0E, 0x0F, 0x00});
    instrument.withMemory([&](vi::Memory& m) { rename(m.voiceModeVoice(), "Synced Voice"); });
    instrument.inject(
        {vi::FaultMatch{vi::Direction::Out, vi::Kind::BulkDump, {0x41, 0x02, 0x00}, {0x41, 0x02, 0x00}, 1},
         vi::fault::CutBeforeF7{}});
    const SyncEnd end = dataSync({{1, N4VEditorMidi::InstrumentToEditor}});
    EXPECT_LT(end.percent, 100);
    EXPECT_EQ(end.errors, 1);
    EXPECT_EQ(differences(editorAnswer({0x0E, 0x0F, 0x00}), before), "") << "the voice is as it was";
    EXPECT_EQ(refusals(), std::vector<int>{});
}

} // namespace
