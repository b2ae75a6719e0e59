/*
 * Checks that a bulk address keeps its high, middle and low byte, and that the comparisons and the
 * ways of copying work on the right ones.
 */
#include "bulkdump/Address.h"

#include <gtest/gtest.h>

namespace {

using BDA::Address;

TEST(BulkAddress, ComparesAndCopiesItsThreeBytes)
{
    Address a(0x0E, 0x30, 0x05);
    EXPECT_EQ(a.getHi(), 0x0E);
    EXPECT_EQ(a.getMid(), 0x30);
    EXPECT_EQ(a.getLo(), 0x05);

    // The "ignored" rows change just the byte that the partial comparison leaves out (77 instead
    // of 30, 0F instead of 0E) and must still match; the false rows change a byte that counts.
    const struct {
        const char* what;
        bool result;
        bool expected;
    } cases[] = {
        {"equal bytes", a.isEqualBytes(0x0E, 0x30, 0x05), true},
        {"other low byte", a.isEqualBytes(0x0E, 0x30, 0x06), false},
        {"equal address", a.isEqual(Address(0x0E, 0x30, 0x05)), true},
        {"other high byte", a.isEqual(Address(0x0F, 0x30, 0x05)), false},
        {"high and low", a.isEqualHiLo(0x0E, 0x05), true},
        {"high and low, middle ignored", Address(0x0E, 0x77, 0x05).isEqualHiLo(0x0E, 0x05), true},
        {"high and other low", a.isEqualHiLo(0x0E, 0x30), false},
        {"middle and low", a.isEqualMidLo(0x30, 0x05), true},
        {"middle and low, high ignored", Address(0x0F, 0x30, 0x05).isEqualMidLo(0x30, 0x05), true},
        {"other middle", a.isEqualMidLo(0x31, 0x05), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    Address b(0, 0, 0);
    // copyTo hands back its target, so a null target is allowed and comes back as null.
    EXPECT_EQ(a.copyTo(&b), &b);
    EXPECT_TRUE(b.isEqual(a));
    EXPECT_EQ(a.copyTo(nullptr), nullptr);

    b.setAddress(0x0F, 0x5F, 0x00);
    a.assign(b);
    EXPECT_TRUE(a.isEqualBytes(0x0F, 0x5F, 0x00));
    EXPECT_EQ(Address(a).bytes(), (N4VEditorMidi::Address{0x0F, 0x5F, 0x00}));
}

} // namespace
