/*
 * Runs a content server over a fresh directory tree and checks the model it builds, the replies it
 * gives and the files it leaves. Where loading at startup matters, a test writes catalogues and
 * data files before it constructs the server, because construction reads them. Clients then
 * connect through the fixture's port manager and send numbered events; replies come back as 32-bit
 * words, while progress and notices collect on the client and are looked up by event type. Jobs
 * run on a worker thread, so tests hold them with a gate or let the server's destructor finish
 * them.
 */
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/tests/ContentTestSupport.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;
using ContentTest::SmallCapacities;

namespace {

// Removes the old file first, so nothing of a longer predecessor can remain. A failed ASSERT ends
// just this helper; the calling test carries on and fails later, at whatever needed the file.
void putFile(const std::string& path, const std::string& bytes)
{
    File::remove(path.c_str());
    ASSERT_TRUE(File::setFile(path.c_str(), bytes.data(), bytes.size()));
}

// The list is handed over at construction, and setContentInfo(nullptr) then writes that list. The
// Configuration is local, so it is gone before a server reads the file.
void writeCatalogue(const std::string& path, const std::vector<_ContentInfo>& list)
{
    Configuration catalogue(path.c_str(), OpenMode_Write, &list);
    ASSERT_EQ(catalogue.setContentInfo(nullptr), ContRes_Success);
}

// getContentInfo hands out a pointer to a list. Returning by value copies the list while the
// catalogue object is still alive, so callers need not care who owns it.
std::vector<_ContentInfo> readCatalogue(const std::string& path)
{
    Configuration catalogue(path.c_str(), OpenMode_Read);
    std::vector<_ContentInfo>* list = nullptr;
    catalogue.getContentInfo(list);
    return *list;
}

// Fields not named here keep the defaults of _ContentInfo. With an empty fileName the server
// chooses the name when the record is added, as the waveform 0002-Waveform.wfm below shows.
_ContentInfo record(std::uint32_t number, const std::string& name, const std::string& fileName)
{
    _ContentInfo info;
    info.number = number;
    info.name = name;
    info.fileName = fileName;
    return info;
}

// A job the worker holds until the test releases it, then ends with a
// final progress event.
class GateJob : public Server::Parameter {
public:
    GateJob(std::uint32_t portIndex, std::uint32_t projectId, std::shared_future<void> gate)
        : Parameter(portIndex)
        , projectId(projectId)
        , gate(std::move(gate))
    {
    }
    bool isLoadProject() const override { return true; }
    std::uint32_t projectId;
    // Shared state of a promise the test keeps: the job blocks until that promise is given its
    // value or destroyed.
    std::shared_future<void> gate;
};

// The server with its protected operations reachable, and host-list jobs
// counted.
class TestServer : public Server {
public:
    using Server::checkSequencerVoiceCapacity;
    using Server::encodeFileListElement;
    using Server::identifyVersionFor;
    using Server::nextProjectId;
    using Server::queueProjectJob;
    using Server::sendEventToMmsClientPort;
    using Server::Server;
    using Server::wakeupSaveLoadThread;

    // Runs on the worker, so the wait blocks that thread and not the test. Gate jobs are
    // recognised by their dynamic type and return early; other jobs take the server's normal path.
    void runJob(Parameter& job) override
    {
        if (auto* gate = dynamic_cast<GateJob*>(&job)) {
            gate->gate.wait();
            // The 7 is a content number picked to be recognised later. The client receives the
            // words in another order than these arguments: project, progress value, number,
            // result.
            sendLoadProgress(job.portIndex, gate->projectId, ProgressValue_End, ContRes_Success, 7, true);
            return;
        }
        Server::runJob(job);
    }
    // Stands in for a real host search. The old contents are replaced by one name with a rising
    // count, so the first call gives host1 and the second host2.
    std::uint32_t getHostList(std::vector<std::string>& hosts) override
    {
        hosts = {"host" + std::to_string(++hostLists)};
        return ContRes_Success;
    }
    // Atomic because host-list jobs raise it away from the test's own thread.
    std::atomic<int> hostLists{0};
};

// The initializers use the fields above them, so the order of declaration matters: root must be
// built before preset and user, and those before the two content paths. The content paths end with
// a slash and are joined directly to file names, while preset and user are passed to the server
// without one.
struct Roots {
    std::string root = ContentTest::uniqueRoot("server-core");
    std::string preset = root + "/preset";
    std::string user = root + "/user";
    std::string presetContents = preset + "/contents/";
    std::string work = user + "/contents/current/";
};

} // namespace

// Googletest makes a new fixture for each test, so roots are not shared between tests. The servers
// are locals of the test bodies and are destroyed before the port manager they were given.
class ServerCore : public ::testing::Test {
protected:
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    Roots roots;
};

TEST_F(ServerCore, ConstructionFillsTheModel)
{
    // Preset catalogues, a user catalogue, and a kind whose catalogue is
    // missing while its data files are there.
    ContentTest::writeCatalogue(roots.presetContents + "voice.cfg", 5);
    ContentTest::writeCatalogue(roots.presetContents + "click_voice.cfg", 2);
    writeCatalogue(roots.work + "arpeggio.cfg", {record(1, "Arp One", "001-Arpeggio.arp")});
    putFile(roots.work + "arpeggio/001-Arpeggio.arp", "arp");
    putFile(roots.work + "song/002-Song.sng", "song");
    putFile(roots.work + "song/002-Song.smt", "mix");
    putFile(roots.work + "waveform/0001-Waveform.wfm", "wave");
    putFile(roots.work + "waveform/undo/0002-Waveform.wfm", "kept");

    TestServer server(&manager, ContentTest::ProductCapacities, roots.preset, roots.user, true);
    ContentsServiceModel& model = *server.getModelRoot();
    // Checks both ends of each run of voice slots. The low byte of a number stops at 0x7F, so slot
    // 383, which is 255 = 1 * 128 + 127 past slot 128, has number 0x3F0B7F and not 0x3F0AFF. Slots
    // 416 to 671 start without a number.
    const struct {
        std::uint16_t id;
        std::uint32_t number;
    } voices[] = {{0, 0x3F0900},   {127, 0x3F097F}, {128, 0x3F0A00},           {383, 0x3F0B7F},
                  {384, 0x3F2800}, {415, 0x3F281F}, {416, ContentNumber_Void}, {671, ContentNumber_Void}};
    for (const auto& v : voices)
        EXPECT_EQ(static_cast<std::uint32_t>(model.userVoices[v.id].contentNumber), v.number) << v.id;
    // The lookup the other way round, from number to slot.
    EXPECT_EQ(server.getUserVoiceId(0x3F0A00), 128);
    EXPECT_EQ(static_cast<std::uint32_t>(model.userPerformances[511].contentNumber), 511u);
    EXPECT_EQ(model.presetVoices.getElementSum(), 5);
    // Index 4 is the last of the five entries, so a list cut short would show here. The struct
    // starts zeroed, which means that the 4 and the name must come from get().
    _PresetContentInfo preset{};
    model.presetVoices.get(&preset, 4, false);
    EXPECT_EQ(preset.number, 4u);
    EXPECT_STREQ(preset.name, "entry");

    std::string text;
    server.getWorkDirectory(text);
    EXPECT_EQ(text, roots.work);
    server.getPresetDirectory(text);
    EXPECT_EQ(text, roots.presetContents);
    // Starts at 0 so that the expected 1 can only come from the call.
    std::uint8_t clavier = 0;
    server.getClavierType(clavier);
    EXPECT_EQ(clavier, 1);
    // text still holds the preset directory at this point, so an empty result shows that the call
    // replaces the string and does not just leave it alone.
    server.getFirmwareVersion(text);
    EXPECT_EQ(text, "");

    std::string name;
    ASSERT_EQ(server.getContentName(ContType_Arpeggio, 1, name), ContRes_Success);
    EXPECT_EQ(name, "Arp One");
    // The song's catalogue was missing: its data file stays and is entered
    // again, under the empty-content name, and the catalogue is written.
    EXPECT_TRUE(File::exists((roots.work + "song/002-Song.sng").c_str()));
    std::vector<_ContentInfo> songs = readCatalogue(roots.work + "song.cfg");
    // The product has no user songs: nothing to enter, but the file stays.
    EXPECT_TRUE(songs.empty());
    // User waveforms do not survive a restart; their undo level stays.
    EXPECT_FALSE(File::exists((roots.work + "waveform/0001-Waveform.wfm").c_str()));
    EXPECT_TRUE(File::exists((roots.work + "waveform/undo/0002-Waveform.wfm").c_str()));
    EXPECT_TRUE(server.canUseUserWaveform());
}

// The slot comes from the digits at the start of the file name: 002-Song.sng is entered as song 2,
// and song 1 stays an empty slot. The .smt file beside it and notes.txt produce no records of
// their own, hence a catalogue of one. SmallCapacities has room for user songs, unlike the product
// table used above.
TEST_F(ServerCore, MissingCataloguesReenterTheirDataFiles)
{
    putFile(roots.work + "song/002-Song.sng", "song");
    putFile(roots.work + "song/002-Song.smt", "mix");
    putFile(roots.work + "song/notes.txt", "x");
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    _ContentInfo info;
    ASSERT_EQ(server.getContentInformation(ContType_Song, 2, info), ContRes_Success);
    EXPECT_EQ(info.fileName, "002-Song.sng");
    EXPECT_EQ(server.getContentInformation(ContType_Song, 1, info), ContRes_EmptyContent);
    const std::vector<_ContentInfo> catalogue = readCatalogue(roots.work + "song.cfg");
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].number, 2u);
    EXPECT_TRUE(File::exists((roots.work + "song/002-Song.smt").c_str()));
}

// A catalogue that was never written is an empty list, silently, at
// construction and at every reload; one that is there and will not read
// still says so.
TEST_F(ServerCore, OnlyCataloguesThatAreThereAndWillNotReadAreReported)
{
    const std::string failure = "can't read data from configuration file";
    {
        // Declared before the server, so the capture is still there while that server is
        // destroyed. The block ends both before the second half starts a capture of its own.
        JSTD::JDebug::Capture capture;
        TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
        server.reloadAllConfiguration();
        EXPECT_EQ(capture.text().find(failure), std::string::npos) << capture.text();
        EXPECT_EQ(server.getModelRoot()->presetVoices.getElementSum(), 0);
    }
    // The length is passed because the literal contains zero bytes; without it the string would
    // stop after four characters. The file exists but is no readable catalogue, which is the case
    // that has to be reported.
    putFile(roots.presetContents + "voice.cfg", std::string("PChd\0\0", 6));
    putFile(roots.work + "arpeggio.cfg", std::string("PChd\0\0", 6));
    JSTD::JDebug::Capture capture;
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    // Taking the text must also empty the capture: this part names voice.cfg, and the last check
    // wants no voice.cfg in what the reload adds.
    const std::string construction = capture.take();
    EXPECT_NE(construction.find(failure + "[" + roots.presetContents + "voice.cfg]"), std::string::npos)
        << construction;
    server.reloadAllConfiguration();
    const std::string reload = capture.take();
    EXPECT_NE(reload.find(failure + "[" + roots.work + "arpeggio.cfg]"), std::string::npos) << reload;
    EXPECT_EQ(reload.find("voice.cfg"), std::string::npos) << "the other kinds' catalogues are missing: " << reload;
}

// The favourites file holds one byte for each preset voice, in list order. Three bytes 1, 0, 1 for
// five voices give the flags 1, 0, 1, 0, 0: voices past the end of a short file stay off.
TEST_F(ServerCore, FavouriteFileTurnsOnPresetVoices)
{
    ContentTest::writeCatalogue(roots.presetContents + "voice.cfg", 5);
    putFile(roots.work + "favorite.fvt", std::string("\x01\x00\x01", 3));
    {
        TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
        std::vector<std::uint32_t> flags;
        for (std::uint16_t i = 0; i < 5; ++i) {
            _PresetContentInfo entry{};
            server.getModelRoot()->presetVoices.get(&entry, i, false);
            flags.push_back(entry.favorite);
        }
        EXPECT_EQ(flags, (std::vector<std::uint32_t>{1, 0, 1, 0, 0}));
    }
    // Extra bytes are skipped; the file written back has one byte a voice.
    putFile(roots.work + "favorite.fvt", std::string("\x00\x01\x00\x00\x01\x01\x01", 7));
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    ClientPort client(&manager, "Port_Fav");
    client.request(EvtTyp_OverwriteFavoriteFile, {}, false);
    EXPECT_EQ(File::filesize((roots.work + "favorite.fvt").c_str()), 5u);
}

// The version is the value less 10, held within 0 to 127: 11 gives 1, 137 gives 127, 138 would
// give 128 and is cut to 127. Values below 10 give 0, where a plain unsigned subtraction would
// wrap to a huge number.
TEST_F(ServerCore, IdentifyVersions)
{
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {{148, 127}, {138, 127}, {137, 127},
                                                            {11, 1},    {10, 0},    {0, 0}};
    for (const auto& [value, version] : cases)
        EXPECT_EQ(TestServer::identifyVersionFor(value), version) << value;
}

TEST_F(ServerCore, ClientsKeepTheirIdsWhenOthersLeave)
{
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    ClientPort cms(&manager, cmsName);
    ClientPort mms(&manager, mmsName);
    ClientPort other(&manager, "Port_Other");
    ASSERT_TRUE(cms.connected && mms.connected && other.connected);
    // What a client is sent on connecting depends on its name: cms gets one event, mms two, and a
    // port with another name none.
    ASSERT_EQ(cms.types(), std::vector<std::uint32_t>{EvtTyp_PostLoadSystem});
    EXPECT_EQ(cms.events[0].words, std::vector<std::uint32_t>{LoadSystemType_Factory});
    EXPECT_EQ(mms.types(), (std::vector<std::uint32_t>{EvtTyp_PostLoadSongChain, EvtTyp_PostLoadSeqChain}));
    EXPECT_TRUE(other.types().empty());

    const std::uint32_t otherId = server.clientIdOf("Port_Other");
    const std::uint32_t cmsId = server.clientIdOf(cmsName);
    // EvtPortIndex_Max is the answer for a name that is not connected, as the check after the
    // disconnect shows.
    ASSERT_NE(otherId, EvtSrv::EvtPortIndex_Max);
    mms.disconnect(PortName, nullptr);
    EXPECT_EQ(server.clientIdOf(mmsName), EvtSrv::EvtPortIndex_Max);

    // Progress still reaches its own client, and a departed client's never
    // reaches another.
    server.sendLoadProgress(otherId, 9, 500, ContRes_Success, 3, false);
    server.sendSaveProgress(cmsId, 8, ProgressValue_End, ContRes_Success, false);
    ASSERT_EQ(other.eventsOf(EvtTyp_LoadProgress).size(), 1u);
    EXPECT_EQ(other.eventsOf(EvtTyp_LoadProgress)[0].words, (std::vector<std::uint32_t>{9, 500, 3, ContRes_Success}));
    EXPECT_EQ(cms.eventsOf(EvtTyp_SaveProgress).size(), 1u);
    // Port_Gone never connected, so its lookup gives no real id. The total over both remaining
    // clients must stay the same, which shows that the event was dropped and not sent to a
    // neighbour.
    const std::size_t before = other.events.size() + cms.events.size();
    server.sendLoadProgress(server.clientIdOf("Port_Gone"), 9, 600, ContRes_Success, 3, false);
    EXPECT_EQ(other.events.size() + cms.events.size(), before);
    // Without an mms client the MIDI-file jobs are not sent.
    EXPECT_EQ(server.sendEventToMmsClientPort(EvtTyp_LoadSongFromSmf, otherId, 9, "/s/a.mid", 1, 0xFFFFFFFF),
              ContRes_DoNothing);

    // A reconnecting client gets a new id (an old one is never reused) and
    // the jobs again.
    ClientPort again(&manager, mmsName);
    // Port_Other was the last of the three to connect, so a number above its id has not been given
    // out before.
    EXPECT_GT(server.clientIdOf(mmsName), otherId);
    EXPECT_EQ(server.sendEventToMmsClientPort(EvtTyp_LoadSongFromSmf, otherId, 9, "/s/a.mid", 1, 0xFFFFFFFF),
              ContRes_Success);
    ASSERT_EQ(again.eventsOf(EvtTyp_LoadSongFromSmf).size(), 1u);
    // The first word names the client that asked, not mms. The finishing requests 51 and 52 carry
    // such an id first, which is how the outcome finds its way back to the requester.
    EXPECT_EQ(again.eventsOf(EvtTyp_LoadSongFromSmf)[0].words[0], otherId);
}

TEST_F(ServerCore, CancelsAndTheBusyFlagFollowTheProject)
{
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    ClientPort client(&manager, "Port_Loader");
    EXPECT_EQ(client.request(EvtTyp_RequestLoadSaveFlag, {}), std::vector<std::uint32_t>{0});
    EXPECT_EQ(client.request(EvtTyp_CancelLoad, {5}), std::vector<std::uint32_t>{ContRes_DoNothing});

    // Declared after the server and so destroyed before it. If an ASSERT below leaves early, the
    // dying promise still releases the waiting job, and the server's destructor can join its
    // worker.
    std::promise<void> release;
    // The queue and the job must be given the same project id, since cancel requests look the
    // project up by it.
    const std::uint32_t projectId = server.nextProjectId();
    server.queueProjectJob(projectId,
                           new GateJob(server.clientIdOf("Port_Loader"), projectId, release.get_future().share()));
    // No wait is needed first: the server counts as busy from the moment the job is queued,
    // whether or not the worker has picked it up.
    EXPECT_EQ(client.request(EvtTyp_RequestLoadSaveFlag, {}), std::vector<std::uint32_t>{1});
    EXPECT_EQ(client.request(EvtTyp_CancelLoad, {projectId}), std::vector<std::uint32_t>{ContRes_Success});
    // A save cancel is accepted for a load job too; the lookup goes by project id.
    EXPECT_EQ(client.request(EvtTyp_CancelSave, {projectId}), std::vector<std::uint32_t>{ContRes_Success});
    EXPECT_TRUE(server.getCancelFlag(projectId));
    // The gate job does not look at the cancel flag, so it still ends with ContRes_Success after
    // being cancelled.
    release.set_value();
    // The event arrives from the worker thread, so the test has to poll for it.
    ASSERT_TRUE(ContentTest::waitFor([&] { return client.eventsOf(EvtTyp_LoadProgress).size() == 1; }));
    // The request waits for the worker's send to end (the port manager's
    // lock), so the busy time is over by then.
    EXPECT_EQ(client.request(EvtTyp_CancelLoad, {projectId}), std::vector<std::uint32_t>{ContRes_DoNothing});
    // The flag goes away with the project and cannot linger after it.
    EXPECT_FALSE(server.getCancelFlag(projectId));
    EXPECT_EQ(client.request(EvtTyp_RequestLoadSaveFlag, {}), std::vector<std::uint32_t>{0});
    EXPECT_EQ(client.eventsOf(EvtTyp_LoadProgress)[0].words,
              (std::vector<std::uint32_t>{projectId, ProgressValue_End, 7, ContRes_Success}));
}

TEST_F(ServerCore, DestructionRunsTheJobsQueuedBeforeIt)
{
    // Held by pointer so that the test can destroy it halfway and look at the client afterwards.
    auto server = std::make_unique<TestServer>(&manager, SmallCapacities, roots.preset, roots.user, true);
    ClientPort client(&manager, "Port_Hosts");
    for (int i = 0; i < 3; ++i)
        server->wakeupSaveLoadThread(new Server::HostListParameter(server->clientIdOf("Port_Hosts")));
    // The destructor lets the queued jobs finish and joins the worker. When it returns all three
    // lists have been delivered, so the count can be checked without waiting.
    server.reset();
    const auto lists = client.eventsOf(EvtTyp_HostList);
    ASSERT_EQ(lists.size(), 3u);
}

TEST_F(ServerCore, SmallRequests)
{
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    ClientPort client(&manager, "Port_Small");
    const std::uint32_t id = server.clientIdOf("Port_Small");

    EXPECT_EQ(client.request(EvtTyp_RequestLastSampleVoice, {}), std::vector<std::uint32_t>{0xFFFFFFFF});
    client.request(EvtTyp_SetLastSampleVoice, {0x3F8105}, false);
    EXPECT_EQ(client.request(EvtTyp_RequestLastSampleVoice, {}), std::vector<std::uint32_t>{0x3F8105});

    EXPECT_EQ(client.request(EvtTyp_SetCurrentMultiNumber, {ContType_Song, 2}),
              std::vector<std::uint32_t>{ContRes_Success});
    // With song 2 current, this number resolves into that song's own range: 0x3F8080 + 2 * 0x100 =
    // 0x3F8280.
    EXPECT_EQ(server.getVoiceContentNumber(0x3F3C00), 0x3F8280u);
    EXPECT_EQ(client.request(EvtTyp_SetCurrentMultiNumber, {ContType_Arpeggio, 2}),
              std::vector<std::uint32_t>{ContRes_DoNothing});

    // Written straight into the model, so one mixing voice is counted without a file or a
    // catalogue. Each 64-bit count takes two words, low half first, and the 1 therefore stands
    // ahead of the final 0.
    server.getModelRoot()->userVoices[server.getMixingVoiceIdMin()].contentNumber = 0x3F8081u;
    // result, sample count (u64), mixing count (u64)
    EXPECT_EQ(client.request(EvtTyp_GetSequencerVoiceSum, {}),
              (std::vector<std::uint32_t>{ContRes_Success, 0, 0, 1, 0}));

    // Requests 51 and 52 end a MIDI-file job at the requester.
    client.request(EvtTyp_FinishSmfLoad, {id, 4, ContRes_Success}, false);
    client.request(EvtTyp_FinishSmfSave, {id, 5, ContRes_WriteError}, false);
    ASSERT_EQ(client.eventsOf(EvtTyp_LoadProgress).size(), 1u);
    EXPECT_EQ(client.eventsOf(EvtTyp_LoadProgress)[0].words,
              (std::vector<std::uint32_t>{4, ProgressValue_End, ContentNumber_Void, ContRes_Success}));
    EXPECT_EQ(client.eventsOf(EvtTyp_SaveProgress)[0].words,
              (std::vector<std::uint32_t>{5, ProgressValue_ErrorEnd, ContRes_WriteError}));

    client.request(EvtTyp_CheckCopyVoiceInMultiStore, {}, false);
    EXPECT_EQ(client.eventsOf(EvtTyp_CheckCopyVoiceInMultiStore).size(), 1u);

    // Unknown types are not handled; a cut-short request is refused.
    client.request(99, {});
    // lastResult is the answer of the port itself, as opposed to the result word that a handled
    // request puts in its reply.
    EXPECT_EQ(client.lastResult, EvtSrv::EvtRes_DoNothing);
    EXPECT_EQ(client.request(EvtTyp_CancelLoad, {}), std::vector<std::uint32_t>{ContRes_InvalidParameter});
    EXPECT_EQ(client.request(EvtTyp_LoadContent, {1, 2, 3, 4}), std::vector<std::uint32_t>{ContRes_DoNothing});
}

TEST_F(ServerCore, CataloguesKeyBanksAndSizes)
{
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    ClientPort client(&manager, "Port_Cat");
    std::uint32_t result = 0;
    _ContentInfo arp = record(1, "Arp", "");
    server.addContentInformation(ContType_Arpeggio, arp, result);

    // Event 46: flag 0 rewrites silently, flag 1 tells every client.
    File::remove((roots.work + "arpeggio.cfg").c_str());
    client.request(EvtTyp_OverwriteConfig, {ContType_Arpeggio, 0}, false);
    EXPECT_EQ(readCatalogue(roots.work + "arpeggio.cfg").size(), 1u);
    EXPECT_TRUE(client.eventsOf(EvtTyp_ConfigurationRewritten).empty());
    client.request(EvtTyp_OverwriteConfig, {ContType_Arpeggio, 1}, false);
    ASSERT_EQ(client.eventsOf(EvtTyp_ConfigurationRewritten).size(), 1u);
    EXPECT_EQ(client.eventsOf(EvtTyp_ConfigurationRewritten)[0].words, std::vector<std::uint32_t>{ContType_Arpeggio});

    // Event 49: nothing stored (not even a catalogue) answers DoNothing
    // with the capacity.
    File::remove((roots.work + "remote.cfg").c_str());
    EXPECT_EQ(client.request(EvtTyp_RequestContentsSize, {ContType_Remote}),
              (std::vector<std::uint32_t>{ContRes_DoNothing, 0, 0, 4096, 0}));
    // Sizes are rounded up to whole kilobytes per file: 1500 bytes count as 2 and 600 bytes as 1.
    // The catalogues add an amount not fixed here, hence the check for at least 3.
    putFile(roots.work + "song/001-Song.sng", std::string(1500, 's'));
    putFile(roots.work + "pattern/001-Pattern.ptn", std::string(600, 'p'));
    // Songs count the patterns too: 2 + 1 kilobytes (and the catalogues).
    const std::vector<std::uint32_t> songs = client.request(EvtTyp_RequestContentsSize, {ContType_Song});
    ASSERT_EQ(songs.size(), 5u);
    EXPECT_EQ(songs[0], ContRes_Success);
    EXPECT_GE(songs[1], 3u);
    EXPECT_EQ(songs[3], 1024u);
    putFile(roots.work + "song/002-Song.sng", std::string(2 * 1024 * 1024, 's'));
    EXPECT_EQ(client.request(EvtTyp_RequestContentsSize, {ContType_Song})[1], 1024u); // cut to the capacity

    // Event 48: the key banks of a user waveform.
    _ContentInfo wave = record(2, "Wave", "");
    server.addContentInformation(ContType_Waveform, wave, result);
    {
        WaveformFile file((roots.work + "waveform/0002-Waveform.wfm").c_str(), OpenMode_Write);
        WaveformData* data = file.openWaveformData();
        data->setPitchOffsetTableNumber(3);
        // The fields are set by raw byte offset. The values 10, 20, 60, 44100 and 1234 occur once
        // each, so a field taken from a wrong offset would show in the decoded element.
        WaveformData::Keybank bank;
        bank.setU8(0, 10);
        bank.setU8(1, 20);
        bank.setU8(8, 60);
        bank.setU8(11, 2);
        bank.setU8(6, 2);
        bank.setU32(32, 44100);
        bank.setU32(48, 1234);
        data->addKeybank(bank);
        data->addKeybank(WaveformData::Keybank{});
        // The data must be closed before the file object goes at the end of this block; the
        // request below reads the finished file from disk.
        file.closeWaveformData(data);
    }
    {
        EvtSrv::MemoryHolder request;
        EvtSrv::writeULong(request, 2);
        EvtSrv::MemoryHolder reply;
        client.sendServerPort(EvtTyp_RequestKeybankList, &request, &reply, EvtSrv::EvtBehave_Void);
        reply.rewind();
        Request::KeybankList list;
        ASSERT_EQ(Request::decode(reply, list), ContRes_Success);
        EXPECT_EQ(list.result, ContRes_Success);
        EXPECT_EQ(list.pitchTable, 3);
        ASSERT_EQ(list.elements.size(), 2u);
        EXPECT_EQ(list.elements[0], (_KeybankListElement{10, 20, 0, 0, 60, 2, 44100, 1234, false, true}));
    }
    // A number without a slot, and an empty slot.
    EXPECT_EQ(client.request(EvtTyp_RequestKeybankList, {0}), (std::vector<std::uint32_t>{ContRes_DoNothing, 0, 0}));
    EXPECT_EQ(client.request(EvtTyp_RequestKeybankList, {3}), (std::vector<std::uint32_t>{ContRes_EmptyContent, 0, 0}));
}

TEST_F(ServerCore, FileListElementsByKind)
{
    TestServer server(&manager, SmallCapacities, roots.preset, roots.user, true);
    // mkdtemp writes the real name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/content-list-XXXXXX";
    const std::string directory = std::string(::mkdtemp(pattern)) + "/";
    // The mixed case is deliberate input: B.MID and c.Wav must be recognised whatever the case of
    // their extension.
    for (const char* name : {"a.q6a", "B.MID", "c.Wav", "d.txt"})
        std::ofstream(directory + name) << "x";
    ::mkdir((directory + "sub").c_str(), 0700);
    const struct {
        const char* name;
        std::uint32_t result;
        std::uint32_t kind;
    } cases[] = {
        {"a.q6a", ContRes_Success, 1}, {"B.MID", ContRes_Success, 11},  {"c.Wav", ContRes_Success, 9},
        {"sub", ContRes_Success, 12},  {"d.txt", ContRes_DoNothing, 0}, {"none", ContRes_StatError, 0},
    };
    for (const auto& c : cases) {
        EvtSrv::MemoryHolder holder;
        EXPECT_EQ(server.encodeFileListElement(holder, directory, c.name), c.result) << c.name;
        // Starts at 0, the kind expected where no element is encoded.
        std::uint32_t kind = 0;
        holder.rewind();
        EvtSrv::readULong(holder, kind);
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    std::system(("rm -rf '" + directory + "'").c_str());
}
