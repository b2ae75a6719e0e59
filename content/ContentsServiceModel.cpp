/*
 * Builds the contents model from one array of twenty sizes and converts preset entries between
 * memory, holder and text form. The first twelve sums size the user tables, with sums[3] to
 * sums[6] added up for the one voice table; the last eight size the preset tables. The preset
 * table's element methods come in pairs, encode with decode and text output with text input, and
 * both sides of a pair must keep the same field order.
 */
#include "content/ContentsServiceModel.h"

#include "eventports/MemoryHolder.h"
#include "platform/byteorder/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ContSrv {

// The child leaves are member initialisers in the class, made with this node as parent in
// declaration order, so the body has nothing to add.
Content::Content(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

Content::~Content() = default;

UserContentsTable::UserContentsTable(ModelSrv::ModelPart* parent, const char* name, std::uint16_t count)
    : ModelSrv::ModelNodeArray<Content, 1>(parent, name, count)
{
}

UserContentsTable::~UserContentsTable() = default;

// ---------------------------------------------------------------------------
// Preset tables

namespace {

// Must match the char arrays of _PresetContentInfo: the helpers take a reference to an array of
// exactly this size, so another length fails to compile.
constexpr std::uint32_t TextSize = 32;

void writeText(EvtSrv::MemoryHolder& holder, const char (&text)[TextSize])
{
    EvtSrv::writeBlock(holder, text, TextSize);
}

// A block of up to 32 bytes into a 32-byte field; a longer block is cut to
// 32 bytes. The field always ends with a terminator.
bool readText(EvtSrv::MemoryHolder& holder, char (&text)[TextSize])
{
    const std::uint32_t start = holder.getPosition();
    std::uint32_t length = 0;
    if (!EvtSrv::readULong(holder, length))
        return false;
    // Asks for the whole stored length, not just the part that is kept: a block of 40 bytes is
    // consumed entirely, so the next field is read from its own start.
    const unsigned char* bytes = holder.getReadPointer(length);
    if (bytes == nullptr) {
        // Steps back over the length already read, so the position is again where this text began.
        holder.seek(static_cast<std::int32_t>(start), 0);
        holder.raiseReadError();
        return false;
    }
    std::memset(text, 0, TextSize);
    std::memcpy(text, bytes, std::min(length, TextSize));
    // Matters for a block of 32 bytes or more, whose last kept byte is replaced; a shorter one
    // already ends in the zeros from memset.
    text[TextSize - 1] = '\0';
    return true;
}

// Reads up to the next white space and keeps at most 31 characters, so the zero fill leaves a
// terminator.
void readWord(std::istream& stream, char (&text)[TextSize])
{
    std::string word;
    stream >> word;
    std::memset(text, 0, TextSize);
    std::memcpy(text, word.data(), std::min<std::size_t>(word.size(), TextSize - 1));
}

} // namespace

PresetContentsTable::PresetContentsTable(ModelSrv::ModelPart* parent, const char* name, std::uint16_t count)
    : ModelSrv::ModelLeavesBase<_PresetContentInfo>(parent, name, nullptr, count)
{
}

PresetContentsTable::~PresetContentsTable() = default;

std::uint32_t PresetContentsTable::encodeElement(EvtSrv::MemoryHolder& holder, const _PresetContentInfo* element)
{
    EvtSrv::writeULong(holder, element->number);
    EvtSrv::writeULong(holder, element->favorite);
    writeText(holder, element->name);
    writeText(holder, element->fileName);
    return ModelSrv::ModelRes_Success;
}

std::uint32_t PresetContentsTable::decodeElement(EvtSrv::MemoryHolder& holder, _PresetContentInfo* element)
{
    // Read into a copy so that a cut-short element leaves the target alone.
    _PresetContentInfo value{};
    if (!EvtSrv::readULong(holder, value.number) || !EvtSrv::readULong(holder, value.favorite) ||
        !readText(holder, value.name) || !readText(holder, value.fileName))
        return ModelSrv::ModelRes_OutOfRange;
    *element = value;
    return ModelSrv::ModelRes_Success;
}

std::uint32_t PresetContentsTable::toStringElement(std::ostream& stream, const _PresetContentInfo* element,
                                                   std::uint16_t)
{
    // The bound of 31 keeps strnlen inside the field even if an entry has no terminator.
    stream << element->number << ModelSrv::delmtr << element->favorite << ModelSrv::delmtr
           << std::string(element->name, ::strnlen(element->name, TextSize - 1)) << ModelSrv::delmtr
           << std::string(element->fileName, ::strnlen(element->fileName, TextSize - 1)) << ModelSrv::delmtr;
    return ModelSrv::ModelRes_Success;
}

std::uint32_t PresetContentsTable::fromStringElement(std::istream& stream, _PresetContentInfo* element, std::uint16_t)
{
    _PresetContentInfo value{};
    if (!(stream >> value.number >> value.favorite))
        return ModelSrv::ModelRes_OutOfRange;
    readWord(stream, value.name);
    readWord(stream, value.fileName);
    *element = value;
    return ModelSrv::ModelRes_Success;
}

// Returns the number of bytes covered: 72 for one element, 216 for a table of three with
// ModelPartIndex_All, 0 for an index outside the table. A null image yields the size alone. For a
// single index, image points at that element itself, not at the start of the table.
std::uint32_t PresetContentsTable::invert(void* image, std::uint16_t index)
{
    const std::uint16_t count = index == ModelSrv::ModelPartIndex_All ? getElementSum() : 1;
    if (index != ModelSrv::ModelPartIndex_All && index >= getElementSum())
        return 0;
    auto* bytes = static_cast<unsigned char*>(image);
    if (bytes != nullptr) {
        for (std::uint16_t i = 0; i < count; ++i) {
            unsigned char* element = bytes + static_cast<std::size_t>(i) * sizeof(_PresetContentInfo);
            // Loading as little-endian and storing as big-endian reverses the four bytes on any
            // host, 01 02 03 04 to 04 03 02 01, so a second call restores them.
            for (unsigned char* word : {element, element + 4})
                ByteOrder::storeBE(word, ByteOrder::loadLE(word, 4), 4);
        }
    }
    return static_cast<std::uint32_t>(count * sizeof(_PresetContentInfo));
}

// ---------------------------------------------------------------------------
// The model

ContentsServiceModel::ContentsServiceModel(EvtSrv::EventPortManager* manager, const std::uint16_t* sums)
    : ModelSrv::ModelRoot(manager)
    , clickVoices(this, "ClickVoices", sums[12])
    , presetVoices(this, "PresetVoices", sums[13])
    , presetWaveforms(this, "PresetWavefoms", sums[14])
    , presetArpeggios(this, "PresetArpeggios", sums[15])
    , presetPatterns(this, "PresetPatterns", sums[16])
    , presetSongs(this, "PresetSongs", sums[17])
    , presetMultiTemplates(this, "PresetMultiTemplates", sums[18])
    , initialMultiTemplates(this, "InitialMultiTemplates", sums[19])
    , userMultiTemplates(this, "UserMultiTemplates", sums[0])
    , userMasters(this, "UserMasters", sums[1])
    , userPerformances(this, "UserPerformances", sums[2])
    , userVoices(this, "UserVoices", static_cast<std::uint16_t>(sums[3] + sums[4] + sums[5] + sums[6]))
    , userWaveforms(this, "UserWaveforms", sums[7])
    , userArpeggios(this, "UserArpeggios", sums[8])
    , userPatterns(this, "UserPatterns", sums[9])
    , userSongs(this, "UserSongs", sums[10])
    , userRemotes(this, "UserRemotes", sums[11])
    , voiceOffset(this, "VoiceOffset", nullptr, 2)
    , workDirectoryName(this, "WorkDirectoryName")
    , presetDirectoryName(this, "PresetDirectoryName")
    , storageDirectoryName(this, "StorageDirectoryName")
    , firmwareVersion(this, "FirmwareVersion")
    , kernelVersion(this, "KernelVersion")
    , contentsVersion(this, "ContentsVersion")
    , identifyVersion(this, "IdentifyVersion")
    , messageId(this, "MessageID")
    , favoriteEditFlag(this, "FavoriteEditFlag", nullptr, 2)
    , clavierType(this, "ClavierType", ModelSrv::ModelLimitPolicy_Limit)
{
}

ContentsServiceModel::~ContentsServiceModel() = default;

} // namespace ContSrv
