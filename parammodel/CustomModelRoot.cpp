// Placeholder until the model root's own source lands: gives the library a
// translation unit of its own.
#include "parammodel/cvlcma_export.h"
