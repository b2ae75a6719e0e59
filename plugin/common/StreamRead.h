#pragma once

// Reading a host's stream without trusting it: exact reads and the number
// of bytes really left, so a count taken from the stream can be checked
// before anything is allocated for it.

#include "platform/vst3/Vst3Base.h"

namespace tirnplugin {

// Reads exactly size bytes; false on an error or a short read.
bool readExactly(vst3::IBStream* stream, void* buffer, vst3::int32 size);
bool writeExactly(vst3::IBStream* stream, const void* buffer, vst3::int32 size);
// Bytes from the position to the end, or -1 when the stream cannot say.
vst3::int64 bytesLeft(vst3::IBStream* stream);

} // namespace tirnplugin
