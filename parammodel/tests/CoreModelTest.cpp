/*
 * Compares the two ways of holding the core models: a served set that publishes its models under
 * names on an event port manager, and a temporary set that builds models on request and stays out
 * of the name lookup. The tests check identity by pointer, sizes against the spec, and how
 * insertion units are handed to parts. Several of them look models up as a client would, to show
 * which set a name leads to and that the name disappears with its set.
 */
#include "parammodel/CoreModelServer.h"
#include "parammodel/TemporaryCoreModel.h"

#include "eventports/EventPortManager.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CMA;

namespace {

// Only the direct carrier: every root lives in this process and thread.
constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

// What the editor core passes.
constexpr CoreModelSpec EditorSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

constexpr std::uint16_t SwitchIndex = MultiParameterModel::PartNode::Param_InsertionSwitch;

// The order is part of the contract with the tests: voice names at 0 to 15, the other eight from
// 16 on.
std::vector<std::string> servedNames()
{
    std::vector<std::string> names(CoreModelServer::voiceModelNames, CoreModelServer::voiceModelNames + 16);
    for (const char* name :
         {CoreModelServer::MultiModelName, CoreModelServer::MetronomeModelName, CoreModelServer::WaveformModelName,
          CoreModelServer::ArpeggioModelName, CoreModelServer::SystemModelName, CoreModelServer::MasterModelName,
          CoreModelServer::RemoteModelName, CoreModelServer::AdditionalModelName})
        names.emplace_back(name);
    return names;
}

// The root a client finds under name, with the reference dropped again.
ModelSrv::ModelRoot* findServed(EvtSrv::EventPortManager& manager, const std::string& name)
{
    // The lookup adds a reference that is given back at once. The returned pointer therefore
    // serves for comparison and does not keep the root alive; the served set does that.
    ModelSrv::ModelRoot* root = ModelSrv::ModelRoot::getModelClientProxy(&manager, name.c_str());
    if (root != nullptr)
        root->decreaseReferenceCount();
    return root;
}

std::uint8_t insertionSwitch(MultiParameterModel* multi, std::uint16_t part)
{
    std::uint8_t value = 0;
    // A failed read is recorded as a test failure but does not stop the test; the function then
    // still returns a value.
    EXPECT_EQ(multi->parts[part].param8.readValue(&value, SwitchIndex, false), ModelSrv::ModelRes_Success);
    return value;
}

// The manager is declared before the set, so it is built first and destroyed last. The set uses it
// for its whole life.
class ServedSet : public ::testing::Test {
protected:
    EvtSrv::EventPortManager manager{DirectOnly};
    CoreModelServer set{&manager, EditorSpec};
};

} // namespace

TEST_F(ServedSet, ServesItsTwentyFourModelsUnderTheirNames)
{
    // The entries must stand in the same order as the last eight names of servedNames, because the
    // loop below pairs expected[i] with names[16 + i].
    const std::vector<ModelSrv::ModelRoot*> expected = {
        set.getMultiModel(),  set.getMetronomeModel(0), set.getWaveformModel(), set.getArpeggioModel(),
        set.getSystemModel(), set.getMasterModel(),     set.getRemoteModel(),   set.getAdditionalModel(),
    };
    const std::vector<std::string> names = servedNames();
    ASSERT_EQ(names.size(), 24u);
    for (std::uint16_t part = 0; part < 16; ++part) {
        SCOPED_TRACE(names[part]);
        // The null check comes first, since a null model would otherwise equal a failed lookup and
        // be dereferenced on the way to its part number.
        ASSERT_NE(set.getVoiceModel(part), nullptr);
        EXPECT_EQ(findServed(manager, names[part]), set.getVoiceModel(part));
        EXPECT_EQ(set.getVoiceModel(part)->getPartNumber(), part);
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(names[16 + i]);
        ASSERT_NE(expected[i], nullptr);
        EXPECT_EQ(findServed(manager, names[16 + i]), expected[i]);
    }
}

TEST_F(ServedSet, MetronomeIsVoicePartSixteenAndSizesAreFixed)
{
    // The metronome is reachable in two ways that must give the same object. Part 17 is the first
    // number without a model, and the voice map's part sum stays 16, so it does not count the
    // metronome.
    EXPECT_EQ(set.getVoiceModel(CoreModel::MetronomePart), set.getMetronomeModel(0));
    EXPECT_EQ(set.getMetronomeModel(0)->getElementSum(), 1);
    EXPECT_EQ(set.getVoiceModel(17), nullptr);
    EXPECT_EQ(set.getVoiceModels()->getPartSum(), 16);
    // The 4 and 12 are the zone and controller counts given in EditorSpec.
    EXPECT_EQ(set.getMasterModel()->getZoneSum(), 4);
    EXPECT_EQ(set.getRemoteModel()->getControllerSum(), 12);
    EXPECT_EQ(set.getState(), StmcSrv::StateTyp_Void);
    set.setState(StmcSrv::StateTyp_GeneralMulti);
    EXPECT_EQ(set.getState(), StmcSrv::StateTyp_GeneralMulti);
}

// Nine parts default to "on" but only eight switches (and eight units)
// exist: the ninth is refused and owns no unit.
TEST_F(ServedSet, PartsZeroToSevenOwnUnitsZeroToSeven)
{
    InsertionUnitManagementTool* tool = set.getInsertionUnitTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->unitCount(), 8);
    EXPECT_EQ(tool->entryCount(), 8);
    // Parts 0 to 7 take units in order, so unit 5 belongs to part 5.
    for (std::uint16_t unit = 0; unit < 8; ++unit)
        EXPECT_EQ(tool->ownerOfUnit(unit), unit);
    // From part 8 on, two things must agree: the tool finds no unit and the stored switch reads 0.
    for (std::uint16_t part = 8; part < 16; ++part) {
        std::uint16_t unit = 0;
        EXPECT_FALSE(tool->findUnitOf(part, unit)) << part;
        EXPECT_EQ(insertionSwitch(set.getMultiModel(), part), 0) << part;
    }
    EXPECT_EQ(set.getMultiModel()->getInsertionSwitchCount(), 8);
}

TEST_F(ServedSet, SwitchesWithoutUpdatersDoNothing)
{
    // Creating these updaters must leave the set usable; what follows then calls the enable
    // switches on it.
    set.createPerformanceChangeUpdater();
    set.createMultiChangeUpdater();
    set.createDemoChangeUpdater();
    // The calls go through the base class, as code that does not know which kind of set it holds
    // would make them.
    CoreModel& model = set;
    // Off comes before on, so the first pass switches things off that were never switched on.
    for (bool on : {false, true}) {
        model.enableRemoteChangeUpdater(on);
        model.enableMasterChangeUpdater(on);
        model.enableMasterProgramChangeUpdater(on);
        model.enablePerformanceChangeUpdater(on);
        model.enableMultiChangeUpdater(on);
        model.enableDemoChangeUpdater(on);
        model.enableProgramChangeUpdater(on);
        model.enableWaveformChangeUpdater(on);
        model.enableVoiceTypeChangeUpdater(on);
        model.enableMetronomeChangeUpdater(on);
        model.enableMultiCommonCorrectUpdater(on);
        model.enableMultiPartCorrectUpdater(on);
        model.enableVoiceCommonCorrectUpdater(on);
        model.enableVoiceElementCorrectUpdater(on);
        model.enableMasterCorrectUpdater(on);
        model.enableCurrentNumberCorrectUpdater(on);
    }
    set.setProgramChangeClientPort(nullptr, 0);
    // Part 0 still has its insertion switch on, so none of the calls above disturbed the stored
    // values.
    EXPECT_EQ(insertionSwitch(set.getMultiModel(), 0), 1);
}

TEST(ServedSets, TwoManagersNeverSeeEachOthersModels)
{
    // Both sets publish the same names, so just the manager separates them. Each lookup has to
    // find a model, and the two must differ.
    EvtSrv::EventPortManager first{DirectOnly};
    EvtSrv::EventPortManager second{DirectOnly};
    CoreModelServer a{&first, EditorSpec};
    CoreModelServer b{&second, EditorSpec};
    for (const std::string& name : servedNames()) {
        SCOPED_TRACE(name);
        ModelSrv::ModelRoot* inFirst = findServed(first, name);
        ModelSrv::ModelRoot* inSecond = findServed(second, name);
        ASSERT_NE(inFirst, nullptr);
        ASSERT_NE(inSecond, nullptr);
        EXPECT_NE(inFirst, inSecond);
    }
    EXPECT_EQ(findServed(first, CoreModelServer::MultiModelName), a.getMultiModel());
    EXPECT_EQ(findServed(second, CoreModelServer::MultiModelName), b.getMultiModel());
}

// Under AddressSanitizer a double release (of the metronome, which the voice
// map also holds) or a leak shows here.
TEST(ServedSets, BuildAndTearDownRepeatedly)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    // Repeating the round shows that the names are free again after a teardown; a name still taken
    // would get in the way of the next served set.
    for (int round = 0; round < 5; ++round) {
        {
            CoreModelServer set{&manager, EditorSpec};
            ASSERT_NE(findServed(manager, CoreModelServer::MetronomeModelName), nullptr);
        }
        // The inner scope has ended here, so the set is gone and its names must no longer be
        // found. A root kept alive by a leftover reference could still answer.
        EXPECT_EQ(findServed(manager, CoreModelServer::MetronomeModelName), nullptr);
        EXPECT_EQ(findServed(manager, CoreModelServer::voiceModelNames[0]), nullptr);

        // The temporary set is asked for a few models only, so its destructor meets a partly built
        // set, the metronome and the unit tool included.
        TemporaryCoreModel scratch{&manager, EditorSpec};
        scratch.getVoiceModel(3);
        scratch.getMetronomeModel(0);
        scratch.getInsertionUnitTool();
        scratch.getAdditionalModel();
    }
}

TEST(TemporarySet, BuildsOnlyWhatIsRequested)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    CoreModelServer served{&manager, EditorSpec};
    // Both sets use one manager, so a temporary model that registered itself under a served name
    // could show up in the lookups below.
    TemporaryCoreModel scratch{&manager, EditorSpec};

    VoiceParameterModelMap* map = scratch.getVoiceModels();
    ASSERT_NE(map, nullptr);
    // Asking for the map does not build the voices in it. Part 2 appears after the first request
    // for it, and part 3 stays absent.
    EXPECT_FALSE(map->holdsPart(2));
    VoiceParameterModel* voice = scratch.getVoiceModel(2);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->getPartNumber(), 2);
    // A second request returns the model already built, so pointers handed out earlier stay the
    // current ones.
    EXPECT_EQ(scratch.getVoiceModel(2), voice);
    EXPECT_TRUE(map->holdsPart(2));
    EXPECT_FALSE(map->holdsPart(3));
    // A part number outside the range gives null and must not leave an entry in the map.
    EXPECT_EQ(scratch.getVoiceModel(40), nullptr);
    EXPECT_FALSE(map->holdsPart(40));

    // Served names still reach the served set's models, never the scratch ones.
    EXPECT_EQ(findServed(manager, CoreModelServer::voiceModelNames[2]), served.getVoiceModel(2));
    // The temporary set has its own multi model, and asking twice gives the same one.
    EXPECT_NE(scratch.getMultiModel(), served.getMultiModel());
    EXPECT_EQ(scratch.getMultiModel(), scratch.getMultiModel());
    EXPECT_EQ(scratch.getMasterModel()->getZoneSum(), 4);
    EXPECT_EQ(scratch.getVoiceModel(CoreModel::MetronomePart), scratch.getMetronomeModel(0));
    scratch.enableVoiceTypeChangeUpdater(false);
}

TEST(TemporarySet, SizesComeFromTheSpec)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    // The shared spec is copied before it is changed, which keeps the other tests on the editor's
    // sizes.
    CoreModelSpec spec = EditorSpec;
    spec.master.zoneSum = 2;
    spec.remote.controllerSum = 3;
    spec.voice.partSum = 4;
    TemporaryCoreModel scratch{&manager, spec};
    EXPECT_EQ(scratch.getMasterModel()->getZoneSum(), 2);
    EXPECT_EQ(scratch.getRemoteModel()->getControllerSum(), 3);
    // With a part sum of 4 the valid parts are 0 to 3, so 3 is the last to give a model and 4 the
    // first to give null.
    EXPECT_NE(scratch.getVoiceModel(3), nullptr);
    EXPECT_EQ(scratch.getVoiceModel(4), nullptr);
}

// The switches as stored decide: each part that reads 1 takes the lowest
// free unit in part order; parts beyond the eighth unit get none.
TEST(TemporarySet, InsertionUnitsFollowTheStoredSwitches)
{
    struct Case {
        const char* name;
        std::vector<std::uint16_t> onParts;
        std::vector<std::uint16_t> owners; // per unit, 127 free
    };
    // In the scattered case parts 3, 9 and 15 take units 0, 1 and 2, and the remaining five read
    // 127. The eight case fills the units exactly, up to part 14 on unit 7.
    const std::vector<Case> cases = {
        {"none", {}, {127, 127, 127, 127, 127, 127, 127, 127}},
        {"scattered", {3, 9, 15}, {3, 9, 15, 127, 127, 127, 127, 127}},
        {"eight", {1, 2, 4, 6, 8, 10, 12, 14}, {1, 2, 4, 6, 8, 10, 12, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvtSrv::EventPortManager manager{DirectOnly};
        // Each case gets its own set, because the tool is built once per set and a later request
        // returns the same one.
        TemporaryCoreModel scratch{&manager, EditorSpec};
        MultiParameterModel* multi = scratch.getMultiModel();
        // Some parts have their switch on by default, so these are cleared first; otherwise they
        // would claim units that the case does not list.
        multi->insertionSwitchAllOff();
        const std::uint8_t on = 1;
        for (std::uint16_t part : c.onParts)
            ASSERT_EQ(multi->parts[part].param8.writeValue(&on, SwitchIndex, true), ModelSrv::ModelRes_Success);
        // The tool is requested after the switches are stored, since it takes its first assignment
        // from what it finds there.
        InsertionUnitManagementTool* tool = scratch.getInsertionUnitTool();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(scratch.getInsertionUnitTool(), tool);
        std::vector<std::uint16_t> owners;
        for (std::uint16_t unit = 0; unit < 8; ++unit)
            owners.push_back(tool->ownerOfUnit(unit));
        EXPECT_EQ(owners, c.owners);
        // The entry count stays 8 even in the case with no part on, so it counts the units and not
        // their owners.
        EXPECT_EQ(tool->entryCount(), 8);
    }
}
