#pragma once

// Export macro of the application-server library vst_tirn6_tirn8_qtoptserver.
#define QTOPTSERVER_API __attribute__((visibility("default")))
