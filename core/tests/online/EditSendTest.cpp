// An edit made in the editor after the automatic sync travels over the
// ports into the instrument's memory; a change on the instrument's panel
// comes into the editor and does not travel back.
#include "tests/support/online/OnlineRig.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IMemAPI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using OnlineTesting::OnlineRig;
using vi::Kind;
using Bytes = std::vector<std::uint8_t>;

using OnlineEdits = OnlineRig;

TEST_F(OnlineEdits, AnEditReachesTheInstrumentAndAPanelChangeDoesNotComeBack)
{
    ASSERT_TRUE(bringUp());
    ASSERT_TRUE(pumpUntil([&] { return online() == 1; }));
    ASSERT_EQ(memory->offerSync(true, true, true), 0);
    ASSERT_TRUE(pumpUntil([&] { return online() == 2; })) << describe();
    const auto instrumentBytes = [&](vi::Address address, std::size_t width) {
        Bytes bytes;
        instrument.withMemory([&](vi::Memory& m) { bytes = m.read(address, width); });
        return bytes;
    };

    // The master tune, four nibbles wide, written as a widget writes it.
    constexpr vi::Address kMasterTune{0x00, 0x00, 0x02};
    const Bytes tune{0x00, 0x03, 0x0E, 0x08}; // 1000
    ASSERT_NE(instrumentBytes(kMasterTune, tune.size()), tune);
    ASSERT_EQ(memory->MAPI_setIndParam(2, 1, 0, 1000, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify), 0);
    ASSERT_TRUE(pumpUntil([&] { return instrumentBytes(kMasterTune, tune.size()) == tune; })) << describe();
    EXPECT_EQ(received(Kind::ParameterChange, kMasterTune), 1u);

    // Part 6's receive channel changed on the panel: in the editor, not
    // sent back. A later edit on the same road shows that nothing else went.
    constexpr vi::Address kReceiveChannel{0x37, 0x05, 0x04};
    const std::uint8_t channel = memory->MAPI_getIndParam(37, 2, 5) == 9 ? 10 : 9;
    ASSERT_TRUE(instrument.panelEdit(kReceiveChannel, Bytes{channel}));
    ASSERT_TRUE(pumpUntil([&] { return memory->MAPI_getIndParam(37, 2, 5) == channel; })) << describe();
    ASSERT_EQ(memory->MAPI_setIndParam(2, 1, 0, 1001, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify), 0);
    ASSERT_TRUE(pumpUntil([&] { return received(Kind::ParameterChange, kMasterTune) == 2; })) << describe();
    EXPECT_EQ(received(Kind::ParameterChange, kReceiveChannel), 0u) << describe();
    EXPECT_EQ(online(), 2);
}

} // namespace
