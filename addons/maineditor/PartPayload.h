#pragma once

// The part clipboard payload: a whole part (multi part section, portamento
// mode and time, part mode, the two arpeggio sections and the voice) as
// seven items, each a little-endian 32-bit length and that many bytes.
// The clipboard may hold anything another program put there, so parse
// checks the whole payload before any of it is used.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

struct PartPayload {
    static constexpr const char* kMimeType = "application/x-corvel-vst_tirn6_tirn8-part";
    static constexpr int kItemCount = 7;

    QByteArray multiPart;
    int portamentoMode = 0;
    int portamentoTime = 0;
    int partMode = 0;
    QByteArray arpeggio;
    QByteArray arpeggioFlags;
    // Empty: the part keeps its voice.
    QByteArray voice;

    // The bytes of the clipboard format.
    QByteArray serialize() const;

    // The seven items, or nothing with the reason in error: a length
    // below 0 or past the bytes left, bytes after the seventh item, a
    // decimal item that is not digits only (an optional leading minus) or
    // out of 0..127.
    static std::optional<PartPayload> parse(const QByteArray& bytes, QString* error = nullptr);
};
