#pragma once

// Fixtures of the storage suites: a user root on disk with its storage
// directory, a server whose network and format hooks are scripted and
// whose requests are recorded, and a storage client that records its
// notifications.

#include "content/ContentRequest.h"
#include "content/Server.h"
#include "content/Storage.h"
#include "content/tests/ContentTestSupport.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>

namespace StorageTest {

// A fresh directory below the system's temporary directory, removed with
// the object.
struct DiskRoot {
    DiskRoot()
    {
        // mkdtemp writes the generated name over the six X characters in place, so it needs a
        // writable buffer and not a string literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "content-storage-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~DiskRoot() { std::filesystem::remove_all(path); }
    // A copy would hold the same path, and whichever object went first would delete the directory
    // under the other.
    DiskRoot(const DiskRoot&) = delete;
    DiskRoot& operator=(const DiskRoot&) = delete;
    std::string path;
};

// Every request the server received, with its payload bytes; and hooks
// that answer what the test says.
class ScriptedServer : public ContSrv::Server {
public:
    using Server::runJob;
    using Server::Server;

    struct Received {
        std::uint32_t type;
        // A copy of the payload, so the record stays readable after the sender's holder is gone.
        // It is empty both for a null request and for one of size zero.
        std::string bytes;
        bool waited = false; // the sender waited for a reply
    };

    // Records first and decides afterwards, so a request shows up in requests() whichever way it
    // is answered. A canned answer wins over recordOnly when the sender waits; without a reply
    // holder, canned has no effect and recordOnly decides.
    std::uint32_t receiveMain(const char* sender, std::uint32_t type, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override
    {
        {
            // The inner block releases the mutex before the request goes on. The hooks below take
            // the same non-recursive mutex, so holding it across the real handling would deadlock
            // as soon as a hook ran on this thread.
            std::lock_guard guard(lock);
            received.push_back({type,
                                request != nullptr ? std::string(reinterpret_cast<const char*>(request->getPointer()),
                                                                 request->getSize())
                                                   : std::string(),
                                reply != nullptr});
        }
        // A canned answer instead of the real one; with recordOnly even a
        // request sent without waiting goes no further.
        if (canned && reply != nullptr) {
            // Clearing drops whatever the holder already contained, so the canned number is the
            // whole reply.
            reply->clear();
            EvtSrv::writeULong(*reply, *canned);
            return EvtSrv::EvtRes_Success;
        }
        // A waiting sender gets success here with its reply holder untouched; a test that needs
        // content in the reply sets canned.
        if (recordOnly)
            return EvtSrv::EvtRes_Success;
        return Server::receiveMain(sender, type, request, reply);
    }
    std::vector<Received> requests()
    {
        std::lock_guard guard(lock);
        return received;
    }

    std::uint32_t mountSharedDirectory(const std::string& host, const std::string& share, const std::string& storage,
                                       const std::string& user, const std::string& password) override
    {
        std::lock_guard guard(lock);
        // The arguments are joined by single spaces in parameter order, so a test compares one
        // whole string; an empty argument shows as two spaces in a row or a trailing one.
        calls.push_back("mount " + host + " " + share + " " + storage + " " + user + " " + password);
        return ContSrv::ContRes_Success;
    }
    std::uint32_t remountSharedDirectory(const std::string& path) override
    {
        std::lock_guard guard(lock);
        calls.push_back("remount " + path);
        return ContSrv::ContRes_Success;
    }
    std::uint32_t getStorageDeviceCapacity(const std::string& path, std::uint64_t& total, std::uint64_t& used) override
    {
        std::lock_guard guard(lock);
        calls.push_back("capacity " + path);
        // Fixed figures, so that a test can expect 100 in total and 40 used whatever disk it runs
        // on.
        total = 100;
        used = 40;
        return ContSrv::ContRes_Success;
    }
    std::uint32_t getHostList(std::vector<std::string>& hosts) override
    {
        // Unlike the other hooks this one logs nothing, so a host list request leaves no trace in
        // hookCalls().
        hosts = {"alpha", "beta"};
        return ContSrv::ContRes_Success;
    }
    std::uint32_t getSharedDirectoryList(const std::string& host, const std::string& user, const std::string& password,
                                         std::vector<std::string>& list) override
    {
        std::lock_guard guard(lock);
        calls.push_back("shares " + host + " " + user + " " + password);
        list = {"music"};
        return ContSrv::ContRes_Success;
    }
    std::uint32_t executeStorageDeviceFormat(const std::string& device, const std::string& mountPoint,
                                             const std::string& volume, std::uint32_t fileSystem) override
    {
        std::lock_guard guard(lock);
        calls.push_back("format " + device + " " + mountPoint + " " + volume + " " + std::to_string(fileSystem));
        return formatResult;
    }
    std::vector<std::string> hookCalls()
    {
        std::lock_guard guard(lock);
        return calls;
    }

    // The test writes these three fields directly, without the mutex, so they should be set before
    // requests or jobs that read them can be running.
    std::optional<std::uint32_t> canned;
    bool recordOnly = false;
    std::uint32_t formatResult = ContSrv::ContRes_Success;

private:
    std::mutex lock;
    std::vector<Received> received;
    std::vector<std::string> calls;
};

// A storage client that records every notification as a line, and whose
// directories a test may set.
class RecordingStorage : public ContSrv::Storage {
public:
    using Storage::Storage;

    // Assigns the inherited fields directly and without a lock, so call it while no other thread
    // is using this client.
    void setDirectories(const std::string& current, const std::string& storage, bool restrict)
    {
        currentDirectory = current;
        storageDirectory = storage;
        restrictToStorage = restrict;
    }

    void changedStorageDevice() override { note("changed"); }
    void progressLoad(std::uint32_t id, std::uint32_t progress, std::uint32_t result, std::uint32_t number) override
    {
        // The numbers follow the parameter order: id 3, progress 50, result 0 and number 1 give
        // "load 3 50 0 1".
        note("load " + std::to_string(id) + " " + std::to_string(progress) + " " + std::to_string(result) + " " +
             std::to_string(number));
    }
    void progressSave(std::uint32_t id, std::uint32_t progress, std::uint32_t result) override
    {
        note("save " + std::to_string(id) + " " + std::to_string(progress) + " " + std::to_string(result));
    }
    void receiveHostList(const std::vector<std::string>& names, std::uint32_t result) override
    {
        // join ends every name with a comma, so alpha and beta with result 0 read "hosts
        // alpha,beta,0", and an empty list reads "hosts 0".
        note("hosts " + join(names) + std::to_string(result));
    }
    void receiveSharedDirectoryList(const std::vector<std::string>& names, std::uint32_t result) override
    {
        note("shares " + join(names) + std::to_string(result));
    }
    void finishStorageDeviceFormat(std::uint32_t result) override { note("format " + std::to_string(result)); }
    void finishRemoveDirectory(std::uint32_t result) override { note("remove " + std::to_string(result)); }
    void finishNetworkSetup(std::uint32_t result) override { note("network " + std::to_string(result)); }
    void finishMountSharedDirectory(std::uint32_t result) override { note("mount " + std::to_string(result)); }
    void finishUnmountSharedDirectory(std::uint32_t result) override { note("unmount " + std::to_string(result)); }
    void finishCopyProject(std::uint32_t result) override { note("copy " + std::to_string(result)); }

    std::vector<std::string> notes()
    {
        std::lock_guard guard(lock);
        return lines;
    }
    // Counts the lines that begin with the prefix, so "format" finds "format 0" as well as a
    // format that failed. A line shorter than the prefix does not match, and an empty prefix
    // counts every line.
    std::size_t count(const std::string& prefix)
    {
        std::lock_guard guard(lock);
        std::size_t n = 0;
        for (const std::string& line : lines)
            n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }

private:
    static std::string join(const std::vector<std::string>& names)
    {
        std::string out;
        for (const std::string& name : names)
            out += name + ",";
        return out;
    }
    // Every notification above ends here; the mutex lets it arrive on one thread while the test
    // polls count or notes on another.
    void note(const std::string& line)
    {
        std::lock_guard guard(lock);
        lines.push_back(line);
    }
    std::mutex lock;
    std::vector<std::string> lines;
};

} // namespace StorageTest
