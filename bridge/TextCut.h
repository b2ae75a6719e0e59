#pragma once

// Texts the bridge hands to a host's fixed-size fields: UTF-8, cut at a
// character boundary so that they fit with their terminating zero.

#include <QByteArray>

#include <cstring>

namespace VstBridgeText {

// At most maxBytes bytes of text, never ending inside a character.
inline QByteArray cutUtf8(const QByteArray& text, qsizetype maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    qsizetype end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that would be cut, and leave it out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

// text into a zero-filled field of fieldBytes bytes, cut and terminated.
inline void copyToField(const QByteArray& text, char* field, qsizetype fieldBytes)
{
    const QByteArray cut = cutUtf8(text, fieldBytes - 1);
    std::memcpy(field, cut.constData(), static_cast<std::size_t>(cut.size()));
    field[cut.size()] = '\0';
}

} // namespace VstBridgeText
