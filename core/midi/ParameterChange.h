#pragma once

// Parameter change (F0 43 1n 7F 1C 00 ah am al data... F7) and parameter
// change request (the same with 4n: "change it and report back").
//
// Both start as 10 bytes without data; insertData appends data bytes in
// front of the F7. Data bytes are placed as given: the caller encodes the
// value (7-bit groups, most significant first).

#include "core/console_export.h"
#include "core/midi/MessageSuperClass.h"
#include "platform/sysex/Dialect.h"

#include <cstdint>
#include <optional>

namespace N4VEditorMidi {

class CONSOLE_API CParameterChange : public MessageSuperClass {
public:
    // The kind's template: F0 43 10, zeros, F7.
    static constexpr unsigned char kMsgBase[10] = {
        Dialect::kStart, Dialect::kMakerId, Dialect::kKindParameterChange, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        Dialect::kEnd};

    CParameterChange();

    int size() const override { return m_length; }

    // Appends b as the last data byte; the message grows by one.
    void insertData(unsigned char b);
    // Overwrites data byte i (0 = the first after the address). An index
    // outside the inserted data bytes changes nothing, so the F7 and the
    // header stay intact.
    void setData(unsigned char b, int i);

    // The checked read of a received parameter change's data byte i (0 =
    // the first after the address): present only when the bytes are a
    // message of this kind ending with F7, byte i lies before the F7, and it
    // is a data byte (at most 7F).
    std::optional<unsigned char> readData(int length, const unsigned char* bytes, int i) const;

protected:
    int devNumPos() const override { return 2; }
    int addressPos() const override { return 6; }
    int idPos() const override { return 3; }
    unsigned char msgBase(int index) const override;
    virtual int dataPos() const { return 9; }

    std::int32_t m_length = 10;
};

class CONSOLE_API CParameterChangeRequest : public CParameterChange {
public:
    CParameterChangeRequest();

protected:
    // A request keeps its kind across a second initialize().
    unsigned char msgBase(int index) const override;
};

} // namespace N4VEditorMidi
