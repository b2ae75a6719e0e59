#pragma once

// Qt keys as the key messages of a VST 3 view: the map from Qt key to
// virtual key code and character, and the encoding of one key event.

#include <QHash>
#include <Qt>

#include <cstdint>

namespace standalone {

// One row of the window's key map, as the window keeps it.
struct HostKeyRow {
    std::int32_t qtKey;
    std::int16_t vstCode;
    std::int16_t reserved;
    std::int16_t character; // 0 for all but digits, + - * / , .
};

struct HostKey {
    std::int16_t vstCode = 0;
    std::int16_t character = 0;
};

struct EncodedKey {
    char16_t character = 0;
    std::int16_t keyCode = 0;
    std::int16_t modifiers = 0;
};

// Filled from the editor's 71-row key table in row order; a Qt key that
// several rows name keeps the last of them (Key_unknown is 64).
QHash<int, HostKey> makeHostKeyMap();

// A key in the map gives its code and character; a digit or letter not in
// it gives the key plus 80, the space 7, anything else 0, with the low 16
// bits of the key as character. Shift, Alt and Control become 1, 2 and 4.
EncodedKey encodeKey(const QHash<int, HostKey>& map, int qtKey, Qt::KeyboardModifiers modifiers);

// Whole notches of a wheel delta in eighths of a degree (120 each),
// truncated toward zero.
float wheelNotches(int angleDelta);

} // namespace standalone
