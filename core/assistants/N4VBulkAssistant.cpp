/*
 * Expands compact tables of block addresses into a queue and drains it one step per call, in
 * either direction. To transmit, it hands the bulk dump assistant a request made up here, which
 * the assistant answers towards the instrument; to receive, it sends such requests out through the
 * bridge. Queue, total weight, current kind and direction are shared by both paths, so a transfer
 * is cleared, filled, then stepped until a step answers false. The progress compares the weight
 * still queued with the total taken at the last fill. Refusals travel a separate way, from the
 * message watch through the adapter.
 */
#include "core/assistants/N4VBulkAssistant.h"

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/BulkMsgType.h"
#include "core/assistants/EditorSendBridges.h"
#include "core/midi/BulkDump.h"
#include "core/midi/BulkDumpRequest.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/messages/MessageModel.h"
#include "platform/sysex/Dialect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace {

namespace Dialect = N4VEditorMidi::Dialect;

// A run of blocks of one kind: the address hi, mid..midLast, lo..loLast
// (one of the two ranges is a single value).
struct BulkRun {
    // Both ranges include their last value, so a run of a single block repeats the same number in
    // first and last.
    std::uint8_t hi, mid, midLast, lo, loLast;
    int kind;
};

// Stands for the header of part 0's voice, normal or drum.
constexpr int kVoiceHeader = -1;

// Carries no kind, so reaching the end of a list announces nothing.
constexpr BulkRun kEndRun{0x11, 0x00, 0x00, 0x00, 0x00, BulkBlockAddress::kNoKind};
// Only the kind matters here: prepareBulk sees kVoiceHeader and queues a header constant in place
// of this address. The run still counts as one block in blockCount.
constexpr BulkRun kVoiceRun{0x0E, 0x0F, 0x0F, 0x00, 0x00, kVoiceHeader};

// 1 + 16 + 16 + 1 = 34 blocks. The sixteen 0E 30 headers come before the sixteen 0E 31 blocks, and
// requestNextBlock relies on that order to send the headers in one go.
constexpr BulkRun kType0[] = {
    {0x0E, 0x5F, 0x5F, 0x00, 0x00, 0}, {0x0E, 0x30, 0x30, 0x00, 0x0F, 0}, {0x0E, 0x31, 0x31, 0x00, 0x0F, 0}, kEndRun};
// Has no end run: the last step sends 00 55 00 and the queue is empty.
constexpr BulkRun kType1[] = {{0x00, 0x50, 0x55, 0x00, 0x00, 1}};
constexpr BulkRun kType2[] = {
    {0x00, 0x03, 0x04, 0x00, 0x00, 2}, {0x00, 0x20, 0x21, 0x00, 0x00, 2}, {0x00, 0x40, 0x40, 0x00, 0x00, 2}, kEndRun};
constexpr BulkRun kType3[] = {kVoiceRun, kEndRun};
constexpr BulkRun kType4[] = {{0x0E, 0x0A, 0x0A, 0x00, 0x7F, 4}, {0x71, 0x0A, 0x0A, 0x00, 0x00, 4}, kEndRun};
constexpr BulkRun kType5[] = {{0x0E, 0x0B, 0x0B, 0x00, 0x7F, 5}, {0x71, 0x0B, 0x0B, 0x00, 0x00, 5}, kEndRun};
constexpr BulkRun kType6[] = {{0x0E, 0x0C, 0x0C, 0x00, 0x7F, 6}, {0x71, 0x0C, 0x0C, 0x00, 0x00, 6}, kEndRun};
constexpr BulkRun kType7[] = {{0x0E, 0x28, 0x28, 0x00, 0x1F, 7}, {0x71, 0x28, 0x28, 0x00, 0x00, 7}, kEndRun};
constexpr BulkRun kType8[] = {
    {0x71, 0x00, 0x09, 0x00, 0x00, 8}, {0x71, 0x21, 0x21, 0x00, 0x00, 8}, {0x71, 0x20, 0x20, 0x00, 0x00, 8}, kEndRun};
// The kind changes along the list as 8, 4, 5, 6, 8, 7, so a whole pass announces six kinds, kind 8
// twice. No block carries kind 9 itself.
constexpr BulkRun kType9[] = {{0x71, 0x00, 0x08, 0x00, 0x00, 8}, {0x71, 0x0A, 0x0A, 0x00, 0x00, 4},
                              {0x71, 0x0B, 0x0B, 0x00, 0x00, 5}, {0x71, 0x0C, 0x0C, 0x00, 0x00, 6},
                              {0x71, 0x09, 0x09, 0x00, 0x00, 8}, {0x71, 0x21, 0x21, 0x00, 0x00, 8},
                              {0x71, 0x20, 0x20, 0x00, 0x00, 8}, {0x71, 0x28, 0x28, 0x00, 0x00, 7}};
constexpr BulkRun kType11[] = {{0x70, 0x20, 0x20, 0x00, 0x7F, 11}};
constexpr BulkRun kType12[] = {{0x70, 0x10, 0x10, 0x00, 0x0F, 12}};

// The block lists by bulk type; type 10 has none (a mixing voice is added
// block by block).
constexpr std::array<std::span<const BulkRun>, 13> kBulkTypes{
    kType0, kType1, kType2, kType3, kType4, kType5, kType6, kType7, kType8, kType9, {}, kType11, kType12,
};
// The position in the array is the bulk type, which prepareBulk uses directly as index; an entry
// put in the middle would shift the types after it.
static_assert(kBulkTypes.size() == 13);

// Multiplies the sizes of the two inclusive ranges, hence the + 1: lo 00 to 7F gives 128 blocks,
// and with the two single runs after it type 4 has 130.
constexpr std::size_t blockCount(std::span<const BulkRun> runs)
{
    std::size_t count = 0;
    for (const BulkRun& run : runs)
        count += std::size_t{1} * (run.midLast - run.mid + 1) * (run.loLast - run.lo + 1);
    return count;
}
static_assert(blockCount(kType0) == 34 && blockCount(kType1) == 6 && blockCount(kType2) == 6 &&
              blockCount(kType3) == 2 && blockCount(kType4) == 130 && blockCount(kType7) == 34 &&
              blockCount(kType8) == 13 && blockCount(kType9) == 16 && blockCount(kType11) == 128 &&
              blockCount(kType12) == 16);

// addBulkBlock's selectors: the block 0E mid number and its kind.
struct BlockSelector {
    // A selector is not a bulk type: selector 9 queues blocks of kind 4, whereas bulk type 9 is a
    // whole list.
    int which;
    std::uint8_t mid;
    int kind;
};
// Kind 10 of the last entry is one that isAnnounced leaves out, so mixing voice blocks are
// transferred without a kind change being told.
constexpr BlockSelector kSelectors[] = {
    {9, 0x0A, 4}, {10, 0x0B, 5}, {11, 0x0C, 6}, {15, 0x28, 7}, {16, 0x31, 10},
};
static_assert(std::size(kSelectors) == 5);
// The selector after whose block the one end block follows.
constexpr int kMixingVoiceSelector = 16;

// Compares the address alone and leaves the kind aside, so an end block is found whichever way it
// was queued.
bool isEndBlock(const BulkBlockAddress& block)
{
    return block.hi == BulkBlocks::kEnd.hi && block.mid == BulkBlocks::kEnd.mid && block.lo == BulkBlocks::kEnd.lo;
}

// Headers of the multi's voice blocks, requested without waiting.
bool isVoiceHeaderRequest(const BulkBlockAddress& block)
{
    return block.hi == 0x0E && block.mid == 0x30;
}

// With these weights type 0 totals 10 + 16 x 1 + 16 x 10 + 10 = 196; the end block counts 10 like
// an ordinary one.
int weightOf(const BulkBlockAddress& block)
{
    return isVoiceHeaderRequest(block) ? 1 : 10;
}

// The kinds whose start the facade is told of.
bool isAnnounced(int kind)
{
    // Leaves out 9 and 10 as well as the value for no kind.
    return (kind >= 0 && kind <= 8) || kind == 11 || kind == 12;
}

N4VEditorMidi::Address addressOf(const BulkBlockAddress& block)
{
    return N4VEditorMidi::Address(block.hi, block.mid, block.lo);
}

// The ids of the bulk dump assistant's refusals (checksum, receive switch,
// device number, damaged or incomplete, mode, mixing voices full).
constexpr std::uint16_t kFirstRefusal = 40;
// Both bounds belong to the range; the constructor's callback passes on ids 40 to 46 and drops the
// others.
constexpr std::uint16_t kLastRefusal = 46;

// Hears every id the bulk dump assistant shows, on the thread that shows it.
class BulkMessageWatch final : public CMA::MessageReceiver {
public:
    // Registers under the same model name as the message model the constructor creates, which is
    // how the ids reach it. heard must hold a callable, since updateMessageId calls it untested.
    BulkMessageWatch(EvtSrv::EventPortManager* manager, std::function<void(std::uint16_t)> heard)
        : CMA::MessageReceiver(manager, CMA::BDA::ModelName)
        , m_heard(std::move(heard))
    {
    }
    void updateMessageId(std::uint16_t id) override { m_heard(id); }

private:
    std::function<void(std::uint16_t)> m_heard;
};

} // namespace

// A null model leaves the bulk dump assistant null, but adapter and bridge are still created.
// Requests therefore go straight to the bridge, while the transmit and receive steps test for the
// assistant first.
CN4VBulkAssistant::CN4VBulkAssistant(CMA::Assistant* model, EvtSrv::EventPortManager* manager,
                                     ModelServiceIMemAPI* memory)
    : m_model(model)
    , m_adapter(new CBridgeToIMemAPI(memory))
{
    if (m_model != nullptr) {
        // The receivers of all six events share one list, filled before the bulk dump assistant is
        // given its address.
        for (std::uint32_t event : {CMA::EvtTyp_ReflectOfVoice, CMA::EvtTyp_ReflectOfMulti, CMA::EvtTyp_ReflectOfSystem,
                                    CMA::EvtTyp_StoreOfVoice, CMA::EvtTyp_StoreOfMix, CMA::EvtTyp_StoreOfMixVoice})
            m_model->getJobReceiver(event, m_jobReceivers);
        m_messages = std::make_unique<CMA::MessageModelInterface>(manager, CMA::BDA::ModelName, true);
        m_messageWatch = std::make_unique<BulkMessageWatch>(manager, [this](std::uint16_t id) {
            // The id may be shown outside a receiveBulkDump call, for example while a block is
            // transmitted; m_hearing keeps such an id from the facade. It is atomic because the
            // watch runs on whichever thread shows the id.
            if (m_hearing && id >= kFirstRefusal && id <= kLastRefusal)
                m_adapter->reportBulkRefusal(id);
        });
        m_bulkDumpAssistant = new BDA::BulkDumpAssistant(manager, &m_jobReceivers, m_model->getBulkReceiver(),
                                                         m_model->getJobTools(), m_model->getWork(), false);
    }
    // Built last because it takes the assistant's pointer, which is null without a model.
    m_bulkBridge = new CEditorSendBulk(m_bulkDumpAssistant, memory);
}

CN4VBulkAssistant::~CN4VBulkAssistant()
{
    // Tears down in reverse: the bridge was given the assistant's pointer, and the assistant uses
    // the message model and the receiver list, so each user goes before what it uses.
    delete m_bulkBridge;
    delete m_bulkDumpAssistant;
    m_bulkDumpAssistant = nullptr;
    // The watch reports through the adapter: it goes first.
    m_messageWatch.reset();
    m_messages.reset();
    delete m_adapter;
    m_queue.clear();
}

// Leaves m_totalWeight alone; whoever appends has to recompute it afterwards, or the progress is
// measured against an old total.
void CN4VBulkAssistant::append(const BulkBlockAddress& block)
{
    m_queue.push_back(block);
}

int CN4VBulkAssistant::queueWeight() const
{
    int weight = 0;
    for (const BulkBlockAddress& block : m_queue)
        weight += weightOf(block);
    return weight;
}

// Adds behind whatever is already queued. The total is then taken from the whole queue, so filling
// during a transfer starts the progress again at 0.
bool CN4VBulkAssistant::prepareBulk(int bulkType)
{
    // The sign is tested before the cast, and the range before the index is used. The empty list
    // of type 10 is refused here too.
    if (bulkType < 0 || static_cast<std::size_t>(bulkType) >= kBulkTypes.size() || kBulkTypes[bulkType].empty())
        return false;
    for (const BulkRun& run : kBulkTypes[bulkType]) {
        if (run.kind == kVoiceHeader) {
            // Part 0's voice type is read now, at filling; without a model or a voice the normal
            // header is queued.
            CMA::VoiceParameterModel* voice = m_model != nullptr ? m_model->getVoiceModel(0) : nullptr;
            const bool drum = voice != nullptr && voice->getVoiceType() == CMA::VoiceParameterModel::VoiceType_Drum;
            append(drum ? BulkBlocks::kDrumVoice : BulkBlocks::kNormalVoice);
            continue;
        }
        for (int mid = run.mid; mid <= run.midLast; ++mid)
            for (int lo = run.lo; lo <= run.loLast; ++lo)
                append(
                    BulkBlockAddress(run.hi, static_cast<std::uint8_t>(mid), static_cast<std::uint8_t>(lo), run.kind));
    }
    m_totalWeight = queueWeight();
    return true;
}

// number becomes the low address byte: selector 9 with number 3 queues 0E 0A 03 as kind 4.
bool CN4VBulkAssistant::addBulkBlock(int which, int number)
{
    const BlockSelector* selector = nullptr;
    for (const BlockSelector& s : kSelectors)
        if (s.which == which)
            selector = &s;
    if (selector == nullptr)
        return false;
    append(BulkBlockAddress(0x0E, selector->mid, static_cast<std::uint8_t>(number), selector->kind));
    // Moves the end block to the back each time, so three mixing voices give voice, voice, voice,
    // end and not an end after each. The other selectors queue no end block.
    if (which == kMixingVoiceSelector) {
        m_queue.remove_if(isEndBlock);
        append(BulkBlocks::kEnd);
    }
    m_totalWeight = queueWeight();
    return true;
}

void CN4VBulkAssistant::clearBulk()
{
    m_queue.clear();
    m_totalWeight = 0;
    m_requesting = true;
}

// A block counts as done once it is taken off the queue, not when its answer arrives. For type 0,
// after the first block: (196 - 186) * 100 / 196 = 5.
int CN4VBulkAssistant::progress() const
{
    // Also keeps the division below from dividing by zero.
    if (m_totalWeight == 0)
        return 0;
    if (m_queue.empty())
        return 100;
    const int done = (m_totalWeight - queueWeight()) * 100 / m_totalWeight;
    return done == 100 ? 99 : done;
}

// The queue must not be empty; both callers test that first. The block is copied before pop_front
// destroys it, and a new kind is told before the block is sent.
BulkBlockAddress CN4VBulkAssistant::takeFirst()
{
    const BulkBlockAddress block = m_queue.front();
    m_queue.pop_front();
    if (block.kind != m_currentBulkType) {
        m_currentBulkType = block.kind;
        if (isAnnounced(block.kind))
            m_adapter->emitBulkTypeChange(static_cast<Bulk::BulkType>(block.kind));
    }
    return block;
}

// Builds the request the instrument would have sent for this block and feeds it to the bulk dump
// assistant as if it had come in at the editor port.
bool CN4VBulkAssistant::transmitNextBlock()
{
    if (m_queue.empty()) {
        // Forgets the kind, so the next transfer announces its first block even when it is of the
        // same kind as the last one here.
        m_currentBulkType = BulkBlockAddress::kNoKind;
        return false;
    }
    m_requesting = false;
    const BulkBlockAddress block = takeFirst();
    // Nothing can be requested for the end block; it goes out directly over the bridge, which
    // works without the assistant too.
    if (isEndBlock(block))
        return sendBulkEnd();
    if (m_bulkDumpAssistant == nullptr)
        return false;
    N4VEditorMidi::CBulkDumpRequest request;
    request.setDeviceNumber(m_deviceNumber);
    request.setAddress(addressOf(block));
    const BDA::BulkMsgType taken = m_bulkDumpAssistant->receiveBulkDump(
        request.msg(), static_cast<std::uint32_t>(request.size()), BDA::DevicePort_Editor);
    // Success means the assistant recognised the message as a request; any other verdict is
    // answered as false.
    return taken == BDA::BulkMsg_Request;
}

// One call may send many requests. For type 0 the first call asks for 0E 5F 00, the second for all
// sixteen 0E 30 headers and then 0E 31 00, and the next fifteen for one block each; the call after
// that finds just the end block and answers false.
bool CN4VBulkAssistant::requestNextBlock()
{
    if (m_queue.empty()) {
        m_currentBulkType = BulkBlockAddress::kNoKind;
        return false;
    }
    m_requesting = true;
    while (!m_queue.empty()) {
        const BulkBlockAddress block = takeFirst();
        if (isEndBlock(block))
            continue;
        N4VEditorMidi::CBulkDumpRequest request;
        request.setDeviceNumber(m_deviceNumber);
        request.setAddress(addressOf(block));
        const bool sent = m_bulkBridge->sendChecked(request.msg(), static_cast<std::uint32_t>(request.size()));
        // A header lets the loop run on; the first other block ends the call, and its send result
        // is the answer.
        if (!isVoiceHeaderRequest(block))
            return sent;
    }
    // Reached when the rest of the queue was end blocks or headers: there is no further block to
    // wait for, even if headers have just been asked for.
    m_currentBulkType = BulkBlockAddress::kNoKind;
    return false;
}

bool CN4VBulkAssistant::sendBulkEnd()
{
    N4VEditorMidi::CBulkDump end;
    end.setDeviceNumber(m_deviceNumber);
    end.setAddress(addressOf(BulkBlocks::kEnd));
    // Set last, once device number and address are in place.
    end.setCheckSum();
    return m_bulkBridge->sendChecked(end.msg(), static_cast<std::uint32_t>(end.size()));
}

int CN4VBulkAssistant::receiveBulkDump(const unsigned char* bytes, unsigned length)
{
    if (m_bulkDumpAssistant == nullptr || bytes == nullptr)
        return BDA::BulkMsg_NotSysEx;
    // A request is only classified here: the editor answers none from this
    // road. Every other message goes to the assistant, which refuses a
    // damaged block (and shows that it did) as well as it takes a sound one.
    if (length > static_cast<unsigned>(Dialect::kDeviceBytePos) &&
        Dialect::kindOf(bytes[Dialect::kDeviceBytePos]) == Dialect::kKindBulkDumpRequest)
        return m_bulkDumpAssistant->checkBulkDumpMessage(bytes, length);
    // Opens the window in which refusals are reported. transmitNextBlock calls the same assistant
    // method without it, so its messages stay unreported.
    m_hearing = true;
    const BDA::BulkMsgType type = m_bulkDumpAssistant->receiveBulkDump(bytes, length, BDA::DevicePort_Editor);
    m_hearing = false;
    return type;
}
