/*
 * Anchors the virtual destructor out of line; the status operations are inline in the header.
 */
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

namespace CMA {

ActionStateManagementTool::~ActionStateManagementTool() = default;

} // namespace CMA
