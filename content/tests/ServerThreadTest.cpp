/*
 * Runs a server and its worker thread against client ports driven from other threads, to show that
 * saving, loading, listing, cancelling and editing can overlap. Each test registers a few
 * contents, puts their bytes in the File table, starts jobs and then follows them through the
 * progress events its client port collects. Since jobs end on the worker, the tests wait for a
 * count of end events before they judge a result. Direct calls into the server or its port that
 * can meet the worker are made under the manager's lock.
 */
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/ProjectFile.h"
#include "content/Server.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;

namespace {

// Gives the tests public access to the id counter and the job queue, so a bundle can be built and
// queued directly instead of through a save request. The constructors are inherited unchanged.
class TestServer : public Server {
public:
    using Server::nextProjectId;
    using Server::queueProjectJob;
    using Server::Server;
};

} // namespace

// A client thread queues bundle saves, polls the busy flag and cancels
// while the worker writes: each save reports rising progress and exactly
// one end value.
TEST(ServerThreads, SavesQueuedPolledAndCancelledWhileTheWorkerWrites)
{
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
    // The bundles' buffers outlive the server, whose worker writes them.
    std::vector<std::unique_ptr<Data>> buffers(6);
    const std::string root = ContentTest::uniqueRoot("server-threads");
    TestServer server(&manager, ContentTest::SmallCapacities, root + "/preset", root + "/user", true);
    std::vector<_ContentInfo> arpeggios;
    for (std::uint32_t n = 0; n < 4; ++n) {
        _ContentInfo info;
        info.number = n;
        info.name = "Arp";
        std::uint32_t result = 0;
        // Must come before the path is built: the file name is read from info after this call.
        server.addContentInformation(ContType_Arpeggio, info, result);
        // Each content is filled with its own letter, for example 20000 times 'c' for number 2.
        const std::string bytes(20000, static_cast<char>('a' + n));
        const std::string path = server.getWorkDirectoryPath() + "arpeggio/" + info.fileName;
        File::setFile(path.c_str(), bytes.data(), bytes.size());
        arpeggios.push_back(info);
    }
    ClientPort client(&manager, "Port_Saver");
    const std::uint32_t clientId = server.clientIdOf("Port_Saver");

    constexpr int Saves = 6;
    // Written by the requester and read here only after join, so the ids need no lock of their
    // own.
    std::vector<std::uint32_t> ids(Saves);
    std::thread requester([&] {
        for (int i = 0; i < Saves; ++i) {
            buffers[static_cast<std::size_t>(i)] = std::make_unique<Data>();
            // Held from drawing the id until the job is queued, because this thread works on the
            // server directly while the worker is running.
            manager.lock();
            const std::uint32_t id = server.nextProjectId();
            ids[static_cast<std::size_t>(i)] = id;
            std::uint32_t result = 0;
            auto* bundle =
                new ProjectFile(buffers[static_cast<std::size_t>(i)].get(), OpenMode_Write, &server, id, result);
            // The bundle gets its contents before it is queued, since the worker may start on it
            // as soon as the lock is released.
            bundle->saveContentData(ContType_Arpeggio, arpeggios);
            // The bundle goes along with the job: the test keeps no pointer to it and does not
            // delete it.
            server.queueProjectJob(id, new Server::SaveProjectParameter(clientId, bundle));
            manager.unlock();
            client.request(EvtTyp_RequestLoadSaveFlag, {});
            // Saves 1, 3 and 5 are cancelled, the even ones run on. The cancel may arrive before,
            // during or after the write, so the checks below accept a normal end as well as a
            // cancelled one.
            if (i % 2 == 1)
                client.request(EvtTyp_CancelSave, {id});
        }
    });
    requester.join();
    // Joining the requester only means that all jobs are queued; the worker may still be writing.
    // The end values all lie at or above ProgressValue_End, so this counts cancelled and failed
    // saves too and does not hang on them.
    ASSERT_TRUE(ContentTest::waitFor([&] {
        int ends = 0;
        for (const auto& event : client.eventsOf(EvtTyp_SaveProgress))
            ends += event.words[1] >= ProgressValue_End ? 1 : 0;
        return ends == Saves;
    }));

    for (int i = 0; i < Saves; ++i) {
        // The first word of a progress event is the project id and the second its value, so the
        // events of six saves can be told apart in one list.
        std::vector<std::uint32_t> progress;
        for (const auto& event : client.eventsOf(EvtTyp_SaveProgress))
            if (event.words[0] == ids[static_cast<std::size_t>(i)])
                progress.push_back(event.words[1]);
        // At least one step must come before the end value.
        ASSERT_GE(progress.size(), 2u) << i;
        const std::uint32_t end = progress.back();
        EXPECT_TRUE(end == ProgressValue_End || end == ProgressValue_CancelEnd) << i;
        // Stops before the last entry, so an end value anywhere earlier fails the test. With 0,
        // 40, End the loop checks that 0 and 40 lie below End and that 40 is greater than 0; the
        // end value itself is not compared with the step before it.
        for (std::size_t k = 0; k + 1 < progress.size(); ++k) {
            EXPECT_LT(progress[k], ProgressValue_End) << i;
            if (k > 0) {
                EXPECT_GT(progress[k], progress[k - 1]) << i;
            }
        }
    }
    // Once every save has ended, the reply must be the single word 0: not busy.
    EXPECT_EQ(client.request(EvtTyp_RequestLoadSaveFlag, {}), std::vector<std::uint32_t>{0});
}

// While the worker loads and saves, another client thread lists the open
// project, polls the busy flag and cancels.
TEST(ServerThreads, ListPollAndCancelWhileTheWorkerLoadsAndSaves)
{
    ContentTest::PortSettings settings;
    // Bundles go to the server's storage directory, a real folder on disk;
    // the work and preset directories below the same root are table paths.
    char pattern[] = "/tmp/content-threads-XXXXXX";
    // The call replaces the X characters in place, which is why the pattern is a writable array
    // and not a pointer to a literal.
    const std::string root = ::mkdtemp(pattern);
    {
        // The inner scope destroys the ports, the server and the manager before the folder is
        // removed below, so the worker no longer uses files there.
        EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
        TestServer server(&manager, ContentTest::SmallCapacities, root + "/preset", root + "/user", true);
        const std::string storage = server.getStorageDirectoryPath();
        std::filesystem::create_directories(storage);
        for (std::uint32_t n = 0; n < 4; ++n) {
            _ContentInfo info;
            info.number = n;
            info.name = "Arp";
            std::uint32_t result = 0;
            server.addContentInformation(ContType_Arpeggio, info, result);
            const std::string bytes(5000, static_cast<char>('a' + n));
            const std::string path = server.getWorkDirectoryPath() + "arpeggio/" + info.fileName;
            File::setFile(path.c_str(), bytes.data(), bytes.size());
        }
        ClientPort worker(&manager, "Port_Main");
        ClientPort other(&manager, "Port_Other");
        // Counts ends over all projects of one kind of event, so the number keeps growing through
        // the test and the waits below compare it with a running total.
        const auto ends = [&](std::uint32_t type) {
            int count = 0;
            for (const auto& event : worker.eventsOf(type))
                count += event.words[1] >= ProgressValue_End ? 1 : 0;
            return count;
        };
        // Sends one encoded request under the manager's lock and returns the first two words of
        // the reply: the result and, for requests that open a project, its id.
        const auto send = [&](std::uint32_t type, const auto& payload) {
            EvtSrv::MemoryHolder request;
            Request::encode(request, payload);
            EvtSrv::MemoryHolder reply;
            manager.lock();
            worker.sendServerPort(type, &request, &reply, EvtSrv::EvtBehave_Void);
            manager.unlock();
            std::uint32_t first = 0;
            std::uint32_t second = 0;
            EvtSrv::readULong(reply, first);
            EvtSrv::readULong(reply, second);
            return std::make_pair(first, second);
        };
        const std::string bundle = storage + "Arps.Q6A";
        send(EvtTyp_SaveContent, Request::SaveContent{bundle, SaveType_Arpeggio});
        // The bundle has to be complete before it can be opened as a project.
        ASSERT_TRUE(ContentTest::waitFor([&] { return ends(EvtTyp_SaveProgress) == 1; }));
        const std::uint32_t project = send(EvtTyp_OpenProject, Request::Text{bundle}).second;

        // The poller stops and is joined however the rounds end, a failed
        // assertion's early return included.
        std::jthread poller([&](std::stop_token stop) {
            // The thread object is declared after the ports and the server, so on an early return
            // it is joined before they are destroyed.
            for (int i = 0; !stop.stop_requested(); ++i) {
                other.request(EvtTyp_RequestContentsList, {project, ContType_Arpeggio});
                other.request(EvtTyp_RequestLoadSaveFlag, {});
                // Cancels on passes 0, 3, 6 and so on, which leaves some loads a chance to finish.
                if (i % 3 == 0)
                    other.request(EvtTyp_CancelLoad, {project});
                std::this_thread::yield();
            }
        });
        constexpr int Rounds = 4;
        for (int i = 0; i < Rounds; ++i) {
            // The save is asked for while the load writes the same kind: it
            // must still find every content it lists.
            ASSERT_EQ(send(EvtTyp_LoadContent,
                           Request::LoadContent{project, LoadType_Arpeggio, ContentNumber_All, ContentNumber_All})
                          .first,
                      ContRes_Success);
            // Success here only means that the save was accepted; its outcome arrives later as a
            // progress event.
            ASSERT_EQ(send(EvtTyp_SaveContent, Request::SaveContent{storage + "Copy.Q6A", SaveType_Arpeggio}).first,
                      ContRes_Success);
            ASSERT_TRUE(ContentTest::waitFor([&] { return ends(EvtTyp_LoadProgress) == i + 1; }));
            // The save made before the rounds counts as well: round 0 waits for one load and two
            // saves, round 3 for four loads and five saves. Waiting for both keeps the jobs of one
            // round out of the next.
            ASSERT_TRUE(ContentTest::waitFor([&] { return ends(EvtTyp_SaveProgress) == i + 2; }));
        }
        poller.request_stop();
        poller.join();
        // The poller's cancels make a cancelled end legitimate, but an error end is not.
        for (const auto& event : worker.eventsOf(EvtTyp_LoadProgress)) {
            if (event.words[1] >= ProgressValue_End) {
                EXPECT_TRUE(event.words[1] == ProgressValue_End || event.words[1] == ProgressValue_CancelEnd);
            }
        }
    }
    std::filesystem::remove_all(root);
}

// A client copies and removes contents while the worker loads others.
TEST(ServerThreads, CopiesAndRemovalsWhileTheWorkerLoads)
{
    ContentTest::PortSettings settings;
    char pattern[] = "/tmp/content-threads-XXXXXX";
    const std::string base = ::mkdtemp(pattern);
    {
        EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
        TestServer server(&manager, ContentTest::SmallCapacities, base + "/preset", base + "/user", true);
        const std::string storage = server.getStorageDirectoryPath();
        std::filesystem::create_directories(storage);
        // Registers a content of the given kind and stores 3000 bytes under the name the server
        // assigned, in that kind's subfolder of the work directory.
        const auto add = [&](std::uint32_t type, std::uint32_t number) {
            _ContentInfo info;
            info.number = number;
            info.name = "Content";
            std::uint32_t result = 0;
            server.addContentInformation(type, info, result);
            const std::string bytes(3000, 'x');
            const std::string path =
                server.getWorkDirectoryPath() + Interface::getSubDirectoryName(type) + info.fileName;
            File::setFile(path.c_str(), bytes.data(), bytes.size());
        };
        for (std::uint32_t n = 0; n < 4; ++n)
            add(ContType_Arpeggio, n);
        // The source for the editor's copies; number 1 stays free as their target.
        add(ContType_Master, 0);
        ClientPort loader(&manager, "Port_Loader");
        ClientPort editor(&manager, "Port_Editor");
        const auto send = [&](std::uint32_t type, const auto& payload) {
            EvtSrv::MemoryHolder request;
            Request::encode(request, payload);
            EvtSrv::MemoryHolder reply;
            manager.lock();
            loader.sendServerPort(type, &request, &reply, EvtSrv::EvtBehave_Void);
            manager.unlock();
            std::uint32_t first = 0;
            std::uint32_t second = 0;
            EvtSrv::readULong(reply, first);
            EvtSrv::readULong(reply, second);
            return std::make_pair(first, second);
        };
        const auto ends = [&](std::uint32_t type) {
            int count = 0;
            for (const auto& event : loader.eventsOf(type))
                count += event.words[1] >= ProgressValue_End ? 1 : 0;
            return count;
        };
        send(EvtTyp_SaveContent, Request::SaveContent{storage + "Arps.Q6A", SaveType_Arpeggio});
        ASSERT_TRUE(ContentTest::waitFor([&] { return ends(EvtTyp_SaveProgress) == 1; }));
        const std::uint32_t project = send(EvtTyp_OpenProject, Request::Text{storage + "Arps.Q6A"}).second;

        // Joined however the rounds end, like the poller above.
        std::jthread edits([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                // Copies master 0 to 1 and removes the copy again, so the next pass finds the
                // target free. The kind differs from the arpeggios being loaded, yet both go
                // through the same server.
                editor.request(EvtTyp_CopyContent, {ContType_Master, 0, 1});
                editor.request(EvtTyp_RemoveContent, {ContType_Master, 1});
                editor.request(EvtTyp_RenameContent, {ContType_Master, 0, 0, 0}); // an empty name
                std::this_thread::yield();
            }
        });
        constexpr int Rounds = 4;
        for (int i = 0; i < Rounds; ++i) {
            send(EvtTyp_LoadContent,
                 Request::LoadContent{project, LoadType_Arpeggio, ContentNumber_All, ContentNumber_All});
            // One load at a time, so the count after round i is i + 1.
            ASSERT_TRUE(ContentTest::waitFor([&] { return ends(EvtTyp_LoadProgress) == i + 1; }));
        }
        edits.request_stop();
        edits.join();
        for (const auto& event : loader.eventsOf(EvtTyp_LoadProgress)) {
            if (event.words[1] >= ProgressValue_End) {
                // Nothing cancels here, so every load must carry success in its fourth word,
                // whatever the editor did meanwhile.
                EXPECT_EQ(event.words[3], ContRes_Success);
            }
        }
    }
    std::filesystem::remove_all(base);
}
