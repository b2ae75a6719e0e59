#pragma once

// Export macro of the parameter engine library vst_tirn6_tirn8_cvlcma
// (parameter models and parameter messaging).
#define CVLCMA_API __attribute__((visibility("default")))
