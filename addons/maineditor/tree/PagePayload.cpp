/*
 * Turns page values into clipboard bytes and back. The layout is flag, voice type and entry count,
 * then for each entry its type, key length and key, followed by an integer or by a length and
 * text. serialize collects the entries in a separate buffer because the count in front of them is
 * known only at the end. parse walks the bytes once through Reader and gives up at the first
 * error, so a caller never gets half a payload.
 */
#include "addons/maineditor/tree/PagePayload.h"

#include <QtEndian>

#include <algorithm>

namespace {

void appendInt(QByteArray& out, std::int32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Bytes from 0x80 up fail either way: as negative values where char is signed, and as values above
// 0x7E where it is not.
bool printable(char c)
{
    return c >= 0x20 && c <= 0x7E;
}

// A cursor over bytes it only refers to, so the array must outlive it. A failed read neither moves
// the cursor nor touches the output.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    qsizetype left() const { return m_bytes.size() - m_at; }
    bool readInt(std::int32_t& value)
    {
        if (left() < 4)
            return false;
        value = qFromLittleEndian<std::int32_t>(m_bytes.constData() + m_at);
        m_at += 4;
        return true;
    }
    // length bytes, after a length read as a signed field.
    bool readBytes(std::int32_t length, QByteArray& out)
    {
        // Compared with what is left, not by adding to the position, so a huge length cannot
        // overflow. Zero succeeds with an empty array; parse refuses empty keys itself.
        if (length < 0 || length > left())
            return false;
        out = m_bytes.mid(m_at, length);
        m_at += length;
        return true;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

std::optional<PagePayload> refuse(QString* error, const char* reason)
{
    if (error != nullptr)
        *error = QString::fromLatin1(reason);
    return std::nullopt;
}

} // namespace

QByteArray PagePayload::serialize() const
{
    QByteArray entries;
    std::int32_t count = 0;
    // QHash has no fixed order, so equal payloads may give different bytes. Compare the parsed
    // values, not the bytes.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QByteArray key = it.key().toLatin1();
        const int type = it.value().typeId();
        if (type == QMetaType::Int) {
            appendInt(entries, kIntegerType);
            appendInt(entries, static_cast<std::int32_t>(key.size()));
            entries.append(key);
            appendInt(entries, it.value().toInt());
        } else if (type == QMetaType::QString) {
            // Converted before it is measured, so the length written is the number of bytes that
            // follow.
            const QByteArray text = it.value().toString().toLatin1();
            appendInt(entries, kStringType);
            appendInt(entries, static_cast<std::int32_t>(key.size()));
            entries.append(key);
            appendInt(entries, static_cast<std::int32_t>(text.size()));
            entries.append(text);
        } else {
            continue;
        }
        // Not reached for skipped types, so the count matches the entries actually written.
        ++count;
    }
    if (count == 0)
        return {};
    QByteArray out;
    out.reserve(kHeaderBytes + entries.size());
    appendInt(out, voiceMode ? 1 : 0);
    appendInt(out, voiceType);
    appendInt(out, count);
    out.append(entries);
    return out;
}

std::optional<PagePayload> PagePayload::parse(const QByteArray& bytes, QString* error)
{
    if (error != nullptr)
        error->clear();
    Reader reader(bytes);
    std::int32_t mode = 0;
    PagePayload payload;
    std::int32_t count = 0;
    if (!reader.readInt(mode) || !reader.readInt(payload.voiceType) || !reader.readInt(count))
        return refuse(error, "The page payload is shorter than its header.");
    payload.voiceMode = mode != 0;
    // The smallest entry: type, key length, one key byte, integer.
    constexpr qsizetype kSmallestEntry = 13;
    // An integer under a one-letter key takes 4 + 4 + 1 + 4 = 13 bytes, and so does an empty
    // string. With 30 bytes left, a count of 3 is refused, as 30 / 13 is 2. This also limits the
    // reserve below to what the input can fill.
    if (count < 1 || count > reader.left() / kSmallestEntry)
        return refuse(error, "The page payload announces more entries than it holds.");
    payload.values.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t type = 0;
        std::int32_t keyLength = 0;
        QByteArray key;
        if (!reader.readInt(type) || !reader.readInt(keyLength) || !reader.readBytes(keyLength, key))
            return refuse(error, "A page payload entry runs past the end.");
        if (type != kIntegerType && type != kStringType)
            return refuse(error, "A page payload entry has an unknown value type.");
        if (key.isEmpty() || !std::all_of(key.cbegin(), key.cend(), printable))
            return refuse(error, "A page payload entry has an empty or non-ASCII address.");
        const QString name = QString::fromLatin1(key);
        if (payload.values.contains(name))
            return refuse(error, "A page payload names one address twice.");
        if (type == kIntegerType) {
            std::int32_t value = 0;
            if (!reader.readInt(value))
                return refuse(error, "A page payload entry runs past the end.");
            payload.values.insert(name, QVariant(static_cast<int>(value)));
        } else {
            std::int32_t textLength = 0;
            QByteArray text;
            if (!reader.readInt(textLength) || !reader.readBytes(textLength, text))
                return refuse(error, "A page payload entry runs past the end.");
            // Unlike a key, a text with other bytes is not refused but stripped, and may end up
            // empty.
            text.removeIf([](char c) { return !printable(c); });
            payload.values.insert(name, QVariant(QString::fromLatin1(text)));
        }
    }
    if (reader.left() != 0)
        return refuse(error, "The page payload has bytes after its last entry.");
    return payload;
}
