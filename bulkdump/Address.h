#pragma once

// BDA::Address: the three address bytes (AH AM AL) of a bulk block, as the
// block table and the executers keep them. The bytes are the dialect's
// address type; the virtual operations let the block classes derive from
// it. A plain value: copy it freely, one thread at a time per object.

#include "bulkdump/cvlbda_export.h"
#include "platform/sysex/Address.h"

#include <cstdint>

namespace BDA {

class CVLBDA_API Address {
public:
    Address(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo);
    Address(const Address& other);
    Address& operator=(const Address& other);
    virtual ~Address();

    virtual std::uint8_t getHi() const;
    virtual std::uint8_t getMid() const;
    virtual std::uint8_t getLo() const;
    // Gives storage (an address the caller owns) this address's three bytes
    // and returns it; null storage gives null.
    virtual Address* copyTo(Address* storage) const;
    virtual void assign(Address other);
    virtual void setAddress(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo);
    virtual bool isEqualBytes(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo) const;
    virtual bool isEqual(Address other) const;
    virtual bool isEqualHiLo(std::uint8_t hi, std::uint8_t lo) const;
    virtual bool isEqualMidLo(std::uint8_t mid, std::uint8_t lo) const;

    N4VEditorMidi::Address bytes() const { return address; }

private:
    N4VEditorMidi::Address address;
};

} // namespace BDA
