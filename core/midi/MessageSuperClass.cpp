/*
 * Builds the messages of one system-exclusive kind and recognises received ones, using a byte
 * template that the derived class supplies through size(), msgBase() and the position functions.
 * The same m_bytes serve both uses: the setters write into them, and the compare functions hold
 * received bytes against them. So initialize() has to fill them before anything else is called.
 * Received bytes are read only after holds() has confirmed that the positions lie inside the given
 * length.
 */
#include "core/midi/MessageSuperClass.h"

#include "platform/sysex/Dialect.h"
namespace N4VEditorMidi {

namespace {

using Dialect::kModelId;
// Also accepted on receipt: the same family with 01 as its last byte.
constexpr unsigned char kAlternativeModelId[3] = {kModelId[0], kModelId[1], Dialect::kModelIdAlternativeLast};

} // namespace

MessageSuperClass::~MessageSuperClass() = default;

void MessageSuperClass::initialize()
{
    fillFromTemplate();
    const int id = idPos();
    // A kind too short for three bytes at idPos() keeps its plain template.
    if (!holds(static_cast<int>(m_bytes.size()), m_bytes.data(), id, 3))
        return;
    for (int i = 0; i < 3; ++i)
        m_bytes[id + i] = kModelId[i];
}

void MessageSuperClass::setAddress(const Address& address)
{
    const int pos = addressPos();
    if (!holds(static_cast<int>(m_bytes.size()), m_bytes.data(), pos, 3))
        return;
    m_bytes[pos] = address.hi;
    m_bytes[pos + 1] = address.mid;
    m_bytes[pos + 2] = address.lo;
}

Address MessageSuperClass::getAddress(int length, const unsigned char* bytes) const
{
    const int pos = addressPos();
    if (!holds(length, bytes, pos, 3))
        return {};
    return {bytes[pos], bytes[pos + 1], bytes[pos + 2]};
}

std::optional<Address> MessageSuperClass::readAddress(int length, const unsigned char* bytes) const
{
    const int pos = addressPos();
    // holds() alone would let the address fill the last bytes, and its low byte could then pass
    // for the end. The extra length test demands a byte behind it: with the address at 8, at least
    // 12 bytes.
    if (!compareMessageKind(length, bytes) || !holds(length, bytes, pos, 3) || length - 1 <= pos + 2 ||
        bytes[length - 1] != Dialect::kEnd)
        return std::nullopt;
    return Address{bytes[pos], bytes[pos + 1], bytes[pos + 2]};
}

Address MessageSuperClass::getAddress() const
{
    return getAddress(static_cast<int>(m_bytes.size()), m_bytes.data());
}

void MessageSuperClass::setDeviceNumber(int n)
{
    const int pos = devNumPos();
    if (!holds(static_cast<int>(m_bytes.size()), m_bytes.data(), pos, 1))
        return;
    // The OR keeps the kind in the high nibble, but bits only accumulate: 1 followed by 2 leaves
    // 3.
    m_bytes[pos] |= static_cast<unsigned char>(n & Dialect::kDeviceMask);
}

bool MessageSuperClass::compareMessageKind(int length, const unsigned char* bytes) const
{
    const int id = idPos();
    if (!matchesHead(length, bytes) || !holds(length, bytes, id, 3))
        return false;
    const auto idIs = [&](const unsigned char* model) {
        return bytes[id] == model[0] && bytes[id + 1] == model[1] && bytes[id + 2] == model[2];
    };
    return idIs(&m_bytes[id]) || idIs(kAlternativeModelId);
}

bool MessageSuperClass::compareAddress(int length, const unsigned char* bytes) const
{
    const int pos = addressPos();
    if (!compareMessageKind(length, bytes) || !holds(length, bytes, pos, 3))
        return false;
    return bytes[pos] == m_bytes[pos] && bytes[pos + 1] == m_bytes[pos + 1] && bytes[pos + 2] == m_bytes[pos + 2];
}

bool MessageSuperClass::matchesHead(int length, const unsigned char* bytes) const
{
    const int dev = devNumPos();
    if (length < size() || !holds(length, bytes, 0, dev + 1))
        return false;
    for (int i = 0; i < dev; ++i) {
        if (bytes[i] != m_bytes[i])
            return false;
    }
    // The template carries device number 0, so its whole byte is the kind.
    return Dialect::kindOf(bytes[dev]) == m_bytes[dev];
}

void MessageSuperClass::fillFromTemplate()
{
    const int n = size();
    // A second initialisation reuses the storage it already has.
    m_bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0u);
    for (int i = 0; i < n; ++i)
        m_bytes[i] = msgBase(i);
}

unsigned char MessageSuperClass::templateByte(const unsigned char* table, int tableSize, int index, int messageSize)
{
    if (index < 0 || index >= messageSize)
        return 0x00;
    // Tested before the table, so that a message shorter than the table still ends with F7. A
    // 12-byte table stretched to 14 bytes gives table bytes at 0 to 10, zeros at 11 and 12, and F7
    // at 13.
    if (index == messageSize - 1)
        return Dialect::kEnd;
    if (index < tableSize - 1)
        return table[index];
    return 0x00;
}

bool MessageSuperClass::holds(int length, const unsigned char* bytes, int index, int count)
{
    // Written as a subtraction so that a large index cannot overflow. For 12 bytes and a count of
    // 3 the highest index accepted is 9.
    return bytes != nullptr && index >= 0 && count >= 0 && length >= 0 && index <= length - count;
}

} // namespace N4VEditorMidi
