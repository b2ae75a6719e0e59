/*
 * Defines the defaulted destructor out of line, in this one translation unit.
 */
#include "parammodel/messaging/ActionStateManagementTool.h"

namespace CMA {

ActionStateManagementTool::~ActionStateManagementTool() = default;

} // namespace CMA
