#pragma once

// The constant texts of the value texts: controller source names with the
// system parameters holding their control numbers, the effect destination
// names of each insertion and vocoder type, the destination prefixes and the
// fixed names, and the text builders that use them. Reviewed source, a
// table per type keyed by effect parameter number: an empty entry has no
// name of its own and is shown as "--- (prm n)". Trailing blanks belong to
// the names.

#include "core/console_export.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace N4VValueTexts {

inline constexpr std::array<std::string_view, 12> kControllerSources{{
    "PitchBend",
    "ModWheel",
    "AfterTch",
    "FootCtrl",
    "FootSw",
    "Ribbon",
    "Breath",
    "Assign1",
    "Assign2",
    "FootCtrl2",
    "A.Func 1",
    "A.Func 2",
}};
static_assert(kControllerSources.size() == 12);

// The controller source whose control number a system parameter holds.
inline constexpr int kFirstNumberedSource = 3;
inline constexpr int kLastNumberedSource = 11;
// System parameters (block 1) of the sources 3 to 11.
inline constexpr std::array<std::int16_t, 9> kSourceControlNumberParams{{18, 14, 13, 17, 15, 16, 19, 20, 21}};
static_assert(kSourceControlNumberParams.size() == kLastNumberedSource - kFirstNumberedSource + 1);
inline constexpr std::int16_t kSystemParamBlock = 1;
// FootSw with a control number above this shows no number.
inline constexpr int kFootSwitchSource = 4;
inline constexpr int kFootSwitchLastControl = 95;

// Effect parameter numbers the destination tables cover.
inline constexpr int kInsertionFirstParam = 6;
inline constexpr int kInsertionLastParam = 21;
inline constexpr int kVocoderFirstParam = 6;
inline constexpr int kVocoderLastParam = 37;

// Insertion types 0-54, effect parameter numbers 6-21.
inline constexpr std::array<std::array<std::string_view, 16>, 55> kInsertionDestinations{{
    {{"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}},                                           // 0
    {{"", "", "", "HPF Cutoff", "LPF Cutoff", "", "", "", "", "Dry/Wet ", "", "", "ER/Rev", "", "FB Level", ""}}, // 1
    {{"", "", "", "HPF Cutoff", "LPF Cutoff", "", "", "", "", "Dry/Wet ", "", "", "ER/Rev", "", "FB Level", ""}}, // 2
    {{"", "", "", "HPF Cutoff", "LPF Cutoff", "", "", "", "", "Dry/Wet ", "", "", "ER/Rev", "", "FB Level", ""}}, // 3
    {{"", "", "FB Level", "", "FB Hi Damp", "", "", "", "", "Dry/Wet", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq",
      "EQ HiGain"}}, // 4
    {{"", "", "FB Level", "", "FB Hi Damp", "", "", "", "", "Dry/Wet", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq",
      "EQ HiGain"}}, // 5
    {{"", "FB Level", "FB Hi Damp", "", "", "", "", "", "", "Dry/Wet", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq",
      "EQ HiGain"}}, // 6
    {{"", "FB Level", "FB Hi Damp", "", "", "", "", "", "", "Dry/Wet", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq",
      "EQ HiGain"}}, // 7
    {{"Time", "Rate", "FB Level", "FB Hi Damp", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "Dry/Wet",
      "Ctrl Type", "", "", "", "", ""}}, // 8
    {{"", "", "", "", "FB Level", "FB Hi Damp", "", "", "", "Dry/Wet", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq",
      "EQ HiGain"}}, // 9
    {{"", "", "", "", "FB Level", "Level C", "FB Hi Damp", "", "", "Dry/Wet", "", "", "EQ LoFreq", "EQ LoGain",
      "EQ HiFreq", "EQ HiGain"}}, // 10
    {{"", "", "", "", "FB Level", "FB Hi Damp", "", "", "", "Dry/Wet", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq",
      "EQ HiGain"}}, // 11
    {{"LFO Speed", "", "PM Depth", "FB Level", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "Dry/Wet",
      "EQ MidFreq", "EQ MidGain", "EQ MidWidth", "", "", ""}}, // 12
    {{"LFO Speed", "AM Depth", "PM Depth", "FB Level", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain",
      "Dry/Wet", "EQ MidFreq", "EQ MidGain", "EQ MidWidth", "", "", ""}}, // 13
    {{"LFO Speed", "LFO Depth", "FB Level", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "Dry/Wet",
      "EQ MidFreq", "EQ MidGain", "EQ MidWidth", "", "", ""}}, // 14
    {{"LFO Speed", "LFO Depth", "", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "Dry/Wet", "EQ MidFreq",
      "EQ MidGain", "EQ MidWidth", "", "", ""}},                                                                   // 15
    {{"", "", "", "", "", "", "", "", "", "Dry/Wet", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "", ""}}, // 16
    {{"Speed", "Manual", "Depth", "Feedback", "", "Spread", "Mix", "", "", "", "", "", "", "", "", ""}},           // 17
    {{"LFO Speed", "LFO Depth", "", "", "FB Level", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "Dry/Wet",
      "EQ MidFreq", "EQ MidGain", "EQ MidWidth", "", "FB Hi Damp", "Analog"}}, // 18
    {{"LFO Speed", "LFO Depth", "FB Level", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "Dry/Wet",
      "EQ MidFreq", "EQ MidGain", "EQ MidWidth", "", "", ""}}, // 19
    {{"Sensitivity", "", "FB Level", "Atk Time", "Rel Time", "", "", "Dyna Thrsh", "Dyna Level", "Dry/Wet", "", "",
      "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain"}},                                                // 20
    {{"Speed", "Manual", "Depth", "Feedback", "", "", "Color", "", "", "", "", "", "", "", "", ""}},       // 21
    {{"Speed", "Manual", "Depth", "Feedback", "", "", "Color", "Spread", "", "", "", "", "", "", "", ""}}, // 22
    {{"LFO Speed", "LFO Depth", "", "FB Level", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "Dry/Wet",
      "Stage", "", "", "", "", ""}}, // 23
    {{"Sensitivity", "Dyna Level", "FB Level", "Atk Time", "Rel Time", "", "", "Dyna Thrsh", "", "Dry/Wet", "", "",
      "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain"}}, // 24
    {{"LFO Speed", "L/R Depth", "F/R Depth", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "",
      "EQ MidFreq", "EQ MidGain", "EQ MidWidth", "", "", ""}}, // 25
    {{"LFO Speed", "AM Depth", "PM Depth", "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "", "EQ MidFreq",
      "EQ MidGain", "EQ MidWidth", "", "", ""}}, // 26
    {{"Rotor Slow", "Horn Slow", "RotorFast", "Horn Fast", "Rotor Time", "Horn Time", "Drive R", "Drive H", "R/H ", "",
      "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain", "", "Speed"}},                                   // 27
    {{"Overdrive", "", "", "Presence", "Out Level", "", "", "", "", "Dry/Wet", "", "", "", "", "", ""}},   // 28
    {{"Overdrive", "", "LPF Cutoff", "Out Level", "", "", "", "", "", "Dry/Wet", "", "", "", "", "", ""}}, // 29
    {{"Overdrive", "EQ LoFreq", "EQ LoGain", "LPF Cutoff", "Out Level", "", "EQ MidFreq", "EQ MidGain", "EQ MidWidth",
      "Dry/Wet", "Edge", "Attack", "Release", "Threshold", "Ratio", ""}}, // 30
    {{"Overdrive", "", "", "Presence", "Out Level", "", "", "", "FB Level", "Dry/Wet", "Delay Mix", "FB Hi Damp",
      "Compress", "", "", ""}},                                                                             // 31
    {{"In Level", "Out Level", "Ratio", "Attack", "Release", "", "", "", "", "", "", "", "", "", "", ""}},  // 32
    {{"Attack", "Release", "Threshold", "Ratio", "Out Level", "", "", "", "", "", "", "", "", "", "", ""}}, // 33
    {{"Lo Atk", "Lo Thr", "Lo Ratio", "Lo Gain", "Mid Atk", "Mid Thr", "Mid Ratio", "Mid Gain", "Hi Atk", "HiThr",
      "Hi Ratio", "Hi Gain", "Divide Lo", "Divide Hi", "Release", ""}},                                  // 34
    {{"Speed", "Bottom", "Top", "Reso", "", "", "Overdrive", "Output", "", "", "", "", "", "", "", ""}}, // 35
    {{"Sensitivity", "Bottom", "Top", "Reso ", "", "", "Overdrive", "Output", "", "", "Attack ", "", "", "", "",
      ""}},                                                                                                   // 36
    {{"Pedal Ctrl", "Bottom", "Top", "Reso", "", "", "Overdrive", "Output", "", "", "", "", "", "", "", ""}}, // 37
    {{"Sample Frq", "Word Lngth", "Gain", "PreCutoff", "", "PreReso", "", "", "", "Dry/Wet", "", "", "", "", "",
      ""}}, // 38
    {{"Mod Depth", "Mod Speed", "Mod FB", "Mod Mix", "Drive", "AM Speed", "AM Depth", "LPF Cutoff", "LPF Reso",
      "Dry/Wet", "EQ Freq", "EQ Gain", "EQ Width", "", "", ""}}, // 39
    {{"", "ClickLevel", "", "Noise Spd", "Noise Dpth", "Dry Send", "Noise LPF", "NoiseLPFQ", "Noise Lvl", "",
      "Dry Level", "Dry LPF ", "", "", "", ""}}, // 40
    {{"Coarse", "Fine", "", "LFO Depth", "LFO Speed", "HPF Cutoff", "LPF Cutoff", "", "", "Dry/Wet", "", "",
      "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain"}}, // 41
    {{"Sensitivity", "HPF Cutoff", "LPF Cutoff", "Atk Time", "Rel Time", "", "", "Dyna Thrsh", "Dyna Level", "Dry/Wet",
      "", "", "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain"}}, // 42
    {{"", "Sensitivity", "Dyna Level", "Reso", "AttckTime", "Rel Time", "", "", "Dyna Thrsh", "Dry/Wet", "", "",
      "EQ LoFreq", "EQ LoGain", "EQ HiFreq", "EQ HiGain"}}, // 43
    {{"Mod Speed", "", "Mod Depth", "Mod Dpth R", "HPF Cutoff", "LPF Cutoff", "", "", "Delay Lvl", "Dry Mix Lvl",
      "FB Level", "FB Lvl R", "AM Speed", "", "AM Depth", ""}}, // 44
    {{"Switch", "Low Level", "Mid Level", "High Level", "Low Mute", "Mid Mute", "High Mute", "", "", "", "", "", "", "",
      "", ""}}, // 45
    {{"", "Gate Time", "", "Pan AEGLvl", "Pan Depth", "Divide Lvl", "", "Drive", "", "Dry/Wet", "", "", "EQ LoFreq",
      "EQ LoGain", "EQ HiFreq", "EQ HiGain"}}, // 46
    {{"Mod Speed", "Mod Depth", "Mod Gain", "Mod Mix", "HPF Cutoff", "LPF Cutoff", "LPF Reso", "", "", "Dry/Wet",
      "FB Level", "FB Lvl R", "FB Hi Damp", "FB Hi DampR", "", ""}},                                            // 47
    {{"", "EQ1 Gain", "", "", "EQ2 Gain", "", "", "EQ3 Gain", "", "", "EQ4 Gain", "", "EQ5 Gain", "", "", ""}}, // 48
    {{"HPF Cutoff", "Drive", "Mix Level", "", "", "", "", "", "", "", "", "", "", "", "", ""}},                 // 49
    {{"Vowel", "Move Spd", "Drive", "Out Level", "", "", "", "", "", "", "", "", "", "", "", ""}},              // 50
    {{"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Damper"}},                                   // 51
    {{"", "", "", "FB Level 1", "", "", "", "FB Lvl 2", "", "Dry/Wet", "Pan 1", "Out Lvl 1", "Pan 2", "Out Lvl 2", "",
      ""}},                                                                                                // 52
    {{"", "", "", "", "FB Level", "HPF Cutoff", "LPF Cutoff", "", "", "Dry/Wet", "", "", "", "", "", ""}}, // 53
    {{"Comp Atk", "Comp Rel", "Comp Thrsh", "Comp Ratio", "Comp OutLvl", "EQ LoFreq", "EQ LoGain", "EQ HiFreq",
      "EQ HiGain", "", "Gate Atk", "Gate Rel", "Gate Thrsh", "EQ MidFreq", "EQ MidGain", "EQ MidWidth"}}, // 54
}};
static_assert(kInsertionDestinations.size() == 55);

// Vocoder types 0-1, effect parameter numbers 6-37.
inline constexpr std::array<std::array<std::string_view, 32>, 2> kVocoderDestinations{{
    {{"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}}, // 0
    {{"", "FrmOffs", "VocoAtk", "VocoRel", "", "", "", "HpfLvl", "", "Dry/Wet", "", "", "NoisLvl", "", "", "",
      "", "",        "",        "",        "", "", "", "",       "", "",        "", "", "",        "", "", ""}}, // 1
}};
static_assert(kVocoderDestinations.size() == 2);

inline constexpr std::string_view kInsertionAPrefix = "InsA ";
inline constexpr std::string_view kInsertionBPrefix = "InsB ";
inline constexpr std::string_view kVocoderPrefix = "Voco ";
// Controller destinations 33, 34 and 35 of a part that is no vocoder.
inline constexpr std::array<std::string_view, 3> kFixedDestinations{{"volume", "reverb send", "chorus send"}};
static_assert(kFixedDestinations.size() == 3);

enum class EffectTable { InsertionA, InsertionB, Vocoder };

// The destination text of effect parameter number param of an effect of the
// given type: the prefix and the table's name, or "--- (prm n)" (n = param
// - 5) for a number without a name; nothing for a type or number outside
// the table.
CONSOLE_API std::optional<QString> destinationText(EffectTable table, int typeIndex, int param);

// A controller source with its control number: "%s(%02d)", or "FootSw(--)"
// above 95; nothing for a source without a control number (0-2, above 11).
CONSOLE_API std::optional<QString> controllerSourceText(int source, int controlNumber);
// The system parameter (block 1) holding a source's control number; -1 for
// a source without one.
CONSOLE_API int controlNumberParam(int source);

// The master tune around 1,024 in tenths ("+0.0", "-2.4", "+10.0"); nothing
// above 2,047.
CONSOLE_API std::optional<QString> masterTuneText(int value);
// A program number shown from 1, three digits.
CONSOLE_API QString programNumberText(int value);

// The base's text of (block, param) is drawn in the instrument's display
// font and goes through the display character map; typeIndex is the effect
// type of the block (parameter 3 of the same block and channel) where the
// block is an effect's, else ignored.
CONSOLE_API bool usesDisplayFont(int block, int param, int typeIndex);

// The base's text of (block, param) as shown: display-font blocks through
// the character map, an output select "L&R" above value 0 as "L&R(dr)".
CONSOLE_API void postProcessBaseText(int block, int param, int value, int typeIndex, QString& text);

} // namespace N4VValueTexts
