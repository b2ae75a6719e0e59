// The contents work: power-on mode, the editor state's watchers and the
// content server's notices.

#include "parammodel/messaging/assistant/ContentsWork.h"
#include "content/ContentRequest.h"
#include "content/ContentTypes.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/tests/AssistantTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace CMA;
using namespace CMA::Testing;

namespace {

constexpr std::uint16_t PowerOnMode = 24;
constexpr std::uint16_t PowerOnModeTrigger = 4;

// Hears the values a block reports for its indexes below a limit.
template <class T> class BlockProbe : public ModelSrv::ModelUpdater<T> {
public:
    explicit BlockProbe(ModelParams<T>& block, std::uint16_t limit = 0xFFFF)
        : block(block)
        , limit(limit)
    {
        block.addUpdater(this, false, ModelSrv::ModelPartIndex_All);
    }
    ~BlockProbe() override { block.removeUpdater(this, false); }
    void update(ModelSrv::ModelPart*, const T& value, std::uint16_t index) override
    {
        if (index < limit)
            heard.push_back({index, value});
    }
    std::vector<std::pair<std::uint16_t, T>> heard;

private:
    ModelParams<T>& block;
    std::uint16_t limit;
};

// The engine with a general and a master state machine whose managers
// record what they are asked.
struct EngineWithMachines {
    PortTest::QuickSettings settings;
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    RecordingStateManager generalManager{manager, "Test_General"};
    RecordingStateManager masterManager{manager, "Test_Master"};
    TestStateMachine general{manager, "Test_General"};
    TestStateMachine master{manager, "Test_Master"};
    CapturingSendBridge bridge;
    Assistant assistant{&manager, EditorCoreModelSpec, &bridge, &general, &master, nullptr, false};
};

ContentsWork& workOf(Assistant& assistant)
{
    return *static_cast<ContentsWork*>(assistant.getWork());
}

} // namespace

// The power-on mode asks for the mode it names, after preparing the
// selection; a mode in force has its selection written again only when
// applied.
TEST(ContentsWork, PowerOnModeByModeAndState)
{
    struct Case {
        const char* what;
        std::uint8_t mode;
        std::uint32_t state;
        bool apply;
        std::optional<std::uint32_t> requested;
        // Bank MSB, LSB and program as the nodes report them (a write
        // without force of an unchanged value is not heard).
        std::vector<std::pair<std::uint16_t, std::uint8_t>> voiceWrites;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> perfWrites;
    };
    using namespace StmcSrv;
    const Case cases[] = {
        {"voice PRE1 from Performance", 2, StateTyp_GeneralPerformance, true, StateTyp_GeneralVoice, {{2, 0}}, {}},
        {"voice USER1 from Multi", 1, StateTyp_GeneralMulti, false, StateTyp_GeneralVoice, {{1, 9}, {2, 0}}, {}},
        {"voice GM in Voice, applied", 3, StateTyp_GeneralVoice, true, std::nullopt, {{0, 0}, {1, 0}, {2, 0}}, {}},
        {"voice in Voice, not applied", 5, StateTyp_GeneralVoice, false, std::nullopt, {}, {}},
        {"performance in Performance, applied",
         0,
         StateTyp_GeneralPerformance,
         true,
         std::nullopt,
         {},
         {{0, 63}, {1, 64}, {2, 0}}},
        {"performance in Performance, not applied", 0, StateTyp_GeneralPerformance, false, std::nullopt, {}, {}},
        {"performance from Voice", 0, StateTyp_GeneralVoice, true, StateTyp_GeneralPerformance, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineWithMachines engine;
        Assistant& a = engine.assistant;
        a.getGeneralStateTool()->setGeneralState(c.state);
        AdditionalParameterModel& state = *a.getAdditionalModel();
        // The performance already holds 63/64/0: only a forced write is heard.
        writeParam8(state.performance.param8, 0, 63);
        writeParam8(state.performance.param8, 1, 64);
        writeParam8(state.performance.param8, 2, 0);
        writeParam8(state.voice.param8, 1, 0);
        writeParam8(state.voice.param8, 2, 5);
        writeParam8(a.getSystemModel()->system.param8, PowerOnMode, c.mode);
        BlockProbe<std::uint8_t> voice(state.voice.param8, 3);
        BlockProbe<std::uint8_t> performance(state.performance.param8, 3);

        workOf(a).applyPowerOnMode(c.apply);

        if (c.requested) {
            ASSERT_EQ(engine.generalManager.requests.size(), 1u);
            EXPECT_EQ(engine.generalManager.requests[0].state, *c.requested);
        } else {
            EXPECT_TRUE(engine.generalManager.requests.empty());
        }
        EXPECT_EQ(voice.heard, c.voiceWrites);
        EXPECT_EQ(performance.heard, c.perfWrites);
    }
}

// Master: asked for while off; while on, only the trigger (not applied)
// resets the master program.
TEST(ContentsWork, PowerOnModeMaster)
{
    EngineWithMachines engine;
    Assistant& a = engine.assistant;
    writeParam8(a.getSystemModel()->system.param8, PowerOnMode, 4);
    workOf(a).applyPowerOnMode(true);
    ASSERT_EQ(engine.masterManager.requests.size(), 1u);
    EXPECT_EQ(engine.masterManager.requests[0].state, StmcSrv::StateTyp_MasterOn);

    a.getGeneralStateTool()->setMasterState(StmcSrv::StateTyp_MasterOn);
    Param8& master = a.getAdditionalModel()->master.param8;
    writeParam8(master, 0, 7);
    BlockProbe<std::uint8_t> probe(master, 1);
    workOf(a).applyPowerOnMode(true);
    EXPECT_TRUE(probe.heard.empty());
    writeParam8(a.getAdditionalModel()->utility.param8, PowerOnModeTrigger, 0);
    EXPECT_EQ(probe.heard, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{0, 0}}));
    EXPECT_EQ(engine.masterManager.requests.size(), 1u);
}

// Without machines (as the editor core builds the engine) only the voice
// node changes.
TEST(ContentsWork, PowerOnModeWithoutMachines)
{
    Engine engine;
    Assistant& a = engine.assistant;
    engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
    writeParam8(a.getSystemModel()->system.param8, PowerOnMode, 2);
    writeParam8(a.getAdditionalModel()->utility.param8, PowerOnModeTrigger, 0);
    EXPECT_TRUE(a.isStatePerformance());
    Param8& voice = a.getAdditionalModel()->voice.param8;
    EXPECT_EQ(readParam8(voice, 0), 63);
    EXPECT_EQ(readParam8(voice, 1), 0);
    EXPECT_EQ(readParam8(voice, 2), 0);
}

// A system load of type 0 puts the editor's selections back to their
// defaults and applies the power-on mode; any other type leaves them.
TEST(ContentsWork, SystemLoadResetsTheSelections)
{
    for (std::uint32_t loadType : {0u, 1u}) {
        SCOPED_TRACE(loadType);
        Engine engine;
        Assistant& a = engine.assistant;
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        AdditionalParameterModel& state = *a.getAdditionalModel();
        writeParam8(state.performance.param8, 3, 9);
        writeParam8(state.master.param8, 5, 33);
        writeParam8(state.bypass.param8, 2, 1);
        writeParam8(state.remote.param8, 0, 12);
        state.master.param8.enableUpdate(false);
        writeParam8(a.getSystemModel()->system.param8, PowerOnMode, 2);

        workOf(a).postLoadSystem("system.sys", loadType);

        const bool reset = loadType == 0;
        EXPECT_EQ(readParam8(state.performance.param8, 3), reset ? 0 : 9);
        EXPECT_EQ(readParam8(state.master.param8, 5), reset ? 0 : 33);
        EXPECT_EQ(readParam8(state.bypass.param8, 2), reset ? 0 : 1);
        EXPECT_EQ(readParam8(state.remote.param8, 0), reset ? 0 : 12);
        EXPECT_EQ(state.master.param8.isUpdateEnabled(), reset);
        // The power-on mode's voice selection.
        EXPECT_EQ(readParam8(state.voice.param8, 0), 63);
    }
}

// After an arpeggio load the user arpeggios (8192 up) of the parts the
// mode plays are written again; preset ones are not.
TEST(ContentsWork, ArpeggioLoadResendsUserArpeggiosOfThePlayingParts)
{
    struct Case {
        std::uint32_t state;
        std::size_t parts;
    };
    for (const Case& c : {Case{StmcSrv::StateTyp_GeneralVoice, 1}, Case{StmcSrv::StateTyp_GeneralMulti, 16},
                          Case{StmcSrv::StateTyp_GeneralPerformance, 0}}) {
        SCOPED_TRACE(c.state);
        Engine engine;
        Assistant& a = engine.assistant;
        engine.enterState(c.state);
        ArpeggioParameterModel& arpeggio = *a.getArpeggioModel();
        std::vector<std::unique_ptr<BlockProbe<std::uint16_t>>> probes;
        for (std::uint16_t part = 0; part < 16; ++part) {
            ModelParams<std::uint16_t>& types = arpeggio.parts[part].param16;
            const std::uint16_t user = 8192;
            const std::uint16_t preset = 8191;
            types.writeValue(&user, 1, true);
            types.writeValue(&preset, 4, true);
            probes.push_back(std::make_unique<BlockProbe<std::uint16_t>>(types));
        }
        workOf(a).postLoadArpeggio();
        for (std::uint16_t part = 0; part < 16; ++part) {
            const bool plays = part < c.parts;
            EXPECT_EQ(probes[part]->heard, plays ? (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{1, 8192}})
                                                 : (std::vector<std::pair<std::uint16_t, std::uint16_t>>{}))
                << part;
        }
    }
}
