/*
 * Drives the metronome's click voice through block writes and checks the records its updaters put
 * into the voice TGI buffer. A test stores values, switches collection with collect, writes again
 * and reads the buffer back as fixed-size records. Nothing is expected outside collection, so
 * values stored before collect(true) serve only as set-up. The static offset rule is tested alone
 * first; the collected records then show it at work.
 */
#include "parammodel/messaging/updaters/MetronomeParameterUpdater.h"

#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace CMA;

namespace {

using Record = std::array<std::uint8_t, TGInterfaceBuffer::RecordSize>;

class MetronomeUpdaters : public ::testing::Test {
protected:
    MetronomeUpdaters()
    {
        engine.enterState(StmcSrv::StateTyp_GeneralVoice);
        // What the engine sent while starting up.
        engine.clear();
    }

    VoiceParameterModel& metronome() { return *engine.assistant.getMetronomeModel(0); }
    TGInterfaceBuffer& collected() { return engine.assistant.getVoiceTgiBuffer(); }
    std::vector<Record> records()
    {
        // getBulkSize counts records, not bytes, so record i starts at i times RecordSize in the
        // flat buffer.
        std::vector<Record> out(collected().getBulkSize());
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t b = 0; b < TGInterfaceBuffer::RecordSize; ++b)
                out[i][b] = collected().getRecords()[i * TGInterfaceBuffer::RecordSize + b];
        return out;
    }
    void collect(bool on)
    {
        ActionStateManagementTool* state = engine.assistant.getActionStateTool();
        // toggleStatus flips the bit, so it runs only when the wanted state differs; a second
        // collect(true) would otherwise end the collection.
        if (on != state->isStatus(ActionStateManagementTool::SendTgiType))
            state->toggleStatus(ActionStateManagementTool::SendTgiType);
        // Emptied on every call, so collect(true) during a collection simply starts a fresh record
        // list.
        collected().resetUsed();
    }
    template <class Block, class V> static void write(Block& block, std::uint16_t index, V value)
    {
        ASSERT_EQ(block.writeValue(&value, index, true), ModelSrv::ModelRes_Success) << index;
    }

    Testing::Engine engine;
};

} // namespace

TEST(MetronomeOffsets, ElementValuesTakeTheCommonOffsetWithinTheirRange)
{
    struct Case {
        std::uint16_t index;
        std::uint8_t value, common, expected;
    };
    // Where an offset applies, 64 is neutral: 70 + 80 - 64 = 86, 30 + 20 - 64 = -14 is held at 0,
    // and 127 + 63 stops at 127. Index 85 runs up to 255, so 250 + 16 ends there. Indexes 0 and 40
    // take no offset.
    const Case cases[] = {
        {37, 70, 80, 86},   {37, 30, 20, 0}, {41, 127, 127, 127}, {85, 250, 80, 255},
        {85, 200, 64, 200}, {102, 64, 0, 0}, {0, 5, 99, 5},       {40, 90, 10, 90},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetronomeParameterUpdater::offsetElementValue(c.index, c.value, c.common), c.expected) << c.index;
}

TEST_F(MetronomeUpdaters, ChangesOutsideCollectionProduceNothing)
{
    write(metronome().common.param8, 7, std::uint8_t{80});
    write(metronome().elements[0].param8, 37, std::uint8_t{70});
    write(metronome().elements[0].param16, 0, std::uint16_t{12});
    EXPECT_TRUE(engine.bridge.commonMessages.empty());
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    EXPECT_EQ(collected().getBulkSize(), 0u);
}

TEST_F(MetronomeUpdaters, CollectedElementRecordsCarryOffsetsElementIdAndPackedSwitches)
{
    auto& common = metronome().common.param8;
    auto& element = metronome().elements[0].param8; // the click voice has one element
    write(common, 7, std::uint8_t{80});
    collect(true);

    write(element, 37, std::uint8_t{70});
    auto got = records();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][1], 0); // the element id
    EXPECT_EQ(got[0][7], 86);

    collect(true);
    write(common, 7, std::uint8_t{20});
    // Drops whatever the common write recorded, so the next record can only come from the element:
    // 30 + 20 - 64 is below zero and goes out as 0.
    collect(true);
    write(element, 37, std::uint8_t{30});
    got = records();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][7], 0);

    // Controller sets 1-6: only the last switch records, the packed byte.
    collect(true);
    // Index 25 falls on bit 3 of the packed byte; with it off and the other five on, 0x3F - 0x08 =
    // 0x37.
    for (std::uint16_t i = 22; i <= 27; ++i)
        write(element, i, static_cast<std::uint8_t>(i == 25 ? 0 : 1));
    got = records();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][7], 0x37);
    collect(false);
    EXPECT_TRUE(engine.bridge.commonMessages.empty());
}

TEST_F(MetronomeUpdaters, CommonRecordsSkipPanAndNoteShiftAndInvertMonoPoly)
{
    auto& common = metronome().common.param8;
    collect(true);
    write(common, 5, std::uint8_t{10});
    write(common, 6, std::uint8_t{60});
    EXPECT_EQ(collected().getBulkSize(), 0u);
    // This switch is recorded inverted: a stored 0 gives 1 and a stored 1 gives 0.
    write(common, 25, std::uint8_t{0});
    write(common, 25, std::uint8_t{1});
    const auto got = records();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][7], 1);
    EXPECT_EQ(got[1][7], 0);
    collect(false);
}
