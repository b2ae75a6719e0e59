// ContSrv::Interface: content records of the model and disk sizes.

#include "content/Configuration.h"
#include "content/Interface.h"

#include <algorithm>

namespace ContSrv {
namespace {

using ModelSrv::ModelPartId_Void;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

// Reads and writes content records through the tables of the model, and measures content files
// through a ContentStore built from the model's directories. A record counts as empty while its
// number is ContentNumber_Void, and a number that cannot be read is treated the same way. Calls
// that take a kind and a slot find the record through getRecord, which relies on getContentsTable.
// Adding picks a slot first and then lets setContentInformation write it, while removing writes
// the empty state back and drops the related files. Sizes are summed in bytes aligned to 512 and
// rounded up to kilobytes on return.
std::uint32_t readNumber(Content& record)
{
    std::uint32_t number = ContentNumber_Void;
    if (record.contentNumber.get(number, false) != ModelRes_Success)
        return ContentNumber_Void;
    return number;
}

std::string readText(ContentText& leaf)
{
    // The buffer has one byte more than the 32 characters it can return, and it starts zeroed, so
    // a shorter text still ends properly. A failed read gives an empty string, which callers
    // cannot tell from an empty leaf.
    char buffer[33] = {};
    if (leaf.getFromServer(buffer, ModelPartIndex_All, leaf.getRoot(), false) != ModelRes_Success)
        return {};
    buffer[32] = '\0';
    return buffer;
}

// The related-file leaves of a record, in the vector's child order.
std::vector<ContentText*> relatedLeaves(Content& record)
{
    // The pointers are copied into a vector of their own, so callers can increase or decrease the
    // record's children while they walk the result.
    std::vector<ContentText*> leaves;
    for (ModelSrv::ModelPart* child : record.relatedFiles.getChildren())
        leaves.push_back(static_cast<ContentText*>(child));
    return leaves;
}

// Fills every field without checking whether the record is empty, which is why listing with
// withEmpty can use it for empty slots too. The related files are cleared first, so a reused info
// does not keep texts of an earlier record.
void readRecord(Content& record, _ContentInfo& info)
{
    info.number = readNumber(record);
    info.name = readText(record.contentName);
    info.fileName = readText(record.fileName);
    // The leaf is one byte wide, so it is read into a byte and then cast to the enum; a failed
    // read leaves it 0.
    unsigned char favorite = 0;
    record.favoriteFlag.get(favorite, false);
    info.favorite = static_cast<_ContFavoriteFlag>(favorite);
    info.relatedFiles.clear();
    for (ContentText* leaf : relatedLeaves(record))
        info.relatedFiles.push_back(readText(*leaf));
}

// Hands the record of a kind and slot to use when it holds a content:
// ContRes_ModelError for a missing record, ContRes_EmptyContent for an
// empty one, else what use answers.
template <class Use> std::uint32_t useContent(const Interface& port, std::uint32_t type, std::uint16_t id, Use use)
{
    Content* record = port.getRecord(type, id);
    if (record == nullptr)
        return ContRes_ModelError;
    if (readNumber(*record) == ContentNumber_Void)
        return ContRes_EmptyContent;
    return use(*record);
}

// Rounds up, so a partly filled kilobyte counts whole: 0 gives 0, 1 gives 1, 1024 gives 1 and 1025
// gives 2.
std::uint64_t kilobytes(std::uint64_t bytes)
{
    return (bytes + 1023) / 1024;
}

} // namespace

// ---------------------------------------------------------------------------
// Tables and records

UserContentsTable* Interface::getContentsTable(std::uint32_t type) const
{
    // The returned pointer refers to a member of the model, so callers must not delete it or keep
    // it beyond the model's life.
    if (model == nullptr)
        return nullptr;
    switch (type) {
    case ContType_Template:
        return &model->userMultiTemplates;
    case ContType_Master:
        return &model->userMasters;
    case ContType_Performance:
        return &model->userPerformances;
    case ContType_Voice:
        return &model->userVoices;
    case ContType_Waveform:
        return &model->userWaveforms;
    case ContType_Arpeggio:
        return &model->userArpeggios;
    case ContType_Pattern:
        return &model->userPatterns;
    case ContType_Song:
        return &model->userSongs;
    case ContType_Remote:
        return &model->userRemotes;
    default:
        return nullptr;
    }
}

Content* Interface::getRecord(std::uint32_t type, std::uint16_t id) const
{
    // The id is compared with the table's present element count before indexing, so
    // ModelPartId_Void or a number cut to 16 bits gives null when it lies past the end.
    UserContentsTable* table = getContentsTable(type);
    if (table == nullptr || id >= table->getElementCount())
        return nullptr;
    if (type == ContType_Waveform && id == 0)
        return nullptr;
    return &(*table)[id];
}

bool Interface::isRemovable(std::uint32_t type, std::uint16_t id) const
{
    if (type == ContType_Performance)
        return false;
    // Normal voices and then drum voices fill the front of the voice table, so one comparison
    // covers both. With 128 normal and 8 drum voices, ids 0 to 135 are fixed and 136 is the first
    // removable slot. The sum is made in 32 bits so that two 16-bit capacities cannot overflow it.
    const std::uint32_t fixedVoices = std::uint32_t{contentsSums[Sum_NormalVoice]} + contentsSums[Sum_DrumVoice];
    return !(type == ContType_Voice && id < fixedVoices);
}

std::uint32_t Interface::getContentInformation(std::uint32_t type, std::uint16_t id, _ContentInfo& info)
{
    Content* record = getRecord(type, id);
    if (record == nullptr)
        return ContRes_ModelError;
    // The number is stored in info even when the slot is empty; the other fields of info then keep
    // what the caller had in them.
    const std::uint32_t number = readNumber(*record);
    info.number = number;
    if (number == ContentNumber_Void)
        return ContRes_EmptyContent;
    readRecord(*record, info);
    return ContRes_Success;
}

std::uint32_t Interface::getContentName(std::uint32_t type, std::uint16_t id, std::string& name)
{
    return useContent(*this, type, id, [&](Content& record) {
        name = readText(record.contentName);
        return ContRes_Success;
    });
}

std::uint32_t Interface::getFilename(std::uint32_t type, std::uint16_t id, std::string& path)
{
    return useContent(*this, type, id, [&](Content& record) {
        path += readText(record.fileName);
        return ContRes_Success;
    });
}

std::uint32_t Interface::getContentNumber(std::uint32_t type, std::uint16_t id, std::uint32_t& number)
{
    Content* record = getRecord(type, id);
    if (record == nullptr)
        return ContRes_ModelError;
    // The caller's number is overwritten for an empty slot too, with ContentNumber_Void, but stays
    // untouched when the record is missing.
    number = readNumber(*record);
    return number == ContentNumber_Void ? ContRes_EmptyContent : ContRes_Success;
}

std::uint32_t Interface::getContentInfoList(UserContentsTable& table, std::vector<_ContentInfo>& list, bool withEmpty,
                                            std::uint16_t first, std::uint16_t last)
{
    // The inclusive last becomes an exclusive end in 32 bits, so the loop counter cannot wrap at
    // the top of the 16-bit range. With first 4 and last 6 the end is 7 and slots 4, 5 and 6 are
    // visited. A last beyond the table is cut off by the second loop condition.
    const std::uint32_t end = last == ModelPartId_Void ? table.getElementCount() : last + 1u;
    for (std::uint32_t id = first; id < end && id < table.getElementCount(); ++id) {
        Content& record = table[static_cast<std::uint16_t>(id)];
        if (!withEmpty && readNumber(record) == ContentNumber_Void)
            continue;
        _ContentInfo info;
        readRecord(record, info);
        list.push_back(std::move(info));
    }
    return ContRes_Success;
}

std::uint32_t Interface::getSampleVoiceInfoList(UserContentsTable& voices, std::vector<_ContentInfo>& list)
{
    // An inclusive first and last cannot describe zero slots, so a configuration without sample
    // voices has to return before the range is formed.
    if (contentsSums[Sum_SampleVoice] == 0)
        return ContRes_Success;
    return getContentInfoList(voices, list, false, getSampleVoiceIdMin(), getSampleVoiceIdMax());
}

std::uint32_t Interface::getVoiceInfoListForWork(UserContentsTable& voices, std::vector<_ContentInfo>& list)
{
    if (model == nullptr)
        return ContRes_ModelError;
    // Skipped when there are no fixed voices, because the inclusive upper id could not express an
    // empty range. Empty slots are listed here, so the position in the list matches the slot id as
    // long as the list came in empty.
    if (contentsSums[Sum_NormalVoice] + contentsSums[Sum_DrumVoice] > 0)
        getContentInfoList(voices, list, true, 0, getDrumVoiceIdMax());

    // The current owner's voices, under the numbers clients address them by.
    const auto appendCurrent = [&](std::uint32_t firstId, std::uint32_t count, std::uint32_t low, std::uint32_t high,
                                   std::uint16_t offsetIndex) {
        std::uint32_t offset = 0;
        model->voiceOffset.get(&offset, offsetIndex, false);
        // The limits are translated into real numbers because the records store real numbers, not
        // current ones. Slots that belong to another owner fall outside min to max and are left
        // out.
        const std::uint32_t min = getVoiceContentNumber(low);
        const std::uint32_t max = getVoiceContentNumber(high);
        for (std::uint32_t id = firstId; id < firstId + count && id < voices.getElementCount(); ++id) {
            Content& record = voices[static_cast<std::uint16_t>(id)];
            const std::uint32_t number = readNumber(record);
            if (number == ContentNumber_Void || number < min || number > max)
                continue;
            _ContentInfo info;
            readRecord(record, info);
            // Turns the real number back into the current one, only in the copy that is listed.
            // With an offset of 0x100, a stored 0x3F3D05 is listed as 0x3F3C05.
            info.number -= offset;
            list.push_back(std::move(info));
        }
    };
    // The ranges span 16 mixing voices and 128 sample voices for one owner, and the last argument
    // picks the matching element of voiceOffset: 0 for mixing, 1 for sample.
    appendCurrent(getMixingVoiceIdMin(), contentsSums[Sum_MixingVoice], 0x3F3C00, 0x3F3C0F, 0);
    appendCurrent(getSampleVoiceIdMin(), contentsSums[Sum_SampleVoice], 0x3F3200, 0x3F327F, 1);
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Adding and writing

std::uint16_t Interface::addContentInformation(std::uint32_t type, _ContentInfo& info, std::uint32_t& result)
{
    if (model == nullptr) {
        result = ContRes_ModelError;
        return ModelPartId_Void;
    }
    // Preset so that each later exit without a write reports that nothing was done; only
    // setContentInformation replaces it.
    result = ContRes_DoNothing;
    // Outside voices the low 16 bits of the number are the slot id, so 0x10002 addresses slot 2.
    // An id past the end of the table is caught before the write and leaves ContRes_DoNothing.
    auto id = static_cast<std::uint16_t>(info.number & 0xFFFF);
    UserContentsTable* table = nullptr;
    if (type == ContType_Voice) {
        // A voice must come with a real number, since the search for a slot depends on it.
        // ContentNumber_Unused leaves table null and ends in ContRes_DoNothing.
        if (info.number != ContentNumber_Unused) {
            // A number that is already mapped gets its own slot again, so adding it twice
            // overwrites one record instead of filling two. Only an unmapped number looks for a
            // free slot.
            id = getUserVoiceId(info.number);
            if (id == ModelPartId_Void)
                id = getVoiceUnusedContentId(model->userVoices, info.number);
            if (id != ModelPartId_Void)
                table = &model->userVoices;
        }
    } else if (type == ContType_Waveform) {
        if (info.number != ContentNumber_DummyWaveform)
            table = &model->userWaveforms;
    } else {
        table = getContentsTable(type);
    }
    if (table == nullptr)
        return ModelPartId_Void;
    if (info.number == ContentNumber_Unused) {
        // Waveforms start the search at 1 because slot 0 is the dummy. If slot 7 is the first free
        // one, the caller's info.number becomes 7, and this must happen before the write because
        // the file name and the stored number are taken from it.
        id = getUnusedContentId(*table, type == ContType_Waveform ? 1 : 0, ModelPartId_Void);
        // A full table leaves the caller's number as it was.
        if (id == ModelPartId_Void)
            return ModelPartId_Void;
        info.number = id;
    }
    if (id < table->getElementCount())
        result = setContentInformation(type, (*table)[id], info, id);
    // The id is answered only after a complete success. When writing the related files fails, the
    // caller gets ModelPartId_Void although the name and number are already in the record.
    return result == ContRes_Success ? id : ModelPartId_Void;
}

_ContType Interface::addSongPatternInformation(const _ContentInfo&)
{
    return ContType_Void;
}

std::uint32_t Interface::setContentInformation(std::uint32_t type, Content& record, _ContentInfo& info,
                                               std::uint16_t id)
{
    // A generated name is put into the caller's info as well, so the caller learns which file
    // belongs to the content. It is built from info.number, which must be final by now.
    if (info.fileName.empty())
        createDataFilename(type, info.number, info.fileName);
    record.contentName.setString(info.name.c_str(), false);
    record.fileName.setString(info.fileName.c_str(), false);
    // Fixed slots keep their number and take the favourite flag; all other slots take the number
    // and ignore the flag. The number follows the name and file name, so a slot that was empty
    // still counts as empty until both are written.
    if (!isRemovable(type, id))
        record.favoriteFlag.set(static_cast<unsigned char>(info.favorite & 0xFF), false);
    else
        record.contentNumber.set(info.number, false);
    // Overwrites in place, so an info without related files removes those the record had before.
    const std::uint32_t result = replaceRelatedFiles(record, info.relatedFiles, false);
    if (result != ContRes_Success)
        return result;
    return overwriteFavoriteEditFlag(type);
}

std::uint32_t Interface::setContentName(std::uint32_t type, std::uint16_t id, const char* name)
{
    return useContent(*this, type, id, [&](Content& record) {
        record.contentName.setString(name, false);
        return ContRes_Success;
    });
}

std::uint32_t Interface::setContentFavoriteFlag(std::uint32_t type, std::uint16_t id, _ContFavoriteFlag flag)
{
    return useContent(*this, type, id, [&](Content& record) {
        // Only performances and user normal and drum voices carry favourites.
        if (isRemovable(type, id))
            return ContRes_DoNothing;
        record.favoriteFlag.set(static_cast<unsigned char>(flag & 0xFF), false);
        return overwriteFavoriteEditFlag(type);
    });
}

std::uint32_t Interface::setRelatedFiles(std::uint32_t type, std::uint16_t id, const std::vector<std::string>& files,
                                         bool rebuild)
{
    Content* record = getRecord(type, id);
    if (record == nullptr)
        return ContRes_ModelError;
    // A voice slot takes related files even while it is empty.
    if (type != ContType_Voice && readNumber(*record) == ContentNumber_Void)
        return ContRes_EmptyContent;
    return replaceRelatedFiles(*record, files, rebuild);
}

std::uint32_t Interface::replaceRelatedFiles(Content& record, const std::vector<std::string>& files, bool rebuild)
{
    if (rebuild) {
        // Everything is removed first, so a failure while adding leaves the record with only the
        // texts added up to that point.
        removeRelatedFiles(record);
        for (const std::string& file : files) {
            const std::uint32_t result = addRelatedFile(record, file);
            if (result != ContRes_Success)
                return result;
        }
        return ContRes_Success;
    }
    // Existing leaves are reused by position, without comparing texts. With leaves A, B, C and
    // files X, Y, the first two become X and Y and the third is removed. Files beyond the last
    // leaf go through addRelatedFile, which skips a text the record already holds.
    std::vector<ContentText*> leaves = relatedLeaves(record);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i < leaves.size()) {
            leaves[i]->setString(files[i].c_str(), false);
            continue;
        }
        const std::uint32_t result = addRelatedFile(record, files[i]);
        if (result != ContRes_Success)
            return result;
    }
    // The leaves were collected before any were added, so this loop touches only surplus old ones
    // and does nothing when there are at least as many files as leaves.
    for (std::size_t i = files.size(); i < leaves.size(); ++i)
        record.relatedFiles.decrease(leaves[i]->getId());
    return ContRes_Success;
}

std::uint32_t Interface::addRelatedFile(Content& record, const std::string& file)
{
    // Stored texts are compared with the first 31 characters of the new one, so a longer name
    // matches its shortened form. A text that is already there counts as success and adds no leaf.
    for (ContentText* leaf : relatedLeaves(record))
        if (readText(*leaf) == file.substr(0, 31))
            return ContRes_Success;
    // The id can be ModelPartId_Void when no element could be added, and the lookup can also give
    // null; both end as ContRes_ModelError before anything is written.
    const std::uint16_t id = record.relatedFiles.increase();
    ContentText* leaf = id != ModelPartId_Void ? record.relatedFiles.getElement(id) : nullptr;
    if (leaf == nullptr)
        return ContRes_ModelError;
    leaf->setString(file.c_str(), false);
    return ContRes_Success;
}

std::uint32_t Interface::removeRelatedFiles(Content& record)
{
    for (ContentText* leaf : relatedLeaves(record))
        record.relatedFiles.decrease(leaf->getId());
    return ContRes_Success;
}

std::uint32_t Interface::getRelatedFiles(Content& record, std::vector<std::string>& files)
{
    files.clear();
    for (ContentText* leaf : relatedLeaves(record))
        files.push_back(readText(*leaf));
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Removing

std::uint32_t Interface::removeContent(std::uint32_t type, std::uint16_t id, bool clearFavorite)
{
    // A missing model is an error, whereas a kind without a user table only answers
    // ContRes_DoNothing.
    if (model == nullptr)
        return ContRes_ModelError;
    UserContentsTable* table = getContentsTable(type);
    if (table == nullptr)
        return ContRes_DoNothing;
    return removeContentFromModel(type, id, *table, clearFavorite);
}

std::uint32_t Interface::removeContentFromModel(std::uint32_t type, std::uint16_t id, UserContentsTable& table,
                                                bool clearFavorite)
{
    if (id != ModelPartId_Void && id >= table.getElementCount())
        return ContRes_DoNothing;
    // ModelPartId_Void selects the whole table, any other id the single slot; id 5 gives first 5
    // and end 6.
    const std::uint32_t first = id == ModelPartId_Void ? 0 : id;
    const std::uint32_t end = id == ModelPartId_Void ? table.getElementCount() : id + 1u;
    for (std::uint32_t slot = first; slot < end; ++slot) {
        const auto slotId = static_cast<std::uint16_t>(slot);
        Content& record = table[slotId];
        // The name is replaced in fixed slots as well, since they keep their number and can only
        // be reset, not emptied.
        record.contentName.setString(getEmptyContnetName(type, slotId).c_str(), false);
        if (isRemovable(type, slotId)) {
            record.fileName.setString("", false);
            // This is what makes the slot free. For voices the registered updater follows this
            // leaf, so the voice number map changes through it and needs no separate call here.
            record.contentNumber.set(ContentNumber_Void, false);
        } else if (clearFavorite) {
            record.favoriteFlag.set(0, false);
        }
        removeRelatedFiles(record);
    }
    return overwriteFavoriteEditFlag(type);
}

// ---------------------------------------------------------------------------
// Sizes

ContentStore Interface::getContentStore()
{
    // The directories are read from the model on each call, so a changed directory takes effect
    // with the next store. Code that handles several files builds one store and keeps using it.
    std::string work;
    std::string preset;
    std::string storage;
    getWorkDirectory(work);
    getPresetDirectory(preset);
    getStorageDirectory(storage);
    return ContentStore({work, preset}, {storage});
}

std::uint64_t Interface::getAlignmentFileSize(const ContentStore::Status& status) const
{
    if (standAlone)
        return 0;
    // Integer division drops the remainder after 511 is added: 0 stays 0, 1 and 512 give 512, and
    // 513 gives 1024. When stand-alone, the early return makes every size built on this function
    // 0.
    return (status.size + 511) / 512 * 512;
}

std::uint64_t Interface::getFileSize(const std::string& path)
{
    ContentStore::Status status;
    // A path that cannot be read and one that is not a regular file both count as 0, so the caller
    // cannot tell them from an empty file.
    if (getContentStore().stat(path, status) != ContRes_Success || !status.isRegular())
        return 0;
    return kilobytes(getAlignmentFileSize(status));
}

std::uint64_t Interface::getContentSize(std::uint32_t type, std::string& path)
{
    ContentStore store = getContentStore();
    const auto aligned = [&](const std::string& file) -> std::uint64_t {
        ContentStore::Status status;
        return store.stat(file, status) == ContRes_Success ? getAlignmentFileSize(status) : 0;
    };
    // The parts are added in bytes and rounded to kilobytes once. A pattern with a 100-byte .ptn,
    // a 100-byte .pch and no .pmt gives 512 + 512 + 0 bytes, which is 1 kilobyte. A part that
    // cannot be read adds 0.
    std::uint64_t bytes = aligned(path);
    if (type == ContType_Song) {
        exchangeExtension(path, ".sng", ".smt");
        bytes += aligned(path);
    } else if (type == ContType_Pattern) {
        // The two replacements build on each other: the second looks for .pch, which the first has
        // just put into path, so their order matters.
        exchangeExtension(path, ".ptn", ".pch");
        bytes += aligned(path);
        exchangeExtension(path, ".pch", ".pmt");
        bytes += aligned(path);
    }
    return kilobytes(bytes);
}

std::uint64_t Interface::getContentsFileSize(const std::string& directory)
{
    // One store serves the whole walk; the recursive overload takes it by reference instead of
    // reading the directories again at each level.
    ContentStore store = getContentStore();
    return getContentsFileSize(store, directory);
}

std::uint64_t Interface::getContentsFileSize(ContentStore& store, const std::string& directory)
{
    ContentStore::Status status;
    if (store.lstat(directory, status) != ContRes_Success || !status.isDirectory())
        return 0;
    std::vector<std::string> names;
    if (store.list(directory, names) != ContRes_Success)
        return 0;
    std::uint64_t bytes = 0;
    for (const std::string& name : names) {
        ContentStore::Status entry;
        // lstat: a symbolic link is counted as neither file nor directory,
        // so a walk never leaves its tree or loops.
        if (store.lstat(directory + name, entry) != ContRes_Success)
            break;
        // The recursive call answers kilobytes, so its result is turned back into bytes. Each
        // subdirectory is thus rounded up by itself: one holding a single 100-byte file aligns to
        // 512, returns 1 and adds 1024 bytes here.
        if (entry.isDirectory())
            bytes += getContentsFileSize(store, directory + name + "/") * 1024;
        else if (entry.isRegular())
            bytes += getAlignmentFileSize(entry);
    }
    return kilobytes(bytes);
}

std::uint64_t Interface::getFixedDataFileSize(std::uint32_t type, const std::string& directory)
{
    ContentStore store = getContentStore();
    const std::string folder = directory + getSubDirectoryName(type);
    const std::string extension = getDataFileExtension(type);
    std::vector<std::string> names;
    if (store.list(folder, names) != ContRes_Success)
        return 0;
    // Only one file is measured: the first in listing order whose name contains the extension and
    // whose status can be read. A match that fails stat is passed over and the search goes on.
    for (const std::string& name : names) {
        if (name.find(extension) == std::string::npos)
            continue;
        ContentStore::Status status;
        if (store.stat(folder + name, status) == ContRes_Success)
            return kilobytes(getAlignmentFileSize(status));
    }
    return 0;
}

std::uint64_t Interface::getContentsSize(std::uint32_t type, const std::string& directory)
{
    std::uint64_t size = 0;
    const std::string catalogue = getConfigurationName(type);
    // Not every kind has a catalogue file, and those without one add nothing. Catalogue and folder
    // are rounded separately, so 512 bytes in each make 2 kilobytes, not 1.
    if (!catalogue.empty())
        size += getFileSize(directory + catalogue);
    return size + getContentsFileSize(directory + getSubDirectoryName(type));
}

std::uint64_t Interface::getContentsCapacity(std::uint32_t type)
{
    switch (type) {
    case ContType_Template:
    case ContType_Master:
    case ContType_Performance:
    case ContType_Voice:
    case ContType_Waveform:
    case ContType_Remote:
        // Kilobytes, the unit the size functions above return, so the two can be compared
        // directly; this is 4 megabytes. A kind not listed has a capacity of 0.
        return 4096;
    case ContType_Arpeggio:
    case ContType_Pattern:
    case ContType_Song:
        return 1024;
    default:
        return 0;
    }
}

std::uint16_t Interface::getPresetContentsSize(const std::string& path)
{
    std::uint16_t count = 0;
    // The object is created only for its effect: it receives the address of count and is not used
    // again. The count starts at 0, which is the answer when the catalogue cannot be read.
    ConfigurationEntrySum sum(path.c_str(), &count);
    return count;
}

} // namespace ContSrv
