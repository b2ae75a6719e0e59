/*
 * Answers look-ups of banks, categories and sub-categories by indexing constant tables, and
 * rewrites name characters for display. The look-ups with a numeric result check index and output
 * pointer, then write the text or number and return 0, or else return E_FAIL. A failed look-up
 * leaves its output as it was, except for the two voice look-ups that fall back to a text. A bank
 * number is the row position in kBanks, so the bank functions depend on the order of that table.
 */
#include "core/memory/Vocabulary.h"

#include "core/memory/N4VIMemAPI.h"

// The memory's look-ups of the vocabulary: pure reads of constant tables,
// no lock taken.

namespace {

using namespace N4VVocabulary;

constexpr std::string_view kNoAssign = "No Assign";

// Takes the length from the view, so the text needs no terminating zero; each byte becomes one
// Latin-1 character.
QString text(std::string_view view)
{
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// Writes the table entry at index when it exists and there is an output.
template <class Table> std::int32_t lookUp(const Table& table, std::uint32_t index, QString* out)
{
    // The index is unsigned, so a negative number converted by a caller becomes very large and
    // fails here too.
    if (out == nullptr || index >= table.size())
        return E_FAIL;
    *out = text(table[index]);
    return 0;
}

} // namespace

void mapDisplayCharacters(QString& input)
{
    QString result;
    // Each character yields exactly one character, so the length never changes. The mapped values
    // all lie above 127, so a second pass changes nothing.
    result.reserve(input.size());
    for (const QChar character : input) {
        const char16_t code = character.unicode();
        if (code < kDisplayCharacters.size() && kDisplayCharacters[code] != 0)
            result.append(QChar(kDisplayCharacters[code]));
        else
            result.append(character);
    }
    input = result;
}

std::int32_t N4VIMemAPI::bankIndexFromBankSelect(int msb, std::uint32_t lsb, int* bank)
{
    // Stops at the first match, so each msb and lsb pair must be unique in kBanks. For example 63
    // and 40 give bank 15.
    for (std::size_t index = 0; index < kBanks.size(); ++index) {
        if (kBanks[index].msb == msb && static_cast<std::uint32_t>(kBanks[index].lsb) == lsb) {
            if (bank == nullptr)
                return E_FAIL;
            *bank = static_cast<int>(index);
            return 0;
        }
    }
    return E_FAIL;
}

std::int32_t N4VIMemAPI::bankSelectFromBankIndex(std::uint32_t bank, int* msb, int* lsb)
{
    if (bank >= kBanks.size() || msb == nullptr || lsb == nullptr)
        return E_FAIL;
    *msb = kBanks[bank].msb;
    *lsb = kBanks[bank].lsb;
    return 0;
}

std::int32_t N4VIMemAPI::bankName(std::uint32_t bank, QString* name)
{
    if (bank >= kBanks.size() || name == nullptr)
        return E_FAIL;
    *name = text(kBanks[bank].longName);
    return 0;
}

std::int32_t N4VIMemAPI::bankShortName(std::uint32_t bank, QString* name)
{
    if (bank >= kBanks.size() || name == nullptr)
        return E_FAIL;
    *name = text(kBanks[bank].shortName);
    return 0;
}

bool N4VIMemAPI::isDrumBank(int bank)
{
    // Rows GD, PD and UD of kBanks; these numbers must follow when rows move.
    return bank == 13 || bank == 14 || bank == 15;
}

bool N4VIMemAPI::isUserBank(int bank)
{
    // Rows US1 to US3, UD and MV of kBanks. UD, bank 15, is a drum bank as well.
    return bank == 9 || bank == 10 || bank == 11 || bank == 15 || bank == 16;
}

std::int32_t N4VIMemAPI::voiceCategoryName(std::uint32_t category, QString* name)
{
    if (category < kVoiceCategories.size() && name != nullptr) {
        *name = text(kVoiceCategories[category].longName);
        return 0;
    }
    // The output gets a displayable text although the call fails, so only the return value tells
    // this from the real category 17.
    if (name != nullptr)
        *name = text(kNoAssign);
    return E_FAIL;
}

std::int32_t N4VIMemAPI::voiceSubCategoryName(std::uint32_t category, std::uint32_t sub, QString* name)
{
    // The sub-category needs its own bound: category 0 with sub 6 would otherwise read entry 6,
    // the first of category 1. An empty entry, such as category 4 with sub 5, still returns 0.
    if (category < kVoiceCategories.size() && sub < kVoiceSubCategoriesPerCategory && name != nullptr) {
        *name = text(kVoiceSubCategories[category * kVoiceSubCategoriesPerCategory + sub]);
        return 0;
    }
    if (name != nullptr)
        *name = text(kNoAssign);
    return E_FAIL;
}

std::int32_t N4VIMemAPI::voiceCategoryShortName(std::uint32_t category, QString* name)
{
    if (category >= kVoiceCategories.size() || name == nullptr)
        return E_FAIL;
    *name = text(kVoiceCategories[category].shortName);
    return 0;
}

std::int32_t N4VIMemAPI::voiceCategoryCode(std::uint32_t category, QString* code)
{
    if (category >= kVoiceCategories.size() || code == nullptr)
        return E_FAIL;
    *code = text(kVoiceCategories[category].code);
    return 0;
}

std::int32_t N4VIMemAPI::arpeggioBankName(std::uint32_t bank, QString* name)
{
    return lookUp(kArpeggioBanks, bank, name);
}

std::int32_t N4VIMemAPI::arpeggioCategoryName(std::uint32_t category, QString* name)
{
    return lookUp(kArpeggioCategories, category, name);
}

std::int32_t N4VIMemAPI::arpeggioSubCategoryName(std::uint32_t category, std::uint32_t sub, QString* name)
{
    // Both bounds are tested before the multiplication, because lookUp sees only the combined
    // index and would accept category 0 with sub 16 as entry 16. It still checks the output
    // pointer.
    if (category >= kArpeggioCategories.size() || sub >= kArpeggioSubCategoriesPerCategory)
        return E_FAIL;
    return lookUp(kArpeggioSubCategories, category * kArpeggioSubCategoriesPerCategory + sub, name);
}

std::int32_t N4VIMemAPI::waveformBankName(std::uint32_t bank, QString* name)
{
    return lookUp(kWaveformBanks, bank, name);
}

std::int32_t N4VIMemAPI::waveformCategoryName(std::uint32_t category, QString* name)
{
    return lookUp(kWaveformCategories, category, name);
}
