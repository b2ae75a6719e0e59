/*
 * Creates the bulk blocks from the row tables and finds them again by their three address bytes. A
 * transfer is a header, its data blocks and a footer; looking up a header stores it in
 * currentHeader, and that stored state decides which data blocks and which footer are then
 * accepted. Requests go through the same lookup and then collect the whole frame in sending order.
 * Lookups must therefore follow the order of the messages. For part voices the bank selected in
 * the live multi model decides between normal and drum blocks.
 */
#include "bulkdump/BulkTable.h"

#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkTableRows.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/ParamAccess.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/jobs/JobTools.h"

#include <algorithm>

namespace BDA {

namespace {

using detail::Holder;

constexpr std::uint8_t kHeaderHi = BulkTable::HeaderHi;
constexpr std::uint8_t kFooterHi = BulkTable::FooterHi;
constexpr std::uint32_t kHeaderExecuter = 1;
constexpr std::uint32_t kFooterExecuter = 2;
// The part header and part footer are singled out because their frame depends on the voice bank of
// the part, while the content of the other frames follows from the header id alone.
constexpr std::uint32_t kPartHeaderId = 9;
constexpr std::uint32_t kPartFooterId = 27;

constexpr std::uint32_t index(Holder which)
{
    return static_cast<std::uint32_t>(which);
}

struct BankTypeRow {
    std::uint8_t msb, lsb;
    std::uint32_t type;
};

// Built once from the voice bank table; the first matching row wins.
const std::vector<BankTypeRow>& bankTypeRows()
{
    // A function-local static is built on the first call, so voiceBankSelTable is not read before
    // a bank type is asked for.
    static const std::vector<BankTypeRow> rows = [] {
        std::vector<BankTypeRow> out;
        const auto add = [&out](std::size_t entry, std::uint32_t type) {
            out.push_back({CMA::voiceBankSelTable[entry].msb, CMA::voiceBankSelTable[entry].lsb, type});
        };
        for (std::size_t entry = 0; entry <= 11; ++entry)
            add(entry, BulkTable::BankType_Normal);
        add(14, BulkTable::BankType_Normal);
        add(15, BulkTable::BankType_Drum);
        add(12, BulkTable::BankType_Drum);
        add(13, BulkTable::BankType_Drum);
        // This pair is written out here and not taken from voiceBankSelTable. It stands before
        // entry 16, so it would win if both had the same bytes.
        out.push_back({0x3F, 0x32, BulkTable::BankType_Sample});
        add(16, BulkTable::BankType_MixingVoice);
        return out;
    }();
    return rows;
}

// Gives the number stored in a block. For a row with mid 0x10, m = 2 and l = 5, ByMid gives 2,
// ByLo gives 5 and IsMid gives 0x12; other rows give 0.
std::uint8_t numberOf(const detail::BlockRow& row, std::uint32_t m, std::uint32_t l)
{
    switch (row.numbered) {
    case detail::Numbered::ByMid:
        return static_cast<std::uint8_t>(m);
    case detail::Numbered::ByLo:
        return static_cast<std::uint8_t>(l);
    case detail::Numbered::IsMid:
        return static_cast<std::uint8_t>(row.mid + m);
    default:
        return 0;
    }
}

// Ids of blocks that are sent without a header and footer. The gaps count: 47 and 49 pass, but 48
// does not, and getBulkBlockHolderForBulkReq then refuses it as outside 1 to 17.
bool isRequestableAlone(std::uint32_t id)
{
    return (id >= 37 && id <= 47) || (id >= 49 && id <= 59) || (id >= 112 && id <= 114) || id == 116 ||
           (id >= 118 && id <= 123);
}

} // namespace

// Lookups hand out pointers into the holders filled here, so adding blocks after construction
// could leave such pointers dangling.
BulkTable::BulkTable(BulkExecuterCreator* creator, MessageModelInterfaceWrapper* messages, CMA::JobTools* tools)
    : jobTools(tools)
    , messageDisplay(messages)
{
    // Without a creator the blocks still exist and can be found, but carry a null executer.
    const auto executerOf = [creator](std::uint32_t creatorIndex) {
        return creator != nullptr ? creator->getExecuter(creatorIndex) : nullptr;
    };
    const auto build = [&](const auto& rows) {
        for (const detail::BlockRow& row : rows) {
            // Each row unfolds into midCount times loCount blocks, with lo running fastest: mid
            // 0x10, lo 0, midCount 2 and loCount 3 give 10 00, 10 01, 10 02, 11 00, 11 01, 11 02.
            // The order matters, because appendAll passes the blocks on for sending as they stand.
            // With executerPerMid, each mid takes the next creator index; otherwise the row shares
            // one.
            Blocks& blocks = holders[index(row.holder)];
            for (std::uint32_t m = 0; m < row.midCount; ++m)
                for (std::uint32_t l = 0; l < row.loCount; ++l)
                    blocks.emplace_back(row.id, numberOf(row, m, l),
                                        executerOf(row.creatorIndex + (row.executerPerMid ? m : 0)), row.hi,
                                        static_cast<std::uint8_t>(row.mid + m), static_cast<std::uint8_t>(row.lo + l));
        }
    };
    build(detail::kDataRows);
    // Header and footer are made in pairs with the same mid and lo. Requests rely on this: they
    // find the footer by changing only the high byte of the header address.
    for (const detail::HeaderRow& row : detail::kHeaderRows)
        for (std::uint32_t m = 0; m < row.midCount; ++m)
            for (std::uint32_t l = 0; l < row.loCount; ++l) {
                const auto number = static_cast<std::uint8_t>(row.midCount > 1 ? m : 0);
                const auto mid = static_cast<std::uint8_t>(row.mid + m);
                const auto lo = static_cast<std::uint8_t>(l);
                holders[index(Holder::Header)].emplace_back(row.headerId, number, executerOf(kHeaderExecuter),
                                                            kHeaderHi, mid, lo);
                holders[index(Holder::Footer)].emplace_back(row.footerId, number, executerOf(kFooterExecuter),
                                                            kFooterHi, mid, lo);
            }
    build(detail::kFileDumpRows);
    build(detail::kFavoriteBlockRows);
}

BulkTable::~BulkTable() = default;

BulkTable::Blocks& BulkTable::holder(std::uint32_t which)
{
    return holders[which];
}

void BulkTable::resetHeader()
{
    currentHeader.clear();
}

// Classifies the voice a part has selected now, by its bank select MSB and LSB (parameters 0 and
// 1). The result can change between two calls when the user picks another voice. A part from 16
// up, a missing model and an unlisted pair all give BankType_None.
std::uint32_t BulkTable::getBankType(std::uint32_t part)
{
    if (part >= 16 || jobTools == nullptr)
        return BankType_None;
    CMA::MultiParameterModel* multi = jobTools->getMultiModel();
    if (multi == nullptr || part >= multi->parts.getElementCount())
        return BankType_None;
    auto& voice = multi->parts[static_cast<std::uint16_t>(part)].voice;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    readParam(voice, 0, msb);
    readParam(voice, 1, lsb);
    for (const BankTypeRow& row : bankTypeRows())
        if (row.msb == msb && row.lsb == lsb)
            return row.type;
    return BankType_None;
}

BulkBlock* BulkTable::findBlockInHolder(Blocks& blocks, Address address)
{
    // Every received message is looked up here: the bytes are compared in
    // place, without a copy of the address per block.
    const N4VEditorMidi::Address wanted = address.bytes();
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [wanted](const BulkBlock& block) { return block.bytes() == wanted; });
    return found != blocks.end() ? &*found : nullptr;
}

// A data block that doesn't fit the current header is treated as not found. No mismatch is logged
// here, unlike in the two voice lookups.
BulkBlock* BulkTable::findInHolderUnderHeader(std::uint32_t which, Address address, bool accepted)
{
    return accepted ? findBlockInHolder(holder(which), address) : nullptr;
}

void BulkTable::logMismatch(const char* function, const Address& address)
{
    BDA_DUMP_ERROR(function, "error : this footer don't much header! [hi=%02x, mid=%02x, lo=%02x]\n", address.getHi(),
                   address.getMid(), address.getLo());
}

// The high byte picks the holder, and for data of a framed transfer the current header must fit
// too. For example 30 xx xx is searched only after header 12 or 13; after header 11 the result is
// null even if the block exists. System, file dump, screen capture, editor name and favourite
// blocks need no header.
BulkBlock* BulkTable::findBulkDump(Address address)
{
    const std::uint32_t header = currentHeader.getBlockId();
    switch (address.getHi()) {
    case 0x00:
        return findBlockInHolder(holder(index(Holder::System)), address);
    case 0x01:
        return findInHolderUnderHeader(index(Holder::Remote), address, header == 16 || header == 17);
    case 0x0C:
    case 0x11:
        return findBlockInHolder(holder(index(Holder::FileDump)), address);
    case kHeaderHi:
        return findBulkDumpHeader(address);
    case kFooterHi:
        return findBulkDumpFooter(address);
    case 0x30:
    case 0x31:
    case 0x34:
    case 0x35:
        return findInHolderUnderHeader(index(Holder::Performance), address, header == 12 || header == 13);
    case 0x32:
    case 0x33:
        return findInHolderUnderHeader(index(Holder::Master), address, header == 14 || header == 15);
    case 0x36:
    case 0x37:
    case 0x38:
    case 0x39:
        return findInHolderUnderHeader(index(Holder::Multi), address, header == 11);
    case 0x40:
    case 0x41:
    case 0x42:
        return findBulkDumpNVce(address);
    case 0x46:
    case 0x47:
        return findBulkDumpDVce(address);
    case 0x51:
        return findBlockInHolder(holder(index(Holder::ScreenCap)), address);
    case 0x70:
        return findBlockInHolder(holder(index(Holder::EditorName)), address);
    case 0x71:
        return findBlockInHolder(holder(index(Holder::Favorite)), address);
    default:
        return nullptr;
    }
}

BulkBlock* BulkTable::findBulkDumpHeader(Address address)
{
    BulkBlock* block = findBlockInHolder(holder(index(Holder::Header)), address);
    if (block == nullptr)
        return nullptr;
    std::uint32_t bank = 0;
    if (block->getBlockId() == kPartHeaderId) {
        bank = getBankType(address.getLo());
        // The dummy stands in for the header of a sample voice part, and currentHeader stays as it
        // was. A request recognises the dummy by its id and ends with an empty list and no error.
        if (bank == BankType_Sample)
            return &dummy;
    }
    // The bank is stored with the header, so that later blocks are judged by the voice selected
    // when the transfer began.
    currentHeader.setHeader(block->getBlockId(), address.getHi(), address.getMid(), address.getLo(), bank);
    return block;
}

BulkBlock* BulkTable::findBulkDumpFooter(Address address)
{
    BulkBlock* block = findBlockInHolder(holder(index(Holder::Footer)), address);
    if (block == nullptr)
        return nullptr;
    // Catches a voice change in the middle of a transfer. If the part had a normal voice at the
    // header and has a drum voice now, the types differ and the footer is refused, so the
    // collected data is not handed on for the wrong kind of voice.
    if (block->getBlockId() == kPartFooterId && currentHeader.getBankType() != getBankType(address.getLo())) {
        logMismatch("BDA::BulkTable::findBulkDumpFooter", address);
        return nullptr;
    }
    // A cleared header (00 00 00) matches no footer.
    if (currentHeader.getHi() != kHeaderHi || !currentHeader.isEqualMidLo(address.getMid(), address.getLo())) {
        logMismatch("BDA::BulkTable::findBulkDumpFooter", address);
        return nullptr;
    }
    return block;
}

// Headers 1 to 4 and 10 take normal voice data whatever the bank. The part header takes it by the
// bank stored with it, so after header 9 with BankType_Drum a normal voice block is refused and
// logged.
BulkBlock* BulkTable::findBulkDumpNVce(Address address)
{
    BulkBlock* block = findBlockInHolder(holder(index(Holder::NormalVoice)), address);
    if (block == nullptr)
        return nullptr;
    const std::uint32_t header = currentHeader.getBlockId();
    const std::uint32_t bank = currentHeader.getBankType();
    const bool accepted = (header >= 1 && header <= 4) || header == 10 ||
                          (header == kPartHeaderId &&
                           (bank == BankType_Normal || bank == BankType_MixingVoice || bank == BankType_Sample));
    if (!accepted) {
        logMismatch("BDA::BulkTable::findBulkDumpNVce", address);
        return nullptr;
    }
    return block;
}

BulkBlock* BulkTable::findBulkDumpDVce(Address address)
{
    BulkBlock* block = findBlockInHolder(holder(index(Holder::DrumVoice)), address);
    if (block == nullptr)
        return nullptr;
    const std::uint32_t header = currentHeader.getBlockId();
    // The counterpart for drum data: headers 5 to 8 fit by their id alone, the part header only
    // when its stored bank is BankType_Drum.
    const bool accepted =
        (header >= 5 && header <= 8) || (header == kPartHeaderId && currentHeader.getBankType() == BankType_Drum);
    if (!accepted) {
        logMismatch("BDA::BulkTable::findBulkDumpDVce", address);
        return nullptr;
    }
    return block;
}

void BulkTable::appendAll(std::uint32_t which, BulkBlockHolder& output)
{
    for (BulkBlock& block : holder(which))
        output.push_back(&block);
}

// Appends the data blocks between a header and its footer. The caller must have checked that id is
// 1 to 17: 0 would count as a normal voice and 18 as remote. Returns false only for a part header
// whose bank matches no known type.
bool BulkTable::appendFrameBlocks(std::uint32_t id, std::uint32_t bank, BulkBlockHolder& output)
{
    // The order of the tests carries meaning. Since 1 to 4 and 10 are taken here, the next test
    // means 5 to 8; 9 and 11 are taken before the test for 13, which leaves it 12 and 13.
    if (id <= 4 || id == 10) {
        appendAll(index(Holder::NormalVoice), output);
    } else if (id <= 8) {
        appendAll(index(Holder::DrumVoice), output);
    } else if (id == kPartHeaderId) {
        if (bank == BankType_Normal || bank == BankType_MixingVoice)
            appendAll(index(Holder::NormalVoice), output);
        else if (bank == BankType_Drum)
            appendAll(index(Holder::DrumVoice), output);
        else
            return bank == BankType_Sample;
    } else if (id == 11) {
        appendAll(index(Holder::Multi), output);
    } else if (id <= 13) {
        appendAll(index(Holder::Performance), output);
    } else if (id <= 15) {
        appendAll(index(Holder::Master), output);
    } else {
        appendAll(index(Holder::Remote), output);
    }
    return true;
}

// Gives the data blocks of the current header, without the header and footer blocks. The result of
// appendFrameBlocks is not needed: with an unknown bank nothing is appended and the list stays
// empty. The pointers refer to the table's own blocks.
BulkBlockHolder BulkTable::getFrameBlocks()
{
    BulkBlockHolder output;
    const std::uint32_t id = currentHeader.getBlockId();
    if (currentHeader.getHi() == kHeaderHi && id >= 1 && id <= 17)
        appendFrameBlocks(id, currentHeader.getBankType(), output);
    return output;
}

// Fills output with the blocks that answer a request, in sending order. Returns 0 on success, also
// with an empty list when there is nothing to send, and -1 on failure, with the list empty as
// well.
std::int32_t BulkTable::getBulkBlockHolderForBulkReq(Address address, BulkBlockHolder& output)
{
    constexpr const char* function = "BDA::BulkTable::getBulkBlockHolderForBulkReq";
    output.clear();
    // A header address also becomes the current header here, just as if that header had been
    // received. The footer lookup at the end depends on it.
    BulkBlock* block = findBulkDump(address);
    if (block == nullptr) {
        BDA_DUMP_ERROR(function, "error : not found bulk block ! [ %02x %02x %02x ]\n", address.getHi(),
                       address.getMid(), address.getLo());
        return -1;
    }
    const std::uint32_t id = block->getBlockId();
    if (id == DummyBulkBlock::BlockId)
        return 0;
    if (isRequestableAlone(id)) {
        output.push_back(block);
        return 0;
    }
    // A data block inside a frame can be found by its address but not requested by itself; only
    // its header can.
    if (id < 1 || id > 17) {
        BDA_DUMP_ERROR(function, "error : invalid bulk req address ! [ blockType = %d ]\n", static_cast<int>(id));
        return -1;
    }
    output.push_back(block);
    const std::uint32_t bank = id == kPartHeaderId ? getBankType(address.getLo()) : 0;
    if (id == kPartHeaderId && bank == BankType_Sample) {
        output.clear();
        return 0;
    }
    if (!appendFrameBlocks(id, bank, output)) {
        BDA_DUMP_ERROR(function, "error : invalid bank Type ! [ bank = %d ] \n", static_cast<int>(bank));
        output.clear();
        return -1;
    }
    // Passes the footer checks because the lookup above stored this same mid and lo. For a part
    // the bank type is read again and must still equal the stored one.
    BulkBlock* footer = findBulkDump(Address(kFooterHi, address.getMid(), address.getLo()));
    if (footer == nullptr) {
        BDA_DUMP_ERROR(function, "error : not found footer bulk block !\n");
        output.clear();
        return -1;
    }
    // The footer goes last, after the header and its data, because the request receiver sends the
    // list from front to back.
    output.push_back(footer);
    return 0;
}

} // namespace BDA
