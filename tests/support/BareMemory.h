#pragma once

// A parameter memory that stops after the model service's own
// initialisation: no folder, model bridge, facade or MIDI machinery. For
// tests and benchmarks that install their own bridge and registrations.

#include "core/memory/N4VIMemAPI.h"

namespace TirnTesting {

class BareMemory final : public N4VIMemAPI {
public:
    // With its first reference; give it back with Release().
    static BareMemory* make()
    {
        auto* memory = new BareMemory;
        finishConstruction(memory);
        return memory;
    }
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }
};

} // namespace TirnTesting
