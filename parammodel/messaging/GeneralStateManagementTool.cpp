/*
 * Defines the defaulted destructor out of line, in this one translation unit.
 */
#include "parammodel/messaging/GeneralStateManagementTool.h"

namespace CMA {

GeneralStateManagementTool::~GeneralStateManagementTool() = default;

} // namespace CMA
