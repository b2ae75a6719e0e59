#pragma once

// Export macro of the system-services library vst_tirn6_tirn8_cvlsyssrv
// (event ports, carriers, model tree and utility services).
#define CVLSYSSRV_API __attribute__((visibility("default")))
