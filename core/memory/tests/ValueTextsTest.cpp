/*
 * Checks the value text functions directly, without a memory object or model behind them. Those
 * that return an optional leave it empty when they have no text of their own, and the memory then
 * turns to the base's text or fails. The tests probe the edges of the tables and ranges, where a
 * value stops having a text.
 */
#include "core/memory/ValueTexts.h"
#include "core/memory/Vocabulary.h"

#include <gtest/gtest.h>

using namespace N4VValueTexts;

TEST(ValueTexts, DestinationsReadTheTablesAsWritten)
{
    struct Case {
        EffectTable table;
        int type;
        int param;
        const char* text; // null: no text
    };
    // The parameter index runs 5 ahead of the number shown: index 9 without a name reads "prm 4",
    // index 37 "prm 32". For insertion A the indexes 6 to 21 have texts, so 5 and 22 give none,
    // and type 54 is the last one; the vocoder rows go up to index 37 and stop short of type 2.
    const Case cases[] = {
        {EffectTable::InsertionB, 1, 9, "InsB HPF Cutoff"}, // controller destination 20
        {EffectTable::InsertionB, 0, 9, "InsB --- (prm 4)"},
        {EffectTable::InsertionA, 17, 6, "InsA Speed"},    // LFO box destination 0
        {EffectTable::InsertionA, 1, 15, "InsA Dry/Wet "}, // the trailing blank stays
        {EffectTable::InsertionA, 27, 14, "InsA R/H "},
        {EffectTable::InsertionA, 54, 21, "InsA EQ MidWidth"},
        {EffectTable::InsertionA, 51, 6, "InsA --- (prm 1)"},
        {EffectTable::InsertionA, 51, 21, "InsA Damper"},
        {EffectTable::Vocoder, 1, 7, "Voco FrmOffs"}, // controller destination 34
        {EffectTable::Vocoder, 1, 37, "Voco --- (prm 32)"},
        {EffectTable::InsertionA, 55, 9, nullptr},
        {EffectTable::InsertionA, -1, 9, nullptr},
        {EffectTable::InsertionA, 1, 22, nullptr},
        {EffectTable::InsertionA, 1, 5, nullptr},
        {EffectTable::Vocoder, 2, 7, nullptr},
        {EffectTable::Vocoder, 0, 38, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.param));
        const std::optional<QString> text = destinationText(c.table, c.type, c.param);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value());
        } else {
            // Dereferencing an empty optional is undefined, so the test stops here if there is no
            // text.
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, QString::fromLatin1(c.text));
        }
    }
}

TEST(ValueTexts, NumbersAndSourcesAreFormattedAsShown)
{
    // The text is (value - 1024) / 10 with its sign: 0 gives -102.4 and 1124 gives +10.0. From
    // 2048 on there is no text.
    EXPECT_EQ(masterTuneText(1024), "+0.0");
    EXPECT_EQ(masterTuneText(1000), "-2.4");
    EXPECT_EQ(masterTuneText(1124), "+10.0");
    EXPECT_EQ(masterTuneText(0), "-102.4");
    EXPECT_FALSE(masterTuneText(2048).has_value()) << "the base's text";
    // Programs count from 0 but are shown from 1, padded to three digits.
    EXPECT_EQ(programNumberText(0), "001");
    EXPECT_EQ(programNumberText(127), "128");

    // Source 4 shows dashes for 96, while source 11 still shows 100, so the limit depends on the
    // source. Numbers below 10 get a leading zero, as in (07).
    EXPECT_EQ(controllerSourceText(4, 96), "FootSw(--)");
    EXPECT_EQ(controllerSourceText(4, 64), "FootSw(64)");
    EXPECT_EQ(controllerSourceText(3, 7), "FootCtrl(07)");
    EXPECT_EQ(controllerSourceText(11, 100), "A.Func 2(100)");
    EXPECT_FALSE(controllerSourceText(0, 1).has_value()) << "PitchBend has no control number";
    EXPECT_FALSE(controllerSourceText(12, 1).has_value());
    // The result is the parameter that holds the source's control number, or -1 if it has none.
    // The 14 for source 4 is the one the memory test writes in block 1 to get "FootSw(64)".
    EXPECT_EQ(controlNumberParam(3), 18);
    EXPECT_EQ(controlNumberParam(4), 14);
    EXPECT_EQ(controlNumberParam(11), 21);
    EXPECT_EQ(controlNumberParam(2), -1);
}

TEST(ValueTexts, DisplayFontBlocks)
{
    struct Case {
        int block, param, type;
        bool converted;
    };
    // For the effect blocks the type decides too: block 34, parameter 6 converts with type 2 but
    // not with type 3. For parameter 134 the rows sit on both sides of each limit: blocks 54 and
    // 126 convert, 53 and 127 do not.
    const Case cases[] = {
        {25, 30, 0, true},   {41, 2, 0, true},   {43, 14, 0, true},   {49, 55, 0, true},
        {50, 1, 0, true},    {54, 134, 0, true}, {126, 134, 0, true}, {127, 134, 0, false},
        {53, 134, 0, false}, {34, 6, 2, true},   {34, 13, 3, true},   {34, 6, 3, false},
        {31, 7, 32, true},   {52, 17, 34, true}, {53, 9, 32, false},  {37, 24, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.block) + " " + std::to_string(c.param) + " " + std::to_string(c.type));
        EXPECT_EQ(usesDisplayFont(c.block, c.param, c.type), c.converted);
    }
    QString text = QStringLiteral("Sine~");
    postProcessBaseText(49, 55, 0, -1, text);
    EXPECT_EQ(text.back(), QChar(0xFB01)) << "a converted text shows the ligature for ~";
    text = QStringLiteral("Sine~");
    // The neighbouring parameter 56 is not converted, so the same text keeps its tilde.
    postProcessBaseText(49, 56, 0, -1, text);
    EXPECT_EQ(text, "Sine~");

    // The output select of a multi part.
    struct Suffix {
        int value;
        const char* base;
        const char* shown;
    };
    // The value decides, not the text: "L&R" gets the suffix for 1 and stays as it is for 0.
    for (const Suffix& s : {Suffix{1, "L&R", "L&R(dr)"}, Suffix{0, "L&R", "L&R"}, Suffix{3, "as1&2", "as1&2"}}) {
        QString shown = QString::fromLatin1(s.base);
        postProcessBaseText(37, 24, s.value, -1, shown);
        EXPECT_EQ(shown, QString::fromLatin1(s.shown)) << s.value;
    }
}
