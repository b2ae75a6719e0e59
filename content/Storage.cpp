#include "content/Storage.h"

#include "content/CredentialHolder.h"
#include "content/StoragePath.h"
#include "eventports/MemoryHolder.h"

#include <cstring>

namespace ContSrv {
namespace {

// A path is relative unless it begins with "/" or a drive letter ("C:").
bool isRelative(const char* path)
{
    return path[0] != '/' && !(path[0] != '\0' && path[1] == ':');
}

template <class P> void put(EvtSrv::MemoryHolder& holder, const P& payload)
{
    holder.clear();
    Request::encode(holder, payload);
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

std::uint32_t Storage::send(std::uint32_t eventType, EvtSrv::MemoryHolder& holder, bool sync)
{
    return sendServerPort(eventType, &holder, sync ? &holder : nullptr, EvtSrv::EvtBehave_Void);
}

std::uint32_t Storage::sendForResult(std::uint32_t eventType, EvtSrv::MemoryHolder& holder)
{
    const std::uint32_t sent = send(eventType, holder, true);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    holder.rewind();
    Request::Result answer;
    return Request::decode(holder, answer) == ContRes_Success ? answer.result : ContRes_InvalidParameter;
}

// ---------------------------------------------------------------------------
// Hosts and shares

std::uint32_t Storage::requestHostList()
{
    EvtSrv::MemoryHolder holder;
    return send(EvtTyp_RequestHostList, holder, true);
}

std::uint32_t Storage::requestSharedDirectoryList(const char* host, const char* user, const char* password)
{
    if (host == nullptr || user == nullptr || password == nullptr)
        return ContRes_InvalidParameter;
    CredentialHolder* credentials = CredentialHolder::find(getEventPortManager());
    if (credentials == nullptr)
        return ContRes_LoginFailure;
    const std::string key = credentials->deposit(host, user, password);
    EvtSrv::MemoryHolder holder;
    put(holder, Request::SharedDirectoryList{host, user, key});
    const std::uint32_t sent = send(EvtTyp_RequestSharedDirectoryList, holder, true);
    if (sent != EvtSrv::EvtRes_Success)
        credentials->withdraw(key);
    return sent;
}

std::uint32_t Storage::mountSharedDirectory(const char* host, const char* share, const char* user, const char* password)
{
    if (host == nullptr || share == nullptr || user == nullptr || password == nullptr)
        return ContRes_InvalidParameter;
    CredentialHolder* credentials = CredentialHolder::find(getEventPortManager());
    if (credentials == nullptr)
        return ContRes_LoginFailure;
    const std::string key = credentials->deposit(host, user, password);
    EvtSrv::MemoryHolder holder;
    put(holder, Request::MountSharedDirectory{host, share, user, key});
    const std::uint32_t sent = send(EvtTyp_MountSharedDirectory, holder, false);
    // The server takes the password during the request; one it did not
    // take goes now.
    credentials->withdraw(key);
    return sent;
}

std::uint32_t Storage::remountSharedDirectory(const char* name)
{
    if (name == nullptr)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Text{name});
    return sendForResult(EvtTyp_RemountSharedDirectory, holder);
}

std::uint32_t Storage::remountAllSharedDirectory()
{
    EvtSrv::MemoryHolder holder;
    return sendForResult(EvtTyp_RemountAllSharedDirectory, holder);
}

std::uint32_t Storage::unmountSharedDirectory(const char* host, const char* share)
{
    if (host == nullptr || share == nullptr)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::TwoTexts{host, share});
    return send(EvtTyp_UnmountSharedDirectory, holder, false);
}

std::uint32_t Storage::unmountAllSharedDirectory()
{
    EvtSrv::MemoryHolder holder;
    return sendForResult(EvtTyp_UnmountAllSharedDirectory, holder);
}

std::uint32_t Storage::reflectNetworkSetup()
{
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Flag{false});
    return send(EvtTyp_ReflectNetworkSetup, holder, false);
}

// ---------------------------------------------------------------------------
// Devices

std::uint32_t Storage::requestStorageDeviceList(std::vector<std::string>& names)
{
    EvtSrv::MemoryHolder holder;
    const std::uint32_t sent = send(EvtTyp_RequestStorageDeviceList, holder, true);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    holder.rewind();
    Request::TextList list;
    if (Request::decode(holder, list) != ContRes_Success)
        return ContRes_InvalidParameter;
    names.insert(names.end(), list.texts.begin(), list.texts.end());
    return sent;
}

std::uint32_t Storage::getStorageDeviceCapacity(const char* name, std::uint64_t& total, std::uint64_t& used)
{
    if (name == nullptr)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Text{name});
    const std::uint32_t sent = send(EvtTyp_GetStorageDeviceCapacity, holder, true);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    holder.rewind();
    Request::ResultAndTwoSizes answer;
    if (Request::decode(holder, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    total = answer.first;
    used = answer.second;
    return answer.result;
}

std::uint32_t Storage::formatStorageDevice(const char* name, const char* label, const char* third)
{
    if (name == nullptr || label == nullptr || third == nullptr)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::FormatStorageDevice{name, label, third});
    return sendForResult(EvtTyp_FormatStorageDevice, holder);
}

// ---------------------------------------------------------------------------
// Directories and project files

std::uint32_t Storage::changeDirectory(const char* path)
{
    if (path == nullptr)
        return ContRes_IllegalFileName;
    if (std::strcmp(path, ".") == 0)
        return ContRes_Success;
    std::string normalized;
    if (const std::uint32_t result = convertPath(path, normalized); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Text{normalized});
    const std::uint32_t result = sendForResult(EvtTyp_CheckDirectory, holder);
    if (result == ContRes_Success)
        currentDirectory = normalized + "/";
    return result;
}

std::uint32_t Storage::getFileList(std::vector<_FileListElement>& list, const char* path)
{
    std::string normalized;
    if (const std::uint32_t result = convertPath(path != nullptr ? path : currentDirectory.c_str(), normalized);
        result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Text{normalized});
    const std::uint32_t sent = send(EvtTyp_RequestFileList, holder, true);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    holder.rewind();
    Request::FileList answer;
    if (Request::decode(holder, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    list.insert(list.end(), answer.elements.begin(), answer.elements.end());
    return sent;
}

std::uint32_t Storage::makeDirectory(const char* path, int mode)
{
    if (path == nullptr || std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0)
        return ContRes_IllegalFileName;
    std::string normalized;
    if (const std::uint32_t result = convertPath(path, normalized); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::MakeDirectory{normalized, static_cast<std::uint32_t>(mode)});
    return sendForResult(EvtTyp_MakeDirectory, holder);
}

std::uint32_t Storage::removeDirectory(const char* path)
{
    if (path == nullptr || std::strcmp(path, ".") == 0)
        return ContRes_IllegalFileName;
    std::string normalized;
    if (const std::uint32_t result = convertPath(path, normalized); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Text{normalized});
    return send(EvtTyp_RemoveDirectory, holder, false);
}

std::uint32_t Storage::renameDirectory(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return ContRes_IllegalFileName;
    std::string source;
    std::string destination;
    if (const std::uint32_t result = convertPath(from, source); result != ContRes_Success)
        return result;
    if (const std::uint32_t result = convertPath(to, destination); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::TwoTexts{source, destination});
    return sendForResult(EvtTyp_RenameDirectory, holder);
}

std::uint32_t Storage::removeProject(const char* path)
{
    if (path == nullptr)
        return ContRes_IllegalFileName;
    std::string normalized;
    if (const std::uint32_t result = convertPath(path, normalized); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Text{normalized});
    return send(EvtTyp_RemoveProject, holder, false);
}

std::uint32_t Storage::renameProject(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return ContRes_IllegalFileName;
    std::string source;
    std::string destination;
    if (const std::uint32_t result = convertPath(from, source); result != ContRes_Success)
        return result;
    if (const std::uint32_t result = convertPath(to, destination); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::TwoTexts{source, destination});
    return sendForResult(EvtTyp_RenameProject, holder);
}

std::uint32_t Storage::copyProject(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return ContRes_IllegalFileName;
    std::string source;
    std::string destination;
    if (const std::uint32_t result = convertPath(from, source); result != ContRes_Success)
        return result;
    if (const std::uint32_t result = convertPath(to, destination); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::TwoTexts{source, destination});
    return send(EvtTyp_CopyProject, holder, false);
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
    if (path == nullptr)
        return ContRes_IllegalFileName;
    std::string normalized;
    if (const std::uint32_t result = convertPath(path, normalized); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Text{normalized});
    const std::uint32_t sent = send(EvtTyp_OpenProject, holder, true);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    holder.rewind();
    Request::ResultAndProjectId answer;
    if (Request::decode(holder, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    if (answer.result == ContRes_Success)
        projectId = answer.projectId;
    return answer.result;
}

std::uint32_t Storage::requestContentsList(std::uint32_t projectId, std::uint32_t type,
                                           std::vector<_ContentListElement>& list)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::ContentsList{projectId, type});
    const std::uint32_t sent = send(EvtTyp_RequestContentsList, holder, true);
    if (sent != EvtSrv::EvtRes_Success)
        return sent;
    holder.rewind();
    Request::ContentList answer;
    if (Request::decode(holder, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    list.insert(list.end(), answer.elements.begin(), answer.elements.end());
    return sent;
}

std::uint32_t Storage::loadContent(std::uint32_t projectId, _LoadType type, std::uint32_t source,
                                   std::uint32_t destination)
{
    const auto isBank = [](std::uint32_t n) { return n >= ContentNumber_Bank4 && n <= ContentNumber_Bank1; };
    if (projectId == ProjectId_Void || (source == ContentNumber_All && destination != ContentNumber_All) ||
        (isBank(source) && !isBank(destination)) ||
        (source == ContentNumber_BankDrum && destination != ContentNumber_BankDrum))
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::LoadContent{projectId, type, source, destination});
    return sendForResult(EvtTyp_LoadContent, holder);
}

std::uint32_t Storage::cancelLoadContent(std::uint32_t projectId)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Number{projectId});
    return sendForResult(EvtTyp_CancelLoad, holder);
}

std::uint32_t Storage::closeProject(std::uint32_t projectId)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Number{projectId});
    return sendForResult(EvtTyp_CloseProject, holder);
}

namespace {

// Reads result and project id of a load or save reply.
std::uint32_t readProjectAnswer(EvtSrv::MemoryHolder& holder, std::uint32_t& projectId)
{
    holder.rewind();
    Request::ResultAndProjectId answer;
    if (Request::decode(holder, answer) != ContRes_Success)
        return ContRes_InvalidParameter;
    projectId = answer.projectId;
    return answer.result;
}

} // namespace

std::uint32_t Storage::loadGenericFormat(const char* path, _LoadType type, std::uint32_t& projectId, std::uint32_t a,
                                         std::uint32_t b, std::uint32_t c)
{
    projectId = ProjectId_Void;
    if (path == nullptr)
        return ContRes_IllegalFileName;
    if (type != LoadType_Pattern && type != LoadType_Song && type != LoadType_Wave && type != LoadType_Aiff)
        return ContRes_InvalidParameter;
    std::string normalized;
    if (const std::uint32_t result = convertPath(path, normalized); result != ContRes_Success)
        return result;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::LoadGenericFormat{normalized, type, a, b, c});
    const std::uint32_t sent = send(EvtTyp_LoadGenericFormat, holder, true);
    return sent != EvtSrv::EvtRes_Success ? sent : readProjectAnswer(holder, projectId);
}

std::uint32_t Storage::loadFactoryData(_LoadType type)
{
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Number{type});
    return send(EvtTyp_LoadFactoryData, holder, false);
}

std::uint32_t Storage::loadDemoData(_LoadType type)
{
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Number{type});
    return sendForResult(EvtTyp_LoadDemoData, holder);
}

std::uint32_t Storage::saveContent(const char* path, _SaveType type, std::uint32_t& projectId)
{
    projectId = ProjectId_Void;
    std::string normalized;
    if (path == nullptr || convertPath(path, normalized) != ContRes_Success)
        return ContRes_IllegalFileName;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::SaveContent{normalized, type});
    const std::uint32_t sent = send(EvtTyp_SaveContent, holder, true);
    return sent != EvtSrv::EvtRes_Success ? sent : readProjectAnswer(holder, projectId);
}

std::uint32_t Storage::cancelSaveContent(std::uint32_t projectId)
{
    if (projectId == ProjectId_Void)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::Number{projectId});
    return sendForResult(EvtTyp_CancelSave, holder);
}

std::uint32_t Storage::saveGenericFormat(const char* path, _SaveType type, std::uint32_t& projectId, std::uint32_t a,
                                         std::uint32_t b)
{
    projectId = ProjectId_Void;
    std::string normalized;
    if (path == nullptr || convertPath(path, normalized) != ContRes_Success)
        return ContRes_IllegalFileName;
    if (type < SaveType_SongSmf || type > SaveType_Aiff)
        return ContRes_InvalidParameter;
    EvtSrv::MemoryHolder holder;
    put(holder, Request::SaveGenericFormat{normalized, type, a, b});
    const std::uint32_t sent = send(EvtTyp_SaveGenericFormat, holder, true);
    return sent != EvtSrv::EvtRes_Success ? sent : readProjectAnswer(holder, projectId);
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
    case EvtTyp_FormatFinished:
    case EvtTyp_RemoveFinished:
    case EvtTyp_NetworkSetupFinished:
    case EvtTyp_MountFinished:
    case EvtTyp_UnmountFinished:
    case EvtTyp_CopyProjectFinished: {
        Request::Result p;
        if (!read(p))
            break;
        switch (eventType) {
        case EvtTyp_FormatFinished:
            finishStorageDeviceFormat(p.result);
            break;
        case EvtTyp_RemoveFinished:
            finishRemoveDirectory(p.result);
            break;
        case EvtTyp_NetworkSetupFinished:
            finishNetworkSetup(p.result);
            break;
        case EvtTyp_MountFinished:
            finishMountSharedDirectory(p.result);
            break;
        case EvtTyp_UnmountFinished:
            finishUnmountSharedDirectory(p.result);
            break;
        default:
            finishCopyProject(p.result);
            break;
        }
        break;
    }
    default:
        break;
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
