#pragma once

#include <cstdint>

// The framework's geometry and colour values. Pixels, signed 32-bit.

struct JPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const JPoint&) const = default;
};

// Right and bottom lie one past the last pixel, so width = right - left.
// A rectangle whose four fields are all 0 means "not set" wherever a
// rectangle is optional.
struct JRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool isUnset() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    JPoint topLeft() const { return {left, top}; }
    bool operator==(const JRect&) const = default;
};

struct JColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const JColour&) const = default;
};
