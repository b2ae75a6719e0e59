// The editor online against the virtual instrument: the first heart beat,
// the automatic sync, a total recall from a thread of its own and the loss
// of the heart beat.
#include "core/tests/online/OnlineRig.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/com/Com.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using OnlineTesting::OnlineRig;
using vi::Kind;

// The editor's heart-beat request and its mode request.
constexpr vi::Address kHeartBeatRequest{0x70, 0x00, 0x06};
constexpr vi::Address kModeRequest{0x0A, 0x00, 0x01};
constexpr vi::Address kCompareRequest{0x0A, 0x00, 0x02};
// The instrument's own heart beat.
constexpr vi::Address kHeartBeat{0x70, 0x01, 0x00};

using Online = OnlineRig;

TEST_F(Online, TheFirstHeartBeatBringsTheEditorOnlineWithOneModeRequest)
{
    // The instrument hears the editor's requests but stays silent at first.
    instrument.inject(vi::silence(vi::Answer::HeartBeat));
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return received(Kind::ParameterRequest, kHeartBeatRequest) >= 3; }));
    EXPECT_EQ(online(), 0) << "no heart beat yet";
    EXPECT_EQ(received(Kind::ParameterRequest, kModeRequest), 0u);

    instrument.clearFaults();
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    // Further heart beats change nothing: one mode request in all.
    const std::size_t polls = answered(Kind::ParameterRequest, kHeartBeatRequest);
    ASSERT_TRUE(pumpUntil([&] { return answered(Kind::ParameterRequest, kHeartBeatRequest) >= polls + 3; }));
    EXPECT_EQ(received(Kind::ParameterRequest, kModeRequest), 1u);
    EXPECT_EQ(online(), 1) << "connected; a synchronisation is still needed";
    const std::vector<int> values = recorder.onlineValues();
    EXPECT_NE(std::find(values.begin(), values.end(), 1), values.end());
    EXPECT_EQ(std::count(values.begin(), values.end(), 2), 0);
}

// The requests the instrument heard, apart from the heart beat's, in order.
std::vector<std::pair<Kind, vi::Address>> requests(const std::vector<vi::Entry>& journal)
{
    std::vector<std::pair<Kind, vi::Address>> out;
    for (const vi::Entry& entry : journal) {
        const Kind kind = entry.parsed.kind;
        if (entry.dir == vi::Direction::In &&
            (kind == Kind::ParameterRequest || kind == Kind::BulkRequest || kind == Kind::IdentityRequest) &&
            entry.parsed.address != kHeartBeatRequest)
            out.emplace_back(kind, entry.parsed.address);
    }
    return out;
}

// Every request answered, and none but the compare state's (asked at the
// start and again at the end) asked twice.
::testing::AssertionResult eachRequestAnsweredOnce(const std::vector<vi::Entry>& journal)
{
    std::vector<std::pair<Kind, vi::Address>> asked;
    for (const vi::Entry& entry : journal) {
        const std::vector<std::pair<Kind, vi::Address>> one = requests({entry});
        if (one.empty())
            continue;
        const auto& [kind, address] = one.front();
        if (entry.outcome != vi::Outcome::Answered)
            return ::testing::AssertionFailure() << vi::toString(kind) << " " << vi::toString(address) << " "
                                                 << vi::toString(entry.outcome) << ": " << entry.note;
        if (address != kCompareRequest && std::find(asked.begin(), asked.end(), one.front()) != asked.end())
            return ::testing::AssertionFailure()
                   << vi::toString(kind) << " " << vi::toString(address) << " asked twice";
        asked.push_back(one.front());
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Online, TheAutomaticSyncChecksTheInstrumentAndBringsEverythingOver)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1 && answered(Kind::ParameterRequest, kModeRequest) == 1; }));
    instrument.clearJournal();

    // Where the editor would offer a sync, a host without a window runs the
    // automatic one.
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return !recorder.syncEnds().empty() || !recorder.syncErrors().empty(); }))
        << describe();
    EXPECT_TRUE(recorder.syncErrors().empty()) << describe();
    EXPECT_EQ(recorder.syncEnds(), std::vector<int>{100});
    EXPECT_TRUE(pumpUntil([&] { return online() == 2; }));
    // The parameter lists (features 0 and 1) are answered one by one; the
    // bulks (3, then 2) are steps of their own.
    EXPECT_EQ(recorder.syncSteps(), (std::vector<int>{3, 2}));
    const std::vector<int> progress = recorder.syncProgress();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << describe();

    // The identity check, the compare state, the features' requests, and
    // the compare state once more at the end (asked right after kOnline 2).
    EXPECT_TRUE(pumpUntil([&] { return answered(Kind::ParameterRequest, kCompareRequest) == 2; })) << describe();
    const std::vector<std::pair<Kind, vi::Address>> asked = requests(instrument.journal());
    ASSERT_GE(asked.size(), 5u) << describe();
    EXPECT_EQ(asked[0].first, Kind::IdentityRequest);
    EXPECT_EQ(asked[1].second, kCompareRequest);
    EXPECT_EQ(asked[2].second, kModeRequest) << "feature 0 starts with the mode";
    EXPECT_EQ(asked.back().second, kCompareRequest);
    const auto firstBulk =
        std::find_if(asked.begin(), asked.end(), [](const auto& r) { return r.first == Kind::BulkRequest; });
    ASSERT_NE(firstBulk, asked.end());
    EXPECT_TRUE(std::none_of(firstBulk, asked.end() - 1, [](const auto& r) { return r.first != Kind::BulkRequest; }))
        << "the parameter lists come before the bulks";
    EXPECT_TRUE(eachRequestAnsweredOnce(instrument.journal())) << describe();
}

TEST_F(Online, ATotalRecallFromAThreadOfItsOwnReportsComplete)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));

    // The host's thread blocks in the recall while the GUI thread runs.
    std::atomic<bool> returned{false};
    std::thread host([&] {
        static_cast<void>(memory->MAPI_startTotalRecall(0, 0, 0, &recorder));
        returned = true;
    });
    const bool ended = pumpUntil([&] { return returned.load(); });
    if (!ended)
        memory->MAPI_abortTotalRecall();
    host.join();
    ASSERT_TRUE(ended) << describe();

    // A failure would be reported through done; a completed recall just
    // returns.
    EXPECT_TRUE(recorder.recallResults().empty());
    const std::vector<OnlineTesting::Recorder::Report> reports = recorder.recallReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().text, "Complete");
    EXPECT_EQ(reports.back().percent, 100);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end(),
                               [](const auto& a, const auto& b) { return a.percent < b.percent; }));
    EXPECT_TRUE(recorder.syncErrors().empty()) << describe();
    EXPECT_TRUE(pumpUntil([&] { return online() == 2; }));
}

TEST_F(Online, ClosingTheEditorWhileATotalRecallWaitsEndsTheRecallAsFailed)
{
    // The instrument never answers a bulk request, and the transfer's
    // watchdog does not end the wait in this scenario's time.
    timingChange = [](CoreTiming& timing) { timing.bulkWatchdogMs = 600000; };
    instrument.inject(vi::silence(vi::Answer::BulkRequest));
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));

    std::atomic<bool> returned{false};
    std::thread host([&] {
        static_cast<void>(memory->MAPI_startTotalRecall(0, 0, 0, &recorder));
        returned = true;
    });
    const bool waiting = pumpUntil([&] { return received(Kind::BulkRequest) >= 1; });
    EXPECT_TRUE(waiting) << describe();
    EXPECT_FALSE(returned.load());

    // The host closes the editor while its thread still waits in the recall.
    closeEditor();
    const bool ended = pumpUntil([&] { return returned.load(); });
    host.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(recorder.recallResults(), std::vector<std::int32_t>{E_FAIL});
}

TEST_F(Online, TheEditorGoesOfflineAfterTwoSilentWatchdogPeriods)
{
    // The instrument answers no heart-beat request: only its own heart
    // beats, when it sends them, reach the editor.
    instrument.inject(vi::silence(vi::Answer::HeartBeat));
    instrument.configure([](vi::Config& config) { config.heartBeatInterval = std::chrono::milliseconds(50); });
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    const auto sentHeartBeats = [&] {
        std::size_t count = 0;
        for (const vi::Entry& entry : instrument.journal())
            count += entry.dir == vi::Direction::Out && entry.parsed.address == kHeartBeat;
        return count;
    };
    const int period = memory->timing().heartBeatMs;
    const auto beatsEvery = [&](int ms) {
        instrument.configure([ms](vi::Config& config) { config.heartBeatInterval = std::chrono::milliseconds(ms); });
    };
    const auto passBeats = [&](std::size_t beats) {
        const std::size_t before = sentHeartBeats();
        return pumpUntil([&] { return sentHeartBeats() >= before + beats; });
    };

    // Beats well inside the watchdog's period, over three periods: online.
    ASSERT_TRUE(passBeats(std::size_t(3 * period / 50)));
    EXPECT_EQ(online(), 1) << describe();
    // A beat after each single silent period keeps it online too.
    beatsEvery(period * 5 / 4);
    ASSERT_TRUE(passBeats(3));
    EXPECT_EQ(online(), 1) << describe();
    EXPECT_EQ(recorder.heartBeatLosses(), 0);

    // Silence: offline once two watchdog periods passed without a beat.
    beatsEvery(0);
    QElapsedTimer silent;
    silent.start();
    ASSERT_TRUE(pumpUntil([&] { return online() == 0; }));
    EXPECT_GE(silent.elapsed(), period) << "not before a whole period passed";
    EXPECT_EQ(recorder.heartBeatLosses(), 1);

    // The instrument's next heart beat brings it back.
    instrument.sendHeartBeat(true);
    EXPECT_TRUE(pumpUntil([&] { return online() == 1; }));
}

} // namespace
