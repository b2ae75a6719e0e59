// ContSrv::Server: the request dispatch, the small handlers, catalogues,
// favourites and versions, and the hooks' base answers.

#include "content/Configuration.h"
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "content/Utility.h"
#include "eventports/MemoryHolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace ContSrv {

using namespace Handling;

namespace {

// The requests whose handlers come with later parts of the server: they
// answer ContRes_DoNothing in the shape of their reply.
void answerNotYetServed(std::uint32_t eventType, EvtSrv::MemoryHolder* reply)
{
    if (reply == nullptr)
        return;
    reply->clear();
    switch (eventType) {
    case EvtTyp_RequestStorageDeviceList:
        Request::encode(*reply, Request::TextList{});
        break;
    case EvtTyp_RequestFileList:
        Request::encode(*reply, Request::FileList{});
        break;
    case EvtTyp_LoadDemoData:
        Request::encode(*reply, Request::ResultAndProjectId{ContRes_DoNothing, ProjectId_Void});
        break;
    case EvtTyp_GetStorageDeviceCapacity:
        Request::encode(*reply, Request::ResultAndTwoSizes{ContRes_DoNothing, 0, 0});
        break;
    default:
        EvtSrv::writeULong(*reply, ContRes_DoNothing);
        break;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Dispatch

std::uint32_t Server::receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                  EvtSrv::MemoryHolder* reply)
{
    // Paths first: a request that names a place outside the storage
    // directory is answered here and goes no further.
    EvtSrv::MemoryHolder confined;
    // The || runs left to right, and that order matters: answerUnconfinedRequest takes request by
    // reference and may point it at confined, so serveStorageRequest and the handlers below read
    // the checked copy. confined must live until the handler returns, which is why it is a local
    // of this method. A true from either call means the request is already dealt with.
    if (answerUnconfinedRequest(senderName, eventType, request, reply, confined) ||
        serveStorageRequest(senderName, eventType, request, reply))
        return EvtSrv::EvtRes_Success;
    // The returned code says whether a handler took the event, not how the work went. A handler
    // that fails reports that in reply or in an event to the client, and this method still returns
    // EvtRes_Success.
    switch (eventType) {
    case EvtTyp_CancelLoad:
    case EvtTyp_CancelSave:
        cancelProject(request, reply);
        break;
    case EvtTyp_OverwriteConfig:
        overwriteConfig(request);
        break;
    case EvtTyp_OverwriteFavoriteFile:
        overwriteFavoriteFile();
        break;
    case EvtTyp_RequestKeybankList:
        requestKeybankList(request, reply);
        break;
    case EvtTyp_RequestContentsSize:
        requestContentsSize(request, reply);
        break;
    // Both ends of an SMF transfer share one handler; the flag picks whether the save or the load
    // progress event goes out.
    case EvtTyp_FinishSmfSave:
        finishSmf(request, true);
        break;
    case EvtTyp_FinishSmfLoad:
        finishSmf(request, false);
        break;
    case EvtTyp_SetLastSampleVoice:
        setLastSampleVoice(request);
        break;
    case EvtTyp_RequestLastSampleVoice:
        requestLastSampleVoice(reply);
        break;
    case EvtTyp_RequestLoadSaveFlag:
        requestLoadSaveFlag(reply);
        break;
    case EvtTyp_SetCurrentMultiNumber:
        setCurrentMultiNumberRequest(request, reply);
        break;
    case EvtTyp_GetSequencerVoiceSum:
        getSequencerVoiceSumRequest(reply);
        break;
    case EvtTyp_CheckCopyVoiceInMultiStore:
        checkCopyVoiceInMultiStore(senderName);
        break;
    case EvtTyp_SaveContent:
        saveContentRequest(senderName, request, reply);
        break;
    case EvtTyp_CopyProject:
        copyProject(senderName, request, reply);
        break;
    case EvtTyp_CloseProject:
        closeProject(request, reply);
        break;
    case EvtTyp_RequestContentsList:
        requestContentsList(request, reply);
        break;
    case EvtTyp_OpenProject:
        openProject(request, reply);
        break;
    case EvtTyp_LoadContent:
        loadContentRequest(senderName, request, reply);
        break;
    case EvtTyp_LoadGenericFormat:
        loadGenericFormat(senderName, request, reply);
        break;
    case EvtTyp_SaveGenericFormat:
        saveGenericFormat(senderName, request, reply);
        break;
    case EvtTyp_CopyContent:
        copyContentRequest(request, reply);
        break;
    case EvtTyp_RenameContent:
        renameContentRequest(request, reply);
        break;
    case EvtTyp_RemoveContent:
        removeContentRequest(request, reply);
        break;
    case EvtTyp_RemoveContents:
        removeContentsRequest(request, reply);
        break;
    case EvtTyp_MoveContentToUndo:
        moveContentToUndoRequest(request, reply);
        break;
    case EvtTyp_ExecuteUndoContent:
        executeUndoContentRequest(request, reply);
        break;
    case EvtTyp_DestroyUndoContent:
        destroyUndoContentRequest(request);
        break;
    case EvtTyp_LoadFactoryData:
    case EvtTyp_LoadDemoData:
        loadFactoryData(senderName, request, reply);
        break;
    case EvtTyp_RequestHostList:
    case EvtTyp_RequestSharedDirectoryList:
    case EvtTyp_MountSharedDirectory:
    case EvtTyp_RemountSharedDirectory:
    case EvtTyp_RemountAllSharedDirectory:
    case EvtTyp_UnmountSharedDirectory:
    case EvtTyp_UnmountAllSharedDirectory:
    case EvtTyp_RequestStorageDeviceList:
    case EvtTyp_GetStorageDeviceCapacity:
    case EvtTyp_FormatStorageDevice:
    case EvtTyp_CheckDirectory:
    case EvtTyp_RequestFileList:
    case EvtTyp_MakeDirectory:
    case EvtTyp_RemoveDirectory:
    case EvtTyp_RenameDirectory:
    case EvtTyp_RemoveProject:
    case EvtTyp_RenameProject:
    case EvtTyp_ReflectNetworkSetup:
    case EvtTyp_ChangeStorageDevice:
        answerNotYetServed(eventType, reply);
        break;
    default:
        // An event type without a case leaves reply untouched, so this return code alone tells the
        // caller that nothing was done.
        return EvtSrv::EvtRes_DoNothing;
    }
    return EvtSrv::EvtRes_Success;
}

// ---------------------------------------------------------------------------
// Small handlers

void Server::cancelProject(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    // Cancelling leaves a mark and stops nothing by itself: the number goes into cancelSet, and
    // ContRes_Success tells the client that the mark was set, not that the work has ended.
    Request::Number projectId;
    if (!readOrRefuse(request, projectId, reply))
        return;
    std::uint32_t result = ContRes_DoNothing;
    {
        // The test and the insert happen under one hold of queueLock, so code that takes the same
        // lock cannot drop the project from busySet in between. A number that is not busy is not
        // entered, which keeps a late cancel from lying in wait for a later job with the same
        // number; the answer is then ContRes_DoNothing.
        std::lock_guard guard(queueLock);
        if (busySet.count(projectId.value) != 0) {
            cancelSet.insert(projectId.value);
            result = ContRes_Success;
        }
    }
    writeResult(reply, result);
}

// Turns the result a client reports for its transfer into a closing progress event:
// ContRes_Success becomes ProgressValue_End, anything else ProgressValue_ErrorEnd, with the
// original result sent along. The event goes to the port index named in the request. There is no
// reply, and a request that does not decode causes no event.
void Server::finishSmf(EvtSrv::MemoryHolder* request, bool save)
{
    Request::FinishSmf finish;
    if (!readRequest(request, finish))
        return;
    const std::uint32_t progress = finish.result == ContRes_Success ? ProgressValue_End : ProgressValue_ErrorEnd;
    if (save)
        sendSaveProgress(finish.clientPortIndex, finish.projectId, progress, finish.result, false);
    else
        sendLoadProgress(finish.clientPortIndex, finish.projectId, progress, finish.result, ContentNumber_Void, false);
}

// The value stays in the server for requestLastSampleVoice to hand out. A request that does not
// decode leaves the earlier value in place, and the sender gets no answer either way.
void Server::setLastSampleVoice(EvtSrv::MemoryHolder* request)
{
    Request::Number number;
    if (readRequest(request, number))
        lastSampleVoice = number.value;
}

void Server::requestLastSampleVoice(EvtSrv::MemoryHolder* reply)
{
    if (reply == nullptr)
        return;
    reply->clear();
    EvtSrv::writeULong(*reply, lastSampleVoice);
}

// Answers 1 while at least one project is in busySet and 0 otherwise. The set is read into a local
// under queueLock, so the lock is not held while the reply is encoded. The value is a snapshot and
// may be out of date by the time the client reads it.
void Server::requestLoadSaveFlag(EvtSrv::MemoryHolder* reply)
{
    if (reply == nullptr)
        return;
    std::uint8_t busy = 0;
    {
        std::lock_guard guard(queueLock);
        busy = busySet.empty() ? 0 : 1;
    }
    reply->clear();
    EvtSrv::writeByte(*reply, busy);
}

// The kind in the request chooses which current number is set, and the result of that setter
// becomes the reply. A kind without a case, such as ContType_Voice, changes nothing and is
// answered with ContRes_DoNothing.
void Server::setCurrentMultiNumberRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::KindAndNumber kind;
    if (!readOrRefuse(request, kind, reply))
        return;
    std::uint32_t result = ContRes_DoNothing;
    switch (kind.type) {
    case ContType_Template:
        result = setCurrentMultiNumber(kind.number);
        break;
    case ContType_Pattern:
        result = setCurrentPatternNumber(kind.number);
        break;
    case ContType_Song:
        result = setCurrentSongNumber(kind.number);
        break;
    case ContType_PresetSong:
        result = setCurrentPresetSongNumber(kind.number);
        break;
    case ContType_PresetTemplate:
        result = setCurrentPresetMultiNumber(kind.number);
        break;
    case ContType_InitialTemplate:
        result = setCurrentInitialMultiNumber(kind.number);
        break;
    default:
        break;
    }
    writeResult(reply, result);
}

void Server::getSequencerVoiceSumRequest(EvtSrv::MemoryHolder* reply)
{
    std::uint64_t mixing = 0;
    std::uint64_t sample = 0;
    const std::uint32_t result = getSequencerVoiceSum(mixing, sample, ContentNumber_Void);
    if (reply == nullptr)
        return;
    reply->clear();
    // The reply carries the sample sum first, although getSequencerVoiceSum takes mixing first.
    // With mixing 3 and sample 5 the client reads 5, then 3. Both are 64-bit values, so the
    // compiler would not notice if they were swapped.
    Request::encode(*reply, Request::ResultAndTwoSizes{result, sample, mixing});
}

void Server::checkCopyVoiceInMultiStore(const char* sender)
{
    // EvtPortIndex_Max marks a sender name that belongs to no client; no event is sent then.
    const std::uint32_t id = clientIdOf(sender);
    if (id != EvtSrv::EvtPortIndex_Max)
        sendToClient(id, EvtTyp_CheckCopyVoiceInMultiStore, nullptr);
}

// The notify field chooses between two ways to write the catalogue. Non-zero goes through
// overwriteConfiguration, as the rebuild in checkConfiguration does; zero gathers the content
// information of the kind and opens the catalogue file here. Neither way sends a reply.
void Server::overwriteConfig(EvtSrv::MemoryHolder* request)
{
    Request::OverwriteConfig config;
    if (!readRequest(request, config))
        return;
    if (config.notify != 0) {
        overwriteConfiguration(config.type, false);
        return;
    }
    std::vector<_ContentInfo> list;
    // The list is gathered before the file is opened for writing, so a failure at this point
    // leaves the catalogue on disk as it was.
    if (getContentInfoList(config.type, list) != ContRes_Success)
        return;
    const std::string path = m_workDirectory + getConfigurationName(config.type);
    // The catalogue is given the address of list. Locals are destroyed in reverse order, so list,
    // declared first, still exists when the catalogue is destroyed; keep the two declarations in
    // this order.
    Configuration catalogue(path.c_str(), OpenMode_Write, &list);
    catalogue.setContentInfo(nullptr);
}

// Goes from waveform number to content id, from id to file name and from the file to its keybanks.
// answer.result holds the reason of the step that failed; a number without an id keeps the initial
// ContRes_DoNothing. All branches meet at the end, where one reply is encoded.
void Server::requestKeybankList(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Number waveform;
    Request::KeybankList answer;
    answer.result = ContRes_DoNothing;
    if (!readRequest(request, waveform)) {
        answer.result = ContRes_InvalidParameter;
    } else if (const std::uint16_t id = getContentId(ContType_Waveform, waveform.value);
               id != ModelSrv::ModelPartId_Void) {
        std::string path = m_workDirectory + "waveform/";
        answer.result = getFilename(ContType_Waveform, id, path);
        if (answer.result == ContRes_Success) {
            WaveformFile file(path.c_str(), OpenMode_Read);
            WaveformData* data = file.openWaveformData();
            if (data == nullptr) {
                // The file's own result is preferred. If the file reports ContRes_Success although
                // no data came back, ContRes_OpenError takes its place, so a missing waveform
                // cannot pass for one with an empty keybank list.
                answer.result = file.getResult() != ContRes_Success ? file.getResult() : ContRes_OpenError;
            } else {
                const std::uint16_t count = data->getKeybankSum();
                answer.pitchTable = data->getPitchOffsetTableNumber();
                for (std::uint16_t i = 0; i < count; ++i) {
                    WaveformData::Keybank keybank;
                    if (data->getKeybank(keybank, i) != ContRes_Success)
                        break;
                    _KeybankListElement e;
                    e.noteLow = keybank.getU8(0);
                    e.noteHigh = keybank.getU8(1);
                    e.velocityLow = keybank.getU8(2);
                    e.velocityHigh = keybank.getU8(3);
                    e.centerNote = keybank.getU8(8);
                    e.channelCount = keybank.getU8(11);
                    e.sampleRate = keybank.getU32(32);
                    e.sampleLength = keybank.getU32(48);
                    // Two flags share the value at 6: bit 0 gives firstFlag and bit 1 secondFlag.
                    // A value of 2 sets secondFlag alone, 3 sets both.
                    e.firstFlag = (keybank.getU8(6) & 1) != 0;
                    e.secondFlag = (keybank.getU8(6) & 2) != 0;
                    answer.elements.push_back(e);
                }
                // Pairs with openWaveformData and has to stay behind the loop, because the
                // keybanks are read through data.
                file.closeWaveformData(data);
            }
        }
    }
    // Whichever step failed, the answer goes out with table number 0 and no elements, so a client
    // can rely on the list being empty when the result is an error.
    if (answer.result != ContRes_Success) {
        answer.pitchTable = 0;
        answer.elements.clear();
    }
    if (reply == nullptr)
        return;
    reply->clear();
    Request::encode(*reply, answer);
}

// In the answer, second is the capacity of the kind and first the part in use. A capacity of 0
// skips the measuring and leaves ContRes_DoNothing with both sizes at 0.
void Server::requestContentsSize(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Number kind;
    Request::ResultAndTwoSizes answer{ContRes_DoNothing, 0, 0};
    if (!readRequest(request, kind)) {
        answer.result = ContRes_InvalidParameter;
    } else {
        answer.second = getContentsCapacity(kind.value);
        if (answer.second != 0) {
            answer.first = getContentsSize(kind.value, m_workDirectory);
            // Songs and patterns share one memory.
            if (kind.value == ContType_Song)
                answer.first += getContentsSize(ContType_Pattern, m_workDirectory);
            else if (kind.value == ContType_Pattern)
                answer.first += getContentsSize(ContType_Song, m_workDirectory);
            // A kind with nothing stored is also answered with ContRes_DoNothing, but with its
            // capacity filled in, which sets it apart from a kind that has no capacity.
            if (answer.first != 0)
                answer.result = ContRes_Success;
            // Keeps the used size within the capacity. With 300 in songs, 200 in patterns and a
            // capacity of 400, first is 500 before this line and 400 after it, so a client that
            // subtracts first from second cannot fall below zero.
            answer.first = std::min(answer.first, answer.second);
        }
    }
    if (reply == nullptr)
        return;
    reply->clear();
    Request::encode(*reply, answer);
}

// ---------------------------------------------------------------------------
// Catalogues, favourites and versions

void Server::reloadAllConfiguration()
{
    // A kind missing from this list is neither emptied nor read again by this method, so a new
    // kind with a catalogue in the work directory has to be added here.
    constexpr std::uint32_t kinds[] = {ContType_Template, ContType_Master,   ContType_Performance,
                                       ContType_Voice,    ContType_Arpeggio, ContType_Pattern,
                                       ContType_Song,     ContType_Remote,   ContType_Waveform};
    // The kinds are all emptied before the first catalogue is read, so old contents of one kind
    // are not mixed with newly loaded contents of another.
    for (std::uint32_t type : kinds)
        removeContent(type, ModelSrv::ModelPartId_Void, true);
    // The result of each reload is dropped: a catalogue that cannot be read does not hold up the
    // kinds after it.
    for (std::uint32_t type : kinds)
        reloadConfiguration(type, m_workDirectory + getConfigurationName(type));
    reloadFavoriteFile();
}

// Empties the kind, then fills it from one of two sources: the catalogue at path if it exists,
// otherwise the data files in the kind's folder. Contents known in memory alone do not survive the
// call. The rebuild answers ContRes_Success whatever it finds, even for an empty folder.
std::uint32_t Server::checkConfiguration(std::uint32_t type, const std::string& path)
{
    removeContent(type, ModelSrv::ModelPartId_Void, true);
    if (File::exists(path.c_str()))
        return reloadConfiguration(type, path);

    // A missing catalogue never costs data: the kind's data files are
    // entered again by the numbers in their names, then the catalogue is
    // written.
    const std::string folder = m_workDirectory + getSubDirectoryName(type);
    const std::string extension = getDataFileExtension(type);
    for (const std::string& name : File::listDirectory(folder)) {
        // A trailing slash marks a directory. The size test has to come before compare, since it
        // keeps the subtraction there from wrapping below zero. It also drops a name that is
        // nothing but the extension: with an extension of four characters, a name of four is
        // skipped and one of five is compared. The comparison is case-sensitive.
        if (name.back() == '/' || name.size() <= extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        const std::uint32_t number = getContentNumberFromFilename(type, name.c_str());
        if (number == ContentNumber_Void)
            continue;
        _ContentInfo info;
        info.number = number;
        info.fileName = name;
        const std::uint16_t id = getContentId(type, number);
        // The entry gets the name of an empty content, not one read from the data file. When the
        // number has no id, getMixingVoiceIdMin() is used in its place.
        info.name = getEmptyContnetName(type, id != ModelSrv::ModelPartId_Void ? id : getMixingVoiceIdMin());
        std::uint32_t result = ContRes_DoNothing;
        // The outcome is not looked at, so a file that cannot be entered does not stop the scan.
        addContentInformation(type, info, result);
    }
    // Written once, after the loop, so that the catalogue covers the entries made from all the
    // files found.
    overwriteConfiguration(type, false);
    return ContRes_Success;
}

// Adds the entries of a catalogue to what the kind already holds and removes nothing. A caller
// that wants a fresh start calls removeContent first, as reloadAllConfiguration and
// checkConfiguration do.
std::uint32_t Server::reloadConfiguration(std::uint32_t type, const std::string& path)
{
    // A catalogue that was never written lists nothing; that is no error.
    if (!File::exists(path.c_str()))
        return ContRes_Success;
    Configuration catalogue(path.c_str(), OpenMode_Read);
    std::vector<_ContentInfo>* list = nullptr;
    catalogue.getContentInfo(list);
    if (list == nullptr)
        return ContRes_ReadError;
    // Each entry is copied, so addContentInformation cannot alter the catalogue's own list. An
    // answer of ModelPartId_Void ends the loop; the value returned below is the catalogue's
    // result, not that of the entries.
    for (_ContentInfo info : *list) {
        std::uint32_t result = ContRes_DoNothing;
        if (addContentInformation(type, info, result) == ModelSrv::ModelPartId_Void)
            break;
    }
    return catalogue.getResult();
}

// Fills a preset table by position: entry i of the catalogue lands in row i, whatever number it
// carries. Rows past the end of the catalogue are not touched.
std::uint32_t Server::reloadConfiguration(PresetContentsTable& table, const std::string& path)
{
    if (!File::exists(path.c_str()))
        return ContRes_Success;
    Configuration catalogue(path.c_str(), OpenMode_Read);
    std::vector<_ContentInfo>* list = nullptr;
    catalogue.getContentInfo(list);
    if (list == nullptr)
        return ContRes_ReadError;
    // The smaller count wins: 500 entries for a table of 400 rows fill 400 rows, while 30 entries
    // leave the other 370 as they are.
    const std::size_t count = std::min<std::size_t>(list->size(), table.getElementSum());
    for (std::size_t i = 0; i < count; ++i) {
        const _ContentInfo& info = (*list)[i];
        _PresetContentInfo entry{};
        entry.number = info.number;
        entry.favorite = info.favorite;
        // memcpy adds no terminator; the end of a name comes from the zeroes the entry starts
        // with. A name of 40 bytes is cut to its first 31.
        std::memcpy(entry.name, info.name.data(), std::min<std::size_t>(info.name.size(), 31));
        std::memcpy(entry.fileName, info.fileName.data(), std::min<std::size_t>(info.fileName.size(), 31));
        table.set(&entry, static_cast<std::uint16_t>(i), false);
    }
    return catalogue.getResult();
}

// The favourite marks of the preset voices live in a file of their own, one byte per voice, and
// the position of a byte is the index of its voice in the table. overwriteFavoriteFile writes the
// same layout, so the two have to change together.
void Server::reloadFavoriteFile()
{
    if (model == nullptr)
        return;
    PresetContentsTable& voices = model->presetVoices;
    const std::uint16_t count = voices.getElementSum();
    std::vector<unsigned char> flags;
    {
        const std::string path = m_workDirectory + DataFileName_Favorite;
        DataFile file(path.c_str(), OpenMode_Read);
        // The bytes are copied into flags so that the file can be closed before the table is
        // changed. If the file does not open, flags stays empty and the loop below switches the
        // marks off.
        if (Data* data = file.isOpened() ? file.openData() : nullptr) {
            flags.assign(data->getData(), data->getData() + data->getSize());
            file.closeData(data);
        }
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        _PresetContentInfo entry{};
        if (voices.get(&entry, i, false) != ModelSrv::ModelRes_Success)
            continue;
        // The row was read first because set writes a whole entry; this way its number and names
        // are kept. With 3 bytes in flags and 5 voices, voices 3 and 4 get ContFavoriteFlag_Off.
        entry.favorite = i < flags.size() ? std::uint32_t{flags[i]} : std::uint32_t{ContFavoriteFlag_Off};
        voices.set(&entry, i, false);
    }
    overwriteFavoriteEditFlag(ContType_Voice);
}

void Server::overwriteFavoriteFile()
{
    // Without a model there are no marks to save. Leaving before the file is opened for writing
    // keeps those already on disk.
    if (model == nullptr)
        return;
    PresetContentsTable& voices = model->presetVoices;
    const std::string path = m_workDirectory + DataFileName_Favorite;
    DataFile file(path.c_str(), OpenMode_Write);
    Data* data = file.openData();
    if (data == nullptr)
        return;
    for (std::uint16_t i = 0; i < voices.getElementSum(); ++i) {
        _PresetContentInfo entry{};
        // One byte is written for the voice whether or not get succeeds, because a skipped voice
        // would shift the marks of the voices after it by one place.
        voices.get(&entry, i, false);
        const auto flag = static_cast<unsigned char>(entry.favorite & 0xFF);
        data->write(&flag, 1);
    }
    file.closeData(data);
}

// Takes 10 off the value and holds the result between 0 and 127: 11 gives 1, 137 gives 127, and
// 138 or more stays at 127. The lower test is needed because value is unsigned: 5 - 10 would wrap
// and come out as 251 after the cast.
std::uint8_t Server::identifyVersionFor(std::uint32_t value)
{
    if (value >= 138)
        return 127;
    if (value > 10)
        return static_cast<std::uint8_t>(value - 10);
    return 0;
}

std::uint32_t Server::readFirmwareVersion()
{
    // The release file of the instrument's system is not part of this
    // host: the text file never opens, so the versions stay empty.
    TextFile file("/etc/wib-release", OpenMode_Read);
    char line[65] = {};
    // Each call reads on in the file, so the four calls below must keep their order. They share
    // one buffer, and the copy into a std::string preserves a text when the next call overwrites
    // it. A failed read gives an empty string.
    const auto next = [&]() -> std::string {
        const char* text = file.fgetc(line, sizeof line);
        return text != nullptr ? std::string(text) : std::string();
    };
    setFirmwareVersion(next().c_str());
    setKernelVersion(next().c_str());
    setContentsVersion(next().c_str());
    const std::string fourth = next();
    // A missing text and one without a leading number both end as 0: the first through the test,
    // the second because atoi returns 0 and identifyVersionFor maps 0 to 0.
    setIdentifyVersion(fourth.empty() ? 0 : identifyVersionFor(static_cast<std::uint32_t>(std::atoi(fourth.c_str()))));
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// The listing element

std::uint32_t Server::encodeFileListElement(EvtSrv::MemoryHolder& holder, const std::string& directory,
                                            const char* name)
{
    // Appends one directory entry to holder or leaves it alone, as writing is the last step after
    // all the checks. requestFileList builds on this: it ignores the result, and entries of other
    // kinds are simply missing from its listing.
    if (name == nullptr)
        return ContRes_DoNothing;
    struct stat status {};
    const std::string path = directory + name;
    const std::uint32_t result = Utility::stat(path.c_str(), &status);
    if (result != ContRes_Success)
        return result;
    std::uint32_t kind = 0;
    const std::size_t length = std::strlen(name);
    if (S_ISDIR(status.st_mode)) {
        kind = 12;
    } else if (S_ISREG(status.st_mode) && length >= 4) {
        // The length test above keeps this pointer inside the name. The ending is folded both ways
        // because some constants are compared in capitals and others in small letters: .WaV is
        // tried as .WAV and as .wav.
        std::string tail(name + length - 4);
        std::string upper = tail;
        // The lambda takes an unsigned char because toupper and tolower are undefined for negative
        // values other than EOF, which a signed char can hold for non-ASCII bytes.
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        std::string lower = tail;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (upper == ProjectExtension_All)
            kind = 1;
        else if (upper == ProjectExtension_Voice)
            kind = 2;
        else if (upper == ProjectExtension_VoiceEditor)
            kind = 7;
        else if (upper == ProjectExtension_SeqChain)
            kind = 8;
        else if (lower == ProjectExtension_Wave)
            kind = 9;
        else if (lower == ProjectExtension_Aiff)
            kind = 10;
        else if (lower == ProjectExtension_Smf)
            kind = 11;
    }
    if (kind == 0)
        return ContRes_DoNothing;
    _FileListElement element;
    element.kind = kind;
    element.name = name;
    // 0x1C0 is octal 0700, the owner's read, write and execute bits. A mode of 0755 is listed as
    // 0700 and 0644 as 0600; the file type and the rights of group and others are dropped.
    element.permissions = static_cast<std::uint32_t>(status.st_mode) & 0x1C0;
    element.userId = static_cast<std::uint16_t>(status.st_uid);
    element.groupId = static_cast<std::uint16_t>(status.st_gid);
    element.size = static_cast<std::uint32_t>(status.st_size);
    Request::encodeFileListElement(holder, element);
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Hooks: the answers of a server without a platform

std::uint32_t Server::convertFromSarvoGYX(std::uint32_t, Data&, Data&)
{
    // No conversion takes place: both Data arguments stay as they came, and ContRes_DoNothing
    // tells the caller that there is no converted data.
    return ContRes_DoNothing;
}
std::uint32_t Server::convertFromSarvoYOZ(std::uint32_t, Data&, Data&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::convertFromLudoYOZ(std::uint32_t, Data&, Data&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::convertFromSarvoWUQV100(std::uint32_t, Data&, Data&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::convertFromSarvoWUQV110(std::uint32_t, Data&, Data&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::convertFromSarvoRackWUQ(std::uint32_t, Data&, Data&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::convertWaveformFromSarvoYOZ(Data&, WaveformData&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::exchangeWaveformNumber(Data&, const std::map<std::uint32_t, std::uint32_t>&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::exchangeVoiceName(Data&, const char*)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::exchangeMultiName(Data&, const char*)
{
    return ContRes_DoNothing;
}
bool Server::isUserVoiceInPerformance(Data&)
{
    return false;
}
std::uint32_t Server::setWaveInfoToKeybank(WaveformData&, const std::vector<ProjectFile::_WaveInfo>&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::getWaveInfoFromKeybank(WaveformData&, std::vector<ProjectFile::_WaveInfo>&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::sendWaveImageToMemory(void*, std::uint64_t, std::uint32_t, std::uint64_t)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::receiveWaveImageFromMemory(void*, std::uint64_t, std::uint32_t, std::uint64_t)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::mountSharedDirectory(const std::string&, const std::string&, const std::string&,
                                           const std::string&, const std::string&)
{
    // mountSharedDirectoryRequest passes this code on in its EvtTyp_MountFinished event, so the
    // client learns that nothing was mounted.
    return ContRes_DoNothing;
}
std::uint32_t Server::remountSharedDirectory(const std::string&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::unmountSharedDirectory(const std::string&, const std::string&, const std::string&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::getStorageDeviceCapacity(const std::string&, std::uint64_t&, std::uint64_t&)
{
    // Both sizes stay as the caller set them. getStorageDeviceCapacityRequest starts them at 0, so
    // its reply holds defined values with this answer too.
    return ContRes_DoNothing;
}
std::uint32_t Server::reflectNetworkSetup(bool)
{
    // Reports success with nothing to apply, so a readable network setup request ends in a
    // successful EvtTyp_NetworkSetupFinished.
    return ContRes_Success;
}
std::uint32_t Server::getHostList(std::vector<std::string>&)
{
    // The list is left empty, and runHostListJob still sends its event with this code.
    return ContRes_DoNothing;
}
std::uint32_t Server::getSharedDirectoryList(const std::string&, const std::string&, const std::string&,
                                             std::vector<std::string>&)
{
    return ContRes_DoNothing;
}
std::uint32_t Server::executeStorageDeviceFormat(const std::string&, const std::string&, const std::string&,
                                                 std::uint32_t)
{
    // A result other than ContRes_Success keeps runFormatJob from giving the device its new label.
    return ContRes_DoNothing;
}
std::uint64_t Server::getDimmSize()
{
    // The sizes of 0 and the void id and address below belong together: there is no wave memory,
    // so none is free and no wave has a place in it. An implementation that replaces one of these
    // answers has to keep the others in step.
    return 0;
}
std::uint64_t Server::getUnusedDimmSize()
{
    return 0;
}
void Server::clearDimm()
{
}
std::uint32_t Server::getWaveId(std::uint64_t)
{
    return WaveId_Void;
}
std::uint32_t Server::getWaveAddress(std::uint32_t)
{
    return WaveAddress_Void;
}
std::uint64_t Server::getWaveSize(std::uint32_t)
{
    return 0;
}
void Server::releaseWaveId(std::uint32_t)
{
}
std::uint32_t Server::initializePNetDriver()
{
    return ContRes_Success;
}

} // namespace ContSrv
