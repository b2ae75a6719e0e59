#include "content/ContentRequest.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ClientPort;

namespace {

std::string tableText(const std::string& path)
{
    File file(path.c_str(), OpenMode_Read);
    std::string text(File::filesize(path.c_str()), '\0');
    file.fread(text.data(), 1, text.size());
    return text;
}

} // namespace

class ServerEdits : public ::testing::Test {
protected:
    ServerEdits()
    {
        server =
            std::make_unique<Server>(&manager, ContentTest::SmallCapacities, root + "/preset", root + "/user", true);
        client = std::make_unique<ClientPort>(&manager, "Port_Edits");
    }
    ~ServerEdits() override
    {
        client.reset();
        server.reset();
    }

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
    std::string name(std::uint32_t type, std::uint32_t number)
    {
        std::string out;
        const std::uint16_t id = server->getContentId(type, number);
        if (id == ModelSrv::ModelPartId_Void || server->getContentName(type, id, out) != ContRes_Success)
            return "(none)";
        return out;
    }
    std::uint32_t send(std::uint32_t type, EvtSrv::MemoryHolder& payload)
    {
        EvtSrv::MemoryHolder reply;
        client->sendServerPort(type, &payload, &reply, EvtSrv::EvtBehave_Void);
        std::uint32_t result = 0;
        EvtSrv::readULong(reply, result);
        return result;
    }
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
    std::unique_ptr<Server> server;
    std::unique_ptr<ClientPort> client;
};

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
    EXPECT_EQ(send(EvtTyp_CopyContent, Request::CopyContent{ContType_Arpeggio, 0, 2}), ContRes_EmptyContent);
    EXPECT_EQ(name(ContType_Arpeggio, 2), "(none)");
    // A source whose data file is missing leaves no record behind.
    add(ContType_Master, 0, "Master", "m");
    File::remove((work() + "master/000-Master.mst").c_str());
    EXPECT_NE(send(EvtTyp_CopyContent, Request::CopyContent{ContType_Master, 0, 1}), ContRes_Success);
    EXPECT_EQ(name(ContType_Master, 1), "(none)");
}

TEST_F(ServerEdits, RemovingAllVoicesKeepsTheirUndoLevel)
{
    add(ContType_Voice, 0x3F8081, "Mix", "m");
    File::setFile((work() + "voice/undo/3F8082-Voice.vce").c_str(), "u", 1);
    EXPECT_EQ(send(EvtTyp_RemoveContent, Request::KindAndNumber{ContType_Voice, ContentNumber_All}), ContRes_Success);
    EXPECT_FALSE(File::exists((work() + "voice/3F8081-Voice.vce").c_str()));
    EXPECT_TRUE(File::exists((work() + "voice/undo/3F8082-Voice.vce").c_str()));
    EXPECT_EQ(name(ContType_Voice, 0x3F8081), "(none)");
    EXPECT_EQ(name(ContType_Voice, 0x3F0900), "272:Initialized Voice"); // fixed slots stay
}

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
    server->addContentInformation(ContType_Waveform, wave, result);
    // No data file: its key banks cannot be read.
    const std::uint32_t removed = send(EvtTyp_RemoveContent, Request::KindAndNumber{ContType_Waveform, 2});
    EXPECT_NE(removed, ContRes_Success);
    EXPECT_EQ(name(ContType_Waveform, 2), "(none)");
}
