/*
 * Copies the few values a part strip needs out of a fully parsed voice payload, taking bank and
 * number from its first record.
 */
#include "addons/maineditor/mixer/VoiceDragHeader.h"

#include "addons/maineditor/library/VoicePayload.h"

std::optional<VoiceDragHeader> VoiceDragHeader::parse(const QByteArray& bytes)
{
    const std::optional<VoicePayload::Payload> payload = VoicePayload::parse(bytes);
    // first() needs an element, so a payload without records is refused like a failed parse.
    if (!payload || payload->records.isEmpty())
        return std::nullopt;
    VoiceDragHeader header;
    header.sourceWindow = payload->header.sourceWindow;
    header.mode = payload->header.mode;
    header.count = static_cast<int>(payload->header.count);
    header.bank = payload->records.first().bank;
    header.number = payload->records.first().number;
    return header;
}
