// Reads core/names/ParameterNames.txt and writes the counted constant tables
// core/names/ParameterNameTables.h into the build tree's generated/ folder.
//     ParameterNamesGen <generated dir> <ParameterNames.txt>
// A malformed line, an unknown table or parameter, or a number that does
// not fit stops it with a message naming the line.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(int line, const std::string& why)
{
    std::fprintf(stderr, "ParameterNames.txt:%d: %s\n", line, why.c_str());
    std::exit(1);
}

std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

struct Range {
    int first = -1;
    int last = -1;
};

Range range(const std::string& text, int line)
{
    static const std::regex form(R"((\d+)-(\d+))");
    std::smatch m;
    if (text == "-")
        return {};
    if (!std::regex_match(text, m, form))
        fail(line, "not a range: " + text);
    const Range r{std::stoi(m[1]), std::stoi(m[2])};
    if (r.first > r.last || r.last > 32767)
        fail(line, "bad range: " + text);
    return r;
}

int number16(const std::string& text, int line)
{
    const long value = std::stol(text);
    if (value < -32768 || value > 32767)
        fail(line, "does not fit 16 bits: " + text);
    return static_cast<int>(value);
}

struct Param {
    std::string name;
    int param;
    int valueIndex;
};

struct Table {
    std::string name;
    int block;
    Range channels;
    Range instances;
    int first;
    int count;
    std::string node;
};

struct Output {
    std::ostringstream rows;
    int count = 0;
};

void writeArray(std::ostream& out, const char* type, const char* name, const Output& array)
{
    out << "inline constexpr " << type << ' ' << name << "[] = {\n" << array.rows.str() << "};\n";
    out << "static_assert(std::size(" << name << ") == " << array.count << ");\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <generated dir> <ParameterNames.txt>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    static const std::regex tableLine(
        R"(table (k\w+) block (\d+) channels (\S+) instances (\S+) from (\d+) node ([\w.]+))");
    static const std::regex paramLine(R"( +(?:\((\d+)\) )?(k\w+)(?: \[(\d+)\])?)");
    static const std::regex insideLine(
        R"(inside (\d+) (\d+) (k\w+) (k\w+) channels (\S+) range (\d+)-(\d+) default (\d+))");
    static const std::regex listLine(R"((indexUsed|forceUpdate|type|host) (k\w+)((?: \d+)+))");
    static const std::regex hostInsideLine(R"(hostInside (\d+) (\d+) (\d+))");
    static const std::regex twinLine(R"(twin ([\w.]+) (\d+) (\d+) ([\w.]+) (\d+) (\d+) (\d+))");

    std::vector<Param> params;
    std::vector<Table> tables;
    std::map<std::string, std::set<int>> known;
    Output insides, indexUsed, forceUpdate, types, hosts, hostInsides, twins;
    std::map<std::string, Output*> lists = {
        {"indexUsed", &indexUsed}, {"forceUpdate", &forceUpdate}, {"type", &types}, {"host", &hosts}};

    std::string line;
    int number = 0;
    Table* open = nullptr;
    int next = 0;
    std::smatch m;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        if (open != nullptr) {
            if (line == "end") {
                open->count = static_cast<int>(params.size()) - open->first;
                if (open->count == 0)
                    fail(number, "a table without parameters");
                open = nullptr;
                continue;
            }
            if (!std::regex_match(line, m, paramLine))
                fail(number, "not a parameter: " + line);
            if (m[1].matched) {
                const int skip = number16(m[1], number);
                if (skip < next)
                    fail(number, "the numbering goes back");
                next = skip;
            }
            const int valueIndex = m[3].matched ? number16(m[3], number) : next - 1;
            if (valueIndex < 0)
                fail(number, "no value index for " + std::string(m[2]));
            if (!known[open->name].insert(next).second)
                fail(number, "parameter number twice");
            params.push_back({m[2], next, valueIndex});
            ++next;
            continue;
        }
        if (std::regex_match(line, m, tableLine)) {
            if (known.count(m[1]))
                fail(number, "table twice: " + std::string(m[1]));
            known[m[1]];
            tables.push_back({m[1], number16(m[2], number), range(m[3], number), range(m[4], number),
                              static_cast<int>(params.size()), 0, m[6]});
            if (tables.back().channels.first < 0)
                fail(number, "a table needs its channels");
            open = &tables.back();
            next = number16(m[5], number);
        } else if (std::regex_match(line, m, insideLine)) {
            const Range channels = range(m[5], number);
            insides.rows << "    {" << number16(m[1], number) << ", " << number16(m[2], number) << ", " << quoted(m[3])
                         << ", " << quoted(m[4]) << ", " << channels.first << ", " << channels.last << ", " << m[6]
                         << ", " << m[7] << ", " << m[8] << "},\n";
            ++insides.count;
        } else if (std::regex_match(line, m, listLine)) {
            const std::string table = m[2];
            if (!known.count(table))
                fail(number, "unknown table " + table);
            std::istringstream numbers(m[3]);
            Output& out = *lists.at(m[1]);
            for (int param; numbers >> param;) {
                if (!known[table].count(param))
                    fail(number, table + " has no parameter " + std::to_string(param));
                out.rows << "    {" << quoted(table) << ", " << param << "},\n";
                ++out.count;
            }
        } else if (std::regex_match(line, m, hostInsideLine)) {
            hostInsides.rows << "    {" << number16(m[1], number) << ", " << number16(m[2], number) << ", "
                             << number16(m[3], number) << "},\n";
            ++hostInsides.count;
        } else if (std::regex_match(line, m, twinLine)) {
            twins.rows << "    {" << quoted(m[1]) << ", " << m[2] << ", " << m[3] << ", " << quoted(m[4]) << ", "
                       << m[5] << ", " << m[6] << ", " << m[7] << "},\n";
            ++twins.count;
        } else {
            fail(number, "unknown line: " + line);
        }
    }
    if (open != nullptr)
        fail(number, "table " + open->name + " has no end");

    Output paramRows, tableRows;
    for (const Param& p : params)
        paramRows.rows << "    {" << quoted(p.name) << ", " << p.param << ", " << p.valueIndex << "},\n";
    paramRows.count = static_cast<int>(params.size());
    for (const Table& t : tables)
        tableRows.rows << "    {" << quoted(t.name) << ", " << t.block << ", " << t.channels.first << ", "
                       << t.channels.last << ", " << t.instances.first << ", " << t.instances.last << ", " << t.first
                       << ", " << t.count << ", " << quoted(t.node) << "},\n";
    tableRows.count = static_cast<int>(tables.size());

    std::ostringstream out;
    out << "#pragma once\n\n// Written by ParameterNamesGen from core/names/ParameterNames.txt.\n\n"
        << "#include \"core/names/ParameterNameTypes.h\"\n\n#include <iterator>\n\nnamespace N4VNames {\n\n";
    writeArray(out, "ParamEntry", "kParams", paramRows);
    writeArray(out, "TableEntry", "kTables", tableRows);
    writeArray(out, "InsideEntry", "kInsides", insides);
    writeArray(out, "TableParam", "kIndexUsed", indexUsed);
    writeArray(out, "TableParam", "kForceUpdate", forceUpdate);
    writeArray(out, "TableParam", "kTypeParams", types);
    writeArray(out, "TableParam", "kHostParams", hosts);
    writeArray(out, "InsideAddress", "kHostInsides", hostInsides);
    writeArray(out, "TwinRun", "kTwins", twins);
    out << "} // namespace N4VNames\n";

    const std::string path = std::string(argv[1]) + "/core/names/ParameterNameTables.h";
    std::ofstream file(path, std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
