#pragma once

// Export macro of the station-server library vst_tirn6_tirn8_cvlappcs (the
// content server's PC side and the conversion of older instruments'
// contents).
#define CVLAPPCS_API __attribute__((visibility("default")))
