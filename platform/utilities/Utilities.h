#pragma once

#include "platform/utilities/utilities_export.h"

#include <cstdint>

// Small process-wide helpers that the editor, its widgets and its add-ons
// share. Every function may be called from any thread.
namespace NS_Utilities {

// True exactly when a Qt application exists and the caller runs on its
// thread (the GUI thread). False without an application, so code that runs
// inside a plug-in host before the application is made treats itself as
// off the GUI thread.
UTILITIES_API bool mainThreadRunning();

// Sleeps for ms milliseconds and processes nothing; the caller handles its
// events afterwards. A delay of 0 or less returns at once.
UTILITIES_API void milisecondDelay(int ms);

// The interface language flag, set once a Japanese translation is loaded.
UTILITIES_API void setIsLanguageJp(bool japanese);
UTILITIES_API bool isLanguageJp();

// True for the result codes that mean "the user cancelled" rather than an
// error: E_ABORT and 0x800704C7.
UTILITIES_API bool aborted(std::int32_t code);

} // namespace NS_Utilities
