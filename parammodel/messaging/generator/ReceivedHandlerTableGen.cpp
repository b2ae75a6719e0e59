// Turns the receive-handler table source (one row per line: high, middle
// run, low bytes, area node, handler class, address table, handler count,
// data bytes) into a constant array for the handler tree's tests, checking
// each row's shape on the way.
//
//   received_handler_table_gen <generated folder> <table source>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    std::cerr << where << ": " << what << "\n";
    std::exit(1);
}

bool isHexByte(const std::string& text)
{
    return text.size() == 2 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// "*", one byte, a run AA-BB, or a comma list of bytes and runs.
bool isByteList(const std::string& text)
{
    if (text == "*")
        return true;
    std::stringstream stream(text);
    std::string item;
    bool any = false;
    while (std::getline(stream, item, ',')) {
        const auto dash = item.find('-');
        if (dash == std::string::npos ? !isHexByte(item)
                                      : !isHexByte(item.substr(0, dash)) || !isHexByte(item.substr(dash + 1)))
            return false;
        any = true;
    }
    return any;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: received_handler_table_gen <generated folder> <table source>\n";
        return 2;
    }
    std::ifstream input(argv[2]);
    if (!input)
        fail(argv[2], "cannot be read");
    std::ostringstream rows;
    std::string line;
    int number = 0;
    int count = 0;
    while (std::getline(input, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = std::string(argv[2]) + ":" + std::to_string(number);
        std::stringstream stream(line);
        std::vector<std::string> fields;
        for (std::string field; stream >> field;)
            fields.push_back(field);
        if (fields.size() != 8)
            fail(where, "a row has 8 fields");
        if (!isHexByte(fields[0]) || !isByteList(fields[1]) || !isByteList(fields[2]))
            fail(where, "high, middle and low must be hexadecimal bytes");
        rows << "    {0x" << fields[0];
        for (std::size_t i = 1; i < fields.size(); ++i)
            rows << ", " << quoted(fields[i]);
        rows << "},\n";
        ++count;
    }
    if (count == 0)
        fail(argv[2], "holds no row");

    const std::string path = std::string(argv[1]) + "/parammodel/messaging/received/ReceivedHandlerRows.h";
    std::ofstream output(path);
    output << "// Generated from tests/ReceivedHandlerTable.txt at build time; do not edit.\n"
              "#pragma once\n\n#include <cstdint>\n\nnamespace CMA::Testing {\n\n"
              "struct ReceivedHandlerRow {\n"
              "    std::uint8_t high;\n"
              "    const char* mids;\n"
              "    const char* lows;\n"
              "    const char* area;\n"
              "    const char* handler;\n"
              "    const char* table;\n"
              "    const char* count;\n"
              "    const char* bytes;\n"
              "};\n\n"
              "inline constexpr ReceivedHandlerRow receivedHandlerRows[] = {\n"
           << rows.str() << "};\n"
           << "static_assert(sizeof(receivedHandlerRows) / sizeof(receivedHandlerRows[0]) == " << count << ");\n\n"
           << "} // namespace CMA::Testing\n";
    if (!output.flush())
        fail(path, "cannot be written");
    return 0;
}
