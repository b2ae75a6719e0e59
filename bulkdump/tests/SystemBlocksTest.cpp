/*
 * Checks the executers that pack the system settings into bulk blocks and unpack them again. A
 * test side bundles settings, executers and their creator; each exchange first tells an executer
 * which block it stands for, then requests bytes or hands bytes over. One test sends each listed
 * block from one side to a second and compares the answers; the others pin down byte positions,
 * name and tune encoding, and the refusal of wrong blocks.
 */
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/tests/SystemSettings.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

// An engine's system settings and its executers.
struct Side {
    Side()
    {
        system = settings.models.getSystemModel();
        system->initialize(false);
    }

    BulkExecuter& executer(std::uint32_t index, Address address, std::uint32_t id, std::uint8_t number = 0)
    {
        BulkExecuter& e = *creator.getExecuter(index);
        // The block info is set before the length is asked for or data is exchanged, which is why
        // both request and receive go through here.
        e.setBlockInfo(address, id, number);
        return e;
    }
    Bytes request(std::uint32_t index, Address address, std::uint32_t id, std::uint8_t number = 0)
    {
        BulkExecuter& e = executer(index, address, id, number);
        Bytes data(e.getDataLength(), 0x00);
        EXPECT_EQ(e.execBulkBlock(data.data(), e.getDataLength(), BulkMode_Request), Result_SystemDone);
        return data;
    }
    std::uint32_t receive(std::uint32_t index, Address address, std::uint32_t id, Bytes data, std::uint8_t number = 0)
    {
        return executer(index, address, id, number)
            .setBulkDumpMessage(data.data(), static_cast<std::uint32_t>(data.size()));
    }

    BulkTest::SystemSettings settings;
    CMA::SystemParameterModel* system = nullptr;
    JobHolder jobs;
    // Declared last because it is given pointers to the members above, which must be built before
    // it and destroyed after it.
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
};

template <class T> void scramble(ModelSrv::ModelParameters<T>& group, unsigned seed)
{
    for (std::uint16_t i = 0; i < group.getElementSum(); ++i) {
        // Stays within 0 to 127 and differs from parameter to parameter: seed 1 gives 97, 0 and 31
        // for the first three. A step of 31 does not repeat within 128 parameters.
        const T value = static_cast<T>((seed * 97 + i * 31) % 128);
        group.set(&value, i, false);
    }
}

struct Block {
    const char* what;
    std::uint32_t index;
    Address address;
    std::uint32_t id;
};

// The id runs one ahead of the index up to the master effect and three ahead after it, so no
// single offset turns one into the other.
const Block kBlocks[] = {
    {"common", 48, Address(0x00, 0x00, 0x00), 49},          {"A/D part", 49, Address(0x00, 0x40, 0x00), 50},
    {"A/D insertion A", 50, Address(0x00, 0x03, 0x00), 51}, {"A/D insertion B", 51, Address(0x00, 0x04, 0x00), 52},
    {"master EQ", 52, Address(0x00, 0x20, 0x00), 53},       {"master effect", 53, Address(0x00, 0x21, 0x00), 54},
    {"quick setup 4", 54, Address(0x00, 0x54, 0x00), 57},   {"sequencer", 55, Address(0x00, 0x05, 0x00), 58},
    {"remote", 56, Address(0x00, 0x06, 0x00), 59},
};

TEST(SystemBlocks, EveryBlockRoundTripsIntoASecondEngine)
{
    Side first;
    Side second;
    CMA::SystemParameterModel& s = *first.system;
    scramble(s.system.param8, 1);
    scramble(s.system.param16, 2);
    scramble(s.audioInputParts[0].param8, 3);
    scramble(s.masterEq.param8, 4);
    scramble(s.masterEffect.param8, 5);
    scramble(s.quickSetups[4].param8, 6);
    scramble(s.sequencer.param8, 7);
    scramble(s.remote.param8, 8);
    char name[64] = "Stage 4";
    s.quickSetups[4].name.setToServer(name, ModelSrv::ModelPartIndex_All, &s, true);
    for (const Block& b : kBlocks) {
        const Bytes sent = first.request(b.index, b.address, b.id);
        EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](unsigned char c) { return c <= 0x7F; })) << b.what;
        EXPECT_EQ(second.receive(b.index, b.address, b.id, sent), Result_SystemDone) << b.what;
        EXPECT_EQ(second.request(b.index, b.address, b.id), sent) << b.what << ": " << hex(sent);
    }
    char copied[64] = {};
    second.system->quickSetups[4].name.getFromServer(copied, ModelSrv::ModelPartIndex_All, second.system, false);
    EXPECT_STREQ(copied, "Stage 4");
}

TEST(SystemBlocks, ReservedAndUnexchangedCommonBytesGoOutAsZero)
{
    Side side;
    for (std::uint16_t i = 0; i < side.system->system.param8.getElementSum(); ++i) {
        // Each 8-bit parameter is set to 0x7F first, so a zero found below is not just an
        // untouched default.
        const std::uint8_t high = 0x7F;
        side.system->system.param8.set(&high, i, false);
    }
    const Bytes sent = side.request(48, Address(0x00, 0x00, 0x00), 49);
    for (std::size_t at :
         {12, 14, 15, 16, 19, 22, 23, 25, 26, 32, 33, 34, 36, 37, 38, 39, 52, 54, 56, 58, 61, 63, 65, 66, 67})
        EXPECT_EQ(sent[at], 0x00) << "byte " << at;
}

TEST(SystemBlocks, AQuickSetupBlockFillsTheSetupItsAddressNames)
{
    Side side;
    const Bytes data = {'L', 'i', 'v', 'e', ' ', 'S', 'e', 't', 0x01, 0x02};
    // The number argument is 0, yet setup 3 must be filled: the middle address byte decides, 0x53
    // here and 0x54 for setup 4 in the round trip.
    EXPECT_EQ(side.receive(54, Address(0x00, 0x53, 0x00), 57, data, 0), Result_SystemDone);
    char name[64] = {};
    side.system->quickSetups[3].name.getFromServer(name, ModelSrv::ModelPartIndex_All, side.system, false);
    EXPECT_STREQ(name, "Live Set");
    std::uint8_t audio = 0;
    // The byte after the eight name characters lands in parameter 0.
    side.system->quickSetups[3].param8.get(&audio, 0, false);
    EXPECT_EQ(audio, 1);
}

TEST(SystemBlocks, MasterTuneTravelsInFourNibbles)
{
    Side side;
    Bytes data(68, 0x00);
    // Bytes 2 to 5 hold the value four bits at a time, highest first: 0, 4, 0, 0 is 4 * 256 =
    // 1024.
    data[3] = 0x04;
    ASSERT_EQ(side.receive(48, Address(0x00, 0x00, 0x00), 49, data), Result_SystemDone);
    std::uint16_t tune = 0;
    side.system->system.param16.get(&tune, 0, false);
    EXPECT_EQ(tune, 1024);
    const Bytes sent = side.request(48, Address(0x00, 0x00, 0x00), 49);
    EXPECT_EQ(Bytes(sent.begin() + 2, sent.begin() + 6), (Bytes{0x00, 0x04, 0x00, 0x00}));
}

TEST(SystemBlocks, AWrongLengthOrInsertionBlockChangesNothing)
{
    Side side;
    const std::uint8_t volume = 100;
    side.system->system.param8.set(&volume, 0, false);
    JSTD::JDebug::Capture capture;
    // One byte short of the 68 the block needs, then one too many. The filler 0x11 differs from
    // the stored 100, so a write to the volume would show. The log prints lengths in hex: 68 is 44
    // and 67 is 43.
    EXPECT_EQ(side.receive(48, Address(0x00, 0x00, 0x00), 49, Bytes(67, 0x11)), Result_WrongLength);
    EXPECT_EQ(side.receive(48, Address(0x00, 0x00, 0x00), 49, Bytes(69, 0x11)), Result_WrongLength);
    std::uint8_t after = 0;
    side.system->system.param8.get(&after, 0, false);
    EXPECT_EQ(after, 100);
    EXPECT_NE(capture.take().find("[BDA::BulkExecuterSystemCommon::execBulkBlock] Wrong data length. (System Common): "
                                  "Correct = [44], Data = [43]\n"),
              std::string::npos);

    // Index and address are those of A/D insertion A, whose id in kBlocks is 51; id 49 belongs to
    // the common block, and the mismatch must be refused.
    EXPECT_EQ(side.receive(50, Address(0x00, 0x03, 0x00), 49, Bytes(36, 0x00)), Result_Error);
    EXPECT_NE(capture.take().find("Multi AD Part Ins Block Error !\n"), std::string::npos);
}

} // namespace
