#include "platform/com/Com.h"

#include "platform/byteorder/ByteOrder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>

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
    // Every identifier is drawn from the system's random source: a
    // generator seeded once would make all of them follow from its seed.
    unsigned char bytes[16];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return E_FAIL;
        }
        filled += static_cast<std::size_t>(n);
    }
    // Version 4 (random) in the high nibble of Data3, variant 10xx in Data4[0].
    guid->Data1 = ByteOrder::loadBE32(bytes);
    guid->Data2 = ByteOrder::loadBE16(bytes + 4);
    guid->Data3 = static_cast<std::uint16_t>((ByteOrder::loadBE16(bytes + 6) & 0x0FFFu) | 0x4000u);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = bytes[8 + i];
    guid->Data4[0] = static_cast<std::uint8_t>((guid->Data4[0] & 0x3Fu) | 0x80u);
    return S_OK;
}
