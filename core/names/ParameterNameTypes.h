#pragma once

#include <cstdint>

// The shapes of the named-parameter tables that the names generator
// writes from ParameterNames.txt (ParameterNameTables.h in the build tree).
namespace N4VNames {

// One parameter of a table: its name, number and value index in its node.
struct ParamEntry {
    const char* name;
    std::int16_t param;
    std::int16_t valueIndex;
};

// One table: its base block, the channels and instances it is registered
// over (instances -1 to -1 when it has none), its parameters (params[first]
// onwards) and the model node its values live in.
struct TableEntry {
    const char* name;
    std::int16_t block;
    std::int16_t firstChannel;
    std::int16_t lastChannel;
    std::int16_t firstInstance;
    std::int16_t lastInstance;
    std::int16_t first;
    std::int16_t count;
    const char* node;

    bool indexed() const { return firstInstance >= 0; }
};

// An inside value: an editor-internal parameter that no model holds.
struct InsideEntry {
    std::int16_t block;
    std::int16_t param;
    const char* table;
    const char* name;
    std::int16_t firstChannel;
    std::int16_t lastChannel;
    std::int32_t min;
    std::int32_t max;
    std::int32_t def;
};

// A parameter of a table, on every channel and instance the table has.
struct TableParam {
    const char* table;
    std::int16_t param;
};

// A published inside value.
struct InsideAddress {
    std::int16_t block;
    std::int16_t param;
    std::int16_t channel;
};

// count voice-mode twin pairs: values first .. first + count - 1 of the
// multi-side node (with its part or instance) and of the voice-side node.
struct TwinRun {
    const char* multiNode;
    std::int16_t multiIndex;
    std::int16_t multiFirst;
    const char* voiceNode;
    std::int16_t voiceIndex;
    std::int16_t voiceFirst;
    std::int16_t count;
};

} // namespace N4VNames
