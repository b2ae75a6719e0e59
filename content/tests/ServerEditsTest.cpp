/*
 * Sends the requests that rename, copy, remove, move to undo and restore contents, then compares
 * the server's model with the files on disk. Contents are set up by entering a record in the model
 * first and writing the data file under the name the server gave it. One fixture covers plain
 * edits, a second extends it with songs and their voices, and a third uses a server with simulated
 * wave memory that can be restarted and told to fail certain renames. Whole-directory snapshots
 * taken before and after a refused request show that it left nothing behind.
 */
#include "content/Configuration.h"
#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;

namespace {

// The string is sized from the file before the read, so zero bytes are kept, and a short read
// would leave zeros at the end that break the comparison.
std::string tableText(const std::string& path)
{
    File file(path.c_str(), OpenMode_Read);
    std::string text(File::filesize(path.c_str()), '\0');
    file.fread(text.data(), 1, text.size());
    return text;
}

// The server with its disk walks reachable.
class EditServer : public Server {
public:
    using Server::makeDirectory;
    using Server::removeAllStorage;
    using Server::removeTemporaryFile;
    using Server::Server;
};

} // namespace

// The constructor body creates the server before the client, because the client connects to the
// server's port. Manager and root are members declared above both and are ready by then.
class ServerEdits : public ::testing::Test {
protected:
    ServerEdits()
    {
        server = std::make_unique<EditServer>(&manager, ContentTest::SmallCapacities, root + "/preset", root + "/user",
                                              true);
        client = std::make_unique<ClientPort>(&manager, "Port_Edits");
    }
    ~ServerEdits() override
    {
        // The server goes first: its destructor joins the worker, which may
        // still be inside a client's receive after delivering a job's final
        // event.
        server.reset();
        client.reset();
    }

    // The record goes in without a file name, and addContentInformation fills info.fileName; the
    // path can be built only after that call. Arpeggio 1, for example, is written to
    // arpeggio/001-Arpeggio.arp below the work directory. A failed ASSERT ends this helper but not
    // the test.
    void add(std::uint32_t type, std::uint32_t number, const std::string& name, const std::string& bytes)
    {
        _ContentInfo info;
        info.number = number;
        info.name = name;
        std::uint32_t result = 0;
        ASSERT_NE(server->addContentInformation(type, info, result), ModelSrv::ModelPartId_Void);
        const std::string path = work() + Interface::getSubDirectoryName(type) + info.fileName;
        File::setFile(path.c_str(), bytes.data(), bytes.size());
    }
    // Gives the same "(none)" for a number without a slot and for a slot whose name cannot be
    // fetched, so a test cannot tell the two apart by this alone.
    std::string name(std::uint32_t type, std::uint32_t number)
    {
        std::string out;
        const std::uint16_t id = server->getContentId(type, number);
        if (id == ModelSrv::ModelPartId_Void || server->getContentName(type, id, out) != ContRes_Success)
            return "(none)";
        return out;
    }
    // Reads just the first word of the reply, the result. This overload takes a payload already
    // built, which lets a test send one that is deliberately malformed.
    std::uint32_t send(std::uint32_t type, EvtSrv::MemoryHolder& payload)
    {
        EvtSrv::MemoryHolder reply;
        client->sendServerPort(type, &payload, &reply, EvtSrv::EvtBehave_Void);
        std::uint32_t result = 0;
        EvtSrv::readULong(reply, result);
        return result;
    }
    // Encodes a request struct and passes it to the overload above. A non-const MemoryHolder
    // variable prefers that overload directly; a const or temporary one would land here and be
    // treated as a request.
    template <class P> std::uint32_t send(std::uint32_t type, const P& request)
    {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, request);
        return send(type, payload);
    }
    const std::string& work() const { return server->getWorkDirectoryPath(); }

    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string root = ContentTest::uniqueRoot("edits");
    // Left to the order of declaration, the client would be destroyed first; the destructor resets
    // both by hand to turn that round.
    std::unique_ptr<EditServer> server;
    std::unique_ptr<ClientPort> client;
};

// Slot 2 starts empty, and renaming it makes a record and writes the catalogue but creates no data
// file. The second rename then works on a content that exists. Number 9 lies outside the small
// arpeggio table and is answered with ContRes_DoNothing.
TEST_F(ServerEdits, RenamingAnEmptySlotMakesAContentWithoutDataFile)
{
    EXPECT_EQ(send(EvtTyp_RenameContent, Request::RenameContent{ContType_Arpeggio, 2, "Fresh", true}), ContRes_Success);
    EXPECT_EQ(name(ContType_Arpeggio, 2), "Fresh");
    EXPECT_FALSE(File::exists((work() + "arpeggio/002-Arpeggio.arp").c_str()));
    EXPECT_TRUE(File::exists((work() + "arpeggio.cfg").c_str()));
    EXPECT_EQ(send(EvtTyp_RenameContent, Request::RenameContent{ContType_Arpeggio, 2, "Renamed", false}),
              ContRes_Success);
    EXPECT_EQ(name(ContType_Arpeggio, 2), "Renamed");
    EXPECT_EQ(send(EvtTyp_RenameContent, Request::RenameContent{ContType_Arpeggio, 9, "x", false}), ContRes_DoNothing);
}

// The destination is already occupied, so both its name and its bytes have to be replaced, while
// the source file keeps its own.
TEST_F(ServerEdits, CopiesBringTheirDataAndReplaceTheDestination)
{
    add(ContType_Arpeggio, 1, "Source", "source bytes");
    add(ContType_Arpeggio, 3, "Old", "old bytes");
    EXPECT_EQ(send(EvtTyp_CopyContent, Request::CopyContent{ContType_Arpeggio, 1, 3}), ContRes_Success);
    EXPECT_EQ(name(ContType_Arpeggio, 3), "Source");
    EXPECT_EQ(tableText(work() + "arpeggio/003-Arpeggio.arp"), "source bytes");
    EXPECT_EQ(tableText(work() + "arpeggio/001-Arpeggio.arp"), "source bytes");

    // A destination the table cannot hold answers that failure.
    EXPECT_EQ(send(EvtTyp_CopyContent, Request::CopyContent{ContType_Arpeggio, 1, 9}), ContRes_DoNothing);
    // Source 0 is an empty slot within the table, a different answer from a number the table
    // cannot hold. Destination 2 must stay empty.
    EXPECT_EQ(send(EvtTyp_CopyContent, Request::CopyContent{ContType_Arpeggio, 0, 2}), ContRes_EmptyContent);
    EXPECT_EQ(name(ContType_Arpeggio, 2), "(none)");
    // A source whose data file is missing leaves no record behind.
    add(ContType_Master, 0, "Master", "m");
    File::remove((work() + "master/000-Master.mst").c_str());
    // The exact error code is left open. What counts is that the record for destination 1 does not
    // outlast the failed file copy.
    EXPECT_NE(send(EvtTyp_CopyContent, Request::CopyContent{ContType_Master, 0, 1}), ContRes_Success);
    EXPECT_EQ(name(ContType_Master, 1), "(none)");
}

TEST_F(ServerEdits, RemovingAllVoicesKeepsTheirUndoLevel)
{
    add(ContType_Voice, 0x3F8081, "Mix", "m");
    // Placed on disk without a record in the model, so the removal of all voices could reach it
    // only by walking into the undo directory.
    File::setFile((work() + "voice/undo/3F8082-Voice.vce").c_str(), "u", 1);
    EXPECT_EQ(send(EvtTyp_RemoveContent, Request::KindAndNumber{ContType_Voice, ContentNumber_All}), ContRes_Success);
    EXPECT_FALSE(File::exists((work() + "voice/3F8081-Voice.vce").c_str()));
    EXPECT_TRUE(File::exists((work() + "voice/undo/3F8082-Voice.vce").c_str()));
    EXPECT_EQ(name(ContType_Voice, 0x3F8081), "(none)");
    EXPECT_EQ(name(ContType_Voice, 0x3F0900), "272:Initialized Voice"); // fixed slots stay
}

// The field after the kind decides about the favourite flag: performance 1 is removed with 0 and
// stays a favourite, performance 2 is removed with 1 and loses the flag. A performance slot does
// not become empty; it goes back to its initialized content.
TEST_F(ServerEdits, RemoveListsAndFavourites)
{
    server->setContentFavoriteFlag(ContType_Performance, 1, ContFavoriteFlag_On);
    server->setContentFavoriteFlag(ContType_Performance, 2, ContFavoriteFlag_On);
    EXPECT_EQ(send(EvtTyp_RemoveContents, Request::RemoveContents{ContType_Performance, 0, {1}}), ContRes_Success);
    EXPECT_EQ(send(EvtTyp_RemoveContents, Request::RemoveContents{ContType_Performance, 1, {2}}), ContRes_Success);
    _ContentInfo info;
    server->getContentInformation(ContType_Performance, 1, info);
    EXPECT_EQ(info.favorite, ContFavoriteFlag_On);
    server->getContentInformation(ContType_Performance, 2, info);
    EXPECT_EQ(info.favorite, ContFavoriteFlag_Off);
    EXPECT_EQ(info.name, "112:InitializedPerform");

    // A list without its terminator is refused before anything goes.
    add(ContType_Arpeggio, 0, "Stays", "s");
    // Holds the kind, the flag byte and number 0, but no end mark. Number 0 is the content named
    // Stays, so a server that removed while it was still reading the list would already have lost
    // it.
    EvtSrv::MemoryHolder unterminated;
    EvtSrv::writeULong(unterminated, ContType_Arpeggio);
    EvtSrv::writeByte(unterminated, 1);
    EvtSrv::writeULong(unterminated, 0);
    EXPECT_EQ(send(EvtTyp_RemoveContents, unterminated), ContRes_InvalidParameter);
    EXPECT_EQ(name(ContType_Arpeggio, 0), "Stays");
}

TEST_F(ServerEdits, AWaveformWithUnreadableKeyBanksGoesWithItsFiles)
{
    _ContentInfo wave;
    wave.number = 2;
    wave.name = "256:Broken";
    std::uint32_t result = 0;
    // Entered directly and not through add(), which would write a data file. The request reports
    // the failure, yet the record goes all the same, so a damaged waveform can still be got rid
    // of.
    server->addContentInformation(ContType_Waveform, wave, result);
    // No data file: its key banks cannot be read.
    const std::uint32_t removed = send(EvtTyp_RemoveContent, Request::KindAndNumber{ContType_Waveform, 2});
    EXPECT_NE(removed, ContRes_Success);
    EXPECT_EQ(name(ContType_Waveform, 2), "(none)");
}

// Adds whole songs to the edit fixture, because an undo of a song covers two song files and the
// voices numbered under that song.
class ServerUndo : public ServerEdits {
protected:
    // The song number selects its voice range in steps of 0x100. Song 3 gets sample voice 0x3F8300
    // and mixing voice 0x3F8000 + 0x81 + 0x300 = 0x3F8381. add() writes one data file per record,
    // so the .smt file beside the song is written here by hand.
    void addSong(std::uint32_t number, const std::string& name)
    {
        add(ContType_Song, number, name, "song " + name);
        char mixing[32];
        std::snprintf(mixing, sizeof mixing, "song/%03u-Song.smt", static_cast<unsigned>(number));
        File::setFile((work() + mixing).c_str(), "mix", 3);
        add(ContType_Voice, 0x3F8000 + number * 0x100, name + " Sample", "s");
        add(ContType_Voice, 0x3F8081 + number * 0x100, name + " Mixing", "m");
    }
    // Returns the numbers in catalogue order. The list is walked while the Configuration that
    // handed it out is still alive.
    std::vector<std::uint32_t> catalogueNumbers(const std::string& path)
    {
        Configuration catalogue(path.c_str(), OpenMode_Read);
        std::vector<_ContentInfo>* list = nullptr;
        catalogue.getContentInfo(list);
        std::vector<std::uint32_t> numbers;
        for (const _ContentInfo& info : *list)
            numbers.push_back(info.number);
        return numbers;
    }
};

// A full round trip. The move takes song and voices out of the model, shifts their files into the
// undo directories and lists the song in an undo catalogue; the undo puts everything back under
// the old numbers and removes that catalogue.
TEST_F(ServerUndo, ASongGoesToUndoWithItsVoicesAndComesBack)
{
    addSong(3, "Three");
    EXPECT_EQ(send(EvtTyp_MoveContentToUndo, Request::KindAndNumber{ContType_Song, 3}), ContRes_Success);
    EXPECT_EQ(name(ContType_Song, 3), "(none)");
    EXPECT_EQ(name(ContType_Voice, 0x3F8300), "(none)");
    EXPECT_TRUE(File::exists((work() + "song/undo/003-Song.sng").c_str()));
    EXPECT_TRUE(File::exists((work() + "song/undo/003-Song.smt").c_str()));
    EXPECT_TRUE(File::exists((work() + "voice/undo/3F8381-Voice.vce").c_str()));
    EXPECT_FALSE(File::exists((work() + "song/003-Song.sng").c_str()));
    EXPECT_TRUE(catalogueNumbers(work() + "song.cfg").empty());
    EXPECT_EQ(catalogueNumbers(work() + "song/undo/.config"), std::vector<std::uint32_t>{3});

    EXPECT_EQ(send(EvtTyp_ExecuteUndoContent, Request::KindAndNumber{ContType_Song, 3}), ContRes_Success);
    EXPECT_EQ(name(ContType_Song, 3), "Three");
    EXPECT_EQ(name(ContType_Voice, 0x3F8300), "Three Sample");
    EXPECT_EQ(name(ContType_Voice, 0x3F8381), "Three Mixing");
    EXPECT_EQ(tableText(work() + "song/003-Song.smt"), "mix");
    EXPECT_FALSE(File::exists((work() + "song/undo/.config").c_str()));
    EXPECT_EQ(catalogueNumbers(work() + "song.cfg"), std::vector<std::uint32_t>{3});
}

// The second move adds to the undo level and does not push out the first. The number in the undo
// request does not narrow it down: asking for song 3 brings song 4 and its voices back too.
TEST_F(ServerUndo, OneUndoRestoresEveryMoveBeforeIt)
{
    addSong(3, "Three");
    addSong(4, "Four");
    send(EvtTyp_MoveContentToUndo, Request::KindAndNumber{ContType_Song, 3});
    send(EvtTyp_MoveContentToUndo, Request::KindAndNumber{ContType_Song, 4});
    EXPECT_EQ(send(EvtTyp_ExecuteUndoContent, Request::KindAndNumber{ContType_Song, 3}), ContRes_Success);
    EXPECT_EQ(name(ContType_Song, 3), "Three");
    EXPECT_EQ(name(ContType_Song, 4), "Four");
    EXPECT_EQ(name(ContType_Voice, 0x3F8481), "Four Mixing");
}

TEST_F(ServerUndo, KindsAllAndDiscards)
{
    // Voices cannot be moved to undo or restored on their own, only along with their song; both
    // requests do nothing.
    EXPECT_EQ(send(EvtTyp_MoveContentToUndo, Request::KindAndNumber{ContType_Voice, 0x3F0900}), ContRes_DoNothing);
    EXPECT_EQ(send(EvtTyp_ExecuteUndoContent, Request::KindAndNumber{ContType_Voice, 0x3F0900}), ContRes_DoNothing);

    addSong(1, "One");
    addSong(2, "Two");
    // Discarding an empty undo level changes nothing.
    EvtSrv::MemoryHolder discard;
    // Discarding takes a kind and no number, and the event is sent without a reply holder, so its
    // effect is checked through model and files.
    EvtSrv::writeULong(discard, ContType_Song);
    client->sendServerPort(EvtTyp_DestroyUndoContent, &discard, nullptr, EvtSrv::EvtBehave_Void);
    EXPECT_EQ(name(ContType_Song, 1), "One");

    // All songs: the catalogue itself becomes the undo catalogue.
    EXPECT_EQ(send(EvtTyp_MoveContentToUndo, Request::KindAndNumber{ContType_Song, ContentNumber_All}),
              ContRes_Success);
    EXPECT_EQ(name(ContType_Song, 1), "(none)");
    EXPECT_EQ(catalogueNumbers(work() + "song/undo/.config"), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_TRUE(File::exists((work() + "song/undo/002-Song.smt").c_str()));
    EXPECT_FALSE(File::exists((work() + "song/001-Song.sng").c_str()));

    EvtSrv::MemoryHolder again;
    EvtSrv::writeULong(again, ContType_Song);
    client->sendServerPort(EvtTyp_DestroyUndoContent, &again, nullptr, EvtSrv::EvtBehave_Void);
    EXPECT_FALSE(File::exists((work() + "song/undo/002-Song.smt").c_str()));
    // Undoing with nothing left to restore still answers ContRes_Success, so the result alone does
    // not say whether anything came back; the name check does.
    EXPECT_EQ(send(EvtTyp_ExecuteUndoContent, Request::KindAndNumber{ContType_Song, 1}), ContRes_Success);
    EXPECT_EQ(name(ContType_Song, 1), "(none)");
}

namespace {

// Notes the pieces in which waves are written.
class ChunkServer : public ContentTest::WaveMemoryServer {
public:
    using Server::copyWaveImage;
    using Server::getUnusedWaveformList;
    using WaveMemoryServer::WaveMemoryServer;
    std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                        std::uint64_t offset) override
    {
        // Notes the size, then forwards, so the image still reaches the simulated memory and can
        // be compared afterwards.
        chunks.push_back(size);
        return WaveMemoryServer::sendWaveImageToMemory(data, size, waveId, offset);
    }
    // Stores whose renames from paths ending with failingRename fail.
    ContentStore getContentStore() override
    {
        // The name is applied whenever a store is asked for, so a test can change failingRename
        // between two requests on the same server.
        ContentStore store = WaveMemoryServer::getContentStore();
        store.failRenamesFrom(failingRename);
        return store;
    }
    std::vector<std::uint64_t> chunks;
    std::string failingRename;
};

} // namespace

// The port manager lives as long as the fixture, while server, client and root are replaced by
// restart(). Tests that try several cases in a row can thus begin each on an empty work directory.
class ServerCopies : public ::testing::Test {
protected:
    ServerCopies() { restart(); }
    // A fresh server over a fresh work directory.
    void restart()
    {
        // The server goes first: its destructor joins the worker, which may
        // still be inside a client's receive after delivering a job's final
        // event.
        server.reset();
        // On the first call, from the constructor, both pointers are still null and the resets do
        // nothing.
        client.reset();
        root = ContentTest::uniqueRoot("copies");
        // The last argument limits the wave memory to 256 KiB; the sizes used in the tests below
        // are chosen around this limit.
        server = std::make_unique<ChunkServer>(&manager, ContentTest::SmallCapacities, root + "/preset", root + "/user",
                                               256 * 1024);
        client = std::make_unique<ClientPort>(&manager, "Port_Copies");
    }
    // Two snapshots are equal only if they hold the same paths with the same texts, so added,
    // missing and altered files all show up.
    std::map<std::string, std::string> snapshot()
    {
        std::map<std::string, std::string> files;
        ContentTest::snapshot(server->getContentStore(), work(), files);
        return files;
    }
    ~ServerCopies() override
    {
        // The server goes first: its destructor joins the worker, which may
        // still be inside a client's receive after delivering a job's final
        // event.
        server.reset();
        client.reset();
    }
    const std::string& work() const { return server->getWorkDirectoryPath(); }
    // As in the edit fixture, the file name comes from the server. The related names are the
    // waveform files a voice uses, and copying a voice works from them.
    void add(std::uint32_t type, std::uint32_t number, const std::string& name, const std::string& bytes,
             std::vector<std::string> related = {})
    {
        _ContentInfo info;
        info.number = number;
        info.name = name;
        info.relatedFiles = std::move(related);
        std::uint32_t result = 0;
        ASSERT_NE(server->addContentInformation(type, info, result), ModelSrv::ModelPartId_Void);
        const std::string path = work() + Interface::getSubDirectoryName(type) + info.fileName;
        File::setFile(path.c_str(), bytes.data(), bytes.size());
    }
    // The wave goes into memory first, because its id has to be stored in the key bank. That id is
    // the link between the waveform file on disk and the image in wave memory; without it a copy
    // would find no image to duplicate.
    void addWaveform(std::uint32_t number, const std::string& bytes)
    {
        const std::uint32_t id = server->addWave(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        _ContentInfo info;
        info.number = number;
        info.name = "256:Wave";
        std::uint32_t result = 0;
        server->addContentInformation(ContType_Waveform, info, result);
        WaveformFile file((work() + "waveform/" + info.fileName).c_str(), OpenMode_Write);
        WaveformData* data = file.openWaveformData();
        WaveformData::Keybank bank;
        bank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, id);
        data->addKeybank(bank);
        // Ends the editing before the file object goes out of scope, so the waveform is on disk
        // when the helper returns.
        file.closeWaveformData(data);
    }
    std::string name(std::uint32_t type, std::uint32_t number)
    {
        std::string out;
        const std::uint16_t id = server->getContentId(type, number);
        if (id == ModelSrv::ModelPartId_Void || server->getContentName(type, id, out) != ContRes_Success)
            return "(none)";
        return out;
    }
    // Meant for voices known to be in the table, since the id found for the number is used
    // directly as an index.
    std::vector<std::string> related(std::uint32_t voice)
    {
        std::vector<std::string> files;
        server->getRelatedFiles(server->getModelRoot()->userVoices[server->getContentId(ContType_Voice, voice)], files);
        return files;
    }
    // Returns the first word of the reply, the result of the copy.
    std::uint32_t copy(std::uint32_t type, std::uint32_t source, std::uint32_t destination)
    {
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::CopyContent{type, source, destination});
        EvtSrv::MemoryHolder reply;
        client->sendServerPort(EvtTyp_CopyContent, &payload, &reply, EvtSrv::EvtBehave_Void);
        std::uint32_t result = 0;
        EvtSrv::readULong(reply, result);
        return result;
    }

    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string root;
    std::unique_ptr<ChunkServer> server;
    std::unique_ptr<ClientPort> client;
};

// 10000 bytes go out as 4096 + 4096 + 1808: the last piece is cut to what is left and not padded.
// Comparing the whole image as well shows that each piece landed at its own offset.
TEST_F(ServerCopies, WaveImagesMoveInPiecesOf4096Bytes)
{
    const std::uint32_t wave = server->addWave(std::vector<unsigned char>(10000, 7));
    std::uint32_t newId = 0;
    std::uint32_t address = 0;
    ASSERT_EQ(server->copyWaveImage(wave, 10000, newId, address), ContRes_Success);
    EXPECT_EQ(server->chunks, (std::vector<std::uint64_t>{4096, 4096, 1808}));
    EXPECT_EQ(server->wave(newId), std::vector<unsigned char>(10000, 7));
    EXPECT_EQ(address, newId * 0x10000u);
    // No memory left for a copy.
    EXPECT_EQ(server->copyWaveImage(wave, 1024 * 1024, newId, address), ContRes_WaveMemoryFull);
}

// A copied user voice refers to the same waveform as its source and adds no wave. A sample voice
// belongs to a song, here song 1 for 0x3F8105 and song 2 for 0x3F8205, and its copy gets a
// duplicate. Waveform 2 is taken, so the duplicate becomes number 1, and the wave count ends at 2.
TEST_F(ServerCopies, VoicesKeepOrDuplicateTheirWaveforms)
{
    addWaveform(2, "WAVE-TWO");
    add(ContType_Voice, 0x3F0901, "User", "u", {"0002-Waveform.wfm"});
    ASSERT_EQ(copy(ContType_Voice, 0x3F0901, 0x3F0903), ContRes_Success);
    EXPECT_EQ(name(ContType_Voice, 0x3F0903), "User");
    EXPECT_EQ(related(0x3F0903), std::vector<std::string>{"0002-Waveform.wfm"});
    EXPECT_EQ(tableText(work() + "voice/3F0903-Voice.vce"), "u");

    // A sample voice copied to another song gets its own waveforms, in the
    // lowest free numbers.
    add(ContType_Voice, 0x3F8105, "Sample", "s", {"0002-Waveform.wfm"});
    ASSERT_EQ(copy(ContType_Voice, 0x3F8105, 0x3F8205), ContRes_Success);
    EXPECT_EQ(related(0x3F8205), std::vector<std::string>{"0001-Waveform.wfm"});
    EXPECT_EQ(name(ContType_Waveform, 1), "256:Wave");
    EXPECT_EQ(server->waveCount(), 2u);
    EXPECT_EQ(related(0x3F8105), std::vector<std::string>{"0002-Waveform.wfm"});
}

// When source and destination are the same slot, clearing the destination first would destroy the
// source. The copy has to succeed and leave files, waves and related names as they were, for
// shared and duplicated kinds alike.
TEST_F(ServerCopies, CopiesOntoThemselvesOrFromUnreadableFilesLoseNothing)
{
    addWaveform(2, "WAVE-TWO");
    add(ContType_Voice, 0x3F0901, "User", "u", {"0002-Waveform.wfm"});
    add(ContType_Voice, 0x3F8105, "Sample", "s", {"0002-Waveform.wfm"});
    add(ContType_Arpeggio, 1, "271:Arp", "a");
    const auto before = snapshot();
    const std::size_t waves = server->waveCount();
    const struct {
        std::uint32_t type;
        std::uint32_t number;
        const char* name;
    } cases[] = {
        {ContType_Voice, 0x3F0901, "User"},
        {ContType_Voice, 0x3F8105, "Sample"},
        {ContType_Waveform, 2, "256:Wave"},
        {ContType_Arpeggio, 1, "271:Arp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copy(c.type, c.number, c.number), ContRes_Success) << c.name;
        EXPECT_EQ(name(c.type, c.number), c.name);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(server->waveCount(), waves);
    EXPECT_EQ(related(0x3F0901), std::vector<std::string>{"0002-Waveform.wfm"});

    // A content whose file cannot be read replaces nothing.
    add(ContType_Voice, 0x3F0902, "Lost", "l");
    File::remove((work() + "voice/3F0902-Voice.vce").c_str());
    add(ContType_Arpeggio, 2, "271:Lost", "l");
    File::remove((work() + "arpeggio/002-Arpeggio.arp").c_str());
    // Taken after the two files were removed, so it describes the damaged state that the failing
    // copies must leave as it is.
    const auto kept = snapshot();
    // Both destinations hold good contents. The source has to be found unreadable before the
    // destination is given up.
    EXPECT_NE(copy(ContType_Voice, 0x3F0902, 0x3F0901), ContRes_Success);
    EXPECT_NE(copy(ContType_Arpeggio, 2, 1), ContRes_Success);
    EXPECT_EQ(name(ContType_Voice, 0x3F0901), "User");
    EXPECT_EQ(name(ContType_Arpeggio, 1), "271:Arp");
    EXPECT_EQ(snapshot(), kept);
}

// The old song 3 and its voices go to undo as a whole, so 0x3F8302 is gone after the copy even
// though the new song has no voice there. The source's 0x3F8105 becomes 0x3F8305: the song part
// changes, the low byte stays. The undo must then remove that copied voice as well as bring back
// the old one.
TEST_F(ServerCopies, SongCopiesMoveTheDestinationToUndo)
{
    add(ContType_Song, 1, "Song One", "one");
    add(ContType_Voice, 0x3F8105, "One Sample", "s");
    add(ContType_Song, 3, "Song Three", "three");
    File::setFile((work() + "song/003-Song.smt").c_str(), "mix3", 4);
    add(ContType_Voice, 0x3F8302, "Three Sample", "t");
    ASSERT_EQ(copy(ContType_Song, 1, 3), ContRes_Success);
    EXPECT_EQ(name(ContType_Song, 3), "Song One");
    EXPECT_EQ(name(ContType_Voice, 0x3F8305), "One Sample");
    EXPECT_EQ(name(ContType_Voice, 0x3F8302), "(none)");
    EXPECT_TRUE(File::exists((work() + "song/undo/003-Song.smt").c_str()));
    EXPECT_TRUE(File::exists((work() + "voice/undo/3F8302-Voice.vce").c_str()));

    EvtSrv::MemoryHolder undo;
    Request::encode(undo, Request::KindAndNumber{ContType_Song, 3});
    EvtSrv::MemoryHolder reply;
    client->sendServerPort(EvtTyp_ExecuteUndoContent, &undo, &reply, EvtSrv::EvtBehave_Void);
    EXPECT_EQ(name(ContType_Song, 3), "Song Three");
    EXPECT_EQ(name(ContType_Voice, 0x3F8302), "Three Sample");
    EXPECT_EQ(name(ContType_Voice, 0x3F8305), "(none)");
    EXPECT_EQ(name(ContType_Song, 1), "Song One");
}

// Each case stops at a different limit, on a fresh server. Beyond the result code it compares
// files, wave count, destination name and free waveform numbers, because a copy may have taken
// some of these before it met the limit.
TEST_F(ServerCopies, CopiesThatDoNotFitChangeNothing)
{
    const std::string kib70(70 * 1024, 'w');
    // Two waves of 70 KiB use 140 of the 256 KiB. Copying the first makes 210 and fits; the second
    // would make 280. The copy therefore fails halfway and has to give back the wave it already
    // stored. Run inside the loop after restart(), so the contents land in the new server.
    const auto songWithSampleVoice = [&] {
        addWaveform(1, kib70);
        addWaveform(2, kib70);
        add(ContType_Voice, 0x3F8105, "Sample", "s", {"0001-Waveform.wfm", "0002-Waveform.wfm"});
        add(ContType_Song, 1, "Song One", "one");
        add(ContType_Song, 3, "Song Three", "three");
    };
    const struct {
        const char* name;
        std::function<void()> setUp;
        std::uint32_t type;
        std::uint32_t source;
        std::uint32_t destination;
        std::uint32_t result;
    } cases[] = {
        {"waveform over the wave memory", [&] { addWaveform(1, std::string(150 * 1024, 'w')); }, ContType_Waveform, 1,
         2, ContRes_WaveMemoryFull},
        {"waveform over the kind's capacity",
         [&] {
             // The wave itself is one byte, so wave memory cannot be the limit. Only the file is
             // blown up to 2560 KiB, which leaves the capacity of the waveform kind as the reason
             // to refuse.
             addWaveform(1, "w");
             File::remove((work() + "waveform/0001-Waveform.wfm").c_str());
             const std::string big(2560 * 1024, 'k');
             File::setFile((work() + "waveform/0001-Waveform.wfm").c_str(), big.data(), big.size());
         },
         ContType_Waveform, 1, 2, ContRes_WaveformFull},
        // The first waveform fits, the second not.
        {"sample voice whose waves do not fit", songWithSampleVoice, ContType_Voice, 0x3F8105, 0x3F8205,
         ContRes_WaveMemoryFull},
        {"song whose waves do not fit", songWithSampleVoice, ContType_Song, 1, 3, ContRes_WaveMemoryFull},
        {"sample voice without free waveform",
         [&] {
             // Fills all waveform numbers of the small table, 1 to 4, so the sample voice's copy
             // finds no number for its duplicate although the memory is nearly empty.
             for (std::uint32_t number = 1; number <= 4; ++number)
                 addWaveform(number, "w");
             add(ContType_Voice, 0x3F8105, "Sample", "s", {"0001-Waveform.wfm"});
         },
         ContType_Voice, 0x3F8105, 0x3F8205, ContRes_WaveformFull},
        {"song over the sequencer memory",
         [&] {
             // The two songs hold 1100 KiB, and the copy would add another 600. They are placed
             // through the model and the file system, past the check that the copy request makes.
             add(ContType_Song, 0, "Resident", std::string(500 * 1024, 'r'));
             add(ContType_Song, 1, "Song One", std::string(600 * 1024, 'o'));
         },
         ContType_Song, 1, 3, ContRes_SequencerMemoryFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.setUp();
        // Brings the catalogues on disk level with the model before the snapshot. Otherwise a
        // refused copy that merely rewrote a catalogue would look like a change.
        server->overwriteConfiguration(ContType_Waveform, false);
        server->overwriteConfiguration(ContType_Voice, false);
        server->overwriteConfiguration(c.type, false);
        const std::map<std::string, std::string> before = snapshot();
        const std::size_t waves = server->waveCount();
        // Numbers set aside for duplicates must be free again after a failure, which neither the
        // files nor the wave count would reveal.
        const std::vector<std::uint32_t> freeWaveforms = server->getUnusedWaveformList();
        // Depending on the case this is "(none)" or the name of the song already in the
        // destination.
        const std::string replaced = name(c.type, c.destination);
        EXPECT_EQ(copy(c.type, c.source, c.destination), c.result);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(server->waveCount(), waves);
        EXPECT_EQ(name(c.type, c.destination), replaced);
        EXPECT_EQ(server->getUnusedWaveformList(), freeWaveforms);
    }
}

// A move is several renames, so one that fails partway has to take back those already done. The
// files, the song and its voice must all be where they were, and the caller gets the rename error.
TEST_F(ServerCopies, AMoveToUndoChangesNothingUnlessEveryFileMoved)
{
    add(ContType_Song, 1, "Song One", "one");
    add(ContType_Voice, 0x3F8105, "One Sample", "s");
    add(ContType_Song, 3, "Song Three", "three");
    File::setFile((work() + "song/003-Song.smt").c_str(), "mix3", 4);
    add(ContType_Voice, 0x3F8302, "Three Sample", "t");
    server->overwriteConfiguration(ContType_Song, false);
    server->overwriteConfiguration(ContType_Voice, false);
    const std::map<std::string, std::string> before = snapshot();

    // Failing .sng and .smt in turn makes the test independent of the order of the moves:
    // whichever goes first, one case fails after the other file could already have been moved. The
    // copy and the move of all songs reach the same renames by other routes.
    const struct {
        const char* failing;
        bool copySong; // else: event 43 for song 3 or all songs
        std::uint32_t number = 3;
    } cases[] = {
        {"003-Song.sng", false},
        {"003-Song.smt", false},
        {"003-Song.smt", true},
        {"003-Song.smt", false, ContentNumber_All},
    };
    // There is no restart between the cases. Each one starts from what the last left behind, so an
    // incomplete rollback would also upset the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.copySong ? ", copy" : ", move ") + std::to_string(c.number));
        server->failingRename = c.failing;
        EvtSrv::MemoryHolder payload;
        Request::encode(payload, Request::KindAndNumber{ContType_Song, c.number});
        EvtSrv::MemoryHolder reply;
        if (!c.copySong)
            client->sendServerPort(EvtTyp_MoveContentToUndo, &payload, &reply, EvtSrv::EvtBehave_Void);
        std::uint32_t result = 0;
        // In the copy case nothing has been sent yet, and the value read here is replaced by the
        // result of copy().
        EvtSrv::readULong(reply, result);
        if (c.copySong)
            result = copy(ContType_Song, 1, 3);
        EXPECT_EQ(result, ContRes_RenameError);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(name(ContType_Song, 3), "Song Three");
        EXPECT_EQ(name(ContType_Voice, 0x3F8302), "Three Sample");
        // This would be the copy of One Sample; a song copy that stops at the move must not have
        // got as far as its voices.
        EXPECT_EQ(name(ContType_Voice, 0x3F8305), "(none)");
    }
    // With the files movable, the same move goes through.
    server->failingRename.clear();
    // Also shows that the failed attempts left nothing in the undo directories that would block a
    // later move.
    EXPECT_EQ(copy(ContType_Song, 1, 3), ContRes_Success);
    EXPECT_EQ(name(ContType_Song, 3), "Song One");
}

// Works on a temporary tree of its own, outside the fixture's root, because the calls tested here
// delete whatever they walk over.
TEST_F(ServerEdits, DiskWalksStayInTheirTreeAndMakeDirectoryKeepsFiles)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/content-walks-XXXXXX";
    const fs::path base = ::mkdtemp(pattern);
    const fs::path storage = base / "storage";
    const fs::path outside = base / "outside";
    fs::create_directories(storage / "internal");
    fs::create_directories(storage / "dir" / "sub");
    fs::create_directories(outside);
    std::ofstream(storage / "internal" / "keep.txt") << "k";
    std::ofstream(storage / "a.txt") << "a";
    std::ofstream(storage / "dir" / "sub" / "b.txt") << "b";
    std::ofstream(outside / "precious.txt") << "p";
    // A link out of the tree: a walk that followed it would delete precious.txt.
    fs::create_directory_symlink(outside, storage / "link");

    EditServer& walks = *server;
    // Empties the storage but spares its internal directory. Nested directories go with their
    // contents, and the link itself is removed without being entered.
    EXPECT_EQ(walks.removeAllStorage(storage.string()), ContRes_Success);
    EXPECT_TRUE(fs::exists(storage / "internal" / "keep.txt"));
    EXPECT_FALSE(fs::exists(storage / "a.txt"));
    EXPECT_FALSE(fs::exists(storage / "dir"));
    // is_symlink looks at the link itself, whereas exists would follow it to its target and say
    // nothing about the link.
    EXPECT_FALSE(fs::is_symlink(storage / "link"));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));

    std::ofstream(storage / "internal" / "tmpA1b2C3") << "t";
    std::ofstream(storage / "internal" / "song.wav") << "w";
    // Given the storage root, the call cleans the internal directory below it. The file with the
    // tmp name goes and song.wav beside it stays.
    EXPECT_EQ(walks.removeTemporaryFile(storage.string(), true), ContRes_Success);
    EXPECT_FALSE(fs::exists(storage / "internal" / "tmpA1b2C3"));
    EXPECT_TRUE(fs::exists(storage / "internal" / "song.wav"));

    EXPECT_EQ(walks.makeDirectory((storage / "new").string()), ContRes_Success);
    EXPECT_TRUE(fs::is_directory(storage / "new"));
    // A regular file in the way is reported and not replaced.
    EXPECT_EQ(walks.makeDirectory((storage / "internal" / "song.wav").string()), ContRes_NotDirectory);
    EXPECT_TRUE(fs::is_regular_file(storage / "internal" / "song.wav"));
    // Takes the owner's write permission away. makeDirectory on this existing directory succeeds
    // and gives the permission back, so success means a directory that can be written to.
    fs::permissions(storage / "new", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(walks.makeDirectory((storage / "new").string()), ContRes_Success);
    EXPECT_NE(fs::status(storage / "new").permissions() & fs::perms::owner_write, fs::perms::none);
    fs::remove_all(base);
}
