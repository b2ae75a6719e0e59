#include "parammodel/messaging/tools/GeneralStateManagementTool.h"

namespace CMA {

GeneralStateManagementTool::~GeneralStateManagementTool() = default;

} // namespace CMA
