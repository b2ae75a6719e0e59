#pragma once

// GUID values as QUuid, and the field-by-field conversion between QUuid and
// the COM GUID. Header-only, so library-global constants built with J_GUID
// never depend on another library's static initialisation.

#include "platform/com/Com.h"

#include <QUuid>

#include <cstdint>

inline QUuid J_GUID(std::uint32_t l, std::uint16_t w1, std::uint16_t w2, std::uint8_t b1, std::uint8_t b2,
                    std::uint8_t b3, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6, std::uint8_t b7,
                    std::uint8_t b8)
{
    return QUuid(l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8);
}

inline GUID toGUID(const QUuid& uuid)
{
    GUID guid{};
    guid.Data1 = uuid.data1;
    guid.Data2 = uuid.data2;
    guid.Data3 = uuid.data3;
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = uuid.data4[i];
    return guid;
}

inline QUuid fromGUID(const GUID& guid)
{
    return QUuid(guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                 guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
}
