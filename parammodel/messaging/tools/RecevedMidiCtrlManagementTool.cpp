/*
 * Keeps the last received part, taking a new one only below the limit; a repeated part returns
 * false.
 */
#include "parammodel/messaging/tools/RecevedMidiCtrlManagementTool.h"

namespace CMA {

RecevedMidiCtrlManagementTool::~RecevedMidiCtrlManagementTool() = default;

bool RecevedMidiCtrlManagementTool::setReceivedCurrentPart(std::uint16_t part)
{
    if (part == m_currentPart || part >= m_partLimit)
        return false;
    m_currentPart = part;
    return true;
}

} // namespace CMA
