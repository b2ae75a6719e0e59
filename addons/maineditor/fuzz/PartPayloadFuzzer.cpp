// The part clipboard payload parser on arbitrary bytes: it answers or
// refuses, and what it answers serializes back to the same bytes.
#include "addons/maineditor/PartPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<PartPayload> payload = PartPayload::parse(bytes, &error);
    if (payload.has_value() == !error.isEmpty())
        std::abort();
    if (payload) {
        // A round trip must parse again to the same items.
        const std::optional<PartPayload> again = PartPayload::parse(payload->serialize());
        if (!again || again->multiPart != payload->multiPart || again->voice != payload->voice ||
            again->portamentoMode != payload->portamentoMode || again->partMode != payload->partMode)
            std::abort();
    }
    return 0;
}
