#pragma once

// The VST 3 virtual key codes 1 to 71 as Qt keys, with the character a key
// types by itself, and the modifier tables. The editor bridge turns a
// host's key messages into Qt events with them; the stand-alone host turns
// Qt keys back into codes.

#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>

namespace VstKeys {

struct KeyRow {
    std::int16_t vstCode;
    std::int16_t reserved;
    std::int32_t qtKey;
    std::uint16_t character; // 0: none
    std::uint16_t reserved2;
};

inline constexpr std::int16_t kSpace = 7;
// Codes from here on carry an ASCII character plus this offset.
inline constexpr int kLetterBase = 128;
inline constexpr int kLetterOffset = 80;

inline constexpr std::array<KeyRow, 71> kKeyTable = {{
    {1, 0, Qt::Key_Backspace, 0, 0},   {2, 0, Qt::Key_Tab, 0, 0},         {3, 0, Qt::Key_Clear, 0, 0},
    {4, 0, Qt::Key_Return, 0, 0},      {5, 0, Qt::Key_Pause, 0, 0},       {6, 0, Qt::Key_Escape, 0, 0},
    {7, 0, Qt::Key_Space, 0, 0},       {8, 0, Qt::Key_unknown, 0, 0},     {9, 0, Qt::Key_End, 0, 0},
    {10, 0, Qt::Key_Home, 0, 0},       {11, 0, Qt::Key_Left, 0, 0},       {12, 0, Qt::Key_Up, 0, 0},
    {13, 0, Qt::Key_Right, 0, 0},      {14, 0, Qt::Key_Down, 0, 0},       {15, 0, Qt::Key_PageUp, 0, 0},
    {16, 0, Qt::Key_PageDown, 0, 0},   {17, 0, Qt::Key_Select, 0, 0},     {18, 0, Qt::Key_Printer, 0, 0},
    {19, 0, Qt::Key_Enter, 0, 0},      {20, 0, Qt::Key_Print, 0, 0},      {21, 0, Qt::Key_Insert, 0, 0},
    {22, 0, Qt::Key_Delete, 0, 0},     {23, 0, Qt::Key_Help, 0, 0},       {24, 0, Qt::Key_0, '0', 0},
    {25, 0, Qt::Key_1, '1', 0},        {26, 0, Qt::Key_2, '2', 0},        {27, 0, Qt::Key_3, '3', 0},
    {28, 0, Qt::Key_4, '4', 0},        {29, 0, Qt::Key_5, '5', 0},        {30, 0, Qt::Key_6, '6', 0},
    {31, 0, Qt::Key_7, '7', 0},        {32, 0, Qt::Key_8, '8', 0},        {33, 0, Qt::Key_9, '9', 0},
    {34, 0, Qt::Key_Asterisk, '*', 0}, {35, 0, Qt::Key_Plus, '+', 0},     {36, 0, Qt::Key_Comma, ',', 0},
    {37, 0, Qt::Key_Minus, '-', 0},    {38, 0, Qt::Key_Period, '.', 0},   {39, 0, Qt::Key_Slash, '/', 0},
    {40, 0, Qt::Key_F1, 0, 0},         {41, 0, Qt::Key_F2, 0, 0},         {42, 0, Qt::Key_F3, 0, 0},
    {43, 0, Qt::Key_F4, 0, 0},         {44, 0, Qt::Key_F5, 0, 0},         {45, 0, Qt::Key_F6, 0, 0},
    {46, 0, Qt::Key_F7, 0, 0},         {47, 0, Qt::Key_F8, 0, 0},         {48, 0, Qt::Key_F9, 0, 0},
    {49, 0, Qt::Key_F10, 0, 0},        {50, 0, Qt::Key_F11, 0, 0},        {51, 0, Qt::Key_F12, 0, 0},
    {52, 0, Qt::Key_NumLock, 0, 0},    {53, 0, Qt::Key_ScrollLock, 0, 0}, {54, 0, Qt::Key_Shift, 0, 0},
    {55, 0, Qt::Key_Control, 0, 0},    {56, 0, Qt::Key_Alt, 0, 0},        {57, 0, Qt::Key_Equal, 0, 0},
    {58, 0, Qt::Key_unknown, 0, 0},    {59, 0, Qt::Key_unknown, 0, 0},    {60, 0, Qt::Key_unknown, 0, 0},
    {61, 0, Qt::Key_unknown, 0, 0},    {62, 0, Qt::Key_unknown, 0, 0},    {63, 0, Qt::Key_unknown, 0, 0},
    {64, 0, Qt::Key_unknown, 0, 0},    {65, 0, Qt::Key_F13, 0, 0},        {66, 0, Qt::Key_F14, 0, 0},
    {67, 0, Qt::Key_F15, 0, 0},        {68, 0, Qt::Key_F16, 0, 0},        {69, 0, Qt::Key_F17, 0, 0},
    {70, 0, Qt::Key_F18, 0, 0},        {71, 0, Qt::Key_F19, 0, 0},
}};

static_assert(sizeof(KeyRow) == 12);

constexpr bool rowsInCodeOrder()
{
    for (std::size_t k = 0; k < kKeyTable.size(); ++k)
        if (kKeyTable[k].vstCode != static_cast<std::int16_t>(k + 1))
            return false;
    return true;
}
static_assert(rowsInCodeOrder(), "one row per code 1..71, in code order");

// The row of a code 1..71; null otherwise.
constexpr const KeyRow* rowOf(int code)
{
    return code >= 1 && code <= static_cast<int>(kKeyTable.size()) ? &kKeyTable[static_cast<std::size_t>(code - 1)]
                                                                   : nullptr;
}

// VST 3 modifier bits -> Qt modifiers.
struct ModifierRow {
    std::int16_t vstBit;
    Qt::KeyboardModifier qtModifier;
};
inline constexpr std::array<ModifierRow, 4> kModifierTable = {{
    {1, Qt::ShiftModifier},   // Shift
    {2, Qt::AltModifier},     // Alt
    {4, Qt::ControlModifier}, // Command
    {8, Qt::ControlModifier}, // Control
}};

// Qt modifier keys -> the modifier each stands for.
struct ModifierKeyRow {
    std::int32_t qtKey;
    Qt::KeyboardModifier qtModifier;
};
inline constexpr std::array<ModifierKeyRow, 4> kModifierKeyTable = {{
    {Qt::Key_Shift, Qt::ShiftModifier},
    {Qt::Key_Control, Qt::ControlModifier},
    {Qt::Key_Meta, Qt::MetaModifier},
    {Qt::Key_Alt, Qt::AltModifier},
}};

} // namespace VstKeys
