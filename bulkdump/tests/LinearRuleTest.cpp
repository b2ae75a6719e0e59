// The linear rule, checked apart from the blocks' layout tables: a field of
// a bulk block whose parameter has an address in the parameter-change map
// starts at that address's low byte and spans the map's width. Each
// parameter is moved alone and the bytes of the block's answer that change
// are compared with the map. Where block and map disagree, the block's
// layout holds; the disagreements are listed by name.

#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/messaging/messages/SysExAddressMap.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace BDA;
using Bytes = std::vector<unsigned char>;

struct Rule : ::testing::Test {
    // Gives the models defined starting values, from which the parameters are then moved one at a
    // time.
    void SetUp() override
    {
        settings.models.getSystemModel()->initialize(false);
        settings.models.getMasterModel()->initialize(false);
        settings.models.getRemoteModel()->initialize(false);
        settings.models.getMultiModel()->initialize(false);
        settings.models.getArpeggioModel()->initialize(false, false, true);
    }

    // Calls execBulkBlock directly, so the result is bare data without head, address or checksum.
    // The requests here use a low address byte of 00, which makes an index into the result equal
    // to the low byte of a map address.
    Bytes answer(std::uint32_t index, Address address, std::uint32_t id, std::uint8_t number = 0)
    {
        BulkExecuter& e = *creator.getExecuter(index);
        e.setBlockInfo(address, id, number);
        // The buffer is cleared for each request, so a byte the block does not write is equal in
        // both answers and is not taken for a change.
        Bytes data(e.getDataLength(), 0x00);
        const std::uint32_t result = e.execBulkBlock(data.data(), e.getDataLength(), BulkMode_Request);
        // This has to be an EXPECT, since the fatal ASSERT macros can only be used in functions
        // that return void.
        EXPECT_FALSE(isFailure(result));
        return data;
    }

    // The names of the parameters of group whose move does not land where
    // table says.
    std::vector<std::string> disagreements(ModelSrv::ModelParameters<std::uint8_t>& group,
                                           const CMA::SysExAddress* const* table, std::uint32_t count,
                                           const std::function<Bytes()>& request)
    {
        // For each mapped parameter, the block is requested, the parameter moved, the block
        // requested again and the parameter put back. Names are added in index order, so the
        // expected lists must keep that order too.
        std::vector<std::string> out;
        for (std::uint16_t k = 0; k < count && k < group.getElementSum(); ++k) {
            // A null entry means the map has no address for this parameter, so there is nothing to
            // compare.
            if (table[k] == nullptr)
                continue;
            const Bytes before = request();
            std::uint8_t value = 0;
            std::uint8_t other = 0;
            group.get(&value, k, false);
            // The limits are asked for without an index, so the current index has to be set first.
            group.setCurrentIndex(k);
            // The move goes to the maximum, or to the minimum if the value is already at the
            // maximum. With a range of 0 to 127, a value of 64 moves to 127 and a value of 127
            // moves to 0.
            group.getCurrentMax(other);
            if (other == value)
                group.getCurrentMin(other);
            if (other == value)
                continue; // a single value cannot move
            group.set(&other, k, false);
            const Bytes after = request();
            // Restored before the next turn, so that each parameter is measured with the others at
            // their starting values.
            group.set(&value, k, false);
            std::set<std::size_t> changed;
            for (std::size_t b = 0; b < before.size(); ++b)
                if (before[b] != after[b])
                    changed.insert(b);
            const std::size_t lo = table[k]->lo;
            // The set is sorted, so its first and last elements bound the change. With lo = 5, a
            // change of byte 5 alone passes; bytes 5 and 6 together, byte 6 alone, or no change at
            // all count as a disagreement.
            const bool lands = !changed.empty() && *changed.begin() >= lo && *changed.rbegin() < lo + 1;
            if (!lands)
                out.emplace_back(group.getSpec()->getParameterName(k));
        }
        return out;
    }

    BulkTest::SystemSettings settings;
    JobHolder jobs;
    // The creator is given the same models that the tests alter, which is what makes a moved
    // parameter visible in the next answer. No manager is passed, so these requests run without an
    // engine.
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
};

TEST_F(Rule, SystemBlocksFollowTheMapButForTheParametersTheyDoNotCarry)
{
    CMA::SystemParameterModel& system = *settings.models.getSystemModel();
    const auto common = [&] { return answer(48, Address(0x00, 0x00, 0x00), 49); };
    // The table is passed as a plain pointer, so the count must not exceed its length. A parameter
    // the block does not carry changes no byte, and that alone puts its name in the list.
    EXPECT_EQ(disagreements(system.system.param8, CMA::sysExSystemParam8AddrTable, 55, common),
              (std::vector<std::string>{"Audio Connection Mode", "Direct Monitor Switch A/D In / Part",
                                        "Direct Monitor Switch Part", "Slider Mode"}));
    const auto seq = [&] { return answer(55, Address(0x00, 0x05, 0x00), 58); };
    EXPECT_EQ(disagreements(system.sequencer.param8, CMA::sysExSystemSeqSetupParam8AddrTable, 7, seq),
              std::vector<std::string>{});
    const auto remote = [&] { return answer(56, Address(0x00, 0x06, 0x00), 59); };
    // The list belongs to this group alone: "Slider Mode" is also a name in the common block's
    // list, but there it is a parameter of another group.
    EXPECT_EQ(disagreements(system.remote.param8, CMA::sysExSystemRemoteParam8AddrTable, 5, remote),
              (std::vector<std::string>{"Knob Display Time", "Slider Mode", "Velocity Meter"}));
    const auto quick = [&] { return answer(54, Address(0x00, 0x50, 0x00), 57); };
    EXPECT_EQ(disagreements(system.quickSetups[0].param8, CMA::sysExSystemQuickSetupParam8AddrTable, 2, quick),
              std::vector<std::string>{});
}

TEST_F(Rule, RemoteBlocksFollowTheMap)
{
    CMA::RemoteParameterModel& remote = *settings.models.getRemoteModel();
    const auto common = [&] { return answer(46, Address(0x01, 0x00, 0x00), 109); };
    EXPECT_EQ(disagreements(remote.common.param8, CMA::sysExRemoteCommonParam8AddrTable, 2, common),
              std::vector<std::string>{});
    const auto controller = [&] { return answer(47, Address(0x01, 0x10, 0x00), 110); };
    EXPECT_EQ(disagreements(remote.controllers[0].param8, CMA::sysExRemoteControllerParam8AddrTable, 2, controller),
              std::vector<std::string>{});
}

// The zone packs its switches: byte 0 holds the channel with the MIDI and
// tone-generator switches, the transmit switches are bits of three bytes.
TEST_F(Rule, MasterBlocksFollowTheMap)
{
    CMA::MasterParameterModel& master = *settings.models.getMasterModel();
    const auto common = [&] { return answer(44, Address(0x33, 0x00, 0x00), 106); };
    EXPECT_EQ(disagreements(master.common.param8, CMA::sysExMasterCommonParam8AddrTable, 8, common),
              std::vector<std::string>{});
    // The address's middle byte, the number and the index of the zone moved below must all name
    // zone 2. Otherwise the move would go to a zone the answer does not show, and its parameters
    // would be listed as disagreeing.
    const auto zone = [&] { return answer(45, Address(0x32, 0x02, 0x00), 107, 2); };
    // Packed switches still pass, because the check looks at which byte changes and not at which
    // of its bits.
    EXPECT_EQ(disagreements(master.zone[2].param8, CMA::sysExMasterZoneParam8AddrTable, 33, zone),
              std::vector<std::string>{});
}

// Listed: the fields two bytes wide (a pair or a split value: this check
// measures one byte from the map's address) and the part's "Insertion
// Switch", which the common block carries.
TEST_F(Rule, MultiBlocksFollowTheMapButForTheirWiderFields)
{
    CMA::MultiParameterModel& multi = *settings.models.getMultiModel();
    CMA::ArpeggioParameterModel& arpeggio = *settings.models.getArpeggioModel();
    const auto reverb = [&] { return answer(23, Address(0x36, 0x01, 0x00), 0); };
    EXPECT_EQ(disagreements(multi.reverb.param8, CMA::sysExMultiReverbParam8AddrTable, 2, reverb),
              std::vector<std::string>{});
    const auto chorus = [&] { return answer(24, Address(0x36, 0x02, 0x00), 0); };
    EXPECT_EQ(disagreements(multi.chorus.param8, CMA::sysExMultiChorusParam8AddrTable, 3, chorus),
              std::vector<std::string>{});
    const auto effect = [&] { return answer(28, Address(0x36, 0x11, 0x00), 0); };
    EXPECT_EQ(disagreements(multi.masterEffect.param8, CMA::sysExMultiMasterEffectParam8AddrTable, 1, effect),
              std::vector<std::string>{});
    const auto common = [&] { return answer(22, Address(0x36, 0x00, 0x00), 0); };
    EXPECT_EQ(disagreements(multi.common.param8, CMA::sysExMultiCommonParam8AddrTable, 41, common),
              std::vector<std::string>{});
    // Part 3 is named three times, in the address, in the number and in parts[3] below, and the
    // three have to be changed together.
    const auto part = [&] { return answer(30, Address(0x37, 0x03, 0x00), 0, 3); };
    // "Detune" and "Insertion Switch" fail in different ways: a two-byte field is listed once its
    // second byte changes, as that lies outside the single byte allowed, while the switch changes
    // nothing in this block.
    EXPECT_EQ(disagreements(multi.parts[3].param8, CMA::sysExMultiPartParam8AddrTable, 58, part),
              (std::vector<std::string>{"Detune", "Insertion Switch"}));
    const auto arpCommon = [&] { return answer(29, Address(0x36, 0x30, 0x00), 0); };
    EXPECT_EQ(disagreements(arpeggio.common.param8, CMA::sysExMultiArpCommonParam8AddrTable, 7, arpCommon),
              (std::vector<std::string>{"Quantize Strength Offset", "Gate Time Rate Offset", "Velocity Rate Offset",
                                        "Swing Offset"}));
    const auto arpPart = [&] { return answer(31, Address(0x38, 0x02, 0x00), 0, 2); };
    // The names follow the parameters' index order, with velocity before gate time for each ARP;
    // the vectors are compared element by element, so a reordered list fails even with the same
    // names.
    EXPECT_EQ(disagreements(arpeggio.parts[2].param8, CMA::sysExMultiArpPartParam8AddrTable, 40, arpPart),
              (std::vector<std::string>{
                  "Velocity Rate", "GateTime Rate", "Swing", "Velocity Rate Offset ARP1", "Gate Time Rate Offset ARP1",
                  "Velocity Rate Offset ARP2", "Gate Time Rate Offset ARP2", "Velocity Rate Offset ARP3",
                  "Gate Time Rate Offset ARP3", "Velocity Rate Offset ARP4", "Gate Time Rate Offset ARP4",
                  "Velocity Rate Offset ARP5", "Gate Time Rate Offset ARP5", "Velocity Rate Offset ARP6",
                  "Gate Time Rate Offset ARP6"}));
}

} // namespace
