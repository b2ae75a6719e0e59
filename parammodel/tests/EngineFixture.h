#pragma once

// The engine fixture now lives with the shared fixtures; this name stays for
// suites written before the move.
#include "tests/support/EngineFixture.h"
