#pragma once

// ContSrv::Server: the content server, as far as the content formats need
// it. A project bundle asks its server for the directory of each kind's
// data files, records every loaded entry through it, reports save progress
// to it, reads its cancel flag, and leaves everything that touches the
// instrument's wave memory or a content's inner format to its hooks. The
// hooks' base answers are those of a server without a platform
// (ContRes_DoNothing, false); the station server overrides them. The
// request handling, the worker thread and the contents model join this
// class with the server core.
//
// Threads: a bundle is read and written on the server's save/load worker
// thread, which calls the bundle-facing methods and the hooks; client
// request threads ask for cancels and read names. Each method says which;
// "any thread" methods read only what the constructor set or take
// m_projectSetsLock.

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/ProjectFile.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API Server {
public:
    // firstRoot holds the read-only preset contents (firstRoot +
    // "/contents/"), secondRoot the user's (secondRoot +
    // "/contents/current/", the work directory).
    Server(const std::string& firstRoot, const std::string& secondRoot);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    virtual ~Server();

    const std::string& getWorkDirectoryPath() const { return m_workDirectory; }
    const std::string& getPresetDirectoryPath() const { return m_presetDirectory; }

    // out = the work directory + the kind's subdirectory ("" for kinds
    // without one). Any thread.
    virtual void getWorkDirectory(std::string& out, std::uint32_t type);
    // Records an entry that a bundle is loading and gives it its number and
    // data file name in the work directory. Kinds 1 to 9 go into the
    // contents model (ContRes_ModelError while there is none); every other
    // kind gets the data file name of its number (ContRes_DoNothing for
    // ContentNumber_Unused). The worker thread, while a bundle loads.
    virtual std::uint32_t setEntryInformation(std::uint32_t type, ProjectFile::EntryElement& entry);
    // True once a cancel was asked for the project id. Any thread (the
    // worker asks between the steps of a save or load); takes
    // m_projectSetsLock.
    virtual bool getCancelFlag(std::uint32_t projectId) const;
    // Reports save progress (thousandths, or a ProgressValue_ end value) of
    // a project to the client at portIndex. An end value ends the project's
    // busy time and forgets its cancel. The worker thread; takes
    // m_projectSetsLock.
    virtual void sendSaveProgress(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t progress,
                                  std::uint32_t result, bool lock);
    // "272:Waveform " and the number in at least four decimal digits. Any
    // thread.
    void getSampleVoiceName(std::string& out, std::uint32_t number);

    // The data file name of a content number ("%06X-Voice.vce" ...) and
    // back. createDataFilename answers ContRes_DoNothing and leaves name
    // alone for kinds without a name format; getContentNumberFromFilename
    // answers ContentNumber_Void for names that carry no number. Any
    // thread.
    virtual std::uint32_t createDataFilename(std::uint32_t type, std::uint32_t number, std::string& name);
    virtual std::uint32_t getContentNumberFromFilename(std::uint32_t type, const char* name);

    // Hooks into a content's inner format and the wave memory. The worker
    // thread, while a bundle is read or written; an override that touches
    // state of other threads locks it itself.
    virtual std::uint32_t exchangeWaveformNumber(Data& data, const std::map<std::uint32_t, std::uint32_t>& map);
    virtual std::uint32_t exchangeVoiceName(Data& data, const char* name);
    virtual bool isUserVoiceInPerformance(Data& data);
    virtual std::uint32_t setWaveInfoToKeybank(WaveformData& waveform,
                                               const std::vector<ProjectFile::_WaveInfo>& waveInfos);
    virtual std::uint32_t getWaveInfoFromKeybank(WaveformData& waveform,
                                                 std::vector<ProjectFile::_WaveInfo>& waveInfos);
    virtual std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                                std::uint64_t offset);
    virtual std::uint32_t receiveWaveImageFromMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                                     std::uint64_t offset);

protected:
    std::string m_workDirectory;
    std::string m_presetDirectory;
    std::string m_storageDirectory;

    // Project ids with a cancel pending; shared by request threads and the
    // worker.
    mutable std::mutex m_projectSetsLock;
    std::set<std::uint32_t> m_cancelSet;
    std::set<std::uint32_t> m_busySet;
};

} // namespace ContSrv
