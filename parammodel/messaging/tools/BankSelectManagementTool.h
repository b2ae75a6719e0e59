#pragma once

// CMA::BankSelectManagementTool: a bank select that waits for its program
// number. A received bank-select MSB and LSB are remembered here until the
// program number comes; attached as an updater to the block that holds the
// program number, a change of that parameter forgets them.
//
// Thread: the caller of the receive operations (the Assistant's callers
// serialise their calls).

#include "modeltree/ModelUpdater.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API BankSelectManagementTool : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    static constexpr std::uint8_t Marker = 0xFF;
    static constexpr std::uint16_t ProgramNumberIndex = 2;

    explicit BankSelectManagementTool(std::uint16_t endIndex = ProgramNumberIndex)
        : endIndex(endIndex)
    {
    }

    void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    void setMsb(std::uint8_t value) { msb = value; }
    void setLsb(std::uint8_t value) { lsb = value; }
    std::uint8_t getMsb() const { return msb; }
    std::uint8_t getLsb() const { return lsb; }
    bool hasMsb() const { return msb != Marker; }
    bool hasLsb() const { return lsb != Marker; }
    // Forgets both pending bytes.
    void clear()
    {
        msb = Marker;
        lsb = Marker;
    }

private:
    std::uint16_t endIndex;
    std::uint8_t msb = Marker;
    std::uint8_t lsb = Marker;
};

// The bank select of one multi part.
class CVLCMA_API PartBankSelectManagementTool : public BankSelectManagementTool {
public:
    using BankSelectManagementTool::BankSelectManagementTool;
};

// The bank select of the performance.
class CVLCMA_API PerfBankSelectManagementTool : public BankSelectManagementTool {
public:
    using BankSelectManagementTool::BankSelectManagementTool;
};

} // namespace CMA
