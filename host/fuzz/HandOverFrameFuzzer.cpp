// The running copy's reader of a later copy's hand-over frame, fed any bytes.

#include "host/HandOverFrame.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const standalone::HandOverFrame frame = standalone::HandOverFrame::read(bytes);
    if (frame.status == standalone::HandOverFrame::Status::Complete) {
        // A whole frame is exactly what writing its path gives.
        if (frame.path.size() > static_cast<qsizetype>(standalone::kMaxHandOverUnits) ||
            standalone::HandOverFrame::write(frame.path) != bytes)
            std::abort();
    }
    return 0;
}
