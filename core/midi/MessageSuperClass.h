#pragma once

// N4VEditorMidi::MessageSuperClass: one message of the instrument's
// system-exclusive dialect.
//
// Every message starts F0 43, carries the device number (0-15) in the low
// four bits of byte 2 and the kind in its high four bits, the model ID
// 7F 1C 00 behind it, a three-byte address, and ends with F7.
//
// An object serves two purposes:
//  - builder: construct it, setDeviceNumber once, setAddress, add data, and
//    send msg() / size() bytes;
//  - template: a freshly constructed object (device number 0) with its
//    address set; compareMessageKind / compareAddress tell whether received
//    bytes are a message of this kind (and address).
//
// Received bytes are outside input: every operation that reads them takes
// (int length, const unsigned char* bytes), never reads outside
// [bytes, bytes + length), and treats a null pointer, a negative length or a
// message too short for what it looks at as "not this message".
//
// An object owns its bytes; copies duplicate them. An object belongs to one
// thread at a time.

#include "core/console_export.h"
#include "core/midi/Address.h"

#include <optional>
#include <vector>

namespace N4VEditorMidi {

class CONSOLE_API MessageSuperClass {
public:
    virtual ~MessageSuperClass();

    // Rebuilds the message from the kind's template at its current size:
    // template bytes, then the model ID 7F 1C 00 at idPos(). The device
    // number, address and data bytes go back to 0.
    virtual void initialize();

    // Writes the address at addressPos() .. addressPos() + 2.
    virtual void setAddress(const Address& address);

    // The address read from received bytes at this kind's addressPos();
    // 00 00 00 when the bytes are too short to hold one. Does not check the
    // kind: call compareMessageKind first. The receive side uses
    // readAddress, which cannot mistake a short message for 00 00 00.
    virtual Address getAddress(int length, const unsigned char* bytes) const;

    // The checked read of the receive side: the address of received bytes
    // that are a message of this kind (compareMessageKind), hold the whole
    // address and end with F7; nothing otherwise.
    std::optional<Address> readAddress(int length, const unsigned char* bytes) const;

    // The address of this message.
    virtual Address getAddress() const;

    // ORs the low four bits of n into byte devNumPos(); call it once on a
    // fresh or re-initialised object.
    virtual void setDeviceNumber(int n);

    // Number of bytes of the message, F0 to F7.
    virtual int size() const = 0;

    // True when the received bytes are at least size() long, start with the
    // same bytes as this message up to devNumPos(), have this message's kind
    // in the high nibble of byte devNumPos() (their device number is not
    // looked at), and carry the model ID 7F 1C 00 or 7F 1C 01.
    virtual bool compareMessageKind(int length, const unsigned char* bytes) const;

    // compareMessageKind, and the received address equals this message's.
    // Data bytes and the end of the message are not compared, so a template
    // also matches a longer message of its kind and address.
    virtual bool compareAddress(int length, const unsigned char* bytes) const;

    // The message bytes, size() of them.
    const unsigned char* msg() const { return m_bytes.data(); }

protected:
    MessageSuperClass() = default;
    MessageSuperClass(const MessageSuperClass&) = default;
    MessageSuperClass& operator=(const MessageSuperClass&) = default;

    virtual int devNumPos() const = 0;
    virtual int addressPos() const = 0;
    virtual int idPos() const = 0;
    // The kind's template byte at index, for a message of size() bytes:
    // F0 43 s 00 ... 00 F7.
    virtual unsigned char msgBase(int index) const = 0;

    // The first three steps of compareMessageKind: long enough, same bytes
    // before devNumPos(), same kind nibble.
    bool matchesHead(int length, const unsigned char* bytes) const;
    // Sizes the storage to size() bytes and fills it from msgBase().
    void fillFromTemplate();
    // The template byte at index of a table whose last byte is F7, stretched
    // or shrunk to a message of messageSize bytes: the table's bytes before
    // its F7, zeros after them, F7 at the message's last byte.
    static unsigned char templateByte(const unsigned char* table, int tableSize, int index, int messageSize);
    // True when bytes/length hold index .. index + count - 1.
    static bool holds(int length, const unsigned char* bytes, int index, int count);

    std::vector<unsigned char> m_bytes;
};

} // namespace N4VEditorMidi
