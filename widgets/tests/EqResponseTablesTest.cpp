/*
 * Checks the stored EQ response tables against fixed numbers, against one another and against the
 * formulas of the recipe. A table is a run of 16-bit words: a kind, a word that locates or counts
 * the values, then the levels, where 512 is 1 dB. The helpers at the top read that layout, so a
 * test can ask for the level at a position without caring which stretch is stored. A family is a
 * span of table pointers indexed by slot. Slots may share a table or hold none, so tests that walk
 * whole tables first reduce the family to its distinct ones.
 */
#include "widgets/eq/EqResponseTables.h"
#include "widgets/generator/EqResponseRecipe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace EqResponse;

namespace {

using Slots = std::span<const std::int16_t* const>;

// The slot number carries the parameters. A peak sits at q * 32 + gain index, so 32 dB at Q index
// 28 is slot 28 * 32 + 31 = 927. Resonant cuts start at slot 89 and cascaded shelves at slot 36.
const Slots peaks{peakSlots};
const Slots cuts{cutSlots};
const Slots shelves{shelfSlots};
const Slots notches{notchSlots};
const Slots scaledPeaks{scaledPeakSlots};

bool symmetric(const std::int16_t* table)
{
    return table[0] == kindSymmetric;
}

// Word 1 depends on the kind. In a symmetric table it is the first stored position, and the values
// run from there up to and including the centre: with the centre at 240, a first position of 38
// means 203 values. In the other kind it is the number of values itself.
int valueCount(const std::int16_t* table)
{
    return symmetric(table) ? centrePosition - table[1] + 1 : table[1];
}

// The level a table gives at a position, with the plateau and the zero
// beyond the stored part.
int levelAt(const std::int16_t* table, int position)
{
    // Only the lower half of a symmetric table is stored, and positions above the centre read 0
    // here rather than being mirrored, so callers must ask at or below the centre.
    if (symmetric(table))
        return position >= table[1] && position <= centrePosition ? table[2 + position - table[1]] : 0;
    // Positions below 0 take the value at 0, the plateau. With 386 values, position 385 is the
    // last stored one and 386 already reads 0.
    position = std::max(position, 0);
    return position < table[1] ? table[2 + position] : 0;
}

// The distinct tables of a family, in slot order.
std::vector<const std::int16_t*> distinct(Slots slots)
{
    // The vector keeps slot order; the set alone would order by address, which can differ from run
    // to run and would change the content hash below.
    std::vector<const std::int16_t*> tables;
    std::set<const std::int16_t*> seen;
    for (const std::int16_t* table : slots) {
        // Null slots are skipped, and insert reports true only the first time a pointer is seen.
        if (table && seen.insert(table).second)
            tables.push_back(table);
    }
    return tables;
}

} // namespace

TEST(EqResponseTables, KnownRows)
{
    // At 512 a dB, -1541 is about -3 dB, -10240 is -20 dB and 6144 is 12 dB; -32768 is the lowest
    // 16-bit value, -64 dB.
    const struct {
        const char* what;
        Slots slots;
        int slot, position, level;
    } rows[] = {
        {"first-order cut, corner", cuts, 0, 240, -1541},
        {"first-order cut, 10 below", cuts, 0, 230, -2272},
        {"first-order cut, 10 above", cuts, 0, 250, -992},
        {"first-order cut, 60 above", cuts, 0, 300, -69},
        {"first-order cut, position 0", cuts, 0, 0, -30719},
        {"first-order cut, beyond its values", cuts, 0, 386, 0},
        {"resonant cut q0, corner", cuts, 89, 240, -10240},
        {"resonant cut q44, corner", cuts, 89 + 44, 240, 992},
        {"resonant cut q88, corner", cuts, 89 + 88, 240, 12330},
        {"resonant cut q0, plateau", cuts, 89, 0, -32768},
        {"resonant cut q88, plateau", cuts, 89 + 88, 0, -32768},
        {"shelf 0.5 dB, corner", shelves, 0, 240, 132},
        {"cascaded shelf 0.5 dB, corner", shelves, 36, 240, 130},
        {"shelf 18 dB, corner", shelves, 35, 240, 7710},
        {"cascaded shelf 18 dB, corner", shelves, 36 + 35, 240, 6661},
        {"shelf 18 dB, 60 out", shelves, 35, 300, 2370},
        {"cascaded shelf 18 dB, 60 out", shelves, 36 + 35, 300, 858},
        {"peak 12 dB q0, centre", peaks, 11, 240, 6144},
        {"scaled peak q40, centre", scaledPeaks, 40, 240, 512},
    };
    for (const auto& row : rows) {
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(row.slots[row.slot], nullptr) << row.what;
        EXPECT_EQ(levelAt(row.slots[row.slot], row.position), row.level) << row.what;
    }

    // These compare word 1 itself, which is a count in the cut row and a first position in the
    // peak, notch and scaled peak rows.
    const struct {
        const char* what;
        Slots slots;
        int slot, countWord;
    } counts[] = {
        {"first-order cut values", cuts, 0, 386},          {"peak 1 dB q0 first", peaks, 0, 38},
        {"peak 1 dB q61 first", peaks, 61 * 32, 222},      {"peak 32 dB q28 first", peaks, 28 * 32 + 31, 0},
        {"peak 32 dB q61 first", peaks, 61 * 32 + 31, 86}, {"notch q0 first", notches, 0, 34},
        {"notch q112 first", notches, 112, 230},           {"scaled peak q35 first", scaledPeaks, 35, 0},
        {"scaled peak q36 first", scaledPeaks, 36, 4},     {"scaled peak q40 first", scaledPeaks, 40, 12},
        {"scaled peak q64 first", scaledPeaks, 64, 60},    {"scaled peak q88 first", scaledPeaks, 88, 108},
    };
    for (const auto& row : counts)
        EXPECT_EQ(row.slots[row.slot][1], row.countWord) << row.what;
}

TEST(EqResponseTables, FamilyWideRows)
{
    for (int q = 0; q < 62; ++q) {
        for (int c = 0; c < 32; ++c)
            EXPECT_EQ(levelAt(peaks[q * 32 + c], 240), (c + 1) * 512) << q << '/' << c;
        // A first position of 0 means the whole half is stored: at 32 dB and low Q no position
        // rounds to level 0.
        if (q <= 28) {
            EXPECT_EQ(peaks[q * 32 + 31][1], 0) << q;
        }
    }
    // Peaks narrow as Q rises and widen as the gain grows.
    for (int q = 0; q < 62; ++q) {
        // A higher first position means a shorter stored part, hence a narrower peak. Equality is
        // allowed, since neighbouring settings can end at the same position.
        for (int c = 0; c < 32; ++c) {
            if (q > 0) {
                EXPECT_GE(peaks[q * 32 + c][1], peaks[(q - 1) * 32 + c][1]) << q << '/' << c;
            }
            if (c > 0) {
                EXPECT_LE(peaks[q * 32 + c][1], peaks[q * 32 + c - 1][1]) << q << '/' << c;
            }
        }
    }
    // Shelves rise in steps of 256, half a dB: 36 first-order ones up to 18 dB, then 70 cascaded
    // ones up to 35 dB. Position 0 lies on the plateau, where the full gain shows.
    for (int c = 0; c < 36; ++c)
        EXPECT_EQ(levelAt(shelves[c], 0), (c + 1) * 256) << c;
    for (int c = 0; c < 70; ++c)
        EXPECT_EQ(levelAt(shelves[36 + c], 0), (c + 1) * 256) << c;
    for (int q = 0; q < 113; ++q)
        EXPECT_EQ(levelAt(notches[q], 240), -32768) << q;
    // Scaled peaks share one gain of 1 dB and differ only in Q.
    for (int q = 0; q < 89; ++q) {
        EXPECT_EQ(levelAt(scaledPeaks[q], 240), 512) << q;
        if (q <= 35) {
            EXPECT_EQ(scaledPeaks[q][1], 0) << q;
        }
    }
}

TEST(EqResponseTables, SlotsAndKinds)
{
    // Sharing explains the table counts: the cuts have one first-order table plus 45 for the even
    // Q indexes 0 to 88, and 113 notch Q indexes need 57 tables.
    const struct {
        const char* what;
        Slots slots;
        std::size_t slotCount, tableCount;
        std::int16_t kind;
    } families[] = {
        {"peak", peaks, 1984, 1984, kindSymmetric},          {"cut", cuts, 178, 46, kindOneSided},
        {"shelf", shelves, 106, 106, kindOneSided},          {"notch", notches, 114, 57, kindSymmetric},
        {"scaled peak", scaledPeaks, 90, 45, kindSymmetric},
    };
    std::size_t total = 0;
    for (const auto& family : families) {
        EXPECT_EQ(family.slots.size(), family.slotCount) << family.what;
        const std::vector<const std::int16_t*> tables = distinct(family.slots);
        EXPECT_EQ(tables.size(), family.tableCount) << family.what;
        total += tables.size();
        for (const std::int16_t* table : tables)
            EXPECT_EQ(table[0], family.kind) << family.what;
    }
    // 1984 + 46 + 106 + 57 + 45.
    EXPECT_EQ(total, 2238u);

    // The first-order cut serves every Q; odd Q indexes share the even
    // table before them; the notch and scaled peak end with a null slot.
    for (int q = 0; q < 89; ++q)
        EXPECT_EQ(cuts[q], cuts[0]) << q;
    const struct {
        Slots slots;
        int first, last;
    } shared[] = {{cuts, 89, 177}, {notches, 0, 112}, {scaledPeaks, 0, 88}};
    for (const auto& family : shared) {
        for (int slot = family.first; slot <= family.last; ++slot) {
            ASSERT_NE(family.slots[slot], nullptr) << slot;
            // Parity is counted from the first slot of the run, not from slot 0, because the
            // resonant cuts start at the odd slot 89: slot 90 is Q index 1 and repeats slot 89.
            if ((slot - family.first) % 2 == 1) {
                EXPECT_EQ(family.slots[slot], family.slots[slot - 1]) << slot;
            } else if (slot > family.first) {
                EXPECT_NE(family.slots[slot], family.slots[slot - 1]) << slot;
            }
        }
    }
    EXPECT_EQ(notches[113], nullptr);
    EXPECT_EQ(scaledPeaks[89], nullptr);
    EXPECT_NE(cuts[89], cuts[0]);
}

TEST(EqResponseTables, StoredPartsEndWhereTheLevelRoundsToZero)
{
    using namespace EqRecipe;
    using Response = std::function<double(double)>;
    // The response behind each slot, for the position just past each
    // stored part.
    std::vector<std::pair<const std::int16_t*, Response>> all;
    for (int q = 0; q < 62; ++q)
        for (int c = 0; c < 32; ++c)
            all.emplace_back(peaks[q * 32 + c], [=](double w) { return peak(w, c + 1, peakQ(q)); });
    all.emplace_back(cuts[0], firstOrderHighPass);
    // Only even Q indexes are listed, as the odd ones hold the same tables; each table must be
    // paired with the formula of its own slot.
    for (int q = 0; q < 89; q += 2)
        all.emplace_back(cuts[89 + q], [=](double w) { return secondOrderHighPass(w, cutQ(q)); });
    for (int c = 0; c < 36; ++c)
        all.emplace_back(shelves[c], [=](double w) { return firstOrderShelf(w, (c + 1) * 0.5); });
    for (int c = 0; c < 70; ++c)
        all.emplace_back(shelves[36 + c], [=](double w) { return cascadedShelf(w, (c + 1) * 0.5); });
    for (int q = 0; q < 113; q += 2)
        all.emplace_back(notches[q], [=](double w) { return notch(w, notchQ(q)); });
    for (int q = 0; q < 89; q += 2)
        all.emplace_back(scaledPeaks[q], [=](double w) { return peak(w, scaledPeakGainDb, scaledPeakQ(q)); });
    ASSERT_EQ(all.size(), 2238u);

    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::int16_t* table = all[i].first;
        const int count = valueCount(table);
        ASSERT_GT(count, 0) << i;
        // The outermost stored value is the first one of a symmetric table and the last one
        // otherwise. It must not be 0, or the table would hold a value that reading beyond it
        // gives anyway.
        const int last = table[2 + (symmetric(table) ? 0 : count - 1)];
        EXPECT_GE(std::abs(last), 1) << i;
        // The distance one unit past the stored part, if there is one.
        const int centre = EqResponse::centrePosition;
        // Distances count from the centre. A symmetric table starting at 38 has its next position
        // at 37, distance 203, taken on the upper side by symmetry; a cut of 386 values goes on at
        // position 386, distance 146. A table starting at 0 gives 241 and is passed over.
        const int next = symmetric(table) ? centre - table[1] + 1 : count - centre;
        if (next <= centre) {
            EXPECT_EQ(levelSteps(all[i].second(ratioAt(next))), 0) << i;
        }
    }
}

TEST(EqResponseTables, SizeAndContentRegression)
{
    // Two header words and the values of every distinct table, and a hash
    // of them all: a change of the recipe or the generator shows here.
    std::size_t bytes = 0;
    std::uint64_t hash = 14695981039346656037ull;
    for (Slots family : {peaks, cuts, shelves, notches, scaledPeaks}) {
        for (const std::int16_t* table : distinct(family)) {
            const int words = 2 + valueCount(table);
            // Two bytes a word: the first-order cut has 2 + 386 words and adds 776 bytes.
            bytes += 2 * static_cast<std::size_t>(words);
            for (int w = 0; w < words; ++w) {
                // The cast keeps a negative level from spreading its sign into the upper bits.
                // Each step depends on the one before, so the order of families, slots and words
                // is part of the expected hash.
                hash = (hash ^ static_cast<std::uint16_t>(table[w])) * 1099511628211ull;
            }
        }
    }
    EXPECT_EQ(bytes, 825846u);
    EXPECT_EQ(hash, 9630723029704474943ull);
}

TEST(EqResponseTables, PowerOfTwo)
{
    // An octave is 600 entries, so entry x holds 2 to the power x / 600.
    EXPECT_EQ(powerOfTwo[0], 1.0f);
    EXPECT_EQ(powerOfTwo[600], 2.0f);
    EXPECT_EQ(powerOfTwo[1200], 4.0f);
    EXPECT_EQ(powerOfTwo[1800], 8.0f);
    for (int x = 1; x < powerOfTwoCount; ++x)
        ASSERT_GT(powerOfTwo[x], powerOfTwo[x - 1]) << x;
}
