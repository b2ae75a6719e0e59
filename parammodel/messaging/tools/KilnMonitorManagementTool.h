#pragma once

// CMA::KilnMonitorManagementTool: one effect-meter monitor. It watches an
// editor-state monitor node (8-bit block: 0 Effect, 1 Part, 2 Block, 3 Type,
// 4 Switch, 5 Value 1, 6 Value 2, 7 OUT adjustment, 8 GR adjustment, 9 OUT
// offset, 10 GR offset) and, while its Switch is on, asks the tone
// generator for the levels of the effect it names and writes them into
// Value 1 and Value 2 as meter steps:
//
//   level meter (type 0)           kilnMeterIndex(level * OUT adj / 32767,
//                                                 OUT offset + 3.0)
//   gain-reduction meter (type 1)  kilnMeterIndex(level * GR adj / 13684,
//                                                 GR offset + 2.23)
//   LED meter (type 2)             kilnLedLevel(level)
//
// (the offsets count only for the master effect). The target is the master
// effect, or the insertion block Block of the insertion unit that Part owns
// (64: the A/D input part); in Voice the system model's master effect and
// A/D insertion, otherwise the multi model's. The target decides the meter
// it offers: a block whose category (parameter 2) is the dynamics one (2
// for the master effect, 32 for an insertion) reads its parameter 10 (0
// level, 1 gain reduction, else none); any other category drives the LED
// meter.
//
// The level request is TG command 0xF4308004 with the four bytes (Effect,
// unit, Block, 1); the tone generator answers in the same bytes: left level
// in bytes 0-1, right in bytes 2-3, high byte first. A bridge that does not
// answer leaves them as sent.
//
// Ownership: the monitor attaches itself to its node at construction and
// detaches when deleted; delete it before the node goes. One thread at a
// time, like the model tree.

#include "modeltree/ModelUpdater.h"
#include "parammodel/ModelParams.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/TGInterfaceBuffer.h"

#include <array>
#include <cstdint>

namespace CMA {

class GeneralStateManagementTool;
class InsertionUnitManagementTool;
class MultiParameterModel;
class SendMessageTools;
class SystemParameterModel;
class VoiceParameterModelMap;

// The number of leading steps of the 31-step meter scale (-22 dB .. +3 dB)
// that 20 * log10(sqrt(x)) + offset reaches: 0 to 31.
CVLCMA_API std::uint8_t kilnMeterIndex(double x, double offset);
// The largest LED step 0-7 whose threshold level reaches.
CVLCMA_API std::uint8_t kilnLedLevel(std::uint16_t level);

// Where the meter targets are: the effect blocks ("param16") a monitor
// reads. Null answers a block that does not exist.
class CVLCMA_API KilnMeterTargets {
public:
    virtual ~KilnMeterTargets();
    virtual ModelParams<std::uint16_t>* masterEffect(bool voiceMode) = 0;
    virtual ModelParams<std::uint16_t>* adInsertionBlock(bool voiceMode, std::uint8_t block) = 0;
    virtual ModelParams<std::uint16_t>* voiceInsertionBlock(std::uint16_t part, std::uint8_t block) = 0;
};

// The targets in the served models: the system and multi models' master
// effects and A/D insertion blocks, and the insertion blocks of the voice
// models of parts below the map's part count (a part above it has none; no
// model is created for it).
class CVLCMA_API ModelKilnMeterTargets : public KilnMeterTargets {
public:
    ModelKilnMeterTargets(SystemParameterModel* system, MultiParameterModel* multi,
                          VoiceParameterModelMap* voices = nullptr);
    ModelParams<std::uint16_t>* masterEffect(bool voiceMode) override;
    ModelParams<std::uint16_t>* adInsertionBlock(bool voiceMode, std::uint8_t block) override;
    ModelParams<std::uint16_t>* voiceInsertionBlock(std::uint16_t part, std::uint8_t block) override;

private:
    SystemParameterModel* m_system;
    MultiParameterModel* m_multi;
    VoiceParameterModelMap* m_voices;
};

class CVLCMA_API KilnMonitorManagementTool : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    enum Param : std::uint16_t {
        Param_Effect = 0,
        Param_Part = 1,
        Param_Block = 2,
        Param_Type = 3,
        Param_Switch = 4,
        Param_Value1 = 5,
        Param_Value2 = 6,
        Param_OutAdjustment = 7,
        Param_GrAdjustment = 8,
        Param_OutOffset = 9,
        Param_GrOffset = 10,
    };
    enum MeterType : std::uint8_t {
        Meter_Level = 0,
        Meter_GainReduction = 1,
        Meter_Led = 2,
        Meter_None = 3,
    };
    static constexpr std::uint8_t Effect_Insertion = 0;
    static constexpr std::uint8_t Effect_Master = 1;
    static constexpr std::uint16_t Part_AD = 64;
    static constexpr std::uint32_t TgCmd_MeterLevel = 0xF4308004;

    // All borrowed; the monitor attaches itself to monitorNode.
    KilnMonitorManagementTool(SendMessageTools* sendTools, GeneralStateManagementTool* generalState,
                              InsertionUnitManagementTool* units, ModelParams<std::uint8_t>* monitorNode,
                              KilnMeterTargets* targets);
    ~KilnMonitorManagementTool() override;

    void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    // Reads the levels once and writes the meter values; with start set a
    // target that offers no matching meter gets zeros (with force).
    void poll(bool start);
    // The periodic poll: once when the Switch is on.
    void cycle();

    bool isSwitchedOn() const { return m_switch == 1; }
    std::uint8_t type() const { return m_type; }
    // The meter the current target offers, with the insertion unit it sits
    // on (0 for the master effect); false when the target cannot be worked
    // out (no unit for the part).
    bool targetMeterType(std::uint8_t& type, std::uint16_t& unit) const;

private:
    void writeNode(std::uint16_t index, std::uint8_t value, bool force);
    void writeZeros();
    std::uint8_t meterValue(std::uint8_t type, std::uint16_t level) const;

    SendMessageTools* m_sendTools;
    GeneralStateManagementTool* m_generalState;
    InsertionUnitManagementTool* m_units;
    ModelParams<std::uint8_t>* m_node;
    KilnMeterTargets* m_targets;

    std::uint8_t m_effect = Effect_Insertion;
    std::uint8_t m_part = 0;
    std::uint8_t m_block = 0;
    std::uint8_t m_type = Meter_None;
    std::uint8_t m_switch = 0;
    // The node's defaults until it reports its values.
    std::uint8_t m_outAdjustment = 10;
    std::uint8_t m_grAdjustment = 1;
    std::uint8_t m_outOffset = 6;
    std::uint8_t m_grOffset = 0;
    // The level request and the tone generator's answer, padded to a whole
    // record.
    std::array<std::uint8_t, TGInterfaceBuffer::RecordSize> m_meterData{};
};

} // namespace CMA
