/*
 * Drives one effect meter from changes on a parameter node and from a periodic call. update copies
 * the node's parameters into members and switches the meter off when its target changes; turning
 * the Switch on polls at once, and cycle polls again while it stays on. A poll works out the
 * target block, checks that the meter it offers is the selected type, asks the tone generator for
 * two levels through the bridge, scales them and writes them back to the same node.
 */
#include "parammodel/messaging/tools/KilnMonitorManagementTool.h"

#include "modeltree/ModelPart.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

#include <cmath>
#include <iterator>

namespace CMA {

namespace {

// The meter scale in dB: a value reaches a step when it is at least the
// step's entry.
constexpr double meterSteps[] = {-22.0, -20.0, -18.0, -16.0, -14.0, -12.0, -10.0, -8.5, -7.0, -6.0, -5.0,
                                 -4.0,  -3.5,  -3.0,  -2.5,  -2.0,  -1.5,  -1.0,  -0.5, 0.0,  0.3,  0.6,
                                 1.0,   1.3,   1.6,   2.0,   2.2,   2.4,   2.6,   2.8,  3.0};
// kilnMeterIndex returns how many entries are reached, so this size is also the highest meter
// value.
static_assert(std::size(meterSteps) == 31);

// From step 1 on the thresholds lie 4681 apart; step 0 is left for level 0 alone, since level 1
// already reaches step 1.
constexpr std::uint16_t ledThresholds[] = {0, 1, 4682, 9363, 14044, 18725, 23406, 28087};
static_assert(std::size(ledThresholds) == 8);

// The dynamics category of a master effect and of an insertion block, and
// the parameter that then names the meter.
constexpr std::uint16_t CategoryParam = 2;
constexpr std::uint16_t MasterDynamicsCategory = 2;
constexpr std::uint16_t InsertionDynamicsCategory = 32;
constexpr std::uint16_t MeterSelectParam = 10;

constexpr double LevelFullScale = 32767.0;
constexpr double GainReductionFullScale = 13684.0;
// A scaled level of 1.0 is 0 dB, and this offset lifts it to the last entry, 3.0, which gives the
// top index 31.
constexpr double LevelOffset = 3.0;
// With this offset a scaled value of 1.0 lands on 2.23 dB, past the 2.2 entry but short of 2.4,
// and gives index 27.
constexpr double GainReductionOffset = 2.23;

// False for a missing block, an index past its end or a failed read. The null test has to stay
// first, as the other two use the block.
bool readBlock(ModelParams<std::uint16_t>* block, std::uint16_t index, std::uint16_t& value)
{
    return block != nullptr && index < block->getElementSum() &&
           block->readValue(&value, index, false) == ModelSrv::ModelRes_Success;
}

// The meter a block offers.
std::uint8_t blockMeterType(ModelParams<std::uint16_t>* block, std::uint16_t dynamicsCategory)
{
    std::uint16_t category = 0;
    if (!readBlock(block, CategoryParam, category))
        return KilnMonitorManagementTool::Meter_None;
    // The meter parameter counts only in a dynamics block, so the category has to be settled
    // before it is read.
    if (category != dynamicsCategory)
        return KilnMonitorManagementTool::Meter_Led;
    std::uint16_t select = 0;
    if (!readBlock(block, MeterSelectParam, select))
        return KilnMonitorManagementTool::Meter_None;
    if (select == 0)
        return KilnMonitorManagementTool::Meter_Level;
    if (select == 1)
        return KilnMonitorManagementTool::Meter_GainReduction;
    return KilnMonitorManagementTool::Meter_None;
}

} // namespace

// Counts the steps reached from the bottom and stops at the first one missed, which relies on
// meterSteps rising. For x = 0.5 and offset 3.0, d is about -0.01: the entries up to -0.5 are
// reached, 0.0 is not, and the index is 19.
std::uint8_t kilnMeterIndex(double x, double offset)
{
    // log10(sqrt(0)) is minus infinity: below every step.
    const double d = 20.0 * std::log10(std::sqrt(x)) + offset;
    std::uint8_t index = 0;
    while (index < std::size(meterSteps) && d >= meterSteps[index])
        ++index;
    return index;
}

std::uint8_t kilnLedLevel(std::uint16_t level)
{
    std::uint8_t step = 0;
    // The last threshold reached wins, so the table has to rise. Level 10000 reaches 0, 1, 4682
    // and 9363 and gives step 3.
    for (std::uint8_t n = 0; n < std::size(ledThresholds); ++n)
        if (level >= ledThresholds[n])
            step = n;
    return step;
}

KilnMeterTargets::~KilnMeterTargets() = default;

ModelKilnMeterTargets::ModelKilnMeterTargets(SystemParameterModel* system, MultiParameterModel* multi,
                                             VoiceParameterModelMap* voices)
    : m_system(system)
    , m_multi(multi)
    , m_voices(voices)
{
}

ModelParams<std::uint16_t>* ModelKilnMeterTargets::masterEffect(bool voiceMode)
{
    // A null model gives a null block, which blockMeterType turns into Meter_None.
    if (voiceMode)
        return m_system != nullptr ? &m_system->masterEffect.param16 : nullptr;
    return m_multi != nullptr ? &m_multi->masterEffect.param16 : nullptr;
}

ModelParams<std::uint16_t>* ModelKilnMeterTargets::adInsertionBlock(bool voiceMode, std::uint8_t block)
{
    ADInsertionNode* node = nullptr;
    if (voiceMode && m_system != nullptr)
        node = &m_system->adInsertion;
    else if (!voiceMode && m_multi != nullptr)
        node = &m_multi->adInsertion;
    if (node == nullptr || block >= node->blocks.getElementCount())
        return nullptr;
    return &node->blocks[block].param16;
}

ModelParams<std::uint16_t>* ModelKilnMeterTargets::voiceInsertionBlock(std::uint16_t part, std::uint8_t block)
{
    // The part is checked against the map first, so parts is not called with a number outside it.
    if (m_voices == nullptr || part >= m_voices->getPartSum())
        return nullptr;
    VoiceParameterModel* voice = m_voices->parts(part);
    if (voice == nullptr || block >= voice->insertion.blocks.getElementCount())
        return nullptr;
    return &voice->insertion.blocks[block].param16;
}

KilnMonitorManagementTool::KilnMonitorManagementTool(SendMessageTools* sendTools,
                                                     GeneralStateManagementTool* generalState,
                                                     InsertionUnitManagementTool* units,
                                                     ModelParams<std::uint8_t>* monitorNode, KilnMeterTargets* targets)
    : m_sendTools(sendTools)
    , m_generalState(generalState)
    , m_units(units)
    , m_node(monitorNode)
    , m_targets(targets)
{
    // Attaching comes last, when every member has its value, because the node can call update from
    // then on.
    if (m_node != nullptr)
        m_node->addUpdater(this, false, ModelSrv::ModelPartIndex_All);
}

KilnMonitorManagementTool::~KilnMonitorManagementTool()
{
    // Without this the node would keep a pointer to a destroyed monitor.
    if (m_node != nullptr)
        m_node->removeUpdater(this, false);
}

void KilnMonitorManagementTool::writeNode(std::uint16_t index, std::uint8_t value, bool force)
{
    if (m_node != nullptr)
        m_node->writeValue(&value, index, force);
}

void KilnMonitorManagementTool::writeZeros()
{
    writeNode(Param_Value1, 0, true);
    writeNode(Param_Value2, 0, true);
}

void KilnMonitorManagementTool::update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index)
{
    switch (index) {
    case Param_Effect:
        // The switch goes off before the new target is stored, so a running meter does not carry
        // over to another effect and has to be switched on again. Part and Block do the same.
        writeNode(Param_Switch, 0, false);
        m_effect = value;
        break;
    case Param_Part:
        writeNode(Param_Switch, 0, false);
        m_part = value;
        break;
    case Param_Block:
        writeNode(Param_Switch, 0, false);
        m_block = value;
        break;
    case Param_Type: {
        // A meter the target does not offer cannot stay on.
        std::uint8_t offered = Meter_None;
        std::uint16_t unit = 0;
        // The offer depends on effect, part and block but not on m_type, so the new type can be
        // compared before it is stored. A target that cannot be worked out also switches the meter
        // off.
        if (!targetMeterType(offered, unit) || offered != value)
            writeNode(Param_Switch, 0, false);
        m_type = value;
        break;
    }
    case Param_Switch:
        // Only a change to 1 polls at once; a repeated 1 does not. Values other than 1 are stored
        // and count as off.
        if (value != m_switch && value == 1)
            poll(true);
        m_switch = value;
        break;
    case Param_OutAdjustment:
        m_outAdjustment = value;
        break;
    case Param_GrAdjustment:
        m_grAdjustment = value;
        break;
    case Param_OutOffset:
        m_outOffset = value;
        break;
    case Param_GrOffset:
        m_grOffset = value;
        break;
    default:
        break;
    }
}

// type is written only when the result is true, and a true result can still carry Meter_None for a
// missing or unreadable block, so callers have to test both.
bool KilnMonitorManagementTool::targetMeterType(std::uint8_t& type, std::uint16_t& unit) const
{
    // Without a general state the multi side is used.
    const bool voiceMode = m_generalState != nullptr && m_generalState->isStateVoice();
    unit = 0;
    if (m_targets == nullptr)
        return false;
    if (m_effect == Effect_Master) {
        type = blockMeterType(m_targets->masterEffect(voiceMode), MasterDynamicsCategory);
        return true;
    }
    if (m_units == nullptr || !m_units->findUnitOf(m_part, unit))
        return false;
    ModelParams<std::uint16_t>* block = m_part == Part_AD ? m_targets->adInsertionBlock(voiceMode, m_block)
                                                          : m_targets->voiceInsertionBlock(m_part, m_block);
    type = blockMeterType(block, InsertionDynamicsCategory);
    return true;
}

// Master effect, OUT adjustment 10, OUT offset 6, level 328: x is about 0.1, or -10 dB, and the
// offsets add 9.0. The result, just above -1.0 dB, gives index 18.
std::uint8_t KilnMonitorManagementTool::meterValue(std::uint8_t type, std::uint16_t level) const
{
    const bool master = m_effect == Effect_Master;
    switch (type) {
    case Meter_Level:
        return kilnMeterIndex(level * static_cast<double>(m_outAdjustment) / LevelFullScale,
                              (master ? m_outOffset : 0) + LevelOffset);
    case Meter_GainReduction:
        return kilnMeterIndex(level * static_cast<double>(m_grAdjustment) / GainReductionFullScale,
                              (master ? m_grOffset : 0) + GainReductionOffset);
    case Meter_Led:
        return kilnLedLevel(level);
    default:
        return 0;
    }
}

void KilnMonitorManagementTool::poll(bool start)
{
    std::uint8_t type = Meter_None;
    std::uint16_t unit = 0;
    // No target, a meter other than the selected one, or no meter at all:
    // nothing to read.
    if (!targetMeterType(type, unit) || type != m_type || type == Meter_None) {
        // Only the start clears old readings; a periodic poll without a match leaves the values as
        // they are.
        if (start)
            writeZeros();
        return;
    }

    // The same bytes carry the request out and the answer back, so they are filled anew for each
    // poll; those after the first four become zero.
    m_meterData = {m_effect, static_cast<std::uint8_t>(unit), m_block, 1};
    SendMessageBridge* bridge = m_sendTools != nullptr ? m_sendTools->bridge() : nullptr;
    if (bridge != nullptr)
        bridge->sendTgCommand(TgCmd_MeterLevel, m_meterData.data());
    // Bytes 0x12 and 0x34 make the level 0x1234, which is 4660.
    const auto left = static_cast<std::uint16_t>((m_meterData[0] << 8) | m_meterData[1]);
    const auto right = static_cast<std::uint16_t>((m_meterData[2] << 8) | m_meterData[3]);
    writeNode(Param_Value1, meterValue(type, left), start);
    writeNode(Param_Value2, meterValue(type, right), start);
}

void KilnMonitorManagementTool::cycle()
{
    if (isSwitchedOn())
        poll(false);
}

} // namespace CMA
