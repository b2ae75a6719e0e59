/*
 * Resets both pending bytes to the marker when the parameter at endIndex is reported, whatever its
 * value.
 */
#include "parammodel/messaging/tools/BankSelectManagementTool.h"

namespace CMA {

void BankSelectManagementTool::update(ModelSrv::ModelPart*, const std::uint8_t&, std::uint16_t index)
{
    if (index == endIndex)
        clear();
}

} // namespace CMA
