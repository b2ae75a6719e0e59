// The content layouts: the item lists of a multi, a voice, a master and a
// remote, the searches over them, the item writers and readers of the live
// models and the whole layouts between a buffer and a temporary set.

#include "parammodel/jobs/JobTools.h"

#include "content/Data.h"
#include "modeltree/ModelNode.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace CMA {

// One item of a layout: a node image, a count, the counted images or a
// fixed pair of images; the search position it answers (or none); for the
// voice, whether it is a placeholder outside Voice, resp. while the
// arpeggio is left alone.
struct JobTools::LayoutItem {
    // Count reads the number that later Counted items use, until another Count replaces it; Pair
    // is two records with no number ahead of them. None is compared with the wanted position like
    // any other value, so no SearchPos may be -1. The searches step over an item in the same way
    // whatever its placeholder flags say.
    enum Kind : std::uint8_t { Node, Count, Counted, Pair };
    static constexpr int None = -1;
    Kind kind;
    int position;
    bool placeholderOutsideVoice = false;
    bool placeholderWithoutArpeggio = false;
};

namespace {

using Item = JobTools::LayoutItem;

// The order is that of the temporary multi writer and reader below, so a change has to be made in
// all three. The single count serves both the parts and the arpeggio parts.
constexpr Item multiLayout[] = {
    {Item::Node, JobTools::Common},
    {Item::Node, JobTools::Reverb},
    {Item::Node, JobTools::Chorus},
    {Item::Node, JobTools::Insertion},
    {Item::Node, JobTools::MasterEq},
    {Item::Node, JobTools::MasterEffect},
    {Item::Count, Item::None},
    {Item::Counted, JobTools::Part},
    {Item::Pair, JobTools::AudioInputPart},
    {Item::Node, JobTools::ArpeggioCommon},
    {Item::Counted, JobTools::ArpeggioPart},
};
static_assert(std::size(multiLayout) == 11);

// Must match the temporary voice writer and reader below. The insertion comes before reverb and
// chorus here, not after them as in a multi, and the one count covers the elements alone.
constexpr Item voiceLayout[] = {
    {Item::Node, JobTools::Common},
    {Item::Node, JobTools::Insertion},
    {Item::Node, JobTools::Reverb, true},
    {Item::Node, JobTools::Chorus, true},
    {Item::Count, Item::None},
    {Item::Counted, JobTools::Element},
    {Item::Node, JobTools::PartEq, true},
    {Item::Node, JobTools::ArpeggioCommon, true, true},
    {Item::Node, JobTools::ArpeggioPart, false, true},
    {Item::Node, Item::None}, // audition
};
static_assert(std::size(voiceLayout) == 10);

// Neither the count nor the zones carry a position, so a search over this layout can answer just
// the common node.
constexpr Item masterLayout[] = {
    {Item::Node, JobTools::Common}, {Item::Count, Item::None}, {Item::Counted, Item::None}};
static_assert(std::size(masterLayout) == 3);
constexpr Item remoteLayout[] = {
    {Item::Node, JobTools::Common}, {Item::Count, Item::None}, {Item::Counted, Item::None}};
static_assert(std::size(remoteLayout) == 3);

// Audio input records are stored without a count, so readers and writers both have to deal with
// exactly this many, whatever the model has.
constexpr std::uint32_t audioInputItems = 2;
constexpr std::uint16_t voiceElementCount = 22; // "Number of Element"
constexpr std::uint16_t arpeggioReflect = 0;    // common flag "Reflect"
constexpr std::uint16_t metronomePart = 16;
constexpr std::uint32_t normalElements = 8;

// The type link of effect blocks off for its lifetime; afterwards each
// block's updaters see the loaded type.
class TypeLinkOff {
public:
    // Keep the object's scope around the read and nothing more: the work that follows the load
    // happens in the destructor. Blocks without a description are passed over here and there
    // alike.
    explicit TypeLinkOff(std::initializer_list<ModelParams<std::uint16_t>*> list)
        : blocks(list)
    {
        for (ModelParams<std::uint16_t>* block : blocks)
            if (block->getSpec() != nullptr)
                block->getSpec()->setTypeLink(false);
    }
    ~TypeLinkOff()
    {
        for (ModelParams<std::uint16_t>* block : blocks) {
            if (block->getSpec() == nullptr)
                continue;
            // The link comes back on before the updaters run, so they see the block in its normal
            // state. This goes block by block in list order: the first block's updaters run while
            // the second one's link is still off.
            block->getSpec()->setTypeLink(true);
            (void)block->sendInitialize(block->getRoot());
        }
    }
    // A copy's destructor would switch the links on early and send the initialisation a second
    // time.
    TypeLinkOff(const TypeLinkOff&) = delete;
    TypeLinkOff& operator=(const TypeLinkOff&) = delete;

private:
    std::vector<ModelParams<std::uint16_t>*> blocks;
};

// The A/D insertion's two effect blocks keep their stored parameters while
// read is applied, then their updaters see the loaded types.
template <class Read> void withInsertionLinksOff(ADInsertionNode& insertion, Read read)
{
    // With fewer than two blocks the list is empty and read still runs. Both branches are
    // temporaries that initialise link in place, which the deleted copy constructor makes
    // necessary.
    TypeLinkOff link(insertion.blocks.getElementCount() >= 2
                         ? TypeLinkOff({&insertion.blocks[0].param16, &insertion.blocks[1].param16})
                         : TypeLinkOff({}));
    // The link object lives until the function returns, so the updaters run after the whole record
    // is in.
    read();
}

// A master EQ image is stored as it is, without the type correction.
template <class Read> void withEqCorrectionOff(MasterEqNode& eq, Read read)
{
    eq.param8.changeCorrectType(false);
    read();
    // The correction is set to on rather than back to its former state, so these calls must not be
    // nested.
    eq.param8.changeCorrectType(true);
}

// The multi and arpeggio part that goes with a voice part (the metronome's
// is part 0's).
std::uint16_t partOfVoice(std::uint16_t part)
{
    // Parts 0 to 15 map to themselves; 16 and anything above give 0, so the result is always a
    // valid index for sixteen parts.
    return part < metronomePart ? part : 0;
}

void setReflect(ArpeggioParameterModel& arpeggio, std::uint8_t value)
{
    // Raised to 1 just before arpeggio data is applied and put back to 0 afterwards, in the
    // temporary readers as well as in the start and finish methods.
    arpeggio.commonFlag.param8.writeValue(&value, arpeggioReflect, true);
}

// "Number of Element", within the nodes the voice has.
std::uint32_t elementSum(VoiceParameterModel& voice)
{
    std::uint8_t count = 0;
    voice.common.param8.readValue(&count, voiceElementCount, false);
    // A stored count of 12 with 8 nodes gives 8. The writers use this both as the count and as the
    // loop limit, so the number in the data fits the records after it.
    return std::min<std::uint32_t>(count, voice.elements.getElementCount());
}

} // namespace

// ---- effect records

// Reads an effect node's record with its block's type link off, so that the
// stored type keeps its stored parameters.
template <class Node> void JobTools::readEffectRecord(ContSrv::Data* data, Node& node)
{
    // Declared before the read and destroyed after it, so the type's updaters run once the whole
    // record is in, also when the read failed.
    TypeLinkOff link({&node.param16});
    applyRecord(data, node, true);
}

// ---- searches

bool JobTools::searchLayout(ContSrv::Data* data, const LayoutItem* items, std::size_t itemSum, SearchPos position,
                            std::uint16_t index)
{
    if (data == nullptr)
        return false;
    // Each search starts from the beginning and gives up the former position. On true the data
    // stands at the start of the wanted record, ready for an item reader; on false the position
    // means nothing.
    data->rewind();
    // Stays 0 until a Count item is met, so a Counted item ahead of it would have no records.
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < itemSum; ++i) {
        const LayoutItem& item = items[i];
        const bool wanted = item.position == position;
        switch (item.kind) {
        case LayoutItem::Node:
            if (wanted)
                return true;
            skipData(data);
            break;
        case LayoutItem::Count:
            // Without a valid count the length of the items that follow is unknown, so the search
            // cannot go on.
            if (!readCount(data, count))
                return false;
            break;
        case LayoutItem::Counted:
        case LayoutItem::Pair: {
            const std::uint32_t sum = item.kind == LayoutItem::Pair ? audioInputItems : count;
            // For multi part 3 of 16, the six nodes are stepped over, the count is read and three
            // more records are skipped. Index 20 skips no more than the 16 that exist and then
            // fails.
            const std::uint32_t skip = wanted ? std::min<std::uint32_t>(index, sum) : sum;
            // The error test ends the loop at the end of the data, however large the stored count
            // is.
            for (std::uint32_t n = 0; n < skip && !data->hasReadError(); ++n)
                skipData(data);
            if (wanted)
                return index < sum && !data->hasReadError();
            break;
        }
        }
        // Checked after each item, so that a cut off layout is not taken for one whose later items
        // are in place.
        if (data->hasReadError())
            return false;
    }
    // Reached when no item answers the position, such as the master EQ in a voice layout, after
    // walking all the items.
    return false;
}

bool JobTools::multiSearchHead(ContSrv::Data* data, SearchPos position, std::uint16_t index)
{
    return searchLayout(data, multiLayout, std::size(multiLayout), position, index);
}

bool JobTools::voiceSearchHead(ContSrv::Data* data, SearchPos position, std::uint16_t index)
{
    return searchLayout(data, voiceLayout, std::size(voiceLayout), position, index);
}

// ---- item writers of the live models

void JobTools::serializeDataFromMultiCommonNode(ContSrv::Data* data)
{
    // This writer and the ones below do not look for a place in the data: the order of the calls
    // is the order of the records, so a caller building a layout has to follow its table.
    serializeDataFromOptionalNode(data, getMultiModel()->common);
}
void JobTools::serializeDataFromMultiReverbNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getMultiModel()->reverb);
}
void JobTools::serializeDataFromMultiChorusNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getMultiModel()->chorus);
}
void JobTools::serializeDataFormMultiInsertionNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getMultiModel()->adInsertion);
}
void JobTools::serializeDataFromMultiMasterEqNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getMultiModel()->masterEq);
}
void JobTools::serializeDataFromMultiMasterEffectNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getMultiModel()->masterEffect);
}
void JobTools::serializeDataFromMultiPartNode(ContSrv::Data* data, std::uint16_t part)
{
    MultiParameterModel* multi = getMultiModel();
    // A part the model lacks writes nothing, not even a placeholder, so the caller has to stay
    // within the parts for the records after it to keep their places.
    if (part < multi->parts.getElementCount())
        serializeDataFromOptionalNode(data, multi->parts[part]);
}
void JobTools::serializeDataFromMultiPartEqNode(ContSrv::Data* data, std::uint16_t part)
{
    MultiParameterModel* multi = getMultiModel();
    // The part's EQ is a record of its own because the voice layout carries it without the rest of
    // the part.
    if (part < multi->parts.getElementCount())
        serializeDataFromOptionalNode(data, multi->parts[part].eq);
}
void JobTools::serializeDataFromMultiAudioInputPartNode(ContSrv::Data* data, std::uint16_t index)
{
    MultiParameterModel* multi = getMultiModel();
    if (index < multi->audioInputParts.getElementCount())
        serializeDataFromOptionalNode(data, multi->audioInputParts[index]);
}
void JobTools::serializeDataFromVoiceCommonNode(ContSrv::Data* data, std::uint16_t part)
{
    if (VoiceParameterModel* voice = getVoiceModel(part))
        serializeDataFromOptionalNode(data, voice->common);
}
void JobTools::serializeDataFromVoiceInsertionNode(ContSrv::Data* data, std::uint16_t part)
{
    if (VoiceParameterModel* voice = getVoiceModel(part))
        serializeDataFromOptionalNode(data, voice->insertion);
}
void JobTools::serializeDataFromVoiceAuditionNode(ContSrv::Data* data, std::uint16_t part)
{
    if (VoiceParameterModel* voice = getVoiceModel(part))
        serializeDataFromOptionalNode(data, voice->audition);
}
void JobTools::serializeDataFromVoiceElementNode(ContSrv::Data* data, std::uint16_t part, std::uint16_t element)
{
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice != nullptr && element < voice->elements.getElementCount())
        serializeDataFromOptionalNode(data, voice->elements[element]);
}
void JobTools::serializeDataFromVoiceElementSum(ContSrv::Data* data, std::uint16_t part)
{
    // The number is limited to the nodes that exist, so it may be lower than the voice's own
    // parameter. The caller has to follow it with just as many element records.
    if (VoiceParameterModel* voice = getVoiceModel(part))
        writeCount(data, elementSum(*voice));
}
void JobTools::serializeDataFromArpeggioCommonNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getArpeggioModel()->common);
}
void JobTools::serializeDataFromArpeggioPartNode(ContSrv::Data* data, std::uint16_t part)
{
    ArpeggioParameterModel* arpeggio = getArpeggioModel();
    if (part < arpeggio->parts.getElementCount())
        serializeDataFromOptionalNode(data, arpeggio->parts[part]);
}
void JobTools::serializeDataFromSystemNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getSystemModel()->system);
}
void JobTools::serializeDataFromSystemMasterEqNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getSystemModel()->masterEq);
}
void JobTools::serializeDataFromSystemMasterEffectNode(ContSrv::Data* data)
{
    serializeDataFromOptionalNode(data, getSystemModel()->masterEffect);
}

// ---- item readers of the live models

void JobTools::deserializeDataToMultiCommonNode(ContSrv::Data* data)
{
    applyRecord(data, getMultiModel()->common, true);
}

void JobTools::deserializeDataToMultiReverbNode(ContSrv::Data* data, std::uint16_t part)
{
    readEffectRecord(data, getMultiModel()->reverb);
    // Sent after readEffectRecord has returned, when the type link is on again and the updaters
    // have run. The part goes into the message alone; the reverb belongs to the whole multi.
    messageTools->sendTgiBulkMultiEffect(static_cast<std::uint8_t>(part));
}

void JobTools::deserializeDataToMultiChorusNode(ContSrv::Data* data, std::uint16_t part)
{
    readEffectRecord(data, getMultiModel()->chorus);
    messageTools->sendTgiBulkMultiEffect(static_cast<std::uint8_t>(part));
}

void JobTools::deserializeDataToMultiInsertionNode(ContSrv::Data* data)
{
    ADInsertionNode& insertion = getMultiModel()->adInsertion;
    // The updaters of both insertion blocks have run by the time this returns, so the bulk message
    // below goes out with the loaded types in place.
    withInsertionLinksOff(insertion, [&] { applyRecord(data, insertion, true); });
    messageTools->sendTgiBulkInsertion(0);
}

void JobTools::deserializeDataToMultiMasterEqNode(ContSrv::Data* data)
{
    MasterEqNode& eq = getMultiModel()->masterEq;
    withEqCorrectionOff(eq, [&] { applyRecord(data, eq, true); });
}

void JobTools::deserializeDataToMultiMasterEffectNode(ContSrv::Data* data)
{
    readEffectRecord(data, getMultiModel()->masterEffect);
}

void JobTools::deserializeDataToSystemInsertionNode(ContSrv::Data* data)
{
    ADInsertionNode& insertion = getSystemModel()->adInsertion;
    // The same type handling as for the multi's insertion, but no bulk message follows.
    withInsertionLinksOff(insertion, [&] { applyRecord(data, insertion, true); });
}

void JobTools::deserializeDataToSystemMasterEqNode(ContSrv::Data* data)
{
    MasterEqNode& eq = getSystemModel()->masterEq;
    withEqCorrectionOff(eq, [&] { applyRecord(data, eq, true); });
}

void JobTools::deserializeDataToSystemMasterEffectNode(ContSrv::Data* data)
{
    readEffectRecord(data, getSystemModel()->masterEffect);
}

void JobTools::deserializeDataToMultiPartNode(ContSrv::Data* data, std::uint16_t part)
{
    MultiParameterModel* multi = getMultiModel();
    // A part without a node is reported as a read error on the data instead of being stepped over,
    // so a caller that checks the data after several items notices it.
    if (part < multi->parts.getElementCount())
        applyRecord(data, multi->parts[part], true);
    else
        data->raiseReadError();
}

void JobTools::deserializeDataToMultiPartEqNode(ContSrv::Data* data, std::uint16_t part)
{
    MultiParameterModel* multi = getMultiModel();
    if (part < multi->parts.getElementCount())
        applyRecord(data, multi->parts[part].eq, true);
    else
        data->raiseReadError();
}

void JobTools::deserializeDataToMultiAudioInputPartNode(ContSrv::Data* data, std::uint16_t index)
{
    MultiParameterModel* multi = getMultiModel();
    if (index < multi->audioInputParts.getElementCount())
        applyRecord(data, multi->audioInputParts[index], true);
    else
        data->raiseReadError();
}

void JobTools::deserializeDataToVoiceInsertionNode(ContSrv::Data* data, std::uint16_t part)
{
    VoiceParameterModel* voice = voiceForRecord(data, part);
    if (voice == nullptr)
        return;
    {
        // The inner scope ends the type link guard before the bulk message is sent, so the message
        // follows the updaters.
        VoiceParameterModel::InsertionNode& insertion = voice->insertion;
        // The node's own block is always guarded; the two effect blocks join it when both exist.
        // All the links are off before the first value is applied.
        TypeLinkOff link(
            insertion.blocks.getElementCount() >= 2
                ? TypeLinkOff({&insertion.param16, &insertion.blocks[0].param16, &insertion.blocks[1].param16})
                : TypeLinkOff({&insertion.param16}));
        applyRecord(data, insertion, true);
    }
    messageTools->sendTgiBulkInsertion(static_cast<std::uint8_t>(part));
}

void JobTools::deserializeDataToArpeggioPartNode(ContSrv::Data* data, std::uint16_t part)
{
    ArpeggioParameterModel* arpeggio = getArpeggioModel();
    // The caller puts startDeserializeDataToArpeggio and its finish around such reads; this method
    // does not touch the flag.
    if (part < arpeggio->parts.getElementCount())
        applyRecord(data, arpeggio->parts[part], true);
    else
        data->raiseReadError();
}

void JobTools::startDeserializeDataToArpeggio()
{
    // Holds the flag up over several item reads, so it needs finishDeserializeDataToArpeggio
    // afterwards on error paths too, or the flag stays at 1.
    setReflect(*getArpeggioModel(), 1);
}

void JobTools::finishDeserializeDataToArpeggio()
{
    setReflect(*getArpeggioModel(), 0);
}

// ---- skip-to: the present values again

namespace {

// Runs the updaters of every parameter of block in [first, last] that its
// description publishes (all of them with every), with the stored value.
template <class T> void renotify(ModelParams<T>& block, std::uint16_t first, std::uint16_t last, bool every = false)
{
    // The bounds are inclusive and also limited by the block: a last of 20 on a block of 10 ends
    // at index 9. The wider counter cannot wrap round when last is 65535.
    for (std::uint32_t i = first; i <= last && i < block.getElementSum(); ++i) {
        const auto index = static_cast<std::uint16_t>(i);
        // A block without a description has nothing to say what is published, so its parameters
        // are all sent.
        if (!every && block.getSpec() != nullptr && !block.getSpec()->isPublished(index))
            continue;
        // The updaters are run for the current index, so it has to be set first. It is left at the
        // last parameter sent.
        block.setCurrentIndex(index);
        block.notifyUpdaters(true);
    }
}

// These are inclusive last indices, one less than the number of values: 0 to 20 makes 21.
constexpr std::uint16_t effectLast = 20;      // type header and 16 parameters
constexpr std::uint16_t insertionLLast = 36;  // 37 parameters
constexpr std::uint16_t voiceCommonLast = 92; // 93 parameters
constexpr std::uint16_t elementLast = 136;    // 137 parameters
constexpr std::uint16_t elementKeptParam = 1; // kept unless the waveform is set

} // namespace

// A multi effect's present values again: the effect block with its type
// link off, then the node's own few parameters.
template <class Node> static void renotifyEffect(Node& node, std::uint16_t ownLast)
{
    {
        // Off while the stored type is sent again, so that the type does not replace the stored
        // parameters. The scope ends before the node's own values, so the block's updaters come
        // first.
        TypeLinkOff link({&node.param16});
        renotify(node.param16, 0, effectLast);
    }
    // The node's own parameters are sent whether published or not.
    renotify(node.param8, 0, ownLast, true);
}

void JobTools::skipDataToMultiReverbNode(ContSrv::Data* data, std::uint16_t part)
{
    // Steps over the record so that the next item is read from its right place. Null is allowed
    // and then the live values are simply sent again.
    if (data != nullptr)
        skipData(data);
    // The live reverb is left as it was; none of the record's values reach it.
    renotifyEffect(getMultiModel()->reverb, 1); // return, pan
    messageTools->sendTgiBulkMultiEffect(static_cast<std::uint8_t>(part));
}

void JobTools::skipDataToMultiChorusNode(ContSrv::Data* data, std::uint16_t part)
{
    if (data != nullptr)
        skipData(data);
    renotifyEffect(getMultiModel()->chorus, 2); // return, pan, chorus to reverb
    messageTools->sendTgiBulkMultiEffect(static_cast<std::uint8_t>(part));
}

void JobTools::skipDataToVoiceCommonNode(ContSrv::Data* data, std::uint16_t part)
{
    // Done before the voice is looked up, so the data moves on even when the part has no voice and
    // the following items stay in step.
    if (data != nullptr)
        skipData(data);
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice == nullptr)
        return;
    // Held off so that sending the stored values again does not pass for a change of voice type.
    // It is switched on again before the message, and nothing may return in between.
    coreModel->enableVoiceTypeChangeUpdater(false);
    renotify(voice->common.param8, 0, voiceCommonLast);
    coreModel->enableVoiceTypeChangeUpdater(true);
    messageTools->sendTgiBulkVoice(static_cast<std::uint8_t>(part));
}

void JobTools::skipDataToVoiceInsertionNode(ContSrv::Data* data, std::uint16_t part)
{
    if (data != nullptr)
        skipData(data);
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice == nullptr)
        return;
    VoiceParameterModel::InsertionNode& insertion = voice->insertion;
    // Goes from the node's own parameter to its main block and then to the two effect blocks. Each
    // block has its own guard, so its updaters are done before the next one starts.
    renotify(insertion.param8, 0, 0, true);
    {
        TypeLinkOff link({&insertion.param16});
        renotify(insertion.param16, 0, insertionLLast);
    }
    for (std::uint16_t b = 0; b < insertion.blocks.getElementCount() && b < 2; ++b) {
        TypeLinkOff link({&insertion.blocks[b].param16});
        renotify(insertion.blocks[b].param16, 0, effectLast);
    }
    messageTools->sendTgiBulkInsertion(static_cast<std::uint8_t>(part));
}

void JobTools::skipDataToVoiceElementNode(ContSrv::Data* data, std::uint16_t part, std::uint16_t element)
{
    if (data != nullptr)
        skipData(data);
    VoiceParameterModel* voice = getVoiceModel(part);
    // Tested after the skip, so an element the voice lacks still uses up its record.
    if (voice == nullptr || element >= voice->elements.getElementCount())
        return;
    VoiceParameterModel::ElementNode& node = voice->elements[element];
    // With the correction and the waveform updates off, the values go out as they are stored and
    // do not change each other on the way. Both are switched on again in reverse order before the
    // message.
    node.param8.changeCorrectType(false);
    enableWaveformChangeFromParamUpdate(part, element, false);
    renotify(node.param8, 0, elementLast, true);
    // The waveform number is sent last, after the parameters around it.
    renotify(node.param16, 0, 0, true);
    enableWaveformChangeFromParamUpdate(part, element, true);
    node.param8.changeCorrectType(true);
    messageTools->sendTgiBulkVoice(static_cast<std::uint8_t>(part));
}

// ---- initialisers

void JobTools::initializeDataToMultiReverbNode(std::uint16_t part)
{
    getMultiModel()->reverb.initialize(true);
    messageTools->sendTgiBulkMultiEffect(static_cast<std::uint8_t>(part));
}

void JobTools::initializeDataToMultiChorusNode(std::uint16_t part)
{
    getMultiModel()->chorus.initialize(true);
    messageTools->sendTgiBulkMultiEffect(static_cast<std::uint8_t>(part));
}

void JobTools::initializeDataToVoiceCommonNode(std::uint16_t part, std::uint8_t voiceType)
{
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice == nullptr)
        return;
    // The new type is written together with its defaults, so the type change updater must not act
    // on it half way. As in the skip method, it is on again before the message.
    coreModel->enableVoiceTypeChangeUpdater(false);
    voice->common.initialize(voiceType, true);
    coreModel->enableVoiceTypeChangeUpdater(true);
    messageTools->sendTgiBulkVoice(static_cast<std::uint8_t>(part));
}

void JobTools::initializeDataToVoiceInsertionNode(std::uint16_t part)
{
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice == nullptr)
        return;
    voice->insertion.initialize(true);
    messageTools->sendTgiBulkInsertion(static_cast<std::uint8_t>(part));
}

// Without waveform, parameter 1 and the waveform number keep their present values and the rest go
// to their defaults. With it, those two are reset as well.
void JobTools::initializeDataToVoiceElementNode(std::uint16_t part, std::uint16_t element, bool waveform)
{
    VoiceParameterModel* voice = getVoiceModel(part);
    if (voice == nullptr || element >= voice->elements.getElementCount())
        return;
    VoiceParameterModel::ElementNode& node = voice->elements[element];
    // The defaults go in one at a time, so the correction is off to keep each value from being
    // adjusted to neighbours that are still the old ones.
    node.param8.changeCorrectType(false);
    enableWaveformChangeFromParamUpdate(part, element, false);
    ModelSrv::ModelRoot* root = node.param8.getRoot();
    // Asked once before the loop, so that all the values of the element take the same way in.
    const bool direct = node.param8.storesDirectly(root);
    for (std::uint16_t i = 0; i <= elementLast && i < node.param8.getElementSum(); ++i) {
        std::uint8_t value = 0;
        // The kept value is read and written back rather than left out, so it passes through the
        // same store as the others.
        if (i == elementKeptParam && !waveform) {
            node.param8.readValue(&value, i, false);
        } else {
            // The default is that of the current index, so the index has to be set before it is
            // asked for.
            node.param8.setCurrentIndex(i);
            value = node.param8.getCurrentDefault();
        }
        if (direct)
            node.param8.storeDirectly(value, i, root, true);
        else
            node.param8.writeValue(&value, i, true);
    }
    std::uint16_t wave = 0;
    if (waveform) {
        node.param16.setCurrentIndex(0);
        wave = node.param16.getCurrentDefault();
    } else {
        node.param16.readValue(&wave, 0, false);
    }
    // Written while the waveform updates are still off, and written even if unchanged, as with the
    // kept parameter.
    node.param16.writeValue(&wave, 0, true);
    enableWaveformChangeFromParamUpdate(part, element, true);
    node.param8.changeCorrectType(true);
    messageTools->sendTgiBulkVoice(static_cast<std::uint8_t>(part));
}

// ---- whole layouts and temporary sets

std::uint32_t JobTools::serializeMultiDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                             std::uint32_t partCount)
{
    if (model == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    MultiParameterModel& multi = *model->getMultiModel();
    ArpeggioParameterModel& arpeggio = *model->getArpeggioModel();
    // One count stands for both the parts and the arpeggio parts, so it is the smallest of the
    // three: 16 asked for, with 16 parts and 8 arpeggio parts, stores 8 of each.
    const std::uint32_t parts =
        std::min<std::uint32_t>({partCount, multi.parts.getElementCount(), arpeggio.parts.getElementCount()});
    // The list is in layout order; moving a node here would shift what the searches and the reader
    // find.
    for (ModelSrv::ModelNode* node : std::initializer_list<ModelSrv::ModelNode*>{
             &multi.common, &multi.reverb, &multi.chorus, &multi.adInsertion, &multi.masterEq, &multi.masterEffect})
        serializeDataFromOptionalNode(data, *node);
    writeCount(data, parts);
    for (std::uint16_t i = 0; i < parts; ++i)
        serializeDataFromOptionalNode(data, multi.parts[i]);
    for (std::uint16_t i = 0; i < audioInputItems; ++i) {
        // The data always holds two places. For a part the model lacks, a place is stepped over
        // with part 0 standing in for it, so the arpeggio records still begin where the reader
        // looks for them.
        if (i < multi.audioInputParts.getElementCount())
            serializeDataFromOptionalNode(data, multi.audioInputParts[i]);
        else
            skipData(data, multi.audioInputParts[0]);
    }
    serializeDataFromOptionalNode(data, arpeggio.common);
    // No second count is written: the reader uses the one ahead of the multi parts again.
    for (std::uint16_t i = 0; i < parts; ++i)
        serializeDataFromOptionalNode(data, arpeggio.parts[i]);
    // Left at the start, so that the data can be read straight away.
    data->rewind();
    return JOB::Result_Success;
}

std::uint32_t JobTools::serializeVoiceDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                             std::uint16_t part)
{
    VoiceParameterModel* voice = getTemporaryVoiceModel(model, part);
    if (voice == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    MultiParameterModel& multi = *model->getMultiModel();
    ArpeggioParameterModel& arpeggio = *model->getArpeggioModel();
    // The metronome voice, part 16, is stored with the EQ and the arpeggio part of part 0.
    const std::uint16_t partIndex = partOfVoice(part);
    serializeDataFromOptionalNode(data, voice->common);
    serializeDataFromOptionalNode(data, voice->insertion);
    // Reverb and chorus come from the multi, since a voice has no such nodes of its own here, and
    // travel with the voice.
    serializeDataFromOptionalNode(data, multi.reverb);
    serializeDataFromOptionalNode(data, multi.chorus);
    // Taken once for both the count and the loop, so the two cannot differ.
    const std::uint32_t elements = elementSum(*voice);
    writeCount(data, elements);
    for (std::uint16_t e = 0; e < elements; ++e)
        serializeDataFromOptionalNode(data, voice->elements[e]);
    serializeDataFromOptionalNode(data, multi.parts[partIndex].eq);
    serializeDataFromOptionalNode(data, arpeggio.common);
    serializeDataFromOptionalNode(data, arpeggio.parts[partIndex]);
    serializeDataFromOptionalNode(data, voice->audition);
    data->rewind();
    return JOB::Result_Success;
}

std::uint32_t JobTools::serializeMasterDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data)
{
    MasterParameterModel* master = getTemporaryMasterModel(model);
    if (master == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    serializeDataFromOptionalNode(data, master->common);
    // The model's own number of zones is stored, not a fixed one; the reader copes with more or
    // fewer.
    writeCount(data, master->zone.getElementCount());
    for (std::uint16_t z = 0; z < master->zone.getElementCount(); ++z)
        serializeDataFromOptionalNode(data, master->zone[z]);
    data->rewind();
    return JOB::Result_Success;
}

std::uint32_t JobTools::serializeRemoteDataFromTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data)
{
    RemoteParameterModel* remote = getTemporaryRemoteModel(model);
    if (remote == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    serializeDataFromOptionalNode(data, remote->common);
    writeCount(data, remote->controllers.getElementCount());
    for (std::uint16_t c = 0; c < remote->controllers.getElementCount(); ++c)
        serializeDataFromOptionalNode(data, remote->controllers[c]);
    data->rewind();
    return JOB::Result_Success;
}

// The accessor is asked just for indices below fit, so it may index its nodes without a test. A
// count of 20 with a fit of 16 applies 16 records and steps over 4; a count of 4 leaves the nodes
// from 4 on as they were. A count of 0 succeeds if there was no earlier error.
template <class NodeAt>
bool JobTools::readItems(ContSrv::Data* data, std::uint32_t count, std::uint32_t fit, NodeAt nodeAt)
{
    // Counts come from users' files: what the model has no node for is
    // stepped over (each step needs a whole item, so a huge count ends at
    // the end of the data).
    for (std::uint32_t i = 0; i < count && !data->hasReadError(); ++i) {
        if (i < fit)
            applyRecord(data, nodeAt(static_cast<std::uint16_t>(i)), true);
        else
            skipData(data);
    }
    return !data->hasReadError();
}

std::uint32_t JobTools::deserializeMultiDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                             std::uint32_t& partCount)
{
    if (model == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    data->seek(data->tell(), 0); // a fresh start: no earlier read error
    MultiParameterModel& multi = *model->getMultiModel();
    ArpeggioParameterModel& arpeggio = *model->getArpeggioModel();
    // Records go into the set as they are read, so after an error result the set may be partly
    // loaded and should not be used.
    applyRecord(data, multi.common, true);
    readEffectRecord(data, multi.reverb);
    readEffectRecord(data, multi.chorus);
    withInsertionLinksOff(multi.adInsertion, [&] { applyRecord(data, multi.adInsertion, true); });
    withEqCorrectionOff(multi.masterEq, [&] { applyRecord(data, multi.masterEq, true); });
    readEffectRecord(data, multi.masterEffect);
    std::uint32_t count = 0;
    // Catches an error from any of the six records above before a number is taken from the wrong
    // place.
    if (data->hasReadError() || !readCount(data, count))
        return JOB::Result_OpenContentsError;
    // This is the number in the data, which may exceed the parts the model has. It is set before
    // the parts are read, so it is also changed when a later record fails, but not when an earlier
    // one does.
    partCount = count;
    if (!readItems(data, count, multi.parts.getElementCount(),
                   [&](std::uint16_t i) -> ModelSrv::ModelNode& { return multi.parts[i]; }))
        return JOB::Result_OpenContentsError;
    if (!readItems(data, audioInputItems, multi.audioInputParts.getElementCount(),
                   [&](std::uint16_t i) -> ModelSrv::ModelNode& { return multi.audioInputParts[i]; }))
        return JOB::Result_OpenContentsError;
    // The flag is up for the common record alone. It goes down before the error test, so a failed
    // read does not leave it set.
    setReflect(arpeggio, 1);
    applyRecord(data, arpeggio.common, true);
    setReflect(arpeggio, 0);
    // Uses the count of the multi parts again, as the layout has no other for the arpeggio parts.
    if (data->hasReadError() || !readItems(data, count, arpeggio.parts.getElementCount(),
                                           [&](std::uint16_t i) -> ModelSrv::ModelNode& { return arpeggio.parts[i]; }))
        return JOB::Result_OpenContentsError;
    return JOB::Result_Success;
}

std::uint32_t JobTools::deserializeVoiceDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data,
                                                             std::uint16_t part)
{
    VoiceParameterModel* voice = getTemporaryVoiceModel(model, part);
    if (voice == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    // Seeking to the present position clears an earlier read error without moving, so the checks
    // below speak for this read alone.
    data->seek(data->tell(), 0);
    MultiParameterModel& multi = *model->getMultiModel();
    ArpeggioParameterModel& arpeggio = *model->getArpeggioModel();
    const std::uint16_t partIndex = partOfVoice(part);
    // The record may bring another voice type; the updater stays off until the common node is
    // complete.
    model->enableVoiceTypeChangeUpdater(false);
    applyRecord(data, voice->common, true);
    model->enableVoiceTypeChangeUpdater(true);
    {
        VoiceParameterModel::InsertionNode& insertion = voice->insertion;
        TypeLinkOff link(
            insertion.blocks.getElementCount() >= 2
                ? TypeLinkOff({&insertion.param16, &insertion.blocks[0].param16, &insertion.blocks[1].param16})
                : TypeLinkOff({&insertion.param16}));
        applyRecord(data, insertion, true);
    }
    {
        // Both links are off until both records are in. Reverb and chorus are the set's multi
        // effects, so loading a voice overwrites them.
        TypeLinkOff link({&multi.reverb.param16, &multi.chorus.param16});
        applyRecord(data, multi.reverb, true);
        applyRecord(data, multi.chorus, true);
    }
    std::uint32_t count = 0;
    if (data->hasReadError() || !readCount(data, count))
        return JOB::Result_OpenContentsError;
    // A normal voice has 8 elements, a drum voice a node per key; the
    // elements are stored exactly as written, without interdependent
    // correction.
    const std::uint16_t nodes = voice->elements.getElementCount();
    // Asked after the common record has been applied, so that the limit follows the loaded voice.
    // A normal voice with a stored count of 10 applies 8 and steps over 2, even if the model has
    // more nodes.
    const std::uint32_t fit = voice->getVoiceType() == 0 ? std::min<std::uint32_t>(normalElements, nodes) : nodes;
    // Covers all the nodes, not just those that will be read, so the loop that switches the
    // correction on again needs no record of how far the read came.
    for (std::uint16_t e = 0; e < nodes; ++e)
        voice->elements[e].param8.changeCorrectType(false);
    const bool read =
        readItems(data, count, fit, [&](std::uint16_t e) -> ModelSrv::ModelNode& { return voice->elements[e]; });
    for (std::uint16_t e = 0; e < nodes; ++e)
        voice->elements[e].param8.changeCorrectType(true);
    // Tested after the correction is on again, so that a failed read does not leave the elements
    // without it.
    if (!read)
        return JOB::Result_OpenContentsError;
    // Goes to the multi part that belongs to the voice, part 0 for the metronome, just as the
    // writer took it from there.
    applyRecord(data, multi.parts[partIndex].eq, true);
    setReflect(arpeggio, 1);
    applyRecord(data, arpeggio.common, true);
    setReflect(arpeggio, 0);
    // The flag is already down here: it goes up for the arpeggio's common record and not for its
    // part.
    applyRecord(data, arpeggio.parts[partIndex], true);
    // Preset content has no audition record: voices that end before it
    // get the initial audition of their type, as a recall gives them.
    if (!data->hasReadError() && data->isEnd())
        voice->audition.initialize(voice->getVoiceType(), false);
    else
        applyRecord(data, voice->audition, true);
    // The one check for the EQ, arpeggio and audition records. Data that ends exactly after the
    // arpeggio part has no error and succeeds with the initial audition; data cut off inside a
    // record fails.
    return data->hasReadError() ? JOB::Result_OpenContentsError : JOB::Result_Success;
}

std::uint32_t JobTools::deserializeMasterDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data)
{
    MasterParameterModel* master = getTemporaryMasterModel(model);
    if (master == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    data->seek(data->tell(), 0);
    applyRecord(data, master->common, true);
    std::uint32_t count = 0;
    // The order matters: the count is read after the common record proved good, and the zones
    // after the count did. Zones beyond the stored count keep what they held.
    if (data->hasReadError() || !readCount(data, count) ||
        !readItems(data, count, master->zone.getElementCount(),
                   [&](std::uint16_t z) -> ModelSrv::ModelNode& { return master->zone[z]; }))
        return JOB::Result_OpenContentsError;
    return JOB::Result_Success;
}

std::uint32_t JobTools::deserializeRemoteDataToTemporaryModel(TemporaryCoreModel* model, ContSrv::Data* data)
{
    RemoteParameterModel* remote = getTemporaryRemoteModel(model);
    if (remote == nullptr || data == nullptr)
        return JOB::Result_UnknownError;
    data->seek(data->tell(), 0);
    applyRecord(data, remote->common, true);
    std::uint32_t count = 0;
    // As for a master: a failed step stops the ones after it, records beyond the model's
    // controllers are stepped over, and controllers beyond the stored count stay as they were.
    if (data->hasReadError() || !readCount(data, count) ||
        !readItems(data, count, remote->controllers.getElementCount(),
                   [&](std::uint16_t c) -> ModelSrv::ModelNode& { return remote->controllers[c]; }))
        return JOB::Result_OpenContentsError;
    return JOB::Result_Success;
}

} // namespace CMA
