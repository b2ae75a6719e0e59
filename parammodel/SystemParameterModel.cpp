#include "parammodel/SystemParameterModel.h"

#include "parammodel/ModelValueNames.h"
#include "parammodel/MultiParameterTables.h"

#include <iterator>
#include <string>

namespace CMA {

namespace {

constexpr const char* resetNames[] = {"hold", "reset"};
constexpr const char* receiveChannelNames[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",    "9",
                                               "10", "11", "12", "13", "14", "15", "16", "omni", "off"};
constexpr const char* keyboardTransmitChannelNames[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",
                                                        "10", "11", "12", "13", "14", "15", "16", "off"};
constexpr const char* gainNames[] = {"+0dB", "+6dB"};
constexpr const char* connectionNames[] = {"VST", "2 Stereo Rec", "1 Stereo Rec"};
constexpr const char* curveNames[] = {"normal", "soft", "hard", "wide", "fixed"};
constexpr const char* midiPortNames[] = {"MIDI", "USB"};
constexpr const char* sliderModeNames[] = {"catch", "jump"};
constexpr const char* displayTimeNames[] = {"off", "1 sec", "1.5 sec", "2 sec", "3 sec", "4 sec", "5 sec", "keep"};
constexpr const char* powerOnNames[] = {"performance", "voice(USER1)", "voice(PRE1)",
                                        "voice(GM)",   "master",       "STORE+ENTER"};
constexpr const char* bulkIntervalNames[] = {"0ms",   "10ms",  "20ms",  "30ms",  "40ms",  "50ms",  "60ms",
                                             "70ms",  "80ms",  "90ms",  "100ms", "200ms", "300ms", "400ms",
                                             "500ms", "600ms", "700ms", "800ms", "900ms"};
constexpr const char* connectTypeNames[] = {"parallel", "ins A \\ B", "ins B \\ A"};
constexpr const char* pedalNames[] = {"QP5 (Half On)", "QP5 (Half Off)", "QP6/7"};
constexpr const char* creatorTypeNames[] = {"manual", "random"};
constexpr const char* voiceBankNames[] = {"PRE1", "PRE2", "PRE3", "PRE4", "PRE5", "PRE6", "PRE7", "PRE8",
                                          "PRE9", "USR1", "USR2", "USR3", "PDR",  "UDR",  "GM",   "GMDR"};
constexpr const char* splitNames[] = {"both", "lower", "upper"};
constexpr const char* bulkReceiveNames[] = {"protect", "on"};
constexpr const char* deviceNames[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",   "9",
                                       "10", "11", "12", "13", "14", "15", "16", "all", "off"};
constexpr const char* lcdNames[] = {"normal", "reverse"};
constexpr const char* oneToTenNames[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
constexpr const char* inputModeNames[] = {"L mono", "R mono", "L+R mono", "stereo"};
constexpr const char* autoNames[] = {"Auto"};
constexpr const char* keyNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* clickOutputNames[] = {"USB 3&4"};
constexpr const char* syncNames[] = {"internal", "external", "auto", "MTC"};
constexpr const char* sequencerControlNames[] = {"off", "in", "out", "in/out"};
constexpr const char* configNames[] = {"---", "config 1", "config 2", "config 3", "config 4", "config 5", "config 6"};
constexpr const char* dawNames[] = {"Marlow", "LogicPro", "DigiPerf", "SONAR"};
constexpr const char* programChangeModeNames[] = {"remote", "PC", "remote+PC"};

constexpr std::uint8_t receiveChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 127};
constexpr std::uint8_t transmitChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 127};
constexpr std::uint8_t autoOutput[] = {0};
constexpr std::uint8_t clickOutput[] = {1};

using Row = ParamSpec<std::uint8_t>;
constexpr Row onOff(const char* name, std::uint8_t defaultValue)
{
    return {name, 2, 1, 0, 0, defaultValue, offOnNames};
}
constexpr Row controlNumber(const char* name, std::uint8_t defaultValue)
{
    return {name, 96, 95, 0, 0, defaultValue, offNumberNames};
}
constexpr Row names(const char* name, std::uint8_t count, std::uint8_t defaultValue, const char* const* list)
{
    return {name, count, static_cast<std::uint8_t>(count - 1), 0, 0, defaultValue, list};
}

// The "Performance Creator … Voice Program" parameters and their banks.
constexpr std::uint16_t creatorPrograms[] = {42, 45, 49};

} // namespace

const ParamSpec<std::uint8_t> systemParam8Spec[] = {
    {"Master Volume", 128, 127, 0, 0, 127, nullptr},
    {"Master Note Shift", 49, 88, 40, 40, 64, semitoneNames},
    names("Controller Reset", 2, 1, resetNames),
    {"Master Transpose", 23, 75, 53, 53, 64, semitoneNames},
    {"Master Octave Shift", 7, 67, 61, 61, 64, signed64Names},
    onOff("Local Switch", 1),
    {"Basic Receive Channel", 18, 127, 0, 0, 0, receiveChannelNames},
    {"Keyboard Transmit Channel", 17, 127, 0, 0, 0, keyboardTransmitChannelNames},
    names("Stereo L&R Output Gain", 2, 1, gainNames),
    names("Audio Connection Mode", 3, 1, connectionNames),
    onOff("Direct Monitor Switch A/D In / Part", 1),
    onOff("Direct Monitor Switch Part", 1),
    names("Keyboard Velocity Curve", 5, 0, curveNames),
    {"Keyboard Fixed Velocity", 127, 127, 1, 1, 64, nullptr},
    onOff("Receive/Transmit Bank Select", 1),
    onOff("Receive/Transmit Program Change", 1),
    names("MIDI IN/OUT", 2, 1, midiPortNames),
    names("Slider Mode", 2, 0, sliderModeNames),
    onOff("Panel Lock Section All", 1),
    onOff("Panel Lock Section Transpose", 0),
    onOff("Panel Lock Section Number1-16", 0),
    onOff("Knob Select Display Switch", 1),
    names("Knob/Slider Display Time", 8, 2, displayTimeNames),
    onOff("AutoLoad Switch", 0),
    names("Power on Mode", 6, 4, powerOnNames),
    names("Bulk Interval", 19, 0, bulkIntervalNames),
    onOff("Bank/Part Wrap Around", 0),
    {"A/D Input Insertion Connect Type", 2, 2, 1, 1, 1, connectTypeNames},
    onOff("ARP MIDI Out Switch", 0),
    names("ARP MIDI Out Channel", 16, 0, keyboardTransmitChannelNames),
    controlNumber("RB Control Number", 22),
    {"FS Assign", 101, 100, 0, 0, 96, footSwitchAssignNames},
    controlNumber("Assign1 Control Number", 16),
    controlNumber("Assign2 Control Number", 17),
    controlNumber("BC Control Number", 2),
    controlNumber("FC1 Control Number", 11),
    controlNumber("FC2 Control Number", 4),
    controlNumber("Assignable Switch 1 Assign", 86),
    controlNumber("Assignable Switch 2 Assign", 87),
    names("Foot Switch Sustain Pedal Select", 3, 0, pedalNames),
    names("Performance Creator Layer Type", 2, 0, creatorTypeNames),
    names("Performance Creator Layer Voice Bank", 16, 3, voiceBankNames),
    {"Performance Creator Layer Voice Program", 128, 127, 0, 0, 44, programNumberNames},
    names("Performance Creator Split Type", 2, 0, creatorTypeNames),
    names("Performance Creator Split Voice Bank", 16, 2, voiceBankNames),
    {"Performance Creator Split Voice Program", 128, 127, 0, 0, 57, programNumberNames},
    names("Performance Creator Split Hi/Lo", 3, 1, splitNames),
    names("Performance Creator Drum Type", 2, 0, creatorTypeNames),
    names("Performance Creator Drum Voice Bank", 16, 12, voiceBankNames),
    {"Performance Creator Drum Voice Program", 128, 127, 0, 0, 0, programNumberNames},
    names("Bulk Receive Switch", 2, 1, bulkReceiveNames),
    names("Device Number", 18, DeviceNumber_All, deviceNames),
    onOff("Power On Auto Factory Set", 0),
    names("LCD Mode", 2, 0, lcdNames),
    names("Knob Curve", 5, 2, oneToTenNames),
};
static_assert(std::size(systemParam8Spec) == 55);

const ValueList systemParam8Lists[] = {
    {6, receiveChannels, static_cast<std::uint8_t>(std::size(receiveChannels)), receiveChannelNames},
    {7, transmitChannels, static_cast<std::uint8_t>(std::size(transmitChannels)), keyboardTransmitChannelNames},
};
static_assert(std::size(systemParam8Lists) == 2);

const ParamSpec<std::uint16_t> systemParam16Spec[] = {
    {"Master Tune", 2048, 2047, 0, 1024, 1024, nullptr},
};
static_assert(std::size(systemParam16Spec) == 1);

const ParamSpec<std::uint8_t> systemAudioInputPartParam8Spec[] = {
    names("Mode", 4, 3, inputModeNames),
    {"Volume", 128, 127, 0, 0, 100, nullptr},
    {"Pan", 127, 127, 1, 64, 64, panNames},
    {"Reverb Send", 128, 127, 0, 0, 12, nullptr},
    {"Chorus Send", 128, 127, 0, 0, 0, nullptr},
    {"Dry Level", 128, 127, 0, 0, 127, nullptr},
    {"USB Audio Output Select", 1, 0, 0, 0, 0, autoNames},
};
static_assert(std::size(systemAudioInputPartParam8Spec) == 7);
const ValueList systemAudioInputPartLists[] = {{6, autoOutput, 1, autoNames}};
static_assert(std::size(systemAudioInputPartLists) == 1);

const ParamSpec<std::uint8_t> systemMicroTuningParam8Spec[] = {
    {keyNames[0], 199, 227, 29, 29, 128, signed128Names},  {keyNames[1], 199, 227, 29, 29, 128, signed128Names},
    {keyNames[2], 199, 227, 29, 29, 128, signed128Names},  {keyNames[3], 199, 227, 29, 29, 128, signed128Names},
    {keyNames[4], 199, 227, 29, 29, 128, signed128Names},  {keyNames[5], 199, 227, 29, 29, 128, signed128Names},
    {keyNames[6], 199, 227, 29, 29, 128, signed128Names},  {keyNames[7], 199, 227, 29, 29, 128, signed128Names},
    {keyNames[8], 199, 227, 29, 29, 128, signed128Names},  {keyNames[9], 199, 227, 29, 29, 128, signed128Names},
    {keyNames[10], 199, 227, 29, 29, 128, signed128Names}, {keyNames[11], 199, 227, 29, 29, 128, signed128Names},
};
static_assert(std::size(systemMicroTuningParam8Spec) == 12);

const ParamSpec<std::uint8_t> systemSeqParam8Spec[] = {
    onOff("Click Switch", 0),
    {"Click Output Select", 1, 1, 1, 1, 1, clickOutputNames},
    {"Click Volume", 128, 127, 0, 0, 100, nullptr},
    names("Click Type", 10, 0, oneToTenNames),
    names("MIDI Sync", 4, 2, syncNames),
    onOff("MIDI Clock Out", 1),
    names("Sequencer Control", 4, 3, sequencerControlNames),
};
static_assert(std::size(systemSeqParam8Spec) == 7);
const ValueList systemSeqLists[] = {{1, clickOutput, 1, clickOutputNames}};
static_assert(std::size(systemSeqLists) == 1);

const ParamSpec<std::uint8_t> systemQuickSetupParam8Spec[] = {
    names("Config Number Audio", 7, 0, configNames),
    names("Config Number MIDI", 7, 0, configNames),
};
static_assert(std::size(systemQuickSetupParam8Spec) == 2);

const ParamSpec<std::uint8_t> systemRemoteParam8Spec[] = {
    names("DAW Select", 4, 0, dawNames),
    names("Program Change Mode", 3, 0, programChangeModeNames),
    names("Knob Display Time", 8, 2, displayTimeNames),
    names("Slider Mode", 2, 0, sliderModeNames),
    onOff("Velocity Meter", 1),
};
static_assert(std::size(systemRemoteParam8Spec) == 5);

bool SystemParam8SpecInterface::correctValue(Array* target, std::uint16_t index, std::uint8_t& value)
{
    for (std::uint16_t program : creatorPrograms) {
        if (index != program || array == nullptr)
            continue;
        const auto* bank = static_cast<const std::uint8_t*>(array->getMemory(static_cast<std::uint16_t>(index - 1)));
        if (bank != nullptr && *bank < 16 && value >= voiceProgramNumberSum[*bank])
            value = static_cast<std::uint8_t>(voiceProgramNumberSum[*bank] - 1);
    }
    return ListParamSpec::correctValue(target, index, value);
}

// ---- nodes

SystemParameterModel::SystemNode::SystemNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void SystemParameterModel::SystemNode::initialize(bool force)
{
    autoloadPath.setString("", force);
    initializeBlock(param8, force);
    const std::uint16_t tune = spec16.getDefault(0);
    param16.writeValue(&tune, 0, force);
}

SystemParameterModel::AudioInputPartNode::AudioInputPartNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void SystemParameterModel::AudioInputPartNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

SystemParameterModel::MicroTuningNode::MicroTuningNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void SystemParameterModel::MicroTuningNode::initialize(bool force)
{
    name.setString(("Init Tuning " + std::to_string(getId() + 1)).c_str(), force);
    initializeBlock(param8, force);
}

SystemParameterModel::SequencerNode::SequencerNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void SystemParameterModel::SequencerNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

SystemParameterModel::QuickSetupNode::ExceptionalParam8::ExceptionalParam8(QuickSetupNode* owner, const char* name,
                                                                           Spec* spec)
    : ModelParams<std::uint8_t>(owner, name, spec)
    , owner(owner)
{
}

std::uint8_t SystemParameterModel::QuickSetupNode::ExceptionalParam8::getCurrentDefault()
{
    static constexpr std::uint8_t defaults[3][2] = {{0, 2}, {1, 2}, {1, 0}};
    if (owner->getId() < 3 && currentIndex < 2)
        return defaults[owner->getId()][currentIndex];
    return ModelParams<std::uint8_t>::getCurrentDefault();
}

SystemParameterModel::QuickSetupNode::QuickSetupNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void SystemParameterModel::QuickSetupNode::initialize(bool force)
{
    name.setString("        ", force);
    initializeBlock(param8, force);
}

SystemParameterModel::RemoteNode::RemoteNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void SystemParameterModel::RemoteNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

// ---- the model

SystemParameterModel::SystemParameterModel(EvtSrv::EventPortManager* manager, const SystemModelSpec& spec)
    : CustomModelRoot(manager)
    , modelSpec(spec)
{
    cancelReadOnly();
}

SystemParameterModel::~SystemParameterModel() = default;

void SystemParameterModel::initialize(bool force)
{
    system.initialize(force);
    for (std::uint16_t i = 0; i < audioInputParts.getElementCount(); ++i)
        audioInputParts[i].initialize(force);
    adInsertion.initialize(force);
    masterEq.initialize(force);
    masterEffect.initialize(force);
    for (std::uint16_t i = 0; i < microTunings.getElementCount(); ++i)
        microTunings[i].initialize(force);
    sequencer.initialize(force);
    for (std::uint16_t i = 0; i < quickSetups.getElementCount(); ++i)
        quickSetups[i].initialize(force);
    remote.initialize(force);
}

} // namespace CMA
