#pragma once

// Turns an instrument voice's categories into the texts a host's preset
// browser sorts by: a category, an instrument and a character. Tables are
// per main category (18) and sub category (6 each); within them, entries
// whose keywords occur in the voice's name win over the default when
// keywords are used.

#include <optional>
#include <string>

namespace tirnplugin {

struct VoiceCategoryTexts {
    std::string category;
    std::string instrument;
    std::string character;
};

class VSTN4vCvlSynthConverter {
public:
    static constexpr int kMainCategories = 18;
    static constexpr int kSubCategories = 6;

    // Nothing when the main or sub category name is unknown, or the sub
    // category has no instrument list.
    static std::optional<VoiceCategoryTexts> convert(const std::string& voiceName, const std::string& mainName,
                                                     const std::string& subName, bool useKeywords);

    // The table's names, for tests and callers that list them.
    static const char* mainCategoryName(int main);
    static const char* subCategoryName(int main, int sub);
};

} // namespace tirnplugin
