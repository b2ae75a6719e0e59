#pragma once

// An object that saves itself to and loads itself from an IStream.

#include "platform/com/IStream.h"
#include "platform/com/IUnknown.h"

#include <cstdint>

// {00000109-0000-0000-C000-000000000046}
inline constexpr GUID IID_IPersistStream = {
    0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IPersistStream : public IUnknown {
public:
    virtual HRESULT GetClassID(GUID* out) = 0;
    // S_OK when something changed since the last save that cleared it.
    virtual HRESULT IsDirty() = 0;
    // Replaces the object's state with the one in the stream; a failure
    // leaves the state as it was.
    virtual HRESULT Load(IStream* stream) = 0;
    // Writes the state; clearDirty (non-zero) clears the changed mark.
    virtual HRESULT Save(IStream* stream, std::int32_t clearDirty) = 0;
    // An upper bound of what Save writes.
    virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;

protected:
    ~IPersistStream() = default;
};
