#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The byte format in which voices travel between voice library windows, the
// clipboard and the mixers' part strips: a 24-byte header, then one record
// per voice with its bank, number, name and the two data blocks the editor
// core exports for a stored voice. Little-endian, written field by field;
// the reserved bytes are zero. A payload may come from another program, so
// the reader trusts nothing: one bad field refuses the whole payload.
namespace VoicePayload {

inline constexpr const char* MimeType = "application/x-corvel-vst_tirn6_tirn8-voice";
inline constexpr int HeaderSize = 24;
inline constexpr int RecordFixedSize = 20;
inline constexpr int MaxNameLength = 64; // bytes, with the terminating NUL

struct VoicePayloadHeader {
    std::uint64_t sourceWindow = 0;
    std::uint8_t mode = 0; // 0 selected voices, 1 a whole bank
    std::uint8_t severalBanks = 0;
    std::int32_t drum = 0;
    std::uint32_t count = 0;
    bool operator==(const VoicePayloadHeader&) const = default;
};

struct VoicePayloadRecord {
    std::int32_t bank = 0;
    std::int32_t number = 0;
    QByteArray name; // without the NUL
    QByteArray blockA;
    QByteArray blockB;
    bool operator==(const VoicePayloadRecord&) const = default;
};

struct Payload {
    VoicePayloadHeader header;
    QList<VoicePayloadRecord> records;
};

// The bytes of a payload; header.count is taken from the records.
QByteArray write(const VoicePayloadHeader& header, const QList<VoicePayloadRecord>& records);

// The header alone, for readers that look no further (the part strips);
// nullopt unless the whole payload is well formed.
std::optional<VoicePayloadHeader> parseHeader(const QByteArray& bytes);

// The whole payload, or nullopt when anything is wrong: size 43 or less,
// mode other than 0 or 1, a count of 0 or one that differs from the records
// present, a length that is negative or runs past the end, bytes left over,
// a name length outside 1..64 or a name not ending in its NUL, a bank
// outside 0..16 or a number outside 0..127. Nothing beyond the payload is
// read.
std::optional<Payload> parse(const QByteArray& bytes);

} // namespace VoicePayload
