#include "addons/effects/framework/JConverters.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/JRingBuffers.h"
#include "addons/effects/framework/tests/FrameworkFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using JFrameworkTest::RecordingCore;

namespace {

const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, 0.0f, 10.0f, 0.0f, "A", "", kConvLinear5x2, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 10.0f, 0.0f, "B", "", kConvLinear5x2, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 10.0f, 0.0f, "C", "", kConvLinear5x2, nullptr, 0},
};
const float kValuesA[] = {1.0f, 2.0f, 3.0f};
const float kValuesB[] = {4.0f, 5.0f, 6.0f};
const JProgramDef kPrograms[] = {{"A", kValuesA}, {"B", kValuesB}};

// A wrapper that logs the commands the effect sends its editor.
class RecordingWrapper : public JEffectWrapper {
public:
    std::vector<std::string> log;
    bool editorCommand(std::int32_t number, void*) override
    {
        log.push_back("command " + std::to_string(number));
        return true;
    }
    bool editorQueryInterface(std::int32_t, void*) override { return false; }
    void parameterInfoChanged(std::int32_t index) override { log.push_back("info " + std::to_string(index)); }
    void fillTimeInfo(JTimeInfo* record) override { record->flags = 7; }
};

// An effect that counts its hooks.
class CountingEffect : public JOldEffect {
public:
    using JOldEffect::JOldEffect;
    int allSet = 0;
    std::vector<std::int32_t> programs;
    void onAllParametersSet() override { ++allSet; }
    void onProgramChanged(std::int32_t index) override { programs.push_back(index); }
};

class EffectModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        effect.attachStorage(new JN4VParameterStorage, kParameters, kPrograms, 2, 3);
        wrapper.log.clear();
    }
    void TearDown() override { effect.close(); }
    RecordingWrapper wrapper;
    CountingEffect effect{&wrapper};
    std::vector<std::string> coreLog;
};

TEST_F(EffectModel, AttachingTheSameStorageOrCoreAgainChangesNothing)
{
    JParameterStorageBase* storage = effect.storage();
    effect.attachStorage(storage, kParameters, kPrograms, 2, 3);
    EXPECT_EQ(effect.storage(), storage);
    EXPECT_TRUE(wrapper.log.empty());
    auto* core = new RecordingCore(&effect, &coreLog);
    effect.attachCore(core);
    const std::size_t logged = coreLog.size();
    effect.attachCore(core);
    EXPECT_EQ(coreLog.size(), logged);
    // A different core replaces the old one, which is deleted first.
    effect.attachCore(new RecordingCore(&effect, &coreLog));
    EXPECT_EQ(coreLog[logged], "deleted");
    EXPECT_EQ(wrapper.log, (std::vector<std::string>{"command 1", "command 1"}));
}

TEST_F(EffectModel, ANewCoreStartsFromTheSettingsAndTheStoredValues)
{
    effect.createVuBuffer(0);
    effect.attachCore(new RecordingCore(&effect, &coreLog));
    EXPECT_EQ(coreLog, (std::vector<std::string>{"vu", "midi null", "channels 1 1", "rate 44100 seen 44100",
                                                 "block 1024", "deactivate", "program 0", "parameter 0 1.000000",
                                                 "parameter 1 2.000000", "parameter 2 3.000000"}));
}

TEST_F(EffectModel, AProgramLoadEndsWithOneAllParametersSet)
{
    effect.allSet = 0;
    effect.setProgram(1);
    EXPECT_EQ(effect.allSet, 1);
    EXPECT_FALSE(effect.sequenceFlag());
    EXPECT_EQ(effect.programs.back(), 1);
    EXPECT_FLOAT_EQ(effect.storage()->getPlainValue(2), 6.0f);
    // Outside changes 0, 1, 3 skip 2: no hook.
    effect.setParameterAutomated(0, 0.1f);
    effect.setParameterAutomated(1, 0.1f);
    effect.setParameterAutomated(3, 0.1f);
    effect.setParameterAutomated(2, 0.1f);
    EXPECT_EQ(effect.allSet, 1);
    // An index beyond the values still reaches the storage and the core.
    effect.attachCore(new RecordingCore(&effect, &coreLog));
    coreLog.clear();
    effect.setParameterAutomated(7, 0.5f);
    EXPECT_TRUE(coreLog.empty() == false);
}

TEST(EffectSingleParameter, AOneParameterProgramRunsNoHook)
{
    RecordingWrapper wrapper;
    CountingEffect effect(&wrapper);
    effect.attachStorage(new JParameterStorageBase, kParameters, kPrograms, 1, 1);
    effect.setProgram(0);
    EXPECT_EQ(effect.allSet, 0);
    effect.close();
}

TEST_F(EffectModel, TheSampleRateReachesTheCoreBeforeTheEffect)
{
    effect.attachCore(new RecordingCore(&effect, &coreLog));
    coreLog.clear();
    wrapper.log.clear();
    effect.setSampleRate(48000.0);
    EXPECT_EQ(coreLog, (std::vector<std::string>{"rate 48000 seen 44100"}));
    EXPECT_EQ(wrapper.log, (std::vector<std::string>{"command 5"}));
    effect.setChannelCounts(1, 1);
    EXPECT_EQ(coreLog.size(), 1u);
    effect.setChannelCounts(2, 2);
    EXPECT_EQ(coreLog.back(), "channels 2 2");
}

TEST_F(EffectModel, QueriesAnswerThroughTheirOutPointers)
{
    double rate = 0.0;
    EXPECT_TRUE(effect.queryInterface(JEffectQuery::SampleRate, &rate));
    EXPECT_EQ(rate, 44100.0);
    std::int32_t block = 0;
    EXPECT_TRUE(effect.queryInterface(JEffectQuery::BlockSize, &block));
    EXPECT_EQ(block, 1024);
    JEffect* self = nullptr;
    EXPECT_TRUE(effect.queryInterface(JEffectQuery::Effect, &self));
    EXPECT_EQ(self, &effect);
    JParameterStorageBase* storage = nullptr;
    EXPECT_TRUE(effect.queryInterface(JEffectQuery::Storage, &storage));
    EXPECT_EQ(storage, effect.storage());
    std::uint8_t active = 9;
    EXPECT_TRUE(effect.queryInterface(JEffectQuery::Active, &active));
    EXPECT_EQ(active, 0);
    JTimeInfo record{};
    EXPECT_TRUE(effect.queryInterface(JEffectQuery::TimeInfo, &record));
    EXPECT_EQ(record.flags, 7u);
    double unused = 0.0;
    for (std::int32_t number : {7, 8, 12, 13, -1, 5000}) {
        EXPECT_FALSE(effect.queryInterface(number, &unused)) << number;
    }
    for (std::int32_t number = 0; number <= 12; ++number) {
        EXPECT_FALSE(effect.queryInterface(number, nullptr)) << number;
    }
}

TEST_F(EffectModel, OldCommandsArriveWithTheirOffsetAndCloseReleasesEverything)
{
    int marker = 0;
    effect.editorCommandOld(3, &marker);
    effect.createVuBuffer(2);
    effect.createMidiEvent();
    EXPECT_NE(effect.getOldMidiEvent(), nullptr);
    effect.setVuValue(1, 0.5f);
    effect.setVuDelay(0);
    effect.process(nullptr, nullptr, 16);
    EXPECT_EQ(effect.vuBuffer()->getCurrent(1), 0.5f);
    EXPECT_EQ(effect.getTimeInfo()->flags, 7u);
    effect.attachCore(new RecordingCore(&effect, &coreLog));
    wrapper.log.clear();
    effect.close();
    EXPECT_EQ(wrapper.log, (std::vector<std::string>{"command 1", "command 2", "command 3", "command 4"}));
    EXPECT_EQ(coreLog.back(), "deleted");
    EXPECT_EQ(effect.getOldMidiEvent(), nullptr);
    effect.setVuValue(0, 1.0f); // no buffer: nothing
    effect.process(nullptr, nullptr, 16);
}

TEST_F(EffectModel, ParameterChangesReachStorageAndCore)
{
    effect.attachCore(new RecordingCore(&effect, &coreLog));
    coreLog.clear();
    effect.setParameterPlain(0, 5.0f);
    effect.setParameterSwitch(1, true);
    effect.setParameterPosition(2, 3);
    EXPECT_EQ(coreLog,
              (std::vector<std::string>{"parameter 0 5.000000", "parameter 1 1.000000", "parameter 2 3.000000"}));
    EXPECT_FLOAT_EQ(effect.getParameter(0), 0.5f);
    effect.parameterInfoChanged(2);
    EXPECT_EQ(wrapper.log.back(), "command 12");
}

} // namespace
