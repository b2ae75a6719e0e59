/*
 * Checks what a Server built from just two root paths answers: the directories and file names it
 * derives, the numbers it reads back out of names, and the results of its hooks when nothing
 * stands behind them. Each test builds its own server, so no state passes from one to the next.
 */
#include "content/Server.h"

#include <gtest/gtest.h>

#include <string>

using namespace ContSrv;

TEST(Server, DirectoriesAndSampleVoiceNames)
{
    Server server("/first", "/second");
    std::string out;
    server.getWorkDirectory(out, ContType_Voice);
    EXPECT_EQ(out, "/second/contents/current/voice/");
    // A kind without a folder of its own gets the parent folder, not an error or an empty string.
    server.getWorkDirectory(out, ContType_Extra30);
    EXPECT_EQ(out, "/second/contents/current/");
    EXPECT_EQ(server.getPresetDirectoryPath(), "/first/contents/");

    server.getSampleVoiceName(out, 7);
    EXPECT_EQ(out, "272:Waveform 0007");
    // Four digits is a minimum width: 7 is padded to 0007, while 12345 keeps its fifth digit.
    server.getSampleVoiceName(out, 12345);
    EXPECT_EQ(out, "272:Waveform 12345");
}

TEST(Server, DataFileNamesAndNumbers)
{
    Server server("/p", "/u");
    const struct {
        std::uint32_t type;
        std::uint32_t number;
        const char* name;
    } names[] = {
        {ContType_Voice, 0x3F0900, "3F0900-Voice.vce"}, {ContType_Waveform, 7, "0007-Waveform.wfm"},
        {ContType_PatternMixing, 3, "003-Pattern.pmt"}, {ContType_WaveImage, 12, "0012-Waveform.wim"},
        {ContType_Favorite, 99, "favorite.fvt"},
    };
    // The voice number is written in hexadecimal, so 0x3F0900 gives 3F0900. The other numbered
    // kinds here use padded decimal, 12 giving 0012, and the favorite name ignores its 99.
    for (const auto& n : names) {
        std::string name;
        EXPECT_EQ(server.createDataFilename(n.type, n.number, name), ContRes_Success) << n.name;
        EXPECT_EQ(name, n.name);
    }
    // Starts non-empty so that a call that cleared or overwrote the string would show.
    std::string untouched = "kept";
    EXPECT_EQ(server.createDataFilename(ContType_PresetSong, 1, untouched), ContRes_DoNothing);
    EXPECT_EQ(server.createDataFilename(ContType_Extra25, 1, untouched), ContRes_DoNothing);
    EXPECT_EQ(untouched, "kept");

    EXPECT_EQ(server.getContentNumberFromFilename(ContType_Voice, "3F0A12-Voice.vce"), 0x3F0A12u);
    // Read as decimal despite the leading zero: an octal reading would give 10.
    EXPECT_EQ(server.getContentNumberFromFilename(ContType_Song, "012-Song.sng"), 12u);
    EXPECT_EQ(server.getContentNumberFromFilename(ContType_System, "system.sys"), ContentNumber_Void);
    // A voice name too short or not hexadecimal carries no number.
    EXPECT_EQ(server.getContentNumberFromFilename(ContType_Voice, "3F0"), ContentNumber_Void);
    // The digits must be upper case, as createDataFilename writes them.
    EXPECT_EQ(server.getContentNumberFromFilename(ContType_Voice, "3f0a12-Voice.vce"), ContentNumber_Void);
    EXPECT_EQ(server.getContentNumberFromFilename(ContType_Voice, nullptr), ContentNumber_Void);
}

TEST(Server, BaseHooksDoNothing)
{
    Server server("/p", "/u");
    Data data;
    WaveformData waveform;
    std::vector<ProjectFile::_WaveInfo> infos;
    EXPECT_EQ(server.exchangeWaveformNumber(data, {}), ContRes_DoNothing);
    EXPECT_EQ(server.exchangeVoiceName(data, "x"), ContRes_DoNothing);
    EXPECT_FALSE(server.isUserVoiceInPerformance(data));
    EXPECT_EQ(server.getWaveInfoFromKeybank(waveform, infos), ContRes_DoNothing);
    EXPECT_EQ(server.setWaveInfoToKeybank(waveform, infos), ContRes_DoNothing);
    EXPECT_EQ(server.sendWaveImageToMemory(nullptr, 0, 0, 0), ContRes_DoNothing);
    EXPECT_EQ(server.receiveWaveImageFromMemory(nullptr, 0, 0, 0), ContRes_DoNothing);
    EXPECT_FALSE(server.getCancelFlag(1));

    // Without a contents model the user kinds cannot be recorded; other
    // kinds get the name of their number.
    ProjectFile::EntryElement entry;
    entry.number = 4;
    EXPECT_EQ(server.setEntryInformation(ContType_Voice, entry), ContRes_ModelError);
    EXPECT_EQ(server.setEntryInformation(ContType_SongMixing, entry), ContRes_Success);
    EXPECT_EQ(entry.fileName, "004-Song.smt");
    // An unused number ends in DoNothing, even for a kind that has just succeeded with number 4.
    entry.number = ContentNumber_Unused;
    EXPECT_EQ(server.setEntryInformation(ContType_SongMixing, entry), ContRes_DoNothing);
}
