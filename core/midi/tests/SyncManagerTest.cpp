// Before Qt: the instrument has a member named like Qt's emit keyword.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/midi/BulkSender.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "core/midi/SyncManager.h"
#include "core/midi/tests/support/RecordingFacade.h"
#include "core/midi/tests/support/RecordingMemory.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/ITotalRecallCallback.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using CoreMidiTesting::RecordingFacade;
using CoreMidiTesting::RecordingMemory;
using N4VEditorMidi::Address;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

namespace {

// The preference, the virtual instrument and both managers must agree on this number. The mode
// tests also carry it in the low half of the third message byte: 0x40 | 3 gives 0x43 for a change
// and 0x10 | 3 gives 0x13 for the answer, so a value above 15 would spill into the upper half.
constexpr int kDevice = 3;

// Records what a total recall reports, from whichever thread.
class RecordingCallback final : public ITotalRecallCallback {
public:
    // The text is turned into a string of its own here, so the record does not depend on the
    // caller's buffer after the return. It has to end with a zero character, because no length is
    // passed on.
    void report(int, int done, int, const char16_t* text) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_reports.emplace_back(QString::fromUtf16(text).toStdString(), done);
    }
    void done(int, std::int32_t result) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_results.push_back(result);
    }
    // Returns a copy made under the lock, so a test can search it while the recall's thread still
    // appends. Two calls give two separate vectors; take one into a local before using begin() and
    // end().
    std::vector<std::pair<std::string, int>> reports() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_reports;
    }
    std::vector<std::int32_t> results() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_results;
    }

private:
    // Mutable because the const getters lock it as well.
    mutable std::mutex m_lock;
    std::vector<std::pair<std::string, int>> m_reports;
    std::vector<std::int32_t> m_results;
};

// Closes a loop without real ports. What the memory sends goes through its sink into the virtual
// instrument, and the instrument's answers go into the two receive threads, which share one
// receiver. Parameter traffic is therefore answered by the instrument, while the progress and end
// of a bulk are played by the tests as signals of the facade.
class SyncRun : public ::testing::Test {
public:
    void SetUp() override
    {
        // Comes first because the waits below need an event loop, and the signals from other
        // threads are delivered through it.
        app = std::make_unique<QApplication>(argc, argv);
        memory = RecordingMemory::make(true);
        memory->MAPI_prefs()->setValue(0, kDevice);
        CoreTiming& timing = memory->timing();
        timing.quietWindowMs = 20;
        timing.receiveIdleLimitMs = 5000;
        timing.identityHeartBeatWaitMs = 5000;
        timing.identityReplyWaitMs = 5000;
        timing.totalRecallLockPollMs = 20;
        timing.abortThreadMs = 2000;
        facade = new RecordingFacade(memory);
        memory->setQObject(facade);
        identity = new CIdentityRequest(memory);
        memory->setIdentityRequest(identity);
        receive = new CMidiReceive(memory, facade);
        thread = new CMidiReceiveThread(receive);
        preThread = new CPreMidiReceiveThread(receive);
        // From here on the receiver and its two threads belong to the memory, and the fixture's
        // pointers to them just borrow.
        memory->adoptReceivePath(receive, thread, preThread);
        vi::Config config;
        config.deviceSetting = kDevice;
        instrument = std::make_unique<vi::VirtualInstrument>(config);
        // Both threads get the same bytes, the preliminary one first. A test that plays an answer
        // by hand has to feed both in the same way.
        instrument->connect([this](std::span<const std::uint8_t> bytes, int port) {
            if (port != vi::VirtualInstrument::kEditorPort)
                return;
            preThread->addMessage(bytes.data(), static_cast<int>(bytes.size()));
            thread->addMessage(bytes.data(), static_cast<int>(bytes.size()));
        });
        // The lambda uses the instrument through the fixture, so it has to be taken out before the
        // instrument is destroyed.
        memory->setSink([this](std::span<const std::uint8_t> bytes) { instrument->fromEditor(bytes); });
        automatic = std::make_unique<CAutoSyncManager>(memory);
        memory->setAutoSyncManager(automatic.get());
        data = std::make_unique<CDataSyncManager>(memory);
        automatic->deviceNumber = kDevice;
        data->deviceNumber = kDevice;
        // The starting value against which the tests check: a completed automatic run or total
        // recall raises it to 2, a data sync does not.
        memory->setOnline(1);
    }
    // Takes things down against the direction of their use: first the sink, then the recall, which
    // was given the manager and the memory, then the managers, then the memory itself. The
    // application goes last, after the objects that rely on Qt.
    void TearDown() override
    {
        memory->setSink({});
        recall.reset();
        // Unregistered before it is destroyed, so that the memory keeps no pointer to a dead
        // manager while it is released.
        memory->setAutoSyncManager(nullptr);
        automatic.reset();
        data.reset();
        // The memory stops and deletes the receive path; the identity
        // request outlives it.
        memory->Release();
        delete identity;
        instrument.reset();
        app.reset();
    }

    // Compares whole strings, so "queueBulk 1" does not count "queueBulk 11" or "queueBulk 12".
    int count(const std::string& call) const
    {
        const auto calls = memory->calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    bool waitForCall(const std::string& call, int times = 1)
    {
        // The wait keeps processing events, so queued signals reach the manager on this thread
        // between two checks. A plain sleep would hold them up.
        return QTest::qWaitFor([&] { return count(call) >= times; }, 5000);
    }
    // Takes the first argument of each recorded signal: the percentage for syncProgress, the final
    // value for syncAbort.
    static std::vector<int> ints(const QSignalSpy& spy)
    {
        std::vector<int> out;
        for (const QList<QVariant>& args : spy)
            out.push_back(args.at(0).toInt());
        return out;
    }
    // A total recall (or run) started: the instrument's heart beat, its
    // identity, the parameter lists, and the system bulk played to its end;
    // true once the name lists are requested.
    bool reachNameLists()
    {
        // The recall is started on another thread, so its run may not have begun yet. The heart
        // beat is held back until the manager is in state 0; startAutomatic needs no such wait,
        // because start() has already returned there.
        if (!QTest::qWaitFor([&] { return automatic->state() == 0; }, 5000))
            return false;
        instrument->sendHeartBeat();
        if (!waitForCall("queueBulk 1"))
            return false;
        // No bulk data flows in these tests; this signal alone completes the system bulk and moves
        // the run on to the name lists.
        emit facade->bulkProgress(100);
        return waitForCall("queueBulk 12");
    }
    // The identity answer of the instrument, after its heart beat.
    bool startAutomatic()
    {
        // A refused start returns at once instead of waiting five seconds for a state that cannot
        // come.
        if (!automatic->start())
            return false;
        instrument->sendHeartBeat();
        return QTest::qWaitFor([&] { return automatic->state() == 1; }, 5000);
    }

    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // members declared before it. The name is a writable array of 20 characters and the closing
    // zero, and argv ends with a null pointer.
    int argc = 1;
    char name[21] = "core_midi_sync_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    SettingsSandbox settings;
    RecordingMemory* memory = nullptr;
    RecordingFacade* facade = nullptr;
    CIdentityRequest* identity = nullptr;
    CMidiReceive* receive = nullptr;
    CMidiReceiveThread* thread = nullptr;
    CPreMidiReceiveThread* preThread = nullptr;
    // These are reset by hand in TearDown. Left to the destructors they would go after the memory
    // had been released, and in reverse order of declaration.
    std::unique_ptr<vi::VirtualInstrument> instrument;
    std::unique_ptr<CAutoSyncManager> automatic;
    std::unique_ptr<CDataSyncManager> data;
    std::unique_ptr<CTotalRecall> recall;
};

} // namespace

TEST_F(SyncRun, AnAutomaticRunWeighsItsFeaturesAndEndsOnline)
{
    // The spies are attached before the start, since the first signals may come while start() is
    // still running.
    QSignalSpy progress(automatic.get(), &CSyncManager::syncProgress);
    QSignalSpy ends(automatic.get(), &CSyncManager::syncAbort);
    QSignalSpy steps(automatic.get(), &CSyncManager::syncNext);
    QSignalSpy errors(automatic.get(), &CSyncManager::syncError);
    ASSERT_TRUE(startAutomatic());
    EXPECT_EQ(count("requestMode"), 1) << "the compare state is asked at the start";

    // Features 0 and 1 are parameter lists the instrument answers; 3 and 2
    // are bulks played here.
    ASSERT_TRUE(waitForCall("queueBulk 1"));
    // Within a parameter list the progress moves on with each answer.
    const auto contains = [&](std::vector<int> values) {
        // Asks for more than the listed values: the whole record must rise strictly, without a
        // step back or a repeated value. Values in between are allowed, so 20, 30, 40 passes for
        // {20, 40}.
        std::vector<int> seen = ints(progress);
        return std::includes(seen.begin(), seen.end(), values.begin(), values.end()) &&
               std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end();
    };
    EXPECT_TRUE(contains({20, 40}));
    EXPECT_EQ(ints(progress).back(), 40);
    // The two parameter lists are done by now and have not raised syncNext; the system bulk is the
    // first step announced.
    ASSERT_EQ(steps.count(), 1);
    EXPECT_EQ(steps.at(0).at(0).value<CSyncManager::SyncFeature>(), CSyncManager::SystemBulk);
    EXPECT_EQ(steps.at(0).at(1).value<N4VEditorMidi::SyncDirection>(), N4VEditorMidi::InstrumentToEditor);
    emit facade->bulkProgress(100);
    ASSERT_TRUE(waitForCall("queueBulk 12"));
    EXPECT_EQ(count("queueBulk 11"), 1);
    // The two parameter lists and the system bulk have brought 20 each, which makes 60. Half of
    // the name lists adds 20 more, so their full share is 40.
    emit facade->bulkProgress(50);
    EXPECT_TRUE(contains({20, 40, 60, 80}));
    EXPECT_EQ(ints(progress).back(), 80);
    emit facade->bulkProgress(100);
    emit facade->bulkEnd(true);
    EXPECT_TRUE(contains({20, 40, 60, 80, 99}));
    EXPECT_EQ(ints(progress).back(), 99) << "never 100";
    // syncAbort also marks a good end: 100 stands for a completed run, a smaller value for one
    // that broke off.
    EXPECT_EQ(ints(ends), (std::vector<int>{100}));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(memory->online(), 2);
    EXPECT_EQ(count("requestMode"), 2) << "and once at the end";
    EXPECT_EQ(automatic->state(), 2);
    EXPECT_FALSE(memory->bulkRunning());
    EXPECT_EQ(count("cancelBulk"), 1);
}

// The causes differ in the thread and in the object they come from, yet each must give one error,
// one end and a closed bracket. The cases share one manager, so a case that left something behind
// would disturb the next.
TEST_F(SyncRun, ErrorsEndTheRunOnceOnTheGuiThread)
{
    struct Case {
        const char* what;
        Bulk::Error expected;
        std::function<void(SyncRun&)> cause;
    };
    const Case cases[] = {
        {"a bulk time-out from the watchdog's thread", Bulk::TimeOut,
         [](SyncRun& t) {
             // Joined before the cause returns, so the signal has been emitted by then; its
             // handling may still be waiting in the GUI thread's queue.
             std::thread watchdog([&] { emit t.facade->bulkError(Bulk::TimeOut); });
             watchdog.join();
         }},
        {"the instrument enters compare", Bulk::BrokenOff, [](SyncRun& t) { t.instrument->setCompare(true); }},
        {"a firmware version above 4", Bulk::UnsupportedVersion, [](SyncRun& t) { t.automatic->recieveMachineVer(5); }},
        {"other hardware", Bulk::IncorrectHardware, [](SyncRun& t) { emit t.identity->emitIncorrectHardware(); }},
        {"busy, from another thread", Bulk::Busy,
         [](SyncRun& t) {
             std::thread other([&] { t.automatic->errorOccured(Bulk::Busy); });
             other.join();
         }},
    };
    automatic->groups[1] = {0, true}; // the echoes of the voice selection are ignored
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy errors(automatic.get(), &CSyncManager::syncError);
        QSignalSpy ends(automatic.get(), &CSyncManager::syncAbort);
        Qt::HANDLE errorThread = nullptr;
        // With a direct connection the lambda runs on the thread that emits, so the recorded id
        // tells where the signal was raised. A queued one would report the manager's own thread
        // whatever the emitter was.
        QObject::connect(
            automatic.get(), &CSyncManager::syncError, automatic.get(),
            [&errorThread] { errorThread = QThread::currentThreadId(); }, Qt::DirectConnection);
        ASSERT_TRUE(startAutomatic());
        EXPECT_EQ(receive->ignoredAddresses().size(), 3);
        c.cause(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() > 0; }, 5000));
        // Runs the event loop a little longer, so that a second error still in the queue would be
        // counted.
        QTest::qWait(20);
        ASSERT_EQ(errors.count(), 1);
        EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), c.expected);
        EXPECT_EQ(errorThread, QThread::currentThreadId()) << "on the GUI thread";
        ASSERT_EQ(ends.count(), 1);
        EXPECT_LT(ends.at(0).at(0).toInt(), 100);
        EXPECT_FALSE(memory->bulkRunning()) << "the bracket is closed";
        EXPECT_TRUE(receive->ignoredAddresses().isEmpty());
        // After the run an error changes nothing.
        automatic->errorOccured(Bulk::TimeOut);
        emit facade->bulkEnd(false);
        EXPECT_EQ(errors.count(), 1);
        EXPECT_EQ(ends.count(), 1);
        // The lambda holds a reference to a local of this pass, so it must be gone before the next
        // one. This removes the connections from syncError to the manager itself; the spies are
        // separate receivers.
        QObject::disconnect(automatic.get(), &CSyncManager::syncError, automatic.get(), nullptr);
        // The next case starts with an idle receive thread and with compare off, whatever this one
        // did.
        thread->waitUntilIdle();
        instrument->setCompareSilently(false);
    }
}

TEST_F(SyncRun, StartFailuresReportAndCloseTheBracket)
{
    QSignalSpy errors(automatic.get(), &CSyncManager::syncError);
    QSignalSpy ends(automatic.get(), &CSyncManager::syncAbort);
    memory->setPortsAssigned(false);
    // No events are processed between this call and the checks, so the error and the end are
    // raised inside start() itself.
    EXPECT_FALSE(automatic->start());
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), Bulk::PortsNotAssigned);
    EXPECT_EQ(ints(ends), (std::vector<int>{0}));
    EXPECT_FALSE(memory->bulkRunning());

    memory->setPortsAssigned(true);
    memory->setIdentityRequest(nullptr);
    EXPECT_FALSE(automatic->start());
    // Index 1, because the spy still holds the error of the missing ports.
    EXPECT_EQ(errors.at(1).at(0).value<Bulk::Error>(), Bulk::BrokenOff);
    memory->setIdentityRequest(identity);

    // Another transfer runs: refused, nothing reported.
    memory->holdBulk(true);
    EXPECT_FALSE(automatic->start());
    // Still the two errors from above: a start refused because of a running transfer stays silent,
    // unlike the other two failures.
    EXPECT_EQ(errors.count(), 2);
    memory->holdBulk(false);
}

TEST_F(SyncRun, CurrentToTheInstrumentSendsTheModeUntilAnEditorModeComesBack)
{
    memory->MAPI_setIndParam(202, 1, 0, 0, 0, IMemAPI::ePostNotify); // voice mode
    instrument->configure([](vi::Config& config) { config.mode = vi::Mode::Voice; });
    // The first value is the direction: 0 sends the group to the instrument, 1 fetches it, as the
    // two runs of group 4 in the data sync test show.
    automatic->groups[1] = {0, true};
    ASSERT_TRUE(startAutomatic());
    // The bytes at index 6 to 8 are the address 0A 00 01, and the one after them is the value.
    // Voice mode, held as 1 in the editor's parameter, goes out as 00.
    const Bytes modeChange{0xF0, 0x43, 0x40 | kDevice, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x00, 0xF7};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto sent = memory->sent();
            return std::count(sent.begin(), sent.end(), modeChange) >= 1;
        },
        5000));
    EXPECT_EQ(receive->ignoredAddresses().size(), 3) << "65 00 00-02 are ignored during the run";
    // The mode is answered; the run goes on to the system parameters.
    ASSERT_TRUE(waitForCall("queueBulk 1"));
    // A fresh copy, taken after the run has moved on: the matching answer must not have led to a
    // second send.
    const auto sent = memory->sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), modeChange), 1);
    automatic->finish(false);
    EXPECT_TRUE(receive->ignoredAddresses().isEmpty());
}

TEST_F(SyncRun, AWrongModeAnswerIsAskedAgainAtMostThreeTimes)
{
    memory->MAPI_setIndParam(202, 1, 0, 0, 0, IMemAPI::ePostNotify);
    automatic->groups[1] = {0, true};
    QSignalSpy errors(automatic.get(), &CSyncManager::syncError);
    // The instrument keeps answering mode 1.
    instrument->configure([](vi::Config& config) { config.mode = vi::Mode::Voice; });
    // Replaces the sink from SetUp. The mode change is caught here and answered by hand, while the
    // rest still reaches the instrument, so the run gets as far as the mode step.
    memory->setSink([this](std::span<const std::uint8_t> bytes) {
        // The size is tested first, so the indexes after it are in range. The value at index 9 is
        // not compared, so a change to another mode would be caught too.
        const bool modeChange = bytes.size() == 11 && bytes[2] == (0x40 | kDevice) && bytes[6] == 0x0A &&
                                bytes[7] == 0x00 && bytes[8] == 0x01;
        if (!modeChange) {
            instrument->fromEditor(bytes);
            return;
        }
        // Same address as the change, but with the value 01 where 00 was sent, so the manager sees
        // a mode it did not ask for.
        const Bytes answer{0xF0, 0x43, 0x10 | kDevice, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x01, 0xF7};
        preThread->addMessage(answer.data(), static_cast<int>(answer.size()));
        thread->addMessage(answer.data(), static_cast<int>(answer.size()));
    });
    ASSERT_TRUE(startAutomatic());
    // Counts just a signal that arrives during this call. The error comes after the identity
    // answer that startAutomatic waits for, once the wrong answers have used up the tries.
    ASSERT_TRUE(errors.wait(5000));
    EXPECT_EQ(errors.at(0).at(0).value<Bulk::Error>(), Bulk::BrokenOff);
    const auto sent = memory->sent();
    const Bytes modeChange{0xF0, 0x43, 0x40 | kDevice, 0x7F, 0x1C, 0x00, 0x0A, 0x00, 0x01, 0x00, 0xF7};
    // Three in all, the first send included; after the third wrong answer the run breaks off.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), modeChange), 3);
}

TEST_F(SyncRun, DataSyncRunsOnlyWhatIsEnabled)
{
    QSignalSpy steps(data.get(), &CSyncManager::syncNext);
    QSignalSpy ends(data.get(), &CSyncManager::syncAbort);
    // Nothing enabled: false, and the bracket is free again.
    EXPECT_FALSE(data->start());
    EXPECT_EQ(ints(ends), (std::vector<int>{0}));
    EXPECT_FALSE(memory->bulkRunning());

    // Group 4 alone: bulk kind 5, feature 10.
    data->groups[4] = {1, true};
    // No heart beat is played here: a data sync queues its bulk and asks for the first block
    // before start() returns.
    ASSERT_TRUE(data->start());
    ASSERT_EQ(steps.count(), 1);
    EXPECT_EQ(steps.at(0).at(0).value<CSyncManager::SyncFeature>(), CSyncManager::Kind5);
    EXPECT_EQ(count("queueBulk 5"), 1);
    EXPECT_EQ(count("requestNextBulkBlock"), 1);
    emit facade->bulkProgress(100);
    emit facade->bulkEnd(true);
    // The spy has been on since the refused start, so its 0 stands before the 100 of this run.
    EXPECT_EQ(ints(ends), (std::vector<int>{0, 100}));
    EXPECT_NE(memory->online(), 2) << "a data sync does not put the editor online";

    // Towards the instrument nothing is requested: the editor's data goes out.
    memory->clear();
    data->groups[4] = {0, true};
    ASSERT_TRUE(data->start());
    // Compares the whole list in order, so a block request or a mode request in this direction
    // would fail the test as well.
    EXPECT_EQ(memory->calls(), (std::vector<std::string>{"beginBulk", "queueBulk 5", "transmitNextBulkBlock"}));
    // Nothing plays the end of this transfer, so the run is ended by hand.
    data->finish(false);
}

// --- Total recall ---------------------------------------------------------------------

TEST_F(SyncRun, ATotalRecallReportsItsStepsAndCompletes)
{
    recall = std::make_unique<CTotalRecall>(memory, automatic.get());
    RecordingCallback callback;
    // start() returns when the recall is over, so it gets a thread of its own. This thread has to
    // stay free to process events and to play the instrument.
    std::thread framework([&] { recall->start(&callback); });
    ASSERT_TRUE(reachNameLists());
    emit facade->bulkProgress(50);
    // In voice mode the current voice's step is named so.
    memory->MAPI_setIndParam(202, 1, 0, 0, 0, IMemAPI::ePostNotify);
    recall->setNext(CSyncManager::CurrentBulk, N4VEditorMidi::InstrumentToEditor);
    // The name lists begin at 60 and have a share of 40, so 75 percent of them gives 60 + 30 = 90,
    // the number looked for below with the voice text.
    emit facade->bulkProgress(75);
    emit facade->bulkProgress(100);
    emit facade->bulkEnd(true);
    framework.join();
    const auto reports = callback.reports();
    const auto named = std::make_pair(std::string("Synchronizing Current Voice : TIRN6/TIRN8 > PC"), 90);
    EXPECT_NE(std::find(reports.begin(), reports.end(), named), reports.end());
    // The running progress stops at 99, so the closing "Complete" is the one report that carries
    // 100.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const auto& r) { return r.second == 100; }), 1);
    EXPECT_EQ(reports.back(), std::make_pair(std::string("Complete"), 100));
    EXPECT_TRUE(callback.results().empty()) << "completion is not a failure";
    EXPECT_EQ(memory->online(), 2);
}

TEST_F(SyncRun, ATotalRecallEndsOnceWhateverEndsIt)
{
    recall = std::make_unique<CTotalRecall>(memory, automatic.get());
    struct Case {
        const char* what;
        // Runs before the recall's thread is started, to set up a condition the recall will meet;
        // cause then acts while the recall may already be running.
        std::function<void(SyncRun&)> prepare;
        std::function<void(SyncRun&)> cause;
        std::string lastText;
    };
    const Case cases[] = {
        {"firmware too new", [](SyncRun&) {},
         [](SyncRun& t) {
             (void)QTest::qWaitFor([&] { return t.automatic->state() == 0; }, 5000);
             t.automatic->recieveMachineVer(5);
         },
         "Firmware Version Error"},
        {"another bulk runs", [](SyncRun& t) { ASSERT_TRUE(t.memory->beginBulk()); }, [](SyncRun&) {},
         "Sync Error - Busy"},
        {"a failed bulk", [](SyncRun&) {},
         [](SyncRun& t) {
             (void)QTest::qWaitFor([&] { return t.automatic->state() == 0; }, 5000);
             t.instrument->sendHeartBeat();
             (void)QTest::qWaitFor([&] { return t.count("queueBulk 1") > 0; }, 5000);
             emit t.facade->bulkEnd(false);
         },
         "Canceled"},
        {"an abort from a third thread", [](SyncRun&) {},
         [](SyncRun& t) {
             (void)QTest::qWaitFor([&] { return t.automatic->state() == 0; }, 5000);
             std::thread third([&] { t.recall->abort(); });
             third.join();
         },
         "Canceled"},
        {"an abort while waiting for the memory's lock", [](SyncRun& t) { t.memory->MAPI_lock(true); },
         [](SyncRun& t) {
             // Once the recall has tried the lock it waits for it: an abort
             // before that would come before the run it is meant for.
             EXPECT_TRUE(t.memory->waitForLockTries(1, 20s));
             std::thread third([&] { t.recall->abort(); });
             third.join();
             // Released after the abort, so the recall is told to stop while it still waits. Freed
             // earlier, it could get the lock and go on into a run.
             t.memory->MAPI_lock(false);
         },
         "Canceled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the calls of the case before. Otherwise a wait for "queueBulk 1" could be met by
        // an old entry.
        memory->clear();
        c.prepare(*this);
        RecordingCallback callback;
        // Set by the recall's thread and polled here. A join alone would block this thread and
        // with it the events the recall depends on to end.
        std::atomic<bool> returned{false};
        std::thread framework([&] {
            recall->start(&callback);
            returned = true;
        });
        c.cause(*this);
        EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
        framework.join();
        EXPECT_EQ(callback.results(), (std::vector<std::int32_t>{E_FAIL})) << "done once";
        ASSERT_FALSE(callback.reports().empty());
        EXPECT_EQ(callback.reports().back().first, c.lastText);
        // The manager's run is over and the bracket free for the next one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !automatic->isRunning(); }, 5000));
        // In the busy case the bracket was taken by the test itself, so the recall does not give
        // it back.
        if (memory->bulkRunning())
            memory->endBulk();
        thread->waitUntilIdle();
    }
    // A second recall then runs to its end.
    RecordingCallback callback;
    // Uses the same recall object as the failed cases, so an abort or error kept from one of them
    // would show here.
    std::thread framework([&] { recall->start(&callback); });
    ASSERT_TRUE(reachNameLists());
    emit facade->bulkProgress(100);
    emit facade->bulkEnd(true);
    framework.join();
    EXPECT_EQ(callback.reports().back().first, "Complete");
}

TEST_F(SyncRun, ARefusedRecallsLateEndLeavesTheNextRecallRunning)
{
    recall = std::make_unique<CTotalRecall>(memory, automatic.get());
    // A host asks on the GUI thread while the instrument's ports are gone:
    // the recall fails at once, and the end it posts for itself lies
    // queued behind it.
    memory->setPortsAssigned(false);
    RecordingCallback refused;
    // Called straight on the GUI thread, which works because this recall fails without waiting. No
    // events are processed before the second recall waits, so the posted end stays in the queue
    // until then.
    recall->start(&refused);
    EXPECT_EQ(refused.results(), (std::vector<std::int32_t>{E_FAIL}));
    ASSERT_FALSE(refused.reports().empty());
    EXPECT_EQ(refused.reports().back().first, "Sync Error");
    memory->setPortsAssigned(true);

    // The ports are back and the host asks again from a thread of its own,
    // while the editor holds the memory's lock; the queued end arrives
    // while this recall waits for the lock.
    memory->clear();
    memory->MAPI_lock(true);
    RecordingCallback next;
    std::atomic<bool> returned{false};
    std::thread framework([&] {
        recall->start(&next);
        returned = true;
    });
    // Kept in a variable and checked later. A fatal assertion here would leave the function with
    // the thread still joinable, which terminates the program.
    const bool waiting = memory->waitForLockTries(1, 20s);
    // Delivers the left-over end at the moment it could do harm: the second recall has begun but
    // does not have the lock yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(waiting);
    // The text after the check is built just when it fails, and then there is a first report to
    // read.
    EXPECT_TRUE(next.reports().empty()) << "ended as " << next.reports().front().first;
    EXPECT_FALSE(returned.load());
    // Has to come before the next step, because the recall cannot begin its run, and reach state
    // 0, while the lock is held.
    memory->MAPI_lock(false);

    // It runs to its end.
    const bool reached = reachNameLists();
    EXPECT_TRUE(reached);
    // Without the abort a recall that got stuck would keep the join below waiting for good.
    if (!reached)
        recall->abort();
    emit facade->bulkProgress(100);
    emit facade->bulkEnd(true);
    framework.join();
    ASSERT_FALSE(next.reports().empty());
    EXPECT_EQ(next.reports().back(), std::make_pair(std::string("Complete"), 100));
    EXPECT_TRUE(next.results().empty());
}
