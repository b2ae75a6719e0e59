#pragma once

// Export macro of the editor bridge vst_tirn6_tirn8_vstserver.
#define VSTSERVER_API __attribute__((visibility("default")))
