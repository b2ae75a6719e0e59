/*
 * Sorts received messages by comparing bytes at fixed positions with the dialect's constants. The
 * tests for particular bulk blocks go through isBulkDumpMessage first, and its minimum length
 * covers the positions they then read. The opening, checksum and acknowledge tests check their own
 * lengths. No block test looks at the checksum, so a match does not mean the data arrived intact.
 */
#include "core/midi/SysExRecognisers.h"

#include "platform/sysex/Dialect.h"

#include <algorithm>
#include <iterator>

namespace {

namespace Dialect = N4VEditorMidi::Dialect;

constexpr int kBulkMinimumLength = Dialect::kBulkFrameSize;
constexpr int kAddressPos = Dialect::kBulkAddressPos;

struct BlockAddress {
    unsigned char hi, mid, lo;
};

// The system blocks that arrive without a bulk frame.
constexpr BlockAddress kListedBlocks[] = {
    {0x00, 0x20, 0x00}, {0x00, 0x21, 0x00}, {0x00, 0x03, 0x00}, {0x00, 0x04, 0x00},
    {0x00, 0x40, 0x00}, {0x00, 0x50, 0x00}, {0x00, 0x51, 0x00}, {0x00, 0x52, 0x00},
    {0x00, 0x53, 0x00}, {0x00, 0x54, 0x00}, {0x00, 0x55, 0x00},
};
// Changing the number of rows stops the build until this count is changed too.
static_assert(std::size(kListedBlocks) == 11, "every listed system block");

} // namespace

bool isBulkDumpMessage(int length, const unsigned char* bytes)
{
    return length >= kBulkMinimumLength && Dialect::startsWithKind(length, bytes, Dialect::kKindBulkDump);
}

bool opensAsThisModelsBulkDump(int length, const unsigned char* bytes)
{
    return length >= 5 && Dialect::startsWithKind(length, bytes, Dialect::kKindBulkDump) &&
           bytes[3] == Dialect::kModelId[0] && bytes[4] == Dialect::kModelId[1];
}

bool isBulkCheckSumValid(int length, const unsigned char* bytes)
{
    // Below two bytes, length - 2 would index before the buffer.
    if (bytes == nullptr || length < 2)
        return false;
    // For example, summed bytes totalling 0F need 71 here.
    return bytes[length - 2] == Dialect::bulkCheckSum(length, bytes);
}

bool isBulkHeaderFooter(int length, const unsigned char* bytes)
{
    // A count of 4 covers bytes 7 to 10, which puts the checksum at 11 and F7 at 12.
    return isBulkDumpMessage(length, bytes) && bytes[5] == 0x00 && bytes[6] == 0x04 && bytes[12] == Dialect::kEnd &&
           bytes[kAddressPos] == 0x0F;
}

bool isFavoritesFlagBulkDump(int length, const unsigned char* bytes)
{
    return isBulkDumpMessage(length, bytes) && bytes[kAddressPos] == 0x71;
}

bool isBlock0CBulkDump(int length, const unsigned char* bytes)
{
    return isBulkDumpMessage(length, bytes) && bytes[kAddressPos] == 0x0C;
}

bool isListedBulkBlock(int length, const unsigned char* bytes)
{
    if (!isBulkDumpMessage(length, bytes))
        return false;
    const unsigned char* address = bytes + kAddressPos;
    // All three address bytes must match, so 00 20 01 is not listed.
    return std::any_of(std::begin(kListedBlocks), std::end(kListedBlocks), [address](const BlockAddress& block) {
        return address[0] == block.hi && address[1] == block.mid && address[2] == block.lo;
    });
}

bool isAcknowledgeMessage(int length, const unsigned char* bytes)
{
    // The exact length comes first, so bytes 3 and 4 exist when they are read.
    return length == 5 && Dialect::startsWithKind(length, bytes, Dialect::kKindAcknowledge) &&
           bytes[3] == Dialect::kAcknowledgeCode && bytes[4] == Dialect::kEnd;
}
