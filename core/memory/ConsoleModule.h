#pragma once

#include "core/console_export.h"

#include <QString>

// The absolute folder of the loaded editor core library itself (its
// translations lie beside it); empty when the loader cannot tell.
CONSOLE_API QString consoleModuleFolder();
