/*
 * Writes the editor's model values as chunks of a ContSrv::ProjectFile bundle, and checks and
 * loads them again. For writing, addModelEntries, setEditorData and setFavoriteData list entries
 * in m_directory, and writeModelDataChunk later supplies the bytes of an entry. For reading,
 * checkDocument tests the structure first and then tries the model images on a scratch model set,
 * while extractModelEntries puts them into the edit. The current mode decides whether a multi-mode
 * or voice-mode kind is exchanged with the live model or with the memory's saved state. The model
 * and the memory are borrowed and must outlive the file object, whose destructor may still write.
 */
#include "core/assistants/EditorProjectFile.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/Server.h"
#include "core/assistants/BridgeToIMemAPI.h"
#include "core/assistants/N4VJobAssistant.h"
#include "modeltree/ModelParameters.h"
#include "modeltree/ModelPart.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace {

using ContSrv::ContRes_BadFileFormat;
using ContSrv::ContRes_Success;
using ContSrv::ContRes_UnknownError;
using ContSrv::ContRes_WriteError;

// The model kinds of a document: entry name and how many entries (numbered
// from 0) each has.
struct ModelKind {
    // Key of the kind in m_directory, and what sourceIn switches on to find the node.
    std::uint32_t type;
    std::string_view name;
    std::uint32_t count;
};
// Rows 25 to 27 and 31 to 33 are the same triple of multi, arpeggio and voice, once for multi mode
// and once for voice mode; voice mode has one voice where multi mode has 16. The range tests below
// and wholeMode in checkDocument need each triple to stay contiguous.
constexpr ModelKind kModelKinds[] = {
    {25, "MultiModel", 1},
    {26, "ArpeggioModel", 1},
    {27, "VoiceModel", 16},
    {28, "SystemModel", 1},
    {31, "VoiceModeMultiModel", 1},
    {32, "VoiceModeArpeggioModel", 1},
    {33, "VoiceModeVoiceModel", 1},
    {34, "MasterEqModel", 1},
    {35, "MasterEffectModel", 1},
    {36, "AdInsertionModel", 1},
    {37, "AudioInputModel", 2},
    {38, "BypassModel", 1},
    {41, "AdditionalCommonModel", 1},
    {42, "AdditionalPartsModel", 16},
};
static_assert(std::size(kModelKinds) == 14, "every model kind of the document");

// Kinds 29 and 40 are kept out of kModelKinds because they are plain bytes with no model node
// behind them.
constexpr std::uint32_t kEditorDataKind = 29;
constexpr std::uint32_t kFavoriteDataKind = 40;
constexpr std::string_view kEditorDataName = "EditorData";
constexpr std::string_view kFavoriteDataName = "FavoriteData";
constexpr std::string_view kEntryFilePrefix = "::";
// The editor modes an "EditorData" byte may name.
constexpr unsigned char kLastEditorMode = 4;
// Voice data is copied in pieces of this size.
constexpr std::uint64_t kCopyPiece = 4096;
// The elements a normal voice plays.
constexpr std::uint16_t kNormalVoiceElements = 8;
// The user bank of drum voices.
constexpr int kDrumUserBank = 15;
// The selected voice's bank select MSB, LSB and program number.
constexpr std::uint16_t kVoiceSelectionValues = 3;

// Callers also use a null result as the test that a kind has no model node, as with 29 and 40.
const ModelKind* modelKind(std::uint32_t type)
{
    for (const ModelKind& kind : kModelKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

bool isMultiModeKind(std::uint32_t type)
{
    return type >= 25 && type <= 27;
}

bool isVoiceModeKind(std::uint32_t type)
{
    return type >= 31 && type <= 33;
}

ContSrv::ProjectFile::EntryElement makeEntry(std::string_view name, std::uint32_t number, std::uint32_t size)
{
    ContSrv::ProjectFile::EntryElement entry;
    entry.name = std::string(name);
    // "VoiceModel" gives "::VoiceModel". The 16 voices share this file name and differ by their
    // number alone.
    entry.fileName = std::string(kEntryFilePrefix) + std::string(name);
    entry.number = number;
    entry.dataSize = size;
    return entry;
}

std::uint32_t serializeInto(ModelSrv::ModelPart* node, QByteArray& image)
{
    if (node == nullptr)
        return ContRes_UnknownError;
    const std::uint32_t size = node->getMemorySize(ModelSrv::ModelPartIndex_All);
    // The sizes must agree before serialize is called, because it gets a bare pointer and cannot
    // know where the buffer ends. A node whose size no longer matches the listed entry ends here
    // as a write error.
    if (size != static_cast<std::uint32_t>(image.size()))
        return ContRes_WriteError;
    return node->serialize(image.data(), ModelSrv::ModelPartIndex_All) == size ? ContRes_Success : ContRes_WriteError;
}

// Whether node holds exactly image: a value the node corrected on the way
// in (out of its range, or breaking a rule between values) or padding that
// is not zero reads back changed.
bool holdsImage(ModelSrv::ModelPart* node, const QByteArray& image)
{
    // The buffer starts as zeros, so bytes that serialize leaves alone compare as zero.
    QByteArray now(image.size(), '\0');
    return serializeInto(node, now) == ContRes_Success && now == image;
}

// A document loads only as it was written: an image that the node took
// only corrected is refused, and the caller puts the edit back as it was.
std::uint32_t storeImage(ModelSrv::ModelPart* node, const QByteArray& image)
{
    if (node == nullptr)
        return ContRes_UnknownError;
    // Tested before the node is touched, so an image of the wrong size changes nothing.
    if (static_cast<std::uint32_t>(image.size()) != node->getMemorySize(ModelSrv::ModelPartIndex_All))
        return ContRes_BadFileFormat;
    if (node->setMemoryImage(image.constData(), static_cast<std::uint32_t>(image.size()), false,
                             ModelSrv::ModelPartIndex_All) != ModelSrv::ModelRes_Success)
        return ContSrv::ContRes_ModelError;
    // The node already carries the new values at this point. A refusal here therefore leaves it
    // changed, unlike the size refusal above.
    return holdsImage(node, image) ? ContRes_Success : ContRes_BadFileFormat;
}

// Copies the three voice-selection values from one block to another.
void copyVoiceSelection(ModelSrv::ModelParameters<std::uint8_t>& from, ModelSrv::ModelParameters<std::uint8_t>& to)
{
    for (std::uint16_t i = 0; i < kVoiceSelectionValues; ++i) {
        std::uint8_t value = 0;
        // Index i means the same value in both blocks. A value that cannot be read is skipped, and
        // the target keeps its old one.
        if (from.readValue(&value, i, false) == ModelSrv::ModelRes_Success)
            to.writeValue(&value, i, false);
    }
}

// Whether part, a member of node's tree, holds the bytes of node's image
// that stand for it (where its memory lies within node's).
bool holdsSlice(ModelSrv::ModelPart* node, ModelSrv::ModelPart* part, const QByteArray& image)
{
    // The part's offset in the image is the distance between the two memory addresses. With node
    // at address 1000 and a 20-byte part at 1040, bytes 40 to 59 of the image are compared. A part
    // outside node's range has no such slice and answers false, which also keeps memcmp inside the
    // image.
    const auto* base = static_cast<const unsigned char*>(node->getMemory(ModelSrv::ModelPartIndex_All));
    const auto* at = static_cast<const unsigned char*>(part->getMemory(ModelSrv::ModelPartIndex_All));
    const std::uint32_t size = part->getMemorySize(ModelSrv::ModelPartIndex_All);
    if (base == nullptr || at == nullptr || at < base || at + size > base + image.size())
        return false;
    QByteArray now(static_cast<qsizetype>(size), '\0');
    return part->serialize(now.data(), ModelSrv::ModelPartIndex_All) == size &&
           std::memcmp(now.constData(), image.constData() + (at - base), size) == 0;
}

// As holdsImage for a voice, but for the elements a normal voice does not
// play, which nothing initialises or reads: only the voice's own values
// must stand as they came.
bool voiceHoldsImage(CMA::VoiceParameterModel* voice, const QByteArray& image)
{
    // The type is asked after the image was stored, so the voice is judged as it now stands. Types
    // other than 0 are compared whole, padding included.
    if (voice->getVoiceType() != 0)
        return holdsImage(voice, image);
    // With eight played elements, indices 0 to 7 are compared, and a difference in element 8 or
    // above does not refuse the voice. The minimum keeps the loop inside a model that has fewer.
    const std::uint16_t played = std::min(kNormalVoiceElements, voice->elements.getElementCount());
    for (std::uint16_t e = 0; e < played; ++e)
        if (!holdsSlice(voice, &voice->elements[e], image))
            return false;
    return holdsSlice(voice, &voice->common, image) && holdsSlice(voice, &voice->insertion, image) &&
           holdsSlice(voice, &voice->audition, image);
}

// A voice model stored with the correcting rules of its elements off, so
// the values stand as they come; refused as storeImage refuses.
std::uint32_t storeVoiceImage(CMA::VoiceParameterModel* voice, const QByteArray& image)
{
    if (voice == nullptr)
        return ContRes_UnknownError;
    if (static_cast<std::uint32_t>(image.size()) != voice->getMemorySize(ModelSrv::ModelPartIndex_All))
        return ContRes_BadFileFormat;
    const std::uint16_t elements = voice->elements.getElementCount();
    // The rules go off for every element, played or not, before the image is set. Left on, they
    // could change values on arrival, and the exact comparison below would refuse the voice.
    for (std::uint16_t e = 0; e < elements; ++e)
        voice->elements[e].param8.changeCorrectType(false);
    const bool stored = voice->setMemoryImage(image.constData(), static_cast<std::uint32_t>(image.size()), false,
                                              ModelSrv::ModelPartIndex_All) == ModelSrv::ModelRes_Success;
    // Compared while the rules are still off. Both outcomes are held in variables and no return
    // stands between the two loops, so a failed store also gets its rules switched on again.
    const bool exact = stored && voiceHoldsImage(voice, image);
    for (std::uint16_t e = 0; e < elements; ++e)
        voice->elements[e].param8.changeCorrectType(true);
    if (!stored)
        return ContSrv::ContRes_ModelError;
    return exact ? ContRes_Success : ContRes_BadFileFormat;
}

std::uint32_t readLastEntry(CEditorProjectFile& file, std::uint32_t type, QByteArray& bytes)
{
    // Each successful read replaces the one before, so the last entry listed wins. With no entry
    // of the kind the result is success and bytes stays as the caller passed it. On a failed read
    // it keeps the previous entry's data, if there was one.
    std::vector<ContSrv::ProjectFile::EntryElement> entries;
    file.getEntryList(entries, type, ContSrv::ContentNumber_All);
    for (const auto& entry : entries) {
        QByteArray data;
        const std::uint32_t result = file.readEntryData(entry, data);
        if (result != ContRes_Success)
            return result;
        bytes = data;
    }
    return ContRes_Success;
}

// The node of a model set (the editor's own or a scratch set) that an
// entry of the kind reads from and loads into; null for a number the kind
// does not have.
template <class Models> ModelSrv::ModelPart* sourceIn(Models& models, std::uint32_t type, std::uint32_t number)
{
    // Kinds with a single entry accept number 0 only.
    const bool first = number == 0;
    // The two modes share nodes: 25 and 31 give the same multi model, 26 and 32 the same arpeggio,
    // and 33 is the voice that 27 reaches with number 0. The node therefore does not tell which
    // mode its data belongs to; modelImage and loadModelImage settle that before they come here.
    switch (type) {
    case 25:
    case 31:
        return first ? models.getMultiModel() : nullptr;
    case 26:
    case 32:
        return first ? models.getArpeggioModel() : nullptr;
    case 27:
        // The range is tested on the 32-bit number before the cast: 65536 would narrow to 0 and
        // pass for the first voice. The element counts in cases 37 and 42 guard their casts the
        // same way.
        return number < 16 ? models.getVoiceModel(static_cast<std::uint16_t>(number)) : nullptr;
    case 33:
        return first ? models.getVoiceModel(0) : nullptr;
    case 28:
        return first ? &models.getSystemModel()->system : nullptr;
    case 34:
        return first ? &models.getSystemModel()->masterEq : nullptr;
    case 35:
        return first ? &models.getSystemModel()->masterEffect : nullptr;
    case 36:
        return first ? &models.getSystemModel()->adInsertion : nullptr;
    case 37: {
        auto& parts = models.getSystemModel()->audioInputParts;
        return number < parts.getElementCount() ? &parts[static_cast<std::uint16_t>(number)] : nullptr;
    }
    case 38:
        return first ? &models.getAdditionalModel()->bypass : nullptr;
    case 41:
        return first ? &models.getAdditionalModel()->common : nullptr;
    case 42: {
        auto& parts = models.getAdditionalModel()->parts;
        return number < parts.getElementCount() ? &parts[static_cast<std::uint16_t>(number)] : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

// --- CEditorProjectFile -------------------------------------------------------------

CEditorProjectFile::CEditorProjectFile(ContSrv::Data& buffer, std::uint32_t mode, ContSrv::Server* server,
                                       std::uint32_t baseNumber, std::uint32_t& result, CMA::Assistant* model,
                                       CBridgeToIMemAPI* memory)
    : ContSrv::ProjectFile(&buffer, mode, server, baseNumber, result)
    , m_model(model)
    , m_memory(memory)
{
}

// The write has to happen in this body, because once it ends virtual calls no longer reach this
// class. The result is dropped here, so a caller that needs to know whether writing worked calls
// writeBundle itself beforehand.
CEditorProjectFile::~CEditorProjectFile()
{
    // The base would write without this class's model chunks.
    if (m_writeOnDestroy)
        writeBundle();
}

std::uint32_t CEditorProjectFile::writeBundle()
{
    // Cleared before the write, so the destructor does not write a second time, even after a
    // failure.
    m_writeOnDestroy = false;
    return writeJSFCubeFile(m_directory);
}

void CEditorProjectFile::sendProgress(std::uint32_t, std::uint32_t)
{
    // The document is written and read in its caller's thread, which takes
    // the result directly: no client waits for progress events.
}

bool CEditorProjectFile::writesMultiMode() const
{
    // The multi edit is available when multi mode is current or when the memory has saved it. In
    // multi mode with nothing saved, this answers true and writesVoiceMode false; once the other
    // mode is saved, both answer true.
    return m_memory != nullptr && (!m_memory->isVoiceMode() || m_memory->otherModeSaved());
}

bool CEditorProjectFile::writesVoiceMode() const
{
    return m_memory != nullptr && (m_memory->isVoiceMode() || m_memory->otherModeSaved());
}

ModelSrv::ModelPart* CEditorProjectFile::liveSource(std::uint32_t type, std::uint32_t number) const
{
    return m_model != nullptr ? sourceIn(*m_model, type, number) : nullptr;
}

std::uint32_t CEditorProjectFile::checkModelValues()
{
    CMA::JobTools* tools = m_model != nullptr ? m_model->getJobTools() : nullptr;
    if (tools == nullptr)
        return ContRes_UnknownError;
    // Images are tried on a temporary model set, so a document refused here has not altered the
    // live models. The deleter hands the set back on every return path.
    std::unique_ptr<CMA::TemporaryCoreModel, void (*)(CMA::TemporaryCoreModel*)> scratch(
        tools->createTemporaryModel(), &CMA::JobTools::destroyTemporaryModel);
    if (scratch == nullptr)
        return ContRes_UnknownError;
    // Kinds of both modes land in the same scratch nodes, for example 25 and 31 in the multi
    // model. That works because each image is compared right after it is stored, before a later
    // one overwrites it.
    for (const auto& [type, info] : m_directory) {
        if (modelKind(type) == nullptr)
            continue;
        for (const EntryElement& entry : info.entries) {
            QByteArray image;
            if (readEntryData(entry, image) != ContRes_Success)
                return ContRes_BadFileFormat;
            // Voices take the path with the element rules off, as loadModelImage does for live
            // voices, so check and load judge them alike.
            const bool voice = type == 27 || type == 33;
            std::uint32_t result = ContRes_UnknownError;
            // The cast relies on checkDocument having already bounded the number by the kind's
            // count.
            if (voice)
                result = storeVoiceImage(scratch->getVoiceModel(static_cast<std::uint16_t>(entry.number)), image);
            else
                result = storeImage(sourceIn(*scratch, type, entry.number), image);
            if (result != ContRes_Success)
                return ContRes_BadFileFormat;
        }
    }
    return ContRes_Success;
}

std::uint32_t CEditorProjectFile::addModelEntries(std::uint32_t type)
{
    if (getOpenMode() == ContSrv::OpenMode_Read)
        return ContSrv::ContRes_PermissionDenied;
    const ModelKind* kind = modelKind(type);
    if (kind == nullptr)
        return ContRes_UnknownError;
    // Set before the mode test, so a kind passed over for lack of an edit still counts as success
    // and the bundle still gets written.
    m_writeOnDestroy = true;
    // The other mode's kinds only once that mode holds an edit.
    if ((isMultiModeKind(type) && !writesMultiMode()) || (isVoiceModeKind(type) && !writesVoiceMode()))
        return ContRes_Success;
    _DataFileInfo info;
    info.modified = true;
    // The listing is built in a local and moved into m_directory only when every number has a
    // node. If number 5 of 16 has none, an earlier listing of the kind stays as it was. A repeated
    // call replaces the listing and does not add to it.
    for (std::uint32_t number = 0; number < kind->count; ++number) {
        ModelSrv::ModelPart* source = liveSource(type, number);
        if (source == nullptr)
            return ContRes_UnknownError;
        // Only name, number and size are noted here. The size is the live node's, even when the
        // bytes will come from the memory's saved state.
        info.entries.push_back(makeEntry(kind->name, number, source->getMemorySize(ModelSrv::ModelPartIndex_All)));
    }
    m_directory[type] = std::move(info);
    return ContRes_Success;
}

std::uint32_t CEditorProjectFile::setEditorData(const QByteArray& bytes)
{
    // The bytes are kept in a member because the directory entry records only their size. On
    // reading, checkDocument accepts this kind only as a single byte with a value from 0 to 4.
    m_editorData = bytes;
    _DataFileInfo info;
    info.modified = true;
    info.entries.push_back(makeEntry(kEditorDataName, 0, static_cast<std::uint32_t>(bytes.size())));
    m_directory[kEditorDataKind] = std::move(info);
    m_writeOnDestroy = true;
    return ContRes_Success;
}

std::uint32_t CEditorProjectFile::setFavoriteData(const QByteArray& bytes)
{
    // Works like setEditorData, but checkDocument sets no size for this kind. Empty bytes give an
    // entry of size 0, for which writeModelDataChunk succeeds without writing.
    m_favoriteData = bytes;
    _DataFileInfo info;
    info.modified = true;
    info.entries.push_back(makeEntry(kFavoriteDataName, 0, static_cast<std::uint32_t>(bytes.size())));
    m_directory[kFavoriteDataKind] = std::move(info);
    m_writeOnDestroy = true;
    return ContRes_Success;
}

std::uint32_t CEditorProjectFile::modelImage(std::uint32_t type, const EntryElement& entry, QByteArray& image)
{
    // Sized from the listed entry and filled with zeros, so a saved block that is shorter leaves
    // zeros in the tail.
    image = QByteArray(static_cast<qsizetype>(entry.dataSize), '\0');
    auto* buffer = reinterpret_cast<unsigned char*>(image.data());
    const auto capacity = static_cast<unsigned>(image.size());
    // True only with a memory present, so the multi-mode branch needs no null test of its own. The
    // voice-mode branch runs when this is false and has to make one.
    const bool voiceMode = m_memory != nullptr && m_memory->isVoiceMode();
    // The mode not current comes from the memory's saved state.
    if (isMultiModeKind(type) && voiceMode) {
        bool copied = false;
        if (type == 25)
            copied = m_memory->getOtherModeMultiData(buffer, capacity);
        else if (type == 26)
            copied = m_memory->getOtherModeArpeggioData(buffer, capacity);
        else if (entry.number < 16)
            copied = m_memory->getOtherModePartVoiceData(buffer, capacity, static_cast<int>(entry.number));
        // A voice number of 16 or more leaves copied false and ends here as a write error.
        return copied ? ContRes_Success : ContRes_WriteError;
    }
    if (isVoiceModeKind(type) && !voiceMode) {
        if (entry.number != 0 || m_memory == nullptr)
            return ContRes_UnknownError;
        // The saved state keeps voice mode's single voice as part 0, which is why kind 33 asks for
        // that part.
        bool copied = false;
        if (type == 31)
            copied = m_memory->getOtherModeMultiData(buffer, capacity);
        else if (type == 32)
            copied = m_memory->getOtherModeArpeggioData(buffer, capacity);
        else
            copied = m_memory->getOtherModePartVoiceData(buffer, capacity, 0);
        return copied ? ContRes_Success : ContRes_WriteError;
    }
    // In voice mode the multi image carries the selected voice in part 0.
    if (type == 31 && m_model != nullptr)
        copyVoiceSelection(m_model->getAdditionalModel()->voice.param8, m_model->getMultiModel()->parts[0].voice);
    // Reached for kinds of the current mode and for those tied to no mode, such as 28 or 34. Voice
    // 3 of kind 27 is thus read live in multi mode, but from the saved state in voice mode. For
    // kind 31 the copy above must come first, because this call serialises part 0 with the rest.
    return serializeInto(liveSource(type, entry.number), image);
}

std::uint32_t CEditorProjectFile::writeModelDataChunk(std::uint32_t type, const EntryElement& entry)
{
    if (type == kEditorDataKind || type == kFavoriteDataKind) {
        const QByteArray& bytes = type == kEditorDataKind ? m_editorData : m_favoriteData;
        const auto size = static_cast<std::uint64_t>(bytes.size());
        if (size == 0)
            return ContRes_Success;
        // Items are one byte long, so the count returned is a byte count, and anything but size
        // means a short write.
        return tmpwrite(bytes.constData(), 1, size) == size ? ContRes_Success : ContRes_WriteError;
    }
    if (modelKind(type) == nullptr)
        return ContRes_UnknownError;
    QByteArray image;
    // The image is taken now, not when the entry was listed, so edits made between the two go into
    // the document.
    const std::uint32_t result = modelImage(type, entry, image);
    if (result != ContRes_Success)
        return result;
    const auto size = static_cast<std::uint64_t>(image.size());
    return size == 0 || tmpwrite(image.constData(), 1, size) == size ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t CEditorProjectFile::readEntryData(const EntryElement& entry, QByteArray& bytes)
{
    // Emptied first and filled only after the whole record was read, so on failure the caller gets
    // no partial data.
    bytes.clear();
    const std::uint32_t sought = seekToData(entry);
    if (sought != ContRes_Success)
        return sought;
    // The reader checked that the record lies inside the bundle.
    QByteArray data(static_cast<qsizetype>(entry.dataSize), '\0');
    // An entry of size 0 skips the read and succeeds with an empty array. On a short read the
    // file's own error is preferred, with ContRes_ReadError used when it has none.
    if (entry.dataSize != 0 && fread(data.data(), 1, entry.dataSize) != entry.dataSize)
        return getResult() != ContRes_Success ? getResult() : ContSrv::ContRes_ReadError;
    bytes = data;
    return ContRes_Success;
}

std::uint32_t CEditorProjectFile::loadModelImage(std::uint32_t type, std::uint32_t number, const QByteArray& image)
{
    // Routes by the same rule as modelImage: images of the mode not current go into the memory's
    // saved state, the others into the live models.
    const bool voiceMode = m_memory != nullptr && m_memory->isVoiceMode();
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.constData());
    const auto size = static_cast<unsigned>(image.size());
    if (isMultiModeKind(type) && voiceMode) {
        bool stored = false;
        if (type == 25)
            stored = m_memory->setOtherModeMultiData(bytes, size);
        else if (type == 26)
            stored = m_memory->setOtherModeArpeggioData(bytes, size);
        else
            stored = m_memory->setOtherModePartVoiceData(bytes, size, static_cast<int>(number));
        return stored ? ContRes_Success : ContRes_UnknownError;
    }
    if (isVoiceModeKind(type) && !voiceMode) {
        // Unlike modelImage, which reports an error here, loading passes over such an entry and
        // counts it as success.
        if (number != 0 || m_memory == nullptr)
            return ContRes_Success;
        bool stored = false;
        if (type == 31)
            stored = m_memory->setOtherModeMultiData(bytes, size);
        else if (type == 32)
            stored = m_memory->setOtherModeArpeggioData(bytes, size);
        else
            stored = m_memory->setOtherModePartVoiceData(bytes, size, 0);
        return stored ? ContRes_Success : ContRes_UnknownError;
    }
    if (m_model == nullptr)
        return ContRes_UnknownError;
    if (type == 25 || type == 31) {
        // Switched on again before the result is looked at, so a refused image does not leave this
        // off.
        m_model->enableMultiParamCorrectAndProgramChange(false);
        const std::uint32_t result = storeImage(m_model->getMultiModel(), image);
        m_model->enableMultiParamCorrectAndProgramChange(true);
        // In voice mode the selected voice lives in the additional model.
        if (type == 31 && result == ContRes_Success)
            copyVoiceSelection(m_model->getMultiModel()->parts[0].voice, m_model->getAdditionalModel()->voice.param8);
        return result;
    }
    if (type == 27 || type == 33) {
        if (type == 33 && number != 0)
            return ContRes_Success;
        // storeVoiceImage rather than storeImage, because a normal voice may carry arbitrary bytes
        // in the elements it does not play, and the plain comparison could refuse it for them.
        return number < 16 ? storeVoiceImage(m_model->getVoiceModel(static_cast<std::uint16_t>(number)), image)
                           : ContRes_UnknownError;
    }
    // A number the kind does not have gives a null node here, which storeImage answers with
    // ContRes_UnknownError.
    return storeImage(liveSource(type, number), image);
}

std::uint32_t CEditorProjectFile::extractModelEntry(std::uint32_t type, EntryElement& entry)
{
    if (modelKind(type) == nullptr)
        return ContRes_UnknownError;
    QByteArray image;
    std::uint32_t result = readEntryData(entry, image);
    if (result != ContRes_Success)
        return result;
    if (m_server != nullptr) {
        // The server gets a copy, so whatever it changes there does not reach entry, whose number
        // picks the target below. It is asked before loading, so its refusal leaves the models
        // untouched.
        EntryElement told = entry;
        result = m_server->setEntryInformation(type, told);
        if (result != ContRes_Success)
            return result;
    }
    return loadModelImage(type, entry.number, image);
}

std::uint32_t CEditorProjectFile::extractModelEntries(std::uint32_t type)
{
    std::vector<EntryElement> entries;
    getEntryList(entries, type, ContSrv::ContentNumber_All);
    for (EntryElement& entry : entries) {
        // Stops at the first failure without undoing what came before: if voices are listed in
        // order and number 5 fails, 0 to 4 are already loaded.
        const std::uint32_t result = extractModelEntry(type, entry);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t CEditorProjectFile::checkDocument()
{
    if (getOpenMode() != ContSrv::OpenMode_Read)
        return ContSrv::ContRes_PermissionDenied;
    std::map<std::uint32_t, std::vector<EntryElement>> voices;
    // This pass tests structure only: kinds, numbers, sizes and positions. User voices are set
    // aside for their own checks, and no model values are tried until the whole directory has
    // passed.
    for (const auto& [type, info] : m_directory) {
        if (type == ContSrv::ContType_Voice) {
            voices[type] = info.entries;
            continue;
        }
        if (type == kEditorDataKind) {
            // The size of 1 is established first because mode[0] below needs a byte to be there.
            if (info.entries.size() != 1 || info.entries[0].dataSize != 1)
                return ContRes_BadFileFormat;
            QByteArray mode;
            // The cast matters where char is signed: 0xFF would compare as -1 and pass the upper
            // limit, whereas as unsigned it is 255 and is refused.
            if (readEntryData(info.entries[0], mode) != ContRes_Success ||
                static_cast<unsigned char>(mode[0]) > kLastEditorMode)
                return ContRes_BadFileFormat;
            continue;
        }
        if (type == kFavoriteDataKind) {
            QByteArray favourites;
            if (info.entries.size() != 1 || readEntryData(info.entries[0], favourites) != ContRes_Success)
                return ContRes_BadFileFormat;
            continue;
        }
        const ModelKind* kind = modelKind(type);
        if (kind == nullptr)
            return ContRes_BadFileFormat; // a kind no editor document holds
        // Catches duplicates, since insert reports false for a number already present. As numbers
        // are also held below the kind's count, a full entry count then proves the set complete:
        // 16 distinct numbers below 16 are exactly 0 to 15. wholeMode relies on this when it
        // compares counts alone.
        std::set<std::uint32_t> numbers;
        for (const EntryElement& entry : info.entries) {
            ModelSrv::ModelPart* source = entry.number < kind->count ? liveSource(type, entry.number) : nullptr;
            if (source == nullptr || !numbers.insert(entry.number).second ||
                entry.dataSize != source->getMemorySize(ModelSrv::ModelPartIndex_All) ||
                seekToData(entry) != ContRes_Success)
                return ContRes_BadFileFormat;
        }
    }
    // A document holds the edit of one mode at least, its multi, arpeggio
    // and voices whole: without one there is nothing a load could use.
    const auto wholeMode = [this](std::uint32_t first) {
        // Starting at 25 this covers 25, 26 and 27, and starting at 31 it covers 31, 32 and 33.
        // All six are in kModelKinds, so modelKind does not return null here.
        for (std::uint32_t type = first; type < first + 3; ++type) {
            const auto found = m_directory.find(type);
            if (found == m_directory.end() || found->second.entries.size() != modelKind(type)->count)
                return false;
        }
        return true;
    };
    if (!wholeMode(25) && !wholeMode(31))
        return ContRes_BadFileFormat;
    if (!voices.empty()) {
        std::uint32_t result = checkLoadData(voices);
        // The map holds at most the one voice kind, so its first element is the full list of user
        // voices.
        if (result == ContRes_Success)
            result = checkUserVoiceValues(voices.begin()->second);
        if (result != ContRes_Success)
            return result;
    }
    // Comes last because it depends on the numbers and sizes tested above.
    return checkModelValues();
}

std::uint32_t CEditorProjectFile::checkUserVoiceValues(const std::vector<EntryElement>& voices)
{
    CMA::JobTools* tools = m_model != nullptr ? m_model->getJobTools() : nullptr;
    if (tools == nullptr)
        return ContRes_UnknownError;
    for (const EntryElement& entry : voices) {
        const int bank = CN4VJobAssistant::userBankOfContent(entry.number);
        // A negative bank means the number belongs to no user bank, and one such voice refuses the
        // whole document.
        if (bank < 0)
            return ContRes_BadFileFormat;
        // A voice without data loads as an initialised one.
        if (entry.dataSize == 0)
            continue;
        QByteArray bytes;
        if (readEntryData(entry, bytes) != ContRes_Success)
            return ContRes_BadFileFormat;
        ContSrv::Data data;
        data.write(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::uint64_t>(bytes.size()));
        // Writing leaves the position at the end; the check has to read from the first byte.
        data.rewind();
        // Bank 15 is checked as drum voices, the other banks as normal ones.
        if (!CN4VJobAssistant::isWholeVoiceContent(tools, data, bank == kDrumUserBank, true))
            return ContRes_BadFileFormat;
    }
    return ContRes_Success;
}

// --- CImportProjectFile ---------------------------------------------------------------

CImportProjectFile::CImportProjectFile(ContSrv::Data& buffer, ContSrv::Server* server, std::uint32_t baseNumber,
                                       std::uint32_t& result)
    : ContSrv::ProjectFile(&buffer, ContSrv::OpenMode_Read, server, baseNumber, result)
{
}

std::uint32_t CImportProjectFile::copyVoiceData(ContSrv::Data& out, std::uint32_t number)
{
    std::vector<EntryElement> entries;
    const std::uint32_t listed = getEntryList(entries, ContSrv::ContType_Voice, number);
    // Exactly one entry must match the number. With none or several, the listing's own error is
    // returned if it has one, otherwise ContRes_DoNothing, and out is not touched.
    if (entries.size() != 1)
        return listed != ContRes_Success ? listed : ContSrv::ContRes_DoNothing;
    const EntryElement& entry = entries.front();
    const std::uint32_t sought = seekToData(entry);
    if (sought != ContRes_Success)
        return sought;
    unsigned char piece[kCopyPiece];
    for (std::uint64_t done = 0; done < entry.dataSize;) {
        // A voice of 10000 bytes goes over as 4096, 4096 and 1808. A voice of size 0 never enters
        // the loop and succeeds with nothing written.
        const std::uint64_t n = std::min<std::uint64_t>(kCopyPiece, entry.dataSize - done);
        if (fread(piece, 1, n) != n)
            return getResult() != ContRes_Success ? getResult() : ContSrv::ContRes_ReadError;
        // Pieces written before a failure remain in out, so its content counts only when the
        // result is success.
        if (out.write(piece, n) != n)
            return ContSrv::ContRes_WriteError;
        done += n;
    }
    return ContRes_Success;
}

// --- free functions --------------------------------------------------------------------

std::uint32_t loadUserVoices(ContSrv::ProjectFile& file)
{
    std::vector<ContSrv::ProjectFile::EntryElement> voices;
    file.getEntryList(voices, ContSrv::ContType_Voice, ContSrv::ContentNumber_All);
    // Lets the caller tell a document without user voices from one whose voices failed to load.
    if (voices.empty())
        return ContSrv::ContRes_DoNothing;
    return file.loadContentData(ContSrv::ContType_Voice, voices);
}

std::uint32_t readEditorData(CEditorProjectFile& file, QByteArray& bytes)
{
    // Success does not prove that the document has such an entry. A caller that must know passes
    // empty bytes and looks whether they were filled; the same goes for readFavoriteData.
    return readLastEntry(file, kEditorDataKind, bytes);
}

std::uint32_t readFavoriteData(CEditorProjectFile& file, QByteArray& bytes)
{
    return readLastEntry(file, kFavoriteDataKind, bytes);
}
