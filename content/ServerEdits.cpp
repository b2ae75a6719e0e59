// ContSrv::Server: copying, renaming and removing contents on request. The
// handlers run on the requesting client's thread; a thread other than the
// port manager's owner sends these requests only while holding the
// manager's lock.

#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "eventports/MemoryHolder.h"

#include <algorithm>
#include <map>
#include <memory>

namespace ContSrv {

using namespace Handling;

// Dispatches one copy by kind. Each path ends in a single result code that goes out through
// writeResult, except when readOrRefuse returns false: then the handler leaves at once and writes
// nothing further to the reply.
void Server::copyContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::CopyContent copy;
    if (!readOrRefuse(request, copy, reply))
        return;
    std::uint32_t result = ContRes_DoNothing;
    // Kinds that isReplacedByLoad picks out are mapped to ContType_Void, so they reach the default
    // branch and are answered with the initial ContRes_DoNothing, just like an unknown kind.
    switch (isReplacedByLoad(copy.type) ? ContType_Void : copy.type) {
    case ContType_Template:
    case ContType_Master:
    case ContType_Performance:
    case ContType_Arpeggio:
    case ContType_Remote:
        result = copyContent(copy.type, copy.source, copy.destination);
        break;
    // Voices, waveforms, songs and patterns have their own paths because they refer to other
    // contents or to wave memory; the kinds above need only a record and files.
    case ContType_Voice:
        result = copyVoiceContent(copy.source, copy.destination);
        break;
    case ContType_Waveform:
        result = copyWaveformContent(copy.source, copy.destination);
        break;
    case ContType_Pattern:
        result = copySongPatternContent(ContType_Pattern, VoiceType_Pattern, copy.source, copy.destination);
        break;
    case ContType_Song:
        result = copySongPatternContent(ContType_Song, VoiceType_Song, copy.source, copy.destination);
        break;
    default:
        break;
    }
    writeResult(reply, result);
}

// Copies a record and, if it has one, its data file to another number of the same kind. Everything
// that can fail on the source side is checked before the destination is cleared. With toUndo set,
// the old destination is moved to the undo directory instead of being removed.
std::uint32_t Server::copyContent(std::uint32_t type, std::uint32_t source, std::uint32_t destination, bool toUndo)
{
    std::uint16_t sourceId = ModelSrv::ModelPartId_Void;
    _ContentInfo info;
    std::uint32_t result = findRecord(type, source, sourceId, info);
    if (result != ContRes_Success)
        return result;
    const std::string folder = m_workDirectory + getSubDirectoryName(type);
    // Both values must be taken now: addCopyRecord clears info.fileName, and afterwards the field
    // holds the name for the destination.
    const bool hasData = !info.fileName.empty();
    const std::string sourcePath = folder + info.fileName;
    if (source == destination)
        return ContRes_Success;
    // A content whose data file is gone replaces nothing.
    ContentStore::Status status;
    if (const std::uint32_t found = hasData ? getContentStore().stat(sourcePath, status) : ContRes_Success;
        found != ContRes_Success)
        return found;

    const std::uint32_t cleared =
        toUndo ? moveToUndoDirectory(type, destination) : removeStoredContent(type, destination, true);
    // ContRes_DoNothing is let through so that a destination with nothing to clear does not stop
    // the copy.
    if (cleared != ContRes_Success && cleared != ContRes_DoNothing)
        return cleared;
    std::uint32_t added = ContRes_DoNothing;
    const std::uint16_t newId = addCopyRecord(type, destination, info, added);
    // A record that cannot be added is the answer, not the clearing's.
    if (newId == ModelSrv::ModelPartId_Void)
        return added;
    result = ContRes_Success;
    if (hasData) {
        ContentStore store = getContentStore();
        const std::string destinationPath = folder + info.fileName;
        result = store.copy(sourcePath, destinationPath);
        if (result != ContRes_Success) {
            // The new record would otherwise point to a file that was never completely written.
            // The catalogue is rewritten even on this failure, because the old destination has
            // already been cleared.
            removeContent(type, newId, true);
            overwriteConfiguration(type, false);
            return result;
        }
        // Companion files go along; a song or pattern may have none.
        const std::vector<std::string> from = getCompanionFiles(type, sourcePath);
        const std::vector<std::string> to = getCompanionFiles(type, destinationPath);
        // The two lists are paired by index, so lists of different length copy no companion at
        // all. The results are ignored: a missing companion does not fail the copy.
        for (std::size_t i = 0; i < from.size() && from.size() == to.size(); ++i)
            store.copy(from[i], to[i]);
    }
    overwriteConfiguration(type, false);
    return result;
}

// Turns the source's info into a new record at the destination number, keeping its other fields,
// such as the name. The file name is emptied first so that the copy does not share the source's
// file; callers read the new name back from info after the call. ModelPartId_Void means that no
// record was added, and result then says why.
std::uint16_t Server::addCopyRecord(std::uint32_t type, std::uint32_t destination, _ContentInfo& info,
                                    std::uint32_t& result)
{
    info.fileName.clear();
    info.number = destination;
    result = ContRes_DoNothing;
    return addContentInformation(type, info, result);
}

// Renames a content, or creates a record when the slot is empty. A kind replaced by load gets the
// void id, skips the whole block and is answered with ContRes_DoNothing.
void Server::renameContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::RenameContent rename;
    if (!readOrRefuse(request, rename, reply))
        return;
    std::uint32_t result = ContRes_DoNothing;
    const std::uint16_t id =
        isReplacedByLoad(rename.type) ? ModelSrv::ModelPartId_Void : getContentId(rename.type, rename.number);
    if (id != ModelSrv::ModelPartId_Void) {
        result = setContentName(rename.type, id, rename.name.c_str());
        if (result == ContRes_EmptyContent) {
            // An empty slot gets a content without a data file.
            _ContentInfo info;
            info.name = rename.name;
            info.number = rename.number;
            result = createDataFilename(rename.type, rename.number, info.fileName);
            if (result == ContRes_Success)
                addContentInformation(rename.type, info, result);
        }
        // The new name stands in the model either way; the client decides with rewriteCatalogue
        // whether the catalogue is written now. A failed rename leaves the catalogue alone.
        if (result == ContRes_Success && rename.rewriteCatalogue)
            overwriteConfiguration(rename.type, false);
    }
    writeResult(reply, result);
}

// Removes one content, or with ContentNumber_All a whole kind. For songs and patterns the voices
// belonging to that number are removed as well, and before the content itself.
void Server::removeContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::KindAndNumber remove;
    if (!readOrRefuse(request, remove, reply))
        return;
    const std::uint32_t type = remove.type;
    if (isReplacedByLoad(type)) {
        writeResult(reply, ContRes_DoNothing);
        return;
    }
    if (type == ContType_Song || type == ContType_Pattern)
        removeOwnerVoices(type, remove.number, false);
    std::uint32_t result = ContRes_Success;
    if (remove.number == ContentNumber_All) {
        // Only songs, patterns and voices are emptied by ContentNumber_All; for another kind
        // nothing is removed here and the answer stays ContRes_Success.
        if (type == ContType_Song || type == ContType_Pattern || type == ContType_Voice)
            result = removeContentAll(type, true);
    } else {
        result = removeStoredContent(type, remove.number, true);
    }
    overwriteConfiguration(type, false);
    writeResult(reply, result);
}

// Removes a list of contents of one kind, in list order. An empty list is answered with
// ContRes_Success.
void Server::removeContentsRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    // The whole list is read first: one without its terminator removes
    // nothing.
    Request::RemoveContents remove;
    if (!readOrRefuse(request, remove, reply))
        return;
    if (isReplacedByLoad(remove.type)) {
        writeResult(reply, ContRes_DoNothing);
        return;
    }
    std::uint32_t result = ContRes_Success;
    for (std::uint32_t number : remove.numbers) {
        result = removeStoredContent(remove.type, number, remove.flag != 0);
        // Any result but success ends the list, and the client gets that result. With numbers 4, 7
        // and 9 and a failure at 7, content 4 stays removed and 9 is not touched, which is why the
        // catalogue is rewritten below in either case.
        if (result != ContRes_Success)
            break;
    }
    overwriteConfiguration(remove.type, false);
    writeResult(reply, result);
}

// ---------------------------------------------------------------------------
// Copies that carry voices and waves

std::uint32_t Server::duplicateWaveforms(const std::vector<_ContentInfo>& waves,
                                         std::map<std::uint32_t, std::uint32_t>& map)
{
    const std::vector<std::uint32_t> free = getUnusedWaveformList();
    // Counted before the first copy, so that a shortage of numbers is reported without having
    // copied anything.
    if (free.size() < waves.size())
        return ContRes_WaveformFull;
    std::size_t next = 0;
    for (const _ContentInfo& wave : waves) {
        const std::uint32_t number = free[next++];
        const std::uint32_t result = copyWaveformContent(wave.number, number);
        if (result != ContRes_Success) {
            // A copy that does not fit the wave memory half way takes back
            // the copies before it.
            removeDuplicatedWaveforms(map);
            return result;
        }
        // Entered only after the copy succeeded, so a rollback never removes a number whose copy
        // failed.
        map[wave.number] = number;
    }
    return ContRes_Success;
}

// Takes back the copies listed in map, the second number of each pair; the originals stay. The map
// is emptied afterwards, so a second call does nothing, and callers may call it when no waveform
// was duplicated.
void Server::removeDuplicatedWaveforms(std::map<std::uint32_t, std::uint32_t>& map)
{
    if (map.empty())
        return;
    for (const auto& [original, copy] : map)
        removeStoredContent(ContType_Waveform, copy, true);
    map.clear();
    overwriteConfiguration(ContType_Waveform, false);
}

// Copies a single voice. Voices numbered 0x3F8000 to 0x3FFFFF are checked against the voice
// capacities first, and the sample voices among them get waveforms of their own. For all others
// the map stays empty and the copy keeps referring to the source's waveforms.
std::uint32_t Server::copyVoiceContent(std::uint32_t source, std::uint32_t destination)
{
    std::vector<_ContentInfo> voices;
    std::vector<_ContentInfo> waves;
    std::uint32_t result = selectVoiceWave(voices, waves, VoiceType_User, source);
    if (result != ContRes_Success)
        return result;
    if (voices.size() != 1)
        return ContRes_DoNothing;
    // A voice copied onto itself stays as it is, its waveforms too.
    if (source == destination)
        return ContRes_Success;
    std::map<std::uint32_t, std::uint32_t> map;
    if (source >= 0x3F8000 && source <= 0x3FFFFF) {
        std::uint64_t mixing = 0;
        std::uint64_t sample = 0;
        result = getSequencerVoiceSum(mixing, sample, destination);
        if (result != ContRes_Success)
            return result;
        // Bit 0x80 splits each block of 256 numbers in the range: 0x3F8085 has it set and counts
        // as a mixing voice, 0x3F8005 does not and counts as a sample voice.
        if ((source & 0x80) != 0) {
            // A count equal to the capacity already refuses, because this copy would add one more.
            if (mixing >= getMixingVoiceCapacity(ContType_Void))
                return ContRes_MixingVoiceFull;
        } else {
            if (sample >= getSampleVoiceCapacity(ContType_Void))
                return ContRes_SampleVoiceFull;
            result = duplicateWaveforms(waves, map);
            if (result != ContRes_Success)
                return result;
        }
    }
    result = copyVoiceContentExchangeWaveformNumber(source, destination, map, false);
    // The duplicates were made only for this voice, so they go again when it could not be copied.
    // With an empty map this does nothing.
    if (result != ContRes_Success)
        removeDuplicatedWaveforms(map);
    return result;
}

// Copies a voice and redirects its waveform references through the waveforms map, both in the
// record's related files and in the voice data. An empty map leaves the references as they are.
// Used for single voices and, with toUndo set, for each voice of a copied song or pattern.
std::uint32_t Server::copyVoiceContentExchangeWaveformNumber(std::uint32_t source, std::uint32_t destination,
                                                             const std::map<std::uint32_t, std::uint32_t>& waveforms,
                                                             bool toUndo)
{
    std::uint16_t sourceId = ModelSrv::ModelPartId_Void;
    _ContentInfo info;
    std::uint32_t result = findRecord(ContType_Voice, source, sourceId, info);
    if (result != ContRes_Success)
        return result;
    if (source == destination)
        return ContRes_Success;
    // The source is read before the destination goes: a voice whose file
    // cannot be read replaces nothing.
    DataFile sourceFile((m_workDirectory + "voice/" + info.fileName).c_str(), OpenMode_Read);
    // The data read from the source is owned here and freed before sourceFile, which is declared
    // earlier. The data opened for writing further down is instead handed back through closeData.
    std::unique_ptr<Data> bytes(sourceFile.isOpened() ? sourceFile.openData() : nullptr);
    if (!bytes)
        return sourceFile.getResult() != ContRes_Success ? sourceFile.getResult() : ContRes_OpenError;
    const std::uint32_t cleared = toUndo ? moveToUndoDirectory(ContType_Voice, destination)
                                         : removeStoredContent(ContType_Voice, destination, true);
    if (cleared != ContRes_Success && cleared != ContRes_DoNothing)
        return cleared;

    // Only a sample voice whose waveforms were duplicated is later renamed after its waveform; a
    // mixing voice or a voice outside the range keeps the source's name.
    bool sampleCopy = source >= 0x3F8000 && source <= 0x3FFFFF && (source & 0x80) == 0 && !waveforms.empty();
    std::uint32_t lastMapped = ContentNumber_Void;
    if (!waveforms.empty()) {
        for (std::string& file : info.relatedFiles) {
            // The waveform number is recovered from the related file's name. A file whose waveform
            // is not in the map keeps its name and so goes on referring to the original.
            const auto moved = waveforms.find(getContentNumberFromFilename(ContType_Waveform, file.c_str()));
            if (moved == waveforms.end())
                continue;
            result = createDataFilename(ContType_Waveform, moved->second, file);
            if (result != ContRes_Success)
                return result;
            lastMapped = moved->second;
        }
    }
    std::string sampleName;
    // A map that matches none of this voice's files gives no waveform to name the voice after.
    // With several matches the last one in relatedFiles decides.
    if (lastMapped == ContentNumber_Void)
        sampleCopy = false;
    else if (sampleCopy)
        getSampleVoiceName(sampleName, lastMapped);

    std::uint32_t added = ContRes_DoNothing;
    // Must follow the loop over relatedFiles, so that the new record is added with the redirected
    // names.
    const std::uint16_t newId = addCopyRecord(ContType_Voice, destination, info, added);
    if (newId == ModelSrv::ModelPartId_Void)
        return added;
    DataFile target((m_workDirectory + "voice/" + info.fileName).c_str(), OpenMode_Write);
    Data* data = target.isOpened() ? target.openData() : nullptr;
    if (data == nullptr) {
        removeContent(ContType_Voice, newId, true);
        return target.getResult() != ContRes_Success ? target.getResult() : ContRes_OpenError;
    }
    copyData(*bytes, *data);
    // Works on the bytes just copied into the target, so it has to come after copyData; the
    // source's data stays unchanged.
    exchangeWaveformNumber(*data, waveforms);
    if (sampleCopy) {
        // Only the part after the last colon becomes the voice name: "A:B:Kick" gives "Kick".
        // Without a colon the copied name is kept.
        const std::size_t colon = sampleName.rfind(':');
        if (colon != std::string::npos)
            exchangeVoiceName(*data, sampleName.substr(colon + 1).c_str());
    }
    result = target.closeData(data);
    overwriteConfiguration(ContType_Voice, false);
    return result;
}

// Copies a waveform together with its wave images, so that the copy owns separate wave ids and
// addresses. Sizes are checked and the source is opened before the destination is removed, so a
// copy refused for lack of room leaves the destination in place.
std::uint32_t Server::copyWaveformContent(std::uint32_t source, std::uint32_t destination)
{
    const std::uint16_t sourceId = getContentId(ContType_Waveform, source);
    if (sourceId == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    std::string path = m_workDirectory + "waveform/";
    std::uint32_t result = getFilename(ContType_Waveform, sourceId, path);
    if (result != ContRes_Success)
        return result;
    // A waveform copied onto itself stays as it is, its waves too.
    if (source == destination)
        return ContRes_Success;
    // getContentSize works on a string of its own, so path reaches the open below unchanged.
    std::string sized = path;
    const std::uint64_t size = getContentSize(ContType_Waveform, sized);
    if (size == 0)
        return ContRes_EmptyContent;
    // A copy that fills the capacity exactly is accepted: with 60 of 100 used, a size of 40 passes
    // and 41 is refused.
    if (size + getContentsSize(ContType_Waveform, m_workDirectory) > getContentsCapacity(ContType_Waveform))
        return ContRes_WaveformFull;
    _ContentInfo info;
    result = getContentInformation(ContType_Waveform, sourceId, info);
    if (result != ContRes_Success)
        return result;
    WaveformFile sourceFile(path.c_str(), OpenMode_Read);
    WaveformData* sourceData = sourceFile.isOpened() ? sourceFile.openWaveformData() : nullptr;
    if (sourceData == nullptr)
        return sourceFile.getResult() != ContRes_Success ? sourceFile.getResult() : ContRes_OpenError;
    // Owns the source data until the method returns; sourceData is still read after the images
    // have been copied.
    std::unique_ptr<WaveformData> keep(sourceData);
    std::vector<ProjectFile::_WaveInfo> waves;
    result = getWaveInfoFromKeybank(*sourceData, waves);
    if (result != ContRes_Success)
        return result;
    // The images of all waves must fit together, so their sum is compared with the free wave
    // memory, not each size by itself.
    std::uint64_t bytes = 0;
    for (const ProjectFile::_WaveInfo& wave : waves)
        bytes += wave.size;
    if (bytes > getUnusedDimmSize())
        return ContRes_WaveMemoryFull;
    result = removeStoredContent(ContType_Waveform, destination, true);
    if (result != ContRes_Success && result != ContRes_EmptyContent)
        return result;
    std::uint32_t added = ContRes_DoNothing;
    const std::uint16_t newId = addCopyRecord(ContType_Waveform, destination, info, added);
    if (newId == ModelSrv::ModelPartId_Void)
        return added;
    // Collects the wave ids obtained for this copy, so that each later failure can release them
    // before the new record is removed.
    std::vector<std::uint32_t> given;
    for (ProjectFile::_WaveInfo& wave : waves) {
        std::uint32_t newWave = WaveId_Void;
        std::uint32_t newAddress = WaveAddress_Void;
        result = copyWaveImage(wave.waveId, wave.size, newWave, newAddress);
        // Noted before the result is looked at: copyWaveImage can fail in mid-transfer with an id
        // already taken, and that id has to be released too.
        if (newWave != WaveId_Void)
            given.push_back(newWave);
        if (result != ContRes_Success) {
            for (std::uint32_t id : given)
                releaseWaveId(id);
            removeContent(ContType_Waveform, newId, true);
            return result;
        }
        wave.waveId = newWave;
        wave.waveAddress = newAddress;
    }
    WaveformFile target((m_workDirectory + "waveform/" + info.fileName).c_str(), OpenMode_Write);
    WaveformData* data = target.isOpened() ? target.openWaveformData() : nullptr;
    if (data == nullptr) {
        for (std::uint32_t id : given)
            releaseWaveId(id);
        removeContent(ContType_Waveform, newId, true);
        return target.getResult() != ContRes_Success ? target.getResult() : ContRes_OpenError;
    }
    data->seek(0, 0);
    data->write(sourceData->getData(), sourceData->getSize());
    // The bytes written above still carry the source's wave ids and addresses. The new ones must
    // be set after that write, or it would overwrite them.
    setWaveInfoToKeybank(*data, waves);
    result = target.closeWaveformData(data);
    overwriteConfiguration(ContType_Waveform, false);
    return result;
}

// Takes a new wave id for size bytes and copies the image across in pieces. If a transfer fails,
// newId stays set and releasing it is left to the caller; it is WaveId_Void only when no id could
// be had.
std::uint32_t Server::copyWaveImage(std::uint32_t waveId, std::uint64_t size, std::uint32_t& newId,
                                    std::uint32_t& newAddress)
{
    newId = getWaveId(size);
    if (newId == WaveId_Void)
        return ContRes_WaveMemoryFull;
    newAddress = getWaveAddress(newId);
    // Zeroed: a wave memory that moves nothing must not pass stale bytes on.
    std::vector<unsigned char> chunk(4096, 0);
    for (std::uint64_t offset = 0; offset < size; offset += chunk.size()) {
        // The last piece is cut to what remains: 10000 bytes go as 4096, 4096 and 1808. A size of
        // zero moves nothing and succeeds.
        const std::uint64_t n = std::min<std::uint64_t>(chunk.size(), size - offset);
        std::uint32_t result = receiveWaveImageFromMemory(chunk.data(), n, waveId, offset);
        if (result == ContRes_Success)
            result = sendWaveImageToMemory(chunk.data(), n, newId, offset);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

// Copies a song or pattern with its voices and the waveforms they use. Memory, voice capacity and
// waveform copies are settled first, while the destination is still untouched; then the
// destination and its voices are cleared, the voices copied, and the content itself last.
std::uint32_t Server::copySongPatternContent(std::uint32_t type, std::uint32_t voiceType, std::uint32_t source,
                                             std::uint32_t destination)
{
    const std::uint16_t sourceId = getContentId(type, source);
    if (sourceId == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    // A content copied onto itself stays as it is (its voices included).
    if (source == destination)
        return ContRes_Success;
    std::string path = m_workDirectory + getSubDirectoryName(type);
    std::uint32_t result = getFilename(type, sourceId, path);
    if (result != ContRes_Success)
        return result;
    const std::uint64_t size = getContentSize(type, path);
    if (size == 0)
        return ContRes_EmptyContent;
    result = checkSequencerMemorySize(type, size);
    if (result != ContRes_Success)
        return result;
    std::vector<_ContentInfo> voices;
    std::vector<_ContentInfo> waves;
    result = selectVoiceWave(voices, waves, voiceType, source);
    if (result != ContRes_Success)
        return result;
    std::vector<std::uint32_t> numbers;
    for (const _ContentInfo& voice : voices)
        numbers.push_back(voice.number);
    result = checkSequencerVoiceCapacity(numbers, voiceType, destination);
    if (result != ContRes_Success)
        return result;
    std::map<std::uint32_t, std::uint32_t> map;
    result = duplicateWaveforms(waves, map);
    if (result != ContRes_Success)
        return result;
    // The destination goes to undo before its voices: a destination whose
    // files cannot be moved keeps its voices too, and the copy stops there.
    result = moveToUndoDirectory(type, destination);
    if (result != ContRes_Success && result != ContRes_DoNothing) {
        removeDuplicatedWaveforms(map);
        return result;
    }
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    // The limits are those of the destination's voices. They are cleared as a range, so old voices
    // with no counterpart in the source do not remain.
    getVoiceContentNumberLimit(voiceType, destination, min, max);
    result = removeVoiceContent(min, max, true);
    if (result != ContRes_Success)
        return result;
    for (const _ContentInfo& voice : voices) {
        // Each song or pattern number shifts its voices by 256, so a copy from 1 to 3 adds 512 and
        // voice 0x3F8105 becomes 0x3F8305. The low byte, and with it bit 0x80, is kept. A
        // destination below the source works as well, because the unsigned arithmetic wraps around
        // to the lower number.
        result = copyVoiceContentExchangeWaveformNumber(voice.number, (destination - source) * 256 + voice.number, map,
                                                        true);
        if (result != ContRes_Success)
            return result;
    }
    // The destination was already moved to undo above; copyContent asks for that again and accepts
    // ContRes_DoNothing as the answer.
    return copyContent(type, source, destination, true);
}

} // namespace ContSrv
