#pragma once

// A host's key message (a character, a VST 3 virtual key code, VST 3
// modifier bits) as the parts of a Qt key event.

#include <Qt>

#include <cstdint>

namespace VstKeys {

// The Qt key: the table's for codes 1..71 (unless it has none), the letter
// for codes of 128 and above, else the upper-case character (0 for none).
int qtKeyOf(int keyCode, char16_t key);
// The character the event types; 0 for none (a modifier other than Shift
// held, or nothing to type).
char16_t textOf(int modifiers, int keyCode, char16_t key);
// The Qt modifiers of the message; a modifier key's own press leaves its
// modifier out, its release puts it in.
Qt::KeyboardModifiers modifiersOf(int modifiers, int qtKey, bool press);

} // namespace VstKeys
