#pragma once

// The page clipboard payload: the values of one or more editor pages under
// their page-relative named addresses ("FE..." for the part, "FC..." for
// the element or drum key), with the copying window's voice-mode flag and
// the copying part's voice type in front. Every integer is a little-endian
// 32-bit field. The clipboard may hold anything another program put there,
// so parse checks the whole payload before any of it is used.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

struct PagePayload {
    static constexpr int kHeaderBytes = 12;
    static constexpr std::int32_t kIntegerType = 2; // QMetaType::Int
    static constexpr std::int32_t kStringType = 10; // QMetaType::QString

    bool voiceMode = false;
    std::int32_t voiceType = 0;
    // Named address to value: an int or a QString.
    QHash<QString, QVariant> values;

    bool drumVoice() const { return voiceType != 0; }

    // The bytes of the clipboard format; empty when no value is an int or
    // a string (a payload never carries zero entries).
    QByteArray serialize() const;

    // The whole payload, or nothing with the reason in error: shorter than
    // its header, a count below 1 or above what the bytes can hold, an
    // entry running past the end, a type other than integer or string, an
    // empty key or one with bytes outside printable ASCII, a key twice, or
    // bytes after the last entry. String values keep their printable ASCII
    // characters only.
    static std::optional<PagePayload> parse(const QByteArray& bytes, QString* error = nullptr);
};
