#pragma once

// Export macro of the MIDI transport library vst_tirn6_tirn8_transport.
#define TRANSPORT_API __attribute__((visibility("default")))
