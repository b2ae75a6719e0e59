/*
 * Checks the port from the server's side and from the client's: how a client gets its model, how
 * names and numbers are translated, and how the map from voice numbers to slots keeps up with the
 * voice table. A client connects through the port manager, receives the table sizes in the
 * handshake reply and then works on the model the server published, so the server has to exist
 * before the client is built. The small capacities are used where slots are filled by hand, the
 * product capacities where real ranges and limits matter. Many tests are tables of inputs and
 * expected values run through a single loop.
 */
#include "content/Interface.h"
#include "content/tests/ContentTestSupport.h"
#include "eventports/EventPortManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ProductCapacities;
using ContentTest::ServerFixture;
using ContentTest::SmallCapacities;
using ModelSrv::ModelPartId_Void;

// ---------------------------------------------------------------------------
// Construction and the handshake

class InterfaceServing : public ::testing::TestWithParam<bool> {};

// Runs twice, with the model root started as local and as not local; what the ports show has to be
// the same both times.
TEST_P(InterfaceServing, ServerPublishesAndClientsShareItsModel)
{
    const bool startLocal = GetParam();
    // The catalogues are written before the fixture is built, so that the server finds their
    // counts when it starts and can pass them on to clients.
    const std::string root = ContentTest::uniqueRoot("handshake");
    // Two preset catalogues exist; the other six read as 0.
    ContentTest::writeCatalogue(root + "/preset/contents/click_voice.cfg", 3);
    ContentTest::writeCatalogue(root + "/preset/contents/song.cfg", 5);
    ServerFixture fixture(ProductCapacities, startLocal, root);
    Interface& server = fixture.server;

    // A fatal check, because the lines below dereference the root.
    ASSERT_NE(server.getModelRoot(), nullptr);
    EXPECT_TRUE(server.isServerPort());
    EXPECT_STREQ(server.getPortName(), PortName);
    EXPECT_EQ(fixture.manager.getServerOrClientPort(ModelName), server.getModelRoot());
    EXPECT_EQ(server.getModelRoot()->isLocal(), startLocal);

    // Built on the same manager as the server, which is how the client finds it. It takes a
    // reference to the server's root instead of making its own, so the count goes up to 2.
    Interface client(&fixture.manager, "Port_Test");
    EXPECT_FALSE(client.isServerPort());
    EXPECT_EQ(client.getModelRoot(), server.getModelRoot());
    EXPECT_EQ(server.getModelRoot()->getReferenceCount(), 2);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(client.getContentsSum(i), ProductCapacities[static_cast<std::size_t>(i)]) << i;
    // Index 0 is the click voice catalogue with 3 entries and index 5 the song catalogue with 5.
    const std::uint16_t presets[8] = {3, 0, 0, 0, 0, 5, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(client.getPresetSum(i), presets[i]) << i;
    EXPECT_FALSE(client.isStandAlone());
    // The preset count also sets the size of the model's own table, not just the number handed to
    // clients.
    EXPECT_EQ(server.getModelRoot()->clickVoices.getElementSum(), 3);

    // A change through one port shows through the other.
    ASSERT_EQ(client.setFirmwareVersion("1.20"), ContRes_Success);
    std::string version;
    ASSERT_EQ(server.getFirmwareVersion(version), ContRes_Success);
    EXPECT_EQ(version, "1.20");

    // The state is passed on to ports that connect later: the new client reports it right after
    // construction. It is also the third holder of the root.
    server.setStandAlone();
    Interface standAlone(&fixture.manager, "Port_StandAlone");
    EXPECT_TRUE(standAlone.isStandAlone());
    EXPECT_EQ(server.getModelRoot()->getReferenceCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(LocalAndShared, InterfaceServing, ::testing::Bool());

TEST(Interface, ClientWithoutServerHasNoModel)
{
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
    // Nothing in this manager answers the handshake, so the client is left without a root and with
    // capacities of 0. A null port name is accepted.
    Interface client(&manager, nullptr);
    EXPECT_EQ(client.getModelRoot(), nullptr);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(client.getContentsSum(i), 0);

    std::string text;
    std::uint8_t byte = 0;
    _ContentInfo info;
    std::uint32_t result = 0;
    std::uint64_t mixing = 0;
    std::uint64_t sample = 0;
    std::set<std::uint32_t> used;
    // Each call that needs the model has to report the missing root as an error instead of using
    // it.
    EXPECT_EQ(client.getWorkDirectory(text), ContRes_ModelError);
    EXPECT_EQ(client.setClavierType(1), ContRes_ModelError);
    EXPECT_EQ(client.getClavierType(byte), ContRes_ModelError);
    EXPECT_EQ(client.setCurrentSongNumber(1), ContRes_ModelError);
    EXPECT_EQ(client.clearFavoriteEditFlag(), ContRes_ModelError);
    EXPECT_EQ(client.getContentInformation(ContType_Arpeggio, 0, info), ContRes_ModelError);
    EXPECT_EQ(client.removeContent(ContType_Arpeggio, 0, false), ContRes_ModelError);
    // The return value is a slot id and can only say that nothing was added; the reason is given
    // in the result argument.
    EXPECT_EQ(client.addContentInformation(ContType_Arpeggio, info, result), ModelPartId_Void);
    EXPECT_EQ(result, ContRes_ModelError);
    EXPECT_EQ(client.getSequencerVoiceSum(mixing, sample, ContType_Song, 0), ContRes_ModelError);
    EXPECT_EQ(client.getSampleVoiceContainer(ContType_Song, 0, used), ContRes_ModelError);
    EXPECT_EQ(client.registerVoiceContentNumberUpdater(), ContRes_ModelError);
    // With a model, the favourite kind answers slot 0 for any number. Without one there is no
    // table to point into.
    EXPECT_EQ(client.getContentId(ContType_Favorite, 0), ModelPartId_Void);
    // The offsets of the current song or pattern are kept in the model. With none to apply, the
    // number comes back as it was given.
    EXPECT_EQ(client.getVoiceContentNumber(0x3F3C00), 0x3F3C00u);
}

// A port that answers the handshake like a content server but serves no
// model, as a server in another process would look before its model is
// reachable.
class HandshakeOnlyPort : public EvtSrv::EventPort {
public:
    HandshakeOnlyPort(EvtSrv::EventPortManager* manager, std::uint32_t words)
        : EvtSrv::EventPort(manager)
        , m_words(words)
    {
        // Published under the name clients look up, which is all it takes for a client to treat
        // this port as the content server.
        makePublic(PortName, nullptr);
    }
    std::uint32_t receiveConnection(const char*, EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder* reply) override
    {
        // Each word holds its own position counted from 1, so a value seen in the client shows
        // which word of the reply it was read from.
        for (std::uint32_t i = 0; i < m_words; ++i)
            EvtSrv::writeUShort(*reply, static_cast<std::uint16_t>(i + 1));
        return EvtSrv::EvtRes_Success;
    }

private:
    std::uint32_t m_words;
};

TEST(Interface, ClientNeedsTheWholeHandshakeAndAReachableModel)
{
    ContentTest::PortSettings settings;
    {
        // Cut short: the capacities are not taken.
        EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
        // Twelve words cover the capacities but not the preset counts. The client takes none of a
        // short reply: capacity 0 stays 0 and does not become 1, the value of the first word.
        HandshakeOnlyPort server(&manager, 12);
        Interface client(&manager, "Port_Short");
        EXPECT_EQ(client.getModelRoot(), nullptr);
        EXPECT_EQ(client.getContentsSum(0), 0);
    }
    {
        // Complete, but no model server: the client root cannot start.
        EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default);
        // The whole reply is 21 words: twelve capacities, eight preset counts and one more.
        // Capacity 11 is therefore word 12, and preset count 7 is word 12 + 8 = 20. The counts are
        // kept even though no root could be started.
        HandshakeOnlyPort server(&manager, 21);
        Interface client(&manager, "Port_NoModel");
        EXPECT_EQ(client.getModelRoot(), nullptr);
        EXPECT_EQ(client.getContentsSum(11), 12);
        EXPECT_EQ(client.getPresetSum(7), 20);
    }
}

// ---------------------------------------------------------------------------
// Names

TEST(Interface, DataFileNames)
{
    ServerFixture fixture(SmallCapacities);
    Interface& port = fixture.server;
    // The number's width depends on the kind: six hexadecimal capitals for voices, four decimal
    // digits for waveforms and wave images, three for patterns and masters. Favourites and the
    // system file exist once, so their number is ignored. A temporary name puts the highest digit
    // in each place, or a prefix where there is no number.
    const struct {
        std::uint32_t type;
        std::uint32_t number;
        const char* name;
        const char* temporary;
    } names[] = {
        {ContType_Voice, 0x3F0900, "3F0900-Voice.vce", "FFFFFF-Voice.vce"},
        {ContType_Waveform, 7, "0007-Waveform.wfm", "9999-Waveform.wfm"},
        {ContType_PatternMixing, 3, "003-Pattern.pmt", "999-Pattern.pmt"},
        {ContType_Master, 12, "012-Master.mst", "999-Master.mst"},
        {ContType_WaveImage, 2, "0002-Waveform.wim", "9999-Waveform.wim"},
        {ContType_Favorite, 42, "favorite.fvt", "tmp_favorite.fvt"},
        {ContType_System, 0, "system.sys", "tmp_system.sys"},
    };
    for (const auto& n : names) {
        std::string name;
        EXPECT_EQ(port.createDataFilename(n.type, n.number, name), ContRes_Success) << n.name;
        EXPECT_EQ(name, n.name);
        EXPECT_EQ(port.createTemporaryFilename(n.type, name), ContRes_Success) << n.name;
        EXPECT_EQ(name, n.temporary);
    }
    // These kinds have no data file. The output string has to stay untouched, so a caller must
    // look at the result before using it.
    for (std::uint32_t type : {ContType_PresetSong, ContType_Void, ContType_InitialTemplate, ContType_Extra30}) {
        std::string untouched = "kept";
        EXPECT_EQ(port.createDataFilename(type, 1, untouched), ContRes_DoNothing) << type;
        EXPECT_EQ(port.createTemporaryFilename(type, untouched), ContRes_DoNothing) << type;
        EXPECT_EQ(untouched, "kept");
    }

    // The way back from a name to a number. Digits are read as decimal despite a leading zero, so
    // "012" is 12 and not an octal value. A song name without digits gives 0, which can't be told
    // from song 0, while a kind without numbered files gives the void number.
    const struct {
        std::uint32_t type;
        const char* name;
        std::uint32_t number;
    } numbers[] = {
        {ContType_Voice, "3F0A12-Voice.vce", 0x3F0A12},
        {ContType_Song, "012-Song.sng", 12},
        {ContType_WaveImage, "2048-Waveform.wim", 2048},
        {ContType_System, "system.sys", ContentNumber_Void},
        {ContType_Song, "Song.sng", 0},
        // A voice name needs six hexadecimal capitals; nothing past a short
        // name is read.
        {ContType_Voice, "3F0", ContentNumber_Void},
        {ContType_Voice, "", ContentNumber_Void},
        {ContType_Voice, "3f0a12-Voice.vce", ContentNumber_Void},
        {ContType_Voice, "3F0G12-Voice.vce", ContentNumber_Void},
        {ContType_Voice, "3F0A1-Voice.vce", ContentNumber_Void},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(port.getContentNumberFromFilename(n.type, n.name), n.number) << n.name;
    EXPECT_EQ(port.getContentNumberFromFilename(ContType_Voice, nullptr), ContentNumber_Void);

    EXPECT_STREQ(Interface::getConfigurationName(ContType_PresetTemplate), "template.cfg");
    // Song mixing data shares the songs' directory and differs from them only in its extension.
    EXPECT_STREQ(Interface::getSubDirectoryName(ContType_SongMixing), "song/");
    EXPECT_STREQ(Interface::getDataFileExtension(ContType_Extra40), "");
    std::string path = "/w/song/003-Song.sng";
    // The extension is replaced only when the path has the expected one. The second call finds
    // ".smt" where it looks for ".ptn" and changes nothing.
    EXPECT_EQ(Interface::exchangeExtension(path, ".sng", ".smt"), ContRes_Success);
    EXPECT_EQ(path, "/w/song/003-Song.smt");
    EXPECT_EQ(Interface::exchangeExtension(path, ".ptn", ".pch"), ContRes_DoNothing);

    // With the small capacities slots 0 to 3 are normal voices, 4 and 5 are drum voices, and
    // mixing voices start at 6. Only the drum slots get the drum name. Songs have no initial name,
    // because an emptied song slot stays empty.
    EXPECT_EQ(port.getEmptyContnetName(ContType_Voice, 3), "272:Initialized Voice");
    EXPECT_EQ(port.getEmptyContnetName(ContType_Voice, 4), "272:Initialized Drum");
    EXPECT_EQ(port.getEmptyContnetName(ContType_Voice, 6), "272:Initialized Voice");
    EXPECT_EQ(port.getEmptyContnetName(ContType_Performance, 0), "112:InitializedPerform");
    EXPECT_EQ(port.getEmptyContnetName(ContType_Song, 0), "");
}

// ---------------------------------------------------------------------------
// Voice ids, ranges and offsets

TEST(Interface, VoiceIdsAndNumberRanges)
{
    ServerFixture fixture(ProductCapacities);
    Interface& port = fixture.server;
    // The ranges lie one after another in the voice table: three banks of 128 normal voices end at
    // 383, 32 drum voices at 415 and 256 mixing voices at 671.
    EXPECT_EQ(port.getNormalVoiceIdMax(), 383);
    EXPECT_EQ(port.getDrumVoiceIdMin(), 384);
    EXPECT_EQ(port.getDrumVoiceIdMax(), 415);
    EXPECT_EQ(port.getMixingVoiceIdMin(), 416);
    EXPECT_EQ(port.getMixingVoiceIdMax(), 671);
    // An empty range is shown by a minimum above its maximum, so a loop from one to the other runs
    // zero times.
    EXPECT_GT(port.getSampleVoiceIdMin(), port.getSampleVoiceIdMax()); // no sample voices
    // The number alone picks the range: 0x3F28 is the drum bank, and 0x3F0B is one of the normal
    // banks. From 0x3F8000 on, bit 0x80 decides: 0x85 has it and means mixing, 0x05 lacks it and
    // means sample. A number that fits nowhere ends up in the sample range.
    EXPECT_EQ(port.getUserVoiceIdMin(0x3F2805), 384);
    EXPECT_EQ(port.getUserVoiceIdMax(0x3F2805), 415);
    EXPECT_EQ(port.getUserVoiceIdMin(0x3F0B10), 0);
    EXPECT_EQ(port.getUserVoiceIdMax(0x3F0B10), 383);
    EXPECT_EQ(port.getUserVoiceIdMin(0x3F8385), 416); // mixing bit set
    EXPECT_EQ(port.getUserVoiceIdMin(0x3F8305), 672); // sample range
    EXPECT_EQ(port.getUserVoiceIdMax(0x123456), port.getSampleVoiceIdMax());

    // A sequencer owner covers 0x100 numbers, so song 3 spans 0x3F8000 + 0x300 up to 0x3F83FF, and
    // patterns count the same way from 0x3FC000. The sequencer type covers songs and patterns
    // together and ignores the number. An unknown type returns a single number as both ends, and
    // all user and sequencer voices when asked for everything.
    const struct {
        std::uint32_t type;
        std::uint32_t number;
        std::uint32_t min;
        std::uint32_t max;
    } limits[] = {
        {Interface::VoiceType_User, ContentNumber_All, 0x3F0900, 0x3F281F},
        {Interface::VoiceType_User, ContentNumber_Bank3, 0x3F0B00, 0x3F0B7F},
        {Interface::VoiceType_User, ContentNumber_BankDrum, 0x3F2800, 0x3F281F},
        {Interface::VoiceType_User, 0x3F0905, 0x3F0905, 0x3F0905},
        {Interface::VoiceType_Song, ContentNumber_All, 0x3F8000, 0x3FBFFF},
        {Interface::VoiceType_Song, 3, 0x3F8300, 0x3F83FF},
        {Interface::VoiceType_Pattern, 2, 0x3FC200, 0x3FC2FF},
        {Interface::VoiceType_Sequencer, 9, 0x3F8000, 0x3FFFFF},
        {Interface::VoiceType_Multi, ContentNumber_All, 0x3F8000, 0x3FFFFF},
        {Interface::VoiceType_Multi, 1, 0x3F8100, 0x3F81FF},
        {Interface::VoiceType_PresetSong, 1, 0x408100, 0x4081FF},
        {Interface::VoiceType_PresetMulti, ContentNumber_All, 0x428000, 0x44FFFF},
        {Interface::VoiceType_InitialMulti, 0, 0x418000, 0x4180FF},
        {99, ContentNumber_All, 0x3F0900, 0x3FFFFF},
        {99, 7, 7, 7},
    };
    for (const auto& l : limits) {
        std::uint32_t min = 0;
        std::uint32_t max = 0;
        EXPECT_EQ(Interface::getVoiceContentNumberLimit(l.type, l.number, min, max), ContRes_Success);
        EXPECT_EQ(min, l.min) << l.type << " " << l.number;
        EXPECT_EQ(max, l.max) << l.type << " " << l.number;
    }
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    // Performance banks hold 128 numbers each, so the second one runs from 128 to 255.
    Interface::getPerformanceContentNumberLimit(ContentNumber_Bank2, min, max);
    EXPECT_EQ(min, 128u);
    EXPECT_EQ(max, 255u);
    Interface::getPerformanceContentNumberLimit(ContentNumber_All, min, max);
    EXPECT_EQ(max, 511u);

    // A number is only made for an owner that has a slot, so with no song table even song 0 gives
    // void.
    EXPECT_EQ(port.getSampleVoiceNumber(ContType_Song, 0, 5), ContentNumber_Void); // no songs in the product
    // Built as 0x3F8000 + 2 * 0x100 + 0x80 + 3. An owner has 16 mixing voices, and index 0x13
    // wraps to 3 within them.
    EXPECT_EQ(port.getMixingVoiceNumber(ContType_Template, 2, 0x13), 0x3F8283u);
    // With an owner kind this is the number of voices one owner can have; with the void kind it is
    // the number of slots in the whole table. That is why patterns report 128 sample voices here
    // while the table has none.
    EXPECT_EQ(port.getMixingVoiceCapacity(ContType_Song), 16u);
    EXPECT_EQ(port.getMixingVoiceCapacity(ContType_Void), 256u);
    EXPECT_EQ(port.getSampleVoiceCapacity(ContType_Pattern), 128u);
    EXPECT_EQ(port.getSampleVoiceCapacity(ContType_Void), 0u);
}

TEST(Interface, CurrentVoiceNumbersFollowTheOffsets)
{
    ServerFixture fixture(SmallCapacities);
    Interface& port = fixture.server;
    // The offsets are set through the server and read through this client, so they have to travel
    // through the shared model.
    Interface client(&fixture.manager, "Port_Offsets");
    // 0x3F3C00 and 0x3F3205 stand for mixing voice 0 and sample voice 5 of whatever is current.
    // With song 3 they become 0x3F8000 + 0x300 + 0x80 and 0x3F8000 + 0x300 + 5. Preset multis come
    // in blocks of 128 that lie 0x10000 apart, so 130 is entry 2 of the second block: 0x428080 +
    // 0x10200 = 0x438280.
    const struct {
        std::uint32_t (Interface::*set)(std::uint32_t);
        std::uint32_t owner;
        std::uint32_t mixing0;
        std::uint32_t sample5;
    } cases[] = {
        {&Interface::setCurrentSongNumber, 3, 0x3F8380, 0x3F8305},
        {&Interface::setCurrentMultiNumber, 1, 0x3F8180, 0x3F8105},
        {&Interface::setCurrentPatternNumber, 2, 0x3FC280, 0x3FC205},
        {&Interface::setCurrentPresetSongNumber, 1, 0x408180, 0x408105},
        {&Interface::setCurrentInitialMultiNumber, 4, 0x418480, 0x418405},
        {&Interface::setCurrentPresetMultiNumber, 130, 0x428080 + (2 + 0x100) * 0x100, 0x428005 + (2 + 0x100) * 0x100},
    };
    for (const auto& c : cases) {
        // Each setter replaces the offsets of the one before, whichever kind it was for, so just
        // one owner is current at a time.
        ASSERT_EQ((port.*c.set)(c.owner), ContRes_Success);
        EXPECT_EQ(client.getVoiceContentNumber(0x3F3C00), c.mixing0) << c.owner;
        EXPECT_EQ(client.getVoiceContentNumber(0x3F3205), c.sample5) << c.owner;
    }
    // The current mixing range has 16 numbers, 0x3F3C00 to 0x3F3C0F. This is the first one past it
    // and is not translated.
    EXPECT_EQ(client.getVoiceContentNumber(0x3F3C10), 0x3F3C10u); // outside the current ranges
    EXPECT_EQ(client.getVoiceContentNumber(0x3F0900), 0x3F0900u);
}

TEST(Interface, ContentIds)
{
    ServerFixture fixture(ProductCapacities);
    Interface& port = fixture.server;
    port.registerVoiceContentNumberUpdater();
    // Most kinds use the number as the slot and check it against the table's size, so 511 is the
    // last performance and 512 has no slot. Waveform 0 is a dummy and is never returned. Voices
    // count by bank: 0x3F0A05 is entry 5 of the second bank, slot 128 + 5. 0x3F8080 is a mixing
    // number that no slot holds, so there is none to return.
    const struct {
        std::uint32_t type;
        std::uint32_t number;
        std::uint16_t id;
    } ids[] = {
        {ContType_Waveform, 0, ModelPartId_Void},
        {ContType_Waveform, 2048, 2048},
        {ContType_Waveform, 2049, ModelPartId_Void},
        {ContType_Performance, 511, 511},
        {ContType_Performance, 512, ModelPartId_Void},
        {ContType_Favorite, 1234, 0},
        {ContType_SeqChain, 0, 0},
        {ContType_PatternMixing, 0, ModelPartId_Void}, // no patterns in the product
        {ContType_Voice, 0x3F0A05, 128 + 5},
        {ContType_Voice, 0x3F2801, 385},
        {ContType_Voice, 0x3F8080, ModelPartId_Void},
        {ContType_PresetWaveform, 1, ModelPartId_Void},
        {ContType_Remote, 0x10005, 5}, // the low 16 bits
    };
    for (const auto& c : ids)
        EXPECT_EQ(port.getContentId(c.type, c.number), c.id) << c.type << " " << c.number;
}

TEST(Interface, UnusedSampleVoiceNumbers)
{
    ServerFixture fixture(SmallCapacities);
    Interface& port = fixture.server;
    ContentsServiceModel& model = fixture.model();
    // Song 1 uses sample indexes 0 and 2; song 2 uses index 1.
    const std::uint16_t first = port.getSampleVoiceIdMin();
    // Written straight into the table. This test registers no updater, so the searches below have
    // to work from the numbers in the slots.
    model.userVoices[first].contentNumber = 0x3F8100u;
    model.userVoices[first + 1].contentNumber = 0x3F8102u;
    model.userVoices[first + 2].contentNumber = 0x3F8201u;

    std::set<std::uint32_t> used;
    ASSERT_EQ(port.getSampleVoiceContainer(ContType_Song, 1, used), ContRes_Success);
    // The set holds indexes within the song, not whole voice numbers.
    EXPECT_EQ(used, (std::set<std::uint32_t>{0, 2}));
    EXPECT_EQ(port.getSampleVoiceContainer(ContType_Arpeggio, 1, used), ContRes_DoNothing);

    // Started at 9 to show that both outputs are overwritten, not added to: song 1 ends with 0
    // mixing and 2 sample voices.
    std::uint64_t mixing = 9;
    std::uint64_t sample = 9;
    ASSERT_EQ(port.getSequencerVoiceSum(mixing, sample, ContType_Song, 1), ContRes_Success);
    EXPECT_EQ(mixing, 0u);
    EXPECT_EQ(sample, 2u);
    ASSERT_EQ(port.getSequencerVoiceSum(mixing, sample, 0x3F8201u), ContRes_Success);
    EXPECT_EQ(sample, 2u);
    // Voices don't own sequencer voices, so there is nothing to count for this kind.
    EXPECT_EQ(port.getSequencerVoiceSum(mixing, sample, ContType_Voice, 1), ContRes_DoNothing);

    // The vector's size is the request: three numbers are wanted. They are filled from the lowest
    // free index up, skipping 0 and 2. Index 1 is free although song 2 uses it, since each song
    // counts its own.
    std::vector<std::uint32_t> wanted(3);
    ASSERT_EQ(port.getUnusedSampleVoiceNumber(ContType_Song, 1, wanted), ContRes_Success);
    EXPECT_EQ(wanted, (std::vector<std::uint32_t>{1, 3, 4}));
    std::vector<std::uint32_t> none;
    EXPECT_EQ(port.getUnusedSampleVoiceNumber(ContType_Song, 1, none), ContRes_DoNothing);
    // Three used of eight sample voices: six more do not fit.
    std::vector<std::uint32_t> tooMany(6);
    EXPECT_EQ(port.getUnusedSampleVoiceNumber(ContType_Song, 1, tooMany), ContRes_SampleVoiceFull);

    // The product has no sample voices at all.
    ServerFixture product(ProductCapacities);
    std::vector<std::uint32_t> one(1);
    EXPECT_EQ(product.server.getUnusedSampleVoiceNumber(ContType_Song, 0, one), ContRes_SampleVoiceFull);
}

// ---------------------------------------------------------------------------
// The voice number map

TEST(Interface, VoiceMapFollowsTheVoiceTableInEveryPort)
{
    ServerFixture fixture(SmallCapacities);
    Interface& server = fixture.server;
    ContentsServiceModel& model = fixture.model();
    const std::uint16_t mixing = server.getMixingVoiceIdMin();
    // Set before either port registers, so this number can reach the maps only through the report
    // made on registration.
    model.userVoices[mixing].contentNumber = 0x3F8080u;
    ASSERT_EQ(server.registerVoiceContentNumberUpdater(), ContRes_Success);
    // Each port has a map of its own and registers its own updater on the shared table, so a port
    // that never registers gets no entries this way.
    Interface client(&fixture.manager, "Port_Map");
    ASSERT_EQ(client.registerVoiceContentNumberUpdater(), ContRes_Success);

    // Registration reports what the table holds already.
    for (Interface* port : {&server, &client}) {
        EXPECT_EQ(port->getUserVoiceId(0x3F0901), 1);
        // The drum voices start at slot 4 in this layout, which makes 0x3F2801 slot 5.
        EXPECT_EQ(port->getUserVoiceId(0x3F2801), 5);
        EXPECT_EQ(port->getUserVoiceId(0x3F8080), mixing);
    }

    // A slot whose number changes without passing through Void forgets the
    // old number, so that number never answers a slot holding another voice.
    model.userVoices[mixing].contentNumber = 0x3F8081u;
    for (Interface* port : {&server, &client}) {
        EXPECT_EQ(port->getUserVoiceId(0x3F8081), mixing);
        EXPECT_EQ(port->getUserVoiceId(0x3F8080), ModelPartId_Void);
    }
    // Another slot taking a number that is mapped: the first entry stays.
    model.userVoices[mixing + 1].contentNumber = 0x3F8081u;
    EXPECT_EQ(client.getUserVoiceId(0x3F8081), mixing);

    // Emptying a mixing slot removes its entry; a normal slot's never goes.
    model.userVoices[mixing].contentNumber = ContentNumber_Void;
    // The second slot still holds this number but was never entered, and emptying the first does
    // not bring it in. The number then finds no slot at all.
    EXPECT_EQ(client.getUserVoiceId(0x3F8081), ModelPartId_Void);
    model.userVoices[1].contentNumber = ContentNumber_Void;
    EXPECT_EQ(client.getUserVoiceId(0x3F0901), 1);

    // The return value says whether an entry was taken out. Normal voices are refused because
    // their slots belong to their numbers for good.
    EXPECT_FALSE(client.removeUserVoiceId(0x3F0901)); // normal slot
    EXPECT_FALSE(client.removeUserVoiceId(0x3F9999)); // not mapped
    model.userVoices[mixing + 2].contentNumber = 0x3F8082u;
    EXPECT_TRUE(client.removeUserVoiceId(0x3F8082));
    EXPECT_EQ(client.getUserVoiceId(0x3F8082), ModelPartId_Void);
    // The removal touched the client's map alone. The voice table and the server's map still hold
    // the number.
    EXPECT_EQ(server.getUserVoiceId(0x3F8082), mixing + 2);

    // A free slot for a mixing number skips mapped and occupied slots.
    model.userVoices[mixing + 1].contentNumber = ContentNumber_Void;
    // The first two mixing slots are empty by now and the third holds 0x3F8082, so the search
    // stops at the first. Without bit 0x80 the next number is looked for among the sample slots
    // instead.
    EXPECT_EQ(server.getVoiceUnusedContentId(model.userVoices, 0x3F8085), mixing);
    EXPECT_EQ(server.getVoiceUnusedContentId(model.userVoices, 0x3F8005), server.getSampleVoiceIdMin());
    // The bounds limit the search to slots 1 and 2, so slot 0 is passed over although it is empty.
    // Performances are filled from the start, and a search with no free slot returns void.
    EXPECT_EQ(server.getUnusedContentId(model.userArpeggios, 1, 2), 1);
    EXPECT_EQ(server.getUnusedContentId(model.userPerformances, 0, ModelPartId_Void), ModelPartId_Void);
}

// ---------------------------------------------------------------------------
// Single values

TEST(Interface, SingleValues)
{
    ServerFixture fixture(SmallCapacities);
    Interface& port = fixture.server;
    std::string text;
    ASSERT_EQ(port.getWorkDirectory(text), ContRes_Success);
    EXPECT_EQ(text, fixture.workDirectory);
    // Longer than either field can hold. The storage directory keeps the first 255 characters and
    // the kernel version 63, without an error.
    const std::string longText(300, 'x');
    port.setStorageDirectory(longText.c_str());
    port.getStorageDirectory(text);
    EXPECT_EQ(text, std::string(255, 'x'));
    port.setKernelVersion(longText.c_str());
    port.getKernelVersion(text);
    EXPECT_EQ(text.size(), 63u);

    std::uint8_t byte = 0;
    // The clavier type works as a switch: anything other than 0 is stored as 1. The identify
    // version below is kept as given.
    port.setClavierType(7);
    port.getClavierType(byte);
    EXPECT_EQ(byte, 1);
    port.setClavierType(0);
    port.getClavierType(byte);
    EXPECT_EQ(byte, 0);
    port.setIdentifyVersion(3);
    port.getIdentifyVersion(byte);
    EXPECT_EQ(byte, 3);
    port.setMessageId(0x1234);
    EXPECT_EQ(static_cast<unsigned short>(fixture.model().messageId), 0x1234);

    // Filled with 9 so that a flag the read does not deliver stands out from a cleared one. The
    // array needs room for both flags, because the read asks for all indexes at once.
    unsigned char flags[2] = {9, 9};
    port.clearFavoriteEditFlag();
    fixture.model().favoriteEditFlag.get(flags, ModelSrv::ModelPartIndex_All, false);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    // Success does not mean that this kind has a flag of its own: both calls report it, yet
    // afterwards only flag 1 is set. Flag 0 is the one for voices.
    EXPECT_EQ(port.overwriteFavoriteEditFlag(ContType_Performance), ContRes_Success);
    EXPECT_EQ(port.overwriteFavoriteEditFlag(ContType_Song), ContRes_Success);
    fixture.model().favoriteEditFlag.get(flags, ModelSrv::ModelPartIndex_All, false);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
}

// Updaters hear a forced favourite edit flag even when it was 1 already.
TEST(Interface, FavouriteEditFlagIsAlwaysReported)
{
    // Counts the reports for index 0, the flag that voices use. The updater is registered for all
    // indexes, so reports for the other flag have to be left out of the count.
    struct Counter : ModelSrv::ModelUpdater<unsigned char> {
        explicit Counter(int& calls)
            : calls(calls)
        {
        }
        void update(ModelSrv::ModelPart*, const unsigned char&, std::uint16_t index) override
        {
            if (index == 0)
                ++calls;
        }
        using ModelSrv::ModelUpdater<unsigned char>::update;
        // Refers to the test's own counter, so the test can read the count without keeping hold of
        // the updater.
        int& calls;
    };
    ServerFixture fixture(SmallCapacities);
    int calls = 0;
    // Registration must not report anything by itself: the final count of 2 has to come from the
    // two overwrites, the second of which finds the flag already set.
    fixture.model().favoriteEditFlag.addUpdater(new Counter(calls), false, ModelSrv::ModelPartIndex_All);
    fixture.server.overwriteFavoriteEditFlag(ContType_Voice);
    fixture.server.overwriteFavoriteEditFlag(ContType_Voice);
    EXPECT_EQ(calls, 2);
}
