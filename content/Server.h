#pragma once

// ContSrv::Server: the content server. The event port "Port_ContentsService"
// that owns the user contents in the work directory, answers the content
// requests and runs loads, saves and slow storage jobs on one worker thread
// of its own.
//
// Clients are known by a stable id given when they connect and never
// reused: jobs, progress events and the client index of events 80 to 83
// carry that id, and it becomes the live carrier index only when an event
// is sent, so a departed client's events are dropped, never sent to another
// client.
//
// Threads and locks:
//   - Request handlers run on the sending client's thread (direct carrier).
//     A thread other than the port manager's owner sends requests only while
//     holding the manager's lock.
//   - The worker runs one job at a time holding workerSync, and takes the
//     manager's lock around every event it sends and every model change.
//     Requests never wait for workerSync (tryLock).
//   - queueLock guards the queue, the busy and cancel sets and the client
//     ids; it is held only for their short changes, never while calling out.
//     Order: the manager's lock before queueLock.
//
// The hooks (convertFrom..., wave memory, storage, network) answer as a
// server without a platform does; the station server overrides them.

#include "content/ContentTypes.h"
#include "content/CredentialHolder.h"
#include "content/Data.h"
#include "content/GenericWaveFile.h"
#include "content/Interface.h"
#include "content/ProjectFile.h"
#include "content/StorageDevice.h"
#include "content/cvlcontsrv_export.h"
#include "modeltree/Thread.h"
#include "modeltree/ThreadSynchronization.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API Server : public Interface {
public:
    // A job for the worker. A plain Parameter is the stop request.
    class CVLCONTSRV_API Parameter {
    public:
        explicit Parameter(std::uint32_t portIndex)
            : portIndex(portIndex)
        {
        }
        virtual ~Parameter();
        Parameter(const Parameter&) = delete;
        Parameter& operator=(const Parameter&) = delete;

        virtual bool isSaveProject() const { return false; }
        virtual bool isLoadProject() const { return false; }
        virtual bool isSaveWave() const { return false; }
        virtual bool isLoadWave() const { return false; }
        virtual bool isHostList() const { return false; }
        virtual bool isSharedDirectoryList() const { return false; }
        virtual bool isFormat() const { return false; }

        // The stable id of the client that asked for the job.
        std::uint32_t portIndex;
    };

    class CVLCONTSRV_API HostListParameter : public Parameter {
    public:
        using Parameter::Parameter;
        bool isHostList() const override { return true; }
    };

    class CVLCONTSRV_API SharedDirectoryListParameter : public Parameter {
    public:
        SharedDirectoryListParameter(std::uint32_t portIndex, std::string host, std::string user,
                                     std::string credentialKey);
        bool isSharedDirectoryList() const override { return true; }
        std::string host;
        std::string user;
        // The key of the password in the credential holder, never the
        // password itself.
        std::string credentialKey;
    };

    class CVLCONTSRV_API FormatParameter : public Parameter {
    public:
        FormatParameter(std::uint32_t portIndex, std::string device, std::string mountPoint, std::uint32_t fileSystem,
                        std::string volume);
        bool isFormat() const override { return true; }
        std::string device;
        std::string mountPoint;
        std::uint32_t fileSystem;
        std::string volume;
    };

    // A job over a project file; the file goes with the job when owned.
    class CVLCONTSRV_API ProjectParameter : public Parameter {
    public:
        ProjectParameter(std::uint32_t portIndex, ProjectFile* object, bool ownsObject);
        ~ProjectParameter() override;
        ProjectFile* object;
        bool ownsObject;
    };

    // A save: the project file writes itself and reports the end of the
    // save when the job destroys it.
    class CVLCONTSRV_API SaveProjectParameter : public ProjectParameter {
    public:
        SaveProjectParameter(std::uint32_t portIndex, ProjectFile* object);
        bool isSaveProject() const override { return true; }
    };

    // A load: the planned entries of each kind (numbers already their
    // destinations), the waveforms that move to other numbers, and what
    // the load replaces, which the worker removes only right before it
    // writes that kind.
    class CVLCONTSRV_API LoadProjectParameter : public ProjectParameter {
    public:
        LoadProjectParameter(std::uint32_t portIndex, ProjectFile* object, bool ownsObject,
                             std::uint32_t loadSystemType);
        bool isLoadProject() const override { return true; }

        struct Removal {
            bool all = false;                                            // every content of the kind
            std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges; // content numbers, inclusive
            bool sampleVoices = false;                                   // every sample voice
            bool clearWaveMemory = false;                                // all waveforms and the wave memory
        };

        std::map<std::uint32_t, std::vector<ProjectFile::EntryElement>> contents;
        std::map<std::uint32_t, std::uint32_t> waveformNumberMap;
        std::uint32_t lastNumber = ContentNumber_Void;
        std::uint32_t loadSystemType;
        bool checkSequencerMemory = false;
        bool performanceLoad = false;
        // By kind: what goes right before the kind is written.
        std::map<std::uint32_t, Removal> removals;
        // Wave ids reserved at planning; given back when the load ends
        // before the waves are written.
        std::vector<std::uint32_t> reservedWaveIds;
        bool wavesWritten = false;
        // Wave ids are reserved by the worker, after the wave memory is
        // cleared (an all-waveforms load).
        bool reserveWavesOnWorker = false;
    };

    // A job over a sample file on disk; the file goes with the job.
    class CVLCONTSRV_API WaveFileParameter : public Parameter {
    public:
        WaveFileParameter(std::uint32_t portIndex, GenericWaveFile* object);
        ~WaveFileParameter() override;
        WaveFileParameter(const WaveFileParameter&) = delete;
        WaveFileParameter& operator=(const WaveFileParameter&) = delete;
        GenericWaveFile* object;
    };

    class CVLCONTSRV_API LoadWaveParameter : public WaveFileParameter {
    public:
        LoadWaveParameter(std::uint32_t portIndex, GenericWaveFile* object, std::uint32_t destinationWaveform,
                          std::uint32_t loadArgument1, std::uint32_t loadArgument2);
        bool isLoadWave() const override { return true; }
        std::uint32_t waveIdLeft = WaveId_Void;
        std::uint32_t waveIdRight = WaveId_Void;
        std::uint32_t destinationWaveform;
        std::uint32_t loadArgument1;
        std::uint32_t loadArgument2;
    };

    class CVLCONTSRV_API SaveWaveParameter : public WaveFileParameter {
    public:
        SaveWaveParameter(std::uint32_t portIndex, GenericWaveFile* object, std::uint32_t sourceWaveform,
                          std::uint32_t sourceKeybank);
        bool isSaveWave() const override { return true; }
        std::uint32_t sourceWaveform;
        std::uint32_t sourceKeybank;
    };

    // The full server: publishes the port, serves the contents model and
    // fills it from the catalogues (capacities as Interface::Capacities).
    Server(EvtSrv::EventPortManager* manager, const Capacities& capacities, const std::string& firstRoot,
           const std::string& secondRoot, bool startLocal);
    // A server without port manager and model: what project bundles need
    // for their directories and hooks. Every model operation answers
    // ContRes_ModelError; no worker runs.
    Server(const std::string& firstRoot, const std::string& secondRoot);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    // Queues the stop request and joins the worker: the running job and
    // those queued before it are done first.
    ~Server() override;

    // ---- The event-port face -------------------------------------------------

    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;
    void receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder) override;
    // Gives the client its stable id; "Port_CmsWork" gets event 85,
    // "Port_MmsWork" 86 and 87.
    void setClientPortIndex(std::uint32_t index, const char* name) override;

    // ---- Public operations (client threads and the worker) --------------------

    using Interface::getContentInfoList;
    using Interface::getWorkDirectory;

    const std::string& getWorkDirectoryPath() const { return m_workDirectory; }
    const std::string& getPresetDirectoryPath() const { return m_presetDirectory; }
    const std::string& getStorageDirectoryPath() const { return m_storageDirectory; }

    // Empties and reloads every user table from its catalogue, then the
    // favourites.
    void reloadAllConfiguration();
    virtual bool getCancelFlag(std::uint32_t projectId) const;
    // Events 60 and 61 to the client with the stable id portIndex; an end
    // value ends the project's busy time and forgets its cancel. With lock
    // the port manager's lock is taken around the send.
    virtual void sendLoadProgress(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t progress,
                                  std::uint32_t result, std::uint32_t number, bool lock);
    virtual void sendSaveProgress(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t progress,
                                  std::uint32_t result, bool lock);
    // Records an entry that a bundle is loading (worker thread).
    virtual std::uint32_t setEntryInformation(std::uint32_t type, ProjectFile::EntryElement& entry);
    // "272:Waveform " and the number in at least four decimal digits.
    void getSampleVoiceName(std::string& out, std::uint32_t number);
    // Rewrites the kind's catalogue from the model and sends event 84 to
    // every client.
    void overwriteConfiguration(std::uint32_t type, bool lock);
    void sendPostLoadWaveformEvent();
    // out = the work directory + the kind's subdirectory.
    virtual void getWorkDirectory(std::string& out, std::uint32_t type);
    static std::uint32_t copyData(Data& source, Data& destination);
    bool canUseUserWaveform() const { return contentsSums[Sum_Waveform] > 1; }
    // Appends every non-empty record of a user kind.
    std::uint32_t getContentInfoList(std::uint32_t type, std::vector<_ContentInfo>& list);
    // The stable id of a connected client; EvtSrv::EvtPortIndex_Max for none.
    std::uint32_t clientIdOf(const char* name) const;
    using Interface::getUnusedSampleVoiceNumber;

    // ---- Hooks: content formats and wave memory --------------------------------

    virtual std::uint32_t convertFromSarvoGYX(std::uint32_t type, Data& source, Data& destination);
    virtual std::uint32_t convertFromSarvoYOZ(std::uint32_t type, Data& source, Data& destination);
    virtual std::uint32_t convertFromLudoYOZ(std::uint32_t type, Data& source, Data& destination);
    virtual std::uint32_t convertFromSarvoWUQV100(std::uint32_t type, Data& source, Data& destination);
    virtual std::uint32_t convertFromSarvoWUQV110(std::uint32_t type, Data& source, Data& destination);
    virtual std::uint32_t convertFromSarvoRackWUQ(std::uint32_t type, Data& source, Data& destination);
    virtual std::uint32_t convertWaveformFromSarvoYOZ(Data& source, WaveformData& destination);
    virtual std::uint32_t exchangeWaveformNumber(Data& data, const std::map<std::uint32_t, std::uint32_t>& map);
    virtual std::uint32_t exchangeVoiceName(Data& data, const char* name);
    virtual std::uint32_t exchangeMultiName(Data& data, const char* name);
    virtual bool isUserVoiceInPerformance(Data& data);
    virtual std::uint32_t setWaveInfoToKeybank(WaveformData& waveform,
                                               const std::vector<ProjectFile::_WaveInfo>& waveInfos);
    virtual std::uint32_t getWaveInfoFromKeybank(WaveformData& waveform,
                                                 std::vector<ProjectFile::_WaveInfo>& waveInfos);
    // size and offset in bytes.
    virtual std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                                std::uint64_t offset);
    virtual std::uint32_t receiveWaveImageFromMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                                     std::uint64_t offset);

protected:
    // ---- Hooks: storage, network and wave memory ------------------------------
    //
    // Host, share, user and volume texts come from clients: an
    // implementation hands each to a program as an argument of its own
    // (never through a shell, never joined into a command line), and drops
    // the password as soon as its call is done.

    virtual std::uint32_t mountSharedDirectory(const std::string& host, const std::string& share,
                                               const std::string& storage, const std::string& user,
                                               const std::string& password);
    virtual std::uint32_t remountSharedDirectory(const std::string& path);
    virtual std::uint32_t unmountSharedDirectory(const std::string& host, const std::string& share,
                                                 const std::string& storage);
    virtual std::uint32_t getStorageDeviceCapacity(const std::string& path, std::uint64_t& total, std::uint64_t& used);
    virtual std::uint32_t reflectNetworkSetup(bool flag);
    virtual std::uint32_t getHostList(std::vector<std::string>& hosts);
    virtual std::uint32_t getSharedDirectoryList(const std::string& host, const std::string& user,
                                                 const std::string& password, std::vector<std::string>& list);
    virtual std::uint32_t executeStorageDeviceFormat(const std::string& device, const std::string& mountPoint,
                                                     const std::string& volume, std::uint32_t fileSystem);
    // Writes the listing element of directory + name: ContRes_DoNothing for
    // entries that are not listed.
    virtual std::uint32_t encodeFileListElement(EvtSrv::MemoryHolder& holder, const std::string& directory,
                                                const char* name);
    virtual std::uint64_t getDimmSize();
    virtual std::uint64_t getUnusedDimmSize();
    virtual void clearDimm();
    virtual std::uint32_t getWaveId(std::uint64_t size);
    virtual std::uint32_t getWaveAddress(std::uint32_t waveId);
    virtual std::uint64_t getWaveSize(std::uint32_t waveId);
    virtual void releaseWaveId(std::uint32_t waveId);
    virtual std::uint32_t initializePNetDriver();
    // Worker thread. Loads the file's image into the reserved wave ids as a
    // new key bank of the waveform, or writes one key bank into the file;
    // both report progress (events 60 and 61) ending with an end value. The
    // base server has no wave memory.
    virtual std::uint32_t loadWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t waveIdLeft,
                                        std::uint32_t waveIdRight, std::uint32_t destinationWaveform,
                                        std::uint32_t loadArgument1, std::uint32_t loadArgument2);
    virtual std::uint32_t saveWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t sourceWaveform,
                                        std::uint32_t sourceKeybank, std::uint32_t& finalProgress);

    // ---- Operations for the other server parts --------------------------------

    std::uint32_t getUnusedSampleVoiceNumber(std::uint32_t& number);
    std::uint32_t getWaveformFileName(std::uint32_t number, std::string& out);
    // Events 80 to 83 to the "Port_MmsWork" client; ContRes_DoNothing while
    // none is connected.
    std::uint32_t sendEventToMmsClientPort(std::uint32_t eventType, std::uint32_t portIndex, std::uint32_t projectId,
                                           const std::string& path, std::uint32_t a, std::uint32_t b);
    // Sends to the client with a stable id; EvtRes_DoNothing (nothing sent)
    // for a client that has left.
    std::uint32_t sendToClient(std::uint32_t clientId, std::uint32_t eventType, EvtSrv::MemoryHolder* holder);
    // An event that carries a result alone (such as 65 to 70), the same way.
    std::uint32_t sendResultToClient(std::uint32_t clientId, std::uint32_t eventType, std::uint32_t result);
    // Worker only, workerSync held.
    Parameter* popSaveLoadParameter();
    // Hands a job to the worker without ever waiting for it.
    void wakeupSaveLoadThread(Parameter* job);
    // Marks the project busy and queues its job.
    void queueProjectJob(std::uint32_t projectId, Parameter* job);
    // Whether a queued or running load replaces contents an edit of type
    // would change (a voice carries waveforms, a song or pattern voices).
    bool isReplacedByLoad(std::uint32_t type) const;
    std::uint32_t nextProjectId();
    std::uint32_t checkSequencerVoiceCapacity(const std::vector<ProjectFile::EntryElement>& entries,
                                              std::uint32_t voiceType, std::uint32_t destination);
    std::uint32_t checkSequencerVoiceCapacity(const std::vector<std::uint32_t>& numbers, std::uint32_t voiceType,
                                              std::uint32_t destination);

    // ---- Catalogues, favourites and versions ------------------------------------

    std::uint32_t checkConfiguration(std::uint32_t type, const std::string& path);
    std::uint32_t reloadConfiguration(std::uint32_t type, const std::string& path);
    std::uint32_t reloadConfiguration(PresetContentsTable& table, const std::string& path);
    void reloadFavoriteFile();
    void overwriteFavoriteFile();
    std::uint32_t readFirmwareVersion();
    // The identify version for the number on the fourth line of the release
    // file.
    static std::uint8_t identifyVersionFor(std::uint32_t value);

    // ---- Removal --------------------------------------------------------------

    // Removes the kind's catalogue and data files (the undo level stays) and
    // empties its table.
    std::uint32_t removeContentAll(std::uint32_t type, bool unused);
    std::uint32_t removeSampleVoiceContent();
    std::uint32_t removeDataFile(const std::string& relativePath) const;
    // The slot and record of a content number: ContRes_DoNothing when the
    // number has no slot, else what getContentInformation answers.
    std::uint32_t findRecord(std::uint32_t type, std::uint32_t number, std::uint16_t& id, _ContentInfo& info);
    // The companion files of a data file: a song's ".smt", a pattern's
    // ".pch" and ".pmt" (names or paths, as given).
    static std::vector<std::string> getCompanionFiles(std::uint32_t type, const std::string& dataFile);
    // Records info as the content numbered destination, with a file name of
    // its own: the new slot, or ModelPartId_Void with the reason in result.
    std::uint16_t addCopyRecord(std::uint32_t type, std::uint32_t destination, _ContentInfo& info,
                                std::uint32_t& result);

    // Disk walks (through Utility, never following a symbolic link): every
    // entry of directory but "internal", subdirectories emptied first;
    // every file (recursive: also in subdirectories, which stay); every
    // file whose name has no "." (temporary files).
    std::uint32_t removeAllStorage(const std::string& directory);
    std::uint32_t removeAllFile(const std::string& directory, bool recursive);
    std::uint32_t removeTemporaryFile(const std::string& directory, bool recursive);
    // Makes a directory (0700), or gives an existing one its owner's write
    // permission; a path that is no directory answers ContRes_NotDirectory
    // and stays as it is.
    std::uint32_t makeDirectory(const std::string& path);
    std::uint32_t removeAllStorageDirectories(const std::string& directory);

    // ---- Projects -------------------------------------------------------------

    // A bundle at path (".Q6A", ".Q6V", ".Q6C" or ".Q6E" in any letter
    // case), read whole or to be written; null with the reason in result.
    virtual ProjectFile* createProjectFile(const std::string& path, std::uint32_t mode, std::uint32_t projectId,
                                           std::uint32_t& result);
    std::uint32_t saveSystem(SaveProjectParameter& parameter);
    std::uint32_t saveFavorite(SaveProjectParameter& parameter);
    std::uint32_t saveSeqChain(SaveProjectParameter& parameter);
    std::uint32_t saveContent(SaveProjectParameter& parameter, std::uint32_t type);
    std::uint32_t saveVoice(SaveProjectParameter& parameter, std::uint32_t voiceType);
    // The voices of a voice type's range and the user waveforms they use;
    // related names that match no waveform are dropped from the voices.
    std::uint32_t selectVoiceWave(std::vector<_ContentInfo>& voices, std::vector<_ContentInfo>& waves,
                                  std::uint32_t voiceType, std::uint32_t number);

public:
    // The second-variant extension of an older instrument's project file
    // (".H1A" gives ".H2A"); pair is left alone for any other ending.
    static void getPairFileExtension(const std::string& path, std::string& pair);
    // Replaces everything from the last "." on by extension.
    static void changeFileExtension(std::string& path, const char* extension);

protected:
    // ---- Loading --------------------------------------------------------------

    // Plans a load on the requester's thread and queues it; nothing is
    // removed or changed here.
    std::uint32_t executeLoadContent(std::uint32_t portIndex, ProjectFile* project, std::uint32_t projectId,
                                     std::uint32_t loadType, std::uint32_t loadSystemType, std::uint32_t source,
                                     std::uint32_t destination, bool deleteProject);
    // The planning alone: the plan, or null with the reason in result (any
    // reserved wave memory given back).
    std::unique_ptr<LoadProjectParameter> planLoadContent(std::uint32_t portIndex, ProjectFile* project,
                                                          std::uint32_t loadType, std::uint32_t loadSystemType,
                                                          std::uint32_t source, std::uint32_t destination,
                                                          bool deleteProject, std::uint32_t& result);
    std::uint32_t setLoadContentMap(LoadProjectParameter& parameter, std::uint32_t type, std::uint32_t& destination,
                                    std::uint32_t source);
    std::uint32_t setLoadContentMapMulti(LoadProjectParameter& parameter, std::uint32_t type,
                                         std::uint32_t destinationMin, std::uint32_t sourceMin,
                                         std::uint32_t sourceMax);
    std::uint32_t setLoadContentMapRelated(LoadProjectParameter& parameter,
                                           std::vector<ProjectFile::EntryElement>& voices);
    std::uint32_t checkVoiceContentSum(LoadProjectParameter& parameter, std::uint32_t voiceType,
                                       std::uint32_t destination);
    std::uint32_t setWaveImageId(LoadProjectParameter& parameter, bool allWaveforms);
    std::uint32_t setVoiceContentNumber(LoadProjectParameter& parameter, std::uint32_t voiceType, std::uint32_t source,
                                        std::uint32_t destination);
    // Stages what a load of the type replaces at destination.
    std::uint32_t removeContentByLoad(LoadProjectParameter& parameter, std::uint32_t loadType,
                                      std::uint32_t destination);
    static bool isSingleContentNumber(std::uint32_t number);
    // The worker's half; the outcome travels in the progress events.
    std::uint32_t load(LoadProjectParameter& parameter);
    std::uint32_t checkSequencerMemorySize(std::uint32_t type, std::uint64_t added);
    // Whether the planned songs and patterns fit the sequencer memory once
    // what they replace is gone, before anything is changed.
    std::uint32_t checkPlannedSequencerMemory(const LoadProjectParameter& parameter);
    void removeContentByMemoryFull(std::uint32_t type, const std::vector<ProjectFile::EntryElement>& entries);
    // To the client with a stable id, or to every client when it has none.
    void sendPostLoadEvent(std::uint32_t eventType, std::uint32_t clientId, EvtSrv::MemoryHolder* payload);
    // Carries out the staged removals of a kind (worker).
    void applyRemoval(LoadProjectParameter& parameter, std::uint32_t type);

    // Removal helpers: a content with its data and companion files; the
    // voices and performances whose numbers lie in a range.
    // An empty or unknown slot answers ContRes_Success (nothing to remove).
    std::uint32_t removeStoredContent(std::uint32_t type, std::uint32_t number, bool clearFavorite);
    // One content copied to another number of its kind, with its data and
    // companion files (kinds without voices or waves).
    // With toUndo the destination goes to the undo directory first.
    std::uint32_t copyContent(std::uint32_t type, std::uint32_t source, std::uint32_t destination, bool toUndo = false);
    std::uint32_t copyVoiceContent(std::uint32_t source, std::uint32_t destination);
    std::uint32_t copyVoiceContentExchangeWaveformNumber(std::uint32_t source, std::uint32_t destination,
                                                         const std::map<std::uint32_t, std::uint32_t>& waveforms,
                                                         bool toUndo);
    std::uint32_t copyWaveformContent(std::uint32_t source, std::uint32_t destination);
    // A wave duplicated in wave memory in pieces of at most 4,096 bytes;
    // ContRes_WaveMemoryFull when no id is left for it.
    std::uint32_t copyWaveImage(std::uint32_t waveId, std::uint64_t size, std::uint32_t& newId,
                                std::uint32_t& newAddress);
    std::uint32_t copySongPatternContent(std::uint32_t type, std::uint32_t voiceType, std::uint32_t source,
                                         std::uint32_t destination);
    // The waveforms of a sample voice (or song, pattern) into the lowest
    // free numbers: old number -> new number. All or none: on failure the
    // copies made are removed again and map is empty.
    std::uint32_t duplicateWaveforms(const std::vector<_ContentInfo>& waves,
                                     std::map<std::uint32_t, std::uint32_t>& map);
    // Removes the copies duplicateWaveforms made (a later step failed).
    void removeDuplicatedWaveforms(std::map<std::uint32_t, std::uint32_t>& map);
    // With toUndo the voices go to the voice undo directory; a voice whose
    // files cannot be moved stays and its failure ends the walk.
    std::uint32_t removeVoiceContent(std::uint32_t first, std::uint32_t last, bool toUndo = false);
    // The voices of a song or pattern (number: one, or ContentNumber_All)
    // removed as removeVoiceContent does; the voice catalogue rewritten.
    std::uint32_t removeOwnerVoices(std::uint32_t type, std::uint32_t number, bool toUndo);

    // ---- Undo -----------------------------------------------------------------

    // The work directory + the kind's subdirectory + "undo/".
    std::string getUndoDirectory(std::uint32_t type) const;
    // Moves one content, or all of the kind, to the undo directory and
    // empties the slots, each only once its files are there.
    std::uint32_t moveToUndoDirectory(std::uint32_t type, std::uint32_t number);
    std::uint32_t moveToUndoDirectoryAll(std::uint32_t type);
    // Moves the files (the data file and the companions that exist) and
    // appends the record to the undo catalogue, or changes nothing and
    // answers the failure.
    std::uint32_t moveContentToUndoDirectory(std::uint32_t type, const _ContentInfo& info);
    std::uint32_t restoreUndoDirectory(std::uint32_t type);
    std::uint32_t clearUndoDirectory(std::uint32_t type);
    std::uint32_t removePerformanceContent(std::uint32_t first, std::uint32_t last);
    std::uint32_t getUnusedContentNumber(std::uint32_t type, std::uint32_t& number);

    // Wave memory bookkeeping of wave-image entries.
    static std::uint64_t getWaveImageSize(const std::vector<ProjectFile::EntryElement>& images);
    // Gives every wave an id and address; on failure the ids given so far
    // go back and the answer is ContRes_WaveMemoryFull.
    std::uint32_t getWaveIdAddress(std::vector<ProjectFile::EntryElement>& images, std::vector<std::uint32_t>& ids);
    std::vector<std::uint32_t> getUnusedWaveformList();

    // ---- Request handlers ---------------------------------------------------------

    void loadContentRequest(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void copyContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void renameContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void removeContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void removeContentsRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void moveContentToUndoRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void executeUndoContentRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void destroyUndoContentRequest(EvtSrv::MemoryHolder* request);
    // Requests 26 and 27: the factory bundle of the preset directory.
    void loadFactoryData(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void openProject(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    // Requests 25 and 32: sample files and standard MIDI files.
    void loadGenericFormat(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void saveGenericFormat(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    std::uint32_t executeLoadWave(std::uint32_t portIndex, LoadWaveParameter* parameter);
    std::uint32_t checkLoadDestinationWaveform(std::uint32_t waveform);
    std::uint32_t checkSavaSourceKeybank(std::uint32_t waveform, std::uint32_t keybank);
    void runWaveJob(Parameter& job);
    void requestContentsList(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void closeProject(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void copyProject(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void saveContentRequest(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);

    void cancelProject(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void finishSmf(EvtSrv::MemoryHolder* request, bool save);
    void setLastSampleVoice(EvtSrv::MemoryHolder* request);
    void requestLastSampleVoice(EvtSrv::MemoryHolder* reply);
    void requestLoadSaveFlag(EvtSrv::MemoryHolder* reply);
    void setCurrentMultiNumberRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void getSequencerVoiceSumRequest(EvtSrv::MemoryHolder* reply);
    void checkCopyVoiceInMultiStore(const char* sender);
    void overwriteConfig(EvtSrv::MemoryHolder* request);
    void requestKeybankList(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void requestContentsSize(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);

    // ---- Storage: shares, devices and directories (ServerStorage.cpp) ----------

public:
    StorageDeviceManager* getStorageDeviceManager() const { return storageDevices.get(); }
    // The client name whose request 62 changes the device list; requests
    // 62 of every other client are ignored. Empty (the default): none.
    void setDeviceAnnouncer(const std::string& clientName);
    // The path normalised and kept inside the storage directory (root
    // itself only when allowRoot), no symbolic link leading out except to a
    // storage device's mount point: ContRes_Success with out set, else
    // ContRes_IllegalFileName.
    std::uint32_t confineToStorage(const std::string& path, bool allowRoot, std::string& out) const;

protected:
    // Answers a request whose paths leave the storage directory with
    // ContRes_IllegalFileName (true); otherwise puts the request with its
    // paths normalised into confined and points request at it (false).
    bool answerUnconfinedRequest(const char* sender, std::uint32_t eventType, EvtSrv::MemoryHolder*& request,
                                 EvtSrv::MemoryHolder* reply, EvtSrv::MemoryHolder& confined);
    // Requests 0 to 16, 50 and 62: false for any other.
    bool serveStorageRequest(const char* sender, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                             EvtSrv::MemoryHolder* reply);
    void requestHostList(const char* sender);
    void requestSharedDirectoryList(const char* sender, EvtSrv::MemoryHolder* request);
    void mountSharedDirectoryRequest(const char* sender, EvtSrv::MemoryHolder* request);
    void remountSharedDirectoryRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void remountAllSharedDirectory(EvtSrv::MemoryHolder* reply);
    void unmountSharedDirectoryRequest(const char* sender, EvtSrv::MemoryHolder* request);
    void unmountAllSharedDirectory(EvtSrv::MemoryHolder* reply);
    void requestStorageDeviceList(EvtSrv::MemoryHolder* reply);
    void getStorageDeviceCapacityRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void formatStorageDevice(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void checkDirectory(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void requestFileList(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void makeDirectory(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void removeDirectory(const char* sender, EvtSrv::MemoryHolder* request);
    void renameDirectory(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply);
    void reflectNetworkSetupRequest(const char* sender, EvtSrv::MemoryHolder* request);
    void changeStorageDevice(const char* sender, EvtSrv::MemoryHolder* request);
    // The worker's host-list, shared-directory-list and format jobs: each
    // sends its answer event under the port manager's lock.
    std::uint32_t runHostListJob(const HostListParameter& job);
    std::uint32_t runSharedDirectoryListJob(const SharedDirectoryListParameter& job);
    std::uint32_t runFormatJob(const FormatParameter& job);

    std::unique_ptr<StorageDeviceManager> storageDevices;
    std::unique_ptr<CredentialHolder> credentials;
    std::string deviceAnnouncer; // queueLock

    // Runs one job on the worker (workerSync held). Subclasses add the job
    // kinds of later parts.
    virtual void runJob(Parameter& job);
    // The number of user waveforms that can hold a content (slot 0 is the
    // dummy).
    std::uint32_t usableWaveforms() const
    {
        return contentsSums[Sum_Waveform] > 0 ? contentsSums[Sum_Waveform] - 1u : 0u;
    }

    std::string m_workDirectory;
    std::string m_presetDirectory;
    std::string m_storageDirectory;

    // Guards the queue, the busy and cancel sets and the client ids.
    mutable std::mutex queueLock;
    std::deque<std::unique_ptr<Parameter>> queue;
    std::set<std::uint32_t> busySet;
    std::set<std::uint32_t> cancelSet;
    // The kinds each queued or running load replaces, by project id: until
    // the load ends, an edit of one of them answers ContRes_DoNothing, since
    // the load would overwrite it unseen.
    std::map<std::uint32_t, std::set<std::uint32_t>> loadingKinds;

    // Stable client ids (queueLock).
    std::uint32_t mmsPortIndex = EvtSrv::EvtPortIndex_Max;
    std::uint32_t cmsPortIndex = EvtSrv::EvtPortIndex_Max;
    std::map<std::uint32_t, std::string> clientNames;
    std::uint32_t nextClientId = 0;

    std::uint32_t projectIdCounter = 0; // queueLock
    // Projects opened with request 20, by id (queueLock); a busy one is used
    // by the worker and cannot be closed.
    std::map<std::uint32_t, std::unique_ptr<ProjectFile>> openProjects;
    std::uint32_t lastSampleVoice = 0xFFFFFFFF;

private:
    static void* saveLoadThread(void* server);
    void runWorker();

    UtilSrv::ThreadSynchronization workerSync;
    std::unique_ptr<UtilSrv::Thread> worker;
};

} // namespace ContSrv
