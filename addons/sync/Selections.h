#pragma once

// The choices of the three dialogs whose last selection the sync add-on
// keeps between openings (for as long as the add-on lives).

#include <array>
#include <cstdint>

// The initialise-mixing dialog.
struct InitMixingSelection {
    // 0 Normal, 1 GM, 2 and up a mixing template.
    std::int32_t templateIndex = 0;
    bool master = false;
    std::array<bool, 16> parts{};
    bool audioInput = false;
};

// The initialise-part-voice dialog.
struct InitPartSelection {
    bool common = false;
    bool wave = false;
    std::array<bool, 8> elements{};
    std::array<bool, 73> drumKeys{};
};

// The data sync dialog.
struct BulkSelection {
    // 0 transmit (PC to instrument), 1 receive (instrument to PC).
    int direction = 0;
    bool current = false;
    bool master = false;
    std::array<bool, 3> normalUser{};
    bool drumUser = false;
    bool presetFavorites = false;
};
