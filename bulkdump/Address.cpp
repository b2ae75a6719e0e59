/*
 * Wraps one three-byte block address behind virtual operations. Reads, writes and comparisons all
 * go to the same dialect address value, so derived block classes share one notion of equality.
 */
#include "bulkdump/Address.h"

namespace BDA {

Address::Address(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo)
    : address(hi, mid, lo)
{
}

Address::Address(const Address& other) = default;
Address& Address::operator=(const Address& other) = default;
Address::~Address() = default;

std::uint8_t Address::getHi() const
{
    return address.hi;
}

std::uint8_t Address::getMid() const
{
    return address.mid;
}

std::uint8_t Address::getLo() const
{
    return address.lo;
}

// Writes through the target's setAddress, so a derived target takes only the three bytes and keeps
// its other fields, such as a block id.
Address* Address::copyTo(Address* storage) const
{
    if (storage != nullptr)
        storage->setAddress(address.hi, address.mid, address.lo);
    return storage;
}

void Address::assign(Address other)
{
    address = other.address;
}

void Address::setAddress(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo)
{
    address = {hi, mid, lo};
}

bool Address::isEqualBytes(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo) const
{
    return address == N4VEditorMidi::Address(hi, mid, lo);
}

bool Address::isEqual(Address other) const
{
    return address == other.address;
}

// Leaves AM out: 10 01 05 and 10 02 05 both match hi 10, lo 05.
bool Address::isEqualHiLo(std::uint8_t hi, std::uint8_t lo) const
{
    return address.hi == hi && address.lo == lo;
}

bool Address::isEqualMidLo(std::uint8_t mid, std::uint8_t lo) const
{
    return address.mid == mid && address.lo == lo;
}

} // namespace BDA
