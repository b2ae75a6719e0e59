/*
 * Drives a content server end to end: contents are saved into a bundle on one server, and the
 * bundle is opened and loaded on another. A Side owns one server, its port manager and a client; a
 * request gets a direct answer that says whether the job was taken, and the outcome follows as
 * progress events from the worker thread. Tests must therefore wait for the end event before they
 * read names, files or waves. GatedServer adds the hooks that hold a job back, make a step fail or
 * record what a save does. The fixture's transfer carries the bundle across.
 */
#include "content/BundleFile.h"
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;
using ContentTest::WaveMemoryServer;

namespace {

// Reads through File, so it sees the file table where the work directory lives; the bundles in the
// storage directory are on disk and are read with std::ifstream instead.
std::string tableText(const std::string& path)
{
    File file(path.c_str(), OpenMode_Read);
    // The string gets its full length before the read, because fread fills existing characters and
    // does not grow it.
    std::string text(File::filesize(path.c_str()), '\0');
    file.fread(text.data(), 1, text.size());
    return text;
}

// A server with its own port manager, wave memory and client.
class GatedServer : public WaveMemoryServer {
public:
    using WaveMemoryServer::WaveMemoryServer;
    // Runs on the worker thread, so a wait here stalls the queue and leaves the client thread free
    // to send further requests. That gives a test a window between a job being accepted and being
    // carried out.
    void runJob(Parameter& job) override
    {
        // A default-constructed gate is not valid, so jobs run at once until a test installs one.
        // Saves pass even then unless gateEveryJob is set. Once the promise is fulfilled the
        // shared future stays ready, and later jobs go straight through without the gate being
        // taken away.
        if ((job.isLoadProject() || gateEveryJob) && gate.valid())
            gate.wait();
        WaveMemoryServer::runJob(job);
    }
    // Stands in for the base method without calling it: nothing is formatted, the call is counted
    // and a preset result is given back.
    std::uint32_t executeStorageDeviceFormat(const std::string&, const std::string&, const std::string&,
                                             std::uint32_t) override
    {
        ++formats;
        return formatResult;
    }
    // Lets a test break a voice load in the middle of a running job. With failVoices unset the
    // renumbering of the base class applies unchanged.
    std::uint32_t exchangeWaveformNumber(Data& data, const std::map<std::uint32_t, std::uint32_t>& map) override
    {
        return failVoices ? ContRes_WriteError : WaveMemoryServer::exchangeWaveformNumber(data, map);
    }
    bool isUserVoiceInPerformance(Data&) override { return performancesUseUserVoices; }
    // Every kind a save registers, in order.
    ProjectFile* createProjectFile(const std::string& path, std::uint32_t mode, std::uint32_t projectId,
                                   std::uint32_t& result) override;

    // Must be assigned before the request that queues the job, since the worker reads it without a
    // lock. Tests declare the promise after the Side, so on an early return the promise dies
    // first; that makes the future ready, and the server's destructor can still join its worker.
    std::shared_future<void> gate;
    bool gateEveryJob = false;
    // Atomic because the test thread sets it and the worker reads it. The plain flags beside it
    // rely on being set before the job in question is queued.
    std::atomic<bool> failVoices{false};
    bool performancesUseUserVoices = false;
    // Grows with each kind written and is not cleared between saves, so a test that compares the
    // whole list must save once. The worker appends to it; read it after the save's end event.
    std::vector<std::uint32_t> registered;
    std::atomic<int> formats{0};
    std::uint32_t formatResult = ContRes_Success;
};

// Notes the type of each saveContentData call and then lets the base class do the real writing, so
// the bundle on disk is a normal one that can be opened and loaded.
class RecordingBundle : public BundleFile {
public:
    RecordingBundle(const std::string& path, std::uint32_t mode, Server* server, std::uint32_t projectId,
                    const ContentStore& store, std::uint32_t& result, std::vector<std::uint32_t>& registered)
        : BundleFile(path, mode, server, projectId, store, result)
        , m_registered(registered)
    {
    }
    std::uint32_t saveContentData(std::uint32_t type, const std::vector<_ContentInfo>& list) override
    {
        m_registered.push_back(type);
        return BundleFile::saveContentData(type, list);
    }

private:
    // Refers to the vector inside the server that created the bundle, so the server has to outlive
    // it.
    std::vector<std::uint32_t>& m_registered;
};

// Swaps in the recording bundle for writing; other modes, such as the one a load reads with, get
// the base class's project file.
ProjectFile* GatedServer::createProjectFile(const std::string& path, std::uint32_t mode, std::uint32_t projectId,
                                            std::uint32_t& result)
{
    if (mode != OpenMode_Write)
        return WaveMemoryServer::createProjectFile(path, mode, projectId, result);
    auto* bundle = new RecordingBundle(path, mode, this, projectId, getContentStore(), result, registered);
    // The constructor reports failure through result, so a half-made bundle is deleted here. The
    // caller sees a null pointer and finds the reason still in result.
    if (result != ContRes_Success) {
        delete bundle;
        return nullptr;
    }
    return bundle;
}

// One complete end of a transfer. Two of them in a test share no server, port manager or
// directory, so the bundle file is what connects them.
struct Side {
    // The user's bundles live in the storage directory, on disk; the work
    // and preset directories are file-table paths below the same root.
    Side(const Interface::Capacities& capacities, const std::string& name)
        : root(diskRoot(name))
        , server(std::make_unique<GatedServer>(&manager, capacities, root + "/preset", root + "/user", 64 * 1024))
        , client(std::make_unique<ClientPort>(&manager, "Port_Side"))
    {
        // Uses the path the server itself reports, so the directory exists even if it differs from
        // the one diskRoot made. Bundles are written with ordinary file calls and need a real
        // directory.
        std::filesystem::create_directories(storage());
    }
    ~Side()
    {
        // The server goes first: its destructor joins the worker, which may
        // still be inside the client's receive after delivering a job's final
        // event.
        server.reset();
        client.reset();
        // Comes last, when no worker is left that could still write below the root. A symbolic
        // link found there is removed itself; its target is not followed.
        std::filesystem::remove_all(root);
    }

    // A fresh user root on disk with its storage directory, where bundles
    // live.
    static std::string diskRoot(const std::string& name)
    {
        std::string pattern = "/tmp/content-" + name + "-XXXXXX";
        // mkdtemp replaces the six X characters in place, which is why it gets the writable buffer
        // of pattern. Each call yields a new directory, so repeated or parallel runs do not meet
        // each other's bundles.
        std::string root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root + "/user/contents/storage");
        return root;
    }
    // The path ends with a separator, as does the work path: callers append a file name to it
    // directly.
    const std::string& storage() const { return server->getStorageDirectoryPath(); }

    const std::string& work() const { return server->getWorkDirectoryPath(); }

    // Puts a content into the server directly, without a request or a job, so it is there when the
    // call returns. Returns void because the ASSERT macros need that; a failed one leaves this
    // helper but not the calling test.
    void addContent(std::uint32_t type, std::uint32_t number, const std::string& name, const std::string& bytes,
                    std::vector<std::string> related = {})
    {
        _ContentInfo info;
        info.number = number;
        info.name = name;
        info.relatedFiles = std::move(related);
        std::uint32_t result = 0;
        // Registration comes first because it fills in info.fileName, which the path below is
        // built from. For an arpeggio with number 1 the file becomes arpeggio/001-Arpeggio.arp in
        // the work directory.
        ASSERT_NE(server->addContentInformation(type, info, result), ModelSrv::ModelPartId_Void) << name;
        const std::string path = work() + Interface::getSubDirectoryName(type) + info.fileName;
        File::remove(path.c_str());
        File::setFile(path.c_str(), bytes.data(), bytes.size());
    }
    // A waveform with one key bank over a wave of bytes.
    void addWaveform(std::uint32_t number, const std::string& name, const std::string& bytes)
    {
        // The wave goes in first, since the key bank has to store the id that addWave hands out.
        const std::uint32_t id = server->addWave(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        ASSERT_NE(id, WaveId_Void);
        _ContentInfo info;
        info.number = number;
        info.name = name;
        std::uint32_t result = 0;
        ASSERT_NE(server->addContentInformation(ContType_Waveform, info, result), ModelSrv::ModelPartId_Void);
        WaveformFile file((work() + "waveform/" + info.fileName).c_str(), OpenMode_Write);
        WaveformData* data = file.openWaveformData();
        WaveformData::Keybank bank;
        // The length counts samples of two bytes: the 8 bytes of "WAVEDATA" give 4, the 6 of
        // "CHOIR!" give 3. An odd byte at the end is dropped by the division.
        bank.setU32(WaveformData::Keybank::Offset_SampleLength, static_cast<std::uint32_t>(bytes.size() / 2));
        bank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, id);
        data->addKeybank(bank);
        // The data was handed out by the file and goes back to it before the file object is
        // destroyed at the end of the scope.
        file.closeWaveformData(data);
    }

    // Sends one request with the manager locked for the length of the call. The reply is filled
    // when it returns, so callers decode it at once. Callers here judge success by the decoded
    // reply and not by the returned value.
    std::uint32_t request(std::uint32_t type, EvtSrv::MemoryHolder& payload, EvtSrv::MemoryHolder& reply)
    {
        manager.lock();
        const std::uint32_t sent = client->sendServerPort(type, &payload, &reply, EvtSrv::EvtBehave_Void);
        manager.unlock();
        return sent;
    }
    // The result says whether the save was accepted; the bundle is written later by the worker.
    // Pass the returned project id to progressOf to learn when the file is complete.
    Request::ResultAndProjectId save(const std::string& path, std::uint32_t saveType)
    {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::SaveContent{path, saveType});
        EvtSrv::MemoryHolder reply;
        request(EvtTyp_SaveContent, payload, reply);
        Request::ResultAndProjectId answer;
        Request::decode(reply, answer);
        return answer;
    }
    // Folds a refused open into ProjectId_Void, so a test needs to check one value before it uses
    // the id in a load.
    std::uint32_t open(const std::string& path)
    {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::Text{path});
        EvtSrv::MemoryHolder reply;
        request(EvtTyp_OpenProject, payload, reply);
        Request::ResultAndProjectId answer;
        Request::decode(reply, answer);
        return answer.result == ContRes_Success ? answer.projectId : ProjectId_Void;
    }
    // Success means that the load was queued. A problem found at this point, such as a selection
    // that plans nothing, comes back here; one the worker meets comes in word 3 of the end event.
    std::uint32_t load(std::uint32_t projectId, std::uint32_t loadType, std::uint32_t source, std::uint32_t destination)
    {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::LoadContent{projectId, loadType, source, destination});
        EvtSrv::MemoryHolder reply;
        request(EvtTyp_LoadContent, payload, reply);
        Request::Result answer;
        Request::decode(reply, answer);
        return answer.result;
    }
    // The progress events of a project, waiting for its end.
    std::vector<std::vector<std::uint32_t>> progressOf(std::uint32_t type, std::uint32_t projectId)
    {
        std::vector<std::vector<std::uint32_t>> out;
        // Every poll starts from an empty list, because eventsOf returns the whole record again
        // and the earlier events would otherwise be doubled.
        ContentTest::waitFor([&] {
            out.clear();
            bool ended = false;
            for (const auto& event : client->eventsOf(type)) {
                // Word 0 is the project id, word 1 the progress value, word 2 the content number
                // and word 3 the result.
                if (event.words[0] != projectId)
                    continue;
                out.push_back(event.words);
                // The values for an error end and a cancelled end also lie at or above
                // ProgressValue_End, so one comparison catches the three ways a job can finish. An
                // id that has already ended once satisfies this at once, even while a second load
                // of it is running.
                ended = ended || event.words[1] >= ProgressValue_End;
            }
            return ended;
        });
        return out;
    }
    // Gives "(none)" for a number with no content, so a test can check for absence and for a name
    // with the same kind of comparison.
    std::string name(std::uint32_t type, std::uint32_t number)
    {
        const std::uint16_t id = server->getContentId(type, number);
        std::string out;
        if (id == ModelSrv::ModelPartId_Void || server->getContentName(type, id, out) != ContRes_Success)
            return "(none)";
        return out;
    }

    // Members are built in this order and the server and client take the manager's address, so the
    // manager must stay above them. The root stands above the server because the server's paths
    // are made from it.
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string root;
    std::unique_ptr<GatedServer> server;
    std::unique_ptr<ClientPort> client;
};

class ServerLoad : public ::testing::Test {
protected:
    // Saves source with saveType into its storage directory, carries the
    // bundle over to the destination's and opens it there.
    std::uint32_t transfer(Side& source, Side& destination, std::uint32_t saveType)
    {
        // The counter keeps names apart within one test: the first transfer writes bundle1.Q6A,
        // the second bundle2.Q6A. copy_file throws if the target exists, so a repeated name would
        // stop the test.
        const std::string name = "bundle" + std::to_string(++bundles) + ".Q6A";
        const Request::ResultAndProjectId saved = source.save(source.storage() + name, saveType);
        EXPECT_EQ(saved.result, ContRes_Success);
        // The copy must wait for the end event, since until then the worker may still be writing
        // the file. The checks are EXPECT ones because ASSERT cannot be used in a method that
        // returns a value.
        const auto progress = source.progressOf(EvtTyp_SaveProgress, saved.projectId);
        EXPECT_EQ(progress.back()[1], ProgressValue_End);
        std::filesystem::copy_file(source.storage() + name, destination.storage() + name);
        return destination.open(destination.storage() + name);
    }

    int bundles = 0;
};

// 8 waveform slots, 512 normal voices (four banks).
const Interface::Capacities Wide = {3, 2, 4, 512, 2, 4, 8, 8, 4, 3, 6, 2};

} // namespace

// Covers the full round trip, including the chain from a voice to its waveform file and from there
// to the wave in memory.
TEST_F(ServerLoad, SaveAllLoadsIntoAFreshServer)
{
    Side source(Wide, "load-source");
    source.addContent(ContType_Arpeggio, 1, "Arp One", "arp-bytes");
    source.addContent(ContType_Template, 0, "Multi", "multi-bytes");
    source.addWaveform(2, "256:Strings", "WAVEDATA");
    source.addContent(ContType_Voice, 0x3F0901, "Strings Voice", "voice-bytes", {"0002-Waveform.wfm"});
    Side destination(Wide, "load-destination");
    destination.addContent(ContType_Arpeggio, 2, "Replaced", "old");

    const std::uint32_t id = transfer(source, destination, SaveType_All);
    ASSERT_NE(id, ProjectId_Void);
    // The destination 7 has no effect on a load of everything: contents keep their own numbers, so
    // arpeggio 1 arrives as 1, and the end event carries ContentNumber_Void.
    ASSERT_EQ(destination.load(id, LoadType_All, ContentNumber_All, 7), ContRes_Success);
    const auto progress = destination.progressOf(EvtTyp_LoadProgress, id);
    ASSERT_GE(progress.size(), 3u);
    // Ten kinds planned: steps of 1000 / 13.
    EXPECT_EQ(progress[0][1], 76u);
    // The step is rounded down before it is multiplied: 1000 / 13 gives 76, and two steps give
    // 152. Rounding after the multiplication would give 2000 / 13 = 153.
    EXPECT_EQ(progress[1][1], 152u);
    for (std::size_t i = 0; i + 1 < progress.size(); ++i)
        EXPECT_LT(progress[i][1], ProgressValue_End);
    EXPECT_EQ(progress.back(),
              (std::vector<std::uint32_t>{id, ProgressValue_End, ContentNumber_Void, ContRes_Success}));

    EXPECT_EQ(destination.name(ContType_Arpeggio, 1), "Arp One");
    EXPECT_EQ(destination.name(ContType_Arpeggio, 2), "(none)"); // an all-arpeggio load replaces them all
    EXPECT_EQ(destination.name(ContType_Template, 0), "Multi");
    EXPECT_EQ(tableText(destination.work() + "arpeggio/001-Arpeggio.arp"), "arp-bytes");
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F0901), "Strings Voice");
    std::vector<std::string> related;
    // The low byte of the voice number is the index here: 0x3F0901 is userVoices[1].
    destination.server->getRelatedFiles(destination.server->getModelRoot()->userVoices[1], related);
    EXPECT_EQ(related, std::vector<std::string>{"0002-Waveform.wfm"});
    // The waveform and its wave came along.
    EXPECT_EQ(destination.name(ContType_Waveform, 2), "256:Strings");
    ASSERT_EQ(destination.server->waveCount(), 1u);
    WaveformFile file((destination.work() + "waveform/0002-Waveform.wfm").c_str(), OpenMode_Read);
    WaveformData* data = file.openWaveformData();
    ASSERT_NE(data, nullptr);
    WaveformData::Keybank bank;
    data->getKeybank(bank, 0);
    file.closeWaveformData(data);
    // The wave is looked up by the id stored in the loaded key bank, which proves that the bank
    // points at a wave of this server and not merely that some wave was added.
    const std::vector<unsigned char> wave =
        destination.server->wave(bank.getU32(WaveformData::Keybank::Offset_WaveIdLeft));
    EXPECT_EQ(std::string(wave.begin(), wave.end()), "WAVEDATA");
    // The catalogues were written.
    EXPECT_TRUE(File::exists((destination.work() + "arpeggio.cfg").c_str()));
}

// Voices keep their place within the bank while the bank changes: 0x3F0A05, the sixth of bank 2,
// becomes 0x3F0C05 in bank 4.
TEST_F(ServerLoad, VoiceBanksMoveToTheirDestination)
{
    Side source(Wide, "bank-source");
    source.addContent(ContType_Voice, 0x3F0A00, "Bank2 First", "a");
    source.addContent(ContType_Voice, 0x3F0A05, "Bank2 Sixth", "b");
    Side destination(Wide, "bank-destination");
    destination.addContent(ContType_Voice, 0x3F0C05, "Old Bank4", "old");
    destination.addContent(ContType_Voice, 0x3F0C10, "Old Bank4 Other", "old");

    const std::uint32_t id = transfer(source, destination, SaveType_Voice);
    // A bank onto a single number plans nothing and removes nothing.
    EXPECT_EQ(destination.load(id, LoadType_Voice, ContentNumber_Bank2, 0x3F0C05), ContRes_DoNothing);
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F0C05), "Old Bank4");

    // The refused request left the project open and idle, so the same id can be used again.
    ASSERT_EQ(destination.load(id, LoadType_Voice, ContentNumber_Bank2, ContentNumber_Bank4), ContRes_Success);
    EXPECT_EQ(destination.progressOf(EvtTyp_LoadProgress, id).back()[1], ProgressValue_End);
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F0C00), "Bank2 First");
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F0C05), "Bank2 Sixth");
    EXPECT_EQ(tableText(destination.work() + "voice/3F0C05-Voice.vce"), "b");
    // The rest of bank 4 was replaced: a fixed slot keeps its number with
    // the empty name.
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F0C10), "272:Initialized Voice");
}

// The voices of a song carry its number in their second-lowest byte. Loading song 3 as song 5
// turns 0x3F8300 into 0x3F8500 and 0x3F8381 into 0x3F8581.
TEST_F(ServerLoad, SongsMoveWithTheirVoices)
{
    Side source(ContentTest::SmallCapacities, "song-source");
    source.addContent(ContType_Song, 3, "Song Three", "song");
    source.addContent(ContType_Voice, 0x3F8300, "Sample", "s");
    source.addContent(ContType_Voice, 0x3F8381, "Mixing", "m");
    Side destination(ContentTest::SmallCapacities, "song-destination");
    destination.addContent(ContType_Voice, 0x3F8502, "Old Sample Of Song 5", "x");

    const std::uint32_t id = transfer(source, destination, SaveType_Song);
    ASSERT_EQ(destination.load(id, LoadType_Song, 3, 5), ContRes_Success);
    const auto progress = destination.progressOf(EvtTyp_LoadProgress, id);
    EXPECT_EQ(progress.back(), (std::vector<std::uint32_t>{id, ProgressValue_End, 5, ContRes_Success}));
    EXPECT_EQ(destination.name(ContType_Song, 5), "Song Three");
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F8500), "Sample");
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F8581), "Mixing");
    // Song 5 gives up its old voices as a set: 0x3F8502 has no counterpart in the bundle, and it
    // goes away instead of staying beside the new ones.
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F8502), "(none)");
}

// The bundle's waveform 2 meets a different waveform 2. As 1 and 2 are taken it gets 3, and the
// voice's reference has to follow from 0002-Waveform.wfm to 0003-Waveform.wfm, or the voice would
// play the wrong sound.
TEST_F(ServerLoad, CollidingWaveformsAreRenumbered)
{
    Side source(Wide, "wave-source");
    source.addWaveform(2, "256:Choir", "CHOIR!");
    source.addContent(ContType_Voice, 0x3F0902, "Choir Voice", "v", {"0002-Waveform.wfm"});
    Side destination(Wide, "wave-destination");
    destination.addWaveform(1, "256:Mine", "MINE");
    destination.addWaveform(2, "256:Also Mine", "ALSO");

    const std::uint32_t id = transfer(source, destination, SaveType_Voice);
    ASSERT_EQ(destination.load(id, LoadType_Voice, 0x3F0902, 0x3F0903), ContRes_Success);
    EXPECT_EQ(destination.progressOf(EvtTyp_LoadProgress, id).back()[3], ContRes_Success);
    EXPECT_EQ(destination.name(ContType_Waveform, 2), "256:Also Mine");
    EXPECT_EQ(destination.name(ContType_Waveform, 3), "256:Choir");
    EXPECT_EQ(destination.name(ContType_Voice, 0x3F0903), "Choir Voice");
    std::vector<std::string> related;
    destination.server->getRelatedFiles(destination.server->getModelRoot()->userVoices[3], related);
    EXPECT_EQ(related, std::vector<std::string>{"0003-Waveform.wfm"});
    // Two waves were there and one came in; none was replaced or shared.
    EXPECT_EQ(destination.server->waveCount(), 3u);
}

// The gate holds the job before the server's own runJob starts, so the cancel is certain to arrive
// first.
TEST_F(ServerLoad, ACancelBeforeTheWorkerChangesNothing)
{
    Side source(Wide, "cancel-source");
    source.addContent(ContType_Arpeggio, 0, "New", "new");
    Side destination(Wide, "cancel-destination");
    destination.addContent(ContType_Arpeggio, 3, "Kept", "kept");

    const std::uint32_t id = transfer(source, destination, SaveType_Arpeggio);
    std::promise<void> release;
    destination.server->gate = release.get_future().share();
    // Accepted like any other load; the cancel shows up later as the kind of end event, with a
    // result of success.
    ASSERT_EQ(destination.load(id, LoadType_Arpeggio, ContentNumber_All, ContentNumber_All), ContRes_Success);
    EvtSrv::MemoryHolder cancel;
    EvtSrv::writeULong(cancel, id);
    EvtSrv::MemoryHolder reply;
    destination.request(EvtTyp_CancelLoad, cancel, reply);
    release.set_value();
    const auto progress = destination.progressOf(EvtTyp_LoadProgress, id);
    EXPECT_EQ(progress.back()[1], ProgressValue_CancelEnd);
    EXPECT_EQ(progress.back()[3], ContRes_Success);
    EXPECT_EQ(destination.name(ContType_Arpeggio, 3), "Kept");
    EXPECT_EQ(destination.name(ContType_Arpeggio, 0), "(none)");
}

// Five slots leave 5 - 1 = 4 usable, and the bundle brings five waveforms. The count is checked
// when the request arrives, so the refusal is the direct answer, and the resident waveform and its
// wave stay.
TEST_F(ServerLoad, AllWaveformsMustFitTheUsableSlots)
{
    Side source(Wide, "count-source");
    for (std::uint32_t n = 1; n <= 5; ++n)
        source.addWaveform(n, "256:W" + std::to_string(n), "wave" + std::to_string(n));
    // Five waveform slots hold four waveforms (slot 0 is the dummy).
    const Interface::Capacities narrow = {3, 2, 4, 4, 2, 4, 8, 5, 4, 3, 6, 2};
    Side destination(narrow, "count-destination");
    destination.addWaveform(1, "256:Kept", "kept");
    const std::uint32_t id = transfer(source, destination, SaveType_Waveform);
    EXPECT_EQ(destination.load(id, LoadType_Waveform, ContentNumber_All, ContentNumber_All), ContRes_WaveformFull);
    EXPECT_EQ(destination.name(ContType_Waveform, 1), "256:Kept");
    EXPECT_EQ(destination.server->waveCount(), 1u);
}

TEST_F(ServerLoad, FactoryDataComesFromThePresetDirectory)
{
    Side source(Wide, "factory-source");
    source.addContent(ContType_Arpeggio, 4 - 1, "Factory Arp", "fa");
    Side destination(Wide, "factory-destination");
    // Without the factory bundle, request 26 reports the failure as progress.
    EvtSrv::MemoryHolder type;
    EvtSrv::writeULong(type, LoadType_All);
    destination.manager.lock();
    destination.client->sendServerPort(EvtTyp_LoadFactoryData, &type, nullptr, EvtSrv::EvtBehave_Void);
    destination.manager.unlock();
    // Read without waiting: this failure is reported before the send returns, not by the worker.
    const auto failed = destination.client->eventsOf(EvtTyp_LoadProgress);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].words[1], ProgressValue_ErrorEnd);
    EXPECT_EQ(failed[0].words[2], ContentNumber_All);

    const std::string path = source.storage() + "factory.Q6A";
    const Request::ResultAndProjectId saved = source.save(path, SaveType_All);
    ASSERT_EQ(source.progressOf(EvtTyp_SaveProgress, saved.projectId).back()[1], ProgressValue_End);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string factory = destination.server->getPresetDirectoryPath() + "Factory.Q6A";
    // The preset directory is a file-table path, so the bundle is read from disk and placed there
    // with setFile; a copy on disk would not be found.
    File::setFile(factory.c_str(), bytes.data(), bytes.size());

    EvtSrv::MemoryHolder reply;
    EvtSrv::MemoryHolder again;
    EvtSrv::writeULong(again, LoadType_All);
    destination.request(EvtTyp_LoadDemoData, again, reply);
    Request::ResultAndProjectId answer;
    ASSERT_EQ(Request::decode(reply, answer), ContRes_Success);
    ASSERT_EQ(answer.result, ContRes_Success);
    EXPECT_EQ(destination.progressOf(EvtTyp_LoadProgress, answer.projectId).back()[1], ProgressValue_End);
    // The count covers both requests, so the one that failed for want of the bundle formatted
    // nothing.
    EXPECT_EQ(destination.server->formats.load(), 1); // the internal storage is formatted first
    EXPECT_EQ(destination.name(ContType_Arpeggio, 3), "Factory Arp");
}

TEST_F(ServerLoad, SaveAllRegistersEveryKindInOrder)
{
    Side source(Wide, "order-source");
    const Request::ResultAndProjectId saved = source.save(source.storage() + "order.Q6A", SaveType_All);
    ASSERT_EQ(saved.result, ContRes_Success);
    // Called for the wait alone. The worker appends to the list until the save has ended, so
    // comparing it earlier would race.
    source.progressOf(EvtTyp_SaveProgress, saved.projectId);
    const std::vector<std::uint32_t> expected = {
        ContType_System,      ContType_Favorite,   ContType_SeqChain,  ContType_Template,     ContType_Master,
        ContType_Performance, ContType_Arpeggio,   ContType_Pattern,   ContType_PatternChain, ContType_PatternMixing,
        ContType_Song,        ContType_SongMixing, ContType_SongChain, ContType_Voice,        ContType_Waveform,
        ContType_WaveImage,   ContType_Remote,
    };
    // Nothing was added to this server, yet all 17 kinds are registered: a kind without contents
    // still takes its place in the bundle.
    EXPECT_EQ(source.server->registered, expected);
}

// A load takes voices before arpeggios, unlike a save, which registers the arpeggio first. The
// voice step fails, so the arpeggios must be as they were: 2 still there and 0 not arrived.
TEST_F(ServerLoad, AFailingKindLeavesTheLaterKindsUntouched)
{
    Side source(Wide, "fail-source");
    source.addContent(ContType_Voice, 0x3F0901, "New Voice", "v");
    source.addContent(ContType_Arpeggio, 0, "New Arp", "a");
    Side destination(Wide, "fail-destination");
    destination.addContent(ContType_Arpeggio, 2, "Kept Arp", "kept");
    const std::uint32_t id = transfer(source, destination, SaveType_All);
    // Set after the transfer and before the load. The voice has no related waveform, but its data
    // still passes through exchangeWaveformNumber, so the failure takes effect.
    destination.server->failVoices = true;
    ASSERT_EQ(destination.load(id, LoadType_All, ContentNumber_All, ContentNumber_All), ContRes_Success);
    const auto progress = destination.progressOf(EvtTyp_LoadProgress, id);
    EXPECT_EQ(progress.back()[1], ProgressValue_ErrorEnd);
    EXPECT_EQ(progress.back()[3], ContRes_WriteError);
    EXPECT_EQ(destination.name(ContType_Arpeggio, 2), "Kept Arp");
    EXPECT_EQ(destination.name(ContType_Arpeggio, 0), "(none)");
}

TEST_F(ServerLoad, UserVoicesInPerformancesAndBusyProjects)
{
    Side source(Wide, "perf-source");
    source.addContent(ContType_Performance, 1, "Perf", "p");
    Side destination(Wide, "perf-destination");
    destination.server->performancesUseUserVoices = true;
    const std::uint32_t id = transfer(source, destination, SaveType_All);
    ASSERT_EQ(destination.load(id, LoadType_Performance, 1, 3), ContRes_Success);
    auto progress = destination.progressOf(EvtTyp_LoadProgress, id);
    EXPECT_EQ(progress.back()[1], ProgressValue_End);
    // A notice and not a failure: the job ends normally and the performance is loaded as number 3.
    EXPECT_EQ(progress.back()[3], ContRes_UseUserVoice);
    EXPECT_EQ(progress.back()[2], 3u);
    EXPECT_EQ(destination.name(ContType_Performance, 3), "Perf");

    // A busy project cannot be closed, nor loaded again.
    std::promise<void> release;
    destination.server->gate = release.get_future().share();
    ASSERT_EQ(destination.load(id, LoadType_All, ContentNumber_All, ContentNumber_All), ContRes_Success);
    EXPECT_EQ(destination.client->request(EvtTyp_CloseProject, {id}), std::vector<std::uint32_t>{ContRes_CloseError});
    EXPECT_EQ(destination.load(id, LoadType_All, ContentNumber_All, ContentNumber_All), ContRes_DoNothing);
    release.set_value();
    // progressOf cannot do this wait, because the first load of the same id has already left an
    // end event. The condition asks for at least two events beyond the earlier ones, the newest
    // being an end; the size is tested first, so back() has an element to return.
    ContentTest::waitFor([&] {
        return destination.client->eventsOf(EvtTyp_LoadProgress).size() > progress.size() + 1 &&
               destination.client->eventsOf(EvtTyp_LoadProgress).back().words[1] >= ProgressValue_End;
    });
    progress = destination.progressOf(EvtTyp_LoadProgress, id);
    EXPECT_EQ(progress.back()[3], ContRes_Success); // all contents: no user-voice check
    EXPECT_EQ(destination.client->request(EvtTyp_CloseProject, {id}), std::vector<std::uint32_t>{ContRes_Success});
}

// The 900 KiB resident song stays, so with the 200 KiB newcomer the total would be 1100 KiB, which
// is refused. Replacing song 2 frees a mere 1 KiB. The worker finds this out, so the load is
// accepted first and fails in its end event, with song 2 still in place.
TEST_F(ServerLoad, SongsThatDoNotFitChangeNothing)
{
    Side source(ContentTest::SmallCapacities, "memory-source");
    source.addContent(ContType_Song, 1, "Big Song", std::string(200 * 1024, 's'));
    Side destination(ContentTest::SmallCapacities, "memory-destination");
    destination.addContent(ContType_Song, 0, "Resident", std::string(900 * 1024, 'r'));
    destination.addContent(ContType_Song, 2, "Replaced Song", std::string(1024, 'x'));
    const std::uint32_t id = transfer(source, destination, SaveType_Song);
    ASSERT_EQ(destination.load(id, LoadType_Song, 1, 2), ContRes_Success);
    const auto progress = destination.progressOf(EvtTyp_LoadProgress, id);
    EXPECT_EQ(progress.back()[1], ProgressValue_ErrorEnd);
    EXPECT_EQ(progress.back()[3], ContRes_SequencerMemoryFull);
    EXPECT_EQ(destination.name(ContType_Song, 2), "Replaced Song");
    EXPECT_EQ(destination.name(ContType_Song, 0), "Resident");

    // Without the check the song is loaded.
    const std::uint32_t again = transfer(source, destination, SaveType_Song);
    ASSERT_EQ(destination.load(again, LoadType_SongUnchecked, 1, 2), ContRes_Success);
    EXPECT_EQ(destination.progressOf(EvtTyp_LoadProgress, again).back()[3], ContRes_Success);
    EXPECT_EQ(destination.name(ContType_Song, 2), "Big Song");
}

// An edit a client sends while a load is queued: one of a kind the load
// replaces answers that nothing was done until the load ends, instead of
// being overwritten unseen; other kinds are edited at once.
TEST_F(ServerLoad, EditsOfKindsAQueuedLoadReplacesWaitForItsEnd)
{
    Side source(Wide, "edit-source");
    source.addContent(ContType_Arpeggio, 1, "Loaded Arp", "arp-bytes");
    Side destination(Wide, "edit-destination");
    destination.addContent(ContType_Arpeggio, 1, "Mine", "mine");
    destination.addContent(ContType_Template, 0, "Multi", "multi");
    const std::uint32_t id = transfer(source, destination, SaveType_All);
    ASSERT_NE(id, ProjectId_Void);
    const auto rename = [&](std::uint32_t type, std::uint32_t number, const std::string& name) {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::RenameContent{type, number, name, false});
        EvtSrv::MemoryHolder reply;
        destination.request(EvtTyp_RenameContent, payload, reply);
        Request::Result answer;
        Request::decode(reply, answer);
        return answer.result;
    };
    std::promise<void> open;
    destination.server->gate = open.get_future().share();
    // The bundle holds every kind, but this load replaces arpeggios alone; that is why the
    // template is free for editing below.
    ASSERT_EQ(destination.load(id, LoadType_Arpeggio, ContentNumber_All, ContentNumber_All), ContRes_Success);
    // The editor's own thread edits while the load waits for the worker.
    std::uint32_t arpeggio = ContRes_Success;
    // Both results start with the opposite of what is expected, so a rename that did not run
    // cannot pass for a correct one.
    std::uint32_t multi = ContRes_DoNothing;
    std::thread client([&] {
        arpeggio = rename(ContType_Arpeggio, 1, "Edited");
        multi = rename(ContType_Template, 0, "Renamed");
    });
    // Joined while the gate is still closed: both answers must come without the worker, as an edit
    // that waited for the load would hang here. The join also makes the two results safe to read
    // on this thread.
    client.join();
    EXPECT_EQ(arpeggio, ContRes_DoNothing);
    EXPECT_EQ(multi, ContRes_Success);
    open.set_value();
    EXPECT_EQ(destination.progressOf(EvtTyp_LoadProgress, id).back()[1], ProgressValue_End);
    EXPECT_EQ(destination.name(ContType_Arpeggio, 1), "Loaded Arp");
    EXPECT_EQ(destination.name(ContType_Template, 0), "Renamed");
    // Once the load has ended the kind is the client's again.
    EXPECT_EQ(rename(ContType_Arpeggio, 1, "After"), ContRes_Success);
    EXPECT_EQ(destination.name(ContType_Arpeggio, 1), "After");
}

// A save is checked when it arrives and written when the worker comes to
// it: a folder of its path swapped for a link in between leads the bundle
// nowhere outside the storage directory.
TEST_F(ServerLoad, ASaveFollowsNoLinkSwappedInAfterItsCheck)
{
    namespace fs = std::filesystem;
    Side side(Wide, "swap");
    side.addContent(ContType_Arpeggio, 1, "Arp One", "arp-bytes");
    fs::create_directories(side.storage() + "songs");
    const std::string outside = side.root + "/outside";
    fs::create_directories(outside);
    std::promise<void> open;
    // A save is not a load job, so the gate would let it through without this flag.
    side.server->gateEveryJob = true;
    side.server->gate = open.get_future().share();
    const Request::ResultAndProjectId saved = side.save(side.storage() + "songs/swapped.Q6A", SaveType_All);
    // The path was still an ordinary folder when the request was checked, so the save is accepted;
    // the failure has to come from the worker.
    ASSERT_EQ(saved.result, ContRes_Success);
    fs::rename(side.storage() + "songs", side.storage() + "moved");
    fs::create_directory_symlink(outside, side.storage() + "songs");
    open.set_value();
    EXPECT_EQ(side.progressOf(EvtTyp_SaveProgress, saved.projectId).back()[1], ProgressValue_ErrorEnd);
    EXPECT_TRUE(fs::is_empty(outside));
    // The folder that was checked is empty as well, so the save had created nothing there before
    // the swap.
    EXPECT_TRUE(fs::is_empty(side.storage() + "moved"));
}

// Voices are loaded before arpeggios, so a load that checked entries one by one would have
// replaced the voices before it met the damage. Equal snapshots show that the bad entry is found
// before anything is changed.
TEST_F(ServerLoad, ADamagedEntryOfALaterKindChangesNothing)
{
    Side source(Wide, "damaged-source");
    source.addContent(ContType_Voice, 0x3F0901, "New Voice", "voice-bytes");
    source.addContent(ContType_Arpeggio, 0, "New Arp", "arpeggio-bytes");
    const Request::ResultAndProjectId saved = source.save(source.storage() + "whole.Q6A", SaveType_All);
    ASSERT_EQ(saved.result, ContRes_Success);
    ASSERT_EQ(source.progressOf(EvtTyp_SaveProgress, saved.projectId).back()[1], ProgressValue_End);
    std::ifstream in(source.storage() + "whole.Q6A", std::ios::binary);
    const std::string bundle{std::istreambuf_iterator<char>(in), {}};
    // The arpeggio's data record: "Data", its size (big-endian), its bytes.
    const std::size_t bytes = bundle.find("arpeggio-bytes");
    ASSERT_NE(bytes, std::string::npos);
    // Confirms the layout the damage relies on: 0x0E is 14, the length of "arpeggio-bytes". The
    // explicit length 8 is needed because the literal contains zero bytes and would otherwise end
    // after "Data".
    ASSERT_EQ(bundle.compare(bytes - 8, 8, std::string("Data\0\0\0\x0E", 8)), 0);

    Side destination(Wide, "damaged-destination");
    destination.addContent(ContType_Voice, 0x3F0902, "Kept Voice", "kept-voice");
    destination.addContent(ContType_Arpeggio, 2, "Kept Arp", "kept");
    std::map<std::string, std::string> before;
    ContentTest::snapshot(destination.server->getContentStore(), destination.work(), before);
    ASSERT_FALSE(before.empty());
    const std::string initial = destination.name(ContType_Voice, 0x3F0901);

    // Counted back from the first data byte, the tag takes 8 to 5 and the size 4 to 1. Offset 7
    // turns "Data" into "Dxta"; offset 1 is the lowest size byte, and 0x0D declares 13 bytes where
    // 14 follow.
    const struct {
        const char* damage;
        std::size_t offset;
        char byte;
    } cases[] = {
        {"tag", bytes - 7, 'x'},
        {"size", bytes - 1, 0x0D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        std::string damaged = bundle;
        damaged[c.offset] = c.byte;
        const std::string path = destination.storage() + c.damage + ".Q6A";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is opened as a project.
        std::ofstream(path, std::ios::binary) << damaged;
        const std::uint32_t id = destination.open(path);
        // Opening succeeds in spite of the damage, and so does queueing the load; the error first
        // appears in the end event.
        ASSERT_NE(id, ProjectId_Void);
        ASSERT_EQ(destination.load(id, LoadType_All, ContentNumber_All, ContentNumber_All), ContRes_Success);
        const auto progress = destination.progressOf(EvtTyp_LoadProgress, id);
        EXPECT_EQ(progress.back()[1], ProgressValue_ErrorEnd);
        EXPECT_EQ(progress.back()[3], ContRes_BadFileFormat);
        std::map<std::string, std::string> after;
        ContentTest::snapshot(destination.server->getContentStore(), destination.work(), after);
        // Both cases are compared with the one snapshot taken before the loop, so the second also
        // relies on the first having left the server unchanged.
        EXPECT_EQ(after, before);
        EXPECT_EQ(destination.name(ContType_Voice, 0x3F0902), "Kept Voice");
        EXPECT_EQ(destination.name(ContType_Voice, 0x3F0901), initial);
    }
}
