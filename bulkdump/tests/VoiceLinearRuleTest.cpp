// The linear rule for the voice blocks, checked apart from their layout
// tables: a parameter with an address in the parameter-change map sits in
// the block that address names, starting at its low byte and within the
// map's width. Each parameter is moved alone (to its maximum, or its
// minimum) and the bytes of its block's answer that change are compared
// with the map. Where block and map disagree, the block's layout holds;
// the disagreements are listed by name.

#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/messages/SysExAddressMap.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace BDA;
using Bytes = std::vector<unsigned char>;

// One block whose answer is compared with the map: index picks the executer, hi and mid are
// matched against a map address, and id is handed to setBlockInfo. The numbers must belong
// together, because nothing here derives one from another.
struct Block {
    std::uint32_t index;
    std::uint8_t hi, mid;
    std::uint32_t id;
};

// GoogleTest builds a new fixture for each test, so the models that one voice type sets up do not
// carry over to the other.
struct VoiceRule : ::testing::Test {
    void prepare(std::uint8_t type)
    {
        settings.models.getVoiceModel(0)->initialize(type, true);
        settings.models.getMultiModel()->initialize(false);
        settings.models.getArpeggioModel()->initialize(false, true, false);
    }

    // Requests the block from its low address 0x00, so an offset in the returned bytes can be
    // compared directly with the lo byte of a map address. The expectation is not fatal: after a
    // failed request the buffer is still returned and the comparison goes on.
    Bytes answer(const Block& b)
    {
        BulkExecuter& e = *creator.getExecuter(b.index);
        // The block is chosen before the length is asked for, since the buffer is sized for the
        // block set here.
        e.setBlockInfo(Address(b.hi, b.mid, 0x00), b.id, 0);
        Bytes data(e.getDataLength(), 0x00);
        EXPECT_EQ(e.execBulkBlock(data.data(), e.getDataLength(), BulkMode_Request), Result_Success);
        return data;
    }

    // The names of the parameters of group whose move does not land where
    // the map says; blocks holds the blocks the map's addresses may name.
    template <class T>
    std::vector<std::string> disagreements(ModelSrv::ModelParameters<T>& group, const CMA::SysExAddress* const* table,
                                           const CMA::SysExSpec* widths, std::uint32_t count,
                                           const std::vector<Block>& blocks)
    {
        std::vector<std::string> out;
        // The smaller of count and the group's size ends the loop. Parameters past count are not
        // compared, so count has to cover the table without running beyond its end.
        for (std::uint16_t k = 0; k < count && k < group.getElementSum(); ++k) {
            if (table[k] == nullptr)
                continue;
            const Block* block = nullptr;
            // Only hi and mid decide the block; lo is the position inside it. With the normal
            // common blocks, an address 40 06 xx selects the entry with index 9.
            for (const Block& b : blocks)
                if (b.hi == table[k]->hi && b.mid == table[k]->mid)
                    block = &b;
            // An address outside the given blocks counts as a disagreement, so a block left out of
            // the list shows up as parameter names and is not passed over.
            if (block == nullptr) {
                out.emplace_back(group.getSpec()->getParameterName(k));
                continue;
            }
            const Bytes before = answer(*block);
            T value = 0;
            T other = 0;
            group.get(&value, k, false);
            // getCurrentMax and getCurrentMin take no index, so the parameter has to be made
            // current first.
            group.setCurrentIndex(k);
            group.getCurrentMax(other);
            // A parameter already at its maximum moves to its minimum instead: in a range of 0 to
            // 127, a value of 127 goes to 0 and a value of 64 goes to 127.
            if (other == value)
                group.getCurrentMin(other);
            if (other == value)
                continue; // a single value cannot move
            group.set(&other, k, false);
            const Bytes after = answer(*block);
            // The old value goes back before the next parameter is tried; otherwise later answers
            // would start from a model with several parameters moved.
            group.set(&value, k, false);
            std::set<std::size_t> changed;
            for (std::size_t b = 0; b < before.size(); ++b)
                if (before[b] != after[b])
                    changed.insert(b);
            // The set is ordered, so its first and last entries are the lowest and highest changed
            // offsets. With lo 0x10 and width 2, changes at 0x10, 0x11 or both pass, while 0x12
            // fails. A move that changes no byte fails too. Without a width table one byte is
            // assumed.
            const std::size_t lo = table[k]->lo;
            const std::size_t width = widths != nullptr ? widths[k] : 1;
            const bool lands = !changed.empty() && *changed.begin() >= lo && *changed.rbegin() < lo + width;
            if (!lands)
                out.emplace_back(group.getSpec()->getParameterName(k));
        }
        return out;
    }

    // The creator holds no models of its own but is given pointers to settings and jobs, so these
    // stay declared before it: members are built in this order and destroyed in reverse.
    BulkTest::SystemSettings settings;
    JobHolder jobs;
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
};

using Names = std::vector<std::string>;

TEST_F(VoiceRule, NormalVoiceBlocksFollowTheMap)
{
    prepare(CMA::VoiceParameterModel::VoiceType_Normal);
    CMA::VoiceParameterModel& voice = *settings.models.getVoiceModel(0);
    const std::vector<Block> common = {{3, 0x40, 0x00, 61}, {9, 0x40, 0x06, 67}};
    EXPECT_EQ(disagreements(voice.common.param8, CMA::sysExNormalVoiceCommonParam8AddrTable,
                            CMA::sysExNormalVoiceCommonParam8SpecTable, 93, common),
              Names{});
    // The equaliser values come from part 0 of the multi model, not from the voice model, yet are
    // checked in the same block as the voice common parameters.
    EXPECT_EQ(disagreements(settings.models.getMultiModel()->parts[0].eq.param8,
                            CMA::sysExNormalVoicePartEqParam8AddrTable, CMA::sysExNormalVoicePartEqParam8SpecTable, 7,
                            {{3, 0x40, 0x00, 61}}),
              Names{});
    EXPECT_EQ(disagreements(voice.insertion.param8, CMA::sysExNormalVoiceInsParam8AddrTable,
                            CMA::sysExNormalVoiceInsParam8SpecTable, 1, {{3, 0x40, 0x00, 61}}),
              Names{});
    // The list must match exactly: a further name fails the test, and so does "LSB" if it begins
    // to follow the map.
    EXPECT_EQ(disagreements(voice.insertion.param16, CMA::sysExNormalVoiceInsLParam16AddrTable,
                            CMA::sysExNormalVoiceInsLParam16SpecTable, 37, {{8, 0x40, 0x05, 66}}),
              Names{"LSB"});
    EXPECT_EQ(disagreements(voice.insertion.blocks[0].param16, CMA::sysExNormalVoiceInsAParam16AddrTable,
                            CMA::sysExNormalVoiceInsAParam16SpecTable, 21, {{6, 0x40, 0x03, 64}}),
              Names{"LSB"});
    // Both blocks are offered for the same element, and each map address picks its own by the hi
    // byte, 0x41 or 0x42.
    const std::vector<Block> element = {{11, 0x41, 0x00, 69}, {12, 0x42, 0x00, 70}};
    EXPECT_EQ(disagreements(voice.elements[0].param8, CMA::sysExNormalVoiceElementParam8AddrTable,
                            CMA::sysExNormalVoiceElementParam8SpecTable, 137, element),
              Names{});
    EXPECT_EQ(disagreements(voice.elements[0].param16, CMA::sysExNormalVoiceElementParam16AddrTable,
                            CMA::sysExNormalVoiceElementParam16SpecTable, 1, element),
              Names{});
    CMA::ArpeggioParameterModel& arpeggio = *settings.models.getArpeggioModel();
    const std::vector<Block> arp = {{10, 0x40, 0x30, 68}};
    EXPECT_EQ(disagreements(arpeggio.parts[0].param8, CMA::sysExNormalVoiceArpPartParam8AddrTable,
                            CMA::sysExNormalVoiceArpPartParam8SpecTable, 40, arp),
              Names{});
    EXPECT_EQ(disagreements(arpeggio.parts[0].param16, CMA::sysExNormalVoiceArpPartParam16AddrTable,
                            CMA::sysExNormalVoiceArpPartParam16SpecTable, 6, arp),
              Names{});
    EXPECT_EQ(disagreements(arpeggio.common.param8, CMA::sysExNormalVoiceArpCommonParam8AddrTable,
                            CMA::sysExNormalVoiceArpCommonParam8SpecTable, 7, arp),
              Names{});
    EXPECT_EQ(disagreements(arpeggio.common.param16, CMA::sysExNormalVoiceArpCommonParam16AddrTable,
                            CMA::sysExNormalVoiceArpCommonParam16SpecTable, 1, arp),
              Names{});
}

TEST_F(VoiceRule, DrumVoiceBlocksFollowTheMap)
{
    prepare(CMA::VoiceParameterModel::VoiceType_Drum);
    CMA::VoiceParameterModel& voice = *settings.models.getVoiceModel(0);
    const std::vector<Block> common = {{13, 0x46, 0x00, 72}, {19, 0x46, 0x08, 78}};
    EXPECT_EQ(disagreements(voice.common.param8, CMA::sysExDrumVoiceCommonParam8AddrTable,
                            CMA::sysExDrumVoiceCommonParam8SpecTable, 93, common),
              Names{});
    // Only elements[0] is moved, so one key block is enough; other keys are not covered here.
    const std::vector<Block> key = {{21, 0x47, 0x00, 80}};
    EXPECT_EQ(disagreements(voice.elements[0].param8, CMA::sysExDrumVoiceElementParam8AddrTable,
                            CMA::sysExDrumVoiceElementParam8SpecTable, 137, key),
              Names{});
    EXPECT_EQ(disagreements(voice.elements[0].param16, CMA::sysExDrumVoiceElementParam16AddrTable,
                            CMA::sysExDrumVoiceElementParam16SpecTable, 1, key),
              Names{});
    CMA::ArpeggioParameterModel& arpeggio = *settings.models.getArpeggioModel();
    EXPECT_EQ(disagreements(arpeggio.parts[0].param8, CMA::sysExDrumVoiceArpPartParam8AddrTable,
                            CMA::sysExDrumVoiceArpPartParam8SpecTable, 40, {{20, 0x46, 0x30, 79}}),
              Names{});
}

} // namespace
