#pragma once

// What the instrument must receive for a named address, worked out from the
// names alone, so that tests can check sent bytes against something the
// code under test did not compute.
//
// A named address as forms write it ("FEkMultiPartParam8/kVolume",
// "FE03kVoiceElementParam8/kPan", "0AkMultiPartParam8/kInsertionSwitch")
// and a context (mode, current part, current element or drum key, voice
// type) give:
//   - the model node and value index behind the name, from the oracle's own
//     parse of core/names/ParameterNames.txt (tables, value indexes, the
//     voice-mode twin pairs);
//   - the address table of that node for the mode and voice type, from a
//     small table of the oracle's own, and the node's mid-byte rule;
//   - the record and width from CMA::sysExAddressTables(), looked up by the
//     table's name.
// It calls no memory, model or updater and reads no journal.
//
// The answer: the three address bytes and the number of data bytes, or
// "no message" where the mode gives the parameter no address; whether other
// parameters share the address; and, in multi mode, the part selection
// 0D 00 00 p that precedes every change in a voice or element area (high
// bytes 40 to 47).

#include "tests/support/Bytes.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace TestSupport {

enum class OracleMode { Voice, Performance, Multi };

// Where a named address is looked up. "FE" is part, "FC" is element (the
// current element, drum key or effect block), "FD" is bound (the index the
// owning page binds, such as the selected quick setup).
struct OracleContext {
    OracleMode mode = OracleMode::Multi;
    int part = 0;      // 0-15; in voice mode the one voice is part 0's
    int element = 0;   // 0-72: element, drum key, or effect block 0/1
    int bound = 0;     // e.g. quick setup 0-5
    int voiceType = 0; // of the part's voice: 0 normal, 1 drum
    int device = 0;    // the transmit nibble n of the device byte 1n
};

struct OracleAddress {
    // False: nothing is sent for this parameter in this context (no
    // address in the mode, an editor-internal value, a flag).
    bool addressed = false;
    bool inside = false; // an editor-internal value: never sent

    // What the name resolved to, after a voice-mode twin where one applies.
    std::string node; // "multi.part8", "voice.common8", ...
    int channel = 0;  // part or audio-input part of the node
    int instance = 0; // element, drum key, insertion block, quick setup
    int valueIndex = -1;
    bool twin = false; // reached through its voice-mode twin
    std::string table; // the address table, as sysExAddressTables() names it
    int entry = -1;    // entry of that table

    std::uint8_t hi = 0, mid = 0, lo = 0;
    int width = 0;       // data bytes
    bool shared = false; // the address carries other parameters too
    bool name = false;   // a name: one message per character, see nameChanges

    // Multi mode, voice or element area: 0D 00 00 p comes first.
    bool partSelect = false;
    int selectPart = 0;
    int device = 0;

    Bytes addressBytes() const; // hi mid lo (empty when not addressed)
    Bytes dataBytes(std::uint32_t wireValue) const;
    // F0 43 1n 7F 1C 00 hi mid lo data F7 (empty when not addressed).
    Bytes change(std::uint32_t wireValue) const;
    // F0 43 1n 7F 1C 00 0D 00 00 p F7, or empty where none precedes.
    Bytes partSelectMessage() const;
    // The part selection (if any), then the change.
    std::vector<Bytes> messages(std::uint32_t wireValue) const;
    // A name: the change of each character position in order, 00 past the
    // end of text (each preceded by the part selection where one applies).
    std::vector<Bytes> nameChanges(std::string_view text) const;

    std::vector<Bytes> characterAddresses; // names: hi mid lo per position
};

class AddressOracle {
public:
    // Reads the names file of the source tree.
    AddressOracle();
    explicit AddressOracle(const std::string& namesFile);

    // Throws std::invalid_argument for a text that is no named address of
    // the names file, or a channel or instance outside the table's range:
    // a fault of the test.
    OracleAddress lookup(std::string_view named, const OracleContext& context) const;

    // The data bytes of a wire value: 7-bit groups, most significant first.
    static Bytes dataBytes(std::uint32_t wireValue, int width);

    struct Parameter {
        int number = 0;
        int valueIndex = 0;
    };
    struct Table {
        std::string name;
        int block = 0;
        int firstChannel = 0, lastChannel = 0;
        int firstInstance = -1, lastInstance = -1; // -1: not indexed
        std::string node;
        std::map<std::string, Parameter, std::less<>> parameters;
        bool indexed() const { return firstInstance >= 0; }
    };
    struct Twin {
        std::string node;
        int index = 0;
        int value = 0;
    };

    const Table* table(std::string_view name) const;
    // The voice-mode twin of a multi-side value, or null.
    const Twin* twinOf(std::string_view node, int index, int value) const;

private:
    void parse(const std::string& namesFile);
    OracleAddress resolve(const std::string& node, int channel, int instance, int valueIndex,
                          const OracleContext& context, bool parameterIsName) const;

    std::map<std::string, Table, std::less<>> tables_;
    std::map<std::string, std::map<std::string, int, std::less<>>, std::less<>> inside_;
    // (node, index, value) -> twin
    std::map<std::tuple<std::string, int, int>, Twin> twins_;
};

} // namespace TestSupport
