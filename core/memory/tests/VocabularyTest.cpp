/*
 * Checks the name tables and bank conversions that a memory object offers, using one straight from
 * create() with no models installed. The main concern is what each lookup does at the end of its
 * table: the result code and what is left in the output. Outputs are therefore filled with a
 * marker before a call that should fail. The last test covers the display character mapping, a
 * free function that changes its text in place.
 */
#include "core/memory/Vocabulary.h"
#include "core/memory/N4VIMemAPI.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The memory is given back with Release(), so the unique_ptr needs this deleter in place of
// delete. It also runs when an ASSERT leaves a test early.
struct MemoryRelease {
    void operator()(N4VIMemAPI* memory) const { memory->Release(); }
};
using Memory = std::unique_ptr<N4VIMemAPI, MemoryRelease>;

Memory makeMemory()
{
    return Memory(N4VIMemAPI::create());
}

} // namespace

TEST(Vocabulary, EveryBankRoundTripsThroughItsBankSelect)
{
    Memory memory = makeMemory();
    // Banks 0 to 16 are valid; each is turned into a bank select pair and back, which would show
    // two banks sharing one pair.
    for (std::uint32_t bank = 0; bank <= 16; ++bank) {
        SCOPED_TRACE(bank);
        int msb = -1;
        int lsb = -1;
        ASSERT_EQ(memory->bankSelectFromBankIndex(bank, &msb, &lsb), 0);
        int back = -1;
        ASSERT_EQ(memory->bankIndexFromBankSelect(msb, static_cast<std::uint32_t>(lsb), &back), 0);
        EXPECT_EQ(back, static_cast<int>(bank));
    }
    int msb = -1;
    int lsb = -1;
    ASSERT_EQ(memory->bankSelectFromBankIndex(16, &msb, &lsb), 0);
    EXPECT_EQ(msb, 63);
    EXPECT_EQ(lsb, 60);
    // The marker shows that the failing call for bank 17 writes neither output.
    msb = lsb = -7;
    EXPECT_EQ(memory->bankSelectFromBankIndex(17, &msb, &lsb), E_FAIL);
    EXPECT_EQ(msb, -7);
    EXPECT_EQ(lsb, -7);

    // Pairs that are no bank fail and leave the output alone.
    const std::pair<int, std::uint32_t> noBanks[] = {{63, 12}, {63, 31}, {0, 1}, {127, 1}, {62, 0}, {63, 61}};
    // The last pair lies just past the 63/60 of bank 16.
    for (const auto& [hi, lo] : noBanks) {
        SCOPED_TRACE(std::to_string(hi) + " " + std::to_string(lo));
        int bank = -7;
        EXPECT_EQ(memory->bankIndexFromBankSelect(hi, lo, &bank), E_FAIL);
        EXPECT_EQ(bank, -7);
    }
    EXPECT_FALSE(memory->isDrumBank(12)) << "GM is a normal bank";
    EXPECT_TRUE(memory->isDrumBank(14));
    EXPECT_TRUE(memory->isUserBank(16)) << "the mixing bank";
    EXPECT_FALSE(memory->isUserBank(12));

    QString name = "kept";
    EXPECT_EQ(memory->bankName(17, &name), E_FAIL);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(memory->bankName(16, &name), 0);
    EXPECT_EQ(name, "Mixing");
    EXPECT_EQ(memory->bankShortName(13, &name), 0);
    EXPECT_EQ(name, "GD");
}

TEST(Vocabulary, CategoryLookUpsFailAsEachSays)
{
    Memory memory = makeMemory();
    struct Case {
        const char* what;
        std::int32_t result;
        const char* text; // what the output holds afterwards
        std::function<std::int32_t(QString*)> call;
    };
    N4VIMemAPI* m = memory.get();
    // Failing lookups come in two kinds. The full voice category and sub-category names write "No
    // Assign" although they return E_FAIL; the short voice names and the arpeggio and waveform
    // names leave the output as it was. An empty text with result 0 is a valid entry: sub-category
    // 5 of category 4, or the code of category 17. In the arpeggio sub-categories a row may run
    // out of names before index 15; the rest of it reads "NoAsg" and still succeeds, as row 14
    // does from index 3.
    const Case cases[] = {
        {"main category 0", 0, "Acoustic Piano", [m](QString* t) { return m->voiceCategoryName(0, t); }},
        {"main category past the table", E_FAIL, "No Assign", [m](QString* t) { return m->voiceCategoryName(18, t); }},
        {"empty sub-category", 0, "", [m](QString* t) { return m->voiceSubCategoryName(4, 5, t); }},
        {"sub-category of No Assign", 0, "No Assign", [m](QString* t) { return m->voiceSubCategoryName(16, 0, t); }},
        {"sub-category past six", E_FAIL, "No Assign", [m](QString* t) { return m->voiceSubCategoryName(3, 6, t); }},
        {"sub-category of category 18", E_FAIL, "No Assign",
         [m](QString* t) { return m->voiceSubCategoryName(18, 0, t); }},
        {"short name", 0, "SaxWW", [m](QString* t) { return m->voiceCategoryShortName(7, t); }},
        {"short name past the table", E_FAIL, "untouched",
         [m](QString* t) { return m->voiceCategoryShortName(18, t); }},
        {"code of No Assign", 0, "", [m](QString* t) { return m->voiceCategoryCode(17, t); }},
        {"code", 0, "Vc", [m](QString* t) { return m->voiceCategoryCode(16, t); }},
        {"arpeggio bank", 0, "User", [m](QString* t) { return m->arpeggioBankName(1, t); }},
        {"arpeggio bank 2", E_FAIL, "untouched", [m](QString* t) { return m->arpeggioBankName(2, t); }},
        {"arpeggio category", 0, "NoAsg", [m](QString* t) { return m->arpeggioCategoryName(16, t); }},
        {"arpeggio category 17", E_FAIL, "untouched", [m](QString* t) { return m->arpeggioCategoryName(17, t); }},
        {"genre row", 0, "R&B-C", [m](QString* t) { return m->arpeggioSubCategoryName(13, 5, t); }},
        {"hybrid row", 0, "Z.Pad", [m](QString* t) { return m->arpeggioSubCategoryName(14, 2, t); }},
        {"hybrid row, then NoAsg", 0, "NoAsg", [m](QString* t) { return m->arpeggioSubCategoryName(14, 3, t); }},
        {"control row", 0, "Genrl", [m](QString* t) { return m->arpeggioSubCategoryName(15, 6, t); }},
        {"control row, then NoAsg", 0, "NoAsg", [m](QString* t) { return m->arpeggioSubCategoryName(15, 7, t); }},
        {"last row", 0, "NoAsg", [m](QString* t) { return m->arpeggioSubCategoryName(16, 15, t); }},
        {"arpeggio sub-category 16", E_FAIL, "untouched",
         [m](QString* t) { return m->arpeggioSubCategoryName(0, 16, t); }},
        {"waveform bank", 0, "User Wave", [m](QString* t) { return m->waveformBankName(1, t); }},
        {"waveform category", 0, "--", [m](QString* t) { return m->waveformCategoryName(16, t); }},
        {"waveform category 17", E_FAIL, "untouched", [m](QString* t) { return m->waveformCategoryName(17, t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a fresh marker, so no text can carry over from the row before.
        QString out = "untouched";
        EXPECT_EQ(c.call(&out), c.result);
        EXPECT_EQ(out, QString::fromLatin1(c.text));
        // A null output fails in each row, including those whose index is valid.
        EXPECT_EQ(c.call(nullptr), E_FAIL) << "no output";
    }
}

TEST(Vocabulary, DisplayCharactersMapOnlyTheOneByteCodes)
{
    // "!" and "~" have other glyphs in the display font, while "A" maps to itself.
    QString text = QStringLiteral("!A~");
    mapDisplayCharacters(text);
    const QChar mapped[] = {QChar(0x00C5), QChar('A'), QChar(0xFB01)};
    EXPECT_EQ(text, QString(mapped, 3));
    // These codes must come through unchanged. 0x4E2D would turn into "-" (0x2D) if it were cut
    // down to its low byte, and the explicit length of 3 keeps the NUL inside the string.
    const QChar kept[] = {QChar(200), QChar(0x4E2D), QChar(0)};
    QString high(kept, 3);
    mapDisplayCharacters(high);
    EXPECT_EQ(high, QString(kept, 3)) << "no character becomes another or a NUL";
}
