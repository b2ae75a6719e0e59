/*
 * Turns editor calls into events for the parameter engine and keeps client copies of the engine's
 * models. Most job, store and compare calls run through request(), which packs a sub-operation and
 * its cells into a buffer, and then sendEvent(), which either posts the event or waits for the
 * engine's result cell. Some of the reflect calls send no such event but write the selection
 * straight into a client copy, mostly the editor state. Client copies are shared by name where one
 * is already served, and otherwise built with sizes asked from the engine. The get...Model()
 * functions fetch a copy on first use and keep it until the destructor releases it, while copies
 * from the createClient functions are the caller's to release.
 */
#include "parammodel/messaging/assistant/ClientInterface.h"

#include "eventports/EventPortManager.h"
#include "eventports/EventTypes.h"
#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "modeltree/ModelRoot.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModelServer.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/WaveParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/assistant/Assistant.h"

#include <array>
#include <cassert>
#include <iterator>

namespace CMA {

namespace {

using Names = CoreModelServer;
// Every part number below this one indexes voiceModelNames, so the assertion that follows ties the
// bound to the table. Changing one without the other stops the build instead of letting a look-up
// run past the end.
constexpr std::uint16_t voiceModelParts = 16;
static_assert(std::size(Names::voiceModelNames) == voiceModelParts);

// The sizes a client copy takes when the engine does not answer.
constexpr VoiceModelSpec defaultVoiceSpec{1, 2, 1};
constexpr MultiModelSpec defaultMultiSpec{1, 1, 2};
constexpr WaveformModelSpec defaultWaveSpec{1, 1, 1};
constexpr MasterModelSpec defaultMasterSpec{4};
constexpr RemoteModelSpec defaultRemoteSpec{12};
// An engine answer replaces three of these counts: audio input parts, micro tunings and quick
// setups. The others keep the values given here even when the engine does answer.
constexpr SystemModelSpec defaultSystemSpec{1, 1, 2, 1, 1};
// The metronome's sizes are fixed: its model is built without asking the engine, unlike those of
// the sixteen voice parts.
constexpr VoiceModelSpec metronomeClientSpec{1, 2, 8};
// One past the last voice part, which is 15, so the metronome's voice model never carries the
// number of a real part.
constexpr std::uint16_t metronomePart = 16;

// Editor-state parameters.
constexpr std::uint16_t commonCurrentSelectPart = 0;
// The Assistant tests the same parameter, under the same index 6, before it accepts GM system on.
// The two constants are separate definitions and have to be changed together.
constexpr std::uint16_t commonCompareStateFlag = 6;
// The next three indexes serve both the voice and the performance block of the editor state, which
// begin with the same layout: bank MSB, bank LSB, program.
constexpr std::uint16_t bankMsbIndex = 0;
constexpr std::uint16_t bankLsbIndex = 1;
constexpr std::uint16_t programIndex = 2;
constexpr std::uint16_t currentNumberIndex = 3;
constexpr std::uint16_t multiProgramIndex = 0;
constexpr std::uint16_t multiMidiOutNumberIndex = 2;
constexpr std::uint16_t multiSequencerEnableIndex = 3;
constexpr std::uint16_t multiSequencerPlayStopIndex = 4;
constexpr std::uint8_t sequencerStopped = 252;

// Voice types of a voice's "type" leaf.
constexpr std::uint8_t voiceTypeNormal = 0;
constexpr std::uint8_t voiceTypeDrum = 1;

// Bank indexes the short forms accept.
constexpr std::uint8_t lastVoiceBank = 15;
// One more bank than a plain voice select allows: index 16 is accepted for a mix part's voice but
// refused by the short forms of storeVoice, reflectVoice and reflectPerfVoice. voiceBankSelTable
// is read with this index, so it needs at least 17 entries.
constexpr std::uint8_t lastPartVoiceBank = 16;
constexpr std::uint8_t lastPerformanceBank = 3;

// Reflect kinds of a multi.
constexpr std::uint32_t multiKindUser = 1;
constexpr std::uint32_t multiKindPreset = 23;
constexpr std::uint32_t multiKindInitial = 24;

// The counts an information answer carries, after its result cell; false
// (and nothing read) when the event was not delivered or the answer is
// short.
template <std::size_t N>
bool queryCounts(ClientInterface& port, std::uint32_t eventType, std::array<std::uint16_t, N>& counts)
{
    // The request holds just the selector 1, and the reply starts without one, so that the first
    // thing read from it is what the engine wrote.
    JOB::ArgumentMemory request(1);
    JOB::ArgumentMemory reply(0);
    if (port.sendServerPort(eventType, &request, &reply, EvtSrv::EvtBehave_BypassSuspend) != EvtSrv::EvtRes_Success)
        return false;
    reply.rewind();
    // The result cell is read to step over it. Success of the query depends on delivery and on the
    // length of the answer, not on this value.
    std::uint32_t result = 0;
    // The counts are gathered here and handed over once all N are read. If three are expected and
    // the answer holds two, the caller's array keeps its old contents rather than a mix of new and
    // old counts.
    std::array<std::uint16_t, N> read{};
    if (!EvtSrv::readULong(reply, result))
        return false;
    for (std::uint16_t& count : read)
        if (!EvtSrv::readUShort(reply, count))
            return false;
    counts = read;
    return true;
}

// Looks for a model already served under the name and gives back a reference that has to be
// released later. The found flag answers a different question than the pointer: found with a null
// pointer means the name is taken by a model of another type. Callers must go by the flag, since
// going by the pointer would make them start a second model under a taken name.
template <class Model> Model* shareServed(EvtSrv::EventPortManager* manager, const char* name, bool& found)
{
    ModelSrv::ModelRoot* root = ModelSrv::ModelRoot::getModelClientProxy(manager, name);
    found = root != nullptr;
    if (root == nullptr)
        return nullptr;
    auto* model = dynamic_cast<Model*>(root);
    if (model == nullptr)
        ModelSrv::ModelRoot::releaseModel(root); // another kind under that name: hand out nothing
    return model;
}

// Each newly built client model is started through here, so all of them get the same cache period
// and connection behaviour. A model that shareServed() found is not started again.
template <class Model> void startClient(Model* model, const char* name)
{
    model->startAsClient(name, ModelSrv::ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void);
}

} // namespace

// The location argument is ignored; the port connects to the one fixed name whatever the caller
// passes.
ClientInterface::ClientInterface(EvtSrv::EventPortManager* manager, const char* /*location*/)
    : EvtSrv::EventPort(manager)
{
    connect(CmaEventPortName, nullptr, nullptr, nullptr, EvtSrv::ConBehave_Void);
}

// Releases the copies kept by the get...Model() functions, then leaves the port, so the connection
// still stands while the models go. Pointers handed out by the createClient functions are not
// recorded in these fields and are not released here.
ClientInterface::~ClientInterface()
{
    ModelSrv::ModelRoot::releaseModel(additionalModel);
    ModelSrv::ModelRoot::releaseModel(systemModel);
    ModelSrv::ModelRoot::releaseModel(multiModel);
    ModelSrv::ModelRoot::releaseModel(arpeggioModel);
    ModelSrv::ModelRoot::releaseModel(remoteModel);
    ModelSrv::ModelRoot::releaseModel(masterModel);
    ModelSrv::ModelRoot::releaseModel(waveformModel);
    ModelSrv::ModelRoot::releaseModel(metronomeModel);
    for (auto& [part, model] : voiceModels)
        ModelSrv::ModelRoot::releaseModel(model);
    voiceModels.clear();
    disconnect(nullptr, nullptr);
}

// ---- sending

std::uint32_t ClientInterface::sendEvent(bool wait, std::uint32_t eventType, EvtSrv::MemoryHolder* request)
{
    // Without waiting there is no reply to read, so the value returned tells how the delivery went
    // (an event result code), not how the job ended. Callers that need the job's own result have
    // to pass wait as true.
    if (!wait)
        return sendServerPort(eventType, request, nullptr, EvtSrv::EvtBehave_Void);
    JOB::ArgumentMemory reply(0);
    // Stands in for a missing request when waiting: the engine then receives a buffer holding the
    // selector 1. The path without waiting hands a null request on unchanged.
    JOB::ArgumentMemory fallback(1);
    const std::uint32_t delivered =
        sendServerPort(eventType, request != nullptr ? request : &fallback, &reply, EvtSrv::EvtBehave_Void);
    // A failed delivery is returned as the event code it is, so a waiting caller can get a value
    // from either set of codes: delivery failures from the event layer, and everything else from
    // the job results.
    if (delivered != EvtSrv::EvtRes_Success)
        return delivered;
    reply.rewind();
    std::uint32_t result = JOB::Result_Void;
    EvtSrv::readULong(reply, result); // an engine that wrote no cell reported nothing: Void
    return result;
}

// Builds the message the engine parses: first the sub-operation, then the cells in the order
// given, each in its own width. beginCategorySearch(true), for example, writes 3, then a 16-bit 0,
// then the byte 1. The order and the choice of u8, u16 or u32 at each call are therefore part of
// the message format and cannot be changed on this side alone.
std::uint32_t ClientInterface::request(bool wait, std::uint32_t eventType, std::uint8_t subOperation,
                                       std::initializer_list<Cell> cells)
{
    // A sub-operation of 0 would write no selector and shift every cell.
    assert(subOperation != 0);
    // The assertion above disappears in builds with NDEBUG, so the callers have to keep the rule
    // themselves. Here they pass 1 to carry out an operation, 2 to end a comparison or recall, and
    // 3 to begin a comparison or search.
    JOB::ArgumentMemory buffer(subOperation);
    for (const Cell& cell : cells) {
        switch (cell.width) {
        case Cell::U8:
            EvtSrv::writeByte(buffer, static_cast<std::uint8_t>(cell.value));
            break;
        case Cell::U16:
            EvtSrv::writeUShort(buffer, static_cast<std::uint16_t>(cell.value));
            break;
        case Cell::U32:
            EvtSrv::writeULong(buffer, cell.value);
            break;
        }
    }
    return sendEvent(wait, eventType, &buffer);
}

// ---- voice

std::uint32_t ClientInterface::storeVoice(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program, bool flag)
{
    // Posted without waiting, so success means the event was delivered, not that the voice has
    // been stored.
    return request(false, EvtTyp_StoreOfVoice, 1, {u8(bankMsb), u8(bankLsb), u8(program), u8(flag)});
}

// Here the bank is an index from 0 to 15 into voiceBankSelTable, not a MIDI bank number. It is
// checked before the table is read; 16 and above return an argument error and nothing is sent.
std::uint32_t ClientInterface::storeVoice(std::uint8_t bank, std::uint8_t program, bool flag)
{
    if (bank > lastVoiceBank)
        return JOB::Result_ArgumentError;
    return storeVoice(voiceBankSelTable[bank].msb, voiceBankSelTable[bank].lsb, program, flag);
}

std::uint32_t ClientInterface::jobVoiceRecall()
{
    return request(true, EvtTyp_JobVoiceRecall, 2, {});
}

// The leading 1 selects the "everything" form, and the remaining cells are filled with all flags
// set. The overload with separate flags sends 0 in that place and lets the caller's choices count.
std::uint32_t ClientInterface::jobVoiceInitNormal()
{
    return request(true, EvtTyp_JobVoiceInit_Normal, 1, {u8(1), u8(1), u8(1), u8(0xFF)});
}

std::uint32_t ClientInterface::jobVoiceInitNormal(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7,
                                                  bool f8, bool f9, bool f10)
{
    // The first two flags travel as cells of their own, and the other eight are packed into one
    // byte, f3 in bit 0 up to f10 in bit 7. With just f3 and f5 true the loop gives 1 | 4 = 5. The
    // order of this array is the bit order, so it must not be rearranged.
    const bool bits[] = {f3, f4, f5, f6, f7, f8, f9, f10};
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < std::size(bits); ++i)
        mask |= static_cast<std::uint32_t>(bits[i]) << i;
    return request(true, EvtTyp_JobVoiceInit_Normal, 1, {u8(0), u8(f1), u8(f2), u8(mask)});
}

std::uint32_t ClientInterface::jobVoiceInitDrum()
{
    return request(true, EvtTyp_JobVoiceInit_Drum, 1, {u8(1), u8(1), u8(1), u8(1), u8(0xFF)});
}

// Unlike the normal voice form, the last cell is passed through as a finished byte instead of
// being packed from flags.
std::uint32_t ClientInterface::jobVoiceInitDrum(bool f1, bool f2, bool f3, std::uint8_t value)
{
    return request(true, EvtTyp_JobVoiceInit_Drum, 1, {u8(0), u8(f1), u8(f2), u8(f3), u8(value)});
}

// Begin, end and reflect of a voice comparison are one event type told apart by the sub-operation:
// 3, 2 and 1. All three wait, so the caller knows the engine's result before it takes the next
// step.
std::uint32_t ClientInterface::beginComparisonOfVoice(std::uint16_t part)
{
    return request(true, EvtTyp_TryComparisonOfVoice, 3, {u16(part)});
}

std::uint32_t ClientInterface::endComparisonOfVoice(std::uint16_t part)
{
    return request(true, EvtTyp_TryComparisonOfVoice, 2, {u16(part)});
}

std::uint32_t ClientInterface::reflectVoiceForComparison(std::uint8_t bankMsb, std::uint8_t bankLsb,
                                                         std::uint8_t program, std::uint16_t part)
{
    return request(true, EvtTyp_TryComparisonOfVoice, 1, {u8(bankMsb), u8(bankLsb), u8(program), u16(part), u8(1)});
}

// The part cell is fixed to 0 in the voice form of the search. The mix voice form further down has
// the same layout but lets the caller name the part.
std::uint32_t ClientInterface::beginCategorySearch(bool f)
{
    return request(true, EvtTyp_TryComparisonOfVoiceCtgrySrch, 3, {u16(0), u8(f)});
}

std::uint32_t ClientInterface::endCategorySearch(bool f1, bool f2)
{
    return request(true, EvtTyp_TryComparisonOfVoiceCtgrySrch, 2, {u16(0), u8(f1), u8(f2)});
}

std::uint32_t ClientInterface::jobVoiceBulk()
{
    // The kind of bulk job follows from the type of the voice in part 0, read from the client
    // copy, which is created here if nobody has asked for it yet. The type starts as 0xFF, which
    // is neither normal nor drum, and a missing model, a failed read and any other type all end in
    // the same voice type error with no event sent.
    VoiceParameterModel* voice = getVceModel(0);
    std::uint8_t type = 0xFF;
    if (voice == nullptr || voice->common.type.get(type, false) != ModelSrv::ModelRes_Success)
        return JOB::Result_VoiceTypeError;
    if (type == voiceTypeNormal)
        return request(false, EvtTyp_JobNormalVoiceBulk, 1, {});
    if (type == voiceTypeDrum)
        return request(false, EvtTyp_JobDrumVoiceBulk, 1, {});
    return JOB::Result_VoiceTypeError;
}

// ---- mix

std::uint32_t ClientInterface::storeMix(std::uint8_t number, bool flag)
{
    // The one store call that waits for the engine's result; those for voices, mix voices,
    // performances, masters, remotes and the utility settings are posted.
    return request(true, EvtTyp_StoreOfMix, 1, {u8(number), u8(1), u8(flag), u8(2)});
}

std::uint32_t ClientInterface::storeMixVoice(std::uint16_t part, std::uint8_t bankMsb, std::uint8_t bankLsb,
                                             std::uint8_t program, bool flag)
{
    return request(false, EvtTyp_StoreOfMixVoice, 1, {u16(part), u8(bankMsb), u8(bankLsb), u8(program), u8(flag)});
}

// Accepts bank index 16 as well as 0 to 15, which storeVoice does not. Anything above is refused
// before the table is read.
std::uint32_t ClientInterface::storeMixVoice(std::uint16_t part, std::uint8_t bank, std::uint8_t program, bool flag)
{
    if (bank > lastPartVoiceBank)
        return JOB::Result_ArgumentError;
    return storeMixVoice(part, voiceBankSelTable[bank].msb, voiceBankSelTable[bank].lsb, program, flag);
}

std::uint32_t ClientInterface::jobMixRecall()
{
    // Posted, whereas jobVoiceRecall waits, so the value returned here says nothing about whether
    // the recall succeeded.
    return request(false, EvtTyp_JobMixRecall, 2, {});
}

std::uint32_t ClientInterface::jobMixBulk()
{
    return request(false, EvtTyp_JobMixBulk, 1, {});
}

std::uint32_t ClientInterface::beginComparisonOfMixCopyPart()
{
    return request(true, EvtTyp_JobMixCopy_Part, 3, {});
}

std::uint32_t ClientInterface::endComparisonOfMixCopyPart()
{
    return request(true, EvtTyp_JobMixCopy_Part, 2, {});
}

std::uint32_t ClientInterface::jobMixCopyPart(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    // Carries out the copy as sub-operation 1 of the event type whose 3 and 2 begin and end the
    // comparison around it. The voice and performance copies below follow the same scheme.
    return request(true, EvtTyp_JobMixCopy_Part, 1, {u8(a), u8(b), u8(c), u8(d)});
}

std::uint32_t ClientInterface::beginComparisonOfMixCopyVoice()
{
    return request(true, EvtTyp_JobMixCopy_Voice, 3, {});
}

std::uint32_t ClientInterface::endComparisonOfMixCopyVoice()
{
    return request(true, EvtTyp_JobMixCopy_Voice, 2, {});
}

std::uint32_t ClientInterface::jobMixCopyVoice(std::uint8_t a, std::uint8_t b, bool f1, bool f2, bool f3, bool f4)
{
    return request(true, EvtTyp_JobMixCopy_Voice, 1, {u8(a), u8(b), u8(f1), u8(f2), u8(f3), u8(f4)});
}

std::uint32_t ClientInterface::beginComparisonOfMixCopyPerf()
{
    return request(true, EvtTyp_JobMixCopy_Perf, 3, {});
}

std::uint32_t ClientInterface::endComparisonOfMixCopyPerf()
{
    return request(true, EvtTyp_JobMixCopy_Perf, 2, {});
}

std::uint32_t ClientInterface::jobMixCopyPerf(std::uint8_t a, std::uint8_t b, bool f1, bool f2, bool f3, bool f4,
                                              bool f5, bool f6, std::uint16_t value)
{
    return request(true, EvtTyp_JobMixCopy_Perf, 1,
                   {u8(a), u8(b), u8(f1), u8(f2), u8(f3), u8(f4), u8(f5), u8(f6), u16(value)});
}

std::uint32_t ClientInterface::jobMixInit()
{
    // Cell order for this event: three flag bytes, a 16-bit part mask, a last byte. The Assistant
    // posts the same event with the same layout on GM system on, with 1, 1, 0 and both masks
    // empty, so a change of layout has to be made there too.
    return request(false, EvtTyp_JobMixInit, 1, {u8(1), u8(0), u8(1), u16(0xFFFF), u8(0xFF)});
}

std::uint32_t ClientInterface::jobMixInit(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8,
                                          bool f9, bool f10, bool f11, bool f12, bool f13, bool f14, bool f15, bool f16,
                                          bool f17, bool f18)
{
    // Flags f2 to f17 become the 16-bit part mask, f2 in bit 0 and f17 in bit 15; with those two
    // alone set the mask is 0x8001. f1 and f18 stay outside it, as the third flag cell and the
    // last byte, and f18 arrives there as 0 or 1.
    const bool bits[] = {f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17};
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < std::size(bits); ++i)
        mask |= static_cast<std::uint32_t>(bits[i]) << i;
    return request(false, EvtTyp_JobMixInit, 1, {u8(0), u8(0), u8(f1), u16(mask), u8(f18)});
}

std::uint32_t ClientInterface::changeComparisonOfMulti(std::uint8_t on, bool wait)
{
    // Just 0 and 1 are meaningful: 1 sends sub-operation 3 (begin) and 0 sends 2 (end). A larger
    // value is refused without sending anything, as it would otherwise count as an end.
    if (on > 1)
        return JOB::Result_ArgumentError;
    return request(wait, EvtTyp_TryComparisonOfMulti, on == 1 ? 3 : 2, {});
}

std::uint32_t ClientInterface::reflectMultiForComparison(std::uint8_t number)
{
    return request(true, EvtTyp_TryComparisonOfMulti, 1, {u8(number)});
}

std::uint32_t ClientInterface::beginCategorySearchOfMixVoice(std::uint16_t part, bool f)
{
    return request(true, EvtTyp_TryComparisonOfMultiVceCtgrySrch, 3, {u16(part), u8(f)});
}

std::uint32_t ClientInterface::endCategorySearchOfMixVoice(std::uint16_t part, bool f1, bool f2)
{
    return request(true, EvtTyp_TryComparisonOfMultiVceCtgrySrch, 2, {u16(part), u8(f1), u8(f2)});
}

std::uint32_t ClientInterface::reflectMixVoiceForCategorySearch(std::uint8_t bankMsb, std::uint8_t bankLsb,
                                                                std::uint8_t program, std::uint16_t part)
{
    return request(true, EvtTyp_TryComparisonOfMultiVceCtgrySrch, 1,
                   {u8(bankMsb), u8(bankLsb), u8(program), u16(part), u8(1)});
}

// ---- performance

std::uint32_t ClientInterface::storePerf(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program, bool flag)
{
    return request(false, EvtTyp_JobPerformanceStore, 1, {u8(bankMsb), u8(bankLsb), u8(program), u8(flag)});
}

std::uint32_t ClientInterface::storePerf(std::uint8_t bank, std::uint8_t program, bool flag)
{
    // Performances use their own bank table with indexes 0 to 3. The check must stay ahead of the
    // look-up.
    if (bank > lastPerformanceBank)
        return JOB::Result_ArgumentError;
    return storePerf(multiBankSelTable[bank].msb, multiBankSelTable[bank].lsb, program, flag);
}

std::uint32_t ClientInterface::jobPerfRecall()
{
    return request(false, EvtTyp_JobPerfRecall, 2, {});
}

std::uint32_t ClientInterface::jobPerfBulk()
{
    return request(false, EvtTyp_JobPerfBulk, 1, {});
}

std::uint32_t ClientInterface::beginComparisonOfPerfCopyPart()
{
    return request(true, EvtTyp_JobPerfCopy_Part, 3, {});
}

std::uint32_t ClientInterface::endComparisonOfPerfCopyPart()
{
    return request(true, EvtTyp_JobPerfCopy_Part, 2, {});
}

// Copies from the current performance. The leading 1 says so, and the three zeros fill the places
// where the user form carries bank MSB, bank LSB and c, so both forms send six cells and a and b
// sit where d and e do. Both forms are posted, while the mix copies wait.
std::uint32_t ClientInterface::jobPerfCopyPartCurrent(std::uint8_t a, std::uint8_t b)
{
    return request(false, EvtTyp_JobPerfCopy_Part, 1, {u8(1), u8(0), u8(0), u8(0), u8(a), u8(b)});
}

std::uint32_t ClientInterface::jobPerfCopyPartUser(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t c,
                                                   std::uint8_t d, std::uint8_t e)
{
    return request(false, EvtTyp_JobPerfCopy_Part, 1, {u8(0), u8(bankMsb), u8(bankLsb), u8(c), u8(d), u8(e)});
}

std::uint32_t ClientInterface::jobPerfCopyPartUser(std::uint8_t bank, std::uint8_t c, std::uint8_t d, std::uint8_t e)
{
    if (bank > lastPerformanceBank)
        return JOB::Result_ArgumentError;
    return jobPerfCopyPartUser(multiBankSelTable[bank].msb, multiBankSelTable[bank].lsb, c, d, e);
}

std::uint32_t ClientInterface::beginComparisonOfPerfCopyVoice()
{
    return request(true, EvtTyp_JobPerfCopy_Voice, 3, {});
}

std::uint32_t ClientInterface::endComparisonOfPerfCopyVoice()
{
    return request(true, EvtTyp_JobPerfCopy_Voice, 2, {});
}

std::uint32_t ClientInterface::jobPerfCopyVoice(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program,
                                                bool f1, bool f2, bool f3, bool f4)
{
    return request(false, EvtTyp_JobPerfCopy_Voice, 1,
                   {u8(bankMsb), u8(bankLsb), u8(program), u8(f1), u8(f2), u8(f3), u8(f4)});
}

std::uint32_t ClientInterface::jobPerfCopyVoice(std::uint8_t bank, std::uint8_t program, bool f1, bool f2, bool f3,
                                                bool f4)
{
    // The source is a voice, so the voice bank table and its limit of 15 apply here, not the
    // performance banks used by jobPerfCopyPartUser.
    if (bank > lastVoiceBank)
        return JOB::Result_ArgumentError;
    return jobPerfCopyVoice(voiceBankSelTable[bank].msb, voiceBankSelTable[bank].lsb, program, f1, f2, f3, f4);
}

std::uint32_t ClientInterface::jobPerfInit()
{
    return request(false, EvtTyp_JobPerfInit, 1, {u8(1), u8(1), u8(1), u8(1), u8(1), u8(1), u8(1)});
}

std::uint32_t ClientInterface::jobPerfInit(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6)
{
    return request(false, EvtTyp_JobPerfInit, 1, {u8(0), u8(f1), u8(f2), u8(f3), u8(f4), u8(f5), u8(f6)});
}

std::uint32_t ClientInterface::changeComparisonOfPerf(std::uint8_t on, bool wait)
{
    if (on > 1)
        return JOB::Result_ArgumentError;
    return request(wait, EvtTyp_TryComparisonOfPerf, on == 1 ? 3 : 2, {});
}

std::uint32_t ClientInterface::reflectPerfForComparison(std::uint8_t bankMsb, std::uint8_t bankLsb,
                                                        std::uint8_t program)
{
    return request(true, EvtTyp_TryComparisonOfPerf, 1, {u8(bankMsb), u8(bankLsb), u8(program)});
}

std::uint32_t ClientInterface::beginCategorySearchOfPerf(bool f)
{
    return request(true, EvtTyp_TryComparisonOfPerfCtgrySrch, 3, {u8(f)});
}

std::uint32_t ClientInterface::endCategorySearchOfPerf(bool f1, bool f2)
{
    return request(true, EvtTyp_TryComparisonOfPerfCtgrySrch, 2, {u8(f1), u8(f2)});
}

std::uint32_t ClientInterface::beginCategorySearchOfPerfVoice(std::uint16_t part, std::uint8_t& current, std::uint8_t b,
                                                              std::uint8_t c)
{
    // The first cell is derived from c: 0 when c is 1, and 1 for any other value. The caller's
    // part goes out as the last cell, so this has to happen before current is overwritten below.
    const std::uint32_t result = request(true, EvtTyp_TryComparisonOfPerfVceCtgrySrch, 3,
                                         {u8(c == 1 ? 0 : 1), u16(part), u8(b), u8(c), u8(current)});
    // Once the engine has answered, current is refreshed with the part now selected in the editor
    // state. The server is asked first and the local copy is the fallback; value starts as the
    // caller's own part, which stands if neither read stores anything. The refresh takes place
    // whatever the request returned, so current can change even when the result is an error.
    if (AdditionalParameterModel* additional = getAddModel()) {
        std::uint8_t value = current;
        if (additional->common.param8.readValue(&value, commonCurrentSelectPart, true) != ModelSrv::ModelRes_Success)
            additional->common.param8.readValue(&value, commonCurrentSelectPart, false);
        current = value;
    }
    return result;
}

std::uint32_t ClientInterface::endCategorySearchOfPerfVoice(bool f)
{
    return request(true, EvtTyp_TryComparisonOfPerfVceCtgrySrch, 2, {u8(f), u8(1)});
}

std::uint32_t ClientInterface::reflectPerfVoiceForCategorySearch(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                                                 std::uint8_t d, std::uint8_t e)
{
    return request(true, EvtTyp_TryComparisonOfPerfVceCtgrySrch, 1, {u8(a), u8(b), u8(c), u8(d), u8(e)});
}

// ---- master, remote, system, waveform, all

std::uint32_t ClientInterface::storeMaster(std::uint8_t number, bool flag)
{
    return request(false, EvtTyp_StoreOfMaster, 1, {u8(number), u8(flag)});
}

std::uint32_t ClientInterface::jobMasterBulk()
{
    return request(false, EvtTyp_JobMasterBulk, 1, {});
}

std::uint32_t ClientInterface::jobMasterInit()
{
    // As in the other initialisations the leading 1 stands for the whole, with both flags set; the
    // four value cells are then sent as 0.
    return request(false, EvtTyp_JobMasterInit, 1, {u8(1), u8(1), u8(1), u8(0), u8(0), u8(0), u8(0)});
}

std::uint32_t ClientInterface::jobMasterInit(bool f1, bool f2, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                             std::uint8_t d)
{
    return request(false, EvtTyp_JobMasterInit, 1, {u8(0), u8(f1), u8(f2), u8(a), u8(b), u8(c), u8(d)});
}

std::uint32_t ClientInterface::changeLockStateOfMasterModel(bool lock, bool wait)
{
    return request(wait, EvtTyp_ChangeLockStateOfMasterModel, 1, {u8(lock)});
}

std::uint32_t ClientInterface::storeRemote(std::uint8_t number)
{
    return request(false, EvtTyp_StoreOfRemote, 1, {u8(number), u8(1)});
}

std::uint32_t ClientInterface::storeUtility()
{
    // The utility settings are the system model's, hence the system store event.
    return request(false, EvtTyp_StoreOfSystem, 1, {});
}

std::uint32_t ClientInterface::reloadUserWaveform()
{
    return request(false, EvtTyp_UserWaveformReload, 1, {});
}

std::uint32_t ClientInterface::jobAllBulk()
{
    return request(false, EvtTyp_JobAllBulk, 1, {});
}

// ---- look-ups and reflects

std::uint32_t ClientInterface::getVoiceContentsNumber(std::uint32_t a, std::uint16_t number,
                                                      std::uint32_t& contentNumber)
{
    // This look-up packs its own buffers because it needs a second reply cell after the result,
    // and sendEvent() hands back the result alone.
    JOB::ArgumentMemory buffer(1);
    EvtSrv::writeULong(buffer, 1);
    EvtSrv::writeULong(buffer, a);
    EvtSrv::writeUShort(buffer, number);
    JOB::ArgumentMemory reply(0);
    const std::uint32_t delivered =
        sendServerPort(EvtTyp_GetProgramNumberForAppointPart, &buffer, &reply, EvtSrv::EvtBehave_Void);
    // Set before delivery is checked, so each way out without a number leaves 0xFFFFFFFF in the
    // caller's variable instead of its previous contents.
    contentNumber = 0xFFFFFFFF;
    if (delivered != EvtSrv::EvtRes_Success)
        return delivered;
    reply.rewind();
    std::uint32_t result = JOB::Result_Void;
    // The answer is a result cell followed by the content number. If the second cell is missing,
    // the result is still returned and contentNumber keeps 0xFFFFFFFF, so callers should look at
    // both.
    if (EvtSrv::readULong(reply, result)) {
        std::uint32_t value = 0;
        if (EvtSrv::readULong(reply, value))
            contentNumber = value;
    }
    return result;
}

std::uint32_t ClientInterface::reflectMulti(std::uint32_t number, bool wait)
{
    return request(wait, EvtTyp_ReflectOfMulti, 1, {u32(multiKindUser), u32(number), u8(1)});
}

std::uint32_t ClientInterface::reflectPresetMulti(std::uint16_t number, bool wait)
{
    // User, preset and initial multis share one event and differ in the kind cell: 1, 23 or 24.
    // The 16-bit number is sent as 32 bits here so that all three have the same layout.
    return request(wait, EvtTyp_ReflectOfMulti, 1, {u32(multiKindPreset), u32(number), u8(1)});
}

std::uint32_t ClientInterface::reflectInitialMulti(std::uint16_t number, bool wait)
{
    return request(wait, EvtTyp_ReflectOfMulti, 1, {u32(multiKindInitial), u32(number), u8(1)});
}

std::uint32_t ClientInterface::reflectMultiCommon(std::uint32_t number, bool f, bool wait)
{
    return request(wait, EvtTyp_ReflectOfMultiCommonBlock, 1, {u32(number), u8(f), u8(1)});
}

std::uint32_t ClientInterface::reflectMultiPart(std::uint8_t part, bool f, bool wait)
{
    return request(wait, EvtTyp_ReflectOfMultiPartBlock, 1, {u8(part), u8(f)});
}

std::uint32_t ClientInterface::reflectDemoCommon(std::uint32_t number, bool wait)
{
    return request(wait, EvtTyp_ReflectOfDemoCommonBlock, 1, {u32(number), u8(1)});
}

std::uint32_t ClientInterface::reflectDemoPart(std::uint8_t part, bool wait)
{
    return request(wait, EvtTyp_ReflectOfDemoPartBlock, 1, {u8(part)});
}

std::uint32_t ClientInterface::reflectPerformanceCommon(std::uint8_t bankMsb, std::uint8_t bankLsb,
                                                        std::uint8_t program, bool f, bool wait)
{
    return request(wait, EvtTyp_ReflectOfPerfCommonBlock, 1, {u8(bankMsb), u8(bankLsb), u8(program), u8(f), u8(1)});
}

std::uint32_t ClientInterface::reflectPerformancePart(std::uint8_t part, bool f, bool wait)
{
    return request(wait, EvtTyp_ReflectOfPerfPartBlock, 1, {u8(part), u8(f)});
}

std::uint32_t ClientInterface::reflect(EvtSrv::MemoryHolder* packed)
{
    if (packed == nullptr || packed->getSize() == 0)
        return JOB::Result_NoneArgumentBufferError;
    // The caller's buffer is read from its start wherever its position was, and the position is
    // left moved afterwards. Expected contents are a 32-bit event type, a 32-bit content number, a
    // 16-bit part and a flag byte.
    packed->rewind();
    std::uint32_t eventType = 0;
    if (!EvtSrv::readULong(*packed, eventType))
        return JOB::Result_ArgumentError;
    // Voice reflects are the one type unpacked here. Another type is answered with Void and not
    // passed on, which differs from the argument error for a buffer that is too short.
    if (eventType != EvtTyp_ReflectOfVoice)
        return JOB::Result_Void;
    std::uint32_t contentNumber = 0;
    std::uint16_t part = 0;
    std::uint8_t flag = 0;
    if (!EvtSrv::readULong(*packed, contentNumber) || !EvtSrv::readUShort(*packed, part) ||
        !EvtSrv::readByte(*packed, flag))
        return JOB::Result_ArgumentError;
    // The request is packed anew, since the engine expects the sub-operation in front and not the
    // event type. Any nonzero flag is brought down to 1, so a packed 5 is sent as 1.
    return request(false, EvtTyp_ReflectOfVoice, 1, {u32(contentNumber), u16(part), u8(flag != 0 ? 1 : 0)});
}

std::uint32_t ClientInterface::reflectUtility()
{
    return JOB::Result_Void;
}

// ---- models

template <class Model, class Spec>
std::uint32_t ClientInterface::createWithSpec(Model*& out, const char* name, std::uint32_t infoEvent, Spec spec,
                                              std::uint16_t part)
{
    // If the name is already served, the result is Existing even when the served model is of
    // another type and out is null. Callers therefore have to test the pointer, not just the
    // result code.
    bool found = false;
    out = shareServed<Model>(getEventPortManager(), name, found);
    if (found)
        return CreateResult_Existing;
    if constexpr (std::is_same_v<Spec, VoiceModelSpec>) {
        // The answer and the spec order their counts differently: the last two change places. An
        // answer of 1 part, 8 elements and 2 insertion blocks becomes {1, 2, 8}. The vector form
        // of createClientVoiceParameterModel makes the same swap and has to stay in step. Voices
        // are also built apart from the other models because their constructor takes the part.
        std::array<std::uint16_t, 3> counts{};
        if (queryCounts(*this, infoEvent, counts))
            spec = {counts[0], counts[2], counts[1]}; // the answer: parts, elements, insertion blocks
        out = new Model(getEventPortManager(), part, spec);
    } else {
        if constexpr (std::is_same_v<Spec, MultiModelSpec>) {
            std::array<std::uint16_t, 3> counts{};
            if (queryCounts(*this, infoEvent, counts))
                spec = {counts[0], counts[1], counts[2]};
        } else if constexpr (std::is_same_v<Spec, WaveformModelSpec>) {
            std::array<std::uint16_t, 3> counts{};
            if (queryCounts(*this, infoEvent, counts))
                spec = {counts[0], counts[1], counts[2]};
        } else if constexpr (std::is_same_v<Spec, MasterModelSpec>) {
            std::array<std::uint16_t, 1> counts{};
            if (queryCounts(*this, infoEvent, counts))
                spec.zoneSum = counts[0];
        } else if constexpr (std::is_same_v<Spec, RemoteModelSpec>) {
            std::array<std::uint16_t, 1> counts{};
            if (queryCounts(*this, infoEvent, counts))
                spec.controllerSum = counts[0];
        } else if constexpr (std::is_same_v<Spec, SystemModelSpec>) {
            // Just the three answered fields are assigned, so the rest of the spec keeps its
            // defaults. Assigning a whole new spec, as the multi and waveform branches do, would
            // lose them.
            std::array<std::uint16_t, 3> counts{};
            if (queryCounts(*this, infoEvent, counts)) {
                spec.audioInputPartSum = counts[0];
                spec.microTuningSum = counts[1];
                spec.quickSetupSum = counts[2];
            }
        }
        out = new Model(getEventPortManager(), spec);
    }
    // The model is started after it has its final sizes. NewWithSpec is returned whether those
    // came from the engine or from the defaults, so the code does not reveal that a query failed.
    startClient(out, name);
    return CreateResult_NewWithSpec;
}

std::uint32_t ClientInterface::createClientVoiceParameterModel(VoiceParameterModel*& out, std::uint16_t part)
{
    if (part >= voiceModelParts) {
        out = nullptr;
        return CreateResult_New; // no model has that name: nothing handed out
    }
    return createWithSpec(out, Names::voiceModelNames[part], EvtTyp_GetInfoFromVoiceModel, defaultVoiceSpec, part);
}

std::uint32_t ClientInterface::createClientMultiParameterModel(MultiParameterModel*& out)
{
    return createWithSpec(out, Names::MultiModelName, EvtTyp_GetInfoFromMultiModel, defaultMultiSpec, 0);
}

std::uint32_t ClientInterface::createClientWaveParameterModel(WaveParameterModel*& out)
{
    return createWithSpec(out, Names::WaveformModelName, EvtTyp_GetInfoFromWaveModel, defaultWaveSpec, 0);
}

std::uint32_t ClientInterface::createClientMasterParameterModel(MasterParameterModel*& out)
{
    return createWithSpec(out, Names::MasterModelName, EvtTyp_GetInfoFromMasterModel, defaultMasterSpec, 0);
}

std::uint32_t ClientInterface::createClientRemoteParameterModel(RemoteParameterModel*& out)
{
    return createWithSpec(out, Names::RemoteModelName, EvtTyp_GetInfoFromRemoteModel, defaultRemoteSpec, 0);
}

std::uint32_t ClientInterface::createClientSystemParameterModel(SystemParameterModel*& out)
{
    return createWithSpec(out, Names::SystemModelName, EvtTyp_GetInfoFromSystemModel, defaultSystemSpec, 0);
}

std::uint32_t ClientInterface::createClientArpeggioParameterModel(ArpeggioParameterModel*& out)
{
    bool found = false;
    out = shareServed<ArpeggioParameterModel>(getEventPortManager(), Names::ArpeggioModelName, found);
    if (found)
        return CreateResult_Existing;
    // Arpeggio and additional models are built without a spec, so the engine is not asked for
    // counts and the result is New instead of NewWithSpec.
    out = new ArpeggioParameterModel(getEventPortManager());
    startClient(out, Names::ArpeggioModelName);
    return CreateResult_New;
}

std::uint32_t ClientInterface::createClientAdditionalParameterModel(AdditionalParameterModel*& out)
{
    bool found = false;
    out = shareServed<AdditionalParameterModel>(getEventPortManager(), Names::AdditionalModelName, found);
    if (found)
        return CreateResult_Existing;
    out = new AdditionalParameterModel(getEventPortManager());
    startClient(out, Names::AdditionalModelName);
    return CreateResult_New;
}

// Drops the result code and reports failure as null, which is also the answer for part 16 and
// above.
VoiceParameterModel* ClientInterface::createClientVoiceParameterModel(std::uint16_t part)
{
    VoiceParameterModel* model = nullptr;
    createClientVoiceParameterModel(model, part);
    return model;
}

// Gives each model kind below a form without arguments that calls the reference form and returns
// the pointer. The caller cannot tell from it whether the model was shared or new, but releases it
// in the same way in both cases.
#define CMA_POINTER_FORM(Model, Kind)                                                                                  \
    Model* ClientInterface::createClient##Kind##ParameterModel()                                                       \
    {                                                                                                                  \
        Model* model = nullptr;                                                                                        \
        createClient##Kind##ParameterModel(model);                                                                     \
        return model;                                                                                                  \
    }

CMA_POINTER_FORM(MultiParameterModel, Multi)
CMA_POINTER_FORM(WaveParameterModel, Wave)
CMA_POINTER_FORM(MasterParameterModel, Master)
CMA_POINTER_FORM(RemoteParameterModel, Remote)
CMA_POINTER_FORM(SystemParameterModel, System)
CMA_POINTER_FORM(ArpeggioParameterModel, Arpeggio)
CMA_POINTER_FORM(AdditionalParameterModel, Additional)

#undef CMA_POINTER_FORM

VoiceParameterModel* ClientInterface::createClientMetronomeParameterModel()
{
    bool found = false;
    VoiceParameterModel* model =
        shareServed<VoiceParameterModel>(getEventPortManager(), Names::MetronomeModelName, found);
    if (found)
        return model;
    // No query is made: the sizes are the fixed metronome ones and the part number is 16. As in
    // the other forms, a name held by another kind of model yields null.
    model = new VoiceParameterModel(getEventPortManager(), metronomePart, metronomeClientSpec);
    startClient(model, Names::MetronomeModelName);
    return model;
}

// Refills the vector with one model per part, from part 0 up, and returns how many entries it
// made. A count of 20 is cut to the 16 parts that have names.
std::uint16_t ClientInterface::createClientVoiceParameterModel(std::vector<VoiceParameterModel*>& models,
                                                               std::uint16_t count)
{
    // Whatever the vector held is released first, so pointers copied from it earlier must not be
    // used after this call.
    destroyClientVoiceParameterModel(models);
    const std::uint16_t parts = std::min(count, voiceModelParts);
    bool asked = false;
    VoiceModelSpec spec = defaultVoiceSpec;
    for (std::uint16_t part = 0; part < parts; ++part) {
        bool found = false;
        VoiceParameterModel* model =
            shareServed<VoiceParameterModel>(getEventPortManager(), Names::voiceModelNames[part], found);
        if (!found) {
            // The engine is asked once at most, and not at all when every part is already served.
            // If the query fails, the defaults are used for the remaining parts too, without
            // another try.
            if (!asked) {
                // The first answer sizes every part of this call.
                std::array<std::uint16_t, 3> counts{};
                if (queryCounts(*this, EvtTyp_GetInfoFromVoiceModel, counts))
                    spec = {counts[0], counts[2], counts[1]};
                asked = true;
            }
            model = new VoiceParameterModel(getEventPortManager(), part, spec);
            startClient(model, Names::voiceModelNames[part]);
        }
        // A null from a name held by another kind is stored as well, so that the index in the
        // vector stays equal to the part number. Users of the vector have to allow for such
        // entries.
        models.push_back(model);
    }
    return parts;
}

void ClientInterface::destroyClientVoiceParameterModel(VoiceParameterModel* model, std::uint16_t)
{
    ModelSrv::ModelRoot::releaseModel(model);
}

// The vector is emptied after the release, so a second call with it finds nothing to release
// again.
void ClientInterface::destroyClientVoiceParameterModel(std::vector<VoiceParameterModel*>& models)
{
    for (VoiceParameterModel* model : models)
        ModelSrv::ModelRoot::releaseModel(model);
    models.clear();
}

// Releases a model obtained from the matching createClient function. It should not be given a
// pointer from a get...Model() function, because the destructor releases those through its own
// fields and the same reference would be given back twice.
#define CMA_RELEASE(Model, Kind)                                                                                       \
    void ClientInterface::destroyClient##Kind##ParameterModel(Model* model)                                            \
    {                                                                                                                  \
        ModelSrv::ModelRoot::releaseModel(model);                                                                      \
    }

CMA_RELEASE(MultiParameterModel, Multi)
CMA_RELEASE(WaveParameterModel, Wave)
CMA_RELEASE(MasterParameterModel, Master)
CMA_RELEASE(RemoteParameterModel, Remote)
CMA_RELEASE(SystemParameterModel, System)
CMA_RELEASE(ArpeggioParameterModel, Arpeggio)
CMA_RELEASE(AdditionalParameterModel, Additional)
CMA_RELEASE(VoiceParameterModel, Metronome)

#undef CMA_RELEASE

AdditionalParameterModel* ClientInterface::getAddModel()
{
    // Fetched on first use and kept for later calls; the object owns it until destruction. If
    // creation gives null the field stays null, so the next call tries again. The other
    // single-model getters below work alike.
    if (additionalModel == nullptr)
        createClientAdditionalParameterModel(additionalModel);
    return additionalModel;
}

SystemParameterModel* ClientInterface::getSysModel()
{
    if (systemModel == nullptr)
        createClientSystemParameterModel(systemModel);
    return systemModel;
}

MultiParameterModel* ClientInterface::getMltModel()
{
    if (multiModel == nullptr)
        createClientMultiParameterModel(multiModel);
    return multiModel;
}

ArpeggioParameterModel* ClientInterface::getArpModel()
{
    if (arpeggioModel == nullptr)
        createClientArpeggioParameterModel(arpeggioModel);
    return arpeggioModel;
}

MasterParameterModel* ClientInterface::getMstModel()
{
    if (masterModel == nullptr)
        createClientMasterParameterModel(masterModel);
    return masterModel;
}

RemoteParameterModel* ClientInterface::getRmtModel()
{
    if (remoteModel == nullptr)
        createClientRemoteParameterModel(remoteModel);
    return remoteModel;
}

WaveParameterModel* ClientInterface::getWvfModel()
{
    if (waveformModel == nullptr)
        createClientWaveParameterModel(waveformModel);
    return waveformModel;
}

VoiceParameterModel* ClientInterface::getMtrModel()
{
    if (metronomeModel == nullptr)
        metronomeModel = createClientMetronomeParameterModel();
    return metronomeModel;
}

VoiceParameterModel* ClientInterface::getVceModel(std::uint16_t part)
{
    const auto found = voiceModels.find(part);
    if (found != voiceModels.end())
        return found->second;
    VoiceParameterModel* model = nullptr;
    createClientVoiceParameterModel(model, part);
    // The result is stored even when it is null, so a part that could not be served once keeps
    // answering null from the map. This differs from the single-model getters, which try again.
    voiceModels.emplace(part, model);
    return model;
}

// ---- editor-state selections

namespace {

// Issues a write and does not pass its result on. Success from the reflect calls built on it means
// that the model was there and the writes were made, not that each value was accepted.
void writeForced(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, true);
}

// With fromServer true this asks the server rather than the local copy, in spite of the name. The
// value starts at 0, which is what callers get if the read stores nothing.
std::uint8_t readLocal(ModelParams<std::uint8_t>& block, std::uint16_t index, bool fromServer)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, fromServer);
    return value;
}

} // namespace

std::uint32_t ClientInterface::reflectVoice(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program)
{
    AdditionalParameterModel* additional = getAddModel();
    if (additional == nullptr)
        return JOB::Result_UnknownError;
    // Three separate writes, bank first and program last. Between them the editor state holds a
    // mixture of the old and new selection.
    writeForced(additional->voice.param8, bankMsbIndex, bankMsb);
    writeForced(additional->voice.param8, bankLsbIndex, bankLsb);
    writeForced(additional->voice.param8, programIndex, program);
    return JOB::Result_Success;
}

std::uint32_t ClientInterface::reflectVoice(std::uint8_t bank, std::uint8_t program)
{
    if (bank > lastVoiceBank)
        return JOB::Result_ArgumentError;
    return reflectVoice(voiceBankSelTable[bank].msb, voiceBankSelTable[bank].lsb, program);
}

std::uint32_t ClientInterface::reflectPerf(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program)
{
    AdditionalParameterModel* additional = getAddModel();
    if (additional == nullptr)
        return JOB::Result_UnknownError;
    writeForced(additional->performance.param8, bankMsbIndex, bankMsb);
    writeForced(additional->performance.param8, bankLsbIndex, bankLsb);
    writeForced(additional->performance.param8, programIndex, program);
    // A performance selection also keeps the program under the current number, which reflectVoice
    // does not do.
    writeForced(additional->performance.param8, currentNumberIndex, program);
    return JOB::Result_Success;
}

std::uint32_t ClientInterface::reflectPerf(std::uint8_t bank, std::uint8_t program)
{
    if (bank > lastPerformanceBank)
        return JOB::Result_ArgumentError;
    return reflectPerf(multiBankSelTable[bank].msb, multiBankSelTable[bank].lsb, program);
}

std::uint32_t ClientInterface::reflectMix(std::uint8_t number)
{
    AdditionalParameterModel* additional = getAddModel();
    if (additional == nullptr)
        return JOB::Result_UnknownError;
    writeForced(additional->multi.param8, multiProgramIndex, number);
    // The number goes to two parameters, the multi's program and its MIDI out number, so the two
    // agree after each selection made here.
    writeForced(additional->multi.param8, multiMidiOutNumberIndex, number);
    return JOB::Result_Success;
}

std::uint32_t ClientInterface::reflectMaster(std::uint8_t number)
{
    AdditionalParameterModel* additional = getAddModel();
    if (additional == nullptr)
        return JOB::Result_UnknownError;
    writeForced(additional->master.param8, 0, number);
    return JOB::Result_Success;
}

std::uint32_t ClientInterface::reflectRemote(std::uint8_t number)
{
    AdditionalParameterModel* additional = getAddModel();
    if (additional == nullptr)
        return JOB::Result_UnknownError;
    writeForced(additional->remote.param8, 0, number);
    return JOB::Result_Success;
}

std::uint32_t ClientInterface::reflectMixVoice(std::uint16_t part, std::uint8_t bankMsb, std::uint8_t bankLsb,
                                               std::uint8_t program)
{
    MultiParameterModel* multi = getMltModel();
    if (multi == nullptr)
        return JOB::Result_UnknownError;
    // Mix voices are written to the part itself in the multi model, not to the editor state. The
    // part is checked against the client copy's own count because it indexes the parts directly.
    if (part >= multi->getPartSum())
        return JOB::Result_ArgumentError;
    ModelParams<std::uint8_t>& voice = multi->parts[part].voice;
    writeForced(voice, 0, bankMsb);
    writeForced(voice, 1, bankLsb);
    writeForced(voice, 2, program);
    return JOB::Result_Success;
}

std::uint32_t ClientInterface::reflectMixVoice(std::uint16_t part, std::uint8_t bank, std::uint8_t program)
{
    if (bank > lastPartVoiceBank)
        return JOB::Result_ArgumentError;
    return reflectMixVoice(part, voiceBankSelTable[bank].msb, voiceBankSelTable[bank].lsb, program);
}

std::uint32_t ClientInterface::reflectPerfVoice(std::uint16_t part, std::uint8_t bankMsb, std::uint8_t bankLsb,
                                                std::uint8_t program)
{
    // A performance's parts are held in the same multi model as a mix's, so the write is
    // identical. What differs is the short form below, which refuses bank 16 where reflectMixVoice
    // takes it.
    return reflectMixVoice(part, bankMsb, bankLsb, program);
}

std::uint32_t ClientInterface::reflectPerfVoice(std::uint16_t part, std::uint8_t bank, std::uint8_t program)
{
    if (bank > lastVoiceBank)
        return JOB::Result_ArgumentError;
    return reflectMixVoice(part, voiceBankSelTable[bank].msb, voiceBankSelTable[bank].lsb, program);
}

std::uint32_t ClientInterface::comparisonLeaf(bool begin, bool performance)
{
    AdditionalParameterModel* additional = getAddModel();
    if (additional == nullptr)
        return JOB::Result_UnknownError;
    // The flag is taken from the server, so the decision does not rest on a local copy that may
    // lag behind. Beginning requires 0 and ending requires 1; otherwise the call returns DoNothing
    // and writes nothing, so a second begin in a row has no effect once the flag is 1.
    const std::uint8_t flag = readLocal(additional->common.param8, commonCompareStateFlag, true);
    if (flag != (begin ? 0 : 1))
        return JOB::Result_DoNothing;
    const std::uint8_t value = begin ? 1 : 0;
    if (performance)
        additional->performance.tryComparison.set(value, false);
    else
        additional->multi.tryComparison.set(value, false);
    return JOB::Result_Success;
}

std::uint32_t ClientInterface::beginComparisonOfMulti()
{
    // Begins the comparison by writing the tryComparison leaf, after testing the state.
    // changeComparisonOfMulti sends an event instead and makes no such test.
    return comparisonLeaf(true, false);
}

std::uint32_t ClientInterface::endComparisonOfMulti()
{
    return comparisonLeaf(false, false);
}

std::uint32_t ClientInterface::beginComparisonOfPerf()
{
    return comparisonLeaf(true, true);
}

std::uint32_t ClientInterface::endComparisonOfPerf()
{
    return comparisonLeaf(false, true);
}

bool ClientInterface::checkModeCompare()
{
    AdditionalParameterModel* additional = getAddModel();
    // Uses the local copy, without the server read that comparisonLeaf() makes, and answers false
    // when there is no editor state to look at.
    return additional != nullptr && readLocal(additional->common.param8, commonCompareStateFlag, false) == 1;
}

bool ClientInterface::checkSequencerPlay()
{
    AdditionalParameterModel* additional = getAddModel();
    // The answer is true when playing is ruled out: no editor state, sequencer not enabled, or its
    // play/stop value at the stopped code 252. It is false just when the sequencer is enabled and
    // that value is something else.
    if (additional == nullptr)
        return true;
    if (readLocal(additional->multi.param8, multiSequencerEnableIndex, false) == 0)
        return true;
    return readLocal(additional->multi.param8, multiSequencerPlayStopIndex, false) == sequencerStopped;
}

// ---- ModelInterface

ModelInterface::ModelInterface(EvtSrv::EventPortManager* manager, const char* location)
    : ClientInterface(manager, location)
{
}

ModelInterface::~ModelInterface() = default;

// Takes bytes and a ready-made mask in place of separate flags. A nonzero first argument chooses
// the whole initialisation and the others are then ignored.
std::uint32_t ModelInterface::jobVoiceInitNormal(std::uint8_t all, std::uint8_t f1, std::uint8_t f2, std::uint8_t mask)
{
    if (all != 0)
        return ClientInterface::jobVoiceInitNormal();
    // The mask is split into flags which the base class packs again in the same order: 0x05 sets
    // the flags for bits 0 and 2 and is sent as 5. The base class name is needed in the call,
    // since this class's own function of that name hides the inherited ones.
    auto bit = [mask](int n) { return ((mask >> n) & 1) != 0; };
    return ClientInterface::jobVoiceInitNormal(f1 != 0, f2 != 0, bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6),
                                               bit(7));
}

std::uint32_t ModelInterface::jobVoiceInitDrum(std::uint8_t all, std::uint8_t f1, std::uint8_t f2, std::uint8_t f3,
                                               std::uint8_t value)
{
    if (all != 0)
        return ClientInterface::jobVoiceInitDrum();
    return ClientInterface::jobVoiceInitDrum(f1 != 0, f2 != 0, f3 != 0, value);
}

std::uint32_t ModelInterface::jobMixInit(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint16_t partMask,
                                         std::uint8_t audioPartMask)
{
    // Sends its arguments as they are, including the second cell, which both ClientInterface forms
    // fix at 0, and a full byte of audio part bits where the form with separate flags can send
    // just 0 or 1.
    return request(false, EvtTyp_JobMixInit, 1, {u8(a), u8(b), u8(c), u16(partMask), u8(audioPartMask)});
}

} // namespace CMA
