#pragma once

// BDA::BulkTable: every block the bulk dump assistant can receive or send,
// and the header of the transfer in progress. It answers which block a
// received or requested address is (data blocks of voices, multis,
// performances, masters and remotes, and footers, only while their header
// is current; system, file-dump, screen-capture, editor-name and favourite
// blocks at any time), and which blocks, in order, answer a request.
//
// The current header is the only state that changes: a header lookup sets
// it, resetHeader clears it (after failures and completed transfers).
// Refusals are a null block (or -1 for a request) and a log line.
//
// No lock: the assistant calls it one operation at a time.

#include "bulkdump/BulkBlock.h"
#include "bulkdump/cvlbda_export.h"

#include <array>
#include <cstdint>
#include <vector>

namespace CMA {
class JobTools;
}

namespace BDA {

class BulkExecuterCreator;
class MessageModelInterfaceWrapper;

// A list of blocks, not owning them.
using BulkBlockHolder = std::vector<BulkBlock*>;

class CVLBDA_API BulkTable {
public:
    // The bank type of a multi part's voice.
    enum BankType : std::uint32_t {
        BankType_None = 0,
        BankType_Normal = 1,
        BankType_Drum = 2,
        BankType_MixingVoice = 3, // bank 3F 3C
        BankType_Sample = 4,      // bank 3F 32: nothing to send
    };

    // The high address bytes of header and footer blocks.
    static constexpr std::uint8_t HeaderHi = 0x0E;
    static constexpr std::uint8_t FooterHi = 0x0F;

    BulkTable(BulkExecuterCreator* creator, MessageModelInterfaceWrapper* messages, CMA::JobTools* jobTools);
    virtual ~BulkTable();

    BulkTable(const BulkTable&) = delete;
    BulkTable& operator=(const BulkTable&) = delete;

    // The block of address under the current header; the dummy block for a
    // part voice with nothing to send; null when none.
    BulkBlock* findBulkDump(Address address);
    // Fills output with the blocks that answer a request for address: 0
    // (output possibly empty), or -1 when the address asks for nothing
    // that can be sent.
    std::int32_t getBulkBlockHolderForBulkReq(Address address, BulkBlockHolder& output);
    void resetHeader();
    // The data blocks a frame under the current header carries, in the
    // order a request answers them: what its footer needs to commit. Empty
    // while no header is current. Changes nothing.
    BulkBlockHolder getFrameBlocks();

    const HeaderAddress& getCurrentHeader() const { return currentHeader; }
    // The bank type of part's voice in the live multi (0 for a part of 16
    // or more).
    std::uint32_t getBankType(std::uint32_t part);

private:
    using Blocks = std::vector<BulkBlock>;

    Blocks& holder(std::uint32_t which);
    static BulkBlock* findBlockInHolder(Blocks& blocks, Address address);
    BulkBlock* findInHolderUnderHeader(std::uint32_t which, Address address, bool accepted);
    BulkBlock* findBulkDumpHeader(Address address);
    BulkBlock* findBulkDumpFooter(Address address);
    BulkBlock* findBulkDumpNVce(Address address);
    BulkBlock* findBulkDumpDVce(Address address);
    void logMismatch(const char* function, const Address& address);
    void appendAll(std::uint32_t which, BulkBlockHolder& output);
    // Appends the data blocks of a header's frame (id 1 to 17; bank: the
    // bank type of a part header). False for a part of an invalid bank type.
    bool appendFrameBlocks(std::uint32_t id, std::uint32_t bank, BulkBlockHolder& output);

    CMA::JobTools* jobTools;
    HeaderAddress currentHeader{0, 0, 0, 0};
    std::array<Blocks, 13> holders;
    MessageModelInterfaceWrapper* messageDisplay;
    DummyBulkBlock dummy;
};

} // namespace BDA
