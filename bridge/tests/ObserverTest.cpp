// Host-parameter observers on a factory-made memory: values both ways, the
// echo guard, the gestures the bridge opens and closes, liveness by editor
// mode, look-ups by address, and the manager under threads.

#include "bridge/CObserverManager.h"
#include "bridge/CVSTObserver.h"
#include "bridge/tests/BridgeFixture.h"
#include "core/memory/N4VIMemAPI.h"

#include <QWidget>

#include <atomic>
#include <thread>

namespace {

using namespace BridgeTesting;

// Part 1's volume (block 37, parameter 12) and the document-modified flag.
constexpr ParamID kVolume1 = 37012000;
// An id spells out its address as block * 1,000,000 + parameter * 1,000 + channel, so 201,005,000
// is block 201, parameter 5, channel 0, the place setModified() writes.
constexpr ParamID kModified = 201005000;

// Gives each test a connection with its memory and a recording controller but no open page.
// Observers go through observe(), which registers them and keeps them for TearDown.
class Observers : public BridgeFixture {
protected:
    void SetUp() override
    {
        make();
        memory = connection->memory();
        ASSERT_NE(memory, nullptr);
        connection->setController(&controller);
    }
    void TearDown() override
    {
        // Taken out of the manager before being destroyed, so it never holds a dead observer. A
        // test may have removed one already; the second removal must then be harmless.
        for (VstIObserver* observer : made) {
            connection->removeObserver(observer);
            observer->destroy();
        }
        made.clear();
        BridgeFixture::TearDown();
    }
    // Makes an observer whose begin, perform and end calls all land in log, the context handed
    // over with the three callbacks, and registers it. The fixture keeps the pointer for
    // destruction, so a test may remove the observer but must not destroy it.
    VstIObserver* observe(ParamID id, std::int16_t block, std::int16_t param, std::int16_t channel,
                          std::int32_t kind = CVSTObserver::kAlways)
    {
        VstIObserver* out = nullptr;
        VstIObserver* observer = getVSTObserverObject(&out, &log, id, block, param, channel, &HostLog::perform, kind,
                                                      &HostLog::begin, &HostLog::end);
        EXPECT_EQ(observer, out);
        connection->addObserver(observer);
        made.push_back(observer);
        return observer;
    }
    void write(std::int16_t block, std::int16_t param, int value)
    {
        // The post-notify flag is what carries the change on to the observers, so a write with one
        // registered may add lines to log. A failed ASSERT leaves only this helper; the calling
        // test goes on.
        ASSERT_EQ(
            memory->MAPI_setIndParam(block, param, 0, value, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify),
            0);
    }
    void setModified(int value) { write(201, 5, value); }
    int volume() { return memory->MAPI_getIndParam(37, 12, 0); }
    // The host's normalised value that the recording controller turns into
    // plain value v.
    static double normalized(int v) { return v / 127.0; }

    N4VIMemAPI* memory = nullptr;
    RecordingController controller;
    HostLog log;
    // Every observer made, whether or not it is still registered; each is destroyed once, in
    // TearDown.
    std::vector<VstIObserver*> made;
};

// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it, hence the bare new.
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// The observers' clock moves only as the scenario moves it.
struct StoppedClock {
    // The clock is shared by all observers, so the destructor lets it run again even when a failed
    // ASSERT leaves the test early.
    StoppedClock() { VstObserverClock::setStopped(true); }
    ~StoppedClock() { VstObserverClock::setStopped(false); }
};

// This and the two helpers below build the lines expected in the log, such as "perform 37012000
// 77" with the plain value, not the normalised one.
std::string perform(ParamID id, int value)
{
    return "perform " + std::to_string(id) + " " + std::to_string(value);
}
std::string begin(ParamID id)
{
    return "begin " + std::to_string(id);
}
std::string end(ParamID id)
{
    return "end " + std::to_string(id);
}
using Lines = std::vector<std::string>;

TEST_F(Observers, TheExportMakesAnObserverWithItsAddressAndTheQtFaceAnswersForTheInterface)
{
    VstIObserver* observer = observe(kVolume1, 37, 12, 0, CVSTObserver::kInVoiceMode);
    EXPECT_EQ(observer->getId(), kVolume1);
    EXPECT_EQ(observer->getBlock(), 37);
    EXPECT_EQ(observer->getParam(), 12);
    EXPECT_EQ(observer->getChannel(), 0);
    EXPECT_EQ(observer->getKind(), 1);
    auto* object = dynamic_cast<CVSTObserver*>(observer);
    ASSERT_NE(object, nullptr);
    // The metacast must give the address of the interface part, which can differ from that of the
    // whole object; hence the comparison with observer and not with object.
    EXPECT_EQ(object->qt_metacast("VstIObserver"), static_cast<void*>(observer));
    EXPECT_EQ(qobject_cast<VstIObserver*>(object), observer);
    EXPECT_EQ(connection->observerManager()->observers().size(), 1);
}

TEST_F(Observers, AForeignObjectIsNeitherAddedNorRemoved)
{
    // Carries the same id and address as the real observer below but is no CVSTObserver. Removing
    // it must therefore not take the real one out by its id.
    struct Foreign final : VstIObserver {
        void destroy() override {}
        ParamID getId() override { return kVolume1; }
        std::int32_t getBlock() override { return 37; }
        std::int32_t getParam() override { return 12; }
        std::int32_t getChannel() override { return 0; }
        std::int32_t getKind() override { return 2; }
        void idle() override {}
    } foreign;
    connection->addObserver(&foreign);
    EXPECT_TRUE(connection->observerManager()->observers().isEmpty());
    VstIObserver* real = observe(kVolume1, 37, 12, 0);
    connection->removeObserver(&foreign);
    EXPECT_EQ(connection->observerManager()->observers(), QList<CVSTObserver*>{dynamic_cast<CVSTObserver*>(real)});
}

TEST_F(Observers, RangesValuesAndTextsComeFromTheEditor)
{
    observe(kVolume1, 37, 12, 0);
    EXPECT_EQ(connection->getParamMin(kVolume1), 0);
    EXPECT_EQ(connection->getParamMax(kVolume1), 127);
    EXPECT_EQ(connection->getParamRange(kVolume1), 127);
    write(37, 12, 90);
    EXPECT_EQ(connection->getParamValue(kVolume1), 90);
    // Filled beforehand so that both calls prove they replace the old content, the second one with
    // nothing.
    QByteArray text("stale");
    connection->getParamValueText(kVolume1, 90, text);
    EXPECT_EQ(text, QByteArray("90"));
    connection->getParamValueText(999999999, 1, text);
    EXPECT_TRUE(text.isEmpty()) << "an unpublished id gives the empty text";
    EXPECT_EQ(connection->getParamRange(999999999), 0);
}

TEST_F(Observers, AHostChangeReachesTheEditorAndItsConfirmationDoesNotComeBack)
{
    observe(kVolume1, 37, 12, 0);
    // With the flag at 0 a change would be logged as a bare perform, and the take() that follows
    // empties the log, so any line found later is an echo.
    setModified(0);
    log.take();
    connection->setParamFromHost(kVolume1, normalized(100));
    ASSERT_TRUE(connection->flushHostInput()) << "the inbox's worker hands the value on";
    EXPECT_EQ(volume(), 100);
    // The editor reports the same value (its widgets, the instrument): the
    // host has it already.
    connection->parameterChanged(kVolume1);
    EXPECT_EQ(log.take(), Lines{});

    // The controller holds 100: the same value again changes nothing.
    write(37, 12, 20);
    log.take();
    connection->setParamFromHost(kVolume1, normalized(100));
    ASSERT_TRUE(connection->flushHostInput()) << "the inbox's worker hands the value on";
    EXPECT_EQ(volume(), 20);
}

// Each step sends a different value, 60 to 63, so none can be dropped merely for repeating the one
// before. The last shows that the same path delivers once nothing stands in its way.
TEST_F(Observers, HostValuesAreDroppedWithoutAControllerOrAnObserverOrWhileComparing)
{
    write(37, 12, 30);
    connection->setParamFromHost(kVolume1, normalized(60));
    ASSERT_TRUE(connection->flushHostInput()) << "the inbox's worker hands the value on";
    EXPECT_EQ(volume(), 30) << "no observer";
    observe(kVolume1, 37, 12, 0);
    connection->setController(nullptr);
    connection->setParamFromHost(kVolume1, normalized(61));
    ASSERT_TRUE(connection->flushHostInput()) << "the inbox's worker hands the value on";
    EXPECT_EQ(volume(), 30) << "no controller";
    connection->setController(&controller);
    ASSERT_EQ(memory->multiCompare(true), 0);
    ASSERT_TRUE(memory->isComparing());
    connection->setParamFromHost(kVolume1, normalized(62));
    // Flushed while still comparing. If comparing ended first, the worker might hand 62 on
    // afterwards and the value would be accepted.
    ASSERT_TRUE(connection->flushHostInput()) << "the inbox's worker hands the value on";
    ASSERT_EQ(memory->multiCompare(false), 0);
    EXPECT_EQ(volume(), 30) << "comparing";
    connection->setParamFromHost(kVolume1, normalized(63));
    ASSERT_TRUE(connection->flushHostInput()) << "the inbox's worker hands the value on";
    EXPECT_EQ(volume(), 63);
}

TEST_F(Observers, WithTheDocumentUnmodifiedAnEditorChangeIsOnlyPerformed)
{
    // An edit marks the document, so the change comes as the editor reports
    // one that marks nothing (a restore, a mode switch).
    write(37, 12, 77);
    // Cleared after the write, which itself marks the document. The observer is added after both,
    // so the report below is the first change it sees.
    setModified(0);
    observe(kVolume1, 37, 12, 0);
    log.take();
    connection->parameterChanged(kVolume1);
    EXPECT_EQ(log.take(), (Lines{perform(kVolume1, 77)}));
}

TEST_F(Observers, WithTheDocumentModifiedARunOfChangesIsOneGestureEndingTwoSecondsAfterItsLast)
{
    auto* observer = dynamic_cast<CVSTObserver*>(observe(kVolume1, 37, 12, 0));
    setModified(1);
    log.take();
    // Stopped before the first write, so that the gesture's times come only from the advances
    // below.
    StoppedClock clock;
    // The changes fall at 0, 200, 400, 600 and 800 ms. Each restarts the two seconds, so the
    // gesture ends at 2,800 ms, and the idle calls in between must not close it.
    for (int k = 0; k < 5; ++k) {
        if (k > 0) {
            VstObserverClock::advance(200);
            observer->idle();
        }
        write(37, 12, 40 + k);
    }
    Lines expected{begin(kVolume1)};
    for (int k = 0; k < 5; ++k)
        expected.push_back(perform(kVolume1, 40 + k));
    EXPECT_EQ(log.take(), expected);
    EXPECT_TRUE(observer->isTimed());
    VstObserverClock::advance(1999);
    observer->idle();
    EXPECT_EQ(log.take(), Lines{}) << "1,999 ms after the fifth change";
    VstObserverClock::advance(1);
    observer->idle();
    EXPECT_EQ(log.take(), Lines{end(kVolume1)});
    EXPECT_FALSE(observer->isTimed());
    EXPECT_FALSE(observer->isBegun());
}

TEST_F(Observers, AMousePressTakesOverATimedGestureAndItsReleaseEndsIt)
{
    auto* observer = dynamic_cast<CVSTObserver*>(observe(kVolume1, 37, 12, 0));
    setModified(1);
    log.take();
    StoppedClock clock;
    write(37, 12, 50);
    EXPECT_TRUE(observer->isTimed());
    // Code 2 is the press, 3 the release and 5 a move. The press takes over the gesture the write
    // opened, so no second begin is logged and the time limit no longer applies.
    connection->editGesture(2, kVolume1);
    EXPECT_FALSE(observer->isTimed());
    write(37, 12, 51);
    // Well past the two seconds that would have ended a timed gesture.
    VstObserverClock::advance(5000);
    observer->idle();
    EXPECT_EQ(log.take(), (Lines{begin(kVolume1), perform(kVolume1, 50), perform(kVolume1, 51)}))
        << "no second begin and no end while the mouse holds the gesture";
    connection->editGesture(3, kVolume1);
    EXPECT_EQ(log.take(), Lines{end(kVolume1)});
    connection->editGesture(5, kVolume1);
    connection->editGesture(3, kVolume1);
    EXPECT_EQ(log.take(), Lines{}) << "a move and a second release add nothing";

    // An inactive connection, or an id without observer, ignores gestures.
    connection->editGesture(2, 999999999);
    EXPECT_EQ(log.take(), Lines{});
}

TEST_F(Observers, AnObserverListensOnlyInItsEditorMode)
{
    // Part 1's volume for voice mode only, while the editor is in multi mode.
    ASSERT_FALSE(memory->isVoiceMode());
    // The kind and the editor's mode disagree, which shuts both directions: the host's 99 leaves
    // the 33 in place, and the write of 34 logs nothing.
    observe(kVolume1, 37, 12, 0, CVSTObserver::kInVoiceMode);
    write(37, 12, 33);
    connection->setParamFromHost(kVolume1, normalized(99));
    ASSERT_TRUE(connection->flushHostInput()) << "the inbox's worker hands the value on";
    EXPECT_EQ(volume(), 33);
    log.take();
    write(37, 12, 34);
    EXPECT_EQ(log.take(), Lines{}) << "nor does an editor change reach the host";
}

TEST_F(Observers, TheAddressMapExistsAfterARefreshWhichSendsEveryValue)
{
    ParamID found = 0;
    EXPECT_EQ(connection->findParamAt(10, 10, found), E_FAIL) << "no page";
    observe(kVolume1, 37, 12, 0);
    EXPECT_FALSE(connection->observerManager()->hasAddressMap());
    // The observer is registered and can be found by id, yet a look-up by address answers null
    // until a refresh has built the map.
    EXPECT_EQ(connection->observerManager()->observerAt(37, 12, 0), nullptr);
    write(37, 12, 64);
    log.take();
    connection->refreshObservers();
    EXPECT_EQ(log.take(), Lines{perform(kVolume1, 64)});
    EXPECT_NE(connection->observerManager()->observerAt(37, 12, 0), nullptr);
    // The channel is part of the address: same block and parameter, but nobody observes channel 1.
    EXPECT_EQ(connection->observerManager()->observerAt(37, 12, 1), nullptr);
    connection->parameterChanged(kVolume1);
    EXPECT_EQ(log.take(), Lines{}) << "the refresh set the last value";
    // The editor reset forgets the map.
    connection->deactivate();
    EXPECT_FALSE(connection->observerManager()->hasAddressMap());
}

TEST_F(Observers, ANewRegistrationOfAnIdReplacesTheOldOneAndTheCacheFollows)
{
    VstIObserver* first = observe(kVolume1, 37, 12, 0);
    CVSTObserverManager* manager = connection->observerManager();
    // Asking before each change gives a cached answer the chance to go stale; the look-ups that
    // follow must not return it.
    EXPECT_EQ(manager->observerOf(kVolume1), dynamic_cast<CVSTObserver*>(first));
    VstIObserver* second = observe(kVolume1, 37, 12, 0);
    EXPECT_EQ(manager->observerOf(kVolume1), dynamic_cast<CVSTObserver*>(second));
    // Removal goes by the object, not by its id alone, or the late removal of the replaced
    // observer would unregister its successor.
    connection->removeObserver(first);
    EXPECT_EQ(manager->observerOf(kVolume1), dynamic_cast<CVSTObserver*>(second)) << "not the one registered";
    connection->removeObserver(second);
    // The first observer does not come back once its replacement is gone.
    EXPECT_EQ(manager->observerOf(kVolume1), nullptr);
}

// The audio thread sets host values while the GUI thread adds, removes and
// refreshes observers and a receive thread reports editor changes: every
// look-up answers an observer of the id asked for, or none.
TEST_F(Observers, LookUpsUnderThreadsNeverAnswerAnotherIdsObserver)
{
    constexpr ParamID kIds[] = {37012000, 37013000, 37012001, 37013001};
    std::vector<VstIObserver*> kept;
    // Parameter and channel are read back from the id: 37,013,001 / 1000 % 1000 is 13 and
    // 37,013,001 % 1000 is 1. The four ids cover parameters 12 and 13 on channels 0 and 1.
    for (ParamID id : kIds)
        kept.push_back(
            observe(id, 37, static_cast<std::int16_t>(id / 1000 % 1000), static_cast<std::int16_t>(id % 1000)));
    CVSTObserverManager* manager = connection->observerManager();
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // Null is a valid answer, since the main thread keeps taking observers out for a moment.
    // Calling getId() on a found one is sound even if it has just been removed, because observers
    // are destroyed only in TearDown, after the threads have ended.
    auto lookUps = [&](int seed) {
        int k = seed;
        while (!stop.load()) {
            const ParamID id = kIds[k++ % 4];
            if (CVSTObserver* found = manager->observerOf(id); found != nullptr && found->getId() != id)
                ++wrong;
        }
    };
    std::thread audio([&] {
        int k = 0;
        while (!stop.load()) {
            // k % 128 keeps the plain value within 0 to 127, and so the normalised one within 0 to
            // 1.
            connection->setParamFromHost(kIds[k % 4], normalized(k % 128));
            ++k;
        }
    });
    std::thread receive([&] {
        int k = 0;
        while (!stop.load())
            connection->parameterChanged(kIds[k++ % 4]);
    });
    std::thread reader(lookUps, 1);
    // Each observer is taken out and put back 50 times. The refresh comes in rounds 0, 20 and so
    // on to 180, ten times in all, after the add, so all four are registered when it runs.
    for (int round = 0; round < 200; ++round) {
        VstIObserver* observer = kept[round % 4];
        connection->removeObserver(observer);
        connection->addObserver(observer);
        if (round % 20 == 0)
            connection->refreshObservers();
    }
    // The loops end only on this flag, so it is set before the joins. The joins must come before
    // the test returns, as the threads use its locals and the connection.
    stop = true;
    audio.join();
    receive.join();
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
