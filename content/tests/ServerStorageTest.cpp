/*
 * Checks the storage side of the content server through a recording client: directory lists, file
 * and directory changes, the storage boundary, devices, network shares and the handling of
 * passwords. The scripted server notes the calls that would reach the system, so tests can compare
 * what was asked for with what got through. Some operations answer in their return value, others
 * send an event that the client turns into a text note, and worker jobs send theirs later. Client
 * calls run under the port manager's lock, and tests wait for a note only where the worker
 * produces it.
 */
#include "content/ContentRequest.h"
#include "content/CredentialHolder.h"
#include "content/Server.h"
#include "content/Storage.h"
#include "content/Utility.h"
#include "content/tests/StorageTestSupport.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;
using StorageTest::DiskRoot;
using StorageTest::RecordingStorage;
using StorageTest::ScriptedServer;

namespace {

// Result codes as decimal text, the form in which they end the client's notes, so expectations can
// be built by joining strings.
std::string code(std::uint32_t result)
{
    return std::to_string(result);
}

} // namespace

// Holds one server with its storage directory on a disposable disk root, a recording client, and a
// device agent port that exists only in tests that announce devices.
class ServerStorage : public ::testing::Test {
protected:
    ServerStorage()
    {
        // The directory has to exist before the server is made, since its start already goes
        // through the storage directory.
        std::filesystem::create_directories(storage);
        server = std::make_unique<ScriptedServer>(&manager, ContentTest::SmallCapacities, root + "/preset", user, true);
        client = std::make_unique<RecordingStorage>(&manager, false);
    }
    ~ServerStorage() override
    {
        // The server goes first: its destructor joins the worker, which may
        // still be inside a client's receive after delivering a job's final
        // event.
        server.reset();
        agent.reset();
        client.reset();
    }

    // Runs a client operation as the owner's thread does: under the port
    // manager's lock, which the worker also takes to send.
    template <class F> auto locked(F f)
    {
        // The operation must return a value, because its result is kept across the unlock. Do not
        // wait for a worker event inside it: the worker needs this lock to send, so the wait could
        // not end.
        manager.lock();
        auto result = f();
        manager.unlock();
        return result;
    }
    std::vector<std::string> names(const std::vector<_FileListElement>& list)
    {
        // An element becomes name:kind, for instance "sub:12" for a directory, so one comparison
        // covers both.
        std::vector<std::string> out;
        for (const _FileListElement& e : list)
            out.push_back(e.name + ":" + std::to_string(e.kind));
        return out;
    }
    std::vector<std::string> list(const std::string& path)
    {
        // The request succeeds even for a directory that cannot be read; only the empty list tells
        // the caller.
        std::vector<_FileListElement> elements;
        EXPECT_EQ(locked([&] { return client->getFileList(elements, path.c_str()); }), EvtSrv::EvtRes_Success);
        return names(elements);
    }
    // Request 62 from the device agent's port.
    void announce(const Request::ChangeStorageDevice& change)
    {
        // Made on first use and then kept, so events sent to the agent add up over several
        // announcements in one test.
        if (!agent)
            agent = std::make_unique<ClientPort>(&manager, "Port_DeviceAgent");
        EvtSrv::MemoryHolder holder;
        Request::encode(holder, change);
        // The send result is dropped, and there is no reply holder. Whether an announcement was
        // accepted shows only in the device list, the message id and the events.
        locked([&] {
            return agent->sendServerPort(EvtTyp_ChangeStorageDevice, &holder, nullptr, EvtSrv::EvtBehave_Void);
        });
    }
    std::vector<std::string> devices()
    {
        std::vector<std::string> out;
        locked([&] { return client->requestStorageDeviceList(out); });
        return out;
    }
    // Creates the file or replaces its content. The temporary stream closes it before the function
    // returns.
    static void touch(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

    ContentTest::PortSettings settings;
    // The ports and the server refer to the manager, so it is declared ahead of them and destroyed
    // after them.
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    // Must stay above user and storage: members are initialised in order of declaration, and both
    // strings are built from its path.
    DiskRoot disk;
    std::string root = ContentTest::uniqueRoot("server-storage");
    std::string user = disk.path + "/user";
    // The trailing slash matters, as the tests append file names directly and cut this length off
    // to get relative names.
    std::string storage = user + "/contents/storage/";
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<RecordingStorage> client;
    std::unique_ptr<ClientPort> agent;
};

TEST_F(ServerStorage, FileListsShowProjectsWavesMidiAndDirectories)
{
    std::filesystem::create_directories(storage + "sub/deeper");
    std::filesystem::create_directories(storage + "lost+found");
    // Covers what decides the kind: letter case does not matter (b.q6a, G.WAV) and the last
    // extension counts, so k.mid.txt is text and is left out like notes.txt and the unknown .Q6X.
    for (const char* name : {"a.Q6A", "b.q6a", "c.Q6V", "d.Q6C", "e.Q6E", "f.wav", "G.WAV", "h.aif", "i.mid",
                             "notes.txt", "j.Q6X", "k.mid.txt"})
        touch(storage + name);
    touch(storage + "sub/x.Q6A");

    std::vector<std::string> top = list(storage);
    // The order of a directory listing is not part of the check. Sorting goes by byte value, so
    // G.WAV comes before the lower case names.
    std::sort(top.begin(), top.end());
    // The directory lost+found is on disk but missing here, so it is hidden by name, while the
    // ordinary directory sub is shown.
    EXPECT_EQ(top, (std::vector<std::string>{"G.WAV:9", "a.Q6A:1", "b.q6a:1", "c.Q6V:2", "d.Q6C:8", "e.Q6E:7",
                                             "f.wav:9", "h.aif:10", "i.mid:11", "sub:12"}));
    // A device directly below the storage directory has no way up; one
    // level deeper the list starts with "..".
    std::vector<std::string> sub = list(storage + "sub");
    std::sort(sub.begin(), sub.end());
    EXPECT_EQ(sub, (std::vector<std::string>{"deeper:12", "x.Q6A:1"}));
    // at() throws on an empty list, which fails the test instead of reading past the end.
    EXPECT_EQ(list(storage + "sub/deeper").at(0), "..:12");
    // Relative to the current directory; a directory that cannot be read
    // gives the terminator alone.
    EXPECT_EQ(locked([&] { return client->changeDirectory("sub"); }), ContRes_Success);
    // The directory is empty, so the way up is the whole list. A missing directory does not even
    // get that entry.
    EXPECT_EQ(list("deeper"), std::vector<std::string>{"..:12"});
    EXPECT_TRUE(list(storage + "missing").empty());
}

// What saves and exports a crash cut off left behind: the server starting
// clears it, and the file list never shows such a file meanwhile.
TEST_F(ServerStorage, LeftoversOfCutOffWritesGoWhenTheServerStarts)
{
    // Stops the running server so that the files are planted while nothing looks after the
    // directory.
    server.reset();
    std::filesystem::create_directories(storage + "sub");
    // These decide what happens to the leftovers: song.Q6A and take.wav exist, so their remains
    // can go, while gone.wav is deliberately not created.
    touch(storage + "song.Q6A", "new");
    touch(storage + "sub/take.wav", "new");
    touch(storage + "user.Q6A", "mine");
    // The pattern is a dot, the target name, a dot and six letters or digits, with .old added for
    // a replaced file. For .gone.wav.R4t5Y6.old the target gone.wav is missing, so the file is
    // renamed back to it; .song.Q6A.Q1w2E3.old has its target and is deleted.
    const std::vector<std::pair<std::string, std::string>> left = {
        {"sub/.take.wav.x1Y2z3", "half"},     // an export's temporary file
        {".song.Q6A.Ab12Cd", "half"},         // a save's
        {".song.Q6A.Q1w2E3.old", "old"},      // the replaced song, after its commit
        {"sub/.gone.wav.R4t5Y6.old", "kept"}, // the only name left of gone.wav
        {".notes.ab-c12", "x"},               // not six letters or digits: not ours
    };
    for (const auto& [name, text] : left)
        touch(storage + name, text);
    // One a live writer still holds stays.
    const std::string live = storage + ".live.Q6A.LiVe00";
    touch(live, "writing");
    const int held = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, so it also holds against another open of
    // the file within this same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // The clean-up is part of construction: the directory is examined right afterwards without any
    // waiting.
    server = std::make_unique<ScriptedServer>(&manager, ContentTest::SmallCapacities, root + "/preset", user, true);
    client = std::make_unique<RecordingStorage>(&manager, false);
    std::set<std::string> names;
    // Reads the disk directly, because the client's list would hide the dot files that matter
    // here.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(storage))
        names.insert(entry.path().string().substr(storage.size()));
    EXPECT_EQ(names, (std::set<std::string>{".live.Q6A.LiVe00", ".notes.ab-c12", "song.Q6A", "sub", "sub/gone.wav",
                                            "sub/take.wav", "user.Q6A"}));
    std::ifstream gone(storage + "sub/gone.wav");
    // The content proves that the old file was moved back and not replaced by an empty one.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(gone), {}), "kept");
    std::vector<std::string> top = list(storage);
    std::sort(top.begin(), top.end());
    // The locked file and .notes.ab-c12 are still on disk but do not appear in the list.
    EXPECT_EQ(top, (std::vector<std::string>{"song.Q6A:1", "sub:12", "user.Q6A:1"}));
    ::close(held);
}

TEST_F(ServerStorage, CheckMakeRemoveAndRenameDirectories)
{
    touch(storage + "file.Q6A");
    // Later relative names start from here. The two failed changes that follow leave the current
    // directory as it is, which is why "new" is created directly in the storage directory.
    EXPECT_EQ(locked([&] { return client->changeDirectory(storage.c_str()); }), ContRes_Success);
    EXPECT_EQ(locked([&] { return client->changeDirectory("file.Q6A"); }), ContRes_NotDirectory);
    EXPECT_EQ(locked([&] { return client->changeDirectory("missing"); }), ContRes_StatError);

    EXPECT_EQ(locked([&] { return client->makeDirectory("new", 0755); }), ContRes_Success);
    EXPECT_TRUE(std::filesystem::is_directory(storage + "new"));
    EXPECT_EQ(locked([&] { return client->renameDirectory("new", "old"); }), ContRes_Success);
    EXPECT_TRUE(std::filesystem::is_directory(storage + "old"));

    // Removal answers by event, also for a path that does not exist.
    EXPECT_EQ(locked([&] { return client->removeDirectory("old"); }), EvtSrv::EvtRes_Success);
    EXPECT_EQ(locked([&] { return client->removeDirectory("missing"); }), EvtSrv::EvtRes_Success);
    EXPECT_EQ(client->notes(),
              (std::vector<std::string>{"remove " + code(ContRes_Success), "remove " + code(ContRes_StatError)}));
    EXPECT_FALSE(std::filesystem::exists(storage + "old"));
}

TEST_F(ServerStorage, PairedFilesAreRemovedAndRenamedTogether)
{
    touch(storage + "song.H1A", "first");
    touch(storage + "song.H2A", "second");
    touch(storage + "plain.Q6A");
    // Only the .H1A name is given, and the .H2A file follows it to the new name. No directory was
    // set before, so relative names start in the storage directory.
    EXPECT_EQ(locked([&] { return client->renameProject("song.H1A", "tune.H1A"); }), ContRes_Success);
    EXPECT_TRUE(std::filesystem::exists(storage + "tune.H1A"));
    EXPECT_TRUE(std::filesystem::exists(storage + "tune.H2A"));
    EXPECT_FALSE(std::filesystem::exists(storage + "song.H2A"));

    locked([&] { return client->removeProject("tune.H1A"); });
    locked([&] { return client->removeProject("plain.Q6A"); });
    EXPECT_FALSE(std::filesystem::exists(storage + "tune.H1A"));
    EXPECT_FALSE(std::filesystem::exists(storage + "tune.H2A"));
    EXPECT_FALSE(std::filesystem::exists(storage + "plain.Q6A"));
    // One event per request, not per file: three files are gone, but the pair counts once.
    EXPECT_EQ(client->count("remove " + code(ContRes_Success)), 2u);
}

TEST_F(ServerStorage, PathsOutsideTheStorageDirectoryAreRefused)
{
    const std::string outside = disk.path + "/outside/";
    std::filesystem::create_directories(outside + "dir");
    touch(outside + "keep.Q6A", "keep");
    // Its path begins with the same characters as the storage directory, so a comparison of
    // prefixes without the separating slash would let it in.
    std::filesystem::create_directories(disk.path + "/user/contents/storagex");
    touch(disk.path + "/user/contents/storagex/keep.Q6A", "keep");
    // By its text a path through this link lies inside the storage directory; only resolving the
    // link shows that it leads out.
    std::filesystem::create_directory_symlink(outside, storage + "out");

    // Four ways out: climbing with "..", a symbolic link, a sibling with a similar name and a
    // plain absolute path. The first names a directory that does not exist, and it still has to
    // give IllegalFileName and not StatError.
    const std::string paths[] = {storage + "../outside/keep.Q6A", storage + "out/keep.Q6A",
                                 disk.path + "/user/contents/storagex/keep.Q6A", outside + "keep.Q6A"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string dir = path.substr(0, path.rfind('/'));
        std::uint32_t projectId = 0;
        std::vector<_FileListElement> elements;
        EXPECT_EQ(locked([&] { return client->changeDirectory(dir.c_str()); }), ContRes_IllegalFileName);
        EXPECT_EQ(locked([&] { return client->makeDirectory((dir + "/made").c_str(), 0755); }),
                  ContRes_IllegalFileName);
        // The other path of each rename lies inside the storage directory, so the refusal can only
        // come from the one under test. Both ends are tried, as either could reach outside.
        EXPECT_EQ(locked([&] { return client->renameProject(path.c_str(), (storage + "taken.Q6A").c_str()); }),
                  ContRes_IllegalFileName);
        // The source x.Q6A does not exist, yet the answer is about the name: the boundary is
        // checked before the files are looked at.
        EXPECT_EQ(locked([&] { return client->renameProject((storage + "x.Q6A").c_str(), path.c_str()); }),
                  ContRes_IllegalFileName);
        EXPECT_EQ(locked([&] { return client->openProject(path.c_str(), projectId); }), ContRes_IllegalFileName);
        // A refused open must not leave an id that a caller could take for an open project.
        EXPECT_EQ(projectId, ProjectId_Void);
        EXPECT_EQ(locked([&] { return client->saveContent(path.c_str(), SaveType_All, projectId); }),
                  ContRes_IllegalFileName);
        // List, remove and copy give their outcome elsewhere, so the return values are ignored
        // here and the notes are counted after the loop.
        locked([&] { return client->getFileList(elements, dir.c_str()); });
        EXPECT_TRUE(elements.empty());
        locked([&] { return client->removeProject(path.c_str()); });
        locked([&] { return client->removeDirectory((outside + "dir").c_str()); });
        locked([&] { return client->copyProject((storage + "a.Q6A").c_str(), path.c_str()); });
    }
    // Four paths with two removals each make 8, and one copy each makes 4.
    EXPECT_EQ(client->count("remove " + code(ContRes_IllegalFileName)), 8u);
    EXPECT_EQ(client->count("copy " + code(ContRes_IllegalFileName)), 4u);
    EXPECT_EQ(client->count("remove " + code(ContRes_Success)), 0u);
    // Nothing outside changed.
    std::ifstream kept(outside + "keep.Q6A");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    EXPECT_TRUE(std::filesystem::exists(disk.path + "/user/contents/storagex/keep.Q6A"));
    EXPECT_TRUE(std::filesystem::is_directory(outside + "dir"));
    EXPECT_FALSE(std::filesystem::exists(outside + "made"));
    EXPECT_FALSE(std::filesystem::exists(storage + "taken.Q6A"));

    // The server holds to it whatever the client sends: a raw request.
    ClientPort raw(&manager, "Port_Raw");
    EvtSrv::MemoryHolder request;
    // The path enters a, comes back to the storage directory and then climbs two more levels
    // before it goes down again.
    Request::encode(request, Request::MakeDirectory{storage + "a/../../../outside/raw", 0755});
    EvtSrv::MemoryHolder reply;
    locked([&] { return raw.sendServerPort(EvtTyp_MakeDirectory, &request, &reply, EvtSrv::EvtBehave_Void); });
    Request::Result answer;
    reply.rewind();
    ASSERT_EQ(Request::decode(reply, answer), ContRes_Success);
    EXPECT_EQ(answer.result, ContRes_IllegalFileName);
    EXPECT_FALSE(std::filesystem::exists(outside + "raw"));
}

TEST_F(ServerStorage, DeviceListCapacityAndNames)
{
    // The internal device is listed from the start, without an announcement.
    EXPECT_EQ(devices(), std::vector<std::string>{"internal"});
    // Start values other than 0, so that a 0 afterwards shows that the failing call has written
    // it.
    std::uint64_t total = 9;
    std::uint64_t used = 9;
    // The internal device's directory does not exist yet.
    EXPECT_EQ(locked([&] { return client->getStorageDeviceCapacity("internal", total, used); }), ContRes_StatError);
    EXPECT_EQ(total, 0u);
    std::filesystem::create_directories(storage + "internal");
    EXPECT_EQ(locked([&] { return client->getStorageDeviceCapacity("internal", total, used); }), ContRes_Success);
    // The figures come from the scripted server, so the test does not depend on the disk it runs
    // on.
    EXPECT_EQ(total, 100u);
    EXPECT_EQ(used, 40u);
    // No device called usb was announced; for the capacity a directory of that name in the storage
    // directory is enough.
    std::filesystem::create_directories(storage + "usb");
    EXPECT_EQ(locked([&] { return client->getStorageDeviceCapacity("usb", total, used); }), ContRes_Success);
    EXPECT_EQ(locked([&] { return client->getStorageDeviceCapacity("../../..", total, used); }),
              ContRes_IllegalFileName);
    // Four requests but two measurements: the missing directory and the path leading out were
    // turned down before the hook was reached.
    EXPECT_EQ(server->hookCalls(),
              (std::vector<std::string>{"capacity " + storage + "internal", "capacity " + storage + "usb"}));

    // Once the internal device is gone, its capacity is nothing to measure.
    server->setDeviceAnnouncer("Port_DeviceAgent");
    // A removal is matched by its device node, here that of the internal device, and needs none of
    // the other fields.
    announce({"disconnect", "/dev/mtdblock7", false, "", false, "", ""});
    EXPECT_TRUE(devices().empty());
    // The directory is still there and could be measured, so the answer follows from the device
    // list and not from the disk.
    EXPECT_EQ(locked([&] { return client->getStorageDeviceCapacity("internal", total, used); }), ContRes_DoNothing);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(used, 0u);
}

TEST_F(ServerStorage, DeviceChangesComeOnlyFromTheAnnouncer)
{
    ClientPort other(&manager, "Port_Other");
    // The order is action, device node, mount point, file system and label. Each flag tells
    // whether the text after it is present.
    Request::ChangeStorageDevice stick{"connect", "/dev/sdb1", true, "/media/sdb1", true, "vfat", "STICK"};

    // No announcer registered: nothing changes, nobody hears anything.
    announce(stick);
    EXPECT_EQ(devices(), std::vector<std::string>{"internal"});
    EXPECT_EQ(client->count("changed"), 0u);

    server->setDeviceAnnouncer("Port_DeviceAgent");
    // An empty device node only sets the message and tells the sender.
    announce({"connect", "", false, "", false, "", ""});
    std::uint16_t id = 0;
    // It is 1 and not 2, so the ignored announcement above did not advance the message id.
    EXPECT_EQ(static_cast<std::uint16_t>(server->getModelRoot()->messageId), 1);
    EXPECT_EQ(agent->eventsOf(EvtTyp_ChangedStorageDevice).size(), 1u);
    EXPECT_TRUE(other.eventsOf(EvtTyp_ChangedStorageDevice).empty());
    EXPECT_EQ(client->count("changed"), 0u);

    announce(stick);
    // The listed name is the label, an underscore and the last part of the node: STICK and
    // /dev/sdb1 give STICK_sdb1.
    EXPECT_EQ(devices(), (std::vector<std::string>{"internal", "STICK_sdb1"}));
    id = server->getModelRoot()->messageId;
    EXPECT_EQ(id, 2);
    EXPECT_EQ(client->count("changed"), 1u);
    EXPECT_EQ(other.eventsOf(EvtTyp_ChangedStorageDevice).size(), 1u);
    // A removal of an unknown node still tells everybody.
    announce({"disconnect", "/dev/none", false, "", false, "", ""});
    // The count is a running total, so this is one more than after the connect.
    EXPECT_EQ(client->count("changed"), 2u);
    announce({"disconnect", "/dev/sdb1", false, "", false, "", ""});
    EXPECT_EQ(devices(), std::vector<std::string>{"internal"});
    // A mount point without file system: an unformatted device.
    announce({"connect", "/dev/sdc1", true, "/media/sdc1", false, "", ""});
    // With no label to use, the name is a fixed text with the last part of the node in brackets.
    EXPECT_EQ(devices(), (std::vector<std::string>{"internal", "unformatted device (sdc1)"}));
}

TEST_F(ServerStorage, WorkerJobsAnswerHostsSharesAndFormats)
{
    EXPECT_EQ(locked([&] { return client->requestHostList(); }), EvtSrv::EvtRes_Success);
    // The worker sends this answer, so the last note may be read only after the count has gone up.
    ASSERT_TRUE(ContentTest::waitFor([&] { return client->count("hosts") == 1; }));
    // Each name is followed by a comma, also the last one, and the result code comes after them.
    EXPECT_EQ(client->notes().back(), "hosts alpha,beta," + code(ContRes_Success));

    server->setDeviceAnnouncer("Port_DeviceAgent");
    announce({"connect", "/dev/sdb1", true, "/media/sdb1", true, "vfat", "OLD"});
    // The device is addressed by its listed name, not its node. Success means that the job was
    // queued; the format result comes as an event.
    EXPECT_EQ(locked([&] { return client->formatStorageDevice("OLD_sdb1", "NEW", "ignored"); }), ContRes_Success);
    ASSERT_TRUE(ContentTest::waitFor([&] { return client->count("format") == 1; }));
    EXPECT_EQ(client->notes().back(), "format " + code(ContRes_Success));
    // The new label replaces the old one in the listed name, while the part taken from the node
    // stays.
    EXPECT_EQ(devices(), (std::vector<std::string>{"internal", "NEW_sdb1"}));
    // The hook receives the node and the mount point found for the listed name. The third argument
    // of the request does not appear in the call.
    EXPECT_EQ(server->hookCalls().back(), "format /dev/sdb1 /media/sdb1 NEW 1");

    // A failed format keeps the name; unknown or empty names queue nothing.
    server->formatResult = ContRes_WriteError;
    EXPECT_EQ(locked([&] { return client->formatStorageDevice("NEW_sdb1", "OTHER", ""); }), ContRes_Success);
    ASSERT_TRUE(ContentTest::waitFor([&] { return client->count("format") == 2; }));
    EXPECT_EQ(client->notes().back(), "format " + code(ContRes_WriteError));
    EXPECT_EQ(devices(), (std::vector<std::string>{"internal", "NEW_sdb1"}));
    // These refusals come in the return value, and no format event follows them.
    EXPECT_EQ(locked([&] { return client->formatStorageDevice("nothing", "X", ""); }), ContRes_DoNothing);
    EXPECT_EQ(locked([&] { return client->formatStorageDevice("", "X", ""); }), ContRes_DoNothing);
}

TEST_F(ServerStorage, SharesMountsAndNetworkSetup)
{
    // A mount name that is no network path is nothing to remount; one that
    // is gets the storage directory before it.
    std::string token;
    // The token is a name that carries host, share, user and password in one string, and it serves
    // below as a directory name.
    ASSERT_EQ(Netpath::generate("host", "share", "user", "x", token), 0);
    EXPECT_EQ(locked([&] { return client->remountSharedDirectory("plain"); }), ContRes_Success);
    EXPECT_EQ(locked([&] { return client->remountSharedDirectory(token.c_str()); }), ContRes_Success);
    // The token itself is valid here, so the refusal is due to the climbing part in front of it.
    EXPECT_EQ(locked([&] { return client->remountSharedDirectory(("../../" + token).c_str()); }),
              ContRes_IllegalFileName);
    // One hook call for three requests: the plain name succeeds without any work, and the refused
    // one never gets this far.
    EXPECT_EQ(server->hookCalls(), std::vector<std::string>{"remount " + storage + token});

    locked([&] { return client->unmountSharedDirectory("host", "share"); });
    locked([&] { return client->reflectNetworkSetup(); });
    // Both answers are already there when the sends return, so there is no wait, and their order
    // is that of the calls.
    EXPECT_EQ(client->notes(),
              (std::vector<std::string>{"unmount " + code(ContRes_DoNothing), "network " + code(ContRes_Success)}));
    // An empty storage directory: nothing to unmount. "." and ".." are
    // never unmounted or removed; a directory that will not unmount stays.
    EXPECT_EQ(locked([&] { return client->unmountAllSharedDirectory(); }), ContRes_DoNothing);
    // An ordinary directory with nothing mounted on it, which makes the unmount fail and shows
    // that the directory is not removed in that case.
    std::filesystem::create_directories(storage + "mounted");
    EXPECT_EQ(locked([&] { return client->unmountAllSharedDirectory(); }), ContRes_MountError);
    EXPECT_TRUE(std::filesystem::is_directory(storage + "mounted"));
    EXPECT_EQ(locked([&] { return client->remountAllSharedDirectory(); }), ContRes_Success);
}

TEST_F(ServerStorage, PasswordsNeverTravelOrStay)
{
    const std::string password = "s3cret-Passw0rd";
    // Must be created before the first request, because it can collect only diagnostic lines
    // written while it exists.
    JSTD::JDebug::Capture capture;
    EXPECT_EQ(locked([&] { return client->requestSharedDirectoryList("nas", "me", password.c_str()); }),
              EvtSrv::EvtRes_Success);
    // The list of shares is a worker job and needs the wait; the mount below is answered before
    // its call returns.
    ASSERT_TRUE(ContentTest::waitFor([&] { return client->count("shares") == 1; }));
    EXPECT_EQ(client->notes().back(), "shares music," + code(ContRes_Success));
    EXPECT_EQ(locked([&] { return client->mountSharedDirectory("nas", "music", "me", password.c_str()); }),
              EvtSrv::EvtRes_Success);
    EXPECT_EQ(client->notes().back(), "mount " + code(ContRes_Success));

    // The hooks got the password for their call ...
    const std::vector<std::string> calls = server->hookCalls();
    // Ends the test on a wrong count, as the lines below index the calls directly.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "shares nas me " + password);
    EXPECT_EQ(calls[1], "mount nas music " + storage + " me " + password);
    // ... but no request, holder or diagnostic line holds it.
    for (const ScriptedServer::Received& received : server->requests())
        EXPECT_EQ(received.bytes.find(password), std::string::npos) << received.type;
    // Both logins have been collected by now, and collecting one also removes it from the holder.
    EXPECT_TRUE(CredentialHolder::isEmptyWith(&manager));
    EXPECT_EQ(capture.text().find(password), std::string::npos);

    // A key that is unknown, used twice, or given for another user is no
    // login.
    std::string key;
    // The deposit stores the login and gives back a key, and it is this key that travels in the
    // request in place of the password.
    ASSERT_TRUE(CredentialHolder::depositWith(&manager, "nas", "me", password, key));
    ClientPort raw(&manager, "Port_Raw");
    EvtSrv::MemoryHolder request;
    // The login was left for "me" but the request says "you", so the key exists and only the user
    // differs.
    Request::encode(request, Request::MountSharedDirectory{"nas", "music", "you", key});
    locked([&] { return raw.sendServerPort(EvtTyp_MountSharedDirectory, &request, nullptr, EvtSrv::EvtBehave_Void); });
    ASSERT_EQ(raw.eventsOf(EvtTyp_MountFinished).size(), 1u);
    EXPECT_EQ(raw.eventsOf(EvtTyp_MountFinished)[0].words, std::vector<std::uint32_t>{ContRes_LoginFailure});
    // The failed attempt has used up the key as well, so it cannot be tried again with another
    // user name.
    EXPECT_TRUE(CredentialHolder::isEmptyWith(&manager));
}
