/*
 * Brings up the contents model from its catalogues, then feeds one worker thread with load, save
 * and storage jobs and reports their outcome to clients as events. A handler passes a job to
 * wakeupSaveLoadThread, runWorker takes it from the queue, and runJob picks the routine for its
 * kind. The sets of busy, cancelled and loading projects tie the two sides together: they are
 * changed under queueLock and cleared by the final progress event. Events are addressed by stable
 * client id, which sendToClient turns into a name and then into a live port index. The remaining
 * functions give loaded entries their file names and slots, look for free sample voice numbers,
 * check voice capacity and delete stored contents.
 */
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "content/StoragePath.h"

#include "content/Configuration.h"
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Utility.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace ContSrv {

using namespace Handling;

namespace {

// User kinds in the order the server checks and reloads their catalogues.
constexpr std::uint32_t CatalogueKinds[] = {
    ContType_Template, ContType_Master,  ContType_Performance, ContType_Voice,
    ContType_Arpeggio, ContType_Pattern, ContType_Song,        ContType_Remote,
};
static_assert(std::size(CatalogueKinds) == 8, "the eight user kinds with catalogues, waveforms aside");

// Tells whether a progress value ends its project, be it by completion, cancel or error.
// sendLoadProgress and sendSaveProgress release the project's marks on these values alone, so a
// job that never reports one of them leaves its project busy.
bool isFinal(std::uint32_t progress)
{
    return progress == ProgressValue_End || progress == ProgressValue_CancelEnd || progress == ProgressValue_ErrorEnd;
}

} // namespace

// ---------------------------------------------------------------------------
// Jobs

Server::Parameter::~Parameter() = default;

Server::SharedDirectoryListParameter::SharedDirectoryListParameter(std::uint32_t portIndex, std::string host,
                                                                   std::string user, std::string credentialKey)
    : Parameter(portIndex)
    , host(std::move(host))
    , user(std::move(user))
    , credentialKey(std::move(credentialKey))
{
}

Server::FormatParameter::FormatParameter(std::uint32_t portIndex, std::string device, std::string mountPoint,
                                         std::uint32_t fileSystem, std::string volume)
    : Parameter(portIndex)
    , device(std::move(device))
    , mountPoint(std::move(mountPoint))
    , fileSystem(fileSystem)
    , volume(std::move(volume))
{
}

// With ownsObject false the project file must outlive the job, since the job keeps just the bare
// pointer.
Server::ProjectParameter::ProjectParameter(std::uint32_t portIndex, ProjectFile* object, bool ownsObject)
    : Parameter(portIndex)
    , object(object)
    , ownsObject(ownsObject)
{
}

// For a save this delete is the step that does the work, so the moment a job is destroyed matters
// as much as the moment it is run.
Server::ProjectParameter::~ProjectParameter()
{
    if (ownsObject)
        delete object;
}

// A save owns its project file without exception, because the file has to be destroyed for the
// save to finish.
Server::SaveProjectParameter::SaveProjectParameter(std::uint32_t portIndex, ProjectFile* object)
    : ProjectParameter(portIndex, object, true)
{
}

// ---------------------------------------------------------------------------
// Construction

Server::Server(EvtSrv::EventPortManager* manager, const Capacities& capacities, const std::string& firstRoot,
               const std::string& secondRoot, bool startLocal)
    : Interface(manager, capacities, firstRoot.c_str(), startLocal)
    , m_workDirectory(secondRoot + "/contents/current/")
    , m_presetDirectory(firstRoot + "/contents/")
    , m_storageDirectory(secondRoot + "/contents/storage/")
{
    // Everything in this block needs the model. Without one the storage devices, the credential
    // holder and the worker below are still set up.
    if (model != nullptr) {
        clearFavoriteEditFlag();
        setCurrentSongNumber(0);
        setWorkDirectory(m_workDirectory.c_str());
        setStorageDirectory(m_storageDirectory.c_str());
        setPresetDirectory(m_presetDirectory.c_str());
        setClavierType(1);

        UserContentsTable& performances = model->userPerformances;
        // A performance's content number is simply its slot index, unlike the voices below, whose
        // numbers are built from a base.
        for (std::uint16_t i = 0; i < performances.getElementCount(); ++i)
            performances[i].contentNumber = i;
        UserContentsTable& voices = model->userVoices;
        for (std::uint32_t i = 0; i < voices.getElementCount(); ++i) {
            // Slots beyond the normal and drum voices keep the void number here.
            std::uint32_t number = ContentNumber_Void;
            // Normal voices are numbered in pages of 128 that lie 0x100 apart. Slot 130 gives
            // 0x3F0900 + 1 * 0x100 + 2 = 0x3F0A02. Drum voices count from their own first slot
            // within a single page, so the sixth one gets 0x3F2805.
            if (i < contentsSums[Sum_NormalVoice])
                number = 0x3F0900 + (i / 128) * 0x100 + i % 128;
            else if (i < std::uint32_t{contentsSums[Sum_NormalVoice]} + contentsSums[Sum_DrumVoice])
                number = 0x3F2800 + (i - contentsSums[Sum_NormalVoice]) % 128;
            voices[static_cast<std::uint16_t>(i)].contentNumber = number;
        }
        registerVoiceContentNumberUpdater();

        // The preset tables are read from the preset directory, while the user kinds further down
        // come from the work directory.
        reloadConfiguration(model->clickVoices, m_presetDirectory + "click_voice.cfg");
        reloadConfiguration(model->presetVoices, m_presetDirectory + getConfigurationName(ContType_Voice));
        reloadConfiguration(model->presetWaveforms, m_presetDirectory + getConfigurationName(ContType_PresetWaveform));
        reloadConfiguration(model->presetArpeggios, m_presetDirectory + getConfigurationName(ContType_PresetArpeggio));
        reloadConfiguration(model->presetPatterns, m_presetDirectory + getConfigurationName(ContType_PresetPattern));
        reloadConfiguration(model->presetSongs, m_presetDirectory + getConfigurationName(ContType_PresetSong));
        reloadConfiguration(model->presetMultiTemplates,
                            m_presetDirectory + getConfigurationName(ContType_PresetTemplate));
        reloadConfiguration(model->initialMultiTemplates,
                            m_presetDirectory + getConfigurationName(ContType_InitialTemplate));
        reloadFavoriteFile();

        for (std::uint32_t type : CatalogueKinds)
            checkConfiguration(type, m_workDirectory + getConfigurationName(type));

        // User waveforms and sample voices live in wave memory, which a
        // restart empties.
        removeContentAll(ContType_Waveform, true);
        // The removal above deleted the catalogue file, so this writes a new one from the emptied
        // table. The constructor passes false and takes no manager lock for it.
        overwriteConfiguration(ContType_Waveform, false);
        removeSampleVoiceContent();
    }
    // Must exist before the next statement, which hands its mount points to the storage area.
    storageDevices = std::make_unique<StorageDeviceManager>(m_storageDirectory.c_str());
    StoragePath::registerArea(this, m_storageDirectory, storageDevices->getMountPoints());
    // Saves, exports and data files a crash cut off left their temporary
    // files behind; no worker of this server writes yet.
    Utility::removeLeftovers(m_storageDirectory.c_str());
    credentials = std::make_unique<CredentialHolder>(manager);
    // Started after the queue, the storage devices and the credentials exist, because a job may
    // use them as soon as the thread runs.
    worker = std::make_unique<UtilSrv::Thread>(&Server::saveLoadThread, this);
    readFirmwareVersion();
}

// Leaves worker, storageDevices and credentials null, so getStorageDeviceManager answers null and
// the destructor has no thread to join.
Server::Server(const std::string& firstRoot, const std::string& secondRoot)
    : Interface(nullptr, Capacities{})
    , m_workDirectory(secondRoot + "/contents/current/")
    , m_presetDirectory(firstRoot + "/contents/")
    , m_storageDirectory(secondRoot + "/contents/storage/")
{
}

Server::~Server()
{
    if (worker) {
        {
            // The guard ends before the signal and the join. The worker needs queueLock to pop, so
            // joining while holding it would deadlock.
            std::lock_guard guard(queueLock);
            queue.push_back(std::make_unique<Parameter>(EvtSrv::EvtPortIndex_Max));
        }
        workerSync.sendSignal();
        worker->join(nullptr);
        worker.reset();
    }
    // Comes after the join, so the jobs that are still finished during shutdown run with the
    // storage area registered.
    StoragePath::unregisterArea(this);
}

// ---------------------------------------------------------------------------
// The worker

void* Server::saveLoadThread(void* server)
{
    static_cast<Server*>(server)->runWorker();
    return nullptr;
}

// Holds on to each job for one pass of the loop. The job is destroyed at the end of the pass,
// before the next one is popped, and for a save that is when the file gets written.
void Server::runWorker()
{
    workerSync.lock();
    while (true) {
        std::unique_ptr<Parameter> job(popSaveLoadParameter());
        // After every wake-up the queue is looked at again, so a signal that finds it empty costs
        // one more wait and nothing else.
        if (!job) {
            workerSync.wait();
            continue;
        }
        // A job is the stop request when it claims none of the known kinds. A new job class must
        // therefore override one of these tests, and a new kind must be added to this list, or the
        // worker would end on meeting it.
        const bool stop = !job->isSaveProject() && !job->isLoadProject() && !job->isSaveWave() && !job->isLoadWave() &&
                          !job->isHostList() && !job->isSharedDirectoryList() && !job->isFormat();
        if (stop)
            break;
        runJob(*job);
    }
    workerSync.unlock();
}

// Chooses the routine by the job's own kind tests. The static casts rely on those tests: a class
// that answers true to one of them has to derive from the parameter class used in that branch.
void Server::runJob(Parameter& job)
{
    if (job.isSaveProject()) {
        // The project file writes itself and reports the end of the save
        // when the job destroys it.
        auto& save = static_cast<ProjectParameter&>(job);
        // Sets the client that the project file reports to, which has to happen before the job is
        // destroyed. A job without a file does nothing.
        if (save.object != nullptr)
            save.object->setPortIndex(job.portIndex);
    } else if (auto* loading = dynamic_cast<LoadProjectParameter*>(&job)) {
        load(*loading);
    } else if (job.isHostList()) {
        runHostListJob(static_cast<HostListParameter&>(job));
    } else if (job.isSharedDirectoryList()) {
        runSharedDirectoryListJob(static_cast<SharedDirectoryListParameter&>(job));
    } else if (job.isFormat()) {
        runFormatJob(static_cast<FormatParameter&>(job));
    } else if (job.isLoadWave() || job.isSaveWave()) {
        runWaveJob(job);
    }
}

// Passes ownership of the oldest job to the caller as a bare pointer, or answers null for an empty
// queue. Jobs leave in the order they came.
Server::Parameter* Server::popSaveLoadParameter()
{
    std::lock_guard guard(queueLock);
    if (queue.empty())
        return nullptr;
    // Released before pop_front, which then destroys an empty pointer and not the job.
    Parameter* job = queue.front().release();
    queue.pop_front();
    return job;
}

// Takes ownership of the job. The job is queued before the signal is sent, so a worker woken by it
// finds the job there, and queueLock is already free when workerSync is tried.
void Server::wakeupSaveLoadThread(Parameter* job)
{
    {
        std::lock_guard guard(queueLock);
        queue.emplace_back(job);
    }
    // A signal while the worker runs a job stays pending and makes its next
    // wait return at once, so a job queued between its last look at the
    // queue and its wait is never left behind. The request never waits for
    // workerSync.
    if (workerSync.tryLock()) {
        workerSync.sendSignal();
        workerSync.unlock();
    } else {
        workerSync.sendSignal();
    }
}

void Server::queueProjectJob(std::uint32_t projectId, Parameter* job)
{
    {
        std::lock_guard guard(queueLock);
        // Marked busy before the job is queued. In the other order a short job could send its
        // final progress first, and the mark set afterwards would never be erased.
        busySet.insert(projectId);
    }
    wakeupSaveLoadThread(job);
}

bool Server::isReplacedByLoad(std::uint32_t type) const
{
    // Collects the kinds an edit reaches. An edit of a song touches song, voice and waveform, so a
    // load that replaces nothing but waveforms blocks it too, while an edit of a performance is
    // blocked just by a load of performances.
    std::set<std::uint32_t> touched{type};
    if (type == ContType_Voice)
        touched.insert(ContType_Waveform);
    if (type == ContType_Song || type == ContType_Pattern) {
        touched.insert(ContType_Voice);
        touched.insert(ContType_Waveform);
    }
    // Held over the whole search, because sendLoadProgress erases entries of loadingKinds from the
    // worker.
    std::lock_guard guard(queueLock);
    for (const auto& [projectId, kinds] : loadingKinds)
        for (std::uint32_t kind : touched)
            if (kinds.count(kind) != 0)
                return true;
    return false;
}

std::uint32_t Server::nextProjectId()
{
    std::lock_guard guard(queueLock);
    // Counts up before answering, so the first id is 1.
    return ++projectIdCounter;
}

// Asking does not clear the mark. It stays until the project's final progress event, so a job can
// poll it as often as it likes.
bool Server::getCancelFlag(std::uint32_t projectId) const
{
    std::lock_guard guard(queueLock);
    return cancelSet.count(projectId) != 0;
}

// ---------------------------------------------------------------------------
// Clients

void Server::setClientPortIndex(std::uint32_t, const char* name)
{
    if (name == nullptr)
        return;
    std::uint32_t id = 0;
    {
        std::lock_guard guard(queueLock);
        // Each connection gets a fresh id, even under a name seen before, so events for an earlier
        // connection do not reach the later one.
        id = nextClientId++;
        clientNames[id] = name;
        if (std::strcmp(name, mmsName) == 0)
            mmsPortIndex = id;
        else if (std::strcmp(name, cmsName) == 0)
            cmsPortIndex = id;
        else
            return;
    }
    // Sent after the guard has ended, because sendToClient takes queueLock itself and the mutex is
    // not recursive. Clients with any other name have already returned above with nothing but
    // their id.
    if (std::strcmp(name, mmsName) == 0) {
        sendToClient(id, EvtTyp_PostLoadSongChain, nullptr);
        sendToClient(id, EvtTyp_PostLoadSeqChain, nullptr);
    } else {
        EvtSrv::MemoryHolder holder;
        EvtSrv::writeULong(holder, LoadSystemType_Factory);
        sendToClient(id, EvtTyp_PostLoadSystem, &holder);
    }
}

void Server::receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder)
{
    Interface::receiveDisconnection(clientName, holder);
    if (clientName == nullptr)
        return;
    std::lock_guard guard(queueLock);
    // Walks the whole map, since one name may stand under several ids and all of them have to go.
    for (auto it = clientNames.begin(); it != clientNames.end();) {
        if (it->second != clientName) {
            ++it;
            continue;
        }
        // Resetting the index makes sendEventToMmsClientPort answer ContRes_DoNothing until such a
        // client connects again.
        if (mmsPortIndex == it->first)
            mmsPortIndex = EvtSrv::EvtPortIndex_Max;
        if (cmsPortIndex == it->first)
            cmsPortIndex = EvtSrv::EvtPortIndex_Max;
        it = clientNames.erase(it);
    }
}

// The inverse of the lookup in sendToClient. A null or unknown name gives EvtPortIndex_Max, the
// same value that stands for no client elsewhere.
std::uint32_t Server::clientIdOf(const char* name) const
{
    if (name == nullptr)
        return EvtSrv::EvtPortIndex_Max;
    std::lock_guard guard(queueLock);
    // Searched from the highest id down, so the latest connection wins: for a name held by ids 3
    // and 7 the answer is 7.
    for (auto it = clientNames.rbegin(); it != clientNames.rend(); ++it)
        if (it->second == name)
            return it->first;
    return EvtSrv::EvtPortIndex_Max;
}

// Resolves the id in two steps, id to name under queueLock and name to live index without it. If
// either step finds nothing, the event is dropped.
std::uint32_t Server::sendToClient(std::uint32_t clientId, std::uint32_t eventType, EvtSrv::MemoryHolder* holder)
{
    std::string name;
    {
        std::lock_guard guard(queueLock);
        const auto it = clientNames.find(clientId);
        if (it == clientNames.end())
            return EvtSrv::EvtRes_DoNothing;
        // Copied, because the map entry may be erased by a disconnection once the guard has ended.
        name = it->second;
    }
    const std::uint32_t index = getClientPortIndex(name.c_str());
    if (index == EvtSrv::EvtPortIndex_Max)
        return EvtSrv::EvtRes_DoNothing;
    // Stands in for a null holder, so an event without content is sent with an empty one.
    EvtSrv::MemoryHolder empty;
    return sendClientPort(index, eventType, holder != nullptr ? holder : &empty, nullptr, EvtSrv::EvtBehave_Void);
}

std::uint32_t Server::sendResultToClient(std::uint32_t clientId, std::uint32_t eventType, std::uint32_t result)
{
    EvtSrv::MemoryHolder holder;
    Request::encode(holder, Request::Result{result});
    return sendToClient(clientId, eventType, &holder);
}

std::uint32_t Server::sendEventToMmsClientPort(std::uint32_t eventType, std::uint32_t portIndex,
                                               std::uint32_t projectId, const std::string& path, std::uint32_t a,
                                               std::uint32_t b)
{
    // The index is copied out under the guard and used after it, as sendToClient locks queueLock
    // again.
    std::uint32_t mms = EvtSrv::EvtPortIndex_Max;
    {
        std::lock_guard guard(queueLock);
        mms = mmsPortIndex;
    }
    if (mms == EvtSrv::EvtPortIndex_Max)
        return ContRes_DoNothing;
    EvtSrv::MemoryHolder holder;
    Request::encode(holder, Request::SmfJob{portIndex, projectId, path, a, b});
    return sendToClient(mms, eventType, &holder);
}

// ---------------------------------------------------------------------------
// Progress and notifications

void Server::sendLoadProgress(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t progress,
                              std::uint32_t result, std::uint32_t number, bool lock)
{
    EvtSrv::MemoryHolder holder;
    Request::encode(holder, Request::LoadProgress{projectId, progress, number, result});
    // Taken before queueLock, in keeping with the lock order. Pass false for lock when the caller
    // already holds the manager's lock.
    ManagerLock managerLock(getEventPortManager(), lock);
    if (isFinal(progress)) {
        // Released before the client hears of the end, so that an edit it
        // sends on the final progress is not refused.
        std::lock_guard guard(queueLock);
        loadingKinds.erase(projectId);
    }
    sendToClient(portIndex, EvtTyp_LoadProgress, &holder);
    // The busy and cancel marks go after the send, unlike loadingKinds, so the project counts as
    // in use until its last event is out.
    if (isFinal(progress)) {
        std::lock_guard guard(queueLock);
        busySet.erase(projectId);
        cancelSet.erase(projectId);
    }
}

void Server::sendSaveProgress(std::uint32_t portIndex, std::uint32_t projectId, std::uint32_t progress,
                              std::uint32_t result, bool lock)
{
    // Done before the end is announced and before the manager's lock is taken, so the client hears
    // of the end after the sync has returned and other threads are not held up by it.
    if (isFinal(progress))
        Utility::sync();
    EvtSrv::MemoryHolder holder;
    Request::encode(holder, Request::SaveProgress{projectId, progress, result});
    ManagerLock managerLock(getEventPortManager(), lock);
    sendToClient(portIndex, EvtTyp_SaveProgress, &holder);
    if (isFinal(progress)) {
        std::lock_guard guard(queueLock);
        busySet.erase(projectId);
        cancelSet.erase(projectId);
    }
}

void Server::overwriteConfiguration(std::uint32_t type, bool lock)
{
    // The list is fetched first. When that fails, for want of a model or a table, the catalogue on
    // disk stays untouched and no event is sent.
    std::vector<_ContentInfo> list;
    if (getContentInfoList(type, list) != ContRes_Success)
        return;
    const std::string path = m_workDirectory + getConfigurationName(type);
    Configuration catalogue(path.c_str(), OpenMode_Write, &list);
    catalogue.setContentInfo(nullptr);
    EvtSrv::MemoryHolder holder;
    EvtSrv::writeULong(holder, type);
    ManagerLock managerLock(getEventPortManager(), lock);
    if (getEventPortManager() != nullptr)
        sendClientPort(EvtTyp_ConfigurationRewritten, &holder, nullptr, EvtSrv::EvtBehave_Void);
}

void Server::sendPostLoadWaveformEvent()
{
    std::uint32_t cms = EvtSrv::EvtPortIndex_Max;
    {
        std::lock_guard guard(queueLock);
        cms = cmsPortIndex;
    }
    EvtSrv::MemoryHolder holder;
    // The event counts as undelivered both when no such client is known and when sending to it
    // fails.
    if (cms == EvtSrv::EvtPortIndex_Max || sendToClient(cms, EvtTyp_PostLoadWaveform, &holder) != ContRes_Success) {
        // Without its client the event goes to every client.
        if (getEventPortManager() != nullptr)
            sendClientPort(EvtTyp_PostLoadWaveform, &holder, nullptr, EvtSrv::EvtBehave_Void);
    }
}

// ---------------------------------------------------------------------------
// Entries, directories and lists

std::uint32_t Server::setEntryInformation(std::uint32_t type, ProjectFile::EntryElement& entry)
{
    // The comparison relies on the user kinds having consecutive values from template to remote.
    // They get a record in the model, whereas other kinds get just a file name made from their
    // number.
    if (type >= ContType_Template && type <= ContType_Remote) {
        // A temporary entry receives a file name and no record, so this works without a model as
        // well.
        if (entry.number == ContentNumber_Temporary)
            return createTemporaryFilename(type, entry.fileName) == ContRes_Success ? ContRes_Success
                                                                                    : ContRes_DoNothing;
        if (model == nullptr)
            return ContRes_ModelError;
        _ContentInfo info;
        info.name = entry.name;
        info.number = entry.number;
        info.favorite = static_cast<_ContFavoriteFlag>(entry.favorite);
        info.relatedFiles = entry.relatedFiles;
        std::uint32_t result = ContRes_DoNothing;
        // Held to the end of the branch, since this runs on the worker and changes the model. That
        // is why the catalogue is rewritten below with false.
        ManagerLock lock(getEventPortManager(), true);
        const std::uint16_t id = addContentInformation(type, info, result);
        if (id != ModelSrv::ModelPartId_Void) {
            // The name and number that were actually recorded go back into the entry. When no slot
            // was found the entry stays as it was and result carries the reason.
            entry.fileName = info.fileName;
            entry.number = info.number;
            if (type == ContType_Voice) {
                // A voice may belong to a song or pattern, whose record then changes too, so the
                // owner's catalogue has to be rewritten with it.
                const _ContType owner = addSongPatternInformation(info);
                if (owner != ContType_Void)
                    overwriteConfiguration(owner, false);
            }
        }
        return result;
    }
    if (entry.number == ContentNumber_Unused)
        return ContRes_DoNothing;
    createDataFilename(type, entry.number, entry.fileName);
    return ContRes_Success;
}

void Server::getWorkDirectory(std::string& out, std::uint32_t type)
{
    out = m_workDirectory + getSubDirectoryName(type);
}

std::uint32_t Server::copyData(Data& source, Data& destination)
{
    const std::uint64_t size = source.getSize();
    if (size != 0) {
        unsigned char* target = destination.getCurrentPointer(size);
        if (target != nullptr)
            std::memcpy(target, source.getData(), static_cast<std::size_t>(size));
    }
    return ContRes_Success;
}

std::uint32_t Server::getContentInfoList(std::uint32_t type, std::vector<_ContentInfo>& list)
{
    if (model == nullptr)
        return ContRes_ModelError;
    UserContentsTable* table = getContentsTable(type);
    // A kind without a user table answers ContRes_DoNothing and leaves list as it was.
    if (table == nullptr)
        return ContRes_DoNothing;
    return getContentInfoList(*table, list, false, 0, ModelSrv::ModelPartId_Void);
}

void Server::getSampleVoiceName(std::string& out, std::uint32_t number)
{
    // Sixteen characters hold the ten digits of the largest 32-bit number. 7 becomes "0007", while
    // 12345 keeps its five digits.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(number));
    out = "272:Waveform ";
    out += digits;
}

// Collects the numbers of all sample voice slots once, then tries 128 candidates in rising order
// and answers the first that no slot holds.
std::uint32_t Server::getUnusedSampleVoiceNumber(std::uint32_t& number)
{
    if (model == nullptr)
        return ContRes_ModelError;
    std::set<std::uint32_t> held;
    UserContentsTable& voices = model->userVoices;
    // The second bound keeps the walk inside a table that is smaller than the sample voice range.
    for (std::uint32_t id = getSampleVoiceIdMin(); id <= getSampleVoiceIdMax() && id < voices.getElementCount(); ++id)
        held.insert(static_cast<std::uint32_t>(voices[static_cast<std::uint16_t>(id)].contentNumber));
    for (std::uint32_t current = 0x3F3200; current <= 0x3F327F; ++current) {
        // Written on every try, so after ContRes_NoEmptyNumber it holds the last candidate, which
        // is in use.
        number = getVoiceContentNumber(current);
        if (held.count(number) == 0)
            return ContRes_Success;
    }
    return ContRes_NoEmptyNumber;
}

std::uint32_t Server::getWaveformFileName(std::uint32_t number, std::string& out)
{
    const std::uint16_t id = getContentId(ContType_Waveform, number);
    // Without a slot for the number the function returns here and out keeps its old content.
    if (id == ModelSrv::ModelPartId_Void)
        return ContRes_DoNothing;
    out = m_workDirectory + "waveform/";
    return getFilename(ContType_Waveform, id, out);
}

std::uint32_t Server::checkSequencerVoiceCapacity(const std::vector<ProjectFile::EntryElement>& entries,
                                                  std::uint32_t voiceType, std::uint32_t destination)
{
    std::vector<std::uint32_t> numbers;
    numbers.reserve(entries.size());
    for (const ProjectFile::EntryElement& entry : entries)
        numbers.push_back(entry.number);
    return checkSequencerVoiceCapacity(numbers, voiceType, destination);
}

// Adds the voices about to arrive to those that will remain, separately for mixing and sample
// voices, and compares each sum with its capacity. Nothing is changed, so it can be asked before
// anything is removed.
std::uint32_t Server::checkSequencerVoiceCapacity(const std::vector<std::uint32_t>& numbers, std::uint32_t voiceType,
                                                  std::uint32_t destination)
{
    if (model == nullptr)
        return ContRes_ModelError;
    std::uint64_t mixing = 0;
    std::uint64_t sample = 0;
    for (std::uint32_t n : numbers) {
        // Voices of songs and patterns lie from 0x3F8000 to 0x3FFFFF, and bit 7 separates the two
        // sorts: 0x3F8085 counts as mixing, 0x3F8005 as sample. Other numbers are ignored.
        if (n >= 0x3F8000 && n < 0x400000)
            ++((n & 0x80) != 0 ? mixing : sample);
    }
    // With no such voice among the new ones there is nothing to add, so the answer is success even
    // if the tables are full.
    if (mixing + sample == 0)
        return ContRes_Success;
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    getVoiceContentNumberLimit(voiceType, destination, lo, hi);
    UserContentsTable& voices = model->userVoices;
    const auto count = [&](std::uint32_t first, std::uint32_t last) {
        std::uint64_t sum = 0;
        for (std::uint32_t id = first; id <= last && id < voices.getElementCount(); ++id) {
            const auto n = static_cast<std::uint32_t>(voices[static_cast<std::uint16_t>(id)].contentNumber);
            // Voices numbered lo to hi sit at the destination and are left out, as the new ones
            // take their place. With 10 stored mixing voices, 4 of them in that range, and 6 new
            // ones, the sum is 6 + 6 = 12.
            if (n >= 0x3F8000 && n <= 0x3FFFFF && (n < lo || n > hi))
                ++sum;
        }
        return sum;
    };
    mixing += count(getMixingVoiceIdMin(), getMixingVoiceIdMax());
    sample += count(getSampleVoiceIdMin(), getSampleVoiceIdMax());
    // Mixing voices are tested first, so their result is the one reported when both sorts are over
    // their capacity.
    if (mixing > getMixingVoiceCapacity(ContType_Void))
        return ContRes_MixingVoiceFull;
    if (sample > getSampleVoiceCapacity(ContType_Void))
        return ContRes_SampleVoiceFull;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Removal

std::uint32_t Server::removeContentAll(std::uint32_t type, bool)
{
    // Files go first and the table last. A kind with no catalogue name or no subdirectory skips
    // that step, since an empty name would make the path the work directory itself.
    const std::string catalogue = getConfigurationName(type);
    if (!catalogue.empty())
        File::remove((m_workDirectory + catalogue).c_str());
    const std::string subdirectory = getSubDirectoryName(type);
    if (!subdirectory.empty()) {
        // Every data file of the kind; its undo level stays.
        const std::string folder = m_workDirectory + subdirectory;
        std::vector<std::string> names = File::listDirectory(folder);
        for (const std::string& name : names) {
            if (name == "undo/")
                continue;
            const std::string path = folder + name + (name.back() == '/' ? "*" : "");
            File::remove(path.c_str());
        }
    }
    // The void id addresses the whole table here, not a single slot.
    return removeContent(type, ModelSrv::ModelPartId_Void, true);
}

std::uint32_t Server::removeSampleVoiceContent()
{
    if (model == nullptr)
        return ContRes_ModelError;
    UserContentsTable& voices = model->userVoices;
    for (std::uint32_t id = getSampleVoiceIdMin(); id <= getSampleVoiceIdMax() && id < voices.getElementCount(); ++id) {
        _ContentInfo info;
        // Empty slots have no record to read and are skipped.
        if (getContentInformation(ContType_Voice, static_cast<std::uint16_t>(id), info) != ContRes_Success)
            continue;
        // The file goes while info still names it. The record is removed next, and the first
        // record that cannot be removed ends the walk with the later voices in place.
        removeDataFile("voice/" + info.fileName);
        const std::uint32_t result = removeContent(ContType_Voice, static_cast<std::uint16_t>(id), true);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

// Takes a path relative to the work directory, such as "voice/" and a file name. It answers
// success whatever became of the file, so a voice whose file is missing still loses its record.
std::uint32_t Server::removeDataFile(const std::string& relativePath) const
{
    File::remove((m_workDirectory + relativePath).c_str());
    return ContRes_Success;
}

} // namespace ContSrv
