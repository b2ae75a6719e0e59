#pragma once

// The clipboard payload of one arpeggio sub-function: its assigned type,
// velocity-rate offset and gate-time-rate offset, each a little-endian
// signed 32-bit value, 12 bytes and nothing else. It carries no sub-function,
// part or mode: it pastes into whatever sub-function the page shows. The
// clipboard may hold anything another program put there, so parse refuses
// every other length.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct ArpSfPayload {
    static constexpr const char* kMimeType = "application/x-corvel-vst_tirn6_tirn8-part-common-arpeggiator-sf";
    static constexpr int kSize = 12;

    std::int32_t type = 0;
    std::int32_t velocityRateOffset = 0;
    std::int32_t gateTimeRateOffset = 0;

    QByteArray serialize() const;
    // The three values, or nothing with the reason in error.
    static std::optional<ArpSfPayload> parse(const QByteArray& bytes, QString* error = nullptr);
};
