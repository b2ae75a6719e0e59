/*
 * Gives the shared base class its out-of-line virtual destructor.
 */
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

namespace CMA {

ModelUpdaterSet::~ModelUpdaterSet() = default;

} // namespace CMA
