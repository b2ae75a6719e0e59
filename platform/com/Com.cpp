#include "platform/com/Com.h"

#include <cstdlib>
#include <mutex>
#include <random>

void* CoTaskMemAlloc(std::size_t size)
{
    return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}

HRESULT CoCreateGuid(GUID* guid)
{
    if (guid == nullptr)
        return E_POINTER;
    static std::mutex lock;
    static std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        high = engine();
        low = engine();
    }
    // Version 4 (random) in the high nibble of Data3, variant 10xx in Data4[0].
    high = (high & ~0xF000ull) | 0x4000ull;
    low = (low & ~(0xC0ull << 56)) | (0x80ull << 56);
    guid->Data1 = static_cast<std::uint32_t>(high >> 32);
    guid->Data2 = static_cast<std::uint16_t>(high >> 16);
    guid->Data3 = static_cast<std::uint16_t>(high);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    return S_OK;
}
