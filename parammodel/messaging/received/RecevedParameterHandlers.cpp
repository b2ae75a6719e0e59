/*
 * Turns received parameter changes and requests into writes to, and notifications from, the
 * parameter models. buildAreas lists for each high address byte the middle-byte ranges and the
 * address tables behind them, and registerBlocks walks those tables to hang one handler per low
 * byte under a middle node. When a message comes in, most handlers ask a locator for the block the
 * middle byte names, then decode the data in a virtual write or have the block's updaters report
 * the present value. Handlers hold only their index, byte count and a few settings; values live in
 * the models reached through the Assistant, apart from bank bytes that wait in a bank-select tool.
 */
#include "parammodel/messaging/received/RecevedParameterHandlers.h"

#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/messages/SysExAddressMap.h"
#include "parammodel/messaging/updaters/MultiParameterUpdater.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

namespace CMA {

// Stores several fields that arrived packed in one message, in the order given. All writes but the
// last run between a suspend and a resume of MIDI output: of five writes, the first four are
// suspended and the fifth is not. An empty list does nothing.
void writeSeries(Assistant* assistant, ModelParams<std::uint8_t>& block,
                 std::span<const std::pair<std::uint16_t, std::uint8_t>> writes)
{
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const bool last = i + 1 == writes.size();
        // Suspend and resume are paired around each single write, so output is never left
        // suspended between two writes or after the series.
        if (!last)
            assistant->suspendOutputMidi(GroupId_Suspended);
        // The pair standing last is the one written with output on, so reordering a list changes
        // which parameter that is.
        block.writeValue(&writes[i].second, writes[i].first, true);
        if (!last)
            assistant->resumeOutputMidi();
    }
}

namespace {

// The element of a node array, null outside it.
template <class Array> auto* elementAt(Array& array, unsigned index)
{
    // The unsigned index also catches middle bytes below an area's first one: 0x3F - 0x40u wraps
    // to 0xFFFFFFFF and fails this test, so callers can subtract the base without a check of their
    // own. The narrowing cast comes after the test for the same reason.
    return index < array.getElementCount() ? &array[static_cast<std::uint16_t>(index)] : nullptr;
}

// Joins two 7-bit data bytes, the high one first: 10 00 gives 0x10 << 7 = 2048, and 7F 7F gives
// the largest value, 16383. It reads two bytes, so callers must know that the message carries
// them.
std::uint16_t pairValue(const std::uint8_t* data)
{
    return static_cast<std::uint16_t>((data[0] << 7) | data[1]);
}

// Takes out one flag as 0 or 1, with position 0 the lowest bit: for 0x24, positions 2 and 5 give 1
// and the others 0.
std::uint8_t bit(std::uint8_t byte, unsigned position)
{
    return static_cast<std::uint8_t>((byte >> position) & 1);
}

// ---- locators

VoiceParameterModel* voiceOf(Assistant* assistant, bool forRequest)
{
    // A change goes to the voice of the part that receivedTargetPart picks, while a request reads
    // part 0's voice. The result can be null, and the voice locators below pass that on.
    return assistant->getVoiceModel(forRequest ? 0 : receivedTargetPart(assistant));
}

// The locators share one signature so that a handler can hold any of them as a plain function
// pointer: the assistant, the address's middle byte, and whether a request is being answered.
// Those for single blocks ignore the last two. A null result means that the address has no block,
// and the handler then returns Result_DoNothing.
ModelParams<std::uint8_t>* multiCommon8(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->common.param8;
}
ModelParams<std::uint8_t>* multiReverb8(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->reverb.param8;
}
ModelParams<std::uint16_t>* multiReverb16(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->reverb.param16;
}
ModelParams<std::uint8_t>* multiChorus8(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->chorus.param8;
}
ModelParams<std::uint16_t>* multiChorus16(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->chorus.param16;
}
ModelParams<std::uint8_t>* multiMasterEq8(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->masterEq.param8;
}
ModelParams<std::uint8_t>* multiMasterEffect8(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->masterEffect.param8;
}
ModelParams<std::uint16_t>* multiMasterEffect16(Assistant* a, std::uint8_t, bool)
{
    return &a->getMultiModel()->masterEffect.param16;
}
// The block number is a template argument because it cannot be read off the address: middle byte
// 03 stands for block 0 and 04 for block 1, as the node lists below assign them.
template <unsigned Block> ModelParams<std::uint16_t>* multiInsertion16(Assistant* a, std::uint8_t, bool)
{
    auto* block = elementAt(a->getMultiModel()->adInsertion.blocks, Block);
    return block == nullptr ? nullptr : &block->param16;
}
// Here the middle byte is the part number itself; a part the model does not have gives null.
ModelParams<std::uint8_t>* multiPart8(Assistant* a, std::uint8_t mid, bool)
{
    auto* part = elementAt(a->getMultiModel()->parts, mid);
    return part == nullptr ? nullptr : &part->param8;
}
ModelParams<std::uint8_t>* multiPartEq8(Assistant* a, std::uint8_t mid, bool)
{
    auto* part = elementAt(a->getMultiModel()->parts, mid);
    return part == nullptr ? nullptr : &part->eq.param8;
}
// Serves the voice areas, whose part EQ belongs to part 0 of the multi model whatever the middle
// byte says.
ModelParams<std::uint8_t>* multiPartEq8Part0(Assistant* a, std::uint8_t, bool r)
{
    return multiPartEq8(a, 0, r);
}
// Audio-input parts start at middle byte 0x40, so 0x40 is element 0 and 0x41 element 1. The same
// base applies to the system's audio inputs.
ModelParams<std::uint8_t>* multiAudioIn8(Assistant* a, std::uint8_t mid, bool)
{
    auto* part = elementAt(a->getMultiModel()->audioInputParts, mid - 0x40u);
    return part == nullptr ? nullptr : &part->param8;
}

ModelParams<std::uint8_t>* system8(Assistant* a, std::uint8_t, bool)
{
    return &a->getSystemModel()->system.param8;
}
ModelParams<std::uint16_t>* system16(Assistant* a, std::uint8_t, bool)
{
    return &a->getSystemModel()->system.param16;
}
ModelParams<std::uint8_t>* systemAudioIn8(Assistant* a, std::uint8_t mid, bool)
{
    auto* part = elementAt(a->getSystemModel()->audioInputParts, mid - 0x40u);
    return part == nullptr ? nullptr : &part->param8;
}
template <unsigned Block> ModelParams<std::uint16_t>* systemInsertion16(Assistant* a, std::uint8_t, bool)
{
    auto* block = elementAt(a->getSystemModel()->adInsertion.blocks, Block);
    return block == nullptr ? nullptr : &block->param16;
}
ModelParams<std::uint8_t>* systemMasterEq8(Assistant* a, std::uint8_t, bool)
{
    return &a->getSystemModel()->masterEq.param8;
}
ModelParams<std::uint8_t>* systemMasterEffect8(Assistant* a, std::uint8_t, bool)
{
    return &a->getSystemModel()->masterEffect.param8;
}
ModelParams<std::uint16_t>* systemMasterEffect16(Assistant* a, std::uint8_t, bool)
{
    return &a->getSystemModel()->masterEffect.param16;
}
ModelParams<std::uint8_t>* systemSequencer8(Assistant* a, std::uint8_t, bool)
{
    return &a->getSystemModel()->sequencer.param8;
}
ModelParams<std::uint8_t>* systemRemote8(Assistant* a, std::uint8_t, bool)
{
    return &a->getSystemModel()->remote.param8;
}
// Quick setups stand at middle bytes 0x50 to 0x55, which become elements 0 to 5.
ModelParams<std::uint8_t>* systemQuickSetup8(Assistant* a, std::uint8_t mid, bool)
{
    auto* setup = elementAt(a->getSystemModel()->quickSetups, mid - 0x50u);
    return setup == nullptr ? nullptr : &setup->param8;
}

ModelParams<std::uint8_t>* masterCommon8(Assistant* a, std::uint8_t, bool)
{
    return &a->getMasterModel()->common.param8;
}
ModelParams<std::uint8_t>* masterZone8(Assistant* a, std::uint8_t mid, bool)
{
    auto* zone = elementAt(a->getMasterModel()->zone, mid);
    return zone == nullptr ? nullptr : &zone->param8;
}

ModelParams<std::uint8_t>* remoteCommon8(Assistant* a, std::uint8_t, bool)
{
    return &a->getRemoteModel()->common.param8;
}
// Controllers stand at middle bytes 0x10 to 0x1B, which become elements 0 to 11.
ModelParams<std::uint8_t>* remoteController8(Assistant* a, std::uint8_t mid, bool)
{
    auto* controller = elementAt(a->getRemoteModel()->controllers, mid - 0x10u);
    return controller == nullptr ? nullptr : &controller->param8;
}

ModelParams<std::uint8_t>* arpCommon8(Assistant* a, std::uint8_t, bool)
{
    return &a->getArpeggioModel()->common.param8;
}
ModelParams<std::uint16_t>* arpCommon16(Assistant* a, std::uint8_t, bool)
{
    return &a->getArpeggioModel()->common.param16;
}
ModelParams<std::uint8_t>* arpPart8(Assistant* a, std::uint8_t mid, bool)
{
    auto* part = elementAt(a->getArpeggioModel()->parts, mid);
    return part == nullptr ? nullptr : &part->param8;
}
ModelParams<std::uint16_t>* arpPart16(Assistant* a, std::uint8_t mid, bool)
{
    auto* part = elementAt(a->getArpeggioModel()->parts, mid);
    return part == nullptr ? nullptr : &part->param16;
}
// In the voice areas the arpeggio block stands at middle byte 0x30. Passing that on as a part
// number would ask for part 48, so part 0 is fixed here.
ModelParams<std::uint8_t>* arpPart8Part0(Assistant* a, std::uint8_t, bool r)
{
    return arpPart8(a, 0, r);
}
ModelParams<std::uint16_t>* arpPart16Part0(Assistant* a, std::uint8_t, bool r)
{
    return arpPart16(a, 0, r);
}

ModelParams<std::uint8_t>* voiceCommon8(Assistant* a, std::uint8_t, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    return voice == nullptr ? nullptr : &voice->common.param8;
}
ModelParams<std::uint8_t>* voiceInsertion8(Assistant* a, std::uint8_t, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    return voice == nullptr ? nullptr : &voice->insertion.param8;
}
ModelParams<std::uint16_t>* voiceInsertion16(Assistant* a, std::uint8_t, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    return voice == nullptr ? nullptr : &voice->insertion.param16;
}
// Both steps can fail, the voice and then the block within it, and either one ends in null.
template <unsigned Block> ModelParams<std::uint16_t>* voiceInsertionBlock16(Assistant* a, std::uint8_t, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    auto* block = voice == nullptr ? nullptr : elementAt(voice->insertion.blocks, Block);
    return block == nullptr ? nullptr : &block->param16;
}
ModelParams<std::uint8_t>* voiceElement8(Assistant* a, std::uint8_t mid, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    auto* element = voice == nullptr ? nullptr : elementAt(voice->elements, mid);
    return element == nullptr ? nullptr : &element->param8;
}
ModelParams<std::uint16_t>* voiceElement16(Assistant* a, std::uint8_t mid, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    auto* element = voice == nullptr ? nullptr : elementAt(voice->elements, mid);
    return element == nullptr ? nullptr : &element->param16;
}
ModelParams<std::uint8_t>* voiceAudition8(Assistant* a, std::uint8_t, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    return voice == nullptr ? nullptr : &voice->audition.param8;
}
ModelParams<std::uint16_t>* voiceAudition16(Assistant* a, std::uint8_t, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    return voice == nullptr ? nullptr : &voice->audition.param16;
}

// The size given with a name counts the terminating zero, so 21 means up to 20 characters. It must
// not exceed the 32-byte buffers that RecevedName works in.
NameTarget multiName(Assistant* a, std::uint8_t, bool)
{
    return {&a->getMultiModel()->common.name, 21};
}
NameTarget voiceName(Assistant* a, std::uint8_t, bool r)
{
    VoiceParameterModel* voice = voiceOf(a, r);
    return voice == nullptr ? NameTarget{} : NameTarget{&voice->common.name, 21};
}
// A quick setup outside the array gives an empty target, whose null leaf makes RecevedName do
// nothing.
NameTarget quickSetupName(Assistant* a, std::uint8_t mid, bool)
{
    auto* setup = elementAt(a->getSystemModel()->quickSetups, mid - 0x50u);
    return setup == nullptr ? NameTarget{} : NameTarget{&setup->name, 9};
}
NameTarget masterName(Assistant* a, std::uint8_t, bool)
{
    return {&a->getMasterModel()->common.name, 21};
}
NameTarget templateName(Assistant* a, std::uint8_t, bool)
{
    return {&a->getRemoteModel()->common.templateName, 14};
}
NameTarget vstiName(Assistant* a, std::uint8_t, bool)
{
    return {&a->getRemoteModel()->common.vstiName, 13};
}
NameTarget controllerName(Assistant* a, std::uint8_t mid, bool)
{
    auto* controller = elementAt(a->getRemoteModel()->controllers, mid - 0x10u);
    return controller == nullptr ? NameTarget{} : NameTarget{&controller->parameterName, 16};
}

// ---- the handler classes whose values need more than the plain rule

ModelParams<std::uint8_t>* multiPartVoice(Assistant* a, std::uint8_t mid, bool)
{
    auto* part = elementAt(a->getMultiModel()->parts, mid);
    return part == nullptr ? nullptr : &part->voice;
}

// A part's bank select and program number: the bank bytes wait in the part's
// bank-select tool until the program number comes, which writes a valid
// bank and a program number within the bank's count.
class RecevedMultiPartVoice : public RecevedParam8 {
public:
    // The locator handed to the base serves requests only, because parameter changes are taken
    // over completely below. Within the block, index 0 is the bank MSB, 1 the bank LSB and 2 the
    // program number.
    RecevedMultiPartVoice(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &multiPartVoice)
    {
    }

    // Replaces the base's locate-and-write path, since a bank byte alone must not reach the model:
    // half of a new bank combined with half of the old one could name a different bank.
    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t) override
    {
        MultiParameterModel* multi = assistant->getMultiModel();
        auto* part = elementAt(multi->parts, address[1]);
        // In the voice state one tool collects the bank bytes whatever part the address names;
        // otherwise each part has its own, so that interleaved messages for two parts do not mix.
        BankSelectManagementTool* tool = assistant->isStateVoice() ? assistant->getSysExVoiceBankSelectTool()
                                                                   : assistant->getSysExPartBankSelectTool(address[1]);
        // Checked before the index is looked at, so bank bytes for a part that does not exist are
        // dropped as well.
        if (part == nullptr || tool == nullptr)
            return JOB::Result_DoNothing;
        // A bank byte counts as handled although the model is still unchanged; it takes effect
        // with the next program number.
        if (index == 0) {
            tool->setMsb(data[0]);
            return JOB::Result_Success;
        }
        if (index == 1) {
            tool->setLsb(data[0]);
            return JOB::Result_Success;
        }
        // Starts from the bank the part has now and lets the waiting bytes replace it. A sender
        // may thus give only one bank byte, or none, and the other half stays as it was.
        std::uint8_t msb = 0;
        std::uint8_t lsb = 0;
        part->voice.readValue(&msb, 0, false);
        part->voice.readValue(&lsb, 1, false);
        if (tool->hasMsb())
            msb = tool->getMsb();
        if (tool->hasLsb())
            lsb = tool->getLsb();
        // MSB and LSB are tested and written as a pair. If the pair is refused, the part keeps its
        // old bank and the program number below is applied within that one.
        if (MultiParameterModel::checkBankSelect(msb, lsb, true)) {
            part->voice.writeValue(&msb, 0, true);
            part->voice.writeValue(&lsb, 1, true);
        }
        // The waiting bytes serve one program number, whether or not their bank was accepted; kept
        // longer, they would also steer later program changes that come without a bank.
        tool->clear();
        std::uint16_t count = 0;
        // Looked up after the bank writes, because the limit has to come from the bank now in
        // force and not from the one before.
        const std::uint16_t row = part->currentBankSelectIndx(count, true);
        // A row outside the table counts as a bank with a single program, which leaves only
        // program 0.
        const std::uint8_t sum = row < std::size(voiceProgramNumberSum) ? voiceProgramNumberSum[row] : 1;
        // A number past the end becomes the bank's last program: with 32 programs, 40 is stored as
        // 31.
        const std::uint8_t program = data[0] < sum ? data[0] : static_cast<std::uint8_t>(sum - 1);
        part->voice.writeValue(&program, 2, true);
        return JOB::Result_Success;
    }
};

// A part's EQ in the multi and performance areas. Outside voice mode the
// part EQ updater sends the part's value plus the common EQ offset (the
// common value - 64), so the instrument answers with that sum: taking the
// offset off again keeps an edit the instrument echoes as the user set it.
// In voice mode values go out and come back as they are.
class RecevedMultiPartEqParam8 : public RecevedParam8 {
public:
    // The block comes from the multi model's part; only the conversion in write differs from the
    // plain rule.
    RecevedMultiPartEqParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &multiPartEq8)
    {
    }

protected:
    // Undoes the common offset before storing. With a common value of 70 (offset +6) and a part
    // value of 70 the instrument holds 76; its echo of 76 gives 76 - 70 + 64 = 70 again. Stored as
    // it came, the part value would climb by 6 with each echo.
    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        const int common = MultiParameterUpdater::commonIndexOfPartEq(index);
        auto* spec = block.getSpec();
        // Falls back to the plain write when the values are not offset (voice state), when the
        // parameter has no common counterpart (a negative index), or when there is no spec to give
        // the range.
        if (assistant->isStateVoice() || common < 0 || spec == nullptr)
            return RecevedParam8::write(assistant, block, data);
        // 64 is the neutral common value, standing for no offset.
        std::uint8_t offset = 64;
        assistant->getMultiModel()->common.param8.readValue(&offset, static_cast<std::uint16_t>(common), false);
        // Worked out as int and clamped before narrowing, since the difference can leave the byte
        // range: 0 with a common value of 127 gives -63, which becomes the parameter's minimum and
        // not a wrapped large number.
        const int value = std::clamp(plainValue(data) - offset + 64, static_cast<int>(spec->getMin(index)),
                                     static_cast<int>(spec->getMax(index)));
        const auto stored = static_cast<std::uint8_t>(value);
        block.writeValue(&stored, index, true);
    }
};

// Adds one packed case to the plain rule: the byte for index 2 also carries parameter 33.
class RecevedMultiCommonParam8 : public RecevedParam8 {
public:
    RecevedMultiCommonParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &multiCommon8)
    {
    }

protected:
    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        if (index != 2)
            return RecevedParam8::write(assistant, block, data);
        // The low four bits go to parameter 2 and the rest to 33: 0x53 stores 3 and 5.
        const std::pair<std::uint16_t, std::uint8_t> writes[] = {{2, data[0] & 0x0F}, {33, data[0] >> 4}};
        writeSeries(assistant, block, writes);
    }
};

// Handles a part's parameters in both the common and the part areas. Several of them share one
// data byte, which write spreads over consecutive parameters, and index 54 stands for a message
// about all parts at once. The handler's index is the first parameter of such a group.
class RecevedMultiPartParam8 : public RecevedParam8 {
public:
    RecevedMultiPartParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &multiPart8)
    {
    }

    std::uint32_t receivedParameterChange(Assistant* assistant, const std::uint8_t* address, const std::uint8_t* data,
                                          std::size_t dataLength) override
    {
        // Taken out before a part is located, because this message does not concern one part but
        // carries the flags of all of them.
        if (index == InsertionSwitch)
            return receiveInsertionSwitches(assistant, data);
        return RecevedParam8::receivedParameterChange(assistant, address, data, dataLength);
    }
    std::uint32_t receivedRequest(Assistant* assistant, const std::uint8_t* address, std::size_t addressLength) override
    {
        // The switches of all parts stand at one address of the common
        // area; part 0's block re-sends them.
        if (index == InsertionSwitch) {
            // Builds an address with the middle byte set to 0, since the base's locator reads that
            // byte as the part number.
            const std::uint8_t part0[] = {address[0], 0, address[2], SysExEnd};
            return RecevedParam8::receivedRequest(assistant, part0, sizeof part0);
        }
        return RecevedParam8::receivedRequest(assistant, address, addressLength);
    }

protected:
    // The parameter index of the switch within each part's 8-bit block, which is also the handler
    // index the two overrides above test for.
    static constexpr std::uint16_t InsertionSwitch = 54;

    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        const std::uint8_t d0 = data[0];
        // In the performance state parameters 25, 26 and 30 are stored as 1 whatever their bits
        // say; in other states the received bits count.
        const std::uint8_t forced = assistant->isStatePerformance() ? 1 : 0;
        switch (index) {
        case 13:
            // Two nibbles make one byte, high first: 04 0A gives 0x40 ^ 0x0A = 0x4A. The halves do
            // not overlap, so the exclusive or simply joins them, and the cast drops whatever
            // stood above d0's low four bits.
            return writeOne(block, 13, static_cast<std::uint8_t>((d0 << 4) ^ (data[1] & 0x0F)));
        // Bits 2 to 6 become parameters 24 to 28, and bits 0 and 1 are not used. Outside the
        // performance state 0x14 sets 24 and 26 and clears 25, 27 and 28; in the performance state
        // 25 would be set too.
        case 24: {
            const std::pair<std::uint16_t, std::uint8_t> writes[] = {{24, bit(d0, 2)},
                                                                     {25, forced ? forced : bit(d0, 3)},
                                                                     {26, forced ? forced : bit(d0, 4)},
                                                                     {27, bit(d0, 5)},
                                                                     {28, bit(d0, 6)}};
            return writeSeries(assistant, block, writes);
        }
        // Bit 4 belongs to no parameter here, so the numbering jumps: bits 0 to 3 are parameters
        // 29 to 32, but bits 5 and 6 are 33 and 34. For example 0x20 sets 33.
        case 29: {
            const std::pair<std::uint16_t, std::uint8_t> writes[] = {
                {29, bit(d0, 0)}, {30, forced ? forced : bit(d0, 1)},
                {31, bit(d0, 2)}, {32, bit(d0, 3)},
                {33, bit(d0, 5)}, {34, bit(d0, 6)}};
            return writeSeries(assistant, block, writes);
        }
        // Seven flags in plain order, bit 0 to parameter 35 up to bit 6 to parameter 41.
        case 35: {
            std::pair<std::uint16_t, std::uint8_t> writes[7];
            for (std::uint16_t i = 0; i < 7; ++i)
                writes[i] = {static_cast<std::uint16_t>(35 + i), bit(d0, i)};
            return writeSeries(assistant, block, writes);
        }
        default:
            return RecevedParam8::write(assistant, block, data);
        }
    }

private:
    static void writeOne(ModelParams<std::uint8_t>& block, std::uint16_t parameter, std::uint8_t value)
    {
        block.writeValue(&value, parameter, true);
    }

    // One flag per part: parts 0-6 in d3, 7-13 in d2, 14-15 in d1, then the
    // audio-input part's switch in bit 5 of d1. Each write goes through the
    // model's own limit of switches on.
    std::uint32_t receiveInsertionSwitches(Assistant* assistant, const std::uint8_t* data)
    {
        // Reads data[1] to data[3] and ignores data[0], so the message must carry four bytes.
        MultiParameterModel* multi = assistant->getMultiModel();
        const std::uint16_t parts = multi->getPartSum();
        // The three bytes hold flags for 16 parts at most, and a model with fewer parts uses only
        // the first ones.
        for (std::uint16_t part = 0; part < parts && part < 16; ++part) {
            // Seven flags fit in a data byte, so the part number is taken relative to its byte:
            // part 9 is bit 2 of data[2], and part 15 is bit 1 of data[1].
            const std::uint8_t byte = part < 7 ? data[3] : part < 14 ? data[2] : data[1];
            const std::uint8_t value = bit(byte, part < 7 ? part : part < 14 ? part - 7 : part - 14);
            // Each part's write is made with output suspended, the last one included, because the
            // audio-input write after the loop is the one that runs with output on.
            assistant->suspendOutputMidi(GroupId_Suspended);
            multi->parts[part].param8.writeValue(&value, InsertionSwitch, true);
            assistant->resumeOutputMidi();
        }
        if (auto* audio = elementAt(multi->audioInputParts, 0)) {
            const std::uint8_t value = bit(data[1], 5);
            audio->param8.writeValue(&value, 7, true);
        }
        return JOB::Result_Success;
    }
};

// Adds one packed case to the plain rule: the byte for index 5 also carries parameter 6.
class RecevedMasterCommonParam8 : public RecevedParam8 {
public:
    RecevedMasterCommonParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &masterCommon8)
    {
    }

protected:
    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        if (index != 5)
            return RecevedParam8::write(assistant, block, data);
        // The low four bits go to parameter 5 and the rest to 6: 0x21 stores 1 and 2.
        const std::pair<std::uint16_t, std::uint8_t> writes[] = {{5, data[0] & 0x0F}, {6, data[0] >> 4}};
        writeSeries(assistant, block, writes);
    }
};

// Unpacks the switch bytes of a master zone; as in the part handler, the index names the first
// parameter of the group in a byte.
class RecevedMasterZoneParam8 : public RecevedParam8 {
public:
    RecevedMasterZoneParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &masterZone8)
    {
    }

protected:
    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        const std::uint8_t d0 = data[0];
        switch (index) {
        case 0: {
            // One byte holds a four-bit number and two flags: 0x23 stores 3 in parameter 0, 0 in 1
            // and 1 in 2.
            const std::pair<std::uint16_t, std::uint8_t> writes[] = {{0, d0 & 0x0F}, {1, bit(d0, 4)}, {2, bit(d0, 5)}};
            return writeSeries(assistant, block, writes);
        }
        case 12: {
            // The bits do not follow the parameter order: bit 2 belongs to 16, while bits 3 and 4
            // are 14 and 15. So 0x04 sets 16 and clears 12 to 15. A loop over consecutive bits
            // would mix up the last three.
            const std::pair<std::uint16_t, std::uint8_t> writes[] = {
                {12, bit(d0, 0)}, {13, bit(d0, 1)}, {14, bit(d0, 3)}, {15, bit(d0, 4)}, {16, bit(d0, 2)}};
            return writeSeries(assistant, block, writes);
        }
        // Two groups of seven flags in plain order: index 17 covers parameters 17 to 23 and index
        // 24 covers 24 to 30.
        case 17:
        case 24: {
            std::pair<std::uint16_t, std::uint8_t> writes[7];
            for (std::uint16_t i = 0; i < 7; ++i)
                writes[i] = {static_cast<std::uint16_t>(index + i), bit(d0, i)};
            return writeSeries(assistant, block, writes);
        }
        default:
            return RecevedParam8::write(assistant, block, data);
        }
    }
};

// Program numbers chosen together with a bank: never beyond the bank's
// count of programs.
class RecevedSystemParam8 : public RecevedParam8 {
public:
    RecevedSystemParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &system8)
    {
    }

protected:
    // Only 42, 45 and 49 are program numbers; all other indexes take the plain rule. Their banks
    // are parameters 41, 44 and 48, and they must already be stored when the number arrives,
    // because the limit is read from the model.
    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        if (index != 42 && index != 45 && index != 49)
            return RecevedParam8::write(assistant, block, data);
        const std::uint16_t bankParameter = index == 49 ? 48 : static_cast<std::uint16_t>(index - 1);
        block.setCurrentIndex(bankParameter);
        std::uint8_t bank = 0;
        block.readValue(&bank, bankParameter, false);
        // The stored bank is itself a row number of voiceProgramNumberSum, not an MSB or LSB, so
        // no lookup of a bank pair is needed here.
        const std::uint8_t sum = programSum(bank);
        const std::uint8_t value = data[0] < sum ? data[0] : static_cast<std::uint8_t>(sum - 1);
        block.writeValue(&value, index, true);
    }

private:
    static std::uint8_t programSum(std::uint8_t bank)
    {
        // A bank outside the table counts as having one program, so the caller stores 0.
        return bank < std::size(voiceProgramNumberSum) ? voiceProgramNumberSum[bank] : 1;
    }
};

// Adds the one system value that is sent as four nibbles instead of two 7-bit bytes.
class RecevedSystemParam16 : public RecevedParam16 {
public:
    RecevedSystemParam16(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam16(index, byteCount, &system16)
    {
    }

protected:
    void write(Assistant* assistant, ModelParams<std::uint16_t>& block, std::uint8_t mid,
               const std::uint8_t* data) override
    {
        // The byte count is tested together with the index because the value's format depends on
        // it; the node list in buildAreas fixes it at 4 for this table.
        if (index != 0 || byteCount != 4)
            return RecevedParam16::write(assistant, block, mid, data);
        // Highest nibble first: 00 04 00 00 gives 0x0400 = 1024. The plain rule would read only
        // the first two bytes, as 7-bit halves, and get 4.
        const std::uint16_t value = static_cast<std::uint16_t>(((data[0] & 0x0F) << 12) | ((data[1] & 0x0F) << 8) |
                                                               ((data[2] & 0x0F) << 4) | (data[3] & 0x0F));
        block.writeValue(&value, 0, true);
    }
};

// Adds two cases to the plain rule: a byte shared by parameters 3 and 4, and two-byte controller
// destinations of which only the second byte counts.
class RecevedVoiceCommonParam8 : public RecevedParam8 {
public:
    RecevedVoiceCommonParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &voiceCommon8)
    {
    }

protected:
    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        if (index == 3) {
            // The low four bits belong to the higher parameter here, the reverse of the multi's
            // common byte: 0x25 stores 5 in parameter 4 and 2 in parameter 3. Parameter 3 is
            // listed last and so is the one written with output on.
            const std::pair<std::uint16_t, std::uint8_t> writes[] = {{4, data[0] & 0x0F}, {3, data[0] >> 4}};
            return writeSeries(assistant, block, writes);
        }
        // Matches every third index from 40 on: 40, 43, 46, 49, 52 and 55. Without this case the
        // first byte would be joined in, and 01 05 would be stored as 133 instead of 5.
        if (byteCount == 2 && index >= 40 && index <= 55 && (index - 40) % 3 == 0) {
            // A controller destination: the value is the second byte.
            const std::uint8_t value = data[1];
            block.writeValue(&value, index, true);
            return;
        }
        RecevedParam8::write(assistant, block, data);
    }
};

// Adds the two groups of flags that arrive in the second byte of a two-byte value.
class RecevedVoiceElementParam8 : public RecevedParam8 {
public:
    RecevedVoiceElementParam8(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam8(index, byteCount, &voiceElement8)
    {
    }

protected:
    void write(Assistant* assistant, ModelParams<std::uint8_t>& block, const std::uint8_t* data) override
    {
        // Index 22 spreads bits 0 to 5 over parameters 22 to 27, and index 28 spreads bits 0 to 2
        // over 28 to 30. The first byte carries nothing that is used.
        if ((index == 22 || index == 28) && byteCount == 2) {
            const std::uint16_t count = index == 22 ? 6 : 3;
            std::pair<std::uint16_t, std::uint8_t> writes[6];
            for (std::uint16_t i = 0; i < count; ++i)
                writes[i] = {static_cast<std::uint16_t>(index + i), bit(data[1], i)};
            // The span is cut to count because the array has room for six pairs: for index 28 the
            // last three are still {0, 0} and would otherwise write 0 to parameter 0.
            return writeSeries(assistant, block, std::span(writes, count));
        }
        RecevedParam8::write(assistant, block, data);
    }
};

// "Wave Number": a user waveform number never beyond 2048.
class RecevedVoiceElementParam16 : public RecevedParam16 {
public:
    RecevedVoiceElementParam16(std::uint16_t index, std::uint8_t byteCount)
        : RecevedParam16(index, byteCount, &voiceElement16)
    {
    }

protected:
    // Reads two bytes without looking at byteCount, so each entry of this table needs a two-byte
    // value.
    void write(Assistant* assistant, ModelParams<std::uint16_t>& block, std::uint8_t mid,
               const std::uint8_t* data) override
    {
        std::uint16_t value = pairValue(data);
        // The limit depends on a neighbour in the same element's 8-bit block. It is located as for
        // a change, so that it belongs to the same voice as the block being written.
        if (ModelParams<std::uint8_t>* select = voiceElement8(assistant, mid, false)) {
            select->setCurrentIndex(1);
            std::uint8_t wave = 0;
            select->readValue(&wave, 1, false);
            // Parameter 1 equal to 1 selects the user waveforms. Then 10 01, which is 2049, is
            // stored as 2048; with any other selection the number goes to the model as received.
            if (wave == 1 && value > 2048)
                value = 2048;
        }
        block.setCurrentIndex(index);
        block.writeValue(&value, index, true);
    }
};

// The factories below all have the signature that BlockRegistration::create is called with, so the
// node lists can name a handler type, and its fixed settings, as a plain function pointer. Each
// call returns a new object that registerBlocks hands to the middle node.
template <class Handler> SysExLowBase* make(std::uint16_t index, std::uint8_t byteCount)
{
    return new Handler(index, byteCount);
}

// The locator is a template argument because create passes only the index and the byte count.
// VoiceStateOnly makes the handler answer Result_CurrentStateError outside the voice state.
template <Param8Locator Locate, bool VoiceStateOnly = false>
SysExLowBase* make8(std::uint16_t index, std::uint8_t byteCount)
{
    return new RecevedParam8(index, byteCount, Locate, VoiceStateOnly);
}

template <Param16Locator Locate, bool VoiceStateOnly = false>
SysExLowBase* make16(std::uint16_t index, std::uint8_t byteCount)
{
    return new RecevedParam16(index, byteCount, Locate, VoiceStateOnly);
}

// For effect blocks, whose two-byte type and whose requests need the rules of
// RecevedEffectParam16.
template <Param16Locator Locate, bool VoiceStateOnly = false>
SysExLowBase* makeEffect(std::uint16_t index, std::uint8_t byteCount)
{
    return new RecevedEffectParam16(index, byteCount, Locate, VoiceStateOnly);
}

// ColonToSpace says whether a received colon is stored as a blank, and How picks the send call
// that answers a request.
template <NameLocator Locate, bool ColonToSpace, RecevedName::Send How>
SysExLowBase* makeName(std::uint16_t index, std::uint8_t byteCount)
{
    return new RecevedName(index, byteCount, Locate, ColonToSpace, How);
}

constexpr auto Common = RecevedName::Send::Common;
constexpr auto Group = RecevedName::Send::Group;

// The blocks of the performance (30) and multi (36) common areas.
std::vector<ReceivedNode> mixCommonNodes(const char* name, const char* common, const char* part, const char* reverb8,
                                         const char* reverb16, const char* chorus8, const char* chorus16,
                                         const char* insA, const char* insB, const char* masterEq,
                                         const char* masterEffect8, const char* masterEffect16,
                                         const char* arpCommonTable8, const char* arpCommonTable16)
{
    // In each node the first number is the middle byte as the address tables have it, and the next
    // two are the first and last middle byte the node answers to. The number after a factory is a
    // fixed byte count, with 0 meaning that the table decides. Names have 1, since each message
    // carries one character. A null arpCommonTable16 is replaced because findTable compares names
    // as string views, which must not be made from null.
    return {
        {0x00,
         0x00,
         0x00,
         {{name, &makeName<&multiName, true, Common>, 1},
          {common, &make<RecevedMultiCommonParam8>, 0},
          {part, &make<RecevedMultiPartParam8>, 0}}},
        {0x01, 0x01, 0x01, {{reverb8, &make8<&multiReverb8>, 0}, {reverb16, &makeEffect<&multiReverb16>, 0}}},
        {0x02, 0x02, 0x02, {{chorus8, &make8<&multiChorus8>, 0}, {chorus16, &makeEffect<&multiChorus16>, 0}}},
        {0x03, 0x03, 0x03, {{insA, &makeEffect<&multiInsertion16<0>>, 0}}},
        {0x04, 0x04, 0x04, {{insB, &makeEffect<&multiInsertion16<1>>, 0}}},
        {0x10, 0x10, 0x10, {{masterEq, &make8<&multiMasterEq8>, 0}}},
        {0x11,
         0x11,
         0x11,
         {{masterEffect8, &make8<&multiMasterEffect8>, 0}, {masterEffect16, &makeEffect<&multiMasterEffect16>, 0}}},
        {0x30,
         0x30,
         0x30,
         {{arpCommonTable8, &make8<&arpCommon8>, 0},
          {arpCommonTable16 ? arpCommonTable16 : "", &make16<&arpCommon16>, 0}}},
    };
}

// One node serves all parts: the tables describe middle byte 0 only, and the handlers take the
// real part from the address when a message arrives. lastPart is inclusive, so 0x03 means four
// parts.
std::vector<ReceivedNode> mixPartNodes(std::uint8_t lastPart, const char* voice, const char* part, const char* eq)
{
    return {{0x00,
             0x00,
             lastPart,
             {{voice, &make<RecevedMultiPartVoice>, 0},
              {part, &make<RecevedMultiPartParam8>, 0},
              {eq, &make<RecevedMultiPartEqParam8>, 0}}}};
}

// Normal and drum voices have the same layout and differ in table names and in the middle byte of
// the second common block, so one list serves both.
std::vector<ReceivedNode> voiceNodes(bool drum)
{
    const char* name = drum ? "sysExDrumVoiceNameAddrTable" : "sysExNormalVoiceNameAddrTable";
    const char* common = drum ? "sysExDrumVoiceCommonParam8AddrTable" : "sysExNormalVoiceCommonParam8AddrTable";
    const char* ins8 = drum ? "sysExDrumVoiceInsParam8AddrTable" : "sysExNormalVoiceInsParam8AddrTable";
    const char* eq = drum ? "sysExDrumVoicePartEqParam8AddrTable" : "sysExNormalVoicePartEqParam8AddrTable";
    const char* reverb8 = drum ? "sysExDrumVoiceReverbParam8AddrTable" : "sysExNormalVoiceReverbParam8AddrTable";
    const char* reverb16 = drum ? "sysExDrumVoiceReverbParam16AddrTable" : "sysExNormalVoiceReverbParam16AddrTable";
    const char* chorus8 = drum ? "sysExDrumVoiceChorusParam8AddrTable" : "sysExNormalVoiceChorusParam8AddrTable";
    const char* chorus16 = drum ? "sysExDrumVoiceChorusParam16AddrTable" : "sysExNormalVoiceChorusParam16AddrTable";
    const char* insA = drum ? "sysExDrumVoiceInsAParam16AddrTable" : "sysExNormalVoiceInsAParam16AddrTable";
    const char* insB = drum ? "sysExDrumVoiceInsBParam16AddrTable" : "sysExNormalVoiceInsBParam16AddrTable";
    const char* insL = drum ? "sysExDrumVoiceInsLParam16AddrTable" : "sysExNormalVoiceInsLParam16AddrTable";
    const char* arpC8 = drum ? "sysExDrumVoiceArpCommonParam8AddrTable" : "sysExNormalVoiceArpCommonParam8AddrTable";
    const char* arpC16 = drum ? "sysExDrumVoiceArpCommonParam16AddrTable" : "sysExNormalVoiceArpCommonParam16AddrTable";
    const char* arpP8 = drum ? "sysExDrumVoiceArpPartParam8AddrTable" : "sysExNormalVoiceArpPartParam8AddrTable";
    const char* arpP16 = drum ? "sysExDrumVoiceArpPartParam16AddrTable" : "sysExNormalVoiceArpPartParam16AddrTable";
    const char* aud8 = drum ? "sysExDrumVoiceAuditionParam8AddrTable" : "sysExNormalVoiceAuditionParam8AddrTable";
    const char* aud16 = drum ? "sysExDrumVoiceAuditionParam16AddrTable" : "sysExNormalVoiceAuditionParam16AddrTable";
    // The common table has entries under two middle bytes, 00 and this one. It is therefore listed
    // in two nodes, and registerBlocks takes from it only the entries that fit the node.
    const std::uint8_t commonMid = drum ? 0x08 : 0x06;
    // Blocks made with true (part EQ, reverb, chorus, arpeggio) live in the shared multi and
    // arpeggio models, not in the voice. They are what the voice areas mean only while the voice
    // state is on, so outside it these handlers refuse, where they would otherwise change the
    // current multi.
    return {
        {0x00,
         0x00,
         0x00,
         {{name, &makeName<&voiceName, true, Common>, 1},
          {common, &make<RecevedVoiceCommonParam8>, 0},
          {ins8, &make8<&voiceInsertion8>, 0},
          {eq, &make8<&multiPartEq8Part0, true>, 0}}},
        {0x01,
         0x01,
         0x01,
         {{reverb8, &make8<&multiReverb8, true>, 0}, {reverb16, &makeEffect<&multiReverb16, true>, 0}}},
        {0x02,
         0x02,
         0x02,
         {{chorus8, &make8<&multiChorus8, true>, 0}, {chorus16, &makeEffect<&multiChorus16, true>, 0}}},
        {0x03, 0x03, 0x03, {{insA, &makeEffect<&voiceInsertionBlock16<0>>, 0}}},
        {0x04, 0x04, 0x04, {{insB, &makeEffect<&voiceInsertionBlock16<1>>, 0}}},
        {0x05, 0x05, 0x05, {{insL, &makeEffect<&voiceInsertion16>, 0}}},
        {commonMid, commonMid, commonMid, {{common, &make<RecevedVoiceCommonParam8>, 0}}},
        {0x30,
         0x30,
         0x30,
         {{arpC8, &make8<&arpCommon8, true>, 0},
          {arpC16, &make16<&arpCommon16, true>, 0},
          {arpP8, &make8<&arpPart8Part0, true>, 0},
          {arpP16, &make16<&arpPart16Part0, true>, 0}}},
        {0x07, 0x07, 0x07, {{aud8, &make8<&voiceAudition8>, 0}, {aud16, &make16<&voiceAudition16>, 0}}},
    };
}

// The middle byte is the element number, with last inclusive: 0x07 gives eight elements and 0x48
// gives 73.
std::vector<ReceivedNode> elementNodes(const char* table8, const char* table16, std::uint8_t last)
{
    return {{0x00,
             0x00,
             last,
             {{table8, &make<RecevedVoiceElementParam8>, 0}, {table16, &make<RecevedVoiceElementParam16>, 0}}}};
}

// Adding a parameter table means adding it to the node whose middle byte its entries carry.
// Entries that match no listed area and node get no handler.
std::vector<ReceivedArea> buildAreas()
{
    std::vector<ReceivedArea> areas;
    // The system area mixes blocks addressed directly with repeated ones whose tables are written
    // for middle byte 00 but answer elsewhere, such as 0x50 to 0x55. The fixed count of 4 for the
    // 16-bit table is what leads its index 0 to the nibble format in RecevedSystemParam16.
    areas.push_back({0x00,
                     AreaKind::Any,
                     {
                         {0x00,
                          0x00,
                          0x00,
                          {{"sysExSystemParam8AddrTable", &make<RecevedSystemParam8>, 0},
                           {"sysExSystemParam16AddrTable", &make<RecevedSystemParam16>, 4}}},
                         {0x00, 0x40, 0x40, {{"sysExVoiceAudioPartParam8AddrTable", &make8<&systemAudioIn8>, 0}}},
                         {0x03, 0x03, 0x03, {{"sysExADInsAParam16AddrTable", &makeEffect<&systemInsertion16<0>>, 0}}},
                         {0x04, 0x04, 0x04, {{"sysExADInsBParam16AddrTable", &makeEffect<&systemInsertion16<1>>, 0}}},
                         {0x20, 0x20, 0x20, {{"sysExVoiceMasterEqParam8AddrTable", &make8<&systemMasterEq8>, 0}}},
                         {0x21,
                          0x21,
                          0x21,
                          {{"sysExVoiceMasterEffectParam16AddrTable", &makeEffect<&systemMasterEffect16>, 0},
                           {"sysExVoiceMasterEffectParam8AddrTable", &make8<&systemMasterEffect8>, 1}}},
                         {0x00,
                          0x50,
                          0x55,
                          {{"sysExQuickSetupNameAddrTable", &makeName<&quickSetupName, false, Common>, 1},
                           {"sysExSystemQuickSetupParam8AddrTable", &make8<&systemQuickSetup8>, 0}}},
                         {0x05, 0x05, 0x05, {{"sysExSystemSeqSetupParam8AddrTable", &make8<&systemSequencer8>, 0}}},
                         {0x06, 0x06, 0x06, {{"sysExSystemRemoteParam8AddrTable", &make8<&systemRemote8>, 0}}},
                     }});
    areas.push_back({0x33,
                     AreaKind::Master,
                     {{0x00,
                       0x00,
                       0x00,
                       {{"sysExMasterCommonNameAddrTable", &makeName<&masterName, true, Common>, 1},
                        {"sysExMasterCommonParam8AddrTable", &make<RecevedMasterCommonParam8>, 0}}}}});
    areas.push_back({0x32,
                     AreaKind::Master,
                     {{0x00, 0x00, 0x03, {{"sysExMasterZoneParam8AddrTable", &make<RecevedMasterZoneParam8>, 0}}}}});
    // The names here answer requests through the group send. The controller id has a fixed count
    // of 9 because its text arrives whole in one message, unlike the names.
    areas.push_back({0x01,
                     AreaKind::Remote,
                     {{0x00,
                       0x00,
                       0x00,
                       {{"sysExRemoteTemplateNameAddrTable", &makeName<&templateName, true, Group>, 1},
                        {"sysExRemoteVSTiNameAddrTable", &makeName<&vstiName, true, Group>, 1},
                        {"sysExRemoteCommonParam8AddrTable", &make8<&remoteCommon8>, 0}}},
                      {0x00,
                       0x10,
                       0x1B,
                       {{"sysExRemoteControllerNameAddrTable", &makeName<&controllerName, false, Group>, 1},
                        {"sysExRemoteControllerIdAddrTable", &make<RecevedRemoteControllerParameterId>, 9},
                        {"sysExRemoteControllerParam8AddrTable", &make8<&remoteController8>, 0}}}}});
    // The performance areas use the same multi and arpeggio blocks as the multi areas further
    // down; the address tables, the number of parts and the area kind make the difference.
    areas.push_back({0x30, AreaKind::Performance,
                     mixCommonNodes("sysExPerfNameAddrTable", "sysExPerfCommonParam8AddrTable",
                                    "sysExPerfPartParam8AddrTable", "sysExPerfReverbParam8AddrTable",
                                    "sysExPerfReverbParam16AddrTable", "sysExPerfChorusParam8AddrTable",
                                    "sysExPerfChorusParam16AddrTable", "sysExPerfInsAParam16AddrTable",
                                    "sysExPerfInsBParam16AddrTable", "sysExPerfMasterEqParam8AddrTable",
                                    "sysExPerfMasterEffectParam8AddrTable", "sysExPerfMasterEffectParam16AddrTable",
                                    "sysExPerfArpCommonParam8AddrTable", "sysExPerfArpCommonParam16AddrTable")});
    areas.push_back({0x31, AreaKind::Performance,
                     mixPartNodes(0x03, "sysExPerfPartVoiceAddrTable", "sysExPerfPartParam8AddrTable",
                                  "sysExPerfPartEqParam8AddrTable")});
    areas.push_back({0x34,
                     AreaKind::Performance,
                     {{0x00,
                       0x00,
                       0x03,
                       {{"sysExPerfArpPartParam8AddrTable", &make8<&arpPart8>, 0},
                        {"sysExPerfArpPartParam16AddrTable", &make16<&arpPart16>, 0}}}}});
    // Two audio-input parts here, 0x40 and 0x41, against one in the multi area 39.
    areas.push_back({0x35,
                     AreaKind::Performance,
                     {{0x00, 0x40, 0x41, {{"sysExPerfAudioPartParam8AddrTable", &make8<&multiAudioIn8>, 0}}}}});
    areas.push_back({0x40, AreaKind::NormalVoice, voiceNodes(false)});
    areas.push_back(
        {0x41, AreaKind::NormalVoice,
         elementNodes("sysExNormalVoiceElementParam8AddrTable", "sysExNormalVoiceElementParam16AddrTable", 0x07)});
    // Names the same two tables as area 41. There is no double registration, since registerBlocks
    // keeps an entry only when its high byte is that of the area being built.
    areas.push_back(
        {0x42, AreaKind::NormalVoice,
         elementNodes("sysExNormalVoiceElementParam8AddrTable", "sysExNormalVoiceElementParam16AddrTable", 0x07)});
    areas.push_back({0x46, AreaKind::DrumVoice, voiceNodes(true)});
    areas.push_back(
        {0x47, AreaKind::DrumVoice,
         elementNodes("sysExDrumVoiceElementParam8AddrTable", "sysExDrumVoiceElementParam16AddrTable", 0x48)});
    // The multi has no 16-bit table for the arpeggio's common block, hence the null at the end.
    areas.push_back(
        {0x36, AreaKind::Multi,
         mixCommonNodes("sysExMultiNameAddrTable", "sysExMultiCommonParam8AddrTable", "sysExMultiPartParam8AddrTable",
                        "sysExMultiReverbParam8AddrTable", "sysExMultiReverbParam16AddrTable",
                        "sysExMultiChorusParam8AddrTable", "sysExMultiChorusParam16AddrTable",
                        "sysExMultiInsAParam16AddrTable", "sysExMultiInsBParam16AddrTable",
                        "sysExMultiMasterEqParam8AddrTable", "sysExMultiMasterEffectParam8AddrTable",
                        "sysExMultiMasterEffectParam16AddrTable", "sysExMultiArpCommonParam8AddrTable", nullptr)});
    areas.push_back({0x37, AreaKind::Multi,
                     mixPartNodes(0x0F, "sysExMultiPartVoiceAddrTable", "sysExMultiPartParam8AddrTable",
                                  "sysExMultiPartEqParam8AddrTable")});
    areas.push_back({0x38,
                     AreaKind::Multi,
                     {{0x00,
                       0x00,
                       0x0F,
                       {{"sysExMultiArpPartParam8AddrTable", &make8<&arpPart8>, 0},
                        {"sysExMultiArpPartParam16AddrTable", &make16<&arpPart16>, 0}}}}});
    areas.push_back({0x39,
                     AreaKind::Multi,
                     {{0x00, 0x40, 0x40, {{"sysExMultiAudioPartParam8AddrTable", &make8<&multiAudioIn8>, 0}}}}});
    return areas;
}

// Compares the text and not the pointers. A name that no table has gives null, and the block is
// then skipped without an error, so a misspelt name shows only as addresses that get no handler.
const SysExAddressTableInfo* findTable(const char* name)
{
    for (const SysExAddressTableInfo& table : sysExAddressTables())
        if (std::string_view(table.name) == name)
            return &table;
    return nullptr;
}

} // namespace

// ---- RecevedParam8

RecevedParam8::RecevedParam8(std::uint16_t index, std::uint8_t byteCount, Param8Locator locate, bool voiceStateOnly)
    : SysExLowBase(index, byteCount)
    , locate(locate)
    , voiceStateOnly(voiceStateOnly)
{
}

// The stored parameter is a single byte, so a two-byte value is capped and not cut off: 02 00 is
// 256 and becomes 255, where a cast alone would give 0.
std::uint8_t RecevedParam8::plainValue(const std::uint8_t* data) const
{
    if (byteCount < 2)
        return data[0];
    return static_cast<std::uint8_t>(std::min<std::uint16_t>(pairValue(data), 255));
}

// The plain rule, and the point where derived handlers put their own decoding. It runs with a
// block already found and must itself do the writing.
void RecevedParam8::write(Assistant*, ModelParams<std::uint8_t>& block, const std::uint8_t* data)
{
    const std::uint8_t value = plainValue(data);
    block.writeValue(&value, index, true);
}

// The state is checked before the block is located. The data length is not consulted, so the
// caller has to supply as many bytes as the write will read.
std::uint32_t RecevedParam8::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                     const std::uint8_t* data, std::size_t)
{
    if (voiceStateOnly && !assistant->isStateVoice())
        return JOB::Result_CurrentStateError;
    ModelParams<std::uint8_t>* block = locate(assistant, address[1], false);
    if (block == nullptr)
        return JOB::Result_DoNothing;
    write(assistant, *block, data);
    return JOB::Result_Success;
}

// No message is built here: the block's updaters are notified and report the stored value, so the
// model does not change. The locator is told that this is a request, which for voices means part
// 0.
std::uint32_t RecevedParam8::receivedRequest(Assistant* assistant, const std::uint8_t* address, std::size_t)
{
    if (voiceStateOnly && !assistant->isStateVoice())
        return JOB::Result_CurrentStateError;
    ModelParams<std::uint8_t>* block = locate(assistant, address[1], true);
    if (block == nullptr)
        return JOB::Result_DoNothing;
    // notifyUpdaters takes no parameter number, so the index has to be set first; otherwise it
    // would concern whichever parameter was current before.
    block->setCurrentIndex(index);
    block->notifyUpdaters(false);
    return JOB::Result_Success;
}

// ---- RecevedParam16

RecevedParam16::RecevedParam16(std::uint16_t index, std::uint8_t byteCount, Param16Locator locate, bool voiceStateOnly)
    : SysExLowBase(index, byteCount)
    , locate(locate)
    , voiceStateOnly(voiceStateOnly)
{
}

// Two 7-bit bytes reach 16383 at most, which fits the stored type, so no cap is needed as in the
// 8-bit rule.
void RecevedParam16::write(Assistant*, ModelParams<std::uint16_t>& block, std::uint8_t, const std::uint8_t* data)
{
    const std::uint16_t value = byteCount < 2 ? data[0] : pairValue(data);
    block.writeValue(&value, index, true);
}

std::uint32_t RecevedParam16::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                      const std::uint8_t* data, std::size_t)
{
    if (voiceStateOnly && !assistant->isStateVoice())
        return JOB::Result_CurrentStateError;
    ModelParams<std::uint16_t>* block = locate(assistant, address[1], false);
    if (block == nullptr)
        return JOB::Result_DoNothing;
    // The middle byte goes along because a derived write may need another block of the same
    // element, as the wave number does.
    write(assistant, *block, address[1], data);
    return JOB::Result_Success;
}

// Works as the 8-bit request does: set the index, then let the updaters report the value.
std::uint32_t RecevedParam16::receivedRequest(Assistant* assistant, const std::uint8_t* address, std::size_t)
{
    if (voiceStateOnly && !assistant->isStateVoice())
        return JOB::Result_CurrentStateError;
    ModelParams<std::uint16_t>* block = locate(assistant, address[1], true);
    if (block == nullptr)
        return JOB::Result_DoNothing;
    block->setCurrentIndex(index);
    block->notifyUpdaters(false);
    return JOB::Result_Success;
}

void RecevedEffectParam16::write(Assistant* assistant, ModelParams<std::uint16_t>& block, std::uint8_t mid,
                                 const std::uint8_t* data)
{
    // An effect type comes as two bytes at one address but is stored as two parameters: 01 10 puts
    // 1 in parameter 0 and 16 in parameter 1. The plain rule would store 144 in parameter 1 and
    // leave parameter 0 alone.
    if (index == 1 && byteCount == 2) {
        // Bank-select MSB, then LSB: two ordinary writes.
        const std::uint16_t msb = data[0];
        const std::uint16_t lsb = data[1];
        block.writeValue(&msb, 0, true);
        block.writeValue(&lsb, 1, true);
        return;
    }
    RecevedParam16::write(assistant, block, mid, data);
}

// Differs from the plain request in switching the spec's type link off while the updaters run.
std::uint32_t RecevedEffectParam16::receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                                    std::size_t addressLength)
{
    if (voiceStateOnly && !assistant->isStateVoice())
        return JOB::Result_CurrentStateError;
    ModelParams<std::uint16_t>* block = locate(assistant, address[1], true);
    if (block == nullptr)
        return JOB::Result_DoNothing;
    auto* spec = block->getSpec();
    // Without a spec there is no link to switch, and the plain request does the rest.
    if (spec == nullptr)
        return RecevedParam16::receivedRequest(assistant, address, addressLength);
    // The link has to be off before the index is set and on again after the notification. An early
    // return between the two calls would leave it off for later writes.
    spec->setTypeLink(false);
    block->setCurrentIndex(index);
    block->notifyUpdaters(false);
    spec->setTypeLink(true);
    return JOB::Result_Success;
}

// ---- names

RecevedName::RecevedName(std::uint16_t index, std::uint8_t byteCount, NameLocator locate, bool colonToSpace, Send send)
    : SysExLowBase(index, byteCount)
    , locate(locate)
    , colonToSpace(colonToSpace)
    , send(send)
{
}

// A name arrives one character per message, with index as its position. The handler reads the
// whole stored name, replaces that character and writes the name back, so each message leaves a
// complete string in the model.
std::uint32_t RecevedName::receivedParameterChange(Assistant* assistant, const std::uint8_t* address,
                                                   const std::uint8_t* data, std::size_t)
{
    const NameTarget target = locate(assistant, address[1], false);
    // Keeps the last place for the terminating zero: with size 21 the positions 0 to 19 are
    // accepted.
    if (target.leaf == nullptr || index + 1u >= target.size)
        return JOB::Result_DoNothing;
    char text[32] = {};
    target.leaf->getFromServer(text, ModelSrv::ModelPartIndex_All, target.leaf->getRoot(), false);
    // Makes sure that the text ends within the target's size, whatever the leaf delivered, before
    // its length is taken.
    text[target.size - 1] = 0;
    char character = static_cast<char>(data[0]);
    if (colonToSpace && character == ':')
        character = ' ';
    // The instrument's names are padded with blanks: a character past the
    // end of the stored text keeps the blanks before it, so that it is not
    // cut off at the first zero.
    const std::size_t length = ::strnlen(text, target.size - 1);
    // With "AB" stored, a "C" for position 4 gives "AB", two blanks and "C". A zero needs no
    // blanks in front of it, since it only marks an end.
    if (character != 0 && length < index)
        std::fill(text + length, text + index, ' ');
    // A zero received inside the text shortens it: "Piano" with 0 at position 2 becomes "Pi".
    text[index] = character;
    // Only the string up to its first zero is kept.
    char stored[32] = {};
    // Copying into a cleared buffer drops the characters left behind such a zero, which would
    // otherwise still stand after the end of the string.
    std::memcpy(stored, text, ::strnlen(text, target.size - 1));
    target.leaf->setToServer(stored, ModelSrv::ModelPartIndex_All, target.leaf->getRoot(), true);
    return JOB::Result_Success;
}

// Answers with the one character at this position, sent directly to the requested address and not
// through an updater.
std::uint32_t RecevedName::receivedRequest(Assistant* assistant, const std::uint8_t* address, std::size_t)
{
    const NameTarget target = locate(assistant, address[1], true);
    if (target.leaf == nullptr)
        return JOB::Result_DoNothing;
    char text[32] = {};
    target.leaf->getFromServer(text, ModelSrv::ModelPartIndex_All, target.leaf->getRoot(), false);
    const std::size_t length = ::strnlen(text, target.size - 1);
    // Past the end: 0; a character the wire cannot carry is masked as the
    // name updaters send it.
    const std::int8_t character =
        index < length ? static_cast<std::int8_t>(static_cast<std::uint8_t>(text[index]) & 0x7F) : 0;
    // Both calls carry the same data. The mask above keeps the character from 0 to 127, so it
    // cannot be confused with the -1 passed for the places after it.
    SendMessageTools* tools = assistant->getSendMessageTools();
    if (send == Send::Common)
        tools->sendSysExParameterChange(address[0], address[1], address[2], character, -1, -1, -1);
    else
        tools->sendSysExParameterChangeToGroup(address[0], address[1], address[2], character, -1, -1, -1);
    return JOB::Result_Success;
}

// Takes a whole id from one message, unlike the names.
std::uint32_t RecevedRemoteControllerParameterId::receivedParameterChange(Assistant* assistant,
                                                                          const std::uint8_t* address,
                                                                          const std::uint8_t* data, std::size_t)
{
    auto* controller = elementAt(assistant->getRemoteModel()->controllers, address[1] - 0x10u);
    if (controller == nullptr)
        return JOB::Result_DoNothing;
    char text[10] = {};
    // Copies up to the first zero, and at most nine characters however large the byte count is.
    // The tenth byte of the cleared buffer stays zero and ends the string.
    std::memcpy(text, data, ::strnlen(reinterpret_cast<const char*>(data), std::min<std::size_t>(byteCount, 9)));
    controller->parameterId.setToServer(text, ModelSrv::ModelPartIndex_All, controller->parameterId.getRoot(), true);
    return JOB::Result_Success;
}

// Answers by writing the stored id back unchanged with the same call a received id uses, instead
// of calling a send tool.
std::uint32_t RecevedRemoteControllerParameterId::receivedRequest(Assistant* assistant, const std::uint8_t* address,
                                                                  std::size_t)
{
    auto* controller = elementAt(assistant->getRemoteModel()->controllers, address[1] - 0x10u);
    if (controller == nullptr)
        return JOB::Result_DoNothing;
    char text[10] = {};
    controller->parameterId.getFromServer(text, ModelSrv::ModelPartIndex_All, controller->parameterId.getRoot(), false);
    char stored[10] = {};
    // Cut at the first zero and at nine characters, so what is written back follows the same
    // limits as a received id.
    std::memcpy(stored, text, ::strnlen(text, 9));
    controller->parameterId.setToServer(stored, ModelSrv::ModelPartIndex_All, controller->parameterId.getRoot(), true);
    return JOB::Result_Success;
}

// ---- building

const std::vector<ReceivedArea>& receivedAreas()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference. The language makes this initialisation happen once even if several threads call
    // at the same time.
    static const std::vector<ReceivedArea> areas = buildAreas();
    return areas;
}

// Picks the node class that stands for an area's kind. The caller gets a new object and has to
// take it over.
SysExHighBase* makeAreaNode(AreaKind kind)
{
    switch (kind) {
    case AreaKind::Remote:
        return new SysExHighRemote;
    case AreaKind::Master:
        return new SysExHighMaster;
    case AreaKind::Multi:
        return new SysExHighMulti;
    case AreaKind::Performance:
        return new SysExHighPerformance;
    case AreaKind::Voice:
        return new SysExHighVoice;
    case AreaKind::NormalVoice:
        return new SysExHighNormalVoice;
    case AreaKind::DrumVoice:
        return new SysExHighDrumVoice;
    case AreaKind::Any:
        break;
    }
    // Reached for Any, and for any kind that has no case above: the plain node class.
    return new SysExHigh;
}

// Creates the handlers for one middle node. The tables are walked side by side, index by index, so
// when two entries claim the same low byte the one with the smaller index wins, and at equal index
// the block listed first. If a name table has low byte 05 at index 5 and the common table has it
// at index 0, the common handler gets it.
void registerBlocks(SysExMidBase& node, std::uint8_t high, const ReceivedNode& group)
{
    std::vector<const SysExAddressTableInfo*> tables;
    std::uint32_t indexSum = 0;
    for (const BlockRegistration& block : group.blocks) {
        const SysExAddressTableInfo* table = findTable(block.table);
        // Tables not found are stored as null so that tables[b] keeps matching group.blocks[b].
        tables.push_back(table);
        if (table != nullptr)
            indexSum = std::max(indexSum, table->count);
    }
    for (std::uint32_t i = 0; i < indexSum; ++i) {
        for (std::size_t b = 0; b < group.blocks.size(); ++b) {
            const SysExAddressTableInfo* table = tables[b];
            // A null address means that the parameter at this index has no address of its own, as
            // with one that travels packed in a neighbour's byte.
            if (table == nullptr || i >= table->count || table->addresses[i] == nullptr)
                continue;
            const SysExAddress& entry = *table->addresses[i];
            // The high byte is compared with the area and the middle byte with matchMid, not with
            // the bytes the node answers to: the quick setups answer to 50 to 55 but are entered
            // in their tables under 00.
            if (entry.hi != high || entry.mid != group.matchMid || node.hasChild(entry.lo))
                continue;
            const BlockRegistration& block = group.blocks[b];
            // A fixed count in the registration overrides the one worked out from the table.
            const std::uint8_t count = block.fixedCount != 0 ? block.fixedCount : sysExDataBytes(*table, i);
            // The position in the table is also the handler's parameter index, so a table's order
            // has to follow that of the model block. The handler is created only after all the
            // checks, so none is made without a place in the node.
            node.addChild(entry.lo, block.create(static_cast<std::uint16_t>(i), count));
        }
    }
}

} // namespace CMA
