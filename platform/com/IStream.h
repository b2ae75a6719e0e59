#pragma once

// A byte stream handed between components: read, write and seek. Counts
// are bytes; positions are bytes from the origin.

#include "platform/com/IUnknown.h"

#include <cstdint>

// {0000000C-0000-0000-C000-000000000046}
inline constexpr GUID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IStream : public IUnknown {
public:
    enum SeekOrigin : std::uint32_t { SeekSet = 0, SeekCur = 1, SeekEnd = 2 };

    // Reads up to size bytes; *read (when not null) gets the number read.
    // S_OK when all were read, S_FALSE when fewer were (end of stream).
    virtual HRESULT Read(void* data, std::uint32_t size, std::uint32_t* read) = 0;
    // Writes size bytes; *written (when not null) gets the number written.
    virtual HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* written) = 0;
    // Moves the position by move bytes from origin; *position (when not
    // null) gets the new position.
    virtual HRESULT Seek(std::int64_t move, SeekOrigin origin, std::uint64_t* position) = 0;

protected:
    ~IStream() = default;
};
