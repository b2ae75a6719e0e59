/*
 * Translates Qt key events and wheel movement for the plug-in's view. The map is built once from
 * the key table and passed to encodeKey, which falls back to arithmetic on the key for those it
 * lacks.
 */
#include "host/HostKeys.h"

#include "bridge/KeyTable.h"

namespace standalone {

QHash<int, HostKey> makeHostKeyMap()
{
    QHash<int, HostKey> map;
    for (const VstKeys::KeyRow& row : VstKeys::kKeyTable) {
        const HostKeyRow hostRow{row.qtKey, row.vstCode, 0, static_cast<std::int16_t>(row.character)};
        // insert replaces an earlier entry, so the last row for a key wins.
        map.insert(hostRow.qtKey, HostKey{hostRow.vstCode, hostRow.character});
    }
    return map;
}

EncodedKey encodeKey(const QHash<int, HostKey>& map, int qtKey, Qt::KeyboardModifiers modifiers)
{
    EncodedKey key;
    const auto found = map.constFind(qtKey);
    if (found != map.constEnd()) {
        key.keyCode = found->vstCode;
        key.character = static_cast<char16_t>(found->character);
    } else {
        // Qt's A is 65, which gives 145.
        if ((qtKey >= 0x30 && qtKey <= 0x39) || (qtKey >= 0x41 && qtKey <= 0x5A))
            key.keyCode = static_cast<std::int16_t>(qtKey + VstKeys::kLetterOffset);
        else if (qtKey == 0x20)
            key.keyCode = VstKeys::kSpace;
        key.character = static_cast<char16_t>(qtKey & 0xFFFF);
    }
    if (modifiers.testFlag(Qt::ShiftModifier))
        key.modifiers |= 1;
    if (modifiers.testFlag(Qt::AltModifier))
        key.modifiers |= 2;
    if (modifiers.testFlag(Qt::ControlModifier))
        key.modifiers |= 4;
    return key;
}

float wheelNotches(int angleDelta)
{
    // The division is done in integers before the cast: 119 gives 0 and -250 gives -2.
    return static_cast<float>(angleDelta / 120);
}

} // namespace standalone
