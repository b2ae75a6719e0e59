/*
 * Drives a real content server through event ports and checks how it saves, opens, lists, closes
 * and copies project bundles on disk. The fixture gives a test a fresh user directory and three
 * registered arpeggios, then a client port sends requests and reads the answer from the reply
 * holder or from recorded events. A save answers twice: the reply tells whether it was accepted
 * and under which project id, and progress events from the worker tell how it ended. Tests
 * therefore wait for the final event before they look at the file. The last test needs no server
 * and checks the static helpers for file extensions.
 */
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/ProjectFile.h"
#include "content/Server.h"
#include "content/Utility.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;

namespace {

// Reads the whole file in binary. A file that cannot be opened yields an empty string, because the
// stream iterator is then at its end from the start, so callers need no separate existence check.
std::string diskText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A save job waits for the test before its bundle is built.
class GatedServer : public Server {
public:
    using Server::Server;
    // Runs on the worker. A default shared_future is not valid(), so saves pass straight through
    // unless a test has set the gate, and jobs other than saves never wait.
    void runJob(Parameter& job) override
    {
        if (job.isSaveProject() && gate.valid())
            gate.wait();
        Server::runJob(job);
    }
    // Set it before sending the save request, since the worker reads it when it takes up the job.
    std::shared_future<void> gate;
};

// Notes, at the moment the final save progress arrives, whether the file
// is on disk already.
class SaveWatcher : public ClientPort {
public:
    // The parameter hides the member of the same name. The base class is given only the manager
    // and the port name, so moving the path afterwards is fine.
    SaveWatcher(EvtSrv::EventPortManager* manager, std::string path)
        : ClientPort(manager, "Port_SaveWatcher")
        , path(std::move(path))
    {
    }
    std::uint32_t receiveMain(const char* sender, std::uint32_t type, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override
    {
        // Noted before the event is recorded, which is what the test waits
        // for.
        std::uint32_t progress = 0;
        // Progress stays 0 for other event types and for an event without data, so the check for
        // the end value below does not react to them.
        if (type == EvtTyp_SaveProgress && request != nullptr) {
            request->rewind();
            std::uint32_t projectId = 0;
            // The id is read just to get past it: the progress value is the second word of the
            // event.
            EvtSrv::readULong(*request, projectId);
            EvtSrv::readULong(*request, progress);
        }
        // A missing file reads as 0 bytes and a stub of up to 64 bytes does not count either, so
        // the flag stands for a file with real content.
        if (progress == ProgressValue_End)
            onDiskAtEnd = diskText(path).size() > 64;
        ClientPort::receiveMain(sender, type, request, reply);
        return EvtSrv::EvtRes_Success;
    }
    std::string path;
    // Written on the thread that delivers the event and read by the test thread, hence atomic.
    std::atomic<bool> onDiskAtEnd{false};
};

// Owns the event manager, the user directory and the server. Client ports are locals of the tests,
// so they are destroyed before the fixture and its server.
class ServerProjects : public ::testing::Test {
protected:
    ServerProjects()
    {
        // The user's root on disk: bundles live in its storage directory.
        char pattern[] = "/tmp/content-projects-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a pointer to a literal.
        user = ::mkdtemp(pattern);
        storage = user + "/contents/storage/";
        std::filesystem::create_directories(storage);
        server = std::make_unique<GatedServer>(&manager, ContentTest::SmallCapacities, root + "/preset", user, true);
        for (std::uint32_t n = 0; n < 3; ++n) {
            _ContentInfo info;
            info.number = n;
            info.name = "Arp " + std::to_string(n);
            std::uint32_t result = 0;
            server->addContentInformation(ContType_Arpeggio, info, result);
            // The sizes differ so that an entry can be recognised by its length: number 2 gets 102
            // bytes of 'c', and the save test expects exactly 102 for it.
            const std::string bytes(100 + n, static_cast<char>('a' + n));
            // The file name is not set above but is there after the registration, so the data file
            // can be written only after that call.
            const std::string path = server->getWorkDirectoryPath() + "arpeggio/" + info.fileName;
            File::setFile(path.c_str(), bytes.data(), bytes.size());
        }
    }
    ~ServerProjects() override
    {
        // The server has to be gone before its directory is deleted, as its worker may still be
        // using files there.
        server.reset();
        std::filesystem::remove_all(user);
    }

    // Sends request 30 and answers the result and project id.
    Request::ResultAndProjectId save(ClientPort& client, const std::string& path, std::uint32_t type)
    {
        // Success here means that the save was accepted, not that the file exists. Use ended()
        // with the returned id to wait for the outcome.
        EvtSrv::MemoryHolder request;
        Request::encode(request, Request::SaveContent{path, type});
        EvtSrv::MemoryHolder reply;
        manager.lock();
        client.sendServerPort(EvtTyp_SaveContent, &request, &reply, EvtSrv::EvtBehave_Void);
        manager.unlock();
        Request::ResultAndProjectId answer;
        Request::decode(reply, answer);
        return answer;
    }
    Request::ResultAndProjectId open(ClientPort& client, const std::string& path)
    {
        EvtSrv::MemoryHolder request;
        Request::encode(request, Request::Text{path});
        EvtSrv::MemoryHolder reply;
        client.sendServerPort(EvtTyp_OpenProject, &request, &reply, EvtSrv::EvtBehave_Void);
        Request::ResultAndProjectId answer;
        Request::decode(reply, answer);
        return answer;
    }
    static bool ended(ClientPort& client, std::uint32_t id)
    {
        // Words 0 and 1 are project id and progress. The comparison is >= so that a cancelled save
        // counts as ended too; a test that cares which end it was must look at the value itself.
        for (const auto& event : client.eventsOf(EvtTyp_SaveProgress))
            if (event.words[0] == id && event.words[1] >= ProgressValue_End)
                return true;
        return false;
    }

    ContentTest::PortSettings settings;
    // Declared before the server, so it is built earlier and destroyed later than the server that
    // keeps working with it.
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string root = ContentTest::uniqueRoot("projects");
    std::string user;
    std::string storage;
    std::unique_ptr<GatedServer> server;
};

} // namespace

TEST_F(ServerProjects, SaveAllThenOpenListAndClose)
{
    const std::string path = storage + "All.Q6A";
    SaveWatcher client(&manager, path);
    const Request::ResultAndProjectId saved = save(client, path, SaveType_All);
    ASSERT_EQ(saved.result, ContRes_Success);
    ASSERT_TRUE(ContentTest::waitFor([&] { return ended(client, saved.projectId); }));
    const auto progress = client.eventsOf(EvtTyp_SaveProgress);
    // The last event carries three words: project id, progress and the result of the save.
    EXPECT_EQ(progress.back().words, (std::vector<std::uint32_t>{saved.projectId, ProgressValue_End, ContRes_Success}));
    EXPECT_TRUE(client.onDiskAtEnd.load()); // 1000 only once the file is there

    // A fresh user area has no settings or chains: they are stored empty.
    Data* data = nullptr;
    // The call allocates the data and the test deletes it below. The inner scope ends the bundle
    // first, since it was built on that data.
    ASSERT_EQ(Utility::readWholeFile(path.c_str(), data), ContRes_Success);
    std::uint32_t result = 0;
    {
        ProjectFile bundle(data, OpenMode_Read, nullptr, 0, result);
        ASSERT_EQ(result, ContRes_Success);
        std::vector<ProjectFile::EntryElement> entries;
        for (std::uint32_t type : {ContType_System, ContType_Favorite, ContType_SeqChain, ContType_SongChain}) {
            // Emptied before each query so that the size checked next counts one content type
            // alone.
            entries.clear();
            bundle.getEntryList(entries, type, ContentNumber_All);
            ASSERT_EQ(entries.size(), 1u) << type;
            EXPECT_EQ(entries[0].dataSize, 0u) << type;
        }
        entries.clear();
        bundle.getEntryList(entries, ContType_Arpeggio, ContentNumber_All);
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[2].name, "Arp 2");
        EXPECT_EQ(entries[2].dataSize, 102u);
    }
    delete data;

    // Open (the extension in any letter case), list, close.
    ASSERT_EQ(::rename(path.c_str(), (storage + "all.q6a").c_str()), 0);
    const Request::ResultAndProjectId opened = open(client, storage + "all.q6a");
    ASSERT_EQ(opened.result, ContRes_Success);
    // Ids are not reused here: the opened project gets a higher one than the finished save.
    EXPECT_GT(opened.projectId, saved.projectId);
    // The answer is a row of content numbers closed by ContentNumber_Void, so a project id that is
    // not open, such as 999, gives the terminator alone.
    const std::vector<std::uint32_t> list =
        client.request(EvtTyp_RequestContentsList, {opened.projectId, ContType_Arpeggio});
    ASSERT_GE(list.size(), 1u);
    EXPECT_EQ(list[0], 0u); // the first number
    EXPECT_EQ(list.back(), ContentNumber_Void);
    EXPECT_EQ(client.request(EvtTyp_RequestContentsList, {999, ContType_Arpeggio}),
              std::vector<std::uint32_t>{ContentNumber_Void});
    EXPECT_EQ(client.request(EvtTyp_CloseProject, {opened.projectId}), std::vector<std::uint32_t>{ContRes_Success});
    // Closing the same id again is harmless and is told apart from the first time by its result.
    EXPECT_EQ(client.request(EvtTyp_CloseProject, {opened.projectId}), std::vector<std::uint32_t>{ContRes_DoNothing});
}

TEST_F(ServerProjects, OpeningRefusesWhatIsNoBundle)
{
    ClientPort client(&manager, "Port_Open");
    // The temporary streams are destroyed at the end of their statements, so the text is on disk
    // before anything is opened.
    std::ofstream(storage + "notes.txt") << "x";
    std::ofstream(storage + "broken.Q6A") << "not a bundle";
    ::mkdir((storage + "folder.Q6A").c_str(), 0700);
    // The results show the stage that refuses: a wrong extension or a directory fails as a name,
    // even if the directory ends in .Q6A, a missing file fails at stat, and a well-named file with
    // foreign content fails only when read.
    const struct {
        std::string path;
        std::uint32_t result;
    } cases[] = {
        {storage + "notes.txt", ContRes_IllegalFileName},
        {storage + "folder.Q6A", ContRes_IllegalFileName},
        {storage + "missing.Q6A", ContRes_StatError},
        {storage + "broken.Q6A", ContRes_ReadError},
    };
    for (const auto& c : cases)
        EXPECT_EQ(open(client, c.path).result, c.result) << c.path;
}

TEST_F(ServerProjects, FailedAndCancelledSavesLeaveTheFileAsItWas)
{
    ClientPort client(&manager, "Port_Saver");
    const std::string path = storage + "Kept.Q6A";
    std::ofstream(path) << "the user's old bundle";

    // A waveform whose data file is missing fails the registration.
    _ContentInfo wave;
    // Only the information is registered. Unlike the fixture's arpeggios, this entry gets no file
    // in the work directory.
    wave.number = 2;
    wave.name = "Wave";
    std::uint32_t result = 0;
    server->addContentInformation(ContType_Waveform, wave, result);
    // This failure comes back in the reply itself, so there is no progress event to wait for.
    EXPECT_EQ(save(client, path, SaveType_Waveform).result, ContRes_FileNotFound);
    EXPECT_EQ(diskText(path), "the user's old bundle");

    // Cancelled before the worker builds it.
    std::promise<void> release;
    // With the gate closed the job cannot finish before the cancel request arrives; without it the
    // two would race and the result would vary.
    server->gate = release.get_future().share();
    const Request::ResultAndProjectId saved = save(client, path, SaveType_Arpeggio);
    ASSERT_EQ(saved.result, ContRes_Success);
    EXPECT_EQ(client.request(EvtTyp_CancelSave, {saved.projectId}), std::vector<std::uint32_t>{ContRes_Success});
    // The job must be let go before the wait below, because the cancelled save reports its end
    // only after the worker has run it.
    release.set_value();
    ASSERT_TRUE(ContentTest::waitFor([&] { return ended(client, saved.projectId); }));
    EXPECT_EQ(client.eventsOf(EvtTyp_SaveProgress).back().words[1], ProgressValue_CancelEnd);
    EXPECT_EQ(diskText(path), "the user's old bundle");

    // A directory is no place for a bundle.
    ::mkdir((storage + "dir.Q6A").c_str(), 0700);
    EXPECT_EQ(save(client, storage + "dir.Q6A", SaveType_All).result, ContRes_IllegalFileName);
    EXPECT_EQ(save(client, storage + "x.txt", SaveType_All).result, ContRes_IllegalFileName);
}

TEST_F(ServerProjects, CopiesNeverRemoveTheirDestination)
{
    ClientPort client(&manager, "Port_Copy");
    std::ofstream(storage + "a.Q6A") << "source";
    std::ofstream(storage + "b.Q6A") << "destination";
    EvtSrv::MemoryHolder request;
    // The source is missing but the destination exists, so a copy that cleared its destination
    // first would lose the file.
    Request::encode(request, Request::TwoTexts{storage + "missing.Q6A", storage + "b.Q6A"});
    EvtSrv::MemoryHolder reply;
    client.sendServerPort(EvtTyp_CopyProject, &request, &reply, EvtSrv::EvtBehave_Void);
    // Reading starts at the holder's current position, so go back to the first word after the
    // server has written.
    reply.rewind();
    std::uint32_t result = 0;
    EvtSrv::readULong(reply, result);
    EXPECT_NE(result, ContRes_Success);
    EXPECT_EQ(diskText(storage + "b.Q6A"), "destination");

    // Without a reply holder the answer comes as event 70.
    EvtSrv::MemoryHolder copy;
    Request::encode(copy, Request::TwoTexts{storage + "a.Q6A", storage + "b.Q6A"});
    client.sendServerPort(EvtTyp_CopyProject, &copy, nullptr, EvtSrv::EvtBehave_Void);
    // Checked without waiting: the copy is finished and its event delivered by the time the send
    // returns.
    ASSERT_EQ(client.eventsOf(EvtTyp_CopyProjectFinished).size(), 1u);
    EXPECT_EQ(client.eventsOf(EvtTyp_CopyProjectFinished)[0].words, std::vector<std::uint32_t>{ContRes_Success});
    EXPECT_EQ(diskText(storage + "b.Q6A"), "source");
}

TEST(ServerProjectNames, PairedExtensions)
{
    // "kept" is the value put into the string beforehand, so it marks paths for which the helper
    // must leave its output alone. Only the last dot counts, as /s/a.b.D1C shows, and lower case
    // .h1a has no pair.
    const struct {
        const char* path;
        const char* pair;
    } pairs[] = {
        {"/s/song.H1A", ".H2A"}, {"/s/a.b.D1C", ".D2C"},  {"/s/x.V1A", ".V2A"},
        {"/s/song.h1a", "kept"}, {"/s/song.Q6A", "kept"}, {"/s/noext", "kept"},
    };
    for (const auto& p : pairs) {
        std::string pair = "kept";
        Server::getPairFileExtension(p.path, pair);
        EXPECT_EQ(pair, p.pair) << p.path;
    }
    std::string path = "/s/song.H1A";
    Server::changeFileExtension(path, ".H2A");
    EXPECT_EQ(path, "/s/song.H2A");
    // Without an extension there is nothing to replace, and none is appended.
    path = "/s/noext";
    Server::changeFileExtension(path, ".H2A");
    EXPECT_EQ(path, "/s/noext");
}
