/*
 * Drives the numbered host parameters of a memory from both sides: as the host, through numbers,
 * and as the editor, through block, param and channel. The fixture joins a memory to an engine's
 * models by a bridge, registers the parameter maps and then attaches a fake host connection that
 * collects reports. Most tests write on one side, read the value back on the other and look at
 * whether the fake was told. A change made through a host number must not come back as a report,
 * while the editor's change must. Look-ups by number are cached, so a voice-mode switch takes
 * effect only after the cache is forgotten.
 */
#include "core/memory/HostParameterNumber.h"
#include "core/memory/N4VFactory.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/names/ParameterRegistration.h"
#include "modelservice/ModelServiceAssistant.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

class TestBridge final : public ModelServiceAssistant {
public:
    using ModelServiceAssistant::ModelServiceAssistant;
    // Left empty because the fixture registers the parameter maps itself, with
    // registerParameterMaps.
    void registerParameterNames() override {}
};

// A memory over the real models with its host connection attached.
class HostMemory final : public N4VIMemAPI {
public:
    // The test installs its own bridge: only the model service's initialisation.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
    static HostMemory* make()
    {
        // Two steps, so that finishConstruction gets a complete object and virtual calls on it
        // reach the overrides of this class.
        auto* memory = new HostMemory;
        finishConstruction(memory);
        return memory;
    }
    // Null is allowed and detaches the host; two tests use it to watch the memory without one.
    void attach(VstIVstConnect* connection) { setHostConnection(connection); }
    void setVoiceMode(bool on) { m_voiceMode = on; }
    void showMultiCompare(bool on) { m_compare.multiOn = on; }
    int insideNotifications = 0;

protected:
    // Counts, then passes the call on, so the base class still does its own work for the change.
    void updateInside(std::int16_t block, std::int16_t param, std::int16_t channel) override
    {
        ++insideNotifications;
        N4VIMemAPI::updateInside(block, param, channel);
    }
};

struct ReleaseMemory {
    // The memory is given up through Release rather than a plain delete, hence the custom deleter.
    void operator()(HostMemory* memory) const { memory->Release(); }
};

// A number is block * 1,000,000 + param * 1,000 + channel: 37, 12 and 0 give 37,012,000. The
// channel counts from 0, so part 1 is channel 0.
constexpr std::uint32_t kVolumePart0 = 37012000u; // kMultiPartParam8/kVolume, part 1
constexpr std::uint32_t kVolumePart3 = 37012003u;
// Block 201, param 5, channel 0: an inside value of the memory, not one of a model.
constexpr std::uint32_t kEditFlagVst = 201005000u;
// Block 37, param 999: well formed, but not a parameter the memory publishes, so it serves the
// failure cases.
constexpr std::uint32_t kUnpublished = 37999000u;

class HostParameters : public ::testing::Test {
protected:
    HostParameters()
    {
        bridge = new TestBridge(memory.get());
        memory->setAssistant(bridge);
        registerParameterMaps(bridge, &engine.assistant);
        // Attached last, so the set-up above runs with no host to report to.
        memory->attach(&host);
    }

    int value(int block, int param, int channel)
    {
        return memory->MAPI_getIndParam(std::int16_t(block), std::int16_t(param), std::int16_t(channel));
    }
    std::int32_t set(int block, int param, int channel, int v)
    {
        return memory->MAPI_setIndParam(std::int16_t(block), std::int16_t(param), std::int16_t(channel), v, 0,
                                        IMemAPI::ePostNotify);
    }
    bool reported(std::uint32_t number)
    {
        // Kept in a local so that begin and end below belong to the same vector.
        const std::vector<std::uint32_t> all = host.reports();
        return std::find(all.begin(), all.end(), number) != all.end();
    }

    // The order matters: members are destroyed from the last to the first, so the memory is
    // released while the host connection and the engine it works with still exist.
    SettingsSandbox sandbox;
    CMA::Testing::Engine engine;
    FakeHostConnection host;
    std::unique_ptr<HostMemory, ReleaseMemory> memory{HostMemory::make()};
    TestBridge* bridge = nullptr;
};

TEST_F(HostParameters, NumbersAndAddressesWithTheirStatus)
{
    // Param and channel each keep their last three digits. Channel -1 as an unsigned value is
    // 4,294,967,295, which leaves 295, so 1, 2, -1 gives 1,000,000 + 2,000 + 295 = 1,002,295.
    // Param 1012 leaves 12 and so names the same number as param 12. A number comes back even when
    // the status is E_FAIL, so the status alone tells whether it is published.
    const struct {
        std::int16_t block, param, channel;
        std::uint32_t number;
        int status;
    } cases[] = {
        {201, 5, 0, 201005000u, 0},   // an inside value
        {37, 12, 15, 37012015u, 0},   // a model parameter
        {1, 2, -1, 1002295u, E_FAIL}, // -1 counts as 4,294,967,295
        {37, 1012, 3, 37012003u, 0},  // a parameter of 1,000 or more wraps
        {37, 999, 0, 37999000u, E_FAIL},
    };
    for (const auto& c : cases) {
        // A value that is neither 0 nor E_FAIL, so that a status left unwritten shows up.
        int status = 12345;
        EXPECT_EQ(memory->hostParameterNumber(c.block, c.param, c.channel, &status), c.number) << c.number;
        EXPECT_EQ(status, c.status) << c.number;
        // The status pointer is optional, and the number is the same without it.
        EXPECT_EQ(memory->hostParameterNumber(c.block, c.param, c.channel, nullptr), c.number);
    }
    int status = 12345;
    const IMemAPI::TSingleBaseAddress a = memory->addressFromHostParameterNumber(37012015u, &status);
    EXPECT_EQ(a.block, 37);
    EXPECT_EQ(a.param, 12);
    EXPECT_EQ(a.channel, 15);
    EXPECT_EQ(status, 0);
    memory->addressFromHostParameterNumber(kUnpublished, &status);
    EXPECT_EQ(status, E_FAIL);
}

TEST_F(HostParameters, ModelParameterReadsAndWritesThroughItsNumber)
{
    // Starts as a failure, so the 0 expected below must have been written by the call.
    int status = E_FAIL;
    const int min = memory->getHostParameterMinimum(kVolumePart3, &status);
    EXPECT_EQ(status, 0);
    const int max = memory->getHostParameterMaximum(kVolumePart3, &status);
    EXPECT_EQ(status, 0);
    EXPECT_LT(min, max);
    EXPECT_EQ(memory->getHostParameterDefault(kVolumePart3, &status),
              memory->MAPI_getIndParamDefault(37, 12, 3, false, nullptr));
    EXPECT_EQ(status, 0);

    // Picks a value that differs from the current one, so the write is a real change: with min 0
    // and a current value of 7 it takes 8, otherwise 7.
    const int wanted = min + 7 == value(37, 12, 3) ? min + 8 : min + 7;
    ASSERT_EQ(memory->setHostParameter(kVolumePart3, wanted), 0);
    EXPECT_EQ(value(37, 12, 3), wanted) << "the model (and so its widgets) changed";
    EXPECT_EQ(memory->getHostParameterValue(kVolumePart3, &status), wanted);
    EXPECT_FALSE(reported(kVolumePart3)) << "the host's own write is not echoed back";

    QString text;
    EXPECT_EQ(memory->getHostParameterText(kVolumePart3, &text, wanted), 0);
    EXPECT_FALSE(text.isEmpty());
    // Without a place for the text the call fails instead of writing.
    EXPECT_EQ(memory->getHostParameterText(kVolumePart3, nullptr, wanted), E_FAIL);

    // The same change made in the editor reaches the host.
    ASSERT_EQ(set(37, 12, 3, wanted + 1), 0);
    EXPECT_TRUE(reported(kVolumePart3));
}

TEST_F(HostParameters, HostWritesOnItsOwnThreadAreNotEchoedButOthersAre)
{
    // What silences the report is the way in, not the thread: setHostParameter from a second
    // thread stays quiet, while the plain setter from another one is reported. Two different parts
    // are used so that the reports can't be confused.
    std::thread hostThread([&] { EXPECT_EQ(memory->setHostParameter(kVolumePart0, 20), 0); });
    hostThread.join();
    EXPECT_EQ(value(37, 12, 0), 20);
    EXPECT_FALSE(reported(kVolumePart0));

    std::thread other([&] { EXPECT_EQ(set(37, 12, 3, 21), 0); });
    // Joined before the reports are read, so the write has ended and its effects are visible here.
    other.join();
    EXPECT_TRUE(reported(kVolumePart3));
}

TEST_F(HostParameters, NothingIsReportedDuringMultiCompareOrWithoutConnection)
{
    memory->showMultiCompare(true);
    // The write itself must still succeed; only the report is held back.
    ASSERT_EQ(set(37, 12, 3, 30), 0);
    EXPECT_TRUE(host.reports().empty());
    // Ended before the connection goes, so that the lack of a host is the sole reason for silence
    // in the second half.
    memory->showMultiCompare(false);
    memory->attach(nullptr);
    ASSERT_EQ(set(37, 12, 3, 31), 0);
    EXPECT_TRUE(host.reports().empty());
}

TEST_F(HostParameters, InsideValueIsClampedAndNotifiedOnlyWhenItChanges)
{
    // The value starts at 0, so writing 1 is a change and gives the first notification.
    ASSERT_EQ(memory->setHostParameter(kEditFlagVst, 1), 0);
    EXPECT_EQ(value(201, 5, 0), 1);
    EXPECT_EQ(memory->insideNotifications, 1);

    // Below the minimum: the minimum is stored and told.
    ASSERT_EQ(memory->setHostParameter(kEditFlagVst, -5), 0);
    // -5 is raised to 0. The value was 1, so this is still a change and the count goes to 2.
    EXPECT_EQ(value(201, 5, 0), 0);
    int status = E_FAIL;
    EXPECT_EQ(memory->getHostParameterValue(kEditFlagVst, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(memory->insideNotifications, 2);

    // Equal to the current value: nothing is told.
    ASSERT_EQ(memory->setHostParameter(kEditFlagVst, 0), 0);
    EXPECT_EQ(memory->insideNotifications, 2);
    EXPECT_TRUE(host.reports().empty()) << "the host's own writes are not echoed back";

    // The editor's own change of it is reported.
    ASSERT_EQ(set(201, 5, 0, 1), 0);
    EXPECT_TRUE(reported(kEditFlagVst));

    // The range is 0 to 1, which is why -5 ended at 0 above.
    EXPECT_EQ(memory->getHostParameterMinimum(kEditFlagVst, &status), 0);
    EXPECT_EQ(memory->getHostParameterMaximum(kEditFlagVst, &status), 1);
    EXPECT_EQ(memory->getHostParameterDefault(kEditFlagVst, &status), 0);
    QString text;
    EXPECT_EQ(memory->getHostParameterText(kEditFlagVst, &text, 1), E_FAIL) << "kVST has no value names";
}

TEST_F(HostParameters, UnknownNumberFailsEverywhereAndChangesNothing)
{
    // Set to 0 before each read here, the reverse of the other tests, because E_FAIL is the
    // expected answer. The value returned on failure is 0 as well, so a caller can't tell it from
    // a real 0 without the status.
    int status = 0;
    EXPECT_EQ(memory->getHostParameterDefault(kUnpublished, &status), 0);
    EXPECT_EQ(status, E_FAIL);
    status = 0;
    EXPECT_EQ(memory->getHostParameterMinimum(kUnpublished, &status), 0);
    EXPECT_EQ(status, E_FAIL);
    status = 0;
    EXPECT_EQ(memory->getHostParameterMaximum(kUnpublished, &status), 0);
    EXPECT_EQ(status, E_FAIL);
    status = 0;
    EXPECT_EQ(memory->getHostParameterValue(kUnpublished, &status), 0);
    EXPECT_EQ(status, E_FAIL);
    EXPECT_EQ(memory->setHostParameter(kUnpublished, 3), E_FAIL);
    // A text that is not empty shows that a failed call leaves the caller's string alone.
    QString text = "untouched";
    EXPECT_EQ(memory->getHostParameterText(kUnpublished, &text, 3), E_FAIL);
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(host.reports().empty());
}

TEST_F(HostParameters, VoiceModeReadsAndWritesTheTwinUntilTheCacheIsForgotten)
{
    // The same number can lead to two leaves: the multi one and its voice twin. The bridge reads
    // either directly, past the number look-up and its cache.
    const TMemLeaf multi = memory->hostModel(kVolumePart0);
    const TMemLeaf voice = memory->voiceTwinOf(multi);
    ASSERT_NE(voice.leaf, nullptr) << "part 1's volume has a voice-mode twin";
    ASSERT_EQ(memory->setHostParameter(kVolumePart0, 40), 0);
    EXPECT_EQ(bridge->getCurrent(multi), 40);

    // Sets just the flag, so the cached look-up of the write above stays in force.
    memory->setVoiceMode(true);
    // The last look-up is still cached: the multi side answers.
    EXPECT_EQ(memory->getHostParameterValue(kVolumePart0, nullptr), 40);
    // The mode switch forgets it: now the twin answers and takes the write.
    memory->forgetHostParameterCache();
    // The twin takes 50 and the multi leaf keeps 40, so the two values show which side a later
    // read used.
    ASSERT_EQ(memory->setHostParameter(kVolumePart0, 50), 0);
    EXPECT_EQ(bridge->getCurrent(voice), 50);
    EXPECT_EQ(bridge->getCurrent(multi), 40);
    EXPECT_EQ(memory->getHostParameterValue(kVolumePart0, nullptr), 50);

    memory->setVoiceMode(false);
    // Needed on the way back too: the last look-up led to the twin and would still answer 50.
    memory->forgetHostParameterCache();
    EXPECT_EQ(memory->getHostParameterValue(kVolumePart0, nullptr), 40);
}

TEST_F(HostParameters, ForwardingReachesTheConnectionAndAnswersFixedValuesWithout)
{
    host.hostMode = 1;
    EXPECT_EQ(memory->hostKind(), 1);
    memory->restartHostComponent();
    memory->selectHostPart(5);
    memory->selectHostPart(16); // no such part: nothing
    memory->saveVstPreset(9, 12);
    memory->setHostMidiPort("port 3");
    // The log is compared whole and in order, so it also proves that part 16 left no entry.
    EXPECT_EQ(host.log(), (std::vector<std::string>{"restartLatency", "selectHostChannel 5", "saveVoicePreset 9 12",
                                                    "setMidiOutputPort port 3"}));
    EXPECT_NE(memory->hostAudioInputList(), nullptr);

    memory->attach(nullptr);
    // Without a connection the kind is a fixed 2 and both lists are null, so callers must check
    // them before use.
    EXPECT_EQ(memory->hostKind(), 2);
    EXPECT_EQ(memory->hostAudioInputList(), nullptr);
    EXPECT_EQ(memory->hostMidiPortList(), nullptr);
    memory->restartHostComponent();
    memory->waitBulk(true); // no facade: nothing
}

} // namespace
