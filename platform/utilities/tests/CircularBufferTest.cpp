/*
 * Checks the byte ring through its counters and the bytes it hands back: its default size, records
 * that cross the end of the storage, and requests too large to serve, which fail whole.
 */
#include "platform/utilities/CircularBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

TEST(CircularBuffer, DefaultCapacityIsHalfAMebibyte)
{
    CircularBuffer ring;
    EXPECT_EQ(ring.capacity(), 524288u);
    EXPECT_EQ(ring.freeSpace(), 524288u);
    EXPECT_EQ(ring.available(), 0u);
}

TEST(CircularBuffer, RecordsSurviveWrapAround)
{
    CircularBuffer ring(10);
    std::vector<std::uint8_t> out(12);
    const std::uint8_t first[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(ring.write(first, 7));
    ASSERT_TRUE(ring.read(out.data(), 5));
    const std::uint8_t second[6] = {10, 11, 12, 13, 14, 15}; // wraps at 10
    // Two of the first seven bytes are still unread, so six more make 8 of 10 and leave 2 free.
    ASSERT_TRUE(ring.write(second, 6));
    EXPECT_EQ(ring.available(), 8u);
    EXPECT_EQ(ring.freeSpace(), 2u);
    ASSERT_TRUE(ring.read(out.data(), 8));
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 8),
              (std::vector<std::uint8_t>{6, 7, 10, 11, 12, 13, 14, 15}));
}

TEST(CircularBuffer, ShortageMovesNothing)
{
    CircularBuffer ring(8);
    std::uint8_t bytes[9] = {};
    std::iota(bytes, bytes + 9, 1);
    EXPECT_FALSE(ring.write(bytes, 9));
    EXPECT_EQ(ring.available(), 0u);
    ASSERT_TRUE(ring.write(bytes, 6));
    // 6 + 3 is more than 8. Two of the three bytes would fit, but none is taken, so 6 stay
    // available.
    EXPECT_FALSE(ring.write(bytes, 3));
    std::uint8_t out[8] = {};
    EXPECT_FALSE(ring.read(out, 7));
    EXPECT_EQ(ring.available(), 6u);
    ASSERT_TRUE(ring.read(out, 6));
    EXPECT_EQ(out[5], 6);
    ring.write(bytes, 4);
    ring.clear();
    EXPECT_EQ(ring.available(), 0u);
    EXPECT_EQ(ring.freeSpace(), 8u);
}
