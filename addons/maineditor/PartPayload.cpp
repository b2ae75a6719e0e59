/*
 * Converts a part to and from one flat byte string. serialize and parse rely on the same item
 * order, so a change in one needs the same change in the other. parse first splits the bytes into
 * raw items, then decodes the three numbers, and fills the payload only once every check has
 * passed, so a caller gets a whole part or none.
 */
#include "addons/maineditor/PartPayload.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

constexpr int kLengthSize = 4;
constexpr int kLargestValue = 127;

// Lowest byte first, whatever the machine's byte order: a size of 300 is written as 2C 01 00 00,
// then the bytes. An empty item is just four zero bytes.
void putItem(QByteArray& out, const QByteArray& item)
{
    const auto length = static_cast<std::uint32_t>(item.size());
    for (int k = 0; k < kLengthSize; ++k)
        out.append(static_cast<char>((length >> (8 * k)) & 0xFF));
    out.append(item);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("PartPayload", text);
}

// Four characters at most keep toInt far from overflow. "0127" gives 127 and "-0" gives 0, while
// "-5" passes the character check and fails the range.
std::optional<int> decimal(const QByteArray& item)
{
    if (item.isEmpty() || item.size() > 4)
        return std::nullopt;
    for (int k = 0; k < item.size(); ++k) {
        const char c = item.at(k);
        if ((c < '0' || c > '9') && !(k == 0 && c == '-' && item.size() > 1))
            return std::nullopt;
    }
    const int value = item.toInt();
    if (value < 0 || value > kLargestValue)
        return std::nullopt;
    return value;
}

} // namespace

QByteArray PartPayload::serialize() const
{
    QByteArray out;
    putItem(out, multiPart);
    putItem(out, QByteArray::number(portamentoMode));
    putItem(out, QByteArray::number(portamentoTime));
    putItem(out, QByteArray::number(partMode));
    putItem(out, arpeggio);
    putItem(out, arpeggioFlags);
    putItem(out, voice);
    return out;
}

std::optional<PartPayload> PartPayload::parse(const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const char* why) -> std::optional<PartPayload> {
        if (error != nullptr)
            *error = tr(why);
        return std::nullopt;
    };
    std::array<QByteArray, kItemCount> items;
    qsizetype offset = 0;
    for (QByteArray& item : items) {
        if (bytes.size() - offset < kLengthSize)
            return fail("The clipboard's part data is cut short.");
        std::uint32_t raw = 0;
        // Without the unsigned char cast, a byte of 0x80 or more could sign-extend and set the
        // higher bits.
        for (int k = 0; k < kLengthSize; ++k)
            raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(offset + k))) << (8 * k);
        offset += kLengthSize;
        const auto length = static_cast<std::int32_t>(raw);
        // Comparing with the bytes left, not adding to offset, keeps a huge length from
        // overflowing; FF FF FF FF reads as -1 and is refused.
        if (length < 0 || length > bytes.size() - offset)
            return fail("The clipboard's part data has a length that does not fit.");
        item = bytes.mid(offset, length);
        offset += length;
    }
    if (offset != bytes.size())
        return fail("The clipboard's part data goes on after its last item.");

    PartPayload payload;
    const std::optional<int> mode = decimal(items[1]);
    const std::optional<int> time = decimal(items[2]);
    const std::optional<int> partMode = decimal(items[3]);
    if (!mode || !time || !partMode)
        return fail("The clipboard's part data holds a value that is not a number from 0 to 127.");
    payload.multiPart = items[0];
    payload.portamentoMode = *mode;
    payload.portamentoTime = *time;
    payload.partMode = *partMode;
    payload.arpeggio = items[4];
    payload.arpeggioFlags = items[5];
    payload.voice = items[6];
    return payload;
}
