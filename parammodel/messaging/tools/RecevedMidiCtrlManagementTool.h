#pragma once

// CMA::RecevedMidiCtrlManagementTool: what the receive side has learnt from
// the instrument: the part it last selected, and the middle and low address
// bytes of the last bulk header block (for the jobs' checks of a received
// bulk dump).
//
// Plain state, no lock: the engine is driven by one thread at a time.

#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API RecevedMidiCtrlManagementTool {
public:
    static constexpr std::uint8_t NoAddress = 0xFF;

    // partLimit: the number of voice parts; parts at or above it are not
    // taken.
    explicit RecevedMidiCtrlManagementTool(std::uint16_t partLimit = 16)
        : m_partLimit(partLimit)
    {
    }
    RecevedMidiCtrlManagementTool(const RecevedMidiCtrlManagementTool&) = delete;
    RecevedMidiCtrlManagementTool& operator=(const RecevedMidiCtrlManagementTool&) = delete;
    virtual ~RecevedMidiCtrlManagementTool();

    // Stores part when it is below the limit; answers whether it changed.
    bool setReceivedCurrentPart(std::uint16_t part);
    std::uint16_t receivedCurrentPart() const { return m_currentPart; }
    std::uint16_t partLimit() const { return m_partLimit; }

    void setBulkHeaderAddress(std::uint8_t mid, std::uint8_t low)
    {
        m_bulkMid = mid;
        m_bulkLow = low;
    }
    void clearBulkHeaderAddress() { setBulkHeaderAddress(NoAddress, NoAddress); }
    std::uint8_t bulkHeaderAddressMid() const { return m_bulkMid; }
    std::uint8_t bulkHeaderAddressLow() const { return m_bulkLow; }

private:
    std::uint16_t m_partLimit;
    std::uint16_t m_currentPart = 0;
    std::uint8_t m_bulkMid = NoAddress;
    std::uint8_t m_bulkLow = NoAddress;
};

} // namespace CMA
