// Arbitrary bytes as a voice transfer payload from the clipboard or a drag.
//
// Checked: nothing is read outside the payload (AddressSanitizer watches an
// exact-size copy); an accepted payload has a mode of 0 or 1, as many
// records as its count, names of 0 to 63 bytes, banks 0 to 16, numbers 0 to
// 127, and written again gives back exactly the bytes read (reserved bytes
// aside, which the writer zeroes).

#include "addons/maineditor/library/VoicePayload.h"
#include "tests/support/FuzzRequire.h"

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<VoicePayload::Payload> payload = VoicePayload::parse(bytes);
    if (!payload)
        return 0;
    require(payload->header.mode <= 1, "mode 0 or 1");
    require(payload->header.count == static_cast<std::uint32_t>(payload->records.size()), "count = records");
    for (const VoicePayload::VoicePayloadRecord& record : payload->records) {
        require(record.bank >= 0 && record.bank <= 16, "bank in range");
        require(record.number >= 0 && record.number <= 127, "number in range");
        require(record.name.size() < VoicePayload::MaxNameLength, "name length");
    }
    QByteArray again = VoicePayload::write(payload->header, payload->records);
    QByteArray read = bytes;
    for (int at : {10, 11, 20, 21, 22, 23})
        read[at] = '\0';
    require(again == read, "written again, the same bytes");
    return 0;
}
