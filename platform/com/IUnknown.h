#pragma once

// The base of every COM-style interface: reference counting and the
// question for another face of the same object. The three operations keep
// the first three places of every derived interface's table, so the
// destructor is protected and non-virtual: objects are released, never
// deleted through this face.

#include "platform/com/Com.h"

#include <cstdint>

// {00000000-0000-0000-C000-000000000046}
inline constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
public:
    // Answers S_OK with *out set (count raised) or E_NOINTERFACE with null.
    virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
    // Both answer the new count.
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};
