/*
 * Checks the text helpers of the VST 3 layer: ids to and from text, copies into fixed-size fields,
 * and conversion between UTF-8 and UTF-16. The cases centre on limits and malformed input, where a
 * helper could overrun a field or split a character.
 */
#include "platform/vst3/Vst3Text.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vst3;

namespace {

TEST(Vst3Text, UidTextRoundTripsInBothForms)
{
    const Uid uid = makeUid(0xA1E43FCB, 0xF50A4906, 0xBCBDFED1, 0x2647F23B);
    EXPECT_EQ(uidToString(uid), "A1E43FCBF50A4906BCBDFED12647F23B");
    EXPECT_EQ(uidFromString("A1E43FCBF50A4906BCBDFED12647F23B"), uid);
    // Lower case is accepted on input, while uidToString writes upper case.
    EXPECT_EQ(uidFromString("a1e43fcbf50a4906bcbdfed12647f23b"), uid);
    EXPECT_EQ(uidFromString("{A1E43FCB-F50A-4906-BCBD-FED12647F23B}"), uid);
}

TEST(Vst3Text, UidTextRefusesEveryOtherShape)
{
    const char* bad[] = {
        "",
        "A1E43FCBF50A4906BCBDFED12647F23",        // 31 digits
        "A1E43FCBF50A4906BCBDFED12647F23BB",      // 33 digits
        "A1E43FCBF50A4906BCBDFED12647F23G",       // not hex
        "{A1E43FCB-F50A-4906-BCBD-FED12647F23B",  // no closing brace
        "{A1E43FCBF-50A-4906-BCBD-FED12647F23B}", // dash misplaced
        "{A1E43FCB-F50A-4906-BCBD-FED12647F23X}", // not hex
        "A1E43FCB-F50A-4906-BCBD-FED12647F23B",   // dashes without braces
    };
    for (const char* text : bad)
        EXPECT_FALSE(uidFromString(text).has_value()) << text;
}

TEST(Vst3Text, AsciiFieldsAreBoundedAndTerminated)
{
    char field[8];
    // Filled with non-zero bytes so that the terminator has to come from copyAscii itself.
    std::memset(field, 'x', sizeof field);
    copyAscii(field, sizeof field, "Audio Module Class");
    // Seven characters and the terminator fill the 8 bytes.
    EXPECT_STREQ(field, "Audio M");
    copyAscii(field, sizeof field, "ab");
    EXPECT_STREQ(field, "ab");
    EXPECT_EQ(field[7], 0);
}

TEST(Vst3Text, Utf16FieldsKeepSurrogatePairsWhole)
{
    // Four units hold "a", "é" and the terminator with one to spare. The pair needs two, so it is
    // dropped whole; filling the spare unit would leave a lone surrogate.
    char16 field[4];
    // "a", "é", then U+1F3B9 (a surrogate pair) that no longer fits.
    copyUtf8ToUtf16(field, 4, "a\xC3\xA9\xF0\x9F\x8E\xB9");
    EXPECT_EQ(field[0], u'a');
    EXPECT_EQ(field[1], u'\u00E9');
    EXPECT_EQ(field[2], 0);
    EXPECT_EQ(utf16Length(field, 4), 2u);
}

TEST(Vst3Text, Utf8AndUtf16ConvertBothWays)
{
    const std::string text = "Level \xC3\xA9 \xF0\x9F\x8E\xB9";
    const std::u16string wide = utf8ToUtf16(text);
    // Six units for "Level ", one for "é", one for the space and two for the pair.
    EXPECT_EQ(wide.size(), 10u);
    EXPECT_EQ(utf16ToUtf8(wide), text);
}

TEST(Vst3Text, BrokenInputBecomesReplacementCharacters)
{
    // A lone continuation byte, a truncated sequence, an overlong form.
    EXPECT_EQ(utf8ToUtf16("\x80"), u"\uFFFD");
    // Each byte of the cut sequence gives its own replacement character, so two bytes give two;
    // the "a" before them is kept.
    EXPECT_EQ(utf8ToUtf16("a\xE2\x82"), u"a\uFFFD\uFFFD");
    EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
    // A lone surrogate in UTF-16.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
