/*
 * Defines the virtual destructor that lets a set be deleted through its base.
 */
#include "parammodel/messaging/ModelUpdaterSet.h"

namespace CMA {

ModelUpdaterSet::~ModelUpdaterSet() = default;

} // namespace CMA
