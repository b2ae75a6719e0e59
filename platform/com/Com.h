#pragma once

// The few COM facilities the services use: result values, GUIDs and task
// memory. HRESULTs are 32-bit signed, so failures (bit 31 set) are negative
// and "result >= 0" means success, as callers written for them expect.

#include "platform/com/com_export.h"

#include <cstddef>
#include <cstdint>

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// A GUID by its fields; the in-memory layout is the usual 16 bytes, but the
// value is only ever copied field by field, never written out as a struct.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID must stay 16 bytes");

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// Task memory: blocks that one library allocates and another frees. Both
// ends go through this library, so every module uses the same heap.
// CoTaskMemAlloc answers null when the memory is not available (a size of
// 0 still answers a valid, freeable block); CoTaskMemFree accepts null.
COM_API void* CoTaskMemAlloc(std::size_t size);
COM_API void CoTaskMemFree(void* block);

// A new random (version 4) GUID. Answers S_OK, or E_POINTER for null.
COM_API HRESULT CoCreateGuid(GUID* guid);
