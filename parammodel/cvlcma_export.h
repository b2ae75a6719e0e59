#pragma once

// Export macro of the parameter engine library vst_tirn6_tirn8_cvlcma (the
// parameter models, the parameter messaging and the jobs).
#define CVLCMA_API __attribute__((visibility("default")))
