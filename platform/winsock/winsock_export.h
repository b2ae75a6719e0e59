#pragma once

// Export macro of the socket layer tirn_winsock.
#define WINSOCK_API __attribute__((visibility("default")))
