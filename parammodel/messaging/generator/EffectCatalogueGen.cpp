// Writes the effect catalogue (parammodel/messaging/messages/EffectCatalogueData.cpp
// below the output folder) from three reviewed source files:
//   EffectCatalogue.txt   kinds, categories, types, row names, presets and
//                         the preset values the instrument documents;
//   EffectValueNames.txt  the value-name tables: ends, ranges and the rule
//                         of the names between;
//   EffectRows.txt        the binding, range and centre of every used row.
// The preset values left open are designed here: preset 0 holds a neutral
// value per used row (or a documented preset's values, matched by row name
// across kinds), preset k steps from it through each row's range by a fixed
// stride. The output is deterministic and ends with a hash of its tables.
//
// Usage: EffectCatalogueGen <output folder> <catalogue> <value names> <rows>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto bar = line.find('|', start);
        fields.push_back(line.substr(start, bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

std::vector<std::vector<std::string>> readRecords(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    std::vector<std::vector<std::string>> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        records.push_back(split(line));
    }
    return records;
}

long toInt(const std::string& text, int base = 10)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, base);
    if (text.empty() || *end != '\0')
        fail("not a number: \"" + text + "\"");
    return value;
}

double toDouble(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        fail("not a number: \"" + text + "\"");
    return value;
}

std::string printf1(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string printfInt(const std::string& format, long value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<int>(value));
    return buffer;
}

// ---- value-name rules

// One number format: printf text, optional division by 1000 ("k"), zero
// written without sign ("!"), used below a limit.
struct NumberFormat {
    std::string printf;
    bool kilo = false;
    bool unsignedZero = false;
    double limit = INFINITY;
};

std::vector<NumberFormat> parseFormats(const std::string& spec)
{
    std::vector<NumberFormat> formats;
    std::stringstream parts(spec);
    std::string part;
    while (std::getline(parts, part, ';')) {
        NumberFormat f;
        const auto at = part.find('@');
        if (at != std::string::npos) {
            f.limit = toDouble(part.substr(at + 1));
            part = part.substr(0, at);
        }
        if (!part.empty() && part[0] == 'k') {
            f.kilo = true;
            part = part.substr(1);
        }
        if (!part.empty() && part.back() == '!') {
            f.unsignedZero = true;
            part.pop_back();
        }
        f.printf = part;
        formats.push_back(f);
    }
    if (formats.empty())
        fail("empty number format");
    return formats;
}

int decimalsOf(const std::string& printf)
{
    const auto dot = printf.find('.');
    return dot == std::string::npos ? 0 : std::atoi(printf.c_str() + dot + 1);
}

// The text of x and the smallest step it can show.
std::string formatNumber(const std::vector<NumberFormat>& formats, const std::string& unit, double x, double* step)
{
    if (std::fabs(x) < 1e-9)
        x = 0.0;
    const NumberFormat* f = &formats.back();
    for (const NumberFormat& candidate : formats)
        if (std::fabs(x) < candidate.limit) {
            f = &candidate;
            break;
        }
    const double shown = f->kilo ? x / 1000.0 : x;
    std::string text = printf1(f->printf.c_str(), shown);
    if (f->unsignedZero && std::fabs(std::strtod(text.c_str(), nullptr)) == 0.0 && (text[0] == '+' || text[0] == '-'))
        text.erase(0, 1);
    if (step != nullptr)
        *step = std::pow(10.0, -decimalsOf(f->printf)) * (f->kilo ? 1000.0 : 1.0);
    return text + (f->kilo ? "k" : "") + unit;
}

// The number a name shows (k multiplies by 1000).
double numberOf(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != nullptr && *end == 'k')
        value *= 1000.0;
    return value;
}

const std::vector<std::string>& frequencyList()
{
    static const std::vector<std::string> list = {
        "20",   "22",   "25",    "28",    "32",    "36",    "40",    "45",    "50",   "56",   "63",   "70",   "80",
        "90",   "100",  "110",   "125",   "140",   "160",   "180",   "200",   "225",  "250",  "280",  "315",  "355",
        "400",  "450",  "500",   "560",   "630",   "700",   "800",   "900",   "1.0k", "1.1k", "1.2k", "1.4k", "1.6k",
        "1.8k", "2.0k", "2.2k",  "2.5k",  "2.8k",  "3.2k",  "3.6k",  "4.0k",  "4.5k", "5.0k", "5.6k", "6.3k", "7.0k",
        "8.0k", "9.0k", "10.0k", "11.0k", "12.0k", "14.0k", "16.0k", "18.0k", "20.0k"};
    if (list.size() != 61)
        fail("the frequency list has 61 entries");
    return list;
}

// The R40 preferred numbers from 16 Hz to 40 kHz.
std::vector<std::string> r40List()
{
    static const double mantissas[40] = {10,   10.6, 11.2, 11.8, 12.5, 13.2, 14,   15,   16,   17,   18, 19,   20, 21.2,
                                         22.4, 23.6, 25,   26.5, 28,   30,   31.5, 33.5, 35.5, 37.5, 40, 42.5, 45, 47.5,
                                         50,   53,   56,   60,   63,   67,   71,   75,   80,   85,   90, 95};
    std::vector<std::string> list;
    for (int p = 8; p <= 144; ++p) {
        const double value = mantissas[p % 40] * std::pow(10.0, p / 40);
        if (value < 100)
            list.push_back(printf1("%.1f", value));
        else if (value < 1000)
            list.push_back(printf1("%.0f", value));
        else if (value < 10000)
            list.push_back(printf1("%.2fk", value / 1000));
        else
            list.push_back(printf1("%.1fk", value / 1000));
    }
    if (list.size() != 137)
        fail("the R40 list has 137 entries");
    return list;
}

std::vector<std::string> qList()
{
    std::vector<std::string> list;
    for (int k = 0; k <= 60; ++k)
        list.push_back(printf1("%.2f", 0.5 * std::pow(2.0, k / 12.0)));
    return list;
}

// Reverb times in seconds by index, 70 entries.
std::vector<std::string> reverbTimes(const std::string& which)
{
    std::vector<double> times;
    if (which == "hall") {
        for (int i = 0; i <= 47; ++i)
            times.push_back(0.3 + i * 0.1);
        for (int i = 0; i <= 17; ++i)
            times.push_back(5.5 + i * 0.5);
        for (double t : {15.0, 16.0, 17.0, 18.0})
            times.push_back(t);
    } else if (which == "room") {
        for (int i = 0; i <= 67; ++i)
            times.push_back(0.3 + i * 0.1);
        times.push_back(8.0);
        times.push_back(10.0);
    } else {
        for (int i = 0; i <= 47; ++i)
            times.push_back(0.3 + i * 0.1);
        for (int i = 0; i <= 9; ++i)
            times.push_back(5.5 + i * 0.5);
        for (int i = 0; i <= 9; ++i)
            times.push_back(11.0 + i);
        times.push_back(25.0);
        times.push_back(30.0);
    }
    if (times.size() != 70)
        fail("a reverb-time list has 70 entries");
    std::vector<std::string> list;
    for (double t : times)
        list.push_back(printf1("%.1f", t));
    return list;
}

const std::vector<std::string>& noteLadder()
{
    static const std::vector<std::string> ladder = {
        "32nd/3", "32nd",  "16th/3", "32nd.",  "8th/5",  "16th",    "8th/3",  "16th.",  "8th",    "4th/3",
        "8th.",   "4th",   "2nd/3",  "4th.",   "2nd",    "whole/3", "2nd.",   "4thX4",  "4thX5",  "4thX6",
        "4thX7",  "4thX8", "4thX9",  "4thX10", "4thX11", "4thX12",  "4thX13", "4thX14", "4thX15", "4thX16"};
    return ladder;
}

struct ValueTable {
    int id = 0;
    long min = 0;
    long max = 0;
    char kind = '?';
    std::string rule;
    // Indexed by value, 0 to max.
    std::vector<std::string> names;
};

ValueTable buildTable(const std::vector<std::string>& f)
{
    // table|id|first|last|min|max|class|rule...
    if (f.size() < 8)
        fail("short table record");
    ValueTable t;
    t.id = static_cast<int>(toInt(f[1]));
    t.min = toInt(f[4]);
    t.max = toInt(f[5]);
    t.kind = f[6].empty() ? '?' : f[6][0];
    t.rule = f[7];
    if (t.min < 0 || t.max < t.min || t.max > 16383)
        fail("table " + f[1] + ": bad range");
    t.names.assign(static_cast<std::size_t>(t.max + 1), "");
    const std::vector<std::string> args(f.begin() + 8, f.end());
    auto& names = t.names;
    if (t.rule == "names") {
        if (static_cast<long>(args.size()) != t.max - t.min + 1)
            fail("table " + f[1] + ": name count");
        for (long v = t.min; v <= t.max; ++v)
            names[v] = args[v - t.min];
    } else if (t.rule == "interp") {
        if (args.size() < 4)
            fail("table " + f[1] + ": interp needs a format, a unit and two anchors");
        const auto formats = parseFormats(args[0]);
        const std::string& unit = args[1];
        struct Anchor {
            long value;
            double number;
            bool geometric;
        };
        std::vector<Anchor> anchors;
        for (std::size_t i = 2; i < args.size(); ++i) {
            const auto parts = split(std::string(args[i]).replace(args[i].find(':'), 1, "|"));
            std::string rest = parts[1];
            bool geometric = false;
            const auto colon = rest.find(':');
            if (colon != std::string::npos) {
                geometric = rest.substr(colon + 1) == "geo";
                rest = rest.substr(0, colon);
            }
            anchors.push_back({toInt(parts[0]), toDouble(rest), geometric});
        }
        double previous = -INFINITY;
        // Values before the first anchor (at most the first end) are named
        // by the ends alone.
        const long start = std::max(t.min, anchors.front().value);
        for (long v = start; v <= t.max; ++v) {
            double x = anchors.front().number;
            if (v >= anchors.back().value)
                x = anchors.back().number;
            else
                for (std::size_t i = 0; i + 1 < anchors.size(); ++i) {
                    const Anchor& a = anchors[i];
                    const Anchor& b = anchors[i + 1];
                    if (v < a.value || v > b.value)
                        continue;
                    const double r = static_cast<double>(v - a.value) / static_cast<double>(b.value - a.value);
                    x = a.geometric ? a.number * std::pow(b.number / a.number, r)
                                    : a.number + (b.number - a.number) * r;
                    break;
                }
            double step = 0;
            std::string text = formatNumber(formats, unit, x, &step);
            // Neighbours that format alike move to the next step.
            while (numberOf(text) <= previous && v > start) {
                x = previous + step;
                text = formatNumber(formats, unit, x, &step);
            }
            previous = numberOf(text);
            names[v] = text;
        }
    } else if (t.rule == "list") {
        if (args.size() != 2)
            fail("table " + f[1] + ": list needs a source and a unit");
        std::vector<std::string> source;
        if (args[0] == "freq61")
            source = frequencyList();
        else if (args[0] == "r40")
            source = r40List();
        else if (args[0] == "q61")
            source = qList();
        else if (args[0] == "hall" || args[0] == "room" || args[0] == "model")
            source = reverbTimes(args[0]);
        else
            fail("table " + f[1] + ": unknown list " + args[0]);
        if (t.max >= static_cast<long>(source.size()))
            fail("table " + f[1] + ": beyond its list");
        for (long v = t.min; v <= t.max; ++v)
            names[v] = source[v] + args[1];
    } else if (t.rule == "balance") {
        if (args.size() != 4)
            fail("table " + f[1] + ": balance needs centre, below, centre name, above");
        const long centre = toInt(args[0]);
        for (long v = t.min; v <= t.max; ++v)
            names[v] = v < centre    ? printfInt(args[1], centre - v)
                       : v == centre ? args[2]
                                     : printfInt(args[3], v - centre);
    } else if (t.rule == "note") {
        if (t.max >= static_cast<long>(noteLadder().size()))
            fail("table " + f[1] + ": beyond the note ladder");
        for (long v = t.min; v <= t.max; ++v)
            names[v] = noteLadder()[v];
    } else if (t.rule == "srate") {
        for (long v = t.min; v <= t.max; ++v) {
            const double hz = 44100.0 / static_cast<double>(v + 1);
            names[v] = hz >= 10000  ? printf1("%.1fkHz", hz / 1000)
                       : hz >= 1000 ? printf1("%.2fkHz", hz / 1000)
                                    : printf1("%.1fHz", hz);
        }
    } else if (t.rule == "log20") {
        if (args.size() != 3)
            fail("table " + f[1] + ": log20 needs full scale, format, unit");
        const double full = toDouble(args[0]);
        for (long v = std::max(t.min, 1L); v <= t.max; ++v)
            names[v] = printf1(args[1].c_str(), 20.0 * std::log10(static_cast<double>(v) / full)) + args[2];
    } else {
        fail("table " + f[1] + ": unknown rule " + t.rule);
    }
    // The ends are the instrument's, byte for byte.
    names[t.min] = f[2];
    names[t.max] = f[3];
    return t;
}

// ---- the catalogue

struct Row {
    std::string name;
    std::string binding; // table id, "format", "number"; empty: unused
    long min = 0;
    long max = 0;
    long centre = 0;
    int table = 0;
    // The neutral value of preset 0.
    long neutral() const
    {
        if (binding == "format")
            return std::min(std::max(3800L, min), max);
        if (centre != min)
            return centre;
        if (isList)
            return min;
        return min + (max - min) / 2;
    }
    bool isList = false;
};

struct Type {
    std::string msb;
    std::string lsb;
    std::string name;
    long category = 0;
    std::vector<Row> rows;
    std::vector<std::string> presetNames;
    std::map<std::string, std::vector<long>> documented;
};

struct Kind {
    std::string ident;
    long parameters = 0;
    long defaultType = 0;
    std::vector<std::vector<std::string>> categories;
    std::vector<Type> types;
};

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            fail("unexpected character in \"" + text + "\"");
        out += c;
    }
    return out + "\"";
}

std::uint32_t fnv1a(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

int run(int argc, char** argv)
{
    if (argc != 5)
        fail("usage: EffectCatalogueGen <output folder> <catalogue> <value names> <rows>");
    const std::string outPath = std::string(argv[1]) + "/parammodel/messaging/messages/EffectCatalogueData.cpp";

    std::map<int, ValueTable> tables;
    for (const auto& f : readRecords(argv[3])) {
        if (f[0] != "table")
            fail("unknown record " + f[0]);
        ValueTable t = buildTable(f);
        if (tables.count(t.id) != 0)
            fail("table " + f[1] + " twice");
        tables[t.id] = std::move(t);
    }
    if (tables.size() != 110 || tables.begin()->first != 1 || tables.rbegin()->first != 110)
        fail("there are 110 value-name tables, numbered 1 to 110");

    std::vector<Kind> kinds;
    for (const auto& f : readRecords(argv[2])) {
        if (f[0] == "kind" && f.size() == 4) {
            kinds.push_back({f[1], toInt(f[2]), toInt(f[3]), {}, {}});
        } else if (kinds.empty()) {
            fail("a record before the first kind");
        } else if (f[0] == "category" && f.size() == 4) {
            kinds.back().categories.push_back(f);
        } else if (f[0] == "type" && f.size() == 5) {
            Type t;
            t.msb = f[1];
            t.lsb = f[2];
            t.name = f[3];
            t.category = toInt(f[4]);
            kinds.back().types.push_back(t);
        } else if (f[0] == "rows" && !kinds.back().types.empty()) {
            Type& t = kinds.back().types.back();
            if (static_cast<long>(f.size()) - 1 != kinds.back().parameters)
                fail(t.name + ": wrong row count");
            for (std::size_t i = 1; i < f.size(); ++i) {
                Row r;
                r.name = f[i];
                t.rows.push_back(r);
            }
        } else if (f[0] == "presets" && !kinds.back().types.empty()) {
            kinds.back().types.back().presetNames.assign(f.begin() + 1, f.end());
        } else if (f[0] == "values" && !kinds.back().types.empty() && f.size() >= 2) {
            std::vector<long> values;
            for (std::size_t i = 2; i < f.size(); ++i)
                values.push_back(toInt(f[i]));
            values.resize(static_cast<std::size_t>(kinds.back().parameters), 0);
            kinds.back().types.back().documented[f[1]] = values;
        } else {
            fail("bad catalogue record " + f[0]);
        }
    }

    std::map<std::string, Kind*> byIdent;
    for (Kind& k : kinds)
        byIdent[k.ident] = &k;
    for (const auto& f : readRecords(argv[4])) {
        // row|kind|type|parameter|name|binding|min|max|centre
        if (f[0] != "row" || f.size() != 9 || byIdent.count(f[1]) == 0)
            fail("bad row record");
        Kind& k = *byIdent[f[1]];
        const long type = toInt(f[2]);
        const long parameter = toInt(f[3]);
        if (type < 0 || type >= static_cast<long>(k.types.size()) || parameter < 1 || parameter > k.parameters)
            fail("row beyond its kind: " + f[4]);
        Row& r = k.types[type].rows[parameter - 1];
        if (r.name != f[4] || r.name == "---" || !r.binding.empty())
            fail("row " + f[4] + " does not match the catalogue");
        r.binding = f[5];
        r.min = toInt(f[6]);
        r.max = toInt(f[7]);
        r.centre = toInt(f[8]);
        if (r.min < 0 || r.max < r.min || r.max > 16383 || r.centre < r.min || r.centre > r.max)
            fail("row " + f[4] + ": bad range");
        if (r.binding != "format" && r.binding != "number") {
            r.table = static_cast<int>(toInt(r.binding));
            const ValueTable& t = tables.at(r.table);
            if (t.min != r.min || t.max != r.max)
                fail("row " + f[4] + ": range differs from its table");
            r.isList = t.kind == 'E' || t.kind == 'D' || t.kind == 'N' || t.rule == "names";
        }
    }
    for (const Kind& k : kinds)
        for (const Type& t : k.types)
            for (const Row& r : t.rows)
                if ((r.name == "---") != r.binding.empty())
                    fail(t.name + ": row " + r.name + " has no binding");

    // Preset 0 of every type: documented values where a kind documents the
    // type, matched by row name in the other kinds; else neutral values.
    auto documentedValue = [&](const std::string& typeName, const std::string& rowName, long& out) {
        for (const Kind& k : kinds)
            for (const Type& t : k.types)
                if (t.name == typeName && !t.documented.empty() && !t.presetNames.empty()) {
                    const auto it = t.documented.find(t.presetNames[0]);
                    if (it == t.documented.end())
                        continue;
                    for (std::size_t i = 0; i < t.rows.size(); ++i)
                        if (t.rows[i].name == rowName && !t.rows[i].binding.empty()) {
                            out = it->second[i];
                            return true;
                        }
                }
        return false;
    };

    std::ostringstream body;
    body << "namespace {\n\n";
    for (const auto& [id, t] : tables) {
        body << "const char* const valueNames" << id << "[] = {";
        for (std::size_t v = 0; v < t.names.size(); ++v)
            body << (v % 8 == 0 ? "\n    " : " ") << quoted(t.names[v]) << ",";
        body << "\n};\n";
    }
    body << "const char* const unusedNames[] = {\"----\"};\n\n";

    for (const Kind& k : kinds) {
        for (std::size_t ti = 0; ti < k.types.size(); ++ti) {
            const Type& t = k.types[ti];
            if (t.presetNames.empty())
                fail(t.name + ": no presets");
            const std::string prefix = k.ident + "Type" + std::to_string(ti);
            body << "const EffectParameterRow " << prefix << "Rows[] = {\n";
            for (const Row& r : t.rows) {
                if (r.binding.empty()) {
                    body << "    {\"---\", 0, 0, 0, 0, unusedNames, 0},\n";
                    continue;
                }
                body << "    {" << quoted(r.name) << ", " << (r.max - r.min + 1) << ", " << r.max << ", " << r.min
                     << ", " << r.centre << ", "
                     << (r.table != 0 ? "valueNames" + std::to_string(r.table) : std::string("nullptr")) << ", "
                     << (r.binding == "format" ? 1 : 0) << "},\n";
            }
            body << "};\n";
            std::vector<long> first(t.rows.size(), 0);
            const auto doc = t.documented.find(t.presetNames[0]);
            for (std::size_t i = 0; i < t.rows.size(); ++i) {
                const Row& r = t.rows[i];
                if (doc != t.documented.end()) {
                    first[i] = doc->second[i];
                } else if (!r.binding.empty()) {
                    long v = r.neutral();
                    if (documentedValue(t.name, r.name, v))
                        v = std::min(std::max(v, r.min), r.max);
                    first[i] = v;
                }
            }
            for (std::size_t p = 0; p < t.presetNames.size(); ++p) {
                body << "const std::uint16_t " << prefix << "Preset" << p << "[] = {";
                for (std::size_t i = 0; i < t.rows.size(); ++i) {
                    const Row& r = t.rows[i];
                    long v = 0;
                    if (p == 0) {
                        v = first[i];
                    } else if (!r.binding.empty()) {
                        const long n = r.max - r.min + 1;
                        const long stride = std::max(1L, (7 * n) / 23);
                        v = r.min + ((first[i] - r.min) + static_cast<long>(p) * stride) % n;
                    }
                    if (!r.binding.empty() && (v < r.min || v > r.max))
                        fail(t.name + ": preset value out of range in " + r.name);
                    body << (i == 0 ? "" : ", ") << v;
                }
                body << "};\n";
            }
            body << "const EffectPreset " << prefix << "Presets[] = {\n";
            for (std::size_t p = 0; p < t.presetNames.size(); ++p)
                body << "    {" << quoted(t.presetNames[p]) << ", " << prefix << "Preset" << p << "},\n";
            body << "};\n\n";
        }
    }
    body << "} // namespace\n\n";

    for (const Kind& k : kinds) {
        body << "const BankSelect " << k.ident << "TypeTable[] = {\n";
        for (const Type& t : k.types)
            body << "    {0x" << t.msb << ", 0x" << t.lsb << "}, // " << t.name << "\n";
        body << "};\n";
        body << "const EffectCategory " << k.ident << "CategoryTable[] = {\n";
        for (const auto& c : k.categories)
            body << "    {" << quoted(c[1]) << ", " << quoted(c[2]) << ", " << toInt(c[3]) << "},\n";
        body << "};\n";
        body << "const EffectParameterSpecTable " << k.ident << "ParameterSpecTable[] = {\n";
        for (std::size_t ti = 0; ti < k.types.size(); ++ti) {
            const std::string prefix = k.ident + "Type" + std::to_string(ti);
            body << "    {" << quoted(k.types[ti].name) << ", " << prefix << "Rows, " << prefix << "Presets, "
                 << k.types[ti].presetNames.size() << "},\n";
        }
        body << "};\n\n";
    }
    body << "const EffectValueNameTable effectValueNameTables[] = {\n";
    for (const auto& [id, t] : tables)
        body << "    {" << t.min << ", " << t.max << ", valueNames" << id << "},\n";
    body << "};\n";

    const std::string tablesText = body.str();
    std::ostringstream out;
    out << "// Generated by EffectCatalogueGen from parammodel/messaging/messages/catalogue/. Do not edit.\n\n"
        << "#include \"parammodel/messaging/messages/EffectCatalogue.h\"\n\n"
        << "namespace CMA {\n\n"
        << tablesText << "\nconst std::uint32_t effectCatalogueHash = 0x" << std::hex << fnv1a(tablesText)
        << "u;\n\n} // namespace CMA\n";

    const std::string temporary = outPath + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            fail("cannot write " + temporary);
        file << out.str();
        if (!file.flush())
            fail("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), outPath.c_str()) != 0)
        fail("cannot write " + outPath);
    return 0;
}

} // namespace

// The effect editors' table program includes this file for its value-name
// rules and brings its own main.
#ifndef TIRN_VALUE_NAME_RULES_ONLY
int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "EffectCatalogueGen: " << error.what() << "\n";
        return 1;
    }
}
#endif
