#pragma once

// Export macro of the kernel layer tirn_win32.
#define TIRN_WIN32_API __attribute__((visibility("default")))
