#pragma once

// Export macro of the generic editor component vst_tirn6_tirn8_genericeditor.
#define GENERICEDITOR_API __attribute__((visibility("default")))
