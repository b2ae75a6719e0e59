/*
 * Packs three signed 32-bit values into a fixed 12-byte array and reads them back, so serialize
 * and parse must keep the same offsets 0, 4 and 8.
 */
#include "addons/maineditor/partcommon/ArpSfPayload.h"

#include "platform/byteorder/ByteOrder.h"

QByteArray ArpSfPayload::serialize() const
{
    QByteArray bytes(kSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    ByteOrder::storeLE32(p, static_cast<std::uint32_t>(type));
    // The unsigned cast keeps the bit pattern: an offset of -1 is stored as FF FF FF FF, and parse
    // casts it back to -1.
    ByteOrder::storeLE32(p + 4, static_cast<std::uint32_t>(velocityRateOffset));
    ByteOrder::storeLE32(p + 8, static_cast<std::uint32_t>(gateTimeRateOffset));
    return bytes;
}

std::optional<ArpSfPayload> ArpSfPayload::parse(const QByteArray& bytes, QString* error)
{
    if (bytes.size() != kSize) {
        if (error != nullptr)
            *error = QStringLiteral("an arpeggio sub-function is %1 bytes, not %2").arg(kSize).arg(bytes.size());
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    ArpSfPayload payload;
    payload.type = static_cast<std::int32_t>(ByteOrder::loadLE32(p));
    payload.velocityRateOffset = static_cast<std::int32_t>(ByteOrder::loadLE32(p + 4));
    payload.gateTimeRateOffset = static_cast<std::int32_t>(ByteOrder::loadLE32(p + 8));
    // Success empties error, so a reused string keeps no earlier reason.
    if (error != nullptr)
        error->clear();
    return payload;
}
