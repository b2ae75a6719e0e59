#pragma once

// Export macro of the COM stand-in library tirn_com.
#define COM_API __attribute__((visibility("default")))
