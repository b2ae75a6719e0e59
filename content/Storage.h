#pragma once

// ContSrv::Storage: the content server's client port for the storage area:
// network shares, storage devices, directories and project files, opening,
// loading and saving projects. Each operation checks its arguments, turns
// paths into absolute normalised ones, sends its request and reads the
// answer; work that ends later answers with an event, handed to one of the
// eleven notification operations, which do nothing here and which a user
// interface overrides.
//
// Share passwords never travel in a request: they are left with the
// server's credential holder of this process, and the request carries the
// key (without a content server in this process, ContRes_LoginFailure).
//
// Threads: requests run on the caller's thread; the notifications may come
// on another one (the server's worker, or the thread of the request that
// caused them). currentDirectory belongs to the caller's thread.

#include "content/ContentRequest.h"
#include "content/Interface.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API Storage : public Interface {
public:
    // The current directory starts at the model's storage directory; with
    // restrictToStorage every path must lie inside it.
    Storage(EvtSrv::EventPortManager* manager, bool restrictToStorage);
    ~Storage() override;

    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;

    std::uint32_t getCurrentDirectory(std::string& out) const;
    // A path against the current directory, with "//", "/./" and "/../"
    // folded and no trailing "/". ContRes_IllegalFileName when restricted
    // and the result leaves the storage directory.
    std::uint32_t convertPath(const char* path, std::string& out) const;

    // ---- Hosts and shares -----------------------------------------------------

    std::uint32_t requestHostList();
    std::uint32_t requestSharedDirectoryList(const char* host, const char* user, const char* password);
    std::uint32_t mountSharedDirectory(const char* host, const char* share, const char* user, const char* password);
    std::uint32_t remountSharedDirectory(const char* name);
    std::uint32_t remountAllSharedDirectory();
    std::uint32_t unmountSharedDirectory(const char* host, const char* share);
    std::uint32_t unmountAllSharedDirectory();
    std::uint32_t reflectNetworkSetup();

    // ---- Devices ----------------------------------------------------------------

    std::uint32_t requestStorageDeviceList(std::vector<std::string>& names);
    // Bytes.
    std::uint32_t getStorageDeviceCapacity(const char* name, std::uint64_t& total, std::uint64_t& used);
    // name as listed by requestStorageDeviceList; the third text is not
    // used by the server.
    std::uint32_t formatStorageDevice(const char* name, const char* label, const char* third);

    // ---- Directories and project files --------------------------------------------

    std::uint32_t changeDirectory(const char* path);
    // A null path lists the current directory.
    std::uint32_t getFileList(std::vector<_FileListElement>& list, const char* path);
    std::uint32_t makeDirectory(const char* path, int mode);
    std::uint32_t removeDirectory(const char* path);
    std::uint32_t renameDirectory(const char* from, const char* to);
    std::uint32_t removeProject(const char* path);
    std::uint32_t renameProject(const char* from, const char* to);
    std::uint32_t copyProject(const char* from, const char* to);

    // ---- Projects -----------------------------------------------------------------

    // The project id, or ProjectId_Void.
    std::uint32_t openProject(const char* path);
    std::uint32_t openProject(const char* path, std::uint32_t& projectId);
    std::uint32_t requestContentsList(std::uint32_t projectId, std::uint32_t type,
                                      std::vector<_ContentListElement>& list);
    std::uint32_t loadContent(std::uint32_t projectId, _LoadType type, std::uint32_t source, std::uint32_t destination);
    std::uint32_t cancelLoadContent(std::uint32_t projectId);
    std::uint32_t closeProject(std::uint32_t projectId);
    std::uint32_t loadGenericFormat(const char* path, _LoadType type, std::uint32_t& projectId, std::uint32_t a,
                                    std::uint32_t b, std::uint32_t c);
    std::uint32_t loadFactoryData(_LoadType type);
    std::uint32_t loadDemoData(_LoadType type);
    std::uint32_t saveContent(const char* path, _SaveType type, std::uint32_t& projectId);
    std::uint32_t cancelSaveContent(std::uint32_t projectId);
    std::uint32_t saveGenericFormat(const char* path, _SaveType type, std::uint32_t& projectId, std::uint32_t a,
                                    std::uint32_t b);

    // ---- Notifications (do nothing here) --------------------------------------------

    virtual void changedStorageDevice();
    virtual void progressLoad(std::uint32_t projectId, std::uint32_t progress, std::uint32_t result,
                              std::uint32_t number);
    virtual void progressSave(std::uint32_t projectId, std::uint32_t progress, std::uint32_t result);
    virtual void receiveHostList(const std::vector<std::string>& names, std::uint32_t result);
    virtual void receiveSharedDirectoryList(const std::vector<std::string>& names, std::uint32_t result);
    virtual void finishStorageDeviceFormat(std::uint32_t result);
    virtual void finishRemoveDirectory(std::uint32_t result);
    virtual void finishNetworkSetup(std::uint32_t result);
    virtual void finishMountSharedDirectory(std::uint32_t result);
    virtual void finishUnmountSharedDirectory(std::uint32_t result);
    virtual void finishCopyProject(std::uint32_t result);

protected:
    std::string currentDirectory; // ends with "/"
    std::string storageDirectory; // without a trailing "/"
    bool restrictToStorage;

private:
    struct NoPayload {};
    // Every request goes through these; payloads as in ContentRequest.h,
    // NoPayload{} for none. send: the send's result, once the server's
    // handler has run when wait is set. ask: waits for the reply and
    // answers the send's failure, ContRes_InvalidParameter for a reply that
    // does not decode, else the reply's result (the form with answer:
    // ContRes_Success and the reply in answer). askForProject: ask for a
    // project reply, projectId set whatever its result.
    template <class P> std::uint32_t send(std::uint32_t eventType, const P& payload, bool wait);
    template <class P> std::uint32_t ask(std::uint32_t eventType, const P& payload);
    template <class P, class A> std::uint32_t ask(std::uint32_t eventType, const P& payload, A& answer);
    template <class P> std::uint32_t askForProject(std::uint32_t eventType, const P& payload, std::uint32_t& projectId);
    // A path (or two) converted and sent as the request's texts: the first
    // conversion failure, else what send (forResult false) or ask answers.
    std::uint32_t sendPath(std::uint32_t eventType, const char* path, bool forResult);
    std::uint32_t sendPaths(std::uint32_t eventType, const char* from, const char* to, bool forResult);
};

} // namespace ContSrv
