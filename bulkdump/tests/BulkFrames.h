#pragma once

// Bulk dump messages for the bulk suites, built here apart from the
// library: F0 43 0n 7F 1C BH BL id AH AM AL data CS F7 with the checksum
// written out (the low seven bits of the sum of bytes 7 up to the data's
// end, negated).

#include "tests/support/Bytes.h"

#include <cstddef>

namespace BulkTest {

inline unsigned char checkSumOf(const TestSupport::Bytes& message)
{
    unsigned sum = 0;
    for (std::size_t i = 7; i + 2 < message.size(); ++i)
        sum += message[i];
    return static_cast<unsigned char>((128 - sum % 128) % 128);
}

inline TestSupport::Bytes dump(int nibble, const TestSupport::Bytes& address, const TestSupport::Bytes& data = {},
                               unsigned char id = 0x00)
{
    const std::size_t count = data.size() + 4;
    TestSupport::Bytes m = {0xF0,
                            0x43,
                            static_cast<unsigned char>(nibble),
                            0x7F,
                            0x1C,
                            static_cast<unsigned char>(count >> 7),
                            static_cast<unsigned char>(count & 0x7F),
                            id};
    m.insert(m.end(), address.begin(), address.end());
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0x00);
    m.push_back(0xF7);
    m[m.size() - 2] = checkSumOf(m);
    return m;
}

} // namespace BulkTest
