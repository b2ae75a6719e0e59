/*
 * Records which owner holds each insertion unit, in a map keyed by unit number, next to two
 * borrowed per-unit lookup tables. The constructor enters every unit as free, and setOwnerOfUnit
 * then changes entries without checking whether the owner already holds another unit.
 */
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"

#include <algorithm>

namespace CMA {

namespace {

// The map's keys are bytes.
constexpr std::uint16_t MaxUnits = 256;

} // namespace

// The tables are not copied: each non-null one needs an entry for every unit and must outlive the
// tool. A count of 300 is cut to 256, so no unit number wraps when cast to a byte key.
InsertionUnitManagementTool::InsertionUnitManagementTool(const std::uint8_t* table1, const std::uint8_t* table2,
                                                         std::uint16_t count, std::uint16_t freeMarker)
    : m_table1(table1)
    , m_table2(table2)
    , m_count(std::min(count, MaxUnits))
    , m_free(freeMarker)
{
    for (std::uint16_t unit = 0; unit < m_count; ++unit)
        m_owners.emplace(static_cast<std::uint8_t>(unit), m_free);
}

InsertionUnitManagementTool::~InsertionUnitManagementTool() = default;

std::uint8_t InsertionUnitManagementTool::unitTableEntry1(std::uint16_t unit) const
{
    return unit < m_count && m_table1 != nullptr ? m_table1[unit] : 0;
}

std::uint8_t InsertionUnitManagementTool::unitTableEntry2(std::uint16_t unit) const
{
    return unit < m_count && m_table2 != nullptr ? m_table2[unit] : 0;
}

bool InsertionUnitManagementTool::findUnitOf(std::uint16_t owner, std::uint16_t& unit) const
{
    // The lowest matching unit wins when an owner holds several; passing the free marker finds the
    // first free unit.
    for (std::uint16_t u = 0; u < m_count; ++u) {
        if (ownerOfUnit(u) == owner) {
            unit = u;
            return true;
        }
    }
    // On failure unit is one past the last valid number, which setOwnerOfUnit rejects.
    unit = m_count;
    return false;
}

std::uint16_t InsertionUnitManagementTool::ownerOfUnit(std::uint16_t unit) const
{
    // Without this test unit 256 would be cast to key 0 and report the owner of unit 0.
    if (unit >= MaxUnits)
        return m_free;
    const auto it = m_owners.find(static_cast<std::uint8_t>(unit));
    return it != m_owners.end() ? it->second : m_free;
}

bool InsertionUnitManagementTool::setOwnerOfUnit(std::uint16_t unit, std::uint16_t owner)
{
    if (unit >= m_count)
        return false;
    m_owners[static_cast<std::uint8_t>(unit)] = owner;
    return true;
}

} // namespace CMA
