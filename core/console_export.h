#pragma once

// Export macro of the editor core library vst_tirn6_tirn8_console (the
// editor core, its MIDI messages, receive path, port names and sync).
#define CONSOLE_API __attribute__((visibility("default")))
