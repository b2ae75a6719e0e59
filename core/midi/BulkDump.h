#pragma once

// Bulk dump of one block:
//     F0 43 0n 7F 1C bh bl 00 ah am al [data...] cs F7
// The model ID is split around the byte count bh bl, which counts the bytes
// from byte 7 up to the one before the checksum (00 04 for a block without
// data: the 00 and the three address bytes). The object built here is such
// a data-less block (13 bytes), the form of header, footer and end blocks.
//
// The checksum starts as 00; setCheckSum() computes it from the bytes as
// they stand, so call it after setDeviceNumber and setAddress.

#include "core/console_export.h"
#include "core/midi/MessageSuperClass.h"

#include <cstdint>

namespace N4VEditorMidi {

class CONSOLE_API CBulkDump : public MessageSuperClass {
public:
    CBulkDump();

    // Template bytes, then 7F 1C, the byte count 00 04 and the model ID's
    // last byte 00; checksum 00.
    void initialize() override;
    int size() const override { return m_length; }

    // Like the other kinds, but the model ID is looked for at bytes 3-4 and 7
    // (last byte 00 or 01); the received byte count is not looked at.
    bool compareMessageKind(int length, const unsigned char* bytes) const override;

    // Writes the checksum of the current bytes at size() - 2.
    void setCheckSum();

protected:
    int devNumPos() const override { return 2; }
    int addressPos() const override { return 8; }
    int idPos() const override { return 3; }
    unsigned char msgBase(int index) const override;

    std::int32_t m_length = 13;
};

} // namespace N4VEditorMidi
