// ContSrv::Server: hosts, shared directories, storage devices and the
// directories of the storage area (requests 0 to 16, 50 and 62), the
// confinement of every path a request names, and the worker's host-list,
// shared-directory-list and format jobs.
//
// Handlers run on the sending client's thread. Every path a client names
// is normalised and must lie inside the storage directory; the texts a
// hook receives are separate arguments, never parts of a command line.

#include "content/ContentRequest.h"
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "content/StoragePath.h"
#include "content/Utility.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"

#include <sys/stat.h>

#include <cstring>

namespace ContSrv {

using namespace Handling;

namespace {

// Requests that may name the storage directory itself.
bool mayNameRoot(std::uint32_t eventType)
{
    // Both requests just look at a directory. The others that answerUnconfinedRequest checks are
    // not allowed the storage directory itself, so it cannot be named as the target of a removal
    // or a rename.
    return eventType == EvtTyp_CheckDirectory || eventType == EvtTyp_RequestFileList;
}

} // namespace

// ---------------------------------------------------------------------------
// Confinement

void Server::setDeviceAnnouncer(const std::string& clientName)
{
    // changeStorageDevice compares this name under the same lock while serving a client. As long
    // as the name is empty, that method turns every sender away.
    std::lock_guard guard(queueLock);
    deviceAnnouncer = clientName;
}

// out may be the same string as path: answerUnconfinedRequest passes one string for both, so path
// must not be needed any more once out is written. Without a device list there are no mount
// points, and no link is then named as one that may be followed.
std::uint32_t Server::confineToStorage(const std::string& path, bool allowRoot, std::string& out) const
{
    // The links the storage area makes itself lead to the mount points of
    // its devices; no other link may lead out.
    const std::vector<std::string> followed =
        storageDevices ? storageDevices->getMountPoints() : std::vector<std::string>{};
    // The file operations that use the path later walk it again against
    // the same roots.
    StoragePath::registerArea(this, m_storageDirectory, followed);
    return StoragePath::confine(path, m_storageDirectory, allowRoot, followed, out);
}

bool Server::answerUnconfinedRequest(const char* sender, std::uint32_t eventType, EvtSrv::MemoryHolder*& request,
                                     EvtSrv::MemoryHolder* reply, EvtSrv::MemoryHolder& confined)
{
    // A true return means that the request was refused and answered here, and receiveMain stops.
    // False means carry on, either with the original request or with request now pointing at
    // confined.
    const bool root = mayNameRoot(eventType);
    // The checked path replaces the one it was made from, so the payload encoded later holds the
    // form that passed the check and not the client's spelling.
    const auto confine = [&](std::string& path) { return confineToStorage(path, root, path) == ContRes_Success; };
    // Decodes the payload, confines its paths and passes it on; a payload
    // that does not decode is left to its handler.
    const auto check = [&](auto payload, auto... paths) {
        // decode may have read part of the payload, so the holder is rewound; the handler then
        // meets the same payload from its start and answers with its own error. The true returned
        // here means not refused.
        if (request == nullptr || Request::decode(*request, payload) != ContRes_Success) {
            if (request != nullptr)
                request->rewind();
            return true;
        }
        // The fold calls confine for one path after the other and stops at the first that fails.
        // One bad path is enough to refuse the whole request.
        if (!(confine(payload.*paths) && ...))
            return false;
        // The payload is encoded anew with its checked paths and rewound so that the handler reads
        // from the beginning. request refers to receiveMain's own pointer, and confined belongs to
        // receiveMain too, so the new target outlives this method.
        Request::encode(confined, payload);
        confined.rewind();
        request = &confined;
        return true;
    };

    bool allowed = true;
    switch (eventType) {
    case EvtTyp_CheckDirectory:
    case EvtTyp_RequestFileList:
    case EvtTyp_RemoveDirectory:
    case EvtTyp_RemoveProject:
    case EvtTyp_OpenProject:
        allowed = check(Request::Text{}, &Request::Text::text);
        break;
    case EvtTyp_MakeDirectory:
        allowed = check(Request::MakeDirectory{}, &Request::MakeDirectory::path);
        break;
    case EvtTyp_RenameDirectory:
    case EvtTyp_RenameProject:
    case EvtTyp_CopyProject:
        // Source and target are both checked: a good source with a target outside the storage
        // directory is refused before anything is renamed or copied.
        allowed = check(Request::TwoTexts{}, &Request::TwoTexts::first, &Request::TwoTexts::second);
        break;
    case EvtTyp_LoadGenericFormat:
        allowed = check(Request::LoadGenericFormat{}, &Request::LoadGenericFormat::path);
        break;
    case EvtTyp_SaveContent:
        allowed = check(Request::SaveContent{}, &Request::SaveContent::path);
        break;
    case EvtTyp_SaveGenericFormat:
        allowed = check(Request::SaveGenericFormat{}, &Request::SaveGenericFormat::path);
        break;
    default:
        // These requests pass unchanged. Some still carry a name that becomes a path, and their
        // handlers call confineToStorage themselves, as getStorageDeviceCapacityRequest does. A
        // new request that carries a full path needs a case above, or its handler gets the path as
        // the client sent it.
        return false;
    }
    if (allowed)
        return false;

    // Refused: the answer the request would have had, with the reason.
    switch (eventType) {
    case EvtTyp_RequestFileList:
        // requestFileList sends no result code either, so to the client a refused path looks like
        // a directory with nothing in it.
        writeReply(reply, Request::FileList{});
        break;
    case EvtTyp_RemoveDirectory:
    case EvtTyp_RemoveProject:
        // A removal is answered by event and not in reply, just as removeDirectory does it; a
        // client waiting for that event would otherwise hear nothing.
        sendResultToClient(clientIdOf(sender), EvtTyp_RemoveFinished, ContRes_IllegalFileName);
        break;
    case EvtTyp_CopyProject:
        // Copying has two ways to answer: in reply when the caller gave one, otherwise by the
        // event that reports a finished copy.
        if (reply != nullptr)
            writeResult(reply, ContRes_IllegalFileName);
        else
            sendResultToClient(clientIdOf(sender), EvtTyp_CopyProjectFinished, ContRes_IllegalFileName);
        break;
    case EvtTyp_OpenProject:
    case EvtTyp_LoadGenericFormat:
    case EvtTyp_SaveContent:
    case EvtTyp_SaveGenericFormat:
        // These replies carry a project id beside the result, so ProjectId_Void fills that place
        // to keep the layout the client decodes.
        writeProjectReply(reply, ContRes_IllegalFileName, ProjectId_Void);
        break;
    default:
        // Reached by checking and making a directory and by the two renames, whose replies are a
        // bare result.
        writeResult(reply, ContRes_IllegalFileName);
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Dispatch

bool Server::serveStorageRequest(const char* sender, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                 EvtSrv::MemoryHolder* reply)
{
    // False comes from the default case alone and sends receiveMain on to its own switch. A
    // request whose handler failed still counts as served; the failure is in the reply or the
    // event.
    switch (eventType) {
    case EvtTyp_RequestHostList:
        requestHostList(sender);
        break;
    case EvtTyp_RequestSharedDirectoryList:
        requestSharedDirectoryList(sender, request);
        break;
    case EvtTyp_MountSharedDirectory:
        mountSharedDirectoryRequest(sender, request);
        break;
    case EvtTyp_RemountSharedDirectory:
        remountSharedDirectoryRequest(request, reply);
        break;
    case EvtTyp_RemountAllSharedDirectory:
        remountAllSharedDirectory(reply);
        break;
    case EvtTyp_UnmountSharedDirectory:
        unmountSharedDirectoryRequest(sender, request);
        break;
    case EvtTyp_UnmountAllSharedDirectory:
        unmountAllSharedDirectory(reply);
        break;
    case EvtTyp_RequestStorageDeviceList:
        requestStorageDeviceList(reply);
        break;
    case EvtTyp_GetStorageDeviceCapacity:
        getStorageDeviceCapacityRequest(request, reply);
        break;
    case EvtTyp_FormatStorageDevice:
        formatStorageDevice(sender, request, reply);
        break;
    case EvtTyp_CheckDirectory:
        checkDirectory(request, reply);
        break;
    case EvtTyp_RequestFileList:
        requestFileList(request, reply);
        break;
    case EvtTyp_MakeDirectory:
        makeDirectory(request, reply);
        break;
    case EvtTyp_RemoveDirectory:
    case EvtTyp_RemoveProject:
        // Directories and projects share one handler because removeDirectory looks for a paired
        // file itself; for a path without one it is a plain removal. renameDirectory below works
        // the same way.
        removeDirectory(sender, request);
        break;
    case EvtTyp_RenameDirectory:
    case EvtTyp_RenameProject:
        renameDirectory(request, reply);
        break;
    case EvtTyp_ReflectNetworkSetup:
        reflectNetworkSetupRequest(sender, request);
        break;
    case EvtTyp_ChangeStorageDevice:
        changeStorageDevice(sender, request);
        break;
    default:
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Hosts and shares

void Server::requestHostList(const char* sender)
{
    // The hosts are looked up by the worker, so the client's thread does not wait for them. The
    // new job is handed over here and not deleted; runHostListJob sends the answer to the port
    // index stored in it.
    wakeupSaveLoadThread(new HostListParameter(clientIdOf(sender)));
}

void Server::requestSharedDirectoryList(const char* sender, EvtSrv::MemoryHolder* request)
{
    Request::SharedDirectoryList asked;
    // A broken request still gets its answer event, from the job.
    readRequest(request, asked);
    // The password field holds a key, not the password: runSharedDirectoryListJob exchanges it
    // through credentials when the job runs, so no password waits in the queue.
    wakeupSaveLoadThread(new SharedDirectoryListParameter(clientIdOf(sender), asked.host, asked.user, asked.password));
}

void Server::mountSharedDirectoryRequest(const char* sender, EvtSrv::MemoryHolder* request)
{
    Request::MountSharedDirectory asked;
    std::uint32_t result = ContRes_InvalidParameter;
    if (readRequest(request, asked)) {
        std::string password;
        // Three outcomes are told apart: ContRes_InvalidParameter for a request that does not
        // decode, ContRes_LoginFailure when there is no credential holder or it does not accept
        // key, host and user together, and otherwise the result of the mount itself.
        result = ContRes_LoginFailure;
        if (credentials && credentials->take(asked.password, asked.host, asked.user, password))
            result = mountSharedDirectory(asked.host, asked.sharedDirectory, m_storageDirectory, asked.user, password);
        // Runs whether or not take succeeded, so the clear text is wiped before the string is
        // released. Keep it behind the last use of password and ahead of any early return.
        CredentialHolder::wipe(password);
    }
    sendResultToClient(clientIdOf(sender), EvtTyp_MountFinished, result);
}

void Server::remountSharedDirectoryRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Text name;
    std::uint32_t result = ContRes_InvalidParameter;
    if (readRequest(request, name)) {
        // A name that is not a network path needs no remount and is answered with ContRes_Success.
        // A network path is joined to the storage directory and confined first, with the storage
        // directory itself ruled out, so a name containing ".." cannot lead the hook elsewhere.
        result = ContRes_Success;
        std::string path;
        if (Netpath::is_netpath(name.text.c_str()) != 0) {
            result = confineToStorage(m_storageDirectory + name.text, false, path);
            if (result == ContRes_Success)
                result = remountSharedDirectory(path);
        }
    }
    writeResult(reply, result);
}

void Server::remountAllSharedDirectory(EvtSrv::MemoryHolder* reply)
{
    std::uint32_t result = ContRes_Success;
    Utility::_DIR* dir = Utility::opendir(m_storageDirectory.c_str(), result);
    if (dir != nullptr) {
        while (Utility::dirent* entry = Utility::readdir(dir)) {
            // The result of a single remount is not kept. The reply says whether the storage
            // directory could be read, not whether each share came back.
            if (Netpath::is_netpath(entry->d_name) != 0)
                remountSharedDirectory(m_storageDirectory + entry->d_name);
        }
        Utility::closedir(dir);
        result = ContRes_Success;
    }
    writeResult(reply, result);
}

void Server::unmountSharedDirectoryRequest(const char* sender, EvtSrv::MemoryHolder* request)
{
    Request::TwoTexts asked;
    // The conditional calls the hook only for a request that decodes. Either way one
    // EvtTyp_UnmountFinished event follows, so the client is not left waiting.
    const std::uint32_t result = readRequest(request, asked)
                                     ? unmountSharedDirectory(asked.first, asked.second, m_storageDirectory)
                                     : ContRes_InvalidParameter;
    sendResultToClient(clientIdOf(sender), EvtTyp_UnmountFinished, result);
}

void Server::unmountAllSharedDirectory(EvtSrv::MemoryHolder* reply)
{
    std::uint32_t result = ContRes_DoNothing;
    Utility::_DIR* dir = Utility::opendir(m_storageDirectory.c_str(), result);
    if (dir != nullptr) {
        // Set again because opendir has written to result. A directory holding nothing but "." and
        // ".." is thus answered with ContRes_DoNothing.
        result = ContRes_DoNothing;
        while (Utility::dirent* entry = Utility::readdir(dir)) {
            // "." and ".." are the storage directory and its parent: never
            // unmounted or removed.
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const std::string path = m_storageDirectory + entry->d_name;
            struct stat status {};
            result = Utility::stat(path.c_str(), &status);
            if (result != ContRes_Success || !S_ISDIR(status.st_mode))
                continue;
            // The order protects the data on the device: the directory is removed only after a
            // successful umount, when it is a bare mount point. If umount fails, the entry stays
            // where it is.
            result = Utility::umount(path.c_str());
            if (result == ContRes_Success)
                result = Utility::remove(path.c_str());
        }
        Utility::closedir(dir);
    }
    writeResult(reply, result);
}

void Server::reflectNetworkSetupRequest(const char* sender, EvtSrv::MemoryHolder* request)
{
    Request::Flag flag;
    const std::uint32_t result = readRequest(request, flag) ? reflectNetworkSetup(flag.flag) : ContRes_InvalidParameter;
    sendResultToClient(clientIdOf(sender), EvtTyp_NetworkSetupFinished, result);
}

// ---------------------------------------------------------------------------
// Devices

void Server::requestStorageDeviceList(EvtSrv::MemoryHolder* reply)
{
    // Without a device list the reply is an empty list, so the client can decode it in the same
    // way.
    Request::TextList list;
    if (storageDevices)
        list.texts = storageDevices->getDeviceNames();
    writeReply(reply, list);
}

void Server::getStorageDeviceCapacityRequest(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Text name;
    // answer.result starts as ContRes_InvalidParameter and acts as a gate: each later step runs
    // only while it is ContRes_Success. The sizes start at 0 and are sent like that if a step
    // fails.
    Request::ResultAndTwoSizes answer{ContRes_InvalidParameter, 0, 0};
    std::string path;
    if (readRequest(request, name))
        answer.result = confineToStorage(m_storageDirectory + name.text, true, path);
    struct stat status {};
    if (answer.result == ContRes_Success)
        answer.result = Utility::stat(path.c_str(), &status);
    if (answer.result == ContRes_Success) {
        // The internal device is measured at its mount point, which is known only from the device
        // list. If the device is missing, not formatted or not mounted, mountPoint stays empty and
        // ContRes_DoNothing is the answer.
        if (name.text == SubdirName_Internal) {
            answer.result = ContRes_DoNothing;
            std::string mountPoint;
            if (storageDevices) {
                // The device pointer is used only while the list is locked. The mount point is
                // copied into a string for that reason, and the capacity is asked for after
                // unlock, so the list is not blocked meanwhile.
                storageDevices->lock();
                const StorageDevice* internal = storageDevices->findDeviceByName(SubdirName_Internal);
                if (internal != nullptr && internal->isFormatted() && internal->getMountPoint() != nullptr)
                    mountPoint = internal->getMountPoint();
                storageDevices->unlock();
            }
            if (!mountPoint.empty())
                answer.result = getStorageDeviceCapacity(mountPoint, answer.first, answer.second);
        } else {
            answer.result = getStorageDeviceCapacity(m_storageDirectory + name.text, answer.first, answer.second);
        }
    }
    writeReply(reply, answer);
}

void Server::formatStorageDevice(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::FormatStorageDevice asked;
    std::uint32_t result = ContRes_InvalidParameter;
    if (readRequest(request, asked)) {
        // Stays ContRes_DoNothing for an empty device name, a missing device list or a name the
        // list does not know; no job is started in these cases.
        result = ContRes_DoNothing;
        if (!asked.device.empty() && storageDevices) {
            std::unique_ptr<FormatParameter> job;
            storageDevices->lock();
            if (const StorageDevice* device = storageDevices->findDeviceByName(asked.device.c_str())) {
                const char* mountPoint = device->getMountPoint();
                // The job is built while the list is locked and takes what it needs from the
                // device, so the worker does not have to look it up again. A device without a
                // mount point gives an empty string, since a std::string must not be built from a
                // null pointer.
                job = std::make_unique<FormatParameter>(clientIdOf(sender), device->getDevice(),
                                                        mountPoint != nullptr ? mountPoint : "",
                                                        device->getFileSystem(), asked.volume);
            }
            storageDevices->unlock();
            if (job) {
                // release gives up ownership, so the job must not be touched after this call. The
                // ContRes_Success below means that the job was handed over; how the format went
                // follows in the EvtTyp_FormatFinished event from runFormatJob.
                wakeupSaveLoadThread(job.release());
                result = ContRes_Success;
            }
        }
    }
    writeResult(reply, result);
}

void Server::changeStorageDevice(const char* sender, EvtSrv::MemoryHolder* request)
{
    {
        // Only the owner's device announcer may change the device list.
        std::lock_guard guard(queueLock);
        // The lock covers just this comparison and is released before the request is read. An
        // announcer that was never named matches no sender, and a refused sender gets no answer.
        if (sender == nullptr || deviceAnnouncer.empty() || deviceAnnouncer != sender)
            return;
    }
    Request::ChangeStorageDevice change;
    if (!readRequest(request, change))
        return;
    EvtSrv::MemoryHolder empty;
    // Without a device name the list is not changed and the event goes back to the sender alone.
    // "connect" gives message id 1, any other action 2; the id is set before the event is sent.
    if (change.device.empty()) {
        setMessageId(change.action == "connect" ? 1 : 2);
        sendToClient(clientIdOf(sender), EvtTyp_ChangedStorageDevice, nullptr);
        return;
    }
    // The list is updated before the event goes out, so a client that reacts by asking for the
    // devices gets the new state.
    if (storageDevices)
        storageDevices->apply({change.action, change.device, change.mountPoint, change.fileSystem, change.label});
    setMessageId(2);
    if (getEventPortManager() != nullptr)
        sendClientPort(EvtTyp_ChangedStorageDevice, &empty, nullptr, EvtSrv::EvtBehave_Void);
}

// ---------------------------------------------------------------------------
// Directories and project files (paths already confined)

void Server::checkDirectory(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::Text path;
    std::uint32_t result = ContRes_InvalidParameter;
    if (readRequest(request, path)) {
        struct stat status {};
        result = Utility::stat(path.text.c_str(), &status);
        // A path that exists but is not a directory gets its own code, so the client can tell it
        // from a path that stat could not read.
        if (result == ContRes_Success && !S_ISDIR(status.st_mode))
            result = ContRes_NotDirectory;
    }
    writeResult(reply, result);
}

void Server::requestFileList(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    // The reply is a run of elements closed by a zero and has no place for an error. A request
    // that does not decode and a directory that does not open both give the closing zero alone.
    if (reply == nullptr)
        return;
    Request::Text path;
    const bool ok = readRequest(request, path);
    reply->clear();
    std::uint32_t result = ContRes_Success;
    Utility::_DIR* dir = ok ? Utility::opendir(path.text.c_str(), result) : nullptr;
    if (dir != nullptr) {
        // The storage directory and the devices right below it have no
        // parent to offer.
        std::string root;
        // The requested path was normalised by the confinement, so the storage directory has to be
        // brought into the same form before the two are compared as text.
        StoragePath::normalize(m_storageDirectory, root);
        const std::size_t slash = path.text.rfind('/');
        // With a root of /a, both /a and /a/b count as top level, the second because its text
        // before the last slash is /a. For /a/b/c that text is /a/b, so the listing starts with
        // "..".
        const bool topLevel = path.text == root || (slash != std::string::npos && path.text.substr(0, slash) == root);
        const std::string directory = path.text + "/";
        if (!topLevel)
            encodeFileListElement(*reply, directory, "..");
        while (Utility::dirent* entry = Utility::readdir(dir)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, "lost+found") == 0)
                continue;
            // The result is ignored on purpose of the listing: an entry that cannot be read or is
            // of no listed kind adds nothing, and the loop goes on.
            encodeFileListElement(*reply, directory, name);
        }
        Utility::closedir(dir);
    }
    EvtSrv::writeULong(*reply, 0);
}

void Server::makeDirectory(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::MakeDirectory asked;
    const std::uint32_t result = readRequest(request, asked)
                                     ? Utility::mkdir(asked.path.c_str(), static_cast<int>(asked.mode))
                                     : ContRes_InvalidParameter;
    writeResult(reply, result);
}

void Server::removeDirectory(const char* sender, EvtSrv::MemoryHolder* request)
{
    Request::Text path;
    std::uint32_t result = ContRes_InvalidParameter;
    if (readRequest(request, path)) {
        struct stat status {};
        // lstat looks at a link itself and not at what it points to, so a link whose target is
        // gone can still be removed.
        result = Utility::lstat(path.text.c_str(), &status);
        if (result == ContRes_Success)
            result = Utility::remove(path.text.c_str());
        std::string pair;
        getPairFileExtension(path.text, pair);
        // The paired file goes only after the first removal worked, so a failure there leaves both
        // files in place. With a pair, the result sent is that of the second removal.
        if (result == ContRes_Success && !pair.empty()) {
            std::string paired = path.text;
            changeFileExtension(paired, pair.c_str());
            result = Utility::remove(paired.c_str());
        }
    }
    sendResultToClient(clientIdOf(sender), EvtTyp_RemoveFinished, result);
}

void Server::renameDirectory(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    Request::TwoTexts paths;
    std::uint32_t result = ContRes_InvalidParameter;
    if (readRequest(request, paths)) {
        result = Utility::rename(paths.first.c_str(), paths.second.c_str());
        std::string pair;
        getPairFileExtension(paths.first, pair);
        // The pair's extension is derived from the old path and put on both names. If x.AAA is
        // renamed to y.AAA and its pair has the extension BBB, the second call renames x.BBB to
        // y.BBB, and the reply carries the result of that call.
        if (result == ContRes_Success && !pair.empty()) {
            std::string from = paths.first;
            std::string to = paths.second;
            changeFileExtension(from, pair.c_str());
            changeFileExtension(to, pair.c_str());
            result = Utility::rename(from.c_str(), to.c_str());
        }
    }
    writeResult(reply, result);
}

// ---------------------------------------------------------------------------
// The worker's jobs

std::uint32_t Server::runHostListJob(const HostListParameter& job)
{
    Request::NamesAndResult answer;
    // The hosts are gathered and encoded before the manager lock is taken, so a slow search does
    // not hold that lock. The event is sent even when the search failed, with the result inside.
    answer.result = getHostList(answer.names);
    EvtSrv::MemoryHolder holder;
    Request::encode(holder, answer);
    ManagerLock lock(getEventPortManager());
    return sendToClient(job.portIndex, EvtTyp_HostList, &holder);
}

std::uint32_t Server::runSharedDirectoryListJob(const SharedDirectoryListParameter& job)
{
    Request::NamesAndResult answer;
    // The password comes out of the holder for this one call only.
    std::string password;
    // Stands when there is no credential holder or the key is not accepted; the list of names is
    // then empty, and the client still gets its event.
    answer.result = ContRes_LoginFailure;
    if (credentials && credentials->take(job.credentialKey, job.host, job.user, password))
        answer.result = getSharedDirectoryList(job.host, job.user, password, answer.names);
    // Wiped before the answer is encoded and sent, so the clear text does not outlast the lookup.
    CredentialHolder::wipe(password);
    EvtSrv::MemoryHolder holder;
    Request::encode(holder, answer);
    ManagerLock lock(getEventPortManager());
    return sendToClient(job.portIndex, EvtTyp_SharedDirectoryList, &holder);
}

std::uint32_t Server::runFormatJob(const FormatParameter& job)
{
    const std::uint32_t result = executeStorageDeviceFormat(job.device, job.mountPoint, job.volume, job.fileSystem);
    // The label in the device list changes only after a successful format, so a failed one leaves
    // the old name in place. This happens ahead of the event, and a client that asks for the
    // devices on receiving it sees the new label.
    if (result == ContRes_Success && storageDevices)
        storageDevices->relabelDevice(job.device.c_str(), job.volume.c_str());
    ManagerLock lock(getEventPortManager());
    return sendResultToClient(job.portIndex, EvtTyp_FormatFinished, result);
}

} // namespace ContSrv
