// The model set's program-change and correcting rules as the engine builds
// them: after its updater sets, bound to the reflect jobs it has,
// switched by the set's switches, and reaching a connected sequencer client.

#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/messages/EffectParameterSpecTableInterface.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace CMA;
using Param8 = ModelParams<std::uint8_t>;

namespace {

constexpr std::uint16_t Element_WaveSelect = 1;
constexpr std::uint16_t Element_EqType = 119;
constexpr std::uint16_t Element_EqQ = 120;
constexpr std::uint16_t Element_EqLowFrequency = 121;

// A client of the engine's port that hears what is sent to it.
class SequencerClient : public PortTest::RecordingPort {
public:
    SequencerClient(Testing::Engine& engine, const char* name)
        : RecordingPort(&engine.manager)
    {
        connected = connect(CmaEventPortName, name, nullptr, nullptr, EvtSrv::ConBehave_Void);
    }
    ~SequencerClient() override { disconnect(nullptr, nullptr); }
    std::uint32_t connected = 0;
};

class EngineRules : public ::testing::Test {
public:
    static void write(Param8& block, std::uint16_t index, std::uint8_t value)
    {
        ASSERT_EQ(block.writeValue(&value, index, true), ModelSrv::ModelRes_Success)
            << block.getName() << " " << index << " := " << int(value);
    }
    static std::uint8_t read(Param8& block, std::uint16_t index)
    {
        std::uint8_t value = 0;
        EXPECT_EQ(block.readValue(&value, index, false), ModelSrv::ModelRes_Success);
        return value;
    }
    static void writeWave(VoiceParameterModel::ElementNode& element, std::uint16_t number)
    {
        ASSERT_EQ(element.param16.writeValue(&number, 0, true), ModelSrv::ModelRes_Success);
    }
    static std::uint16_t readWave(VoiceParameterModel::ElementNode& element)
    {
        std::uint16_t value = 0;
        EXPECT_EQ(element.param16.readValue(&value, 0, false), ModelSrv::ModelRes_Success);
        return value;
    }

    // A fresh engine, in place of the one before.
    void restart()
    {
        probeClient.reset();
        engine.reset();
        engine = std::make_unique<Testing::Engine>();
    }

    Assistant& assistant() { return engine->assistant; }
    CoreModelServer& set() { return *engine->assistant.getCoreModel(); }
    AdditionalParameterModel& editor() { return *assistant().getAdditionalModel(); }
    MultiParameterModel& multi() { return *assistant().getMultiModel(); }
    SystemParameterModel& system() { return *assistant().getSystemModel(); }
    VoiceParameterModel::ElementNode& element(std::uint16_t part, std::uint16_t e)
    {
        return assistant().getVoiceModel(part)->elements[e];
    }
    void clearBridge()
    {
        engine->bridge.commonMessages.clear();
        engine->bridge.tgCommands.clear();
    }
    // What reached the wire, in a form to compare.
    std::vector<std::string> wire() const
    {
        std::vector<std::string> out;
        for (const auto& message : engine->bridge.commonMessages)
            out.push_back(TestSupport::hex(message.bytes));
        for (const auto& command : engine->bridge.tgCommands)
            out.push_back("TG " + std::to_string(command.command) + " x" + std::to_string(command.records.size()));
        return out;
    }

    std::vector<std::string> silencedWhileOff(const std::function<void(bool)>& turn);

    PortTest::QuickSettings settings;
    std::unique_ptr<Testing::Engine> engine = std::make_unique<Testing::Engine>();
    // The sequencer client the switch probes listen with.
    std::unique_ptr<SequencerClient> probeClient;
};

} // namespace

// The rules whose work shows in the models, the general state or at the
// connected sequencer, each probed by an edit: the names of those that did
// not run while turn(false) was in force. The rules that run a reflect job
// are covered by the set's own suite (with recording jobs) and by the jobs'
// suites.
std::vector<std::string> EngineRules::silencedWhileOff(const std::function<void(bool)>& turn)
{
    if (!probeClient) {
        probeClient = std::make_unique<SequencerClient>(*engine, CmaToMmsEventPortName);
        EXPECT_EQ(probeClient->connected, EvtSrv::EvtRes_Success);
    }
    engine->enterState(StmcSrv::StateTyp_GeneralVoice);
    auto& el = element(0, 0);
    auto& voiceCommon = assistant().getVoiceModel(1)->common.param8;
    using Probe = std::function<bool()>;
    const std::pair<const char*, Probe> probes[] = {
        {"masterProgram",
         [&] {
             write(assistant().getMasterModel()->common.param8, 0, 1);
             const bool ran = assistant().isStatePerformance();
             engine->enterState(StmcSrv::StateTyp_GeneralVoice);
             return ran;
         }},
        {"program",
         [&] {
             probeClient->received.clear();
             write(editor().voice.param8, 2, 3);
             return !probeClient->received.empty();
         }},
        {"waveSelect",
         [&] {
             write(el.param8, Element_WaveSelect, 0);
             writeWave(el, 3000);
             write(el.param8, Element_WaveSelect, 1);
             return readWave(el) == 2048;
         }},
        {"voiceType",
         [&] {
             VoiceParameterModel* v = assistant().getVoiceModel(2);
             const std::uint8_t drum = 1, normal = 0;
             v->common.type.writeValue(drum, true);
             const bool ran = read(v->common.param8, 22) == 73;
             v->common.type.writeValue(normal, true);
             write(v->common.param8, 22, 8);
             return ran;
         }},
        {"voiceCommonCorrect",
         [&] {
             // Main category 0 allows sub-category 5, main 16 none.
             write(voiceCommon, 0, 0);
             write(voiceCommon, 1, 5);
             write(voiceCommon, 0, 16);
             return read(voiceCommon, 1) == 0;
         }},
        {"elementCorrect",
         [&] {
             write(el.param8, Element_EqQ, 5);
             write(el.param8, Element_EqType, 0);
             return read(el.param8, Element_EqQ) == 0;
         }},
        {"multiCommonCorrect",
         [&] {
             // Performance main category 0 allows sub-category 8, main 7 none.
             write(multi().common.param8, 0, 0);
             write(multi().common.param8, 1, 8);
             write(multi().common.param8, 0, 7);
             return read(multi().common.param8, 1) == 0;
         }},
        {"multiPartCorrect",
         [&] {
             // The part's mode reaches part 4's voice updater, which sends
             // the voice's mono/poly record to the tone generator.
             clearBridge();
             write(multi().parts[4].param8, 2, 1);
             for (const auto& command : engine->bridge.tgCommands)
                 if (command.command == (0xF0000700u | 4u))
                     return true;
             return false;
         }},
        {"masterEqCorrect",
         [&] {
             auto& eq = system().masterEq.param8;
             write(eq, 3, 0);
             write(eq, 1, 4);
             write(eq, 3, 1);
             return read(eq, 1) == 10;
         }},
        {"systemCorrect",
         [&] {
             write(system().system.param8, 41, 0);
             write(system().system.param8, 42, 50);
             write(system().system.param8, 41, 15);
             return read(system().system.param8, 42) == 0;
         }},
        {"currentNumber",
         [&] {
             write(editor().performance.param8, 3, 0);
             write(editor().performance.param8, 2, 6);
             return read(editor().performance.param8, 3) == 6;
         }},
    };
    turn(false);
    std::vector<std::string> silent;
    for (const auto& [name, probe] : probes)
        if (!probe())
            silent.emplace_back(name);
    turn(true);
    return silent;
}

// Every switch of the engine's set silences exactly its rules, and turns
// them on again.
TEST_F(EngineRules, EverySwitchReachesExactlyItsRules)
{
    EXPECT_TRUE(silencedWhileOff([](bool) {}).empty());
    struct SwitchCase {
        const char* name;
        void (CoreModelServer::*turn)(bool);
        std::vector<std::string> silenced;
    };
    const SwitchCase switches[] = {
        {"remote", &CoreModelServer::enableRemoteChangeUpdater, {}},
        {"master", &CoreModelServer::enableMasterChangeUpdater, {}},
        {"masterProgram", &CoreModelServer::enableMasterProgramChangeUpdater, {"masterProgram"}},
        {"performance", &CoreModelServer::enablePerformanceChangeUpdater, {}},
        {"multi", &CoreModelServer::enableMultiChangeUpdater, {"multiCommonCorrect", "multiPartCorrect"}},
        {"demo", &CoreModelServer::enableDemoChangeUpdater, {}},
        {"program", &CoreModelServer::enableProgramChangeUpdater, {"program", "voiceCommonCorrect"}},
        {"waveform", &CoreModelServer::enableWaveformChangeUpdater, {"waveSelect"}},
        {"voiceType", &CoreModelServer::enableVoiceTypeChangeUpdater, {"voiceType"}},
        {"metronome", &CoreModelServer::enableMetronomeChangeUpdater, {}},
        {"multiCommonCorrect",
         &CoreModelServer::enableMultiCommonCorrectUpdater,
         {"multiCommonCorrect", "masterEqCorrect"}},
        {"multiPartCorrect", &CoreModelServer::enableMultiPartCorrectUpdater, {"multiPartCorrect"}},
        {"voiceCommonCorrect", &CoreModelServer::enableVoiceCommonCorrectUpdater, {"voiceCommonCorrect"}},
        {"voiceElementCorrect", &CoreModelServer::enableVoiceElementCorrectUpdater, {"elementCorrect"}},
        {"masterCorrect", &CoreModelServer::enableMasterCorrectUpdater, {"masterEqCorrect", "systemCorrect"}},
        {"currentNumber", &CoreModelServer::enableCurrentNumberCorrectUpdater, {"currentNumber"}},
    };
    for (const SwitchCase& c : switches) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(silencedWhileOff([&](bool on) { (set().*c.turn)(on); }), c.silenced);
    }
}

// The engine's own switch for loading a multi: the multi's correcting rules
// and the program changes go off together, and the effect blocks' type link
// with them; on again, the effect blocks' updaters are asked to initialise,
// which sends a type change that is still pending.
TEST_F(EngineRules, MultiCorrectionAndProgramChangeSwitchTogether)
{
    MultiParameterModel& m = multi();
    auto links = [&] {
        return std::vector<bool>{m.reverb.spec.isTypeLink(), m.chorus.spec.isTypeLink(),
                                 m.masterEffect.spec.isTypeLink(), m.adInsertion.blocks[0].spec.isTypeLink(),
                                 m.adInsertion.blocks[1].spec.isTypeLink()};
    };
    std::vector<bool> linksWhileOff;
    const auto silenced = silencedWhileOff([&](bool on) {
        assistant().enableMultiParamCorrectAndProgramChange(on);
        if (!on)
            linksWhileOff = links();
    });
    EXPECT_EQ(silenced, (std::vector<std::string>{"program", "voiceCommonCorrect", "multiCommonCorrect",
                                                  "multiPartCorrect", "masterEqCorrect"}));
    EXPECT_EQ(linksWhileOff, std::vector<bool>(5, false));
    EXPECT_EQ(links(), std::vector<bool>(5, true));

    // A reverb type written while off goes to the tone generator when the
    // switch comes on, once.
    engine->enterState(StmcSrv::StateTyp_GeneralMulti);
    assistant().enableMultiParamCorrectAndProgramChange(false);
    const std::uint16_t type = 3;
    ASSERT_EQ(m.reverb.param16.writeValue(&type, 4, true), ModelSrv::ModelRes_Success);
    clearBridge();
    assistant().enableMultiParamCorrectAndProgramChange(true);
    ASSERT_EQ(engine->bridge.tgCommands.size(), 1u);
    EXPECT_EQ(engine->bridge.tgCommands[0].command, 0xF0000500u);
    clearBridge();
    assistant().enableMultiParamCorrectAndProgramChange(true);
    EXPECT_TRUE(engine->bridge.tgCommands.empty());
}

// The rules that run a reflect job this engine does not have yet (the
// voice, waveform and metronome jobs exist; their suite covers those rules)
// send nothing and change nothing beyond what the edit itself does, whether
// they are on or off.
TEST_F(EngineRules, RulesWithoutTheirJobAreHarmless)
{
    struct Case {
        const char* name;
        std::uint32_t state;
        void (CoreModelServer::*turn)(bool);
        std::function<void(EngineRules&)> edit;
    };
    const Case cases[] = {
        {"remote template", StmcSrv::StateTyp_GeneralVoice, &CoreModelServer::enableRemoteChangeUpdater,
         [](EngineRules& t) { write(t.editor().remote.param8, 0, 4); }},
        {"master program", StmcSrv::StateTyp_GeneralVoice, &CoreModelServer::enableMasterChangeUpdater,
         [](EngineRules& t) { write(t.editor().master.param8, 0, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> sent[2];
        // Each round on its own engine: the same edit from the same start.
        for (bool on : {false, true}) {
            restart();
            engine->enterState(c.state);
            (set().*c.turn)(on);
            clearBridge();
            c.edit(*this);
            sent[on ? 1 : 0] = wire();
        }
        EXPECT_EQ(sent[1], sent[0]);
    }
}

// A voice element read from a record keeps the record's wave and EQ values
// (the waveform and EQ rules are off meanwhile); afterwards both rules run
// again on edits.
TEST_F(EngineRules, ElementRecordReadLeavesTheWaveformAndEqRulesOn)
{
    engine->enterState(StmcSrv::StateTyp_GeneralVoice);
    // The record: a user wave beyond the user range and a peaking EQ with
    // its own Q and low frequency, set up with the rules off.
    auto& source = element(1, 0);
    set().enableWaveformChangeUpdater(false);
    set().enableVoiceElementCorrectUpdater(false);
    writeWave(source, 3000);
    write(source.param8, Element_WaveSelect, 1);
    write(source.param8, Element_EqType, 1);
    write(source.param8, Element_EqQ, 5);
    write(source.param8, Element_EqLowFrequency, 100);
    set().enableWaveformChangeUpdater(true);
    set().enableVoiceElementCorrectUpdater(true);
    JobTools& tools = *assistant().getJobTools();
    ContSrv::Data data;
    tools.serializeDataFromOptionalNode(&data, source);

    auto& target = element(0, 3);
    data.rewind();
    tools.deserializeDataToVoiceElementNode(&data, 0, 3);
    ASSERT_FALSE(data.hasReadError());
    EXPECT_EQ(readWave(target), 3000);
    EXPECT_EQ(read(target.param8, Element_WaveSelect), 1);
    EXPECT_EQ(read(target.param8, Element_EqQ), 5);
    EXPECT_EQ(read(target.param8, Element_EqLowFrequency), 100);

    // Both rules are on again.
    write(target.param8, Element_EqType, 0);
    EXPECT_EQ(read(target.param8, Element_EqQ), 0);
    EXPECT_EQ(read(target.param8, Element_EqLowFrequency), 54);
    write(target.param8, Element_WaveSelect, 0);
    write(target.param8, Element_WaveSelect, 1);
    EXPECT_EQ(readWave(target), 2048);
}

// The first client named "Port_CmaToMms" is the sequencer: a voice program
// change in voice state is sent to it (stop all, with the voice reflect
// that the client asks for); a second client of that name takes nothing
// over; when an earlier client leaves, the sequencer's index follows; when
// the sequencer leaves, the engine forgets it.
TEST_F(EngineRules, VoiceProgramChangesReachTheSequencerClient)
{
    engine->enterState(StmcSrv::StateTyp_GeneralVoice);
    auto other = std::make_unique<SequencerClient>(*engine, "Port_SomeClient");
    ASSERT_EQ(other->connected, EvtSrv::EvtRes_Success);
    EXPECT_EQ(assistant().getSequencerPort(), nullptr);
    EXPECT_FALSE(assistant().getJobTools()->isConnectMmsEventPort());

    auto sequencer = std::make_unique<SequencerClient>(*engine, CmaToMmsEventPortName);
    ASSERT_EQ(sequencer->connected, EvtSrv::EvtRes_Success);
    EXPECT_EQ(assistant().getSequencerPort(), &assistant());
    EXPECT_EQ(assistant().getSequencerClientIndex(), 1u);
    EXPECT_TRUE(assistant().getJobTools()->isConnectMmsEventPort());

    auto programChange = [&](std::uint8_t program) {
        sequencer->received.clear();
        if (other)
            other->received.clear();
        write(editor().voice.param8, 2, program);
    };
    programChange(7);
    ASSERT_EQ(sequencer->received.size(), 1u);
    EXPECT_EQ(sequencer->received[0].type, EvtTyp_StopAll);
    EXPECT_EQ(sequencer->received[0].value, EvtTyp_ReflectOfVoice);
    EXPECT_FALSE(sequencer->received[0].synchronous);
    EXPECT_TRUE(other->received.empty());

    // Outside voice state the rule does nothing.
    engine->enterState(StmcSrv::StateTyp_GeneralMulti);
    programChange(8);
    EXPECT_TRUE(sequencer->received.empty());
    engine->enterState(StmcSrv::StateTyp_GeneralVoice);

    other.reset();
    EXPECT_EQ(assistant().getSequencerClientIndex(), 0u);
    programChange(9);
    EXPECT_EQ(sequencer->received.size(), 1u);

    // A later client under the same name takes nothing over.
    SequencerClient second(*engine, CmaToMmsEventPortName);
    EXPECT_EQ(second.connected, EvtSrv::EvtRes_Success);
    if (second.connected == EvtSrv::EvtRes_Success) {
        EXPECT_EQ(assistant().getSequencerClientIndex(), 0u);
        second.received.clear();
        programChange(10);
        EXPECT_EQ(sequencer->received.size(), 1u);
        EXPECT_TRUE(second.received.empty());
    }
    second.disconnect(nullptr, nullptr);

    sequencer.reset();
    EXPECT_EQ(assistant().getSequencerPort(), nullptr);
    EXPECT_FALSE(assistant().getJobTools()->isConnectMmsEventPort());
    write(editor().voice.param8, 2, 11);
}

// In voice state a voice common value that belongs to the multi part (pan,
// the envelopes, cutoff, resonance) reaches the tone generator as that
// part's record, ahead of the voice's own message; the voice sends no
// record of its own for it.
TEST_F(EngineRules, VoiceCommonValueGoesOutAsThePartRecordFirst)
{
    // A bridge that notes the order of everything it is handed.
    class OrderBridge : public Testing::CapturingSendBridge {
    public:
        void sendTgCommand(std::uint32_t command, const std::uint8_t* records) override
        {
            order.push_back("TG " + std::to_string(command));
            CapturingSendBridge::sendTgCommand(command, records);
        }
        void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port) override
        {
            CapturingSendBridge::sendMIDICommonMessage(message, port);
            order.push_back(TestSupport::hex(commonMessages.back().bytes));
        }
        std::vector<std::string> order;
    };
    EvtSrv::EventPortManager manager{Testing::DirectCarrierOnly};
    OrderBridge bridge;
    Assistant a(&manager, Testing::EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false);
    a.getGeneralStateTool()->setGeneralState(StmcSrv::StateTyp_GeneralVoice);
    const std::uint8_t zero = 0;
    a.getSystemModel()->system.param8.writeValue(&zero, SystemParameterModel::Param_DeviceNumber, false);
    bridge.order.clear();

    const std::uint8_t cutoff = 80;
    a.getVoiceModel(0)->common.param8.writeValue(&cutoff, 15, true);
    ASSERT_EQ(bridge.order.size(), 2u);
    EXPECT_EQ(bridge.order[0], "TG " + std::to_string(0xF0000200u));
    EXPECT_EQ(bridge.order[1].substr(0, 17), "F0 43 10 7F 1C 00");
}
