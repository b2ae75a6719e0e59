/*
 * Translates a voice's main and sub category names into category, instrument and character texts
 * through one static table. convert finds the row by main name, then the position of the sub name,
 * and that position selects a list of instrument entries. Keywords found in the voice name can
 * replace the category text and pick an instrument other than the list's default, each
 * independently of the other. The two name functions read the same table by index, so their
 * results are spelled as convert expects them.
 */
#include "plugin/presets/VSTN4vCvlSynthConverter.h"

#include <string_view>
#include <vector>

namespace tirnplugin {

namespace {

// keywords: alternatives separated by '|'; empty for a default entry.
struct Entry {
    // The instrument text, or the category text when the entry stands in categoryKeywords, where
    // character is not read.
    const char* text;
    const char* character;
    const char* keywords;
};

using List = std::vector<Entry>; // default first; empty: no list

// subs and lists run in parallel: lists[i] belongs to subs[i], so moving or inserting a sub
// category means changing both at the same position.
struct MainCategory {
    const char* name;
    const char* subs[VSTN4vCvlSynthConverter::kSubCategories];
    const char* category;
    // Unlike the lists, this has no default entry: category applies when none of these match, so
    // it may be empty.
    std::vector<Entry> categoryKeywords; // {category text, "", keywords}
    List lists[VSTN4vCvlSynthConverter::kSubCategories];
};

// A list with a default alone, so keywords cannot change the instrument it gives.
const List kOther{{"Other", "", ""}};
// An empty list makes convert return nothing for that pair of names, whereas kOther still yields a
// result.
const List kNone{};

const List kWoodwinds{{"Other", "", ""},
                      {"Oboe", "", "Oboe"},
                      {"Bassoon", "", "Bassoon|Fagotto"},
                      {"Clarinet", "", "Clarinet"},
                      {"Engl. Horn", "", "English Horn"}};

// Built on the first call and kept until the process exits, so pointers and references into it
// stay valid after a function returns. The rows copy kOther, kNone and kWoodwinds, which therefore
// must be constructed before that first call. Row order is the index that mainCategoryName and
// subCategoryName take; inserting a row shifts the indexes after it.
const std::vector<MainCategory>& table()
{
    static const std::vector<MainCategory> t = {
        {"Acoustic Piano",
         {"Acoustic", "Layer", "Modern", "Vintage", "Arpeggio", "No Assign"},
         "Piano",
         {},
         {{{"A. Piano", "Acoustic", ""}},
          {{"Other", "Layer", ""}},
          kOther,
          {{"E. Grand", "", ""}, {"A. Piano", "Acoustic", "CP"}},
          kOther,
          kOther}},
        {"Keyboard",
         {"Electric Piano", "FM Piano", "Clavi", "Synth", "Arpeggio", "No Assign"},
         "Keyboard",
         {},
         {{{"E. Piano", "Electric", ""}},
          {{"E. Piano", "Electric", ""}},
          {{"Clavi", "", ""}, {"Harpsichord", "", "psicohord"}},
          kOther,
          kOther,
          kOther}},
        {"Organ",
         {"Tone Wheel", "Combo", "Pipe", "Synth", "Arpeggio", "No Assign"},
         "Organ",
         {{"Accordion", "", "Accordion"}},
         {{{"Electric", "", ""}},
          {{"Electric", "", ""}},
          {{"Pipe", "", ""}, {"Accordion", "", "Accordion"}},
          kOther,
          kOther,
          kNone}},
        {"Guitar",
         {"Acoustic", "Electric Clean", "Electric Distortion", "Synth", "Arpeggio", "No Assign"},
         "Guitar/Plucked",
         {},
         {{{"A. Guitar", "Acoustic", ""}},
          {{"E. Guitar", "Electric|Clean", ""}},
          {{"E. Guitar", "Electric|Distorted", ""}},
          kOther,
          kOther,
          kOther}},
        {"Bass",
         {"Acoustic", "Electric", "Synth", "Arpeggio", "No Assign", ""},
         "Bass",
         {},
         {{{"A. Bass", "Acoustic", ""}},
          {{"E. Bass", "Electric", ""}},
          {{"Synth Bass", "", ""}},
          kOther,
          kOther,
          kNone}},
        {"Strings",
         {"Solo", "Ensemble", "Pizzicato", "Synth", "Arpeggio", "No Assign"},
         "Strings",
         {{"Guitar/Plucked", "", "Harp"}},
         {{{"Other", "Acoustic", ""},
           {"Cello", "Acoustic", "Cello"},
           {"Viola", "Acoustic", "Viola"},
           {"Violin", "Acoustic", "Violin"},
           {"Bass", "Acoustic", "Bass"}},
          {{"Section", "", ""}},
          {{"Other", "", ""}, {"Harp", "", "Harp"}},
          {{"Synth", "", ""}},
          kOther,
          kNone}},
        {"Brass",
         {"Solo", "Brass Ensemble", "Orchestra", "Synth", "Arpeggio", "No Assign"},
         "Brass",
         {},
         {{{"Other", "", ""},
           {"French Horn", "", "Horn"},
           {"Trombone", "", "Tb|Trombone"},
           {"Trumpet", "", "Tp|Trumpet"},
           {"Tuba", "", "Tuba"}},
          {{"Section", "", ""}},
          {{"Section", "", ""}},
          {{"Synth", "", ""}},
          kOther,
          kOther}},
        {"Sax / Woodwind",
         {"Saxophone", "Flute", "Woodwind", "Reed / Pipe", "Arpeggio", "No Assign"},
         "Woodwinds",
         {{"Accordion", "", "Harmonica"}},
         {{{"Saxophone", "", ""}},
          {{"Flute", "", ""}},
          kWoodwinds,
          {{"Other", "", ""},
           {"Oboe", "", "Oboe"},
           {"Bassoon", "", "Bassoon|Fagotto"},
           {"Clarinet", "", "Clarinet"},
           {"Engl. Horn", "", "English Horn"},
           {"Harmonica", "", "Harmonica"}},
          kOther,
          kOther}},
        {"Synth Lead",
         {"Analog", "Digital", "Hip Hop", "Dance", "Arpeggio", "No Assign"},
         "Synth Lead",
         {},
         {{{"Analog", "", ""}}, {{"Digital", "", ""}}, kOther, {{"Arpeggio", "", ""}}, kOther, {{"Analog", "", ""}}}},
        {"SynthPad/Choir",
         {"Analog", "Warm", "Bright", "Choir", "Arpeggio", "No Assign"},
         "Synth Pad",
         {},
         {{{"Analog", "", ""}}, kOther, {{"Other", "Bright", ""}}, {{"Synth Choir", "", ""}}, kOther, kOther}},
        {"Synth Comping",
         {"Analog", "Digital", "Fade", "Hook", "Arpeggio", "No Assign"},
         "Synth Comp",
         {},
         {{{"Analog", "", ""}}, {{"Digital", "", ""}}, kOther, kOther, kOther, kOther}},
        {"Chromatic Percussion",
         {"Mallet Percussion", "Bell", "Synth Bell", "Pitched Drum", "Arpeggio", "No Assign"},
         "Chromatic Perc",
         {},
         {{{"Mallet", "", ""}},
          {{"Bell", "", ""}},
          {{"Bell", "", ""}},
          {{"Other", "", ""}, {"Timpani", "", "Timpani"}},
          kOther,
          kOther}},
        {"Drum / Percussion",
         {"Drums", "Percussion", "Synth", "Arpeggio", "No Assign", ""},
         "Drum&amp;Perc",
         {},
         {{{"Other", "", ""},
           {"GM Drum", "", "GM"},
           {"Drumset", "", "Kit"},
           {"Snare Drum", "", "Snare"},
           {"Toms", "", "Tom"}},
          {{"Percussion", "", ""}},
          {{"Other", "Electric", ""}},
          kOther,
          kOther,
          kOther}},
        {"Sound Effect",
         {"Moving", "Ambient", "Nature", "Sci-Fi", "Arpeggio", "No Assign"},
         "Sound FX",
         {},
         {kOther, kOther, {{"Nature", "", ""}}, kOther, kOther, kOther}},
        {"Musical Effect",
         {"Moving", "Ambient", "Sweep", "Hit", "Arpeggio", "No Assign"},
         "Musical FX",
         {},
         {{{"Motion", "", ""}}, kOther, {{"Sweeps", "", ""}}, {{"Hits&amp;Stabs", "", ""}}, kOther, kOther}},
        {"Ethnic",
         {"Bowed", "Plucked", "Struck", "Blown", "Arpeggio", "No Assign"},
         "Ethnic",
         {},
         {{{"Other", "", ""}, {"European", "", "Fiddle"}, {"Asian", "", "Kemence|Kemen Wet|Yayli|Kawala"}},
          {{"Other", "", ""},
           {"European", "", "Baglama|Bouzuki|Banjo"},
           {"Asian", "", "Kotoun|Kanun|Oud Tremolo Vel|SazFeeze|Sakura|Nomad|Tambura|Sitar MW|Sitar|Shamisen|Koto"},
           {"African", "", "Mbira"}},
          {{"Other", "", ""}, {"Asian", "", "Santur|Tabla Zone|Dhol|Khol"}, {"African", "", "Udu|Djembe"}},
          {{"Other", "", ""}, {"Asian", "", "Ney|Zurna|Pungi|Shehnai 1|Snake Charmer"}},
          kOther,
          kOther}},
        {"Vocoder", {"No Assign", "", "", "", "", ""}, "Other", {}, {kOther, kOther, kNone, kNone, kNone, kNone}},
        {"No Assign", {"No Assign", "", "", "", "", ""}, "Other", {}, {kOther, kNone, kNone, kNone, kNone, kNone}},
    };
    return t;
}

// Tests each alternative as a case-sensitive substring of the voice name, not as a whole word:
// "Harp" is also found in "Harpsichord". For "Tb|Trombone" the loop tries "Tb", then "Trombone".
bool keywordIn(const char* keywords, const std::string& voiceName)
{
    std::string_view rest(keywords);
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        // For the last alternative bar is npos, and substr then takes all that is left.
        const std::string_view word = rest.substr(0, bar);
        // An empty word would be found in any name, so a doubled bar must not count as a match.
        if (!word.empty() && voiceName.find(word) != std::string::npos)
            return true;
        // The loop has to end here: npos + 1 wraps to 0, so remove_prefix would remove nothing and
        // the same word would be tried forever.
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 1);
    }
    return false;
}

// The first entry whose keywords occur in the name, else the default.
const Entry& choose(const std::vector<Entry>& entries, const std::string& voiceName, bool useKeywords)
{
    // Entries are tried in list order, so the earlier one wins where several match: in the Brass
    // Solo list a voice named "Horn and Trumpet" gives "French Horn".
    if (useKeywords)
        for (const Entry& e : entries)
            if (e.keywords[0] != 0 && keywordIn(e.keywords, voiceName))
                return e;
    // front() needs a non-empty list, which convert makes sure of before it calls.
    return entries.front();
}

} // namespace

// Both category names must equal the table's spelling exactly, including case. With keywords,
// "Strings", "Pizzicato" and the voice "Concert Harp" give category "Guitar/Plucked" and
// instrument "Harp"; without them, "Strings" and "Other". An unknown main name, a sub name not in
// that row, or an empty list gives no result.
std::optional<VoiceCategoryTexts> VSTN4vCvlSynthConverter::convert(const std::string& voiceName,
                                                                   const std::string& mainName,
                                                                   const std::string& subName, bool useKeywords)
{
    const std::vector<MainCategory>& t = table();
    for (const MainCategory& main : t) {
        if (mainName != main.name)
            continue;
        for (int sub = 0; sub < kSubCategories; ++sub) {
            if (subName != main.subs[sub])
                continue;
            const List& list = main.lists[sub];
            // "Organ" with "No Assign" ends here because its list is kNone; "Guitar" with "No
            // Assign" has kOther and goes on.
            if (list.empty())
                return std::nullopt;
            VoiceCategoryTexts texts;
            texts.category = main.category;
            // These keywords apply whatever the sub category is: "Organ", "Combo" and a voice
            // named "Accordion" give category "Accordion", while the instrument stays "Electric".
            if (useKeywords)
                for (const Entry& e : main.categoryKeywords)
                    if (keywordIn(e.keywords, voiceName)) {
                        texts.category = e.text;
                        break;
                    }
            const Entry& instrument = choose(list, voiceName, useKeywords);
            texts.instrument = instrument.text;
            texts.character = instrument.character;
            return texts;
        }
        // Main names are unique in the table, so no later row could match once this one has
        // failed.
        return std::nullopt;
    }
    return std::nullopt;
}

// Gives null outside the table, so a caller can count up from 0 until null. The index is checked
// while still signed, because a negative one would become a huge size_t.
const char* VSTN4vCvlSynthConverter::mainCategoryName(int main)
{
    const std::vector<MainCategory>& t = table();
    return main >= 0 && main < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(main)].name : nullptr;
}

// main is the row and sub the position within it, the same position that selects the instrument
// list in convert. Either index out of range gives null; the test must come first, because neither
// the vector's operator[] nor the array checks bounds itself.
const char* VSTN4vCvlSynthConverter::subCategoryName(int main, int sub)
{
    const std::vector<MainCategory>& t = table();
    if (main < 0 || main >= static_cast<int>(t.size()) || sub < 0 || sub >= kSubCategories)
        return nullptr;
    return t[static_cast<std::size_t>(main)].subs[sub];
}

} // namespace tirnplugin
