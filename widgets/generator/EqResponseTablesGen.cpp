// Writes widgets/eq/EqResponseTables.cpp below the output folder: the
// response tables of the EQ engine and the power-of-two table (layout in
// widgets/eq/EqResponseTables.h). The levels are the magnitude responses of
// the filters in EqResponseRecipe.h at whole frequency units, in 1/512 dB.
// A table stores its levels out to the last position whose level is not 0.
// Deterministic: the same recipe gives the same bytes.
//
// Usage: EqResponseTablesGen <output folder>

#include "widgets/generator/EqResponseRecipe.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Response = std::function<double(double w)>; // squared magnitude at relative frequency w

constexpr int kindSymmetric = 0;
constexpr int kindOneSided = 2;

struct Table {
    std::string name;
    int kind = kindSymmetric;
    int countWord = 0;
    std::vector<int> values;
};

// Positions first ... 240 of a response symmetric about the centre; first
// is the outermost position whose level is not 0.
Table symmetricTable(std::string name, const Response& response)
{
    std::vector<int> byDistance(EqRecipe::centrePosition + 1);
    for (int d = 0; d <= EqRecipe::centrePosition; ++d)
        byDistance[d] = EqRecipe::levelSteps(response(EqRecipe::ratioAt(d)));
    int reach = EqRecipe::centrePosition;
    while (reach > 0 && byDistance[reach] == 0)
        --reach;
    Table table{std::move(name), kindSymmetric, EqRecipe::centrePosition - reach, {}};
    for (int d = reach; d >= 0; --d)
        table.values.push_back(byDistance[d]);
    return table;
}

// Positions 0 ... count - 1 of a response with its plateau below the corner
// (position p at distance p - 240); the flat side ends after its last
// position whose level is not 0.
Table oneSidedTable(std::string name, const Response& response, int floor)
{
    std::vector<int> values(EqRecipe::oneSidedLength);
    for (int p = 0; p < EqRecipe::oneSidedLength; ++p)
        values[p] = EqRecipe::levelSteps(response(EqRecipe::ratioAt(p - EqRecipe::centrePosition)), floor);
    int length = EqRecipe::oneSidedLength;
    while (length > EqRecipe::centrePosition + 1 && values[length - 1] == 0)
        --length;
    values.resize(length);
    return Table{std::move(name), kindOneSided, length, std::move(values)};
}

std::string numbered(const char* stem, int a, int b = -1)
{
    char text[48];
    if (b < 0)
        std::snprintf(text, sizeof text, "%s%03d", stem, a);
    else
        std::snprintf(text, sizeof text, "%s%02d_%02d", stem, a, b);
    return text;
}

void writeTable(std::ostream& out, const Table& table)
{
    out << "constexpr std::int16_t " << table.name << "[] = {" << table.kind << ", " << table.countWord << ',';
    for (std::size_t i = 0; i < table.values.size(); ++i)
        out << (i % 20 == 0 ? "\n    " : " ") << table.values[i] << ',';
    out << "\n};\n";
}

// A slot array; an empty name is a null slot.
void writeSlots(std::ostream& out, const char* name, const char* count, const std::vector<std::string>& slots)
{
    out << "const std::int16_t* const " << name << "[] = {";
    for (std::size_t i = 0; i < slots.size(); ++i)
        out << (i % 8 == 0 ? "\n    " : " ") << (slots[i].empty() ? "nullptr" : slots[i]) << ',';
    out << "\n};\nstatic_assert(std::size(" << name << ") == " << count << ");\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: EqResponseTablesGen <output folder>\n";
        return 2;
    }
    using namespace EqRecipe;

    std::vector<Table> tables;
    std::vector<std::string> peakNames, cutNames, shelfNames, notchNames, scaledPeakNames;

    for (int q = 0; q < peakQCount; ++q) {
        for (int g = 1; g <= peakGainCount; ++g) {
            const double qValue = peakQ(q);
            tables.push_back(symmetricTable(numbered("peak", q, g), [&](double w) { return peak(w, g, qValue); }));
            peakNames.push_back(tables.back().name);
        }
    }

    tables.push_back(oneSidedTable("highPass1", firstOrderHighPass, firstOrderHighPassFloor));
    cutNames.assign(cutQCount, "highPass1");
    for (int q = 0; q < cutQCount; ++q) {
        if (q % 2 == 0) {
            const double qValue = cutQ(q);
            tables.push_back(oneSidedTable(
                numbered("highPass2_", q), [&](double w) { return secondOrderHighPass(w, qValue); }, levelFloor));
        }
        cutNames.push_back(tables.back().name);
    }

    for (int c = 0; c < shelfCount; ++c) {
        const double gain = (c + 1) * 0.5;
        tables.push_back(oneSidedTable(
            numbered("shelf", c), [&](double w) { return firstOrderShelf(w, gain); }, levelFloor));
        shelfNames.push_back(tables.back().name);
    }
    for (int c = 0; c < cascadedShelfCount; ++c) {
        const double gain = (c + 1) * 0.5;
        tables.push_back(oneSidedTable(
            numbered("cascadedShelf", c), [&](double w) { return cascadedShelf(w, gain); }, levelFloor));
        shelfNames.push_back(tables.back().name);
    }

    for (int q = 0; q < notchQCount; ++q) {
        if (q % 2 == 0) {
            const double qValue = notchQ(q);
            tables.push_back(symmetricTable(numbered("notch", q), [&](double w) { return notch(w, qValue); }));
        }
        notchNames.push_back(tables.back().name);
    }
    notchNames.emplace_back();

    for (int q = 0; q < scaledPeakQCount; ++q) {
        if (q % 2 == 0) {
            const double qValue = scaledPeakQ(q);
            tables.push_back(
                symmetricTable(numbered("scaledPeak", q), [&](double w) { return peak(w, scaledPeakGainDb, qValue); }));
        }
        scaledPeakNames.push_back(tables.back().name);
    }
    scaledPeakNames.emplace_back();

    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "// Generated by widgets/generator/EqResponseTablesGen.cpp from EqResponseRecipe.h; do not edit.\n\n"
         << "#include \"widgets/eq/EqResponseTables.h\"\n\n#include <iterator>\n\nnamespace EqResponse {\n\n"
         << "namespace {\n\n";
    for (const Table& table : tables)
        writeTable(text, table);
    text << "\n} // namespace\n\n";
    writeSlots(text, "peakSlots", "peakSlotCount", peakNames);
    writeSlots(text, "cutSlots", "cutSlotCount", cutNames);
    writeSlots(text, "shelfSlots", "shelfSlotCount", shelfNames);
    writeSlots(text, "notchSlots", "notchSlotCount", notchNames);
    writeSlots(text, "scaledPeakSlots", "scaledPeakSlotCount", scaledPeakNames);

    text << "const float powerOfTwo[] = {";
    for (int x = 0; x < 1801; ++x) {
        char number[32];
        std::snprintf(number, sizeof number, "%#.9gf", static_cast<double>(static_cast<float>(std::exp2(x / 600.0))));
        text << (x % 8 == 0 ? "\n    " : " ") << number << ',';
    }
    text << "\n};\nstatic_assert(std::size(powerOfTwo) == powerOfTwoCount);\n\n} // namespace EqResponse\n";

    const std::string path = std::string(argv[1]) + "/widgets/eq/EqResponseTables.cpp";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text.str();
    file.close();
    if (!file) {
        std::cerr << "EqResponseTablesGen: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}
