#pragma once

// Export macro of the bulk dump library vst_tirn6_tirn8_cvlbda.
#define CVLBDA_API __attribute__((visibility("default")))
