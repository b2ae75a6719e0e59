#pragma once

// Export macro of the utilities library vst_tirn6_tirn8_utilities.
#define UTILITIES_API __attribute__((visibility("default")))
