// The page clipboard payload parser on arbitrary bytes: it answers or
// refuses, and what it answers serializes back to bytes that parse to the
// same payload.
#include "addons/maineditor/tree/PagePayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<PagePayload> payload = PagePayload::parse(bytes, &error);
    if (payload.has_value() == !error.isEmpty())
        std::abort();
    if (payload) {
        if (payload->values.isEmpty())
            std::abort();
        const std::optional<PagePayload> again = PagePayload::parse(payload->serialize());
        if (!again || again->voiceMode != payload->voiceMode || again->voiceType != payload->voiceType ||
            again->values != payload->values)
            std::abort();
    }
    return 0;
}
