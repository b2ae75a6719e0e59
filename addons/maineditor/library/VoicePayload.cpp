/*
 * Turns voices into a flat byte block and back. write and parse share one layout built on the four
 * little-endian helpers, so the field offsets in both must change together. write checks nothing,
 * while parse tests sizes and ranges before it reads the parts they guard. parseHeader runs the
 * full parse and hands back just the header, so a good header over a bad record is refused too.
 */
#include "addons/maineditor/library/VoicePayload.h"

#include <cstring>

namespace VoicePayload {

namespace {

void put32(QByteArray& out, std::uint32_t value)
{
    // Lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void put64(QByteArray& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t get32(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    // The cast through uint8_t keeps a byte of 0x80 or more from sign-extending into the higher
    // bits. The caller makes sure that at + 3 is inside the array.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

std::uint64_t get64(const QByteArray& bytes, qsizetype at)
{
    std::uint64_t value = 0;
    // Widening before the shift matters: the last byte moves by 56, which a 32-bit operand could
    // not take.
    for (int i = 0; i < 8; ++i)
        value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

} // namespace

QByteArray write(const VoicePayloadHeader& header, const QList<VoicePayloadRecord>& records)
{
    QByteArray out;
    put64(out, header.sourceWindow);
    out.append(static_cast<char>(header.mode));
    out.append(static_cast<char>(header.severalBanks));
    // Fills offsets 10 and 11, so that drum starts at 12, where parse reads it.
    out.append(2, '\0');
    put32(out, static_cast<std::uint32_t>(header.drum));
    put32(out, static_cast<std::uint32_t>(records.size()));
    out.append(4, '\0');
    for (const VoicePayloadRecord& record : records) {
        put32(out, static_cast<std::uint32_t>(record.bank));
        put32(out, static_cast<std::uint32_t>(record.number));
        // The stored length counts the NUL: "Bass" is written as 5, and parse takes 5 - 1 bytes
        // back.
        put32(out, static_cast<std::uint32_t>(record.name.size() + 1));
        put32(out, static_cast<std::uint32_t>(record.blockA.size()));
        put32(out, static_cast<std::uint32_t>(record.blockB.size()));
        out.append(record.name);
        out.append('\0');
        out.append(record.blockA);
        out.append(record.blockB);
    }
    return out;
}

std::optional<Payload> parse(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    // Makes the fixed header reads below valid. A size of 44 gets past here, but (44 - 24) / 21 is
    // 0, so the count check then refuses it.
    if (size <= 43)
        return std::nullopt;
    Payload payload;
    payload.header.sourceWindow = get64(bytes, 0);
    payload.header.mode = static_cast<std::uint8_t>(bytes[8]);
    payload.header.severalBanks = static_cast<std::uint8_t>(bytes[9]);
    payload.header.drum = static_cast<std::int32_t>(get32(bytes, 12));
    payload.header.count = get32(bytes, 16);
    if (payload.header.mode > 1 || payload.header.count < 1)
        return std::nullopt;
    // Each record takes at least its fixed fields and a one-byte name.
    if (payload.header.count > static_cast<std::uint64_t>((size - HeaderSize) / (RecordFixedSize + 1)))
        return std::nullopt;
    qsizetype at = HeaderSize;
    for (std::uint32_t r = 0; r < payload.header.count; ++r) {
        if (size - at < RecordFixedSize)
            return std::nullopt;
        const auto bank = static_cast<std::int32_t>(get32(bytes, at));
        const auto number = static_cast<std::int32_t>(get32(bytes, at + 4));
        const auto nameLength = static_cast<std::int32_t>(get32(bytes, at + 8));
        const auto lengthA = static_cast<std::int32_t>(get32(bytes, at + 12));
        const auto lengthB = static_cast<std::int32_t>(get32(bytes, at + 16));
        if (bank < 0 || bank > 16 || number < 0 || number > 127)
            return std::nullopt;
        if (nameLength < 1 || nameLength > MaxNameLength || lengthA < 0 || lengthB < 0)
            return std::nullopt;
        // Added as qsizetype; where that is 64 bits wide, two lengths of 2147483647 cannot
        // overflow the sum.
        const qsizetype body = static_cast<qsizetype>(nameLength) + lengthA + lengthB;
        if (body > size - at - RecordFixedSize)
            return std::nullopt;
        const qsizetype nameAt = at + RecordFixedSize;
        // In range because nameLength is at least 1 and body fits.
        if (bytes[nameAt + nameLength - 1] != '\0')
            return std::nullopt;
        VoicePayloadRecord record;
        record.bank = bank;
        record.number = number;
        record.name = bytes.mid(nameAt, nameLength - 1);
        record.blockA = bytes.mid(nameAt + nameLength, lengthA);
        record.blockB = bytes.mid(nameAt + nameLength + lengthA, lengthB);
        payload.records.append(record);
        at = nameAt + body;
    }
    if (at != size)
        return std::nullopt;
    return payload;
}

std::optional<VoicePayloadHeader> parseHeader(const QByteArray& bytes)
{
    const std::optional<Payload> payload = parse(bytes);
    if (!payload)
        return std::nullopt;
    return payload->header;
}

} // namespace VoicePayload
