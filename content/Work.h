#pragma once

// ContSrv::Work: the client through which the rest of the editor uses the
// content server. It resolves content numbers to slots and files, answers
// most queries from the shared contents model, sends the content requests
// for edits, sizes, sums and key banks, and hears the server's
// notifications (events 80 to 100) through eleven virtual operations and
// the registered catalogue callbacks.
//
// ContSrv::WorkManager hands out one Work per event-port manager; its owner
// releases it (releaseWork) before destroying the manager.
//
// Threads: operations run on the calling thread and send synchronously.
// Notifications arrive on the thread that sends them: a client thread
// during a request, or the server's worker holding the port manager's lock
// during a load; a derived client must never wait for the worker in them.
// The voice map is changed by the model's updater on whichever thread
// changes the model, so it has a short lock; so do the callbacks.

#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/GenericWaveFile.h"
#include "content/Interface.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API Work : public Interface {
public:
    using Callback = void (*)(_ContType type, void* user);

    // Connects as clientName (null: a generated name) when connectNow; a
    // class that derives further passes false and calls connectToServer at
    // the end of its own constructor, so that the notifications sent at
    // connection reach its overrides.
    Work(EvtSrv::EventPortManager* manager, const char* clientName, bool connectNow = true);
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    ~Work() override;

    // The deferred connection; ContRes_CanNotConnect when it fails.
    std::uint32_t connectToServer();

    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    void updateVoiceIncrease(std::uint16_t id, std::uint32_t number) override;
    void updateVoiceDecrease(std::uint16_t id) override;

    // ---- Notifications (base: nothing) --------------------------------------
    virtual void postCopyVoiceInMultiStore() {}
    virtual void postLoadSystem(const std::string& path, std::uint32_t loadSystemType)
    {
        (void)path;
        (void)loadSystemType;
    }
    virtual void postLoadSongChain(const std::string& path) { (void)path; }
    virtual void postLoadSeqChain(const std::string& path) { (void)path; }
    virtual void postLoadSongPattern(std::uint32_t loadSystemType) { (void)loadSystemType; }
    virtual void postLoadWaveform() {}
    virtual void postLoadArpeggio() {}
    virtual void loadSongFromSmf(std::uint32_t portIndex, std::uint32_t projectId, const std::string& path,
                                 std::uint32_t number);
    virtual void loadPatternFromSmf(std::uint32_t portIndex, std::uint32_t projectId, const std::string& path,
                                    std::uint32_t a, std::uint32_t b);
    virtual void saveSongToSmf(std::uint32_t portIndex, std::uint32_t projectId, const std::string& path,
                               std::uint32_t number);
    virtual void savePatternToSmf(std::uint32_t portIndex, std::uint32_t projectId, const std::string& path,
                                  std::uint32_t a, std::uint32_t b);

    // Called with the kind of every rewritten catalogue (event 84), in
    // registration order; a pair registered twice is called twice.
    void registerCallbackFunction(Callback function, void* user);
    // Removes every pair with this user pointer.
    void deregisterCallbackFunction(void* user);

    // ---- Resolution ------------------------------------------------------------

    // The slot of a content number (which may be translated: current voice
    // numbers to real ones, preset arpeggios to 0-based ids); with preset,
    // preset contents resolve too and *preset names their table.
    // ModelPartId_Void when the number does not resolve.
    std::uint16_t getContentId(std::uint32_t type, std::uint32_t& number, PresetContentsTable** preset);
    using Interface::getContentId;

    // ---- Queries -----------------------------------------------------------------

    std::uint32_t getContentInfoList(std::uint32_t type, std::vector<_ContentInfo>& list);
    using Interface::getContentInfoList;
    std::uint32_t getContentInformation(std::uint32_t type, std::uint32_t number, _ContentInfo& info);
    std::uint32_t getContentName(std::uint32_t type, std::uint32_t number, std::string& name);
    std::uint32_t getMixingVoiceName(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index,
                                     std::string& name);
    std::uint32_t getSampleVoiceName(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index,
                                     std::string& name);
    std::uint32_t getMixingVoiceSum(std::uint32_t type, std::uint32_t number, std::uint64_t& used,
                                    std::uint64_t& capacity);
    std::uint32_t getSampleVoiceSum(std::uint32_t type, std::uint32_t number, std::uint64_t& used,
                                    std::uint64_t& capacity);
    std::uint32_t getMixingVoiceSumSync(std::uint64_t& used, std::uint64_t& capacity);
    std::uint32_t getUnusedSampleVoiceNumber(std::uint32_t type, std::uint32_t number, std::uint32_t& out);
    std::uint32_t getUnusedSampleVoiceNumberList(std::uint32_t type, std::uint32_t number,
                                                 std::vector<std::uint32_t>& list);
    std::uint32_t getUnusedWaveformNumber();
    std::uint32_t getDataFilePath(std::uint32_t type, std::uint32_t number, std::string& path);
    std::uint32_t getKeybankList(std::uint32_t waveform, std::vector<_KeybankListElement>& list);
    // Kilobytes used and available for a kind (request 49).
    std::uint32_t getContentsSize(std::uint32_t type, std::uint64_t& used, std::uint64_t& capacity);
    using Interface::getContentsSize;
    std::uint32_t getLastSampleVoice(std::uint32_t& number);
    std::uint8_t getLoadSaveFlag();
    // Bytes free on the storage device a path lies on (request 8).
    std::uint32_t getStorageDeviceFreeSize(const char* path, std::uint64_t& free);
    std::uint32_t getVersionStrings(std::string& firmware, std::string& kernel, std::string& contents);
    std::uint32_t getVersionValue(std::uint8_t& value);
    void sync() const;

    // ---- Edits --------------------------------------------------------------------

    std::uint32_t setCurrentMultiNumber(std::uint32_t type, std::uint32_t number);
    using Interface::setCurrentMultiNumber;
    std::uint32_t setContentName(std::uint32_t type, std::uint32_t number, const char* name, bool rewrite);
    std::uint32_t renameContent(std::uint32_t type, std::uint32_t number, const char* name, bool rewrite);
    std::uint32_t copyContent(std::uint32_t type, std::uint32_t source, std::uint32_t destination);
    std::uint32_t copySampleVoice(std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceIndex,
                                  std::uint32_t destinationType, std::uint32_t destination,
                                  std::uint32_t destinationIndex);
    std::uint32_t copyMixingVoice(std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceIndex,
                                  std::uint32_t destinationType, std::uint32_t destination,
                                  std::uint32_t destinationIndex);
    std::uint32_t removeContent(std::uint32_t type, std::uint32_t number);
    std::uint32_t removeContents(std::uint32_t type, std::vector<std::uint32_t>& numbers, bool flag);
    std::uint32_t moveContentToUndo(std::uint32_t type, std::uint32_t number);
    std::uint32_t executeUndoContent(std::uint32_t type, std::uint32_t number);
    std::uint32_t destroyUndoContent(std::uint32_t type);
    std::uint32_t removeSampleVoice(std::uint32_t waveform);
    std::uint32_t removeSampleVoice(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index);
    std::uint32_t removeMixingVoice(std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index);
    std::uint32_t setLastSampleVoice(std::uint32_t number);
    std::uint32_t setContentFavoriteFlag(std::uint32_t type, std::uint32_t number, _ContFavoriteFlag flag,
                                         bool rewrite);
    std::uint32_t setContentFavoriteFlag(std::uint32_t type, std::uint32_t number, bool rewrite);
    std::uint32_t clearContentFavoriteFlag(std::uint32_t type, std::uint32_t number, bool rewrite);
    std::uint32_t setRelatedFiles(std::uint32_t type, std::uint32_t number, const std::vector<std::string>& files,
                                  bool rewrite);
    std::uint32_t setRelatedWaveformFiles(std::uint32_t voice, const std::vector<std::uint32_t>& waveforms,
                                          bool rewrite);
    std::uint32_t requestOverWriteConfig(std::uint32_t type);
    std::uint32_t requestOverWriteConfig(std::uint32_t type, bool notify);
    std::uint32_t checkCopyVoiceInMultiStore();
    // "main*16+sub:" (and the same for main2, sub2) before the part of name
    // after its last ":".
    static std::uint32_t addCategoryString(std::string& name, std::uint32_t main, std::uint32_t sub,
                                           std::uint32_t main2, std::uint32_t sub2);

    // ---- Files (the caller gives each back to its close operation) -------------

    // Below the work or preset directory: a table entry (the preset
    // directory only for reading). Any other path is a user file on disk;
    // written, it replaces its path when closeData succeeds. For reading the
    // file must exist (else null).
    DataFile* openDataFile(const char* path, std::uint32_t mode);
    // Destroys the file (its data was written back by closeData). Over the
    // kind's capacity the file's previous bytes come back (a new file goes)
    // and the capacity failure is the answer.
    std::uint32_t closeDataFile(DataFile* file, std::uint32_t type);
    WaveformFile* openWaveformFile(std::uint32_t waveform, std::uint32_t mode);
    std::uint32_t closeWaveformFile(WaveformFile* file);
    std::uint32_t createBackupDataFile(const char* path);
    std::uint32_t restoreBackupDataFile(const char* path);
    std::uint32_t removeBackupDataFile(const char* path);
    std::uint32_t createDataFilePathOnStorage(std::string& path);
    // Sample files on disk, by the extension ".wav" or ".aif" (any case),
    // read and written in pieces. A created file is written beside its path
    // and replaces it once complete (image written or finalize succeeded).
    // Relative paths lie below the storage directory.
    GenericWaveFile* openWaveFile(const char* path, std::uint32_t& result);
    // Creates "<directory>/NNN.wav" with the first free NNN from 000 to 999
    // (a name another open export of this client will take is not free).
    GenericWaveFile* createWaveFile(const char* directory, std::string& fileName, std::uint32_t& result);
    // Destroys the file. remove takes a complete export back (the file it
    // replaced returns, or it goes where none stood); an opened file is
    // never removed. Without remove, an export that never became complete
    // answers ContRes_WriteError: nothing reached its path.
    std::uint32_t closeWaveFile(GenericWaveFile* file, bool remove);

    const std::string& getWorkDirectoryPath() const { return workDirectory; }
    const std::string& getPresetDirectoryPath() const { return presetDirectory; }
    // The id voiceMap holds for a number (negative: a preset voice), or
    // nothing.
    std::optional<std::int16_t> findVoice(std::uint32_t number) const;

protected:
    std::uint32_t reflectNetworkSetup();
    std::uint32_t finishSmfSave(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t result);
    std::uint32_t finishSmfLoad(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t result);

private:
    // Request n with a reply holder: the send's failure, else the reply's
    // result (reply then positioned after it).
    std::uint32_t sendSync(std::uint32_t eventType, EvtSrv::MemoryHolder& request, EvtSrv::MemoryHolder& reply);
    std::uint32_t sendAsync(std::uint32_t eventType, EvtSrv::MemoryHolder* request);
    std::uint32_t sendCopyContentSync(std::uint32_t type, std::uint32_t source, std::uint32_t destination);
    std::uint32_t sendCopyContentAsync(std::uint32_t type, std::uint32_t source, std::uint32_t destination);
    std::uint32_t sendRemoveContentSync(std::uint32_t type, std::uint32_t number, bool toUndo);
    std::uint32_t sendRemoveContentAsync(std::uint32_t type, std::uint32_t number, bool toUndo);
    std::uint32_t sendRemoveContentsSync(std::uint32_t type, const std::vector<std::uint32_t>& numbers, bool flag);
    void eraseVoiceMap(std::uint32_t number);
    std::uint32_t setPresetVoiceFavoriteFlag(std::uint16_t index, _ContFavoriteFlag flag, bool rewrite);
    std::uint32_t getRelatedFileNames(std::uint32_t type, const std::vector<std::uint32_t>& numbers,
                                      std::vector<std::string>& names);
    std::uint32_t getBackupFileNames(const char* path, std::string& backup) const;
    std::uint32_t copyVoices(bool sample, std::uint32_t sourceType, std::uint32_t source, std::uint32_t sourceIndex,
                             std::uint32_t destinationType, std::uint32_t destination, std::uint32_t destinationIndex);
    std::uint32_t removeOwnerVoices(bool sample, std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index);
    std::uint32_t getVoiceSum(bool sample, std::uint32_t type, std::uint32_t number, std::uint64_t& used,
                              std::uint64_t& capacity);
    std::uint32_t ownerVoiceName(bool sample, std::uint32_t ownerType, std::uint32_t owner, std::uint32_t index,
                                 std::string& name);
    std::uint32_t capacityFailure(std::uint32_t type) const;
    // Bytes of a work-directory file before a write, to put back when the
    // write went over its kind's capacity (absent: the file was new). Read
    // before the file is opened for writing, kept for it until it is closed.
    using PreviousBytes = std::optional<std::vector<unsigned char>>;
    static PreviousBytes readPrevious(const char* path);
    void keepPrevious(const File* file, PreviousBytes previous);
    bool takePrevious(const File* file, PreviousBytes& previous);
    void restorePrevious(const std::string& path, const PreviousBytes& previous);
    void readPresetVoices();

    const char* m_clientName;
    // Notifications that arrive while the connection is made wait until the
    // directories are known.
    bool m_connecting = false;
    std::vector<std::pair<std::uint32_t, std::vector<unsigned char>>> m_pending;
    mutable std::mutex voiceMapLock; // guards voiceMap
    std::map<std::uint32_t, std::int16_t> voiceMap;
    std::string workDirectory;
    std::string presetDirectory;
    std::mutex callbacksLock; // guards callbacks; never held while calling one
    std::vector<std::pair<Callback, void*>> callbacks;
    std::mutex openFilesLock; // guards previousBytes and wavesBeingWritten
    std::map<const File*, PreviousBytes> previousBytes;
    // The paths of files from createWaveFile that are still open: their
    // names are taken though nothing stands on disk under them yet.
    std::map<const GenericWaveFile*, std::string> wavesBeingWritten;
    GenericWaveFile* createGenericWaveFile(const std::string& diskPath, std::uint32_t mode, std::uint32_t& result);
};

// One Work per event-port manager.
class CVLCONTSRV_API WorkManager {
public:
    WorkManager() = default;
    WorkManager(const WorkManager&) = delete;
    WorkManager& operator=(const WorkManager&) = delete;
    ~WorkManager();

    // The manager's Work, made (without client name) on first use.
    static Work& getWork(EvtSrv::EventPortManager* manager);
    // Destroys the manager's Work; call it before destroying the manager.
    static void releaseWork(EvtSrv::EventPortManager* manager);

private:
    static WorkManager& master();

    std::mutex m_lock; // guards m_works
    std::map<EvtSrv::EventPortManager*, std::unique_ptr<Work>> m_works;
};

} // namespace ContSrv
