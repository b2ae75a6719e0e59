// Qt keys and wheel turns as the view's key and wheel messages.

#include "host/HostKeys.h"

#include <gtest/gtest.h>

using namespace standalone;

// The map is built by insertion, so where several rows name one Qt key, the row inserted last is
// the one a lookup finds.
TEST(HostKeys, MapFollowsTheKeyTableWithTheLastRowOfAKeyWinning)
{
    const QHash<int, HostKey> map = makeHostKeyMap();
    EXPECT_EQ(map.value(Qt::Key_unknown).vstCode, 64) << "eight rows name Key_unknown; the last holds";
    EXPECT_EQ(map.value(Qt::Key_Backspace).vstCode, 1);
    EXPECT_EQ(map.value(Qt::Key_F19).vstCode, 71);
    EXPECT_EQ(map.value(Qt::Key_7).character, '7');
    EXPECT_EQ(map.value(Qt::Key_Slash).character, '/');
    EXPECT_EQ(map.value(Qt::Key_F1).character, 0);
}

TEST(HostKeys, Encoding)
{
    const QHash<int, HostKey> map = makeHostKeyMap();
    // Each row gives a key, its modifiers and the expected character, code and modifier bits.
    // Letters are computed: A is 145 and Z, 25 letters on, is 145 + 25 = 170. Shift adds 1, Alt
    // and Control together give 6, and Meta and Keypad add nothing.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        char16_t character;
        int code;
        int bits;
    } rows[] = {
        {Qt::Key_A, Qt::NoModifier, 0x41, 145, 0},
        {Qt::Key_A, Qt::ShiftModifier, 0x41, 145, 1},
        {Qt::Key_Z, Qt::AltModifier | Qt::ControlModifier, 0x5A, 170, 6},
        {Qt::Key_Equal, Qt::NoModifier, 0, 57, 0},
        {Qt::Key_5, Qt::NoModifier, '5', 29, 0},
        {Qt::Key_Plus, Qt::ShiftModifier, '+', 35, 1},
        {Qt::Key_Space, Qt::NoModifier, 0, 7, 0},
        {Qt::Key_Return, Qt::MetaModifier | Qt::KeypadModifier, 0, 4, 0},
        // Not in the table and not a letter: no code, the key's low bits.
        {Qt::Key_Eacute, Qt::NoModifier, 0xC9, 0, 0},
        {Qt::Key_VolumeUp, Qt::NoModifier, static_cast<char16_t>(Qt::Key_VolumeUp & 0xFFFF), 0, 0},
    };
    for (const auto& row : rows) {
        const EncodedKey key = encodeKey(map, row.key, row.modifiers);
        EXPECT_EQ(key.character, row.character) << std::hex << row.key;
        EXPECT_EQ(key.keyCode, row.code) << std::hex << row.key;
        EXPECT_EQ(key.modifiers, row.bits) << std::hex << row.key;
    }
}

TEST(HostKeys, WheelGoesInWholeNotches)
{
    // Division by 120 drops the remainder towards zero on both sides: 119 gives 0, and -250 gives
    // -2 rather than the -3 that rounding down would give.
    const struct {
        int delta;
        float notches;
    } rows[] = {{60, 0.f}, {119, 0.f}, {120, 1.f}, {240, 2.f}, {-120, -1.f}, {-60, 0.f}, {-250, -2.f}};
    for (const auto& row : rows)
        EXPECT_EQ(wheelNotches(row.delta), row.notches) << row.delta;
}
