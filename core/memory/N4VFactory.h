#pragma once

#include "core/console_export.h"
#include "modelservice/ModelServiceFactory.h"

// The editor core's factory of parameter memories. One lives per process
// at a time: MemAPI_Factory hands it out, and the last Release deletes it
// (the next call makes a new one).
class CONSOLE_API N4VFactory : public ModelServiceFactory {
public:
    N4VFactory();
    // Copies copy only the base: a copy is not the process's factory.
    N4VFactory(const N4VFactory& other);
    N4VFactory& operator=(const N4VFactory& other);
    // Takes the process-wide lock, so MemAPI_Factory never hands out a
    // factory whose last reference is going.
    std::uint32_t Release() override;
    // Clears the process-wide pointer when it points here.
    ~N4VFactory() override;
    // A new, initialised memory with count 1; null without memory.
    ModelServiceIMemAPI* createModelServiceIMemAPI() override;
};

// The live factory with one more reference, or a new one with count 1.
// Safe from any thread: the process-wide pointer is guarded.
extern "C" CONSOLE_API IUnknown* MemAPI_Factory();
