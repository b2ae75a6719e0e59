/*
 * Compiles the value-part templates once for the types and text lengths that the header declares
 * extern.
 */
#include "parammodel/ModelParams.h"

namespace CMA {

template class ModelParams<std::uint8_t>;
template class ModelParams<std::uint16_t>;
template class ModelParams<std::uint32_t>;
template class ModelLeafStr<10>;
template class ModelLeafStr<13>;
template class ModelLeafStr<14>;
template class ModelLeafStr<16>;
template class ModelLeafStr<21>;

} // namespace CMA
