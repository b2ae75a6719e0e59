// The instrument misbehaving while the editor synchronises with it, as one
// table: each fault ends the synchronisation with the error and the text
// the user is shown (through a total recall, as a host starts it), or lets
// it complete; and each leaves nothing open: once the fault is gone, the
// next synchronisation completes and the editor is synchronised. Then a
// burst of one part parameter, of which only the newest value counts.
#include "tests/support/online/OnlineRig.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/Address.h"
#include "core/midi/MidiReceive.h"
#include "platform/com/Com.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <thread>

namespace {

using OnlineTesting::OnlineRig;
using vi::Direction;
using vi::FaultMatch;
using vi::Kind;
namespace fault = vi::fault;
using namespace std::chrono_literals;

constexpr vi::Address kModeAddress{0x0A, 0x00, 0x01};

// What a total recall told its host.
struct RecallOutcome {
    bool returned = false;
    std::vector<OnlineTesting::Recorder::Report> reports;
    std::vector<std::int32_t> results;
};

class OnlineFaults : public OnlineRig {
protected:
    // Brings the editor up and waits until the first heart beat has made
    // it connected and its mode request is answered, so that a sync starts
    // from the state a user sees.
    bool bringUpConnected()
    {
        if (!bringUp())
            return false;
        const bool connected =
            pumpUntil([&] { return online() == 1 && answered(Kind::ParameterRequest, kModeAddress) >= 1; });
        EXPECT_TRUE(connected) << describe();
        return connected;
    }

    // Runs a total recall on a thread of its own, as a host does, while
    // this thread serves the editor's events; answers what the recall
    // reported, from this call on.
    RecallOutcome recall()
    {
        const std::size_t reportsBefore = recorder.recallReports().size();
        const std::size_t resultsBefore = recorder.recallResults().size();
        std::atomic<bool> returned{false};
        std::thread host([&] {
            memory->MAPI_startTotalRecall(0, 0, 0, &recorder);
            returned = true;
        });
        RecallOutcome outcome;
        outcome.returned = pumpUntil([&] { return returned.load(); });
        if (!outcome.returned) {
            // Ends the waiting call, so that the thread can be joined.
            memory->MAPI_abortTotalRecall();
            pumpUntil([&] { return returned.load(); });
        }
        host.join();
        const std::vector<OnlineTesting::Recorder::Report> reports = recorder.recallReports();
        outcome.reports.assign(reports.begin() + static_cast<std::ptrdiff_t>(reportsBefore), reports.end());
        const std::vector<std::int32_t> results = recorder.recallResults();
        outcome.results.assign(results.begin() + static_cast<std::ptrdiff_t>(resultsBefore), results.end());
        return outcome;
    }
};

// --- the fault table --------------------------------------------------------------

struct FaultCase {
    const char* name;
    // Puts the fault in place, on a connected editor.
    std::function<void(OnlineFaults&)> inject;
    // Takes it away again.
    std::function<void(OnlineFaults&)> remove;
    // The error the synchronisation ends with and the text the host is
    // shown; 0 when it completes.
    int error;
    const char* text;
    // What else the case shows, checked after the faulty sync.
    std::function<void(OnlineFaults&)> check = {};
    // False when the recall refuses to start the sync at all.
    bool syncStarts = true;
};

void clearFaults(OnlineFaults& rig)
{
    rig.instrument.clearFaults();
}

// The instrument's parameter answers to one address kept back (the heart
// beat's requests still answered).
vi::FaultRule silenceRequestsTo(vi::Address address)
{
    return {FaultMatch{Direction::In, Kind::ParameterRequest, address, address}, fault::Silence{}};
}

// How many messages the instrument sent changed by a fault whose journal
// note holds this text.
std::size_t sentWith(const OnlineFaults& rig, const std::string& text)
{
    std::size_t count = 0;
    for (const vi::Entry& entry : rig.instrument.journal())
        count += entry.dir == Direction::Out && entry.note.find(text) != std::string::npos;
    return count;
}

// The heart beat's answers stopped. Answers to the editor's requests of
// a moment before may still be on their way and would let the sync start:
// the fault counts once a request after it went unanswered and whatever
// the instrument had sent before has been received.
void silenceHeartBeat(OnlineFaults& rig)
{
    constexpr vi::Address request{0x70, 0x00, 0x06};
    rig.instrument.inject(vi::silence(vi::Answer::HeartBeat));
    const auto injected = std::chrono::steady_clock::now();
    const bool unanswered = rig.instrument.waitFor(
        [&](const vi::Entry& entry) {
            return entry.dir == Direction::In && entry.parsed.kind == Kind::ParameterRequest &&
                   entry.parsed.address == request && entry.t > injected;
        },
        OnlineRig::kPumpLimit);
    ASSERT_TRUE(unanswered) << rig.describe();
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.instrument.idle(); })) << rig.describe();
    rig.memory->waitReceiveIdle();
}

const FaultCase kFaultCases[] = {
    {"NoHeartBeat", silenceHeartBeat, clearFaults, 1, "Sync Error"},
    {"NoIdentityReply", [](OnlineFaults& rig) { rig.instrument.inject(vi::silence(vi::Answer::Identity)); },
     clearFaults, 1, "Sync Error"},
    {"NoAnswerToTheModeRequest", [](OnlineFaults& rig) { rig.instrument.inject(silenceRequestsTo(kModeAddress)); },
     clearFaults, 1, "Sync Error"},
    {"NoAnswerToABulkRequest", [](OnlineFaults& rig) { rig.instrument.inject(vi::silence(vi::Answer::BulkRequest)); },
     clearFaults, 1, "Sync Error"},
    {"AnotherDeviceNumber",
     [](OnlineFaults& rig) {
         rig.instrument.inject({FaultMatch{Direction::Out}, fault::WrongDevice{1}});
     },
     clearFaults, 1, "Sync Error"},
    {"CompareOnDuringTheStart", [](OnlineFaults& rig) { rig.instrument.setCompareSilently(true); },
     [](OnlineFaults& rig) { rig.instrument.setCompareSilently(false); }, 3, "Sync Error"},
    {"FirmwareVersion5",
     [](OnlineFaults& rig) { rig.instrument.configure([](vi::Config& config) { config.firmwareVersion = 5; }); },
     [](OnlineFaults& rig) { rig.instrument.configure([](vi::Config& config) { config.firmwareVersion = 2; }); }, 4,
     "Firmware Version Error"},
    {"PortsDetached",
     [](OnlineFaults& rig) {
         rig.instrument.detach();
         rig.memory->rescanMidiPorts(false);
     },
     [](OnlineFaults& rig) {
         rig.instrument.attach();
         rig.memory->rescanMidiPorts(false);
     },
     5, "Sync Error"},
    {"AnotherMemberCode",
     [](OnlineFaults& rig) { rig.instrument.configure([](vi::Config& config) {
                                 config.memberCode = {0x4E, 0x06};
                             }); },
     [](OnlineFaults& rig) { rig.instrument.configure([](vi::Config& config) {
                                 config.memberCode = {0x4D, 0x06};
                             }); },
     6, "Incorrect Hardware"},
    {"WrongChecksum",
     [](OnlineFaults& rig) {
         rig.instrument.inject({FaultMatch{Direction::Out, Kind::BulkDump, {0x00, 0x00, 0x00}, {0x7F, 0x7F, 0x7F}, 1},
                                fault::CorruptChecksum{}});
     },
     clearFaults, 2, "Sync Error",
     [](OnlineFaults& rig) {
         const std::vector<OnlineTesting::Recorder::Error> errors = rig.recorder.bulkErrors();
         ASSERT_FALSE(errors.empty()) << rig.describe();
         EXPECT_EQ(int(errors.front().error), 2) << "the transfer saw the checksum";
         EXPECT_EQ(sentWith(rig, "corrupt checksum"), 1u);
     }},
    {"ADataBlockTheEditorRefuses",
     [](OnlineFaults& rig) {
         // The first data block of the sync, eight data bytes short in a
         // frame whose count and checksum fit: sound as a message, but not
         // what its block holds.
         rig.instrument.inject({FaultMatch{Direction::Out, Kind::BulkDump, {0x00, 0x00, 0x00}, {0x0D, 0x7F, 0x7F}, 1},
                                fault::TruncateData{8, true}});
     },
     clearFaults, 3, "Sync Error",
     [](OnlineFaults& rig) {
         const std::vector<OnlineTesting::Recorder::Error> errors = rig.recorder.bulkErrors();
         ASSERT_FALSE(errors.empty()) << rig.describe();
         EXPECT_EQ(int(errors.front().error), 3) << "the transfer saw the refusal";
     }},
    {"AModeTheEditorCannotEdit",
     [](OnlineFaults& rig) {
         rig.instrument.inject(
             {FaultMatch{Direction::Out, Kind::ParameterChange, kModeAddress, kModeAddress}, fault::ReportMode{1}});
     },
     clearFaults, 3, "Sync Error",
     [](OnlineFaults& rig) {
         // The editor asked for its mode again after each wrong answer, but
         // not without end.
         const std::size_t asked = rig.received(Kind::ChangeRequest, kModeAddress);
         EXPECT_GE(asked, 1u) << rig.describe();
         EXPECT_LE(asked, 3u) << rig.describe();
     }},
    {"UnpluggedInTheMiddleOfADump",
     [](OnlineFaults& rig) {
         rig.instrument.inject({FaultMatch{Direction::Out, Kind::BulkDump, {0x00, 0x00, 0x00}, {0x7F, 0x7F, 0x7F}, 1},
                                fault::DetachAfter{20}});
     },
     [](OnlineFaults& rig) {
         rig.instrument.clearFaults();
         ASSERT_FALSE(rig.instrument.attached());
         rig.instrument.attach();
         rig.memory->rescanMidiPorts(false);
     },
     1, "Sync Error"},
    {"AnotherTransferRunning",
     [](OnlineFaults& rig) { ASSERT_TRUE(rig.memory->beginBulk()); },
     [](OnlineFaults& rig) { rig.memory->endBulk(); },
     7,
     "Sync Error - Busy",
     {},
     false},
    {"LatencyBelowTheWatchdog",
     [](OnlineFaults& rig) {
         // Each well above the quiet window, below the 500 ms watchdog: an
         // answer of a parameter list and the first block of a dump.
         rig.instrument.inject(
             {FaultMatch{Direction::Out, Kind::ParameterChange, kModeAddress, kModeAddress, 1}, fault::Delay{250ms}});
         rig.instrument.inject({FaultMatch{Direction::Out, Kind::BulkDump, {0x00, 0x00, 0x00}, {0x7F, 0x7F, 0x7F}, 1},
                                fault::Delay{250ms}});
     },
     clearFaults, 0, "Complete",
     [](OnlineFaults& rig) { EXPECT_EQ(sentWith(rig, "delayed 250 ms"), 2u) << rig.describe(); }},
};

class FaultTable : public OnlineFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTable, EndsWithItsErrorAndLeavesNothingOpen)
{
    const FaultCase& fault = GetParam();
    ASSERT_TRUE(bringUpConnected());
    fault.inject(*this);
    const RecallOutcome faulty = recall();
    ASSERT_TRUE(faulty.returned) << describe();
    ASSERT_FALSE(faulty.reports.empty()) << describe();
    EXPECT_EQ(faulty.reports.back().text, fault.text) << describe();
    const std::vector<OnlineTesting::Recorder::Error> errors = recorder.syncErrors();
    if (fault.error == 0) {
        EXPECT_TRUE(errors.empty()) << describe();
        EXPECT_EQ(faulty.reports.back().percent, 100);
        EXPECT_TRUE(faulty.results.empty()) << "a complete recall is not failed";
        EXPECT_EQ(recorder.syncEnds(), std::vector<int>{100});
        EXPECT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    } else {
        EXPECT_EQ(faulty.reports.back().percent, 0);
        EXPECT_EQ(faulty.results, std::vector<std::int32_t>{E_FAIL});
        EXPECT_NE(online(), 2) << "a broken sync does not synchronise";
        if (fault.syncStarts) {
            ASSERT_EQ(errors.size(), 1u) << describe();
            EXPECT_EQ(int(errors.front().error), fault.error) << describe();
            // The run ended once, below 100, after its error: a dialog
            // waiting for the end is released.
            const std::vector<int> ends = recorder.syncEnds();
            ASSERT_EQ(ends.size(), 1u) << describe();
            EXPECT_LT(ends.front(), 100);
        } else {
            EXPECT_TRUE(errors.empty()) << describe();
            EXPECT_TRUE(recorder.syncEnds().empty()) << describe();
        }
    }
    EXPECT_FALSE(syncRunning()) << describe();
    if (fault.check)
        fault.check(*this);

    fault.remove(*this);
    const RecallOutcome next = recall();
    ASSERT_TRUE(next.returned) << describe();
    ASSERT_FALSE(next.reports.empty()) << describe();
    EXPECT_EQ(next.reports.back().text, "Complete") << describe();
    EXPECT_EQ(next.reports.back().percent, 100);
    EXPECT_TRUE(next.results.empty());
    EXPECT_EQ(recorder.syncErrors().size(), errors.size()) << "no error more" << describe();
    ASSERT_FALSE(recorder.syncEnds().empty());
    EXPECT_EQ(recorder.syncEnds().back(), 100);
    EXPECT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    EXPECT_FALSE(syncRunning());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

// --- a burst ----------------------------------------------------------------------

// The editor's value of a part's volume, as it answers the instrument's
// request for it; -1 when no answer came.
int editorsPartVolume(OnlineFaults& rig, std::uint8_t part)
{
    const vi::Address volume{0x37, part, 0x0E};
    const auto answers = [&] {
        std::vector<int> values;
        for (const vi::Entry& entry : rig.instrument.journal())
            if (entry.dir == Direction::In && entry.parsed.kind == Kind::ParameterChange &&
                entry.parsed.address == volume && entry.parsed.data.size() == 1)
                values.push_back(entry.parsed.data.front());
        return values;
    };
    const std::size_t before = answers().size();
    rig.instrument.requestParameter(volume);
    if (!OnlineRig::pumpUntil([&] { return answers().size() > before; }))
        return -1;
    return answers().back();
}

TEST_F(OnlineFaults, OfABurstOnlyTheNewestValuePerPartLands)
{
    ASSERT_TRUE(bringUpConnected());
    const RecallOutcome synced = recall();
    ASSERT_TRUE(synced.returned);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    CMidiReceive* receive = memory->midiReceive();
    ASSERT_NE(receive, nullptr);

    // What the receive path delivers of the parts' volumes, in order. The
    // first delivery holds the receive thread until the rest of the burst
    // has come, so that it lies queued behind it, as from a knob turned
    // faster than the editor takes it.
    std::mutex lock;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    std::map<int, std::vector<int>> delivered;
    const QMetaObject::Connection watch = QObject::connect(
        receive, &CMidiReceive::parameterChangeReceive, receive,
        [&](N4VEditorMidi::Address address, int value) {
            if (address.hi != 0x37 || address.lo != 0x0E)
                return;
            std::unique_lock<std::mutex> guard(lock);
            delivered[address.mid].push_back(value);
            holding = true;
            changed.notify_all();
            changed.wait(guard, [&] { return released; });
        },
        Qt::DirectConnection);
    const auto release = [&] {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    };

    const std::uint8_t part0[] = {10, 20, 30, 40};
    const std::uint8_t part1[] = {11, 21, 31};
    const std::uint8_t part0Again[] = {50, 60, 70};
    const std::int64_t queuedBefore = memory->receivedMessageCount();
    instrument.sendBurst(0, part0);
    const bool held = pumpUntil([&] {
        std::lock_guard<std::mutex> guard(lock);
        return holding;
    });
    instrument.sendBurst(1, part1);
    instrument.sendBurst(0, part0Again);
    // The transport hands the messages over on a thread of its own: the
    // receive thread goes on once the whole burst lies in its queue.
    const auto burst = static_cast<std::int64_t>(std::size(part0) + std::size(part1) + std::size(part0Again));
    const bool queued = pumpUntil([&] { return memory->receivedMessageCount() >= queuedBefore + burst; });
    release();
    EXPECT_TRUE(queued) << describe();
    EXPECT_TRUE(held) << describe();
    EXPECT_EQ(editorsPartVolume(*this, 0), 70) << describe();
    EXPECT_EQ(editorsPartVolume(*this, 1), 31) << describe();
    QObject::disconnect(watch);

    // Whatever was delivered came in order and ended at the newest value;
    // no value of one part reached another.
    std::lock_guard<std::mutex> guard(lock);
    const std::vector<int> sent0{10, 20, 30, 40, 50, 60, 70};
    const std::vector<int> sent1{11, 21, 31};
    const auto inOrderEndingNewest = [](const std::vector<int>& got, const std::vector<int>& sent) {
        auto at = sent.begin();
        for (int value : got) {
            at = std::find(at, sent.end(), value);
            if (at == sent.end())
                return false;
            ++at;
        }
        return !got.empty() && got.back() == sent.back();
    };
    EXPECT_TRUE(inOrderEndingNewest(delivered[0], sent0)) << ::testing::PrintToString(delivered[0]);
    EXPECT_TRUE(inOrderEndingNewest(delivered[1], sent1)) << ::testing::PrintToString(delivered[1]);
    EXPECT_LT(delivered[0].size() + delivered[1].size(), sent0.size() + sent1.size())
        << "what queued up behind the held message was merged";
}

} // namespace
