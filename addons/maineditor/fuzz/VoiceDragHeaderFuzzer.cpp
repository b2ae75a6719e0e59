// Arbitrary bytes as a voice dragged over a part strip.
//
// Checked: nothing is read outside the payload; an accepted drag agrees with
// the whole payload's reader on every field the strip uses.

#include "addons/maineditor/library/VoicePayload.h"
#include "addons/maineditor/mixer/VoiceDragHeader.h"
#include "tests/support/FuzzRequire.h"

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<VoiceDragHeader> header = VoiceDragHeader::parse(bytes);
    const std::optional<VoicePayload::Payload> payload = VoicePayload::parse(bytes);
    require(header.has_value() == payload.has_value(), "accepted exactly when the payload is");
    if (!header)
        return 0;
    require(bytes.size() >= 32, "header and first voice present");
    require(header->sourceWindow == payload->header.sourceWindow, "source window");
    require(header->mode == payload->header.mode, "mode");
    require(header->count == static_cast<int>(payload->records.size()), "count");
    require(header->bank == payload->records.first().bank && header->number == payload->records.first().number,
            "first voice");
    return 0;
}
