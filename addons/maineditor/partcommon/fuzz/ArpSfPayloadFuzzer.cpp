// The arpeggio sub-function payload parser on arbitrary bytes: it answers
// exactly for 12 bytes, and what it answers serializes back to the bytes.
#include "addons/maineditor/partcommon/ArpSfPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<ArpSfPayload> payload = ArpSfPayload::parse(bytes, &error);
    if (payload.has_value() != (size == ArpSfPayload::kSize) || payload.has_value() == !error.isEmpty())
        std::abort();
    if (payload && payload->serialize() != bytes)
        std::abort();
    return 0;
}
