#pragma once

// A growable stream in memory, for state blobs and preset chunks in both
// directions (a host hands one to getState, a plug-in reads one in setState).
// Owned by whoever holds references; one thread at a time.

#include "platform/vst3/Vst3Object.h"

#include <vector>

namespace vst3 {

class MemoryStream : public ComObject<IBStream, ISizeableStream> {
public:
    MemoryStream() = default;
    // Starts with a copy of size bytes, positioned at 0.
    MemoryStream(const void* data, int64 size);

    // A read past the end delivers what is there (possibly 0 bytes) with
    // kResultOk; a negative count or a null buffer is kInvalidArgument.
    tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    // Writes at the position, growing the stream; a position beyond the end
    // is filled with zero bytes first.
    tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    // A resulting position below 0 is refused (kInvalidArgument) and the
    // position stays; positions beyond the end are allowed.
    tresult seek(int64 pos, int32 mode, int64* result) override;
    tresult tell(int64* pos) override;
    tresult getStreamSize(int64& size) override;
    tresult setStreamSize(int64 size) override;

    const std::vector<char>& bytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
    int64 position_ = 0;
};

} // namespace vst3
