/*
 * Moves a system block's bytes into or out of the live system model, in the direction mode gives.
 * Tables pair data positions with parameter indexes, and for three of them a compile-time check
 * proves that no byte is claimed twice or forgotten. An executer gets the model through systemFor,
 * which also tests the length, bounds the index it derived if it has one, and then passes the data
 * to exchangeFields or an inherited helper. Nothing is rolled back, so a new check belongs before
 * the first exchange.
 */
#include "bulkdump/SystemExecuters.h"

#include "bulkdump/BulkResults.h"
#include "bulkdump/DebugLog.h"
#include "bulkdump/SharedLayouts.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/jobs/JobTools.h"

namespace BDA {

namespace {

using detail::byteAt;
using detail::FieldForm;
using detail::LayoutField;

// System common (68 bytes): node "system"; "Master Tune" (param16 0) in four
// nibbles at 2-5, every other field a byte of param8.
constexpr std::array<LayoutField, 40> kSystemCommon = {{
    byteAt(0, 0),   byteAt(1, 1),   {2, 0, FieldForm::FourNibbles},
    byteAt(6, 2),   byteAt(7, 3),   byteAt(8, 4),
    byteAt(9, 5),   byteAt(10, 6),  byteAt(11, 7),
    byteAt(13, 8),  byteAt(17, 12), byteAt(18, 13),
    byteAt(20, 14), byteAt(21, 15), byteAt(24, 16),
    byteAt(27, 21), byteAt(28, 22), byteAt(29, 23),
    byteAt(30, 24), byteAt(31, 25), byteAt(35, 27),
    byteAt(40, 28), byteAt(41, 29), byteAt(42, 30),
    byteAt(43, 31), byteAt(44, 32), byteAt(45, 33),
    byteAt(46, 34), byteAt(47, 35), byteAt(48, 36),
    byteAt(49, 37), byteAt(50, 38), byteAt(51, 39),
    byteAt(53, 41), byteAt(55, 42), byteAt(57, 44),
    byteAt(59, 45), byteAt(60, 46), byteAt(62, 48),
    byteAt(64, 49),
}};
// Reserved, and 14-16 and 25: parameters this block does not exchange.
constexpr std::array<std::uint8_t, 25> kSystemCommonUnused = {12, 14, 15, 16, 19, 22, 23, 25, 26, 32, 33, 34, 36,
                                                              37, 38, 39, 52, 54, 56, 58, 61, 63, 65, 66, 67};
// 39 single bytes, 4 nibble bytes and 25 unused ones make 68. A moved or doubled position stops
// the build; a wrong parameter index does not, as the check looks at positions only.
static_assert(detail::coversExactly(kSystemCommon, kSystemCommonUnused, 68));

// Sequencer (22 bytes): click switch, output, volume and type, then MIDI
// sync, clock out and sequencer control at 11-13.
constexpr std::array<LayoutField, 7> kSequencer = {{
    byteAt(0, 0),
    byteAt(1, 1),
    byteAt(2, 2),
    byteAt(3, 3),
    byteAt(11, 4),
    byteAt(12, 5),
    byteAt(13, 6),
}};
// The exchange never touches these positions, so in a dump they keep what the caller's buffer
// already held.
constexpr std::array<std::uint8_t, 15> kSequencerUnused = {4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21};
static_assert(detail::coversExactly(kSequencer, kSequencerUnused, 22));

// Remote (5 bytes): DAW select and program change mode; 2-4 not exchanged.
constexpr std::array<LayoutField, 2> kRemote = {{byteAt(0, 0), byteAt(1, 1)}};
// 2 fields and 3 skipped bytes make the 5 of the block.
constexpr std::array<std::uint8_t, 3> kRemoteUnused = {2, 3, 4};
static_assert(detail::coversExactly(kRemote, kRemoteUnused, 5));

// Master effect (38 bytes): the effect layout, "Master Effect ON/OFF" at 36.
constexpr std::array<LayoutField, 1> kMasterEffectSwitch = {{byteAt(36, 0)}};
// The switch table has no coverage check of its own. This pins the effect block to bytes 0-35, so
// that the switch at 36 cannot overlap its last pair; byte 37 is left alone.
static_assert(BulkExecuter::EffectBlockLength == 36);

// User quick setup (10 bytes): a name of 8, then its two parameters.
constexpr std::uint32_t kQuickSetupNameLength = 8;
// Position 8 is the first byte after the name, so both positions must move if
// kQuickSetupNameLength changes.
constexpr std::array<LayoutField, 2> kQuickSetup = {{byteAt(8, 0), byteAt(9, 1)}};

// Block ids, not indexes: 51 selects insertion block 0 and 52 block 1.
constexpr std::uint32_t kInsertionA = 51;
constexpr std::uint32_t kInsertionB = 52;

} // namespace

// Null has two causes, a wrong length or no model to be had, and only the first is logged here.
// Callers compare the length once more to pick the result code.
CMA::SystemParameterModel* BulkExecuterSystemBase::systemFor(std::uint32_t length, const char* what,
                                                             const char* function)
{
    if (length != getDataLength()) {
        // Lengths are logged in hexadecimal: the 68 bytes of System Common appear as 44.
        BDA_DUMP_ERROR(function, "Wrong data length. (%s): Correct = [%02x], Data = [%02x]\n", what, getDataLength(),
                       length);
        return nullptr;
    }
    return jobTools != nullptr ? jobTools->getSystemModel() : nullptr;
}

std::uint32_t BulkExecuterSystemCommon::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::SystemParameterModel* system =
        systemFor(length, "System Common", "BDA::BulkExecuterSystemCommon::execBulkBlock");
    // With the right length, null means that the model is missing, hence Result_Error.
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    // Both groups are passed because the tuning field at bytes 2-5 is a 16-bit parameter;
    // exchangeFields would skip it without param16.
    detail::exchangeFields(kSystemCommon, &system->system.param8, &system->system.param16, data, mode);
    return Result_SystemDone;
}

std::uint8_t BulkExecuterSystemAd::getSubNumber()
{
    // The block number serves directly as the zero-based index into audioInputParts.
    return getBlockNumber();
}

std::uint32_t BulkExecuterSystemAd::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::SystemParameterModel* system = systemFor(length, "System AD", "BDA::BulkExecuterSystemAd::execBulkBlock");
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    const std::uint8_t part = getSubNumber();
    // getSubNumber is virtual and unbounded, so the index is tested before the array is used; a
    // part equal to the count is already refused.
    if (part >= system->audioInputParts.getElementCount())
        return Result_Error;
    execAdBlock(system->audioInputParts[part].param8, data, mode);
    return Result_SystemDone;
}

std::uint32_t BulkExecuterSystemAdInsAB::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    constexpr const char* function = "BDA::BulkExecuterSystemAdInsAB::execBulkBlock";
    const std::uint32_t id = getBlockId();
    // Tested before the length, so an unknown id gives Result_Error even when the length is wrong
    // too.
    if (id != kInsertionA && id != kInsertionB) {
        BDA_DUMP_ERROR(function, "Multi AD Part Ins Block Error !\n");
        return Result_Error;
    }
    CMA::SystemParameterModel* system = systemFor(length, "System AD Ins AB", function);
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    const std::uint16_t block = id == kInsertionA ? 0 : 1;
    // The id fixes the index at 0 or 1, but the model decides how many blocks exist.
    if (block >= system->adInsertion.blocks.getElementCount())
        return Result_Error;
    execEffectBlock(system->adInsertion.blocks[block].param16, data, mode);
    return Result_SystemDone;
}

std::uint32_t BulkExecuterSystemMeq::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::SystemParameterModel* system = systemFor(length, "System MEQ", "BDA::BulkExecuterSystemMeq::execBulkBlock");
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    execEqBlock(system->masterEq.param8, data, mode);
    return Result_SystemDone;
}

std::uint32_t BulkExecuterSystemMef::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::SystemParameterModel* system = systemFor(length, "System MEF", "BDA::BulkExecuterSystemMef::execBulkBlock");
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    // The effect parameters are 16-bit and the switch is 8-bit, so the block takes two exchanges
    // on two groups of the same node. The null below is fine because the switch table has no word
    // field.
    execEffectBlock(system->masterEffect.param16, data, mode);
    detail::exchangeFields(kMasterEffectSwitch, &system->masterEffect.param8, nullptr, data, mode);
    return Result_SystemDone;
}

std::uint32_t BulkExecuterSystemUserQuickSetup::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::SystemParameterModel* system =
        systemFor(length, "User Quick Setup", "BDA::BulkExecuterSystemUserQuickSetup::execBulkBlock");
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    // The setup comes from the address (00 50 00 to 00 55 00).
    const std::uint16_t setup = address.getMid() & 0x0F;
    // The mask keeps the low nibble, so a middle byte of 53 hex gives setup 3. It lets 0-15
    // through, which is why the count is still tested.
    if (setup >= system->quickSetups.getElementCount())
        return Result_Error;
    // Taken by reference, so that a received name and its two parameters land in the model and not
    // in a copy.
    auto& node = system->quickSetups[setup];
    readWriteName(node.name, system, kQuickSetupNameLength, data, mode);
    detail::exchangeFields(kQuickSetup, &node.param8, nullptr, data, mode);
    return Result_SystemDone;
}

std::uint32_t BulkExecuterSystemSeq::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::SystemParameterModel* system = systemFor(length, "Seq", "BDA::BulkExecuterSystemSeq::execBulkBlock");
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    // The table holds Byte fields only, so no 16-bit group is needed.
    detail::exchangeFields(kSequencer, &system->sequencer.param8, nullptr, data, mode);
    return Result_SystemDone;
}

std::uint32_t BulkExecuterSystemRemote::execBulkBlock(unsigned char* data, std::uint32_t length, BulkMode mode)
{
    CMA::SystemParameterModel* system = systemFor(length, "Remote", "BDA::BulkExecuterSystemRemote::execBulkBlock");
    if (system == nullptr)
        return length != getDataLength() ? Result_WrongLength : Result_Error;
    detail::exchangeFields(kRemote, &system->remote.param8, nullptr, data, mode);
    return Result_SystemDone;
}

} // namespace BDA
