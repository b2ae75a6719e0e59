/*
 * Holds the bank, category and character tables as compile-time constants, so reading them needs
 * no set-up and no order of calls. The position of an entry is its number: banks and categories
 * are indexed directly, while sub-categories lie in flat tables at category times row width plus
 * sub-category. Most tables are written out; the arpeggio sub-categories and the display map are
 * computed by constexpr code from shorter lists. Moving a row therefore changes the meaning of its
 * number for the look-ups, and the matching sub-category row has to move with its category.
 */
#pragma once

// The voice, arpeggio and waveform vocabulary of the editor: the bank
// select mapping, the bank and category texts, and the display character
// map of the instrument's one-byte name characters. Constant tables whose
// counts the compiler checks; the memory's look-up operations read them.

#include "core/console_export.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

namespace N4VVocabulary {

// One bank with its two texts and the bank select pair that addresses it. The texts are views of
// string literals, so copying a Bank copies no characters.
struct Bank {
    std::string_view shortName;
    std::string_view longName;
    // Bank select values; neither identifies a bank alone, since msb 63 covers many rows and lsb 0
    // occurs with 63, 0 and 127.
    int msb;
    int lsb;
};

// The row position is the bank number: PR1 is 0, US1 is 9, GM is 12 and MV is 16. isDrumBank and
// isUserBank compare against fixed positions, so a row inserted in the middle would make them
// answer for the wrong banks.
inline constexpr std::array<Bank, 17> kBanks{{
    {"PR1", "Normal Preset 1", 63, 0},
    {"PR2", "Normal Preset 2", 63, 1},
    {"PR3", "Normal Preset 3", 63, 2},
    {"PR4", "Normal Preset 4", 63, 3},
    {"PR5", "Normal Preset 5", 63, 4},
    {"PR6", "Normal Preset 6", 63, 5},
    {"PR7", "Normal Preset 7", 63, 6},
    {"PR8", "Normal Preset 8", 63, 7},
    {"PR9", "Normal Preset 9", 63, 8},
    {"US1", "Normal User 1", 63, 9},
    {"US2", "Normal User 2", 63, 10},
    {"US3", "Normal User 3", 63, 11},
    {"GM", "Normal GM", 0, 0},
    {"GD", "Drum GM", 127, 0},
    {"PD", "Drum Preset", 63, 32},
    {"UD", "Drum User", 63, 40},
    {"MV", "Mixing", 63, 60},
}};
static_assert(kBanks.size() == 17);

// The three texts of one voice category, each read by its own look-up. The code may be empty, as
// in the last row.
struct Category {
    std::string_view longName;
    std::string_view shortName;
    std::string_view code;
};

// The position selects the row of six in kVoiceSubCategories, so both tables must keep the same
// order. The last row, 17, is a valid category named "No Assign", not an end marker.
inline constexpr std::array<Category, 18> kVoiceCategories{{
    {"Acoustic Piano", "Piano", "Pn"},
    {"Keyboard", "Keys", "Kb"},
    {"Organ", "Organ", "Or"},
    {"Guitar", "Guitar", "Gt"},
    {"Bass", "Bass", "Bs"},
    {"Strings", "String", "St"},
    {"Brass", "Brass", "Br"},
    {"Sax / Woodwind", "SaxWW", "SW"},
    {"Synth Lead", "SynLd", "Ld"},
    {"SynthPad/Choir", "Pads", "Pd"},
    {"Synth Comping", "SyCmp", "Sc"},
    {"Chromatic Percussion", "CPerc", "Cp"},
    {"Drum / Percussion", "Dr/Pc", "Dr"},
    {"Sound Effect", "S.EFX", "Se"},
    {"Musical Effect", "M.EFX", "Me"},
    {"Ethnic", "Ethnic", "Et"},
    {"Vocoder", "Vocoder", "Vc"},
    {"No Assign", "No Assign", ""},
}};
static_assert(kVoiceCategories.size() == 18);

// Serves both as the row width in the index and as the upper bound of a sub-category. Category 1
// with sub-category 2 gives 1 × 6 + 2 = 8, "Clavi".
inline constexpr int kVoiceSubCategoriesPerCategory = 6;
// Six per main category, by category × 6 + sub-category; empty where a
// category has fewer.
inline constexpr std::array<std::string_view, 108> kVoiceSubCategories{{
    "Acoustic",
    "Layer",
    "Modern",
    "Vintage",
    "Arpeggio",
    "No Assign",
    "Electric Piano",
    "FM Piano",
    "Clavi",
    "Synth",
    "Arpeggio",
    "No Assign",
    "Tone Wheel",
    "Combo",
    "Pipe",
    "Synth",
    "Arpeggio",
    "No Assign",
    "Acoustic",
    "Electric Clean",
    "Electric Distortion",
    "Synth",
    "Arpeggio",
    "No Assign",
    "Acoustic",
    "Electric",
    "Synth",
    "Arpeggio",
    "No Assign",
    "",
    "Solo",
    "Ensemble",
    "Pizzicato",
    "Synth",
    "Arpeggio",
    "No Assign",
    "Solo",
    "Brass Ensemble",
    "Orchestra",
    "Synth",
    "Arpeggio",
    "No Assign",
    "Saxophone",
    "Flute",
    "Woodwind",
    "Reed / Pipe",
    "Arpeggio",
    "No Assign",
    "Analog",
    "Digital",
    "Hip Hop",
    "Dance",
    "Arpeggio",
    "No Assign",
    "Analog",
    "Warm",
    "Bright",
    "Choir",
    "Arpeggio",
    "No Assign",
    "Analog",
    "Digital",
    "Fade",
    "Hook",
    "Arpeggio",
    "No Assign",
    "Mallet Percussion",
    "Bell",
    "Synth Bell",
    "Pitched Drum",
    "Arpeggio",
    "No Assign",
    "Drums",
    "Percussion",
    "Synth",
    "Arpeggio",
    "No Assign",
    "",
    "Moving",
    "Ambient",
    "Nature",
    "Sci-Fi",
    "Arpeggio",
    "No Assign",
    "Moving",
    "Ambient",
    "Sweep",
    "Hit",
    "Arpeggio",
    "No Assign",
    "Bowed",
    "Plucked",
    "Struck",
    "Blown",
    "Arpeggio",
    "No Assign",
    "No Assign",
    "",
    "",
    "",
    "",
    "",
    "No Assign",
    "",
    "",
    "",
    "",
    "",
}};
// Ties the table to the category count, 18 × 6 = 108. It compares declared sizes only: omitted
// trailing initialisers would become empty views and still pass, so a new category needs its full
// six entries, blanks included.
static_assert(kVoiceSubCategories.size() == kVoiceCategories.size() * kVoiceSubCategoriesPerCategory);

inline constexpr std::array<std::string_view, 2> kArpeggioBanks{{"Preset", "User"}};
static_assert(kArpeggioBanks.size() == 2);

// The positions matter to arpeggioSubCategories, which picks the row pattern by number: 0 to 13
// share the genre row, 14 is "Hybrd", 15 is "Cntr" and 16 is "NoAsg".
inline constexpr std::array<std::string_view, 17> kArpeggioCategories{{
    "ApKb",
    "Organ",
    "GtPl",
    "GtMG",
    "Bass",
    "BaMG",
    "Strng",
    "Brass",
    "RdPp",
    "Lead",
    "PdMe",
    "CPrc",
    "DrPc",
    "Seq",
    "Hybrd",
    "Cntr",
    "NoAsg",
}};
static_assert(kArpeggioCategories.size() == 17);

// The shorter patterns below are filled up to this width, so each category has sixteen valid
// sub-category numbers.
inline constexpr int kArpeggioSubCategoriesPerCategory = 16;

namespace Detail {
// The three row patterns of the arpeggio sub-categories.
inline constexpr std::array<std::string_view, 16> kGenreRow{{
    "Rock",
    "PopRk",
    "Balad",
    "HipHp",
    "R&B-M",
    "R&B-C",
    "Funk",
    "Tekno",
    "House",
    "D&B",
    "Chill",
    "Jazz",
    "Latin",
    "World",
    "Genrl",
    "NoAsg",
}};
inline constexpr std::array<std::string_view, 3> kHybridNames{{"Comb", "Zone", "Z.Pad"}};
inline constexpr std::array<std::string_view, 7> kControlNames{
    {"Filtr", "Exprs", "Pan", "Mod", "Pbend", "Asign", "Genrl"}};

// Builds the flat table of 17 × 16 = 272 views at compile time, choosing a pattern per category.
// Its literal bounds must change together with the category count and the row width.
constexpr std::array<std::string_view, 272> arpeggioSubCategories()
{
    std::array<std::string_view, 272> table{};
    for (std::size_t category = 0; category < 17; ++category) {
        for (std::size_t sub = 0; sub < 16; ++sub) {
            // Stays in place wherever no pattern supplies a name: sub-categories 3 to 15 of
            // category 14, 7 to 15 of category 15, and all of category 16.
            std::string_view text = "NoAsg";
            // Needs no bound on sub, as the genre row has all sixteen entries. The two shorter
            // patterns test their size first; category 15 with sub 4 stores "Pbend" at 15 × 16 + 4
            // = 244.
            if (category <= 13)
                text = kGenreRow[sub];
            else if (category == 14 && sub < kHybridNames.size())
                text = kHybridNames[sub];
            else if (category == 15 && sub < kControlNames.size())
                text = kControlNames[sub];
            table[category * 16 + sub] = text;
        }
    }
    return table;
}
} // namespace Detail

// Sixteen per main category, by category × 16 + sub-category.
inline constexpr std::array<std::string_view, 272> kArpeggioSubCategories = Detail::arpeggioSubCategories();
static_assert(kArpeggioSubCategories.size() == kArpeggioCategories.size() * kArpeggioSubCategoriesPerCategory);

inline constexpr std::array<std::string_view, 2> kWaveformBanks{{"Preset", "User Wave"}};
static_assert(kWaveformBanks.size() == 2);

// The closing "--" is an ordinary entry: category 16 succeeds with that text, and 17 is the first
// number to fail.
inline constexpr std::array<std::string_view, 17> kWaveformCategories{{
    "Ap",
    "Kb",
    "Cp",
    "Or",
    "Gt",
    "Ba",
    "St",
    "Br",
    "Rd",
    "Pi",
    "Vo",
    "Wv",
    "Me",
    "Se",
    "Pc",
    "Dr",
    "--",
}};
static_assert(kWaveformCategories.size() == 17);

// The display character of each one-byte code 0-127; 0 keeps the code.
inline constexpr std::array<char16_t, 128> kDisplayCharacters = [] {
    // Starts with all zeros, so a code without an entry below keeps its own character.
    std::array<char16_t, 128> map{};
    // Pairs of one-byte code and UTF-16 character; code 33, "!", becomes U+00C5. Codes must stay
    // within 0 to 127, and each target has to fit one char16_t, as the map replaces one character
    // by one.
    const std::pair<int, char16_t> entries[] = {
        {33, 0x00C5}, {34, 0x00C7}, {35, 0x00C9},  {36, 0x00D1},  {37, 0x00D6},  {38, 0x00DC},  {39, 0x00E1},
        {58, 0x00F6}, {59, 0x00F5}, {60, 0x00FA},  {62, 0x00FB},  {63, 0x00FC},  {64, 0x2020},  {92, 0x00BA},
        {94, 0x00E6}, {96, 0x00BF}, {123, 0x20AC}, {124, 0x2039}, {125, 0x203A}, {126, 0xFB01},
    };
    for (const auto& [code, character] : entries)
        map[static_cast<std::size_t>(code)] = character;
    return map;
}();
static_assert(kDisplayCharacters.size() == 128);

} // namespace N4VVocabulary

// Turns the instrument's one-byte name characters into display characters:
// each character of value 0-127 takes its entry of the display map (or stays
// when the entry is 0); one of 128-255 stays (Latin-1); a character above
// U+00FF has no one-byte value and stays as it is.
CONSOLE_API void mapDisplayCharacters(QString& text);
