/*
 * Wraps a stream's read and write so that a partial transfer counts as failure, and measures the
 * bytes after the current position. The measuring asks the stream for its size first and falls
 * back to seeking to the end and back.
 */
#include "plugin/common/StreamRead.h"

using namespace vst3;

namespace tirnplugin {

bool readExactly(IBStream* stream, void* buffer, int32 size)
{
    int32 got = 0;
    return stream->read(buffer, size, &got) == kResultOk && got == size;
}

bool writeExactly(IBStream* stream, const void* buffer, int32 size)
{
    int32 put = 0;
    return stream->write(const_cast<void*>(buffer), size, &put) == kResultOk && put == size;
}

int64 bytesLeft(IBStream* stream)
{
    int64 here = 0;
    if (stream->tell(&here) != kResultOk)
        return -1;
    int64 size = -1;
    void* obj = nullptr;
    if (stream->queryInterface(ISizeableStream::iid.data(), &obj) == kResultOk && obj != nullptr) {
        auto* sizeable = static_cast<ISizeableStream*>(obj);
        if (sizeable->getStreamSize(size) != kResultOk)
            size = -1;
        sizeable->release();
    }
    if (size < 0) {
        int64 end = 0;
        if (stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
            return -1;
        int64 back = 0;
        // The old position must be restored exactly, or the caller's next read would start
        // elsewhere.
        if (stream->seek(here, IBStream::kIBSeekSet, &back) != kResultOk || back != here)
            return -1;
        size = end;
    }
    // With size 100, position 40 gives 60 and position 120 gives 0.
    return size > here ? size - here : 0;
}

} // namespace tirnplugin
