#pragma once

// Export macro of the multimedia-MIDI layer tirn_winmm.
#define WINMM_API __attribute__((visibility("default")))
