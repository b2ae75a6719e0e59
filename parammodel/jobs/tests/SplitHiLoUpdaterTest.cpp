/*
 * Attaches an updater to one part's 8-bit block and checks what it writes into another part's
 * block, and under which output group. A write to the target block sets the updater off; a second
 * updater, listening on the source block, logs the group current at each resulting change. The
 * value mapping is also checked alone, without an engine.
 */
#include "parammodel/jobs/SplitHiLoUpdater.h"
#include "modeltree/StateTypes.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace CMA;

namespace {

constexpr std::uint16_t splitHiLo = SplitHiLoUpdater::Param_SplitHiLo;

std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

void write8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, false);
}

// The output group each "Split Hi/Lo" change of the source part ran under.
struct GroupLog : ModelSrv::ModelUpdater<std::uint8_t> {
    // The vector is shared with the test, which reads it after the engine has driven the updates.
    GroupLog(JobTools* tools, std::shared_ptr<std::vector<std::uint16_t>> groups)
        : tools(tools)
        , groups(std::move(groups))
    {
    }
    using ModelSrv::ModelUpdater<std::uint8_t>::update;
    void update(ModelSrv::ModelPart*, const std::uint8_t&, std::uint16_t index) override
    {
        if (index == splitHiLo)
            groups->push_back(tools->currentGroupId());
    }
    JobTools* tools;
    std::shared_ptr<std::vector<std::uint16_t>> groups;
};

// Attached with the hand-over, the source takes the opposite half at once;
// every notified change of the target's "Split Hi/Lo" mirrors into the
// source under group 39, other parameters change nothing, and a detached
// updater does nothing more.
TEST(SplitHiLoUpdater, SourceTakesTheOppositeHalf)
{
    Testing::EngineIn engine(StmcSrv::StateTyp_GeneralPerformance);
    JobTools& tools = *engine.assistant.getJobTools();
    MultiParameterModel& multi = *engine.assistant.getMultiModel();
    ModelParams<std::uint8_t>& source = multi.parts[0].param8;
    ModelParams<std::uint8_t>& target = multi.parts[1].param8;
    auto groups = std::make_shared<std::vector<std::uint16_t>>();
    // Attached before the hand-over, so that first mirrored write is logged too.
    source.addUpdater(new GroupLog(&tools, groups), false, ModelSrv::ModelPartIndex_All);

    // A nonzero start gives the hand-over something visible to mirror: 1 becomes 2.
    write8(target, splitHiLo, 1);
    auto* updater = new SplitHiLoUpdater(&source, &tools);
    target.addUpdater(updater, true, splitHiLo);
    EXPECT_EQ(read8(source, splitHiLo), 2) << "the hand-over";

    struct Case {
        std::uint8_t target, source;
    };
    // Each case differs from the value before it on both sides: the target goes 1, 2, 0, 1 and the
    // source 2, 1, 0, 2.
    for (const Case& c : {Case{2, 1}, Case{0, 0}, Case{1, 2}}) {
        SCOPED_TRACE(int(c.target));
        write8(target, splitHiLo, c.target);
        EXPECT_EQ(read8(source, splitHiLo), c.source);
    }
    // One change from the hand-over and three from the cases.
    EXPECT_EQ(groups->size(), 4u);
    for (std::uint16_t group : *groups)
        EXPECT_EQ(group, 39);
    EXPECT_EQ(tools.currentGroupId(), 38) << "the group comes back";

    // Flipping the lowest bit guarantees a value different from the current one.
    write8(target, splitHiLo - 1, static_cast<std::uint8_t>(read8(target, splitHiLo - 1) ^ 1));
    EXPECT_EQ(read8(source, splitHiLo), 2) << "another parameter mirrors nothing";

    target.removeUpdater(updater, true);
    // The target holds 1 here; a live updater would turn this 2 into a 1 in the source.
    write8(target, splitHiLo, 2);
    EXPECT_EQ(read8(source, splitHiLo), 2) << "detached";
}

TEST(SplitHiLoUpdater, MirrorOfEveryValue)
{
    // Indexed by the input: 1 and 2 swap, and 0, 3 and 4 give 0.
    const std::uint8_t expected[] = {0, 2, 1, 0, 0};
    for (std::uint8_t value = 0; value < 5; ++value)
        EXPECT_EQ(SplitHiLoUpdater::mirror(value), expected[value]) << int(value);
    EXPECT_EQ(SplitHiLoUpdater::mirror(255), 0);
}

} // namespace
