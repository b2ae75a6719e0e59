/*
 * Works out the key, text and modifiers of a Qt key event from a host's key message. The functions
 * keep no state, but modifiersOf expects the Qt key, as qtKeyOf returns it, not the host's code.
 */
#include "bridge/KeyForwarding.h"

#include "bridge/KeyTable.h"

#include <QChar>

namespace VstKeys {

int qtKeyOf(int keyCode, char16_t key)
{
    if (const KeyRow* row = rowOf(keyCode); row != nullptr && row->qtKey != Qt::Key_unknown)
        return row->qtKey;
    // Code 145, for example, gives 65, the key A. Codes 72 to 127 have no row and fall through to
    // the character.
    if (keyCode >= kLetterBase)
        return keyCode - kLetterOffset;
    // Only the low byte of the character counts.
    const char16_t low = key & 0xFF;
    if (low == 0)
        return 0;
    return QChar(low).toUpper().unicode() & 0xFF;
}

char16_t textOf(int modifiers, int keyCode, char16_t key)
{
    // The mask leaves out bit 1, Shift, so shifted keys still type.
    if ((modifiers & 0xFE) != 0)
        return 0;
    const char16_t low = key & 0xFF;
    if (low != 0)
        return low;
    if (const KeyRow* row = rowOf(keyCode); row != nullptr && row->character != 0)
        return row->character;
    if (keyCode >= kLetterBase)
        return static_cast<char16_t>((keyCode - kLetterOffset) & 0xFF);
    if (keyCode == kSpace)
        return u' ';
    return 0;
}

Qt::KeyboardModifiers modifiersOf(int modifiers, int qtKey, bool press)
{
    Qt::KeyboardModifiers result;
    for (const ModifierRow& row : kModifierTable)
        if ((modifiers & row.vstBit) != 0)
            result |= row.qtModifier;
    for (const ModifierKeyRow& row : kModifierKeyTable)
        if (row.qtKey == qtKey) {
            if (press)
                result &= ~Qt::KeyboardModifiers(row.qtModifier);
            else
                result |= row.qtModifier;
        }
    return result;
}

} // namespace VstKeys
