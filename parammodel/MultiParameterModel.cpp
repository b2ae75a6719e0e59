/*
 * Runs the multi model: it resets the blocks to their defaults, limits how many insertion switches
 * are on and moves a part through the voice banks. One counter in the model serves the parts and
 * the audio input parts; their correctElement overrides adjust it while correcting a write, so it
 * has to match what is stored. Bank steps look up the stored MSB and LSB as a row of
 * voiceBankSelTable, move the row and write bank and program back to the voice block.
 */
#include "parammodel/MultiParameterModel.h"

#include "parammodel/ModelValueNames.h"

namespace CMA {

namespace {

std::uint16_t voiceRowSum(bool with17)
{
    return with17 ? 17 : 16;
}

// An insertion switch write: an unchanged value passes; a change to on
// passes while fewer than the maximum are on; everything else is stored as
// off. The counter follows what is stored (null: nothing is counted). A
// value above 1 is stored as off in any case.
void correctInsertionSwitch(std::uint8_t* counter, const void* stored, std::uint8_t& value)
{
    const std::uint8_t current = stored != nullptr ? *static_cast<const std::uint8_t*>(stored) : 0;
    // Writing 1 over a stored 1 skips this branch, so a switch that is on stays on when the
    // maximum is reached, and is not counted twice.
    if (counter != nullptr && value != current) {
        if (value == 1 && *counter < MultiParameterModel::MaxInsertionSwitches) {
            ++*counter;
        } else {
            // A change to on at the maximum also ends here: the stored value is 0, so nothing is
            // subtracted and the write becomes off. The test for a positive count keeps the byte
            // from wrapping from 0 to 255.
            if (current == 1 && *counter > 0)
                --*counter;
            value = 0;
        }
    }
    // Still needed without a counter, or when the value equals a stored one above 1, as both skip
    // the branch above.
    if (value > 1)
        value = 0;
}

} // namespace

// ---- description interfaces

std::uint32_t MultiCommonParam8SpecInterface::getValueSum(std::uint16_t index)
{
    if (index != 1)
        return ParamSpecInterface::getValueSum(index);
    return static_cast<std::uint32_t>(getMax(index)) + 1;
}

// The maximum of parameter 1 depends on the main category in parameter 0, read from the store on
// each call, so a write there changes this range at once. Without an array the table's maximum
// applies; a category of 8 or more uses row 7.
std::uint8_t MultiCommonParam8SpecInterface::getMax(std::uint16_t index)
{
    if (index != 1 || array == nullptr)
        return ParamSpecInterface::getMax(index);
    const auto* main = static_cast<const std::uint8_t*>(array->getMemory(0));
    const std::uint8_t category = main != nullptr && *main < 8 ? *main : 7;
    return performanceSubCategoryMax[category];
}

// The program number has a second series of names for the unit format: position 16 gives
// "017(B01)", and 128 or above an empty string.
std::string PartVoiceSpecInterface::getValueName(std::uint16_t index, std::uint32_t limit, std::uint8_t format,
                                                 std::uint32_t position)
{
    if (index == 2 && format == ModelSrv::StringFormat_WithUnit)
        return position < 128 ? std::string(programNumberUnitNames[position]) : std::string();
    return ParamSpecInterface::getValueName(index, limit, format, position);
}

// ---- common

MultiParameterModel::CommonNode::CommonNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void MultiParameterModel::CommonNode::initialize(bool force)
{
    name.setString("Initialized Multi", force);
    initializeBlock(param8, force);
}

// ---- parts

MultiParameterModel::PartNode::EqNode::EqNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void MultiParameterModel::PartNode::EqNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

MultiParameterModel::PartNode::ExceptionalParam8::ExceptionalParam8(PartNode* owner, const char* name, Spec* spec)
    : ModelParams<std::uint8_t>(owner, name, spec)
    , owner(owner)
{
}

// Part 3 receives on channel value 3; from part 16 on the default is 127. Parts 0 to 8 ask for
// their insertion switch to be on, but the write still passes correctElement and may be stored as
// off.
std::uint8_t MultiParameterModel::PartNode::ExceptionalParam8::getCurrentDefault()
{
    if (currentIndex == Param_ReceiveChannel)
        return static_cast<std::uint8_t>(owner->getId() < 16 ? owner->getId() : 127);
    if (currentIndex == Param_InsertionSwitch)
        return owner->getId() <= 8 ? 1 : 0;
    return ModelParams<std::uint8_t>::getCurrentDefault();
}

bool MultiParameterModel::PartNode::ExceptionalParam8::correctElement(std::uint8_t* value, std::uint16_t index)
{
    if (index != Param_InsertionSwitch)
        return ModelParams<std::uint8_t>::correctElement(value, index);
    // This moves the shared counter, so it is more than a check: running it without storing the
    // corrected value would leave the count wrong. The answer is true because the value is
    // adjusted, not refused.
    correctInsertionSwitch(owner->getInsertionSwitchCounter(), getMemory(index), *value);
    return true;
}

MultiParameterModel::PartNode::PartNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

// Run on one part alone, this can leave its insertion switch off where the default is on, if other
// parts already use up the maximum.
void MultiParameterModel::PartNode::initialize(bool force)
{
    initializeBlock(voice, force);
    eq.initialize(force);
    initializeBlock(param8, force);
}

void MultiParameterModel::PartNode::enableUpdate(bool on)
{
    voice.enableUpdate(on);
    eq.param8.enableUpdate(on);
    param8.enableUpdate(on);
}

std::uint8_t MultiParameterModel::PartNode::readVoice(std::uint16_t index)
{
    // Stays 0 when the read fails, as the answer is not looked at.
    std::uint8_t value = 0;
    voice.readValue(&value, index, false);
    return value;
}

// An unknown bank counts as row 0, because the 0xFFFF of a failed search would index far outside
// the tables. count is set even then.
std::uint16_t MultiParameterModel::PartNode::currentBankSelectIndx(std::uint16_t& count, bool with17)
{
    std::uint16_t index = 0;
    if (!getBankSelectIndx(readVoice(0), readVoice(1), index, count, with17))
        index = 0;
    return index;
}

// row must already be a valid table row. The answers of the writes are ignored, so the stepping
// methods return true even when the voice block drops them.
void MultiParameterModel::PartNode::writeBank(std::uint16_t row, std::uint8_t program, bool withProgram)
{
    voice.writeValue(&voiceBankSelTable[row].msb, 0, true);
    voice.writeValue(&voiceBankSelTable[row].lsb, 1, true);
    if (withProgram)
        voice.writeValue(&program, 2, true);
}

bool MultiParameterModel::PartNode::incrementBankSelect(bool with17, bool clampProgram)
{
    std::uint16_t count = 0;
    const std::uint16_t row = currentBankSelectIndx(count, with17);
    if (row + 1 >= count)
        return false;
    const std::uint8_t programs = voiceProgramNumberSum[row + 1];
    const std::uint8_t program = readVoice(2);
    // Program 100 becomes 63 in a bank of 64. Without clampProgram the program is not written at
    // all and keeps its number.
    writeBank(static_cast<std::uint16_t>(row + 1), program < programs ? program : programs - 1, clampProgram);
    return true;
}

bool MultiParameterModel::PartNode::decrementBankSelect(bool with17, bool clampProgram)
{
    std::uint16_t count = 0;
    const std::uint16_t row = currentBankSelectIndx(count, with17);
    if (row == 0)
        return false;
    const std::uint8_t programs = voiceProgramNumberSum[row - 1];
    const std::uint8_t program = readVoice(2);
    writeBank(static_cast<std::uint16_t>(row - 1), program < programs ? program : programs - 1, clampProgram);
    return true;
}

bool MultiParameterModel::PartNode::incrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program,
                                                           std::uint8_t step, bool with17, bool crossBanks)
{
    std::uint16_t count = 0;
    std::uint16_t row = currentBankSelectIndx(count, with17);
    const std::uint8_t old = readVoice(2);
    int p = old + step;
    bool bankChanged = false;
    // With 128 programs in the row, program 120 and step 10 give 130, which becomes program 2 of
    // the next row; a large step may cross several. Without crossBanks, or on the last row, it
    // stops at 127.
    while (p >= voiceProgramNumberSum[row]) {
        if (!crossBanks || row + 1 >= count) {
            p = voiceProgramNumberSum[row] - 1;
            break;
        }
        p -= voiceProgramNumberSum[row];
        ++row;
        bankChanged = true;
    }
    // Filled in even when the answer is false, so the caller learns the position either way.
    msb = voiceBankSelTable[row].msb;
    lsb = voiceBankSelTable[row].lsb;
    program = static_cast<std::uint8_t>(p);
    if (!bankChanged && program == old)
        return false;
    writeBank(row, program, true);
    return true;
}

bool MultiParameterModel::PartNode::decrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program,
                                                           std::uint8_t step, bool with17, bool crossBanks)
{
    std::uint16_t count = 0;
    std::uint16_t row = currentBankSelectIndx(count, with17);
    const std::uint8_t old = readVoice(2);
    int p = old - step;
    bool bankChanged = false;
    // Program 3 and step 10 give -7; a previous row of 128 programs makes that 121. Whatever is
    // still negative, on row 0 or without crossBanks, ends at program 0.
    while (p < 0 && crossBanks && row > 0) {
        --row;
        p += voiceProgramNumberSum[row];
        bankChanged = true;
    }
    if (p < 0)
        p = 0;
    msb = voiceBankSelTable[row].msb;
    lsb = voiceBankSelTable[row].lsb;
    program = static_cast<std::uint8_t>(p);
    if (!bankChanged && program == old)
        return false;
    writeBank(row, program, true);
    return true;
}

bool MultiParameterModel::PartNode::incrementProgramNumber(std::uint8_t step, bool with17, bool crossBanks)
{
    // The new position is thrown away here; the part is written all the same.
    std::uint8_t msb = 0, lsb = 0, program = 0;
    return incrementProgramNumber(msb, lsb, program, step, with17, crossBanks);
}

bool MultiParameterModel::PartNode::decrementProgramNumber(std::uint8_t step, bool with17, bool crossBanks)
{
    std::uint8_t msb = 0, lsb = 0, program = 0;
    return decrementProgramNumber(msb, lsb, program, step, with17, crossBanks);
}

bool MultiParameterModel::PartNode::correctBankSelAndProgramNum(std::uint8_t& msb, std::uint8_t& lsb,
                                                                std::uint8_t& program, bool with17)
{
    // Adjusts the caller's values only and writes nothing to the part. A bank outside the table is
    // replaced by the part's own. The program is then cut to the bank's last one, so 127 becomes
    // 63 with 64 programs, or to 0 if the part's bank is unknown too.
    if (!checkBankSelect(msb, lsb, with17)) {
        msb = readVoice(0);
        lsb = readVoice(1);
    }
    std::uint16_t row = 0;
    std::uint16_t count = 0;
    if (!getBankSelectIndx(msb, lsb, row, count, with17))
        program = 0;
    else if (program >= voiceProgramNumberSum[row])
        program = static_cast<std::uint8_t>(voiceProgramNumberSum[row] - 1);
    return true;
}

// ---- audio input parts

MultiParameterModel::AudioInputPartNode::ExceptionalParam8::ExceptionalParam8(AudioInputPartNode* owner,
                                                                              const char* name, Spec* spec)
    : ModelParams<std::uint8_t>(owner, name, spec)
    , owner(owner)
{
}

bool MultiParameterModel::AudioInputPartNode::ExceptionalParam8::correctElement(std::uint8_t* value,
                                                                                std::uint16_t index)
{
    if (index != Param_InsertionSwitch)
        return ModelParams<std::uint8_t>::correctElement(value, index);
    if (owner->getId() == 1) {
        // The second audio input part has no insertion: never on.
        if (*value == 1)
            *value = 0;
        // The shared counter is not touched on this path, which is why insertionSwitchAllOff
        // counts audio input part 0 only.
        return ModelParams<std::uint8_t>::correctElement(value, index);
    }
    correctInsertionSwitch(owner->getInsertionSwitchCounter(), getMemory(index), *value);
    return true;
}

MultiParameterModel::AudioInputPartNode::AudioInputPartNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void MultiParameterModel::AudioInputPartNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

// ---- the model

MultiParameterModel::MultiParameterModel(EvtSrv::EventPortManager* manager, const MultiModelSpec& spec)
    : CustomModelRoot(manager)
    , modelSpec(spec)
{
    // All parts get the address of one member, so the maximum holds for parts and audio inputs
    // together, and the model has to stay where it was built.
    for (std::uint16_t i = 0; i < parts.getElementCount(); ++i)
        parts[i].setInsertionSwitchCounter(&insertionSwitchCount);
    for (std::uint16_t i = 0; i < audioInputParts.getElementCount(); ++i)
        audioInputParts[i].setInsertionSwitchCounter(&insertionSwitchCount);
}

MultiParameterModel::~MultiParameterModel() = default;

void MultiParameterModel::initialize(bool force)
{
    common.initialize(force);
    reverb.initialize(force);
    chorus.initialize(force);
    adInsertion.initialize(force);
    masterEq.initialize(force);
    masterEffect.initialize(force);
    // Has to come before the parts: a switch left on in a later part would use up a place, and a
    // default of on could then be stored as off.
    insertionSwitchAllOff();
    for (std::uint16_t i = 0; i < parts.getElementCount(); ++i)
        parts[i].initialize(force);
    for (std::uint16_t i = 0; i < audioInputParts.getElementCount(); ++i)
        audioInputParts[i].initialize(force);
}

void MultiParameterModel::insertionSwitchAllOff()
{
    const std::uint8_t off = 0;
    auto switchOff = [&](ModelParams<std::uint8_t>& block, std::uint16_t index) {
        std::uint8_t value = 0;
        if (block.readValue(&value, index, false) == ModelSrv::ModelRes_Success && value != 0) {
            // Correcting the write of a switch stored as 1 subtracts one, so starting from 1 ends
            // at 0 whatever the count was before.
            insertionSwitchCount = 1;
            block.writeValue(&off, index, true);
        }
    };
    for (std::uint16_t i = 0; i < parts.getElementCount(); ++i)
        switchOff(parts[i].param8, PartNode::Param_InsertionSwitch);
    for (std::uint16_t i = 0; i < audioInputParts.getElementCount(); ++i)
        switchOff(audioInputParts[i].param8, AudioInputPartNode::Param_InsertionSwitch);

    // The count is what is stored: a pass whose writes were dropped leaves
    // its switches on, and counted.
    std::uint8_t on = 0;
    auto countOn = [&](ModelParams<std::uint8_t>& block, std::uint16_t index) {
        std::uint8_t value = 0;
        if (block.readValue(&value, index, false) == ModelSrv::ModelRes_Success && value != 0)
            ++on;
    };
    for (std::uint16_t i = 0; i < parts.getElementCount(); ++i)
        countOn(parts[i].param8, PartNode::Param_InsertionSwitch);
    if (audioInputParts.getElementCount() > 0)
        countOn(audioInputParts[0].param8, AudioInputPartNode::Param_InsertionSwitch);
    insertionSwitchCount = on;
}

void MultiParameterModel::enableUpdate(bool on)
{
    common.name.enableUpdate(on);
    common.param8.enableUpdate(on);
    reverb.enableUpdate(on);
    chorus.enableUpdate(on);
    adInsertion.enableUpdate(on);
    masterEq.enableUpdate(on);
    masterEffect.enableUpdate(on);
    for (std::uint16_t i = 0; i < parts.getElementCount(); ++i)
        parts[i].enableUpdate(on);
    for (std::uint16_t i = 0; i < audioInputParts.getElementCount(); ++i)
        audioInputParts[i].param8.enableUpdate(on);
}

// ---- bank tables

bool MultiParameterModel::checkBankSelect(std::uint8_t msb, std::uint8_t lsb, bool with17)
{
    std::uint16_t index = 0;
    std::uint16_t count = 0;
    return getBankSelectIndx(msb, lsb, index, count, with17);
}

bool MultiParameterModel::getBankSelectIndx(std::uint8_t msb, std::uint8_t lsb, std::uint16_t& index,
                                            std::uint16_t& count, bool with17)
{
    // The search runs through all rows, so of two equal ones the last wins. On failure index is
    // 0xFFFF and must not be used as a row; count is valid in both cases.
    count = voiceRowSum(with17);
    index = 0xFFFF;
    for (std::uint16_t i = 0; i < count; ++i)
        if (voiceBankSelTable[i].msb == msb && voiceBankSelTable[i].lsb == lsb)
            index = i;
    return index != 0xFFFF;
}

bool MultiParameterModel::getBankSelectMsbLsb(std::uint8_t& msb, std::uint8_t& lsb, std::uint16_t index, bool with17)
{
    // Row 16 is reachable only with with17; on false msb and lsb keep what the caller put in.
    if (index >= voiceRowSum(with17))
        return false;
    msb = voiceBankSelTable[index].msb;
    lsb = voiceBankSelTable[index].lsb;
    return true;
}

bool MultiParameterModel::checkPerfBankSelect(std::uint8_t msb, std::uint8_t lsb)
{
    std::uint16_t index = 0;
    std::uint16_t count = 0;
    return getPerfBankSelectIndx(msb, lsb, index, count);
}

bool MultiParameterModel::getPerfBankSelectIndx(std::uint8_t msb, std::uint8_t lsb, std::uint16_t& index,
                                                std::uint16_t& count)
{
    // getPerfBankSelectMsbLsb repeats this limit as a highest index of 3, so the two have to
    // change together.
    count = 4;
    index = 0xFFFF;
    for (std::uint16_t i = 0; i < count; ++i)
        if (multiBankSelTable[i].msb == msb && multiBankSelTable[i].lsb == lsb)
            index = i;
    return index != 0xFFFF;
}

bool MultiParameterModel::getPerfBankSelectMsbLsb(std::uint8_t& msb, std::uint8_t& lsb, std::uint16_t index)
{
    if (index > 3)
        return false;
    msb = multiBankSelTable[index].msb;
    lsb = multiBankSelTable[index].lsb;
    return true;
}

} // namespace CMA
