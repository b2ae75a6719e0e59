#pragma once

// CMA::InsertionUnitManagementTool: the tone generator's insertion-effect
// units and who owns each: a part index 0-15, 64 for the A/D input part, or
// the free marker. Every unit 0 .. count - 1 has an entry from construction
// on; units at or above the count have none and are never entered.
//
// Plain state, no lock: the engine is driven by one thread at a time.

#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <map>

namespace CMA {

class CVLCMA_API InsertionUnitManagementTool {
public:
    static constexpr std::uint16_t Owner_ADPart = 64;

    // table1 and table2: per-unit bytes (count of each), borrowed.
    InsertionUnitManagementTool(const std::uint8_t* table1, const std::uint8_t* table2, std::uint16_t count,
                                std::uint16_t freeMarker);
    InsertionUnitManagementTool(const InsertionUnitManagementTool&) = delete;
    InsertionUnitManagementTool& operator=(const InsertionUnitManagementTool&) = delete;
    virtual ~InsertionUnitManagementTool();

    // The table bytes of unit; 0 for a unit at or above the count.
    std::uint8_t unitTableEntry1(std::uint16_t unit) const;
    std::uint8_t unitTableEntry2(std::uint16_t unit) const;
    std::uint16_t unitCount() const { return m_count; }
    std::uint16_t freeMarker() const { return m_free; }

    // The lowest unit that owner holds; false with unit = the count when it
    // holds none.
    bool findUnitOf(std::uint16_t owner, std::uint16_t& unit) const;
    // The lowest free unit, as findUnitOf.
    bool findFreeUnit(std::uint16_t& unit) const { return findUnitOf(m_free, unit); }
    // The owner of unit; the free marker for a unit without entry (nothing
    // is entered, so no part becomes owner of a unit that does not exist).
    std::uint16_t ownerOfUnit(std::uint16_t unit) const;
    // Gives unit to owner (the free marker frees it); false, and nothing
    // entered, for a unit at or above the count.
    bool setOwnerOfUnit(std::uint16_t unit, std::uint16_t owner);
    // The number of entries (the unit count while every entry is one of
    // the units).
    std::uint16_t entryCount() const { return static_cast<std::uint16_t>(m_owners.size()); }

private:
    const std::uint8_t* m_table1;
    const std::uint8_t* m_table2;
    std::uint16_t m_count;
    std::uint16_t m_free;
    std::map<std::uint8_t, std::uint16_t> m_owners;
};

} // namespace CMA
