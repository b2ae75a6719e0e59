// Build-time host program: reads the address map source (one line per
// layout) and writes the constant address and width tables as a header and
// a source file. Any fault in the source stops the build with its line.
//
// Usage: sysex_address_map_gen <generated folder> <map source>
// writes parammodel/messaging/messages/SysExAddressTables.h and .cpp below the folder.
//
// Line format (blank lines and lines starting with # are skipped):
//   <table>[@HH.MM] ... [<count>] <index>=<entry> ...
// The tables of one line share its entries; HH.MM are each table's own high
// and mid bytes. An entry is LL (low byte, the table's high and mid bytes),
// MM.LL (own mid byte), HH.MM.LL (full address) or an em dash / "-" for no
// address, optionally followed by /2 or /4 for the number of data bytes
// (1 otherwise). Indices run from 0 without gaps. All values hexadecimal,
// 00 to 7F. Tables named ...NameAddrTable hold one-byte characters and get
// no width table.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    bool addressed = false;
    int high = 0;
    int mid = 0;
    int low = 0;
    int width = 0;
};

struct Table {
    std::string name;
    bool hasBlock = false;
    int high = 0;
    int mid = 0;
    int layout = 0;
};

struct Layout {
    std::vector<Table> tables;
    std::vector<std::string> entries; // as written; resolved per table
    int line = 0;
};

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    std::cerr << where << ": error: " << what << '\n';
    std::exit(1);
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::optional<int> parseByte(const std::string& text)
{
    if (text.size() != 2)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    if (value > 0x7F)
        return std::nullopt;
    return value;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

bool isNameTable(const std::string& name)
{
    return endsWith(name, "NameAddrTable");
}

std::string specTableName(const std::string& name)
{
    return name.substr(0, name.size() - std::string("AddrTable").size()) + "SpecTable";
}

Table parseTable(const std::string& token, const std::string& where)
{
    Table table;
    const auto at = token.find('@');
    table.name = token.substr(0, at);
    if (table.name.rfind("sysEx", 0) != 0 || !endsWith(table.name, "AddrTable"))
        fail(where, "table name '" + table.name + "' must start with sysEx and end with AddrTable");
    for (char c : table.name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            fail(where, "table name '" + table.name + "' is not an identifier");
    if (at != std::string::npos) {
        const auto bytes = split(token.substr(at + 1), '.');
        std::optional<int> high, mid;
        if (bytes.size() != 2 || !(high = parseByte(bytes[0])) || !(mid = parseByte(bytes[1])))
            fail(where, "block address of " + table.name + " must be HH.MM with bytes 00 to 7F");
        table.hasBlock = true;
        table.high = *high;
        table.mid = *mid;
    }
    return table;
}

Entry resolve(const std::string& text, const Table& table, const std::string& where)
{
    Entry entry;
    if (text == "\xE2\x80\x94" || text == "-")
        return entry;
    std::string address = text;
    entry.width = 1;
    if (const auto slash = text.find('/'); slash != std::string::npos) {
        address = text.substr(0, slash);
        const std::string width = text.substr(slash + 1);
        if (width != "2" && width != "4")
            fail(where, "data byte count '" + width + "' must be 2 or 4");
        if (isNameTable(table.name))
            fail(where, "name table " + table.name + " has one data byte per character");
        entry.width = width[0] - '0';
    }
    const auto bytes = split(address, '.');
    std::vector<int> values;
    for (const auto& byte : bytes) {
        const auto value = parseByte(byte);
        if (!value)
            fail(where, "address byte '" + byte + "' must be two hex digits, 00 to 7F");
        values.push_back(*value);
    }
    if (values.empty() || values.size() > 3)
        fail(where, "address '" + address + "' must be LL, MM.LL or HH.MM.LL");
    if (values.size() < 3 && !table.hasBlock)
        fail(where, "table " + table.name + " has no block address for '" + address + "'");
    entry.addressed = true;
    entry.high = values.size() == 3 ? values[0] : table.high;
    entry.mid = values.size() == 3 ? values[1] : values.size() == 2 ? values[0] : table.mid;
    entry.low = values.back();
    return entry;
}

std::vector<Layout> readMap(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot read the map source");
    std::vector<Layout> layouts;
    std::set<std::string> names;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        std::istringstream tokens(line);
        std::vector<std::string> words;
        for (std::string word; tokens >> word;)
            words.push_back(word);
        if (words.empty() || words[0][0] == '#')
            continue;

        Layout layout;
        layout.line = number;
        std::size_t i = 0;
        for (; i < words.size() && words[i][0] != '['; ++i) {
            layout.tables.push_back(parseTable(words[i], where));
            if (!names.insert(layout.tables.back().name).second)
                fail(where, "table " + layout.tables.back().name + " is listed twice");
        }
        if (layout.tables.empty() || i == words.size() || words[i].back() != ']')
            fail(where, "expected table names, then [count]");
        const long count = std::strtol(words[i].c_str() + 1, nullptr, 10);
        ++i;
        for (std::size_t index = 0; i < words.size(); ++i, ++index) {
            const auto equals = words[i].find('=');
            if (equals == std::string::npos || words[i].substr(0, equals) != std::to_string(index))
                fail(where, "entry '" + words[i] + "' must be " + std::to_string(index) + "=...");
            layout.entries.push_back(words[i].substr(equals + 1));
        }
        if (count <= 0 || static_cast<std::size_t>(count) != layout.entries.size())
            fail(where, "[" + std::to_string(count) + "] does not match the " + std::to_string(layout.entries.size()) +
                            " entries listed");
        for (auto& table : layout.tables)
            table.layout = static_cast<int>(layouts.size());
        layouts.push_back(std::move(layout));
    }
    if (layouts.empty())
        fail(path, "no tables");
    return layouts;
}

std::string hex(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        fail(path, "cannot write");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: sysex_address_map_gen <generated folder> <map source>\n";
        return 2;
    }
    const std::string outputs = std::string(argv[1]) + "/parammodel/messaging/messages/SysExAddressTables";
    const std::string source = argv[2];
    const auto layouts = readMap(source);

    const std::string banner = "// Generated from SysExAddressMap.txt at build time; do not edit.\n";
    std::ostringstream header;
    std::ostringstream body;
    std::ostringstream list;
    header << banner
           << "#pragma once\n\n#include \"parammodel/messaging/messages/SysExAddressMap.h\"\n\nnamespace CMA {\n\n";
    body << banner << "#include \"parammodel/messaging/messages/SysExAddressTables.h\"\n\nnamespace CMA {\n";

    for (const auto& layout : layouts) {
        for (const auto& table : layout.tables) {
            const std::string where = source + ":" + std::to_string(layout.line);
            const auto count = std::to_string(layout.entries.size());
            std::vector<Entry> entries;
            for (const auto& text : layout.entries)
                entries.push_back(resolve(text, table, where));
            const bool name = isNameTable(table.name);

            header << "extern CVLCMA_API const SysExAddress* const " << table.name << "[" << count << "];\n";
            if (!name)
                header << "extern CVLCMA_API const SysExSpec " << specTableName(table.name) << "[" << count << "];\n";

            std::string records;
            std::string pointers;
            std::string widths;
            int addressed = 0;
            for (const auto& entry : entries) {
                if (entry.addressed) {
                    records += "    {" + hex(entry.high) + ", " + hex(entry.mid) + ", " + hex(entry.low) + "},\n";
                    pointers += "    &" + table.name + "Records[" + std::to_string(addressed++) + "],\n";
                } else {
                    pointers += "    nullptr,\n";
                }
                widths += "    " + std::to_string(entry.width) + ",\n";
            }
            body << "\n";
            if (addressed > 0)
                body << "namespace {\nconstexpr SysExAddress " << table.name << "Records[] = {\n"
                     << records << "};\n} // namespace\n";
            body << "const SysExAddress* const " << table.name << "[" << count << "] = {\n" << pointers << "};\n";
            if (!name)
                body << "const SysExSpec " << specTableName(table.name) << "[" << count << "] = {\n"
                     << widths << "};\n";

            list << "    {\"" << table.name << "\", " << table.name << ", "
                 << (name ? "nullptr" : specTableName(table.name)) << ", " << count << ", "
                 << (table.hasBlock ? "true" : "false") << ", " << hex(table.high) << ", " << hex(table.mid) << ", "
                 << table.layout << "},\n";
        }
    }

    header << "\n} // namespace CMA\n";
    body << "\nnamespace {\nconstexpr SysExAddressTableInfo kTables[] = {\n"
         << list.str() << "};\n} // namespace\n\n"
         << "std::span<const SysExAddressTableInfo> sysExAddressTables()\n{\n    return kTables;\n}\n\n"
         << "} // namespace CMA\n";

    writeFile(outputs + ".h", header.str());
    writeFile(outputs + ".cpp", body.str());
    return 0;
}
