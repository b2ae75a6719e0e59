#include "station/tests/ConverterTestSupport.h"
#include "station/tests/StationTestSupport.h"

#include "content/ContentRequest.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/Launcher.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

using C = ContentConverter;
using Routine = ContentConverter::Routine;

class Station : public StationFixture {};

// The dispatch of older contents by type, one column per series (SarvoYOZ,
// LudoYOZ, SarvoWUQ, SarvoRackWUQ): "-" nothing, "copy", "ok" success
// without writing, else the routine.
struct Cell {
    const char* text;
    Routine routine;
};
struct TypeRow {
    std::uint32_t type;
    Cell series[4];
};
constexpr Cell no{"-", nullptr};
constexpr Cell copy{"copy", nullptr};
constexpr Cell ok{"ok", nullptr};
#define CELL(r)                                                                                                        \
    Cell                                                                                                               \
    {                                                                                                                  \
#r, &C::r                                                                                                      \
    }
const TypeRow documentedDispatch[] = {
    {1, {CELL(convertTemplateFromSarvoYOZ), CELL(convertTemplateFromLudoYOZ), CELL(convertTemplateFromSarvoWUQ), no}},
    {19, {CELL(convertTemplateFromSarvoYOZ), no, CELL(convertTemplateFromSarvoWUQ), no}},
    {20, {CELL(convertTemplateFromSarvoYOZ), no, CELL(convertTemplateFromSarvoWUQ), no}},
    {2, {CELL(convertMasterFromSarvoYOZ), CELL(convertMasterFromLudoYOZ), CELL(convertMasterFromSarvoWUQ), no}},
    {3,
     {CELL(convertPerformanceFromSarvoYOZ), CELL(convertPerformanceFromSarvoYOZ), CELL(convertPerformanceFromSarvoWUQ),
      no}},
    {4,
     {CELL(convertVoiceFromSarvoYOZ), CELL(convertVoiceFromLudoYOZ), CELL(convertVoiceFromSarvoWUQ),
      CELL(convertVoiceFromSarvoWUQ)}},
    {6, {CELL(convertArpeggio), CELL(convertArpeggio), copy, no}},
    {7, {CELL(convertPattern), no, copy, no}},
    {8, {CELL(convertSong), no, copy, no}},
    {14, {CELL(convertSystemFromSarvoYOZ), CELL(convertSystemFromLudoYOZ), CELL(convertSystemFromSarvoWUQ), no}},
    {15, {no, no, copy, no}},
    {16, {copy, no, copy, no}},
    {17, {no, ok, no, no}},
    {18, {ok, no, copy, no}},
    {25, {CELL(convertDrumVoiceFromSarvoYOZ), CELL(convertDrumVoiceFromSarvoYOZ), no, no}},
    {26, {CELL(convertVoiceFromSarvoYOZ), CELL(convertVoiceFromLudoYOZ), no, no}},
    {27, {CELL(convertSampleVoice), no, no, no}},
    {28, {CELL(convertSampleVoice), no, no, no}},
    {0, {no, no, no, no}},
    {5, {no, no, no, no}},
    {9, {no, no, no, no}},
    {21, {no, no, no, no}},
    {29, {no, no, no, no}},
};
#undef CELL

// The cell a dispatch table gives a type.
Cell cellOf(std::span<const StationServer::DispatchRow> table, std::uint32_t type)
{
    for (const StationServer::DispatchRow& row : table)
        if (row.type == type) {
            switch (row.action) {
            case StationServer::Dispatch::Copy:
                return copy;
            case StationServer::Dispatch::Success:
                return ok;
            case StationServer::Dispatch::Convert:
                return Cell{"routine", row.routine};
            case StationServer::Dispatch::Nothing:
                return no;
            }
        }
    return no;
}

std::vector<_FileListElement> listed(TestStation& station, const std::string& directory,
                                     const std::vector<std::string>& names)
{
    EvtSrv::MemoryHolder holder;
    for (const std::string& name : names)
        EXPECT_EQ(station.encodeFileListElement(holder, directory, name.c_str()), ContRes_Success) << name;
    *holder.getCurrentPointer(4) = 0; // the list's end
    holder.rewind();
    Request::FileList list;
    EXPECT_EQ(Request::decode(holder, list), ContRes_Success);
    return list.elements;
}

} // namespace

TEST_F(Station, ConstructionTakesTheCapacitiesRootsAndClavierType)
{
    TestStation& station = server();
    const std::uint16_t capacities[] = {128, 128, 512, 384, 32, 256, 0, 2049, 256, 0, 0, 30};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(station.getContentsSum(i), capacities[i]) << i;
    EXPECT_EQ(station.getPresetDirectoryPath(), root + "/preset/contents/");
    EXPECT_EQ(station.getWorkDirectoryPath(), root + "/user/contents/current/");
    EXPECT_TRUE(station.canUseUserWaveform());
    ASSERT_NE(station.getConverter(), nullptr);
    EXPECT_EQ(station.getConverter()->systemModel().getAudioInputPartSum(), 2);
    EXPECT_EQ(station.getConverter()->systemModel().getMicroTuningSum(), 0);
    EXPECT_EQ(station.getConverter()->systemModel().getQuickSetupSum(), 6);

    // Model 1 keeps the content server's own clavier type; 0 sets 0.
    std::uint8_t own = 0xFF;
    station.getClavierType(own);
    station.setClavierType(static_cast<std::uint8_t>(own == 5 ? 6 : 5));
    station.setClavierType(own);
    this->station.reset();
    std::uint8_t zero = 0xFF;
    server(0).getClavierType(zero);
    EXPECT_EQ(zero, 0);
}

TEST(Launcher, OptionsAndRoots)
{
    const struct {
        std::vector<std::string> args;
        bool startLocal;
        std::uint8_t model;
    } cases[] = {
        {{}, false, 0},
        {{"app", "--start-local"}, true, 0},
        {{"--t41p"}, false, 1},
        {{"--t41p", "--t31p"}, false, 0},
        {{"--t31p", "other", "--t41p"}, false, 1},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        const auto options = StationServer::parseLauncherOptions(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(options.startLocal, c.startLocal);
        EXPECT_EQ(options.model, c.model);
    }
    TestSupport::ScopedEnvironment environment;
    environment.set("SARVO_WUQ_EDITOR_PRESET", nullptr);
    environment.set("SARVO_WUQ_EDITOR_USER", std::string(260, 'u').c_str());
    EXPECT_EQ(StationServer::launcherRoot("SARVO_WUQ_EDITOR_PRESET"), "");
    EXPECT_EQ(StationServer::launcherRoot("SARVO_WUQ_EDITOR_USER"), "");
    environment.set("SARVO_WUQ_EDITOR_USER", "/tmp/x");
    EXPECT_EQ(StationServer::launcherRoot("SARVO_WUQ_EDITOR_USER"), "/tmp/x");
}

TEST(Launcher, TheApplicationLibraryStartsAndEndsAServer)
{
    StationPortSettings settings;
    std::string pattern = "/tmp/station-launch-XXXXXX";
    const std::string root = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root + "/user/contents/storage");
    TestSupport::ScopedEnvironment environment;
    environment.set("SARVO_WUQ_EDITOR_PRESET", (root + "/preset").c_str());
    environment.set("SARVO_WUQ_EDITOR_USER", (root + "/user").c_str());
    {
        UtilSrv::LauncherApplicationManager manager;
        char local[] = "--start-local";
        char model[] = "--t41p";
        char* argv[] = {local, model};
        UtilSrv::LauncherDynamicAppInvoker invoker("libcvlappcs", 2, argv);
        ASSERT_NE(invoker.getHandle(), nullptr);
        invoker.init(&manager);
        auto* station = static_cast<StationServer*>(invoker.getContext());
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->getContentsSum(Interface::Sum_NormalVoice), 512);
        EXPECT_EQ(station->getContentsSum(Interface::Sum_Remote), 50);
        EXPECT_FALSE(station->canUseUserWaveform());
        EXPECT_EQ(station->getWorkDirectoryPath(), root + "/user/contents/current/");
        invoker.fin();
    }
    std::filesystem::remove_all(root);
}

TEST_F(Station, ProjectReadersByExtension)
{
    TestStation& station = server();
    const std::string storage = station.getStorageDirectoryPath();
    std::uint32_t result = ContRes_Void;
    // The content server's own bundles come first, in any mode.
    ProjectFile* own = station.createProjectFile(storage + "own.Q6A", OpenMode_Write, 1, result);
    EXPECT_NE(own, nullptr);
    delete own;
    EXPECT_TRUE(station.olderReaders.empty());

    using S = StationServer::OlderSeries;
    const struct {
        const char* name;
        std::uint32_t mode;
        std::vector<S> asked;
    } cases[] = {
        {"old.h1s", OpenMode_Read, {S::Yoz}}, {"old.V1A", OpenMode_Read, {S::Yoz}},
        {"old.D1c", OpenMode_Read, {S::Yoz}}, {"rack.Q5E", OpenMode_Read, {S::Wuq}},
        {"old.q4w", OpenMode_Read, {S::Wuq}}, {"old.H1S", OpenMode_Write, {}},
        {"old.Q4A", OpenMode_ReadWrite, {}},  {"old.XYZ", OpenMode_Read, {}},
        {"Q4A", OpenMode_Read, {}},           {"", OpenMode_Read, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        station.olderReaders.clear();
        // None of these files exists: each gives null.
        EXPECT_EQ(station.createProjectFile(c.name[0] != '\0' ? storage + c.name : "", c.mode, 2, result), nullptr);
        EXPECT_EQ(station.olderReaders, c.asked);
    }
}

TEST_F(Station, DispatchTablesFollowTheDocumentedOne)
{
    const std::span<const StationServer::DispatchRow> tables[] = {
        StationServer::sarvoYozDispatch(), StationServer::ludoYozDispatch(), StationServer::sarvoWuqDispatch(),
        StationServer::sarvoRackWuqDispatch()};
    for (const TypeRow& row : documentedDispatch)
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(::testing::Message() << "type " << row.type << ", series " << s);
            const Cell have = cellOf(tables[s], row.type);
            const Cell& want = row.series[s];
            if (want.routine != nullptr)
                EXPECT_TRUE(have.routine == want.routine) << "expected " << want.text;
            else
                EXPECT_STREQ(have.text, want.text);
        }
    // Every row of the code appears in the documented table.
    for (const auto& table : tables)
        for (const StationServer::DispatchRow& row : table)
            EXPECT_TRUE(std::any_of(std::begin(documentedDispatch), std::end(documentedDispatch),
                                    [&](const TypeRow& d) { return d.type == row.type; }))
                << row.type;
}

TEST_F(Station, ConversionHooksCopySucceedOrDoNothingAndRewind)
{
    TestStation& station = server();
    const Bytes content = {1, 2, 3, 4, 5, 6};
    const struct {
        const char* name;
        std::uint32_t (StationServer::*hook)(std::uint32_t, Data&, Data&);
        std::uint32_t type;
        std::uint32_t result;
        bool copied;
    } cases[] = {
        {"WUQ arpeggio copies", &StationServer::convertFromSarvoWUQV100, 6, ContRes_Success, true},
        {"WUQ 1.10 as 1.00", &StationServer::convertFromSarvoWUQV110, 15, ContRes_Success, true},
        {"YOZ song chain copies", &StationServer::convertFromSarvoYOZ, 16, ContRes_Success, true},
        {"GYX goes through YOZ", &StationServer::convertFromSarvoGYX, 16, ContRes_Success, true},
        {"YOZ pattern chain", &StationServer::convertFromSarvoYOZ, 18, ContRes_Success, false},
        {"Ludo sequence chain", &StationServer::convertFromLudoYOZ, 17, ContRes_Success, false},
        {"Ludo pattern", &StationServer::convertFromLudoYOZ, 7, ContRes_DoNothing, false},
        {"Rack template", &StationServer::convertFromSarvoRackWUQ, 1, ContRes_DoNothing, false},
        {"GYX system too short", &StationServer::convertFromSarvoGYX, 14, ContRes_BadFileFormat, false},
        {"unknown type", &StationServer::convertFromSarvoWUQV100, 99, ContRes_DoNothing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data in = dataOf(content);
        Data out;
        EXPECT_EQ((station.*c.hook)(c.type, in, out), c.result);
        EXPECT_EQ(bytesOf(out), c.copied ? content : Bytes{});
        EXPECT_EQ(out.tell(), 0);
    }
    Data data = dataOf(content);
    EXPECT_EQ(station.exchangeWaveformNumber(data, {}), ContRes_Success);
    EXPECT_EQ(station.exchangeVoiceName(data, nullptr), ContRes_DoNothing);
    EXPECT_EQ(station.exchangeMultiName(data, nullptr), ContRes_DoNothing);
    EXPECT_FALSE(station.isUserVoiceInPerformance(data));
    EXPECT_EQ(bytesOf(data), content);
}

TEST_F(Station, VoiceKindsShareTheVoiceFileNames)
{
    TestStation& station = server();
    std::string voice;
    ASSERT_EQ(station.createDataFilename(ContType_Voice, 0x3F0905, voice), ContRes_Success);
    for (std::uint32_t kind : {25u, 26u, 27u, 28u}) {
        std::string name;
        EXPECT_EQ(station.createDataFilename(kind, 0x3F0905, name), ContRes_Success) << kind;
        EXPECT_EQ(name, voice) << kind;
        EXPECT_EQ(station.getContentNumberFromFilename(kind, voice.c_str()),
                  station.getContentNumberFromFilename(ContType_Voice, voice.c_str()));
    }
    std::string performance;
    station.createDataFilename(ContType_Performance, 5, performance);
    EXPECT_NE(performance, voice);
}

TEST_F(Station, FileListsShowTheOlderBundlesThatOpenHere)
{
    TestStation& station = server();
    const std::string folder = root + "/list/";
    std::filesystem::create_directories(folder);
    for (const char* name : {"arp.Q4G", "chain.D1C", "all.H1A", "gyx.V1A", "lower.q4a", "rack.Q5E", "own.Q6V"}) {
        std::ofstream(folder + name) << "12345";
        ::chmod((folder + name).c_str(), 0640);
    }
    std::filesystem::create_directories(folder + "dir.Q4V");
    const std::vector<_FileListElement> elements = listed(
        station, folder, {"arp.Q4G", "chain.D1C", "all.H1A", "gyx.V1A", "lower.q4a", "rack.Q5E", "own.Q6V", "dir.Q4V"});
    std::map<std::string, std::uint32_t> kinds;
    for (const _FileListElement& e : elements)
        kinds[e.name] = e.kind;
    const std::map<std::string, std::uint32_t> expected = {
        {"arp.Q4G", 4}, {"lower.q4a", 1}, {"rack.Q5E", 7}, {"own.Q6V", 2}, {"dir.Q4V", 12}};
    EXPECT_EQ(kinds, expected);
    for (const _FileListElement& e : elements)
        if (e.name == "arp.Q4G") {
            EXPECT_EQ(e.permissions, 0600u & 0x1C0u);
            EXPECT_EQ(e.userId, static_cast<std::uint16_t>(::getuid()));
            EXPECT_EQ(e.groupId, static_cast<std::uint16_t>(::getgid()));
            EXPECT_EQ(e.size, 5u);
        }
    // A name that is not there answers the stat failure and lists nothing.
    EvtSrv::MemoryHolder holder;
    EXPECT_NE(station.encodeFileListElement(holder, folder, "missing.Q4G"), ContRes_Success);
}

TEST_F(Station, ThePcWaveMemoryIsLargeAndEmpty)
{
    TestStation& station = server();
    EXPECT_EQ(station.getDimmSize(), 0x40000000u);
    EXPECT_EQ(station.getUnusedDimmSize(), 0x40000000u);
    EXPECT_EQ(station.getWaveId(0x100000005ull), 5u);
    EXPECT_EQ(station.getWaveAddress(77), 77u);
    EXPECT_EQ(station.getWaveSize(77), 0u);
    unsigned char bytes[4] = {9, 9, 9, 9};
    EXPECT_EQ(station.StationServer::sendWaveImageToMemory(bytes, 4, 1, 0), ContRes_Success);
    EXPECT_EQ(station.receiveWaveImageFromMemory(bytes, 4, 1, 0), ContRes_Success);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(station.initializePNetDriver(), ContRes_Success);
    std::uint64_t total = 1;
    std::uint64_t free = 1;
    EXPECT_EQ(station.getStorageDeviceCapacity("/dev/sda", total, free), ContRes_Success);
    EXPECT_EQ(total + free, 0u);
}
