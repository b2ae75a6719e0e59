#pragma once

// The instrument's system-exclusive dialect, named once: framing bytes,
// maker and model ids, and the message kinds carried in the high nibble of
// the device byte. Every message looks like
//
//     F0 43 kn 7F 1C 00 ...  F7      (k: kind nibble, n: device number 0-15)
//
// (the bulk dump splits the model id around its byte count). The message
// classes of the editor core and the parameter engine build and compare
// messages with these names; only an independent peer (a test instrument)
// keeps its own copy on purpose.
//
// Header-only; constants and pure functions usable from any thread.

#include <cstddef>
#include <cstdint>

namespace N4VEditorMidi::Dialect {

// MIDI framing of a system-exclusive message.
inline constexpr unsigned char kStart = 0xF0;
inline constexpr unsigned char kEnd = 0xF7;
// Universal system-exclusive ids (identity, GM on, master volume).
inline constexpr unsigned char kUniversalNonRealTime = 0x7E;
inline constexpr unsigned char kUniversalRealTime = 0x7F;

// The maker's id, byte 1 of every message of the dialect.
inline constexpr unsigned char kMakerId = 0x43;

// The model id the editor sends; on receipt its last byte may also be 01.
inline constexpr unsigned char kModelId[3] = {0x7F, 0x1C, 0x00};
inline constexpr std::size_t kModelIdSize = sizeof kModelId;
inline constexpr unsigned char kModelIdAlternativeLast = 0x01;

// Byte 2: message kind in the high nibble, device number in the low one.
inline constexpr int kDeviceBytePos = 2;
inline constexpr unsigned char kKindMask = 0xF0;
inline constexpr unsigned char kDeviceMask = 0x0F;

inline constexpr unsigned char kKindBulkDump = 0x00;
inline constexpr unsigned char kKindParameterChange = 0x10;
inline constexpr unsigned char kKindBulkDumpRequest = 0x20;
inline constexpr unsigned char kKindParameterRequest = 0x30;
// A parameter change that asks the instrument to report the value back.
inline constexpr unsigned char kKindParameterChangeRequest = 0x40;
// The instrument's acknowledge of a bulk step: F0 43 6n 02 F7.
inline constexpr unsigned char kKindAcknowledge = 0x60;
inline constexpr unsigned char kAcknowledgeCode = 0x02;

// Every data byte of a message is at most 7F.
inline constexpr unsigned char kDataMask = 0x7F;

// The bulk dump frame:
//
//     F0 43 0n 7F 1C BH BL 00 AH AM AL data... CS F7
//
// BH BL: the byte count, 14 bits split 7/7, counting the last model id byte,
// the three address bytes and the data (data length + 4). CS makes the sum
// of the counted bytes 0 in its low seven bits.
inline constexpr int kBulkCountPos = 5;
inline constexpr int kBulkIdPos = 7;
inline constexpr int kBulkAddressPos = 8;
inline constexpr int kBulkDataPos = 11;
// Bytes of a block besides its data (and the count of a block without data).
inline constexpr int kBulkFrameSize = 13;
inline constexpr int kBulkCountOverhead = 4;
// Bytes outside the count: F0 43 0n 7F 1C BH BL before it, CS F7 after it.
inline constexpr int kBulkUncountedSize = 9;
inline constexpr std::uint32_t kBulkMaxCount = 0x3FFF;
inline constexpr std::uint32_t kBulkMaxDataLength = kBulkMaxCount - kBulkCountOverhead;
// A bulk request: F0 43 2n 7F 1C 00 AH AM AL F7.
inline constexpr int kBulkRequestSize = 10;
inline constexpr int kBulkRequestAddressPos = 6;
// The third model id byte of every message but the bulk dump.
inline constexpr int kIdPos = 5;

// The device byte of a message of kind with device number device (0-15;
// higher bits of device are dropped).
constexpr unsigned char deviceByte(unsigned char kind, int device)
{
    return static_cast<unsigned char>((kind & kKindMask) | (device & kDeviceMask));
}

// The kind nibble of a received device byte.
constexpr unsigned char kindOf(unsigned char deviceByte)
{
    return static_cast<unsigned char>(deviceByte & kKindMask);
}

// True when bytes/length start F0 43 and byte 2 carries kind; reads
// nothing outside the length and answers false for a null pointer.
constexpr bool startsWithKind(int length, const unsigned char* bytes, unsigned char kind)
{
    return bytes != nullptr && length > kDeviceBytePos && bytes[0] == kStart && bytes[1] == kMakerId &&
           kindOf(bytes[kDeviceBytePos]) == kind;
}

// The byte count a received bulk dump declares at bytes 5-6; the caller
// guarantees that bytes holds at least seven bytes.
constexpr std::uint32_t bulkByteCount(const unsigned char* bytes)
{
    return (static_cast<std::uint32_t>(bytes[kBulkCountPos] & kDataMask) << 7) | (bytes[kBulkCountPos + 1] & kDataMask);
}

// The two count bytes of a block carrying count bytes (bits 7-13, bits 0-6).
constexpr unsigned char bulkCountHigh(std::uint32_t count)
{
    return static_cast<unsigned char>((count >> 7) & kDataMask);
}
constexpr unsigned char bulkCountLow(std::uint32_t count)
{
    return static_cast<unsigned char>(count & kDataMask);
}

// The checksum that belongs at byte length - 2 of the length bytes: the
// bytes from 7 (the last model id byte) up to the one before the checksum
// are summed with 8-bit wrap-around, and the checksum is (-sum) & 7F. The
// byte count at 5-6 is not covered. With nothing to sum it is 00. The
// caller guarantees that bytes holds length bytes.
constexpr std::uint8_t bulkCheckSum(int length, const unsigned char* bytes)
{
    const int checkSumPos = length - 2;
    std::uint8_t sum = 0;
    for (int i = kBulkIdPos; i < checkSumPos; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return static_cast<std::uint8_t>(-sum & kDataMask);
}

} // namespace N4VEditorMidi::Dialect
