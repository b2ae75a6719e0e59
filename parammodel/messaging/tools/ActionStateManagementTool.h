#pragma once

// CMA::ActionStateManagementTool: the status bits that tell the updaters and
// the send tools which job is running. The jobs set a bit before their work
// and toggle it off after it; updaters and send tools test them.
//
// Plain state, no lock: the engine is driven by one thread at a time.

#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API ActionStateManagementTool {
public:
    // Tone-generator records are collected for one bulk send instead of
    // going out one by one.
    static constexpr std::uint32_t SendTgiType = 1;
    // The same for waveform records.
    static constexpr std::uint32_t SendTgiTypeToWaveform = 2;
    // A reflect job runs; updaters hold back MIDI output meanwhile.
    static constexpr std::uint32_t ReflectMasterExecut = 4;
    static constexpr std::uint32_t ReflectRemoteExecut = 8;
    static constexpr std::uint32_t ReflectMultiExecut = 16;
    static constexpr std::uint32_t ReflectVoiceExecut = 32;
    static constexpr std::uint32_t ReflectWaveformExecut = 64;
    // The physical controllers are being set up for Voice or Multi.
    static constexpr std::uint32_t InitPhysicalControllerExecut = 128;
    // A received Assign 1 or 2 value is being written into the model.
    static constexpr std::uint32_t ReceivedAssignKnob = 256;

    ActionStateManagementTool() = default;
    ActionStateManagementTool(const ActionStateManagementTool&) = delete;
    ActionStateManagementTool& operator=(const ActionStateManagementTool&) = delete;
    virtual ~ActionStateManagementTool();

    void setStatus(std::uint32_t bits) { m_status |= bits; }
    // The jobs clear a bit they set by toggling it.
    void toggleStatus(std::uint32_t bits) { m_status ^= bits; }
    // True when any of bits is set.
    bool isStatus(std::uint32_t bits) const { return (m_status & bits) != 0; }
    std::uint32_t status() const { return m_status; }

private:
    std::uint32_t m_status = 0;
};

} // namespace CMA
