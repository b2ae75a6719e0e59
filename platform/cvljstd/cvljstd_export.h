#pragma once

// Export macro of the debug-print library vst_tirn6_tirn8_cvljstd.
#define CVLJSTD_API __attribute__((visibility("default")))
