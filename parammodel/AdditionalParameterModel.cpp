#include "parammodel/AdditionalParameterModel.h"

#include "parammodel/ModelValueNames.h"
#include "parammodel/MultiParameterTables.h"

#include <iterator>

namespace CMA {

namespace {

using Row = ParamSpec<std::uint8_t>;

constexpr Row plain(const char* name, std::uint8_t max, std::uint8_t defaultValue = 0, std::uint8_t min = 0)
{
    return {name, static_cast<std::uint32_t>(max - min + 1), max, min, min, defaultValue, nullptr};
}
constexpr Row named(const char* name, std::uint8_t max, const char* const* names, std::uint8_t defaultValue = 0)
{
    return {name, static_cast<std::uint32_t>(max + 1), max, 0, 0, defaultValue, names};
}
constexpr Row onOff(const char* name, std::uint8_t defaultValue = 0)
{
    return named(name, 1, offOnNames, defaultValue);
}
constexpr Row program(const char* name)
{
    return named(name, 127, programNumberNames);
}

constexpr const char* functionSelectNames[] = {"ARPEGGIO SELECT", "EFFECT ON/OFF"};
constexpr const char* lastControllerNames[] = {"Not Used",
                                               "Waiting Operation",
                                               "Operated Pitch Bend",
                                               "Operated Modulation Wheel",
                                               "Operated After Touch",
                                               "Operated Foot Controller 1",
                                               "Operated Foot Controller 2",
                                               "Operated Foot Switch Assignable",
                                               "Operated Assignable Function 1",
                                               "Operated Assignable Function 2",
                                               "Operated Assignable Knob 1",
                                               "Operated Assignable Knob 2"};
constexpr const char* quickSetupNames[] = {"1", "2", "3"};
constexpr const char* partMuteSoloNames[] = {"Part", "Mute", "Solo"};
constexpr const char* monitorEffectNames[] = {"insertion", "master"};
constexpr const char* blockNames[] = {"A", "B"};
// "Type" 3 has no name.
constexpr const char* monitorTypeNames[] = {"Level Meter", "GR Meter", "LED Wah", ""};
constexpr const char* bypassNames[] = {"on", "off"};
constexpr const char* favoriteNames[] = {"Nothing (false)", "Both Category On (true)", "First Category On",
                                         "Second Category On"};

} // namespace

namespace ADD {

const ParamSpec<std::uint8_t> commonParam8Spec[] = {
    plain("Current Select Part", 15),
    plain("Current Select Audio Part", 1),
    plain("Mode Edit/Compare", 2),
    onOff("Part Solo Switch"),
    named("Arpeggio/Effect Function Select", 1, functionSelectNames),
    onOff("Program Select Flag"),
    onOff("Compare State Flag"),
};
static_assert(std::size(commonParam8Spec) == 7);

const ParamSpec<std::uint8_t> partParam8Spec[] = {
    plain("Current Select Element", 7), plain("Current Select Key", 73),   plain("Mode Edit/Compare", 2),
    onOff("Part Mute Switch"),          onOff("Element Solo Switch"),      onOff("Assignable Switch 1"),
    onOff("Assignable Switch 2"),       plain("Program Change Begins", 0), plain("Program Change Finish", 0),
};
static_assert(std::size(partParam8Spec) == 9);

const ParamSpec<std::uint8_t> elementParam8Spec[] = {plain("Element Mute Switch", 1)};
static_assert(std::size(elementParam8Spec) == 1);

// The bank defaults are the first voice bank (3F 00) and the first
// performance bank (3F 40).
const ParamSpec<std::uint8_t> voiceParam8Spec[] = {
    plain("Bank Select MSB", 127, 0x3F),
    plain("Bank Select LSB", 127, 0x00),
    program("Program Number"),
    program("Current Number"),
    program("MIDI Out Number"),
    plain("Category Search Type", 3),
    named("Last Operated Controller", 11, lastControllerNames),
};
static_assert(std::size(voiceParam8Spec) == 7);

const ParamSpec<std::uint8_t> perfParam8Spec[] = {
    plain("Bank Select MSB", 127, 0x3F), plain("Bank Select LSB", 127, 0x40), program("Program Number"),
    program("Current Number"),           program("MIDI Out Number"),
};
static_assert(std::size(perfParam8Spec) == 5);

const ParamSpec<std::uint8_t> multiParam8Spec[] = {
    program("Program Number"),
    program("Current Number"),
    program("MIDI Out Number"),
    onOff("Sequencer Play Mode Enable Flag"),
    plain("Sequencer Play/Stop", 252, 252, 250),
    named("Current Transmit Channel", 127, transmitChannelNames),
};
static_assert(std::size(multiParam8Spec) == 6);

const ParamSpec<std::uint8_t> demoParam8Spec[] = {named("Program Number", 16, programNumberNames)};
static_assert(std::size(demoParam8Spec) == 1);

const ParamSpec<std::uint8_t> masterParam8Spec[] = {
    program("Program Number"),
    program("Current Number"),
    plain("Mode Edit", 1),
    plain("Backup : Voice : Bank Select MSB", 127, 0x3F),
    plain("Backup : Voice : Bank Select LSB", 127, 0x00),
    plain("Backup : Voice : Program Number", 127),
    plain("Backup : Performance : Bank Select MSB", 127, 0x3F),
    plain("Backup : Performance : Bank Select LSB", 127, 0x40),
    plain("Backup : Performance : Program Number", 127),
    plain("Backup : Multi : Program Number", 127),
};
static_assert(std::size(masterParam8Spec) == 10);

const ParamSpec<std::uint8_t> remoteParam8Spec[] = {
    named("Control Template Number", 49, twoDigitNames),
    named("Current Template Store", 50, twoDigitNames),
    plain("Mode Edit", 1),
    onOff("Reflect Flag"),
};
static_assert(std::size(remoteParam8Spec) == 4);

const ParamSpec<std::uint8_t> utilityParam8Spec[] = {
    plain("Mode Edit", 1),
    named("Quick Setup Number", 2, quickSetupNames),
    plain("1394 Function Flag", 1),
    plain("USB Connection Flag", 1),
    plain("Power On Mode Trigger", 0),
    plain("Load Cancel Flag", 1),
};
static_assert(std::size(utilityParam8Spec) == 6);

const ParamSpec<std::uint8_t> systemParam8Spec[] = {
    onOff("Mute Switch - A/D Input Part"),
    onOff("Mute Switch - pNET Input Part"),
    onOff("Mute Switch - pNET Input Main Out Monitor"),
    onOff("Mute Switch - pNET Input Asgn Out Monitor"),
    onOff("Mute Switch - DAC"),
    onOff("Mute Switch - Analog"),
    onOff("Active Flag"),
    onOff("Panel Lock Switch"),
    onOff("A/D Input Switch"),
    onOff("Performance Control Switch"),
    named("Part/Mute/Solo Select", 2, partMuteSoloNames),
    named("Click Beat", 47, clickBeatNames, 3),
    {"Audio Volume", 256, 255, 0, 0, 255, nullptr},
    onOff("Audio Play Switch", 1),
};
static_assert(std::size(systemParam8Spec) == 14);

const ParamSpec<std::uint8_t> kilnParam8Spec[] = {plain("GraphSel", 2), plain("MeterSel", 2), plain("VcePart", 15)};
static_assert(std::size(kilnParam8Spec) == 3);

const ParamSpec<std::uint8_t> kilnMonitorParam8Spec[] = {
    named("Effect", 1, monitorEffectNames),
    named("Part", 64, monitorPartNames),
    named("Block", 1, blockNames),
    named("Type", 3, monitorTypeNames),
    onOff("Switch"),
    plain("Value 1", 127),
    plain("Value 2", 127),
    plain("OUT Meter Adjustment Value.", 255, 10, 1),
    plain("GR Meter Adjustment Value.", 255, 1, 1),
    plain("OUT Meter Offset Value. (for MasterFx)", 255, 6),
    plain("GR Meter Offset Value. (for MasterFx)", 255, 0),
};
static_assert(std::size(kilnMonitorParam8Spec) == 11);

const ParamSpec<std::uint8_t> bypassParam8Spec[] = {
    named("Reverb Effect ON/OFF", 1, bypassNames),
    named("Chorus Effect ON/OFF", 1, bypassNames),
    named("Insertion Effect ON/OFF", 1, bypassNames),
    named("Master EQ ON/OFF", 1, bypassNames),
};
static_assert(std::size(bypassParam8Spec) == 4);

const ParamSpec<std::uint8_t> dialogResultParam8Spec[] = {plain("Execute", 127)};
static_assert(std::size(dialogResultParam8Spec) == 1);

const ParamSpec<std::uint8_t> tempoParam8Spec[] = {onOff("External Flag")};
static_assert(std::size(tempoParam8Spec) == 1);

// The value count stays the instrument's 2949; writes and steps use the
// range 50–3000, so 2999 and 3000 stay reachable.
const ParamSpec<std::uint16_t> tempoParam16Spec[] = {{"Internal Tempo", 2949, 3000, 50, 50, 50, nullptr}};
static_assert(std::size(tempoParam16Spec) == 1);

const ParamSpec<std::uint8_t> favoriteParam8Spec[] = {
    plain("Bank Select Msb ", 127),
    plain("Bank Select Lsb ", 127),
    program("Program Number"),
    named("Favorite Flag", 3, favoriteNames),
};
static_assert(std::size(favoriteParam8Spec) == 4);

} // namespace ADD

// ---- edit/compare

bool EditCompareParam8::correctElement(std::uint8_t* value, std::uint16_t index)
{
    if (index != Param_ModeEditCompare)
        return ModelParams<std::uint8_t>::correctElement(value, index);
    if (*value > 2)
        *value = 2;
    const auto* stored = static_cast<const std::uint8_t*>(getMemory(index));
    const std::uint8_t current = stored != nullptr ? *stored : 0;
    return !((current == 0 && *value == 2) || (current == 2 && *value == 0));
}

void EditCompareParam8::initialize(bool force)
{
    for (std::uint16_t i = 0; i < getElementSum(); ++i) {
        setCurrentIndex(i);
        if (i == Param_ModeEditCompare) {
            const auto* stored = static_cast<const std::uint8_t*>(getMemory(i));
            if (stored != nullptr && *stored == 2) {
                const std::uint8_t edit = 1;
                writeValue(&edit, i, force);
            }
        }
        const std::uint8_t value = getCurrentDefault();
        writeValue(&value, i, force);
    }
}

// ---- bank and program bookkeeping

BankProgramNode::BankProgramNode(ModelSrv::ModelPart* parent, const char* name, const BankSelect* banks,
                                 const std::uint8_t* programs, std::uint16_t bankSum)
    : ModelSrv::ModelNode(parent, name)
    , banks(banks)
    , programs(programs)
    , bankSum(bankSum)
{
}

std::uint16_t BankProgramNode::find(std::uint8_t msb, std::uint8_t lsb) const
{
    for (std::uint16_t i = 0; i < bankSum; ++i)
        if (banks[i].msb == msb && banks[i].lsb == lsb)
            return i;
    return bankSum;
}

std::uint8_t BankProgramNode::read(std::uint16_t index)
{
    std::uint8_t value = 0;
    block().readValue(&value, index, false);
    return value;
}

void BankProgramNode::writeBankAndProgram(std::uint16_t bank, std::uint8_t program)
{
    block().writeValue(&banks[bank].msb, 0, true);
    block().writeValue(&banks[bank].lsb, 1, true);
    block().writeValue(&program, 2, true);
}

std::uint16_t BankProgramNode::currentBankSelectIndx(std::uint16_t& count)
{
    count = bankSum;
    const std::uint16_t bank = find(read(0), read(1));
    return bank < bankSum ? bank : 0;
}

bool BankProgramNode::incrementBankSelect(bool adjustProgram)
{
    std::uint16_t count = 0;
    const std::uint16_t bank = currentBankSelectIndx(count);
    if (bank + 1 >= count)
        return false;
    block().writeValue(&banks[bank + 1].msb, 0, true);
    block().writeValue(&banks[bank + 1].lsb, 1, true);
    if (adjustProgram) {
        std::uint8_t program = read(3);
        if (program >= programs[bank + 1])
            program = static_cast<std::uint8_t>(programs[bank + 1] - 1);
        block().writeValue(&program, 2, true);
    }
    return true;
}

bool BankProgramNode::decrementBankSelect(bool adjustProgram)
{
    const std::uint16_t bank = find(read(0), read(1));
    if (bank >= bankSum || bank == 0)
        return false;
    block().writeValue(&banks[bank - 1].msb, 0, true);
    block().writeValue(&banks[bank - 1].lsb, 1, true);
    if (adjustProgram) {
        std::uint8_t program = read(3);
        if (program >= programs[bank - 1])
            program = static_cast<std::uint8_t>(programs[bank - 1] - 1);
        block().writeValue(&program, 2, true);
    }
    return true;
}

bool BankProgramNode::incrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program,
                                             std::uint16_t step, bool acrossBanks)
{
    std::uint16_t count = 0;
    std::uint16_t bank = currentBankSelectIndx(count);
    const std::uint8_t old = read(3);
    int n = old + step;
    bool bankChanged = false;
    while (n >= programs[bank]) {
        if (!acrossBanks || bank + 1 >= count) {
            n = programs[bank] - 1;
            break;
        }
        n -= programs[bank];
        ++bank;
        bankChanged = true;
    }
    program = static_cast<std::uint8_t>(n);
    msb = banks[bank].msb;
    lsb = banks[bank].lsb;
    if (!bankChanged && program == old)
        return false;
    writeBankAndProgram(bank, program);
    return true;
}

bool BankProgramNode::decrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program,
                                             std::uint16_t step, bool acrossBanks)
{
    const std::uint16_t found = find(read(0), read(1));
    std::uint16_t bank = found < bankSum ? found : 0;
    const std::uint8_t old = read(3);
    int n = old - step;
    bool bankChanged = false;
    while (n < 0) {
        if (!acrossBanks || bank == 0 || found >= bankSum) {
            n = 0;
            break;
        }
        --bank;
        n += programs[bank];
        bankChanged = true;
    }
    program = static_cast<std::uint8_t>(n);
    msb = banks[bank].msb;
    lsb = banks[bank].lsb;
    if (!bankChanged && program == old)
        return false;
    writeBankAndProgram(bank, program);
    return true;
}

bool BankProgramNode::incrementProgramNumber(std::uint16_t step, bool acrossBanks)
{
    std::uint8_t msb = 0, lsb = 0, program = 0;
    return incrementProgramNumber(msb, lsb, program, step, acrossBanks);
}

bool BankProgramNode::decrementProgramNumber(std::uint16_t step, bool acrossBanks)
{
    std::uint8_t msb = 0, lsb = 0, program = 0;
    return decrementProgramNumber(msb, lsb, program, step, acrossBanks);
}

bool BankProgramNode::correctBankSelAndProgramNum(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program)
{
    if (find(msb, lsb) >= bankSum) {
        msb = read(0);
        lsb = read(1);
    }
    const std::uint16_t bank = find(msb, lsb);
    if (bank >= bankSum)
        program = 0;
    else if (program >= programs[bank])
        program = static_cast<std::uint8_t>(programs[bank] - 1);
    return true;
}

// ---- nodes

AdditionalParameterModel::CommonNode::CommonNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void AdditionalParameterModel::CommonNode::initialize(bool force)
{
    param8.initialize(force);
}

void AdditionalParameterModel::CommonNode::enableUpdate(bool enabled)
{
    param8.enableUpdate(enabled);
}

AdditionalParameterModel::PartNode::PartNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void AdditionalParameterModel::PartNode::initialize(bool force)
{
    param8.initialize(force);
    for (std::uint16_t i = 0; i < elements.getElementCount(); ++i)
        elements[i].initialize(force);
}

AdditionalParameterModel::VoiceNode::VoiceNode(ModelSrv::ModelPart* parent, const char* name)
    : BankProgramNode(parent, name, voiceBankSelTable, voiceProgramNumberSum, 16)
{
}

void AdditionalParameterModel::VoiceNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

AdditionalParameterModel::PerformanceNode::PerformanceNode(ModelSrv::ModelPart* parent, const char* name)
    : BankProgramNode(parent, name, multiBankSelTable, multiProgramNumberSum, 4)
{
}

void AdditionalParameterModel::PerformanceNode::initialize(bool force)
{
    initializeBlock(param8, force);
    tryComparison.writeValue(0, false);
}

AdditionalParameterModel::MultiNode::MultiNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void AdditionalParameterModel::MultiNode::initialize(bool force)
{
    initializeBlock(param8, force);
    tryComparison.writeValue(0, false);
}

AdditionalParameterModel::KilnNode::KilnNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void AdditionalParameterModel::KilnNode::initialize(bool force)
{
    initializeBlock(param8, force);
    for (std::uint16_t i = 0; i < monitor.getElementCount(); ++i)
        monitor[i].initialize(force);
}

AdditionalParameterModel::TempoNode::TempoNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void AdditionalParameterModel::TempoNode::initialize(bool force)
{
    initializeBlock(param8, force);
    initializeBlock(param16, force);
}

// ---- the model

AdditionalParameterModel::AdditionalParameterModel(EvtSrv::EventPortManager* manager)
    : CustomModelRoot(manager)
{
    cancelReadOnly();
}

AdditionalParameterModel::~AdditionalParameterModel() = default;

void AdditionalParameterModel::initialize(bool force)
{
    common.initialize(force);
    for (std::uint16_t i = 0; i < parts.getElementCount(); ++i)
        parts[i].initialize(force);
    voice.initialize(force);
    performance.initialize(force);
    multi.initialize(force);
    demo.initialize(force);
    master.initialize(force);
    remote.initialize(force);
    utility.initialize(force);
    system.initialize(force);
    kiln.initialize(force);
    bypass.initialize(force);
    dialogResult.initialize(force);
    tempo.initialize(force);
    favorite.initialize(force);
}

} // namespace CMA
