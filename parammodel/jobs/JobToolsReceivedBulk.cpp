// The toolbox's rules for a bulk dump received from the instrument: whether
// a header or footer target may be taken, whether a block may be taken in
// the present mode (remembering the header's target), which stored content
// a header loads into the temporary set and what its footer does with it.
//
// Every rule looks its address bytes up in a table of ranges: a byte no row
// names gets the rule's refusal, and nothing is ever indexed by a received
// byte.

#include "parammodel/jobs/JobTools.h"

#include "content/ContentTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/tools/RecevedMidiCtrlManagementTool.h"

#include <iterator>

namespace CMA {

namespace {

constexpr std::uint16_t commonCompareStateFlag = 6;
constexpr std::uint8_t firstPerformanceBankMid = 0x40;
constexpr std::uint16_t performanceParts = 4;
constexpr std::uint16_t multiParts = 16;

// The mode a target asks for; Voice also asks for the live voice type of
// part 0.
enum class Mode : std::uint8_t { Any, Voice, Multi, Performance, Master };
// Whether, and when, the editor's compare mode refuses the target.
enum class Compare : std::uint8_t { None, BeforeNumber, AfterNumber };

// Header and footer targets (AM): AL below lowLimit is a number within the
// target. The checks run in the order mode, voice type, compare (before),
// number, compare (after); the voice check holds its own compare check.
struct TargetRow {
    std::uint8_t firstMid;
    std::uint8_t lastMid;
    Mode mode;
    std::uint8_t voiceType; // with Mode::Voice: 0 normal, 1 drum
    Compare compare;
    std::uint16_t lowLimit;
};

constexpr TargetRow targetRows[] = {
    {0x00, 0x0C, Mode::Any, 0, Compare::None, 0x80},              // voice banks
    {0x0F, 0x0F, Mode::Voice, 0, Compare::None, 1},               // normal-voice edit buffer
    {0x20, 0x20, Mode::Any, 0, Compare::None, 0x40},              // 3F 20: its first 64 voices only
    {0x21, 0x21, Mode::Any, 0, Compare::None, 1},                 // 7F 00
    {0x28, 0x28, Mode::Any, 0, Compare::None, 0x20},              // 3F 28
    {0x2F, 0x2F, Mode::Voice, 1, Compare::None, 1},               // drum-voice edit buffer
    {0x30, 0x30, Mode::Multi, 0, Compare::AfterNumber, 0x10},     // the voice of a part
    {0x31, 0x31, Mode::Multi, 0, Compare::None, 0x10},            // mixing voice
    {0x40, 0x43, Mode::Any, 0, Compare::None, 0x80},              // performance banks
    {0x4F, 0x4F, Mode::Performance, 0, Compare::BeforeNumber, 1}, // performance edit buffer
    {0x5F, 0x5F, Mode::Multi, 0, Compare::BeforeNumber, 1},       // multi edit buffer
    {0x60, 0x60, Mode::Any, 0, Compare::None, 0x32},              // remote templates
    {0x6F, 0x6F, Mode::Any, 0, Compare::None, 1},                 // remote edit buffer
    {0x70, 0x70, Mode::Any, 0, Compare::None, 0x80},              // masters
    {0x7F, 0x7F, Mode::Master, 0, Compare::None, 1},              // master edit buffer
};
static_assert(std::size(targetRows) == 15);

// What a received block (AH) asks of the present mode.
enum class BlockRule : std::uint8_t {
    Take,   // system, remote, file dump, screen capture, editor names, favourites
    Ignore, // Result_DoNothing
    Header,
    Footer,
    Performance, // taken unless the target is the performance edit buffer
    Master,      // taken unless the target is the master edit buffer
    Multi,       // only into the multi edit buffer
    NormalVoice,
    DrumVoice,
};

struct BlockRow {
    std::uint8_t firstHi;
    std::uint8_t lastHi;
    BlockRule rule;
};

constexpr BlockRow blockRows[] = {
    {0x00, 0x01, BlockRule::Take},        {0x0A, 0x0A, BlockRule::Ignore},      {0x0C, 0x0C, BlockRule::Take},
    {0x0D, 0x0D, BlockRule::Ignore},      {0x0E, 0x0E, BlockRule::Header},      {0x0F, 0x0F, BlockRule::Footer},
    {0x11, 0x11, BlockRule::Take},        {0x30, 0x31, BlockRule::Performance}, {0x32, 0x33, BlockRule::Master},
    {0x34, 0x35, BlockRule::Performance}, {0x36, 0x39, BlockRule::Multi},       {0x40, 0x42, BlockRule::NormalVoice},
    {0x46, 0x47, BlockRule::DrumVoice},   {0x51, 0x51, BlockRule::Take},        {0x61, 0x65, BlockRule::Ignore},
    {0x70, 0x71, BlockRule::Take},
};
static_assert(std::size(blockRows) == 16);

// What a header loads and a footer does, by target (AM). A voice content
// number is MSB, then LSB = firstLsb + (AM - firstMid), then AL.
enum class Action : std::uint8_t {
    LoadVoice,
    LoadPerformance,
    LoadRemote,
    LoadMaster,
    StoreVoice,
    StorePerformance,
    StoreRemote,
    StoreMaster,
    ReflectVoice,     // into part 0
    ReflectPartVoice, // into part AL
    ReflectPerformance,
    ReflectMulti,
    ReflectRemote,
    ReflectMaster,
};

struct ActionRow {
    std::uint8_t firstMid;
    std::uint8_t lastMid;
    Action action;
    std::uint8_t msb;
    std::uint8_t firstLsb;
};

constexpr ActionRow loadRows[] = {
    {0x00, 0x08, Action::LoadVoice, 0x3F, 0x00}, {0x09, 0x09, Action::LoadVoice, 0x00, 0x00},
    {0x0A, 0x0C, Action::LoadVoice, 0x3F, 0x09}, {0x20, 0x20, Action::LoadVoice, 0x3F, 0x20},
    {0x21, 0x21, Action::LoadVoice, 0x7F, 0x00}, {0x28, 0x28, Action::LoadVoice, 0x3F, 0x28},
    {0x31, 0x31, Action::LoadVoice, 0x3F, 0x3C}, {0x40, 0x43, Action::LoadPerformance, 0, 0},
    {0x60, 0x60, Action::LoadRemote, 0, 0},      {0x70, 0x70, Action::LoadMaster, 0, 0},
};
static_assert(std::size(loadRows) == 10);

// The preset voice banks (00 to 09, 20, 21) are not stored.
constexpr ActionRow storeRows[] = {
    {0x0A, 0x0C, Action::StoreVoice, 0x3F, 0x09}, {0x0F, 0x0F, Action::ReflectVoice, 0, 0},
    {0x28, 0x28, Action::StoreVoice, 0x3F, 0x28}, {0x2F, 0x2F, Action::ReflectVoice, 0, 0},
    {0x30, 0x30, Action::ReflectPartVoice, 0, 0}, {0x31, 0x31, Action::StoreVoice, 0x3F, 0x3C},
    {0x40, 0x43, Action::StorePerformance, 0, 0}, {0x4F, 0x4F, Action::ReflectPerformance, 0, 0},
    {0x5F, 0x5F, Action::ReflectMulti, 0, 0},     {0x60, 0x60, Action::StoreRemote, 0, 0},
    {0x6F, 0x6F, Action::ReflectRemote, 0, 0},    {0x70, 0x70, Action::StoreMaster, 0, 0},
    {0x7F, 0x7F, Action::ReflectMaster, 0, 0},
};
static_assert(std::size(storeRows) == 13);

template <class Row, std::size_t N> constexpr bool ascendingAndApart(const Row (&rows)[N], auto first, auto last)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].*first > rows[i].*last)
            return false;
        if (i > 0 && rows[i - 1].*last >= rows[i].*first)
            return false;
    }
    return true;
}
static_assert(ascendingAndApart(targetRows, &TargetRow::firstMid, &TargetRow::lastMid));
static_assert(ascendingAndApart(blockRows, &BlockRow::firstHi, &BlockRow::lastHi));
static_assert(ascendingAndApart(loadRows, &ActionRow::firstMid, &ActionRow::lastMid));
static_assert(ascendingAndApart(storeRows, &ActionRow::firstMid, &ActionRow::lastMid));

template <class Row, std::size_t N, class Key>
const Row* findRow(const Row (&rows)[N], Key first, Key last, std::uint8_t byte)
{
    for (const Row& row : rows)
        if (byte >= row.*first && byte <= row.*last)
            return &row;
    return nullptr;
}

const TargetRow* findTarget(std::uint8_t mid)
{
    return findRow(targetRows, &TargetRow::firstMid, &TargetRow::lastMid, mid);
}

template <std::size_t N> const ActionRow* findAction(const ActionRow (&rows)[N], std::uint8_t mid)
{
    return findRow(rows, &ActionRow::firstMid, &ActionRow::lastMid, mid);
}

std::uint32_t voiceNumber(const ActionRow& row, std::uint8_t mid, std::uint8_t low)
{
    return JobTools::getVoiceContentNumber(row.msb, static_cast<std::uint8_t>(row.firstLsb + (mid - row.firstMid)),
                                           low);
}

std::uint32_t performanceNumber(std::uint8_t mid, std::uint8_t low)
{
    return JobTools::getPerfContentNumber(static_cast<std::uint16_t>(mid - firstPerformanceBankMid), low);
}

} // namespace

std::uint32_t JobTools::checkCompareState()
{
    std::uint8_t flag = 0;
    getAdditionalModel()->common.param8.readValue(&flag, commonCompareStateFlag, false);
    return flag != 0 ? JOB::Result_EditCompareModeError : JOB::Result_Success;
}

std::uint32_t JobTools::checkVoiceForReceivedBulk(std::uint8_t voiceType)
{
    if (!isStateVoice())
        return JOB::Result_CurrentStateError;
    VoiceParameterModel* voice = getVoiceModel(0);
    if (voice == nullptr || voice->getVoiceType() != voiceType)
        return JOB::Result_VoiceTypeError;
    return checkCompareState();
}

std::uint32_t JobTools::checkBulkCtrlTarget(std::uint8_t mid, std::uint8_t low)
{
    const TargetRow* row = findTarget(mid);
    if (row == nullptr)
        return JOB::Result_UnknownError;
    std::uint32_t result = JOB::Result_Success;
    switch (row->mode) {
    case Mode::Any:
        break;
    case Mode::Voice:
        result = checkVoiceForReceivedBulk(row->voiceType);
        break;
    case Mode::Multi:
        result = isStateMulti() ? JOB::Result_Success : JOB::Result_CurrentStateError;
        break;
    case Mode::Performance:
        result = isStatePerformance() ? JOB::Result_Success : JOB::Result_CurrentStateError;
        break;
    case Mode::Master:
        result = isStateMaster() ? JOB::Result_Success : JOB::Result_CurrentStateError;
        break;
    }
    if (result == JOB::Result_Success && row->compare == Compare::BeforeNumber)
        result = checkCompareState();
    if (result != JOB::Result_Success)
        return result;
    if (low >= row->lowLimit)
        return JOB::Result_IllegalContentsNumberError;
    return row->compare == Compare::AfterNumber ? checkCompareState() : JOB::Result_Success;
}

std::uint32_t JobTools::checkModeForReceivedSysExBulk(TemporaryCoreModel*, std::uint8_t hi, std::uint8_t mid,
                                                      std::uint8_t low)
{
    const BlockRow* row = findRow(blockRows, &BlockRow::firstHi, &BlockRow::lastHi, hi);
    if (row == nullptr)
        return JOB::Result_UnknownError;
    RecevedMidiCtrlManagementTool& received = *receivedControlTool;
    const std::uint8_t target = received.bulkHeaderAddressMid();
    const auto multiEditBuffer = [&] {
        if (!isStateMulti())
            return JOB::Result_CurrentStateError;
        return checkCompareState();
    };
    switch (row->rule) {
    case BlockRule::Take:
        return JOB::Result_Success;
    case BlockRule::Ignore:
        return JOB::Result_DoNothing;
    case BlockRule::Header: {
        const std::uint32_t result = checkBulkCtrlTarget(mid, low);
        received.setBulkHeaderAddress(mid, low);
        return result;
    }
    case BlockRule::Footer: {
        std::uint32_t result = checkBulkCtrlTarget(mid, low);
        if (result == JOB::Result_Success &&
            (mid != received.bulkHeaderAddressMid() || low != received.bulkHeaderAddressLow()))
            result = JOB::Result_ArgumentError;
        received.clearBulkHeaderAddress();
        return result;
    }
    case BlockRule::Performance:
        if (target != 0x4F)
            return JOB::Result_Success;
        if (!isStatePerformance())
            return JOB::Result_CurrentStateError;
        return checkCompareState();
    case BlockRule::Master:
        if (target != 0x7F || isStateMaster())
            return JOB::Result_Success;
        return JOB::Result_CurrentStateError;
    case BlockRule::Multi:
        return target == 0x5F ? multiEditBuffer() : JOB::Result_UnknownError;
    case BlockRule::NormalVoice:
    case BlockRule::DrumVoice:
        if (target == 0x30)
            return multiEditBuffer();
        if (target == 0x31)
            return isStateMulti() ? checkMixingVoiceStoreSpace(false) : JOB::Result_CurrentStateError;
        if (row->rule == BlockRule::NormalVoice && target == 0x0F)
            return checkVoiceForReceivedBulk(0);
        if (row->rule == BlockRule::DrumVoice && target == 0x2F)
            return checkVoiceForReceivedBulk(1);
        return JOB::Result_Success;
    }
    return JOB::Result_UnknownError;
}

std::uint32_t JobTools::loadForReceivedSysExBulk(TemporaryCoreModel* model, std::uint8_t mid, std::uint8_t low)
{
    const std::uint32_t checked = checkBulkCtrlTarget(mid, low);
    if (checked != JOB::Result_Success)
        return checked;
    const ActionRow* row = findAction(loadRows, mid);
    if (row == nullptr)
        return JOB::Result_DoNothing; // the edit buffers and the part voice load nothing
    switch (row->action) {
    case Action::LoadVoice:
        return loadVoiceFromTemporaryModel(model, voiceNumber(*row, mid, low), 0);
    case Action::LoadPerformance:
        return loadMultiFromTemporaryModel(model, ContSrv::ContType_Performance, performanceNumber(mid, low));
    case Action::LoadRemote:
        return loadRemoteFromTemporaryModel(model, low);
    case Action::LoadMaster:
        return loadMasterFromTemporaryModel(model, low);
    default:
        return JOB::Result_DoNothing;
    }
}

std::uint32_t JobTools::storeForReceivedSysExBulk(TemporaryCoreModel* model, std::uint8_t mid, std::uint8_t low)
{
    const std::uint32_t checked = checkBulkCtrlTarget(mid, low);
    if (checked != JOB::Result_Success)
        return checked;
    const ActionRow* row = findAction(storeRows, mid);
    if (row == nullptr)
        return JOB::Result_DoNothing;
    switch (row->action) {
    case Action::StoreVoice:
        return storeVoiceFromTemporaryModel(model, voiceNumber(*row, mid, low), 0);
    case Action::StorePerformance:
        return storeMultiFromTemporaryModel(model, ContSrv::ContType_Performance, performanceNumber(mid, low),
                                            performanceParts);
    case Action::StoreRemote:
        return storeRemoteFromTemporaryModel(model, low);
    case Action::StoreMaster:
        return storeMasterFromTemporaryModel(model, low);
    case Action::ReflectVoice:
        return reflectVoiceFromTemporaryModel(model, 0);
    case Action::ReflectPartVoice:
        return reflectVoiceFromTemporaryModel(model, low);
    case Action::ReflectPerformance:
        return reflectMultiFromTemporaryModel(model, performanceParts);
    case Action::ReflectMulti:
        return reflectMultiFromTemporaryModel(model, multiParts);
    case Action::ReflectRemote:
        return reflectRemoteFromTemporaryModel(model);
    case Action::ReflectMaster:
        return reflectMasterFromTemporaryModel(model);
    default:
        return JOB::Result_DoNothing;
    }
}

} // namespace CMA
