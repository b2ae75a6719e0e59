/*
 * Works out which SysEx address a named parameter has in a given mode, part and voice type, and
 * which messages a change of it takes. A names file is parsed once into tables, inside entries and
 * twins; lookup turns a text into node, channel, instance and value index, and resolve joins these
 * with the node's row in kNodes and the address map. The resulting OracleAddress builds its
 * messages without going back to the oracle object. Ill-formed names and missing tables throw,
 * while a parameter that has no address in the mode comes back not addressed.
 */
#include "tests/support/AddressOracle.h"

#include "parammodel/messaging/messages/SysExAddressMap.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef TIRN_PARAMETER_NAMES_FILE
#error "TIRN_PARAMETER_NAMES_FILE must name core/names/ParameterNames.txt"
#endif

namespace TestSupport {

namespace {

// How the mid byte of a node's addresses is formed.
enum class Mid {
    Record,         // the record's own mid byte
    Channel,        // the part
    ChannelNoVoice, // the part, except in voice mode (the record's)
    Channel40,      // 0x40 + audio-input part
    Instance50,     // 0x50 + quick setup
    Instance,       // element or drum key
};

// The address tables of one model node, by mode and voice type. A '%' in a
// table name stands for the insertion block letter (instance 0: A, 1: B).
// Null: the node has no address there.
struct NodeRow {
    const char* node;
    const char* perf;
    const char* multiNormal;
    const char* multiDrum;
    const char* voiceNormal;
    const char* voiceDrum;
    Mid mid;
    // Compared with the entry index in the address table, so -1 matches no entry.
    int keepMid;               // entry that keeps its own mid byte (all parts share it), or -1
    bool keepMidFirstOnly;     // that entry exists only for instance or channel 0
    const char* nameParameter; // name nodes: the parameter that is the name
    // Also decides whether the instance or the channel is tested against 0 for keepMidFirstOnly.
    bool byInstance;           // the twin index of this node is its instance
};

// Families of the message-spec interfaces:
//   single table: the same table in every mode;
//   voice family: voice and multi mode, by voice type;
//   performance and multi: the mode's table, nothing in voice mode;
//   all modes: performance, multi, or the voice area by voice type.
#define SINGLE(t) t, t, t, t, t
// The columns run performance, multi normal, multi drum, voice normal, voice drum. The pair n, d
// therefore appears twice, after a null for performance mode.
#define VOICE(n, d) nullptr, n, d, n, d
// The multi table fills both multi columns, as the voice type makes no difference to it.
#define PERF_MULTI(p, m) p, m, m, nullptr, nullptr
#define ALL(p, m, n, d) p, m, m, n, d

// A node without a row here is treated as editor state and gets no address. Node names must match
// those in the names file, and table names those in the address map; a wrong table name shows up
// as a fault when its row is first used, not at start.
constexpr NodeRow kNodes[] = {
    {"system.param8", SINGLE("sysExSystemParam8AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"system.param16", SINGLE("sysExSystemParam16AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"system.seq8", SINGLE("sysExSystemSeqSetupParam8AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"system.quickSetupName", SINGLE("sysExQuickSetupNameAddrTable"), Mid::Instance50, -1, false, "kName", true},
    {"system.quickSetup8", SINGLE("sysExSystemQuickSetupParam8AddrTable"), Mid::Instance50, -1, false, nullptr, true},
    {"system.adInsertion16", SINGLE("sysExADIns%Param16AddrTable"), Mid::Record, -1, false, nullptr, true},
    {"system.masterEq8", SINGLE("sysExVoiceMasterEqParam8AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"system.masterEffect8", SINGLE("sysExVoiceMasterEffectParam8AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"system.masterEffect16", SINGLE("sysExVoiceMasterEffectParam16AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"system.audioInputPart8", SINGLE("sysExVoiceAudioPartParam8AddrTable"), Mid::Channel40, -1, false, nullptr, false},
    {"additional.part", SINGLE("sysExAddPartParam8AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"additional.common", SINGLE("sysExAddCommonParam8AddrTable"), Mid::Record, -1, false, nullptr, false},
    {"additional.voice", VOICE("sysExAddVoiceParam8AddrTable", "sysExAddVoiceParam8AddrTable"), Mid::Record, -1, false,
     nullptr, false},
    {"multi.common8", PERF_MULTI("sysExPerfCommonParam8AddrTable", "sysExMultiCommonParam8AddrTable"), Mid::Record, -1,
     false, nullptr, false},
    {"multi.reverb8",
     ALL("sysExPerfReverbParam8AddrTable", "sysExMultiReverbParam8AddrTable", "sysExNormalVoiceReverbParam8AddrTable",
         "sysExDrumVoiceReverbParam8AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"multi.reverb16",
     ALL("sysExPerfReverbParam16AddrTable", "sysExMultiReverbParam16AddrTable",
         "sysExNormalVoiceReverbParam16AddrTable", "sysExDrumVoiceReverbParam16AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"multi.chorus8",
     ALL("sysExPerfChorusParam8AddrTable", "sysExMultiChorusParam8AddrTable", "sysExNormalVoiceChorusParam8AddrTable",
         "sysExDrumVoiceChorusParam8AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"multi.chorus16",
     ALL("sysExPerfChorusParam16AddrTable", "sysExMultiChorusParam16AddrTable",
         "sysExNormalVoiceChorusParam16AddrTable", "sysExDrumVoiceChorusParam16AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"multi.insertionBlock16",
     ALL("sysExPerfIns%Param16AddrTable", "sysExMultiIns%Param16AddrTable", "sysExADIns%Param16AddrTable",
         "sysExADIns%Param16AddrTable"),
     Mid::Record, -1, false, nullptr, true},
    {"multi.masterEq8", PERF_MULTI("sysExPerfMasterEqParam8AddrTable", "sysExMultiMasterEqParam8AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"multi.masterEffect8", PERF_MULTI("sysExPerfMasterEffectParam8AddrTable", "sysExMultiMasterEffectParam8AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"multi.masterEffect16",
     PERF_MULTI("sysExPerfMasterEffectParam16AddrTable", "sysExMultiMasterEffectParam16AddrTable"), Mid::Record, -1,
     false, nullptr, false},
    {"multi.partVoice", PERF_MULTI("sysExPerfPartVoiceAddrTable", "sysExMultiPartVoiceAddrTable"), Mid::Channel, -1,
     false, nullptr, false},
    {"multi.partEq8",
     ALL("sysExPerfPartEqParam8AddrTable", "sysExMultiPartEqParam8AddrTable", "sysExNormalVoicePartEqParam8AddrTable",
         "sysExDrumVoicePartEqParam8AddrTable"),
     Mid::ChannelNoVoice, -1, false, nullptr, false},
    {"multi.part8", PERF_MULTI("sysExPerfPartParam8AddrTable", "sysExMultiPartParam8AddrTable"), Mid::Channel, 54,
     false, nullptr, false},
    {"multi.audioInputPart8",
     ALL("sysExPerfAudioPartParam8AddrTable", "sysExMultiAudioPartParam8AddrTable",
         "sysExVoiceAudioPartParam8AddrTable", "sysExVoiceAudioPartParam8AddrTable"),
     Mid::Channel40, 7, true, nullptr, false},
    {"arpeggio.common8",
     ALL("sysExPerfArpCommonParam8AddrTable", "sysExMultiArpCommonParam8AddrTable",
         "sysExNormalVoiceArpCommonParam8AddrTable", "sysExDrumVoiceArpCommonParam8AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"arpeggio.common16",
     ALL("sysExPerfArpCommonParam16AddrTable", "sysExMultiArpCommonParam16AddrTable",
         "sysExNormalVoiceArpCommonParam16AddrTable", "sysExDrumVoiceArpCommonParam16AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"arpeggio.part8",
     ALL("sysExPerfArpPartParam8AddrTable", "sysExMultiArpPartParam8AddrTable",
         "sysExNormalVoiceArpPartParam8AddrTable", "sysExDrumVoiceArpPartParam8AddrTable"),
     Mid::ChannelNoVoice, -1, false, nullptr, false},
    {"arpeggio.part16",
     ALL("sysExPerfArpPartParam16AddrTable", "sysExMultiArpPartParam16AddrTable",
         "sysExNormalVoiceArpPartParam16AddrTable", "sysExDrumVoiceArpPartParam16AddrTable"),
     Mid::ChannelNoVoice, -1, false, nullptr, false},
    // The arpeggio flags are editor state only.
    {"voice.common", VOICE("sysExNormalVoiceNameAddrTable", "sysExDrumVoiceNameAddrTable"), Mid::Record, -1, false,
     "kName", false},
    {"voice.common8", VOICE("sysExNormalVoiceCommonParam8AddrTable", "sysExDrumVoiceCommonParam8AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"voice.insertion8", VOICE("sysExNormalVoiceInsParam8AddrTable", "sysExDrumVoiceInsParam8AddrTable"), Mid::Record,
     -1, false, nullptr, false},
    {"voice.insertion16", VOICE("sysExNormalVoiceInsLParam16AddrTable", "sysExDrumVoiceInsLParam16AddrTable"),
     Mid::Record, -1, false, nullptr, false},
    {"voice.insertionBlock16", VOICE("sysExNormalVoiceIns%Param16AddrTable", "sysExDrumVoiceIns%Param16AddrTable"),
     Mid::Record, -1, false, nullptr, true},
    {"voice.element8", VOICE("sysExNormalVoiceElementParam8AddrTable", "sysExDrumVoiceElementParam8AddrTable"),
     Mid::Instance, -1, false, nullptr, true},
    {"voice.element16", VOICE("sysExNormalVoiceElementParam16AddrTable", "sysExDrumVoiceElementParam16AddrTable"),
     Mid::Instance, -1, false, nullptr, true},
};

#undef SINGLE
#undef VOICE
#undef PERF_MULTI
#undef ALL

// Null is a regular answer here, which resolve takes to mean that the node has no address in any
// mode.
const NodeRow* nodeRow(std::string_view node)
{
    for (const NodeRow& row : kNodes)
        if (node == row.node)
            return &row;
    return nullptr;
}

// Needs the final name, with any '%' already replaced by its block letter. Unlike a missing node
// row, null from here becomes a fault in resolve.
const CMA::SysExAddressTableInfo* addressTable(std::string_view name)
{
    for (const CMA::SysExAddressTableInfo& table : CMA::sysExAddressTables())
        if (name == table.name)
            return &table;
    return nullptr;
}

// Throws instead of returning, so the checks in parse, lookup and resolve can go on below it as if
// their condition held.
[[noreturn]] void fault(const std::string& what)
{
    throw std::invalid_argument("address oracle: " + what);
}

// "0-15" gives 0, and a lone "-" gives -1 for a table without that range. A single number such as
// "3" has no dash, so the whole text is read.
int rangeStart(const std::string& range)
{
    return range == "-" ? -1 : std::stoi(range.substr(0, range.find('-')));
}

// "0-15" gives 15. For a single number find returns npos, and npos + 1 wraps to 0, so "3" is read
// whole and is its own end.
int rangeEnd(const std::string& range)
{
    return range == "-" ? -1 : std::stoi(range.substr(range.find('-') + 1));
}

// Only the low four bits of the device number go into the third byte: device 2 gives 0x12, and 16
// would give 0x10 like device 0.
Bytes header(int device)
{
    return Bytes{0xF0, 0x43, static_cast<unsigned char>(0x10 | (device & 0x0F)), 0x7F, 0x1C, 0x00};
}

} // namespace

// Splits the value into groups of 7 bits, highest first, because data bytes inside a SysEx message
// must keep their top bit clear. 300 in two bytes is 300 >> 7 = 2 and 300 & 0x7F = 44, so 02 2C.
// Bits above 7 * width are dropped.
Bytes AddressOracle::dataBytes(std::uint32_t wireValue, int width)
{
    Bytes bytes;
    for (int group = width - 1; group >= 0; --group)
        bytes.push_back(static_cast<unsigned char>((wireValue >> (7 * group)) & 0x7F));
    return bytes;
}

Bytes OracleAddress::addressBytes() const
{
    if (!addressed)
        return {};
    return Bytes{hi, mid, lo};
}

Bytes OracleAddress::dataBytes(std::uint32_t wireValue) const
{
    return addressed ? AddressOracle::dataBytes(wireValue, width) : Bytes{};
}

// Header, three address bytes, data and the closing F7. For device 0, address 40 03 10, width 1
// and value 5 this gives F0 43 10 7F 1C 00 40 03 10 05 F7. Without an address the result is empty,
// not a message with gaps.
Bytes OracleAddress::change(std::uint32_t wireValue) const
{
    if (!addressed)
        return {};
    return concat({header(device), addressBytes(), dataBytes(wireValue), Bytes{0xF7}});
}

// The part travels as the data byte of a message to the fixed address 0D 00 00. Empty when the
// parameter needs no selection.
Bytes OracleAddress::partSelectMessage() const
{
    if (!addressed || !partSelect)
        return {};
    return concat({header(device), Bytes{0x0D, 0x00, 0x00, static_cast<unsigned char>(selectPart & 0x7F), 0xF7}});
}

std::vector<Bytes> OracleAddress::messages(std::uint32_t wireValue) const
{
    std::vector<Bytes> out;
    if (!addressed)
        return out;
    // The selection must come before the change, so that the change reaches the part it is meant
    // for.
    if (partSelect)
        out.push_back(partSelectMessage());
    out.push_back(change(wireValue));
    return out;
}

// Sends one message per character address, each with its own part selection in front where one is
// needed. For a parameter that is not a name, resolve leaves the address list empty and nothing is
// sent.
std::vector<Bytes> OracleAddress::nameChanges(std::string_view text) const
{
    std::vector<Bytes> out;
    if (!addressed)
        return out;
    for (std::size_t i = 0; i < characterAddresses.size(); ++i) {
        if (partSelect)
            out.push_back(partSelectMessage());
        // Text shorter than the name field is filled up with 0, and longer text is cut at the last
        // address: "AB" on four addresses sends 41, 42, 00, 00.
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        out.push_back(
            concat({header(device), characterAddresses[i], Bytes{static_cast<unsigned char>(c & 0x7F)}, Bytes{0xF7}}));
    }
    return out;
}

AddressOracle::AddressOracle()
    : AddressOracle(TIRN_PARAMETER_NAMES_FILE)
{
}

AddressOracle::AddressOracle(const std::string& namesFile)
{
    parse(namesFile);
}

// Reads the file line by line in two states. While open is set, every line up to "end" is a
// parameter of that table; otherwise the first word selects table, inside or twin, and other words
// are passed over. number carries the running parameter number from line to line.
void AddressOracle::parse(const std::string& namesFile)
{
    std::ifstream in(namesFile);
    if (!in)
        fault("cannot read " + namesFile);
    std::string line;
    Table* open = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        // Blank lines and comment lines are skipped in both states and do not advance the
        // parameter number.
        if (!(words >> first) || first[0] == '#')
            continue;
        if (open != nullptr) {
            if (first == "end") {
                open = nullptr;
                continue;
            }
            std::string name = first;
            // A number in parentheses restarts the count: after "(40) kA", a following plain "kB"
            // gets 41.
            if (first[0] == '(') {
                number = std::stoi(first.substr(1));
                words >> name;
            }
            // Parameters are numbered from 1 and value entries from 0, so parameter 55 normally
            // uses entry 54.
            Parameter parameter{number, number - 1};
            std::string index;
            // An index in brackets replaces that default: "kA [7]" uses entry 7 whatever its
            // number. The length test passes over an empty "[]", and the running number is not
            // affected.
            if (words >> index && index.size() > 2 && index.front() == '[')
                parameter.valueIndex = std::stoi(index.substr(1));
            open->parameters[name] = parameter;
            ++number;
            continue;
        }
        if (first == "table") {
            // table <name> block <b> channels <f>-<l> instances <f>-<l>|- from <n> node <node>
            Table table;
            std::string word, channels, instances, node;
            // word swallows the keywords between the values without checking them, so the order of
            // the fields is what counts. The value after "from" goes straight into number and
            // becomes the number of the first parameter.
            words >> table.name >> word >> table.block >> word >> channels >> word >> instances >> word >> number >>
                word >> table.node;
            table.firstChannel = rangeStart(channels);
            table.lastChannel = rangeEnd(channels);
            table.firstInstance = rangeStart(instances);
            table.lastInstance = rangeEnd(instances);
            // Points into tables_. No other table can be added while it is in use, because lines
            // are read as parameters until "end" clears it.
            open = &(tables_[table.name] = table);
        } else if (first == "inside") {
            // inside <block> <param> <table> <name> ...
            int block = 0, param = 0;
            std::string table, name;
            words >> block >> param >> table >> name;
            inside_[table][name] = param;
        } else if (first == "twin") {
            // twin <multi node> <index> <first value> <voice node> <index> <first value> <count>
            std::string multiNode, voiceNode;
            int multiIndex = 0, multiValue = 0, voiceIndex = 0, voiceValue = 0, count = 0;
            words >> multiNode >> multiIndex >> multiValue >> voiceNode >> voiceIndex >> voiceValue >> count;
            // One line stands for count consecutive values: "twin a 0 10 b 1 20 3" maps values 10,
            // 11, 12 of node a, index 0, to 20, 21, 22 of node b, index 1. The mapping is stored
            // from the multi node to the voice node, not back.
            for (int i = 0; i < count; ++i)
                twins_[{multiNode, multiIndex, multiValue + i}] = Twin{voiceNode, voiceIndex, voiceValue + i};
        }
    }
    // Reports a wrong or empty file at construction instead of as an unknown table on some later
    // lookup.
    if (tables_.empty())
        fault("no tables in " + namesFile);
}

const AddressOracle::Table* AddressOracle::table(std::string_view name) const
{
    const auto it = tables_.find(name);
    return it == tables_.end() ? nullptr : &it->second;
}

// Node, index and value must all match; null means that the parameter keeps its own node in voice
// mode.
const AddressOracle::Twin* AddressOracle::twinOf(std::string_view node, int index, int value) const
{
    const auto it = twins_.find({std::string(node), index, value});
    return it == twins_.end() ? nullptr : &it->second;
}

// Takes one or two codes of two characters, then the table name from its 'k' up to the slash, then
// the parameter name, as in "00kTable/kName" or "0001kTable/kName". Codes may be placeholders that
// the context fills in. The result of the checks here goes to resolve, which does the mapping to
// bytes.
OracleAddress AddressOracle::lookup(std::string_view named, const OracleContext& context) const
{
    const std::string text(named);
    const std::size_t k = text.find('k');
    const std::size_t slash = text.find('/');
    // The first 'k' ends the codes, so it must stand at 2 or 4, and the slash must follow it.
    if (k == std::string::npos || slash == std::string::npos || slash < k || (k != 2 && k != 4))
        fault("not a named address: \"" + text + "\"");
    const std::string tableName = text.substr(k, slash - k);
    const std::string parameterName = text.substr(slash + 1);
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < k; i += 2) {
        std::string code = text.substr(i, 2);
        for (char& c : code)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        codes.push_back(code);
    }

    // Fills out from the context for FE, FC and FD. For other codes it returns false and leaves
    // out alone, so the caller can go on to read digits.
    const auto placeholder = [&](const std::string& code, int& out) {
        if (code == "FE")
            out = context.part;
        else if (code == "FC")
            out = context.element;
        else if (code == "FD")
            out = context.bound;
        else
            return false;
        return true;
    };
    const auto channelCode = [&](const std::string& code) {
        int value = 0;
        if (placeholder(code, value))
            return value;
        std::size_t used = 0;
        try {
            value = std::stoi(code, &used, 16);
        } catch (const std::exception&) {
            used = 0;
        }
        // Both characters must be hexadecimal digits and the value at most 15: "0A" is channel 10,
        // "1G" fails because just one character was used, and "10" fails as 16.
        if (used != 2 || value > 0x0F)
            fault("bad channel code in \"" + text + "\"");
        return value;
    };

    const auto insideTable = inside_.find(tableName);
    // Inside tables are looked up first and end here: the parameter must be listed, but the codes
    // and the context have no effect on the result.
    if (insideTable != inside_.end()) {
        if (insideTable->second.find(parameterName) == insideTable->second.end())
            fault("no parameter " + parameterName + " in " + tableName);
        OracleAddress result;
        result.inside = true;
        result.node = tableName;
        return result;
    }

    const Table* table = this->table(tableName);
    if (table == nullptr)
        fault("no table " + tableName);
    const auto parameter = table->parameters.find(parameterName);
    if (parameter == table->parameters.end())
        fault("no parameter " + parameterName + " in " + tableName);

    int channel = 0;
    int instance = 0;
    if (codes.size() == 2) {
        channel = channelCode(codes[0]);
        if (!placeholder(codes[1], instance)) {
            std::size_t used = 0;
            try {
                // The instance is decimal, unlike the hexadecimal channel: "0010" means channel 0,
                // instance 10.
                instance = std::stoi(codes[1], &used, 10);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != 2)
                fault("bad instance prefix in \"" + text + "\"");
        }
        if (!table->indexed())
            fault(tableName + " has no instances: \"" + text + "\"");
    } else if (table->indexed() && (codes[0] == "FC" || codes[0] == "FD")) {
        // A lone FC or FD names the instance and says nothing about the channel. That is the
        // context's part if the table spans several channels, otherwise the table's one channel.
        placeholder(codes[0], instance);
        channel = table->lastChannel > table->firstChannel ? context.part : table->firstChannel;
    } else {
        channel = channelCode(codes[0]);
        if (table->indexed()) {
            // A lone channel code leaves the instance to the context: the bound one for nodes
            // whose name starts with "system.quickSetup", the element for other indexed tables.
            const bool quickSetup = table->node.rfind("system.quickSetup", 0) == 0;
            instance = quickSetup ? context.bound : context.element;
        }
    }
    // Checked after the placeholders are filled in, so a context that does not suit the table is
    // reported as well. Both ends of the ranges are included.
    if (channel < table->firstChannel || channel > table->lastChannel)
        fault("channel " + std::to_string(channel) + " outside " + tableName);
    if (table->indexed() && (instance < table->firstInstance || instance > table->lastInstance))
        fault("instance " + std::to_string(instance) + " outside " + tableName);

    const NodeRow* row = nodeRow(table->node);
    const bool isName = row != nullptr && row->nameParameter != nullptr && parameterName == row->nameParameter;
    return resolve(table->node, channel, instance, parameter->second.valueIndex, context, isName);
}

// Replaces the parameter by its twin in voice mode, picks the address table by mode and voice
// type, then forms the bytes. Each early return hands back the node, channel, instance and value
// index found so far, without marking the result as addressed.
OracleAddress AddressOracle::resolve(const std::string& node, int channel, int instance, int valueIndex,
                                     const OracleContext& context, bool parameterIsName) const
{
    OracleAddress result;
    result.node = node;
    result.channel = channel;
    result.instance = instance;
    result.valueIndex = valueIndex;
    result.device = context.device;

    const NodeRow* row = nodeRow(node);
    if (context.mode == OracleMode::Voice && row != nullptr) {
        // The original node's row says which index its twins are listed by. The row of the twin
        // node then decides whether the twin's index becomes the instance or the channel, so the
        // two nodes may differ in this.
        const int index = row->byInstance ? instance : channel;
        if (const Twin* twin = twinOf(node, index, valueIndex)) {
            result.twin = true;
            result.node = twin->node;
            result.valueIndex = twin->value;
            row = nodeRow(twin->node);
            if (row != nullptr && row->byInstance)
                result.instance = twin->index;
            else
                result.channel = twin->index;
        }
    }
    if (row == nullptr)
        return result; // editor state only
    // In a name node just the name has addresses; its other parameters are editor state.
    if (row->nameParameter != nullptr && !parameterIsName)
        return result;

    const bool drum = context.voiceType == 1;
    // With any other voice type, voice mode has no way to choose between the normal and the drum
    // table, and the parameter gets no address.
    const bool voiceTypeKnown = context.voiceType == 0 || context.voiceType == 1;
    const char* name = nullptr;
    switch (context.mode) {
    case OracleMode::Performance:
        name = row->perf;
        break;
    case OracleMode::Multi:
        name = drum ? row->multiDrum : row->multiNormal;
        if (!voiceTypeKnown && row->multiNormal != row->multiDrum)
            name = nullptr;
        break;
    case OracleMode::Voice:
        name = voiceTypeKnown ? (drum ? row->voiceDrum : row->voiceNormal) : nullptr;
        break;
    }
    if (name == nullptr)
        return result;
    std::string tableName = name;
    // Uses result.instance, which a twin may have changed above: instance 2 turns
    // "sysExMultiIns%Param16AddrTable" into "sysExMultiInsCParam16AddrTable".
    if (const std::size_t letter = tableName.find('%'); letter != std::string::npos)
        tableName[letter] = static_cast<char>('A' + result.instance);
    const CMA::SysExAddressTableInfo* table = addressTable(tableName);
    // A null name above means that the mode has no address; a name that the map does not know is
    // an error in kNodes and must not pass as the same thing.
    if (table == nullptr)
        fault("the address map has no table " + tableName);
    result.table = tableName;
    result.entry = result.valueIndex;

    // Forms the mid byte by the row's rule, with keepMid overriding it: part 3 gives 0x03 under
    // Channel, audio-input part 1 gives 0x41, quick setup 2 gives 0x52. It reads the table entry
    // directly, so callers must have ruled out null entries and indexes out of range.
    const auto midOf = [&](int entry) -> std::uint8_t {
        const CMA::SysExAddress& record = *table->addresses[entry];
        if (entry == row->keepMid)
            return record.mid;
        switch (row->mid) {
        case Mid::Record:
            return record.mid;
        case Mid::Channel:
            return static_cast<std::uint8_t>(result.channel);
        case Mid::ChannelNoVoice:
            return context.mode == OracleMode::Voice ? record.mid : static_cast<std::uint8_t>(result.channel);
        case Mid::Channel40:
            return static_cast<std::uint8_t>(0x40 + result.channel);
        case Mid::Instance50:
            return static_cast<std::uint8_t>(0x50 + result.instance);
        case Mid::Instance:
            return static_cast<std::uint8_t>(result.instance);
        }
        return record.mid;
    };

    const std::uint32_t entry = static_cast<std::uint32_t>(result.valueIndex);
    // The sign is tested on the original value, as the unsigned copy of a negative index would be
    // a huge number. A null entry is a hole in the table: the value exists but has no address.
    if (result.valueIndex < 0 || entry >= table->count || table->addresses[entry] == nullptr)
        return result;
    // For multi.audioInputPart8 this leaves entry 7 with an address on channel 0 and without one
    // on the other channels.
    if (entry == static_cast<std::uint32_t>(row->keepMid) && row->keepMidFirstOnly &&
        (row->byInstance ? result.instance : result.channel) != 0)
        return result;

    const CMA::SysExAddress& record = *table->addresses[entry];
    result.addressed = true;
    result.hi = record.hi;
    result.mid = midOf(static_cast<int>(entry));
    result.lo = record.lo;
    result.width = CMA::sysExDataBytes(*table, entry);
    // An entry that keeps its mid byte is shared by all parts. Otherwise the loop looks for
    // another entry of the same table with the same three address bytes and stops at the first.
    result.shared = static_cast<int>(entry) == row->keepMid;
    for (std::uint32_t other = 0; other < table->count && !result.shared; ++other) {
        const CMA::SysExAddress* candidate = table->addresses[other];
        result.shared = other != entry && candidate != nullptr && candidate->hi == record.hi &&
                        candidate->mid == record.mid && candidate->lo == record.lo;
    }
    // Set in multi mode for high bytes 0x40 to 0x47; the same record in voice mode is sent without
    // a selection.
    result.partSelect = context.mode == OracleMode::Multi && record.hi >= 0x40 && record.hi <= 0x47;
    result.selectPart = result.channel;

    if (parameterIsName) {
        result.name = true;
        // Collects one address per character in table order, leaving out holes, with the same mid
        // rule as the main address. nameChanges walks this list, so its length is the length of
        // the name field.
        for (std::uint32_t i = 0; i < table->count; ++i) {
            if (table->addresses[i] == nullptr)
                continue;
            result.characterAddresses.push_back(
                Bytes{table->addresses[i]->hi, midOf(static_cast<int>(i)), table->addresses[i]->lo});
        }
    }
    return result;
}

} // namespace TestSupport
