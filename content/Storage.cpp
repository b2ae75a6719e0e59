#include "content/Storage.h"

#include "content/CredentialHolder.h"
#include "content/StoragePath.h"
#include "eventports/MemoryHolder.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace ContSrv {
namespace {

// A path is relative unless it begins with "/" or a drive letter ("C:").
bool isRelative(const char* path)
{
    return path[0] != '/' && !(path[0] != '\0' && path[1] == ':');
}

// A password left with the credential holder of the process, for the
// request to carry the key.
struct Deposit {
    std::uint32_t result = ContRes_Success;
    std::string key;
};

// ContRes_InvalidParameter for a missing text, ContRes_LoginFailure without
// a content server in the process.
Deposit depositPassword(EvtSrv::EventPortManager* manager, const char* host, const char* user, const char* password)
{
    Deposit deposit;
    if (host == nullptr || user == nullptr || password == nullptr)
        deposit.result = ContRes_InvalidParameter;
    else if (!CredentialHolder::depositWith(manager, host, user, password, deposit.key))
        deposit.result = ContRes_LoginFailure;
    return deposit;
}

} // namespace

Storage::Storage(EvtSrv::EventPortManager* manager, bool restrictToStorage)
    : Interface(manager, nullptr)
    , restrictToStorage(restrictToStorage)
{
    getStorageDirectory(storageDirectory);
    currentDirectory = storageDirectory;
    if (!storageDirectory.empty() && storageDirectory.back() == '/')
        storageDirectory.pop_back();
}

Storage::~Storage() = default;

std::uint32_t Storage::getCurrentDirectory(std::string& out) const
{
    out = currentDirectory;
    return ContRes_Success;
}

std::uint32_t Storage::convertPath(const char* path, std::string& out) const
{
    if (path == nullptr)
        return ContRes_IllegalFileName;
    std::string p = isRelative(path) ? currentDirectory + path : std::string(path);
    for (std::size_t at = p.find("//"); at != std::string::npos; at = p.find("//"))
        p.replace(at, 2, "/");
    while (true) {
        const std::size_t at = p.find("/../");
        if (at == std::string::npos || at == 0)
            break;
        const std::size_t before = p.rfind('/', at - 1);
        if (before == std::string::npos)
            break;
        p.erase(before, at + 3 - before);
    }
    if (p.size() >= 3 && p.compare(p.size() - 3, 3, "/..") == 0 && p.size() > 3) {
        const std::size_t at = p.size() - 3;
        const std::size_t before = p.rfind('/', at - 1);
        if (before != std::string::npos)
            p.erase(before);
    }
    while (true) {
        const std::size_t at = p.find("/./");
        if (at == std::string::npos || at == 0)
            break;
        p.erase(at, 2);
    }
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, "/.") == 0)
        p.erase(p.size() - 2);
    if (!p.empty() && p.back() == '/')
        p.pop_back();
    // Whole components: "/s" does not admit "/sx".
    if (restrictToStorage && !StoragePath::isInside(p, storageDirectory))
        return ContRes_IllegalFileName;
    out = p;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Sending

template <class P> std::uint32_t Storage::send(std::uint32_t eventType, const P& payload, bool wait)
{
    EvtSrv::MemoryHolder holder;
    if constexpr (!std::is_same_v<P, NoPayload>)
        Request::encode(holder, payload);
    return sendServerPort(eventType, &holder, wait ? &holder : nullptr, EvtSrv::EvtBehave_Void);
}

template <class P, class A> std::uint32_t Storage::ask(std::uint32_t eventType, const P& payload, A& answer)
{
    EvtSrv::MemoryHolder holder;
    if constexpr (!std::is_same_v<P, NoPayload>)
        Request::encode(holder, payload);
    const std::uint32_t sent = sendServerPort(eventType, &holder, &holder, EvtSrv::EvtBehave_Void);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    holder.rewind();
    return Request::decode(holder, answer) == ContRes_Success ? ContRes_Success : ContRes_InvalidParameter;
}

template <class P> std::uint32_t Storage::ask(std::uint32_t eventType, const P& payload)
{
    Request::Result answer;
    const std::uint32_t asked = ask(eventType, payload, answer);
    return asked == ContRes_Success ? answer.result : asked;
}

template <class P>
std::uint32_t Storage::askForProject(std::uint32_t eventType, const P& payload, std::uint32_t& projectId)
{
    Request::ResultAndProjectId answer;
    const std::uint32_t asked = ask(eventType, payload, answer);
    if (asked != ContRes_Success)
        return asked;
    projectId = answer.projectId;
    return answer.result;
}

std::uint32_t Storage::sendPath(std::uint32_t eventType, const char* path, bool forResult)
{
    Request::Text normalized;
    if (const std::uint32_t result = convertPath(path, normalized.text); result != ContRes_Success)
        return result;
    return forResult ? ask(eventType, normalized) : send(eventType, normalized, false);
}

std::uint32_t Storage::sendPaths(std::uint32_t eventType, const char* from, const char* to, bool forResult)
{
    Request::TwoTexts paths;
    if (const std::uint32_t result = convertPath(from, paths.first); result != ContRes_Success)
        return result;
    if (const std::uint32_t result = convertPath(to, paths.second); result != ContRes_Success)
        return result;
    return forResult ? ask(eventType, paths) : send(eventType, paths, false);
}

// ---------------------------------------------------------------------------
// Hosts and shares

std::uint32_t Storage::requestHostList()
{
    return send(EvtTyp_RequestHostList, NoPayload{}, true);
}

std::uint32_t Storage::requestSharedDirectoryList(const char* host, const char* user, const char* password)
{
    const Deposit deposit = depositPassword(getEventPortManager(), host, user, password);
    if (deposit.result != ContRes_Success)
        return deposit.result;
    const std::uint32_t sent =
        send(EvtTyp_RequestSharedDirectoryList, Request::SharedDirectoryList{host, user, deposit.key}, true);
    if (sent != EvtSrv::EvtRes_Success)
        CredentialHolder::withdrawWith(getEventPortManager(), deposit.key);
    return sent;
}

std::uint32_t Storage::mountSharedDirectory(const char* host, const char* share, const char* user, const char* password)
{
    if (share == nullptr)
        return ContRes_InvalidParameter;
    const Deposit deposit = depositPassword(getEventPortManager(), host, user, password);
    if (deposit.result != ContRes_Success)
        return deposit.result;
    const std::uint32_t sent =
        send(EvtTyp_MountSharedDirectory, Request::MountSharedDirectory{host, share, user, deposit.key}, false);
    // The server takes the password during the request; one it did not
    // take goes now.
    CredentialHolder::withdrawWith(getEventPortManager(), deposit.key);
    return sent;
}

std::uint32_t Storage::remountSharedDirectory(const char* name)
{
    if (name == nullptr)
        return ContRes_InvalidParameter;
    return ask(EvtTyp_RemountSharedDirectory, Request::Text{name});
}

std::uint32_t Storage::remountAllSharedDirectory()
{
    return ask(EvtTyp_RemountAllSharedDirectory, NoPayload{});
}

std::uint32_t Storage::unmountSharedDirectory(const char* host, const char* share)
{
    if (host == nullptr || share == nullptr)
        return ContRes_InvalidParameter;
    return send(EvtTyp_UnmountSharedDirectory, Request::TwoTexts{host, share}, false);
}

std::uint32_t Storage::unmountAllSharedDirectory()
{
    return ask(EvtTyp_UnmountAllSharedDirectory, NoPayload{});
}

std::uint32_t Storage::reflectNetworkSetup()
{
    return send(EvtTyp_ReflectNetworkSetup, Request::Flag{false}, false);
}

// ---------------------------------------------------------------------------
// Devices

std::uint32_t Storage::requestStorageDeviceList(std::vector<std::string>& names)
{
    Request::TextList list;
    const std::uint32_t asked = ask(EvtTyp_RequestStorageDeviceList, NoPayload{}, list);
    if (asked == ContRes_Success)
        names.insert(names.end(), list.texts.begin(), list.texts.end());
    return asked;
}

std::uint32_t Storage::getStorageDeviceCapacity(const char* name, std::uint64_t& total, std::uint64_t& used)
{
    if (name == nullptr)
        return ContRes_InvalidParameter;
    Request::ResultAndTwoSizes answer;
    const std::uint32_t asked = ask(EvtTyp_GetStorageDeviceCapacity, Request::Text{name}, answer);
    if (asked != ContRes_Success)
        return asked;
    total = answer.first;
    used = answer.second;
    return answer.result;
}

std::uint32_t Storage::formatStorageDevice(const char* name, const char* label, const char* third)
{
    if (name == nullptr || label == nullptr || third == nullptr)
        return ContRes_InvalidParameter;
    return ask(EvtTyp_FormatStorageDevice, Request::FormatStorageDevice{name, label, third});
}

// ---------------------------------------------------------------------------
// Directories and project files

std::uint32_t Storage::changeDirectory(const char* path)
{
    if (path != nullptr && std::strcmp(path, ".") == 0)
        return ContRes_Success;
    Request::Text normalized;
    if (const std::uint32_t result = convertPath(path, normalized.text); result != ContRes_Success)
        return result;
    const std::uint32_t result = ask(EvtTyp_CheckDirectory, normalized);
    if (result == ContRes_Success)
        currentDirectory = normalized.text + "/";
    return result;
}

std::uint32_t Storage::getFileList(std::vector<_FileListElement>& list, const char* path)
{
    Request::Text normalized;
    if (const std::uint32_t result = convertPath(path != nullptr ? path : currentDirectory.c_str(), normalized.text);
        result != ContRes_Success)
        return result;
    Request::FileList answer;
    const std::uint32_t asked = ask(EvtTyp_RequestFileList, normalized, answer);
    if (asked == ContRes_Success)
        list.insert(list.end(), answer.elements.begin(), answer.elements.end());
    return asked;
}

std::uint32_t Storage::makeDirectory(const char* path, int mode)
{
    if (path == nullptr || std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0)
        return ContRes_IllegalFileName;
    Request::MakeDirectory request{"", static_cast<std::uint32_t>(mode)};
    if (const std::uint32_t result = convertPath(path, request.path); result != ContRes_Success)
        return result;
    return ask(EvtTyp_MakeDirectory, request);
}

std::uint32_t Storage::removeDirectory(const char* path)
{
    if (path != nullptr && std::strcmp(path, ".") == 0)
        return ContRes_IllegalFileName;
    return sendPath(EvtTyp_RemoveDirectory, path, false);
}

std::uint32_t Storage::renameDirectory(const char* from, const char* to)
{
    return sendPaths(EvtTyp_RenameDirectory, from, to, true);
}

std::uint32_t Storage::removeProject(const char* path)
{
    return sendPath(EvtTyp_RemoveProject, path, false);
}

std::uint32_t Storage::renameProject(const char* from, const char* to)
{
    return sendPaths(EvtTyp_RenameProject, from, to, true);
}

std::uint32_t Storage::copyProject(const char* from, const char* to)
{
    return sendPaths(EvtTyp_CopyProject, from, to, false);
}

// ---------------------------------------------------------------------------
// Projects

std::uint32_t Storage::openProject(const char* path)
{
    std::uint32_t projectId = ProjectId_Void;
    return openProject(path, projectId) == ContRes_Success ? projectId : ProjectId_Void;
}

std::uint32_t Storage::openProject(const char* path, std::uint32_t& projectId)
{
    projectId = ProjectId_Void;
    Request::Text normalized;
    if (const std::uint32_t result = convertPath(path, normalized.text); result != ContRes_Success)
        return result;
    std::uint32_t opened = ProjectId_Void;
    const std::uint32_t result = askForProject(EvtTyp_OpenProject, normalized, opened);
    if (result == ContRes_Success)
        projectId = opened;
    return result;
}

std::uint32_t Storage::requestContentsList(std::uint32_t projectId, std::uint32_t type,
                                           std::vector<_ContentListElement>& list)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    Request::ContentList answer;
    const std::uint32_t asked = ask(EvtTyp_RequestContentsList, Request::ContentsList{projectId, type}, answer);
    if (asked == ContRes_Success)
        list.insert(list.end(), answer.elements.begin(), answer.elements.end());
    return asked;
}

std::uint32_t Storage::loadContent(std::uint32_t projectId, _LoadType type, std::uint32_t source,
                                   std::uint32_t destination)
{
    const auto isBank = [](std::uint32_t n) { return n >= ContentNumber_Bank4 && n <= ContentNumber_Bank1; };
    if (projectId == ProjectId_Void || (source == ContentNumber_All && destination != ContentNumber_All) ||
        (isBank(source) && !isBank(destination)) ||
        (source == ContentNumber_BankDrum && destination != ContentNumber_BankDrum))
        return ContRes_InvalidParameter;
    return ask(EvtTyp_LoadContent, Request::LoadContent{projectId, type, source, destination});
}

std::uint32_t Storage::cancelLoadContent(std::uint32_t projectId)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    return ask(EvtTyp_CancelLoad, Request::Number{projectId});
}

std::uint32_t Storage::closeProject(std::uint32_t projectId)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    return ask(EvtTyp_CloseProject, Request::Number{projectId});
}

std::uint32_t Storage::loadGenericFormat(const char* path, _LoadType type, std::uint32_t& projectId, std::uint32_t a,
                                         std::uint32_t b, std::uint32_t c)
{
    projectId = ProjectId_Void;
    if (path == nullptr)
        return ContRes_IllegalFileName;
    if (type != LoadType_Pattern && type != LoadType_Song && type != LoadType_Wave && type != LoadType_Aiff)
        return ContRes_InvalidParameter;
    Request::LoadGenericFormat request{"", type, a, b, c};
    if (const std::uint32_t result = convertPath(path, request.path); result != ContRes_Success)
        return result;
    return askForProject(EvtTyp_LoadGenericFormat, request, projectId);
}

std::uint32_t Storage::loadFactoryData(_LoadType type)
{
    return send(EvtTyp_LoadFactoryData, Request::Number{type}, false);
}

std::uint32_t Storage::loadDemoData(_LoadType type)
{
    return ask(EvtTyp_LoadDemoData, Request::Number{type});
}

std::uint32_t Storage::saveContent(const char* path, _SaveType type, std::uint32_t& projectId)
{
    projectId = ProjectId_Void;
    Request::SaveContent request{"", type};
    if (convertPath(path, request.path) != ContRes_Success)
        return ContRes_IllegalFileName;
    return askForProject(EvtTyp_SaveContent, request, projectId);
}

std::uint32_t Storage::cancelSaveContent(std::uint32_t projectId)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    return ask(EvtTyp_CancelSave, Request::Number{projectId});
}

std::uint32_t Storage::saveGenericFormat(const char* path, _SaveType type, std::uint32_t& projectId, std::uint32_t a,
                                         std::uint32_t b)
{
    projectId = ProjectId_Void;
    Request::SaveGenericFormat request{"", type, a, b};
    if (convertPath(path, request.path) != ContRes_Success)
        return ContRes_IllegalFileName;
    if (type < SaveType_SongSmf || type > SaveType_Aiff)
        return ContRes_InvalidParameter;
    return askForProject(EvtTyp_SaveGenericFormat, request, projectId);
}

// ---------------------------------------------------------------------------
// Events

std::uint32_t Storage::receiveMain(const char*, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                   EvtSrv::MemoryHolder*)
{
    // A payload that does not decode is dropped: nothing read from it is
    // acted on.
    const auto read = [request](auto& payload) {
        if (request == nullptr)
            return false;
        request->rewind();
        return Request::decode(*request, payload) == ContRes_Success;
    };
    switch (eventType) {
    case EvtTyp_LoadProgress: {
        Request::LoadProgress p;
        if (read(p))
            progressLoad(p.projectId, p.progress, p.result, p.number);
        break;
    }
    case EvtTyp_SaveProgress: {
        Request::SaveProgress p;
        if (read(p))
            progressSave(p.projectId, p.progress, p.result);
        break;
    }
    case EvtTyp_ChangedStorageDevice:
        changedStorageDevice();
        break;
    case EvtTyp_HostList:
    case EvtTyp_SharedDirectoryList: {
        Request::NamesAndResult p;
        if (!read(p))
            break;
        if (eventType == EvtTyp_HostList)
            receiveHostList(p.names, p.result);
        else
            receiveSharedDirectoryList(p.names, p.result);
        break;
    }
    default: {
        // The events that carry a result alone, each for its notification.
        using Finish = void (Storage::*)(std::uint32_t);
        static constexpr std::pair<std::uint32_t, Finish> Finishes[] = {
            {EvtTyp_FormatFinished, &Storage::finishStorageDeviceFormat},
            {EvtTyp_RemoveFinished, &Storage::finishRemoveDirectory},
            {EvtTyp_NetworkSetupFinished, &Storage::finishNetworkSetup},
            {EvtTyp_MountFinished, &Storage::finishMountSharedDirectory},
            {EvtTyp_UnmountFinished, &Storage::finishUnmountSharedDirectory},
            {EvtTyp_CopyProjectFinished, &Storage::finishCopyProject},
        };
        for (const auto& [type, finish] : Finishes) {
            Request::Result p;
            if (type == eventType && read(p))
                (this->*finish)(p.result);
        }
        break;
    }
    }
    return EvtSrv::EvtRes_Success;
}

void Storage::changedStorageDevice()
{
}
void Storage::progressLoad(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
}
void Storage::progressSave(std::uint32_t, std::uint32_t, std::uint32_t)
{
}
void Storage::receiveHostList(const std::vector<std::string>&, std::uint32_t)
{
}
void Storage::receiveSharedDirectoryList(const std::vector<std::string>&, std::uint32_t)
{
}
void Storage::finishStorageDeviceFormat(std::uint32_t)
{
}
void Storage::finishRemoveDirectory(std::uint32_t)
{
}
void Storage::finishNetworkSetup(std::uint32_t)
{
}
void Storage::finishMountSharedDirectory(std::uint32_t)
{
}
void Storage::finishUnmountSharedDirectory(std::uint32_t)
{
}
void Storage::finishCopyProject(std::uint32_t)
{
}

} // namespace ContSrv
