/*
 * Checks the MIDI code's two address value types by equality: Address, three bytes that Qt can
 * also carry in a QVariant, and BulkBlockAddress, which adds a kind number to its three bytes. The
 * tests build values, pass them through the types' own conversions and compare the results with
 * literals or named blocks.
 */
#include "core/midi/Address.h"
#include "core/midi/BulkBlockAddress.h"

#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

using N4VEditorMidi::Address;

TEST(Address, ComparesAllThreeBytes)
{
    const Address a{0x70, 0x01, 0x00};
    EXPECT_EQ(a, Address(0x70, 0x01, 0x00));
    EXPECT_NE(a, Address(0x71, 0x01, 0x00));
    EXPECT_NE(a, Address(0x70, 0x02, 0x00));
    EXPECT_NE(a, Address(0x70, 0x01, 0x01));
    EXPECT_EQ(Address(), Address(0x00, 0x00, 0x00));
}

TEST(Address, IsKnownToQtByItsName)
{
    // Looked up by name first: the library registers the type when it loads,
    // before anything in this program has used it.
    const QMetaType byName = QMetaType::fromName("N4VEditorMidi::Address");
    ASSERT_TRUE(byName.isValid());
    EXPECT_EQ(byName, QMetaType::fromType<Address>());
    EXPECT_EQ(N4VEditorMidi::registerAddressMetaType(), byName.id());

    const QVariant v = QVariant::fromValue(Address{0x37, 0x05, 0x0E});
    EXPECT_EQ(v.metaType(), byName);
    EXPECT_EQ(v.value<Address>(), Address(0x37, 0x05, 0x0E));
    EXPECT_EQ(v, QVariant::fromValue(Address{0x37, 0x05, 0x0E}));
    EXPECT_NE(v, QVariant::fromValue(Address{0x37, 0x05, 0x0F}));
}

TEST(BulkBlockAddress, EqualityIncludesTheKind)
{
    const BulkBlockAddress none;
    EXPECT_EQ(none, BulkBlockAddress(0x00, 0x00, 0x00, 14));

    const unsigned char bytes[3] = {0x0E, 0x0F, 0x00};
    BulkBlockAddress fromArray(bytes, 3);
    // The second constructor argument is the kind, not a length: bytes 0E 0F 00 with 3 equal
    // kNormalVoice, and the same bytes with kind 4 do not.
    EXPECT_EQ(fromArray, BulkBlocks::kNormalVoice);
    EXPECT_NE(fromArray, BulkBlockAddress(0x0E, 0x0F, 0x00, 4));
    EXPECT_NE(fromArray, BulkBlocks::kDrumVoice);

    const unsigned char drum[3] = {0x0E, 0x2F, 0x00};
    // setAddress replaces the three bytes and keeps the kind, so 0E 2F 00 still has kind 3 and
    // equals kDrumVoice.
    fromArray.setAddress(drum);
    EXPECT_EQ(fromArray, BulkBlocks::kDrumVoice);
    unsigned char out[3] = {};
    BulkBlocks::kEnd.getAddress(out);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out[2], 0x00);

    // A null array is no address: nothing read, nothing written.
    EXPECT_EQ(BulkBlockAddress(nullptr, 0), BulkBlockAddress(0x00, 0x00, 0x00, 0));
    fromArray.setAddress(nullptr);
    EXPECT_EQ(fromArray, BulkBlocks::kDrumVoice);
    fromArray.getAddress(nullptr);
}
