#pragma once

// Export macro of the memory-interface library vst_tirn6_tirn8_memapi.
#define MEMAPI_API __attribute__((visibility("default")))
