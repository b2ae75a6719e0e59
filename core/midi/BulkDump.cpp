/*
 * Builds the data-less bulk dump block and recognises received dumps of the same model; the
 * constructor fills the bytes, while the checksum is computed only on request, once device number
 * and address are final.
 */
#include "core/midi/BulkDump.h"

#include "platform/sysex/Dialect.h"

namespace N4VEditorMidi {

namespace {

constexpr unsigned char kTemplate[13] = {
    Dialect::kStart, Dialect::kMakerId, Dialect::kKindBulkDump, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    Dialect::kEnd};
// Bytes 3-7 of a data-less block: 7F 1C, byte count 00 04, 00.
constexpr unsigned char kIdAndCount[5] = {Dialect::kModelId[0], Dialect::kModelId[1], 0x00, 0x04, Dialect::kModelId[2]};
constexpr int kIdAndCountPos = 3;
constexpr int kLastIdPos = Dialect::kBulkIdPos;

} // namespace

CBulkDump::CBulkDump()
{
    CBulkDump::initialize();
}

void CBulkDump::initialize()
{
    fillFromTemplate();
    if (!holds(static_cast<int>(m_bytes.size()), m_bytes.data(), kIdAndCountPos, sizeof kIdAndCount))
        return;
    // The byte count sits inside the model ID, so the five bytes go in together: bytes 7 to 10,
    // the last ID byte and the address, make the count 4.
    for (std::size_t i = 0; i < sizeof kIdAndCount; ++i)
        m_bytes[kIdAndCountPos + i] = kIdAndCount[i];
}

bool CBulkDump::compareMessageKind(int length, const unsigned char* bytes) const
{
    const int id = idPos();
    if (!matchesHead(length, bytes) || !holds(length, bytes, id, 2) || !holds(length, bytes, kLastIdPos, 1))
        return false;
    if (bytes[id] != m_bytes[id] || bytes[id + 1] != m_bytes[id + 1])
        return false;
    // A last ID byte that differs from this object's own still matches if it is the alternative
    // one.
    return bytes[kLastIdPos] == m_bytes[kLastIdPos] || bytes[kLastIdPos] == Dialect::kModelIdAlternativeLast;
}

void CBulkDump::setCheckSum()
{
    const int n = static_cast<int>(m_bytes.size());
    // With fewer than two bytes, n - 2 would index before the buffer.
    if (n < 2)
        return;
    m_bytes[n - 2] = Dialect::bulkCheckSum(n, m_bytes.data());
}

unsigned char CBulkDump::msgBase(int index) const
{
    return templateByte(kTemplate, sizeof kTemplate, index, size());
}

} // namespace N4VEditorMidi
