/*
 * Runs a Work client against a real Server in one process, both joined by the same event port
 * manager. The WorkClient fixture writes preset catalogues, starts the server on them and then
 * connects the client. Most tests make a request through the client, check its result code, and
 * then look at the server's model or at the stored files to see what the request did. Some go the
 * other way and change the model directly to see what the client makes of it. Ordinary paths live
 * in the table behind File, while the last two tests work in real directories under /tmp and
 * remove them at the end.
 */
#include "content/Work.h"
#include "content/Configuration.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

using namespace ContSrv;
using ModelSrv::ModelPartId_Void;

namespace {

// Any earlier entry is removed first, and the result of that is ignored since the path may not
// exist yet. A failing ASSERT leaves this helper but not the calling test.
void putFile(const std::string& path, const std::string& bytes)
{
    File::remove(path.c_str());
    ASSERT_TRUE(File::setFile(path.c_str(), bytes.data(), bytes.size()));
}

// Reads through File and so sees the table, not the disk. The string is sized beforehand because
// fread fills it in place.
std::string tableText(const std::string& path)
{
    File file(path.c_str(), OpenMode_Read);
    std::string text(File::filesize(path.c_str()), '\0');
    file.fread(text.data(), 1, text.size());
    return text;
}

// Names follow from the numbers, and later tests rely on them: number 0 becomes Preset0 with the
// file p0.sng. The .sng ending is used whatever the kind of content.
void writePresetCatalogue(const std::string& path, const std::vector<std::uint32_t>& numbers)
{
    std::vector<_ContentInfo> list;
    for (std::uint32_t number : numbers) {
        _ContentInfo info;
        info.number = number;
        info.name = "Preset" + std::to_string(number);
        info.fileName = "p" + std::to_string(number) + ".sng";
        list.push_back(info);
    }
    Configuration catalogue(path.c_str(), OpenMode_Write, &list);
    catalogue.setContentInfo(nullptr);
}

// A client that notes the server's notifications; it connects at the end
// of its own constructor so that those sent at connection reach it.
class NotedWork : public Work {
public:
    NotedWork(EvtSrv::EventPortManager* manager, const char* name)
        : Work(manager, name, false)
    {
        // Connecting from the base constructor would be too early: during it, virtual calls reach
        // Work's own functions and not the overrides below. By this point notes is constructed
        // too.
        connectToServer();
    }
    void postLoadSystem(const std::string& path, std::uint32_t type) override
    {
        notes.push_back("system " + path + " " + std::to_string(type));
    }
    void postLoadSongChain(const std::string& path) override { notes.push_back("songchain " + path); }
    void postLoadSeqChain(const std::string& path) override { notes.push_back("seqchain " + path); }
    void postCopyVoiceInMultiStore() override { notes.push_back("copy check"); }
    // Kept in order of arrival, which the tests compare as well as the text.
    std::vector<std::string> notes;
};

} // namespace

class WorkClient : public ::testing::Test {
protected:
    // The catalogues have to be in place before the server starts, since it is given their root
    // and the tests expect their entries in its model. The client comes last because it connects
    // to that server.
    WorkClient()
    {
        writePresetCatalogue(roots + "/preset/contents/arpeggio.cfg", {1, 2, 3});
        writePresetCatalogue(roots + "/preset/contents/voice.cfg", {0x400000, 0x400001});
        writePresetCatalogue(roots + "/preset/contents/song.cfg", {0});
        writePresetCatalogue(roots + "/preset/contents/click_voice.cfg", {0xFF0000, 0xFF0001});
        server =
            std::make_unique<Server>(&manager, ContentTest::SmallCapacities, roots + "/preset", roots + "/user", true);
        work = std::make_unique<Work>(&manager, "Port_WorkTest");
    }
    // Takes down the client first, then the server it talks to. The manager both were given is
    // destroyed after this body, as a member.
    ~WorkClient() override
    {
        work.reset();
        server.reset();
    }

    ContentTest::PortSettings settings;
    // Declared ahead of server and work so that it is built before them and outlives them.
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::string roots = ContentTest::uniqueRoot("work");
    std::unique_ptr<Server> server;
    std::unique_ptr<Work> work;
};

// getContentId returns an index into a table, reports through the pointer which preset table that
// is, and may rewrite the number it was given. That is why number is set again before the calls
// that follow.
TEST_F(WorkClient, ResolvesNumbers)
{
    PresetContentsTable* preset = nullptr;
    std::uint32_t number = 0;
    EXPECT_EQ(work->getContentId(ContType_PresetArpeggio, number, &preset), ModelPartId_Void);
    number = 1;
    // The catalogue holds 1, 2 and 3, so number 1 is entry 0 and number itself comes back as 0.
    // Both 0 and 4 fall just outside.
    EXPECT_EQ(work->getContentId(ContType_PresetArpeggio, number, &preset), 0);
    EXPECT_EQ(preset, &work->getModelRoot()->presetArpeggios);
    EXPECT_EQ(number, 0u);
    number = 4;
    EXPECT_EQ(work->getContentId(ContType_PresetArpeggio, number, &preset), ModelPartId_Void);
    number = 1;
    EXPECT_EQ(work->getContentId(ContType_PresetArpeggio, number, nullptr), ModelPartId_Void); // presets not asked

    // Voice numbers choose the table by range: 0x400001 is entry 1 of the preset voices, and
    // 0xFF0001 is entry 1 of the click voices.
    number = 0x400001;
    preset = nullptr;
    EXPECT_EQ(work->getContentId(ContType_Voice, number, &preset), 1);
    EXPECT_EQ(preset, &work->getModelRoot()->presetVoices);
    number = 0xFF0001;
    EXPECT_EQ(work->getContentId(ContType_Voice, number, &preset), 1);
    EXPECT_EQ(preset, &work->getModelRoot()->clickVoices);
    // User voices start at 0x3F0900, so this is slot 1. The index equals the preset ones above;
    // the pointer staying null is what tells a user slot from a preset.
    number = 0x3F0901;
    preset = nullptr;
    EXPECT_EQ(work->getContentId(ContType_Voice, number, &preset), 1);
    EXPECT_EQ(preset, nullptr);
    number = ContentNumber_Void;
    EXPECT_EQ(work->getContentId(ContType_Arpeggio, number, nullptr), ModelPartId_Void);

    // Current mixing voices translate to the real numbers of the owner.
    server->setCurrentSongNumber(2);
    // Puts the number into the first mixing slot by hand, so there is an owner to find without
    // creating a voice. With song 2 current, 0x3F3C03 then resolves to this slot and is rewritten
    // to 0x3F8283.
    server->getModelRoot()->userVoices[server->getMixingVoiceIdMin()].contentNumber = 0x3F8283u;
    number = 0x3F3C03;
    EXPECT_EQ(work->getContentId(ContType_Voice, number, nullptr), server->getMixingVoiceIdMin());
    EXPECT_EQ(number, 0x3F8283u);
}

TEST_F(WorkClient, Queries)
{
    std::vector<_ContentInfo> voices;
    ASSERT_EQ(work->getContentInfoList(ContType_Voice, voices), ContRes_Success);
    // The sum is 8, so neither the two click voices nor the mixing voices are part of this list.
    // Index 2 is therefore the first user slot.
    ASSERT_EQ(voices.size(), 2u + 4u + 2u); // presets, then normal and drum slots
    EXPECT_EQ(voices[0].number, 0x400000u);
    EXPECT_EQ(voices[2].number, 0x3F0900u);
    std::vector<_ContentInfo> arps;
    work->getContentInfoList(ContType_PresetArpeggio, arps);
    EXPECT_EQ(arps.size(), 3u);
    EXPECT_EQ(work->getContentInfoList(ContType_System, arps), ContRes_DoNothing);

    _ContentInfo info;
    // An empty slot answers ContRes_EmptyContent and still fills in a default name and file name.
    // Arpeggio 9 below lies beyond the table and gets ContRes_DoNothing.
    EXPECT_EQ(work->getContentInformation(ContType_Voice, 0x3F8005, info), ContRes_EmptyContent);
    EXPECT_EQ(info.name, "272:Initialized Voice");
    EXPECT_EQ(info.fileName, "3F8005-Voice.vce");
    EXPECT_EQ(work->getContentInformation(ContType_Arpeggio, 9, info), ContRes_DoNothing);
    ASSERT_EQ(work->getContentInformation(ContType_PresetSong, 0, info), ContRes_Success);
    EXPECT_EQ(info.name, "Preset0");

    // Set directly in the server's model; the client must report this name, and with slot 0 named
    // the lowest unused number is 1.
    server->getModelRoot()->userWaveforms[0].contentName.setString("256:Dummy", false);
    std::string name;
    EXPECT_EQ(work->getContentName(ContType_Waveform, 0, name), ContRes_Success);
    EXPECT_EQ(name, "256:Dummy");
    EXPECT_EQ(work->getUnusedWaveformNumber(), 1u);

    std::string path;
    // The mixing of a song shares the song's base name and directory: p0.sng in the catalogue
    // leads to p0.smt here.
    ASSERT_EQ(work->getDataFilePath(ContType_PresetSongMixing, 0, path), ContRes_Success);
    EXPECT_EQ(path, roots + "/preset/contents/song/p0.smt");
    ASSERT_EQ(work->getDataFilePath(ContType_Master, ContentNumber_Temporary, path), ContRes_Success);
    EXPECT_EQ(path, work->getWorkDirectoryPath() + "master/999-Master.mst");
    // Voice file names carry the number in hexadecimal, while arpeggio names use three decimal
    // digits, such as 003.
    ASSERT_EQ(work->getDataFilePath(ContType_Voice, 0x3F8001, path), ContRes_Success);
    EXPECT_EQ(path, work->getWorkDirectoryPath() + "voice/3F8001-Voice.vce");
    // An empty slot has the path its content would get; a number beyond the
    // table has none.
    ASSERT_EQ(work->getDataFilePath(ContType_Arpeggio, 3, path), ContRes_Success);
    EXPECT_EQ(path, work->getWorkDirectoryPath() + "arpeggio/003-Arpeggio.arp");
    EXPECT_EQ(work->getDataFilePath(ContType_Arpeggio, 9, path), ContRes_DoNothing);

    // Until a voice has been set, the answer is 0xFFFFFFFF and not 0.
    std::uint32_t last = 0;
    ASSERT_EQ(work->getLastSampleVoice(last), ContRes_Success);
    EXPECT_EQ(last, 0xFFFFFFFFu);
    work->setLastSampleVoice(0x3F8105);
    work->getLastSampleVoice(last);
    EXPECT_EQ(last, 0x3F8105u);
    EXPECT_EQ(work->getLoadSaveFlag(), 0);
    // Starts at 9 so that a call which leaves it untouched cannot pass for one that reports 0.
    std::uint64_t used = 9;
    std::uint64_t capacity = 0;
    EXPECT_EQ(work->getMixingVoiceSumSync(used, capacity), ContRes_Success);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(capacity, 4u);
    EXPECT_EQ(work->getContentsSize(ContType_Arpeggio, used, capacity), ContRes_Success); // the catalogue
    EXPECT_EQ(capacity, 1024u);

    // Filled with three elements beforehand, so that the empty list afterwards proves the call
    // clears it even when it finds no content.
    std::vector<_KeybankListElement> banks(3);
    EXPECT_EQ(work->getKeybankList(4, banks), ContRes_EmptyContent);
    EXPECT_TRUE(banks.empty());

    std::string storage;
    work->getStorageDirectory(storage);
    // The value 7 has to survive the refused calls: on ContRes_InvalidParameter the output is left
    // alone.
    std::uint64_t free = 7;
    EXPECT_EQ(work->getStorageDeviceFreeSize(storage.c_str(), free), ContRes_InvalidParameter);
    // Replaces the last character to get a path that merely begins like the storage directory: /s/
    // would become /sx/usb. Comparing prefixes without the separator would accept it.
    EXPECT_EQ(work->getStorageDeviceFreeSize((storage.substr(0, storage.size() - 1) + "x/usb").c_str(), free),
              ContRes_InvalidParameter);
    EXPECT_EQ(free, 7u);
    EXPECT_EQ(work->getStorageDeviceFreeSize(nullptr, free), ContRes_InvalidParameter);
}

// The steps build on each other: arpeggio 2 gets its content in the first call and serves later as
// the target of a copy.
TEST_F(WorkClient, EditsThroughTheServer)
{
    // A name for an empty slot makes a content.
    ASSERT_EQ(work->setContentName(ContType_Arpeggio, 2, "New Arp", true), ContRes_Success);
    std::string name;
    ASSERT_EQ(server->getContentName(ContType_Arpeggio, 2, name), ContRes_Success);
    EXPECT_EQ(name, "New Arp");
    EXPECT_EQ(work->setContentName(ContType_PresetArpeggio, 1, "x", false), ContRes_DoNothing);
    // A voice that does not resolve is added and enters the voice map.
    ASSERT_EQ(work->setContentName(ContType_Voice, 0x3F8081, "Mix", false), ContRes_Success);
    ASSERT_TRUE(work->findVoice(0x3F8081).has_value());

    ASSERT_EQ(work->setContentFavoriteFlag(ContType_Performance, 2, true), ContRes_Success);
    _ContentInfo info;
    // The qualified name calls Interface's own function directly, without virtual dispatch.
    server->Interface::getContentInformation(ContType_Performance, 2, info);
    EXPECT_EQ(info.favorite, ContFavoriteFlag_On);
    // A preset's flag goes to the model's preset table, at index 1 for 0x400001, and shows up in
    // the work directory as a favorite.fvt of two bytes.
    ASSERT_EQ(work->setContentFavoriteFlag(ContType_Voice, 0x400001, true), ContRes_Success);
    _PresetContentInfo preset{};
    server->getModelRoot()->presetVoices.get(&preset, 1, false);
    EXPECT_EQ(preset.favorite, 1u);
    EXPECT_EQ(File::filesize((work->getWorkDirectoryPath() + "favorite.fvt").c_str()), 2u);

    // Neither number belongs to a content. That still counts as success, and the list is emptied,
    // so callers must not expect to find their numbers in it afterwards.
    std::vector<std::uint32_t> numbers = {0x3F9999, 0x3FA000};
    EXPECT_EQ(work->removeContents(ContType_Voice, numbers, false), ContRes_Success);
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(work->removeContents(ContType_Master, numbers, false), ContRes_DoNothing);
    EXPECT_EQ(work->moveContentToUndo(ContType_Arpeggio, 1), ContRes_DoNothing);
    // The source comes first: slot 3 is empty, while slot 2 holds the arpeggio named above.
    EXPECT_EQ(work->copyContent(ContType_Arpeggio, 3, 2), ContRes_EmptyContent); // source empty

    _ContentInfo wave;
    wave.number = 3;
    wave.name = "Wave";
    std::uint32_t result = 0;
    server->addContentInformation(ContType_Waveform, wave, result);
    // 0x3F0902 is user slot 2, which is why userVoices[2] is examined below. A number beyond the
    // table is skipped, but number 4, a valid slot with no content, makes the whole call fail.
    ASSERT_EQ(work->setRelatedWaveformFiles(0x3F0902, {3, 9}, false), ContRes_Success); // 9 does not resolve
    std::vector<std::string> files;
    server->getRelatedFiles(server->getModelRoot()->userVoices[2], files);
    EXPECT_EQ(files, std::vector<std::string>{"0003-Waveform.wfm"});
    EXPECT_EQ(work->setRelatedWaveformFiles(0x3F0902, {4}, false), ContRes_EmptyContent); // an empty slot
}

// An oversized write must leave things as they were: the first round has old bytes to bring back,
// the second starts with no file and must end with none.
TEST_F(WorkClient, DataFilesOverTheirCapacityKeepTheirPreviousBytes)
{
    const std::string arp = work->getWorkDirectoryPath() + "arpeggio/001-Arpeggio.arp";
    putFile(arp, "old bytes");
    // Queries sees an arpeggio capacity of 1024. These 1126400 bytes exceed it even when it is
    // counted in units of 1024 bytes, which make 1048576.
    const std::string big(1100 * 1024, 'b');
    for (const char* name : {"replaced", "new"}) {
        const std::string path =
            std::string(name) == "new" ? work->getWorkDirectoryPath() + "arpeggio/002-Arpeggio.arp" : arp;
        DataFile* file = work->openDataFile(path.c_str(), OpenMode_Write);
        ASSERT_NE(file, nullptr);
        Data* data = file->openData();
        data->write(reinterpret_cast<const unsigned char*>(big.data()), big.size());
        file->closeData(data);
        // The excess is reported here and not by the write before it: closeDataFile is told the
        // content type and so knows which capacity applies.
        EXPECT_EQ(work->closeDataFile(file, ContType_Arpeggio), ContRes_ArpeggioMemoryFull) << name;
    }
    EXPECT_EQ(tableText(arp), "old bytes");
    EXPECT_FALSE(File::exists((work->getWorkDirectoryPath() + "arpeggio/002-Arpeggio.arp").c_str()));

    // Within the capacity the write stays.
    DataFile* file = work->openDataFile(arp.c_str(), OpenMode_Write);
    Data* data = file->openData();
    data->write(reinterpret_cast<const unsigned char*>("fits"), 4);
    file->closeData(data);
    EXPECT_EQ(work->closeDataFile(file, ContType_Arpeggio), ContRes_Success);
    EXPECT_EQ(tableText(arp), "fits");

    // Preset files cannot be opened for writing, although this song is in the catalogue.
    EXPECT_EQ(work->openDataFile((roots + "/preset/contents/song/p0.sng").c_str(), OpenMode_Write), nullptr);
    EXPECT_EQ(work->openDataFile((work->getWorkDirectoryPath() + "missing").c_str(), OpenMode_Read), nullptr);
    EXPECT_EQ(work->closeDataFile(nullptr, ContType_Arpeggio), ContRes_DoNothing);
    // A valid slot without a file still yields an object, so callers have to ask isOpened and must
    // close it all the same. Number 9 is beyond the table and yields a null pointer.
    WaveformFile* missing = work->openWaveformFile(4, OpenMode_Read);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->isOpened());
    EXPECT_EQ(work->closeWaveformFile(missing), ContRes_Success);
    EXPECT_EQ(work->openWaveformFile(9, OpenMode_Read), nullptr);
}

// Creating a backup moves the file away and does not copy it, so the path is free for a new write.
// Restoring puts the old bytes back over whatever was written since.
TEST_F(WorkClient, Backups)
{
    const std::string path = work->getWorkDirectoryPath() + "system.sys";
    putFile(path, "settings");
    ASSERT_EQ(work->createBackupDataFile(path.c_str()), ContRes_Success);
    EXPECT_FALSE(File::exists(path.c_str()));
    putFile(path, "half written");
    ASSERT_EQ(work->restoreBackupDataFile(path.c_str()), ContRes_Success);
    // The restore also uses up the backup, so the second call below finds none and removes the
    // path.
    EXPECT_EQ(tableText(path), "settings");
    // Without a backup the path itself goes.
    EXPECT_EQ(work->restoreBackupDataFile(path.c_str()), ContRes_Success);
    EXPECT_FALSE(File::exists(path.c_str()));
    EXPECT_EQ(work->createBackupDataFile("relative"), ContRes_IllegalFileName);
    EXPECT_EQ(work->removeBackupDataFile(nullptr), ContRes_DoNothing);
}

TEST_F(WorkClient, CallbacksAndNotifications)
{
    // Static because the lambda captures nothing and could not reach a local vector. It outlives
    // the test body, hence the clear before use.
    static std::vector<std::pair<std::uint32_t, void*>> calls;
    calls.clear();
    const auto callback = [](_ContType type, void* user) { calls.emplace_back(type, user); };
    int a = 0;
    int b = 0;
    work->registerCallbackFunction(callback, &a);
    // The same pair registered twice is kept twice: one change gives three calls, two with a and
    // one with b.
    work->registerCallbackFunction(callback, &a);
    work->registerCallbackFunction(callback, &b);
    server->overwriteConfiguration(ContType_Voice, false);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::pair<std::uint32_t, void*>{ContType_Voice, &a}));
    // Entries are found by their user pointer, and both registrations for a go at once, which
    // leaves the single call for b below.
    work->deregisterCallbackFunction(&a);
    calls.clear();
    // Asked for by the client this time; the callback fires just as it does for the server's own
    // call above.
    work->requestOverWriteConfig(ContType_Arpeggio);
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint32_t, void*>>{{ContType_Arpeggio, &b}}));

    // The name a client connects under decides what it is sent: this one gets the system file, the
    // next one the song chain and sequence chain files. The checks follow without waiting, so the
    // notifications must have arrived when the constructor returns.
    NotedWork cms(&manager, cmsName);
    NotedWork mms(&manager, mmsName);
    const std::string dir = cms.getWorkDirectoryPath();
    EXPECT_EQ(cms.notes, std::vector<std::string>{"system " + dir + "system.sys 0"});
    EXPECT_EQ(mms.notes,
              (std::vector<std::string>{"songchain " + dir + "songchain.sch", "seqchain " + dir + "seqchain.sqc"}));
    cms.checkCopyVoiceInMultiStore();
    EXPECT_EQ(cms.notes.back(), "copy check");
}

// findVoice must not go on trusting a slot it found once. The model is changed behind its back
// here, and the old number has to stop resolving as soon as the slot holds another or none.
TEST_F(WorkClient, VoiceMapDropsANumberWhoseSlotTookAnother)
{
    const std::uint16_t slot = server->getMixingVoiceIdMin();
    ContentsServiceModel& model = *server->getModelRoot();
    model.userVoices[slot].contentNumber = 0x3F8080u;
    ASSERT_EQ(work->findVoice(0x3F8080), std::optional<std::int16_t>(static_cast<std::int16_t>(slot)));
    model.userVoices[slot].contentNumber = 0x3F8081u;
    EXPECT_FALSE(work->findVoice(0x3F8080).has_value());
    EXPECT_TRUE(work->findVoice(0x3F8081).has_value());
    model.userVoices[slot].contentNumber = ContentNumber_Void;
    EXPECT_FALSE(work->findVoice(0x3F8081).has_value());
    // Preset voices stay.
    EXPECT_EQ(work->findVoice(0x400000), std::optional<std::int16_t>(static_cast<std::int16_t>(0x8000)));
}

TEST_F(WorkClient, OneWorkPerManager)
{
    // A second request with the same manager must return this very object. It is released while
    // the manager, a fixture member, is still alive, and the reference is not used after that.
    Work& first = WorkManager::getWork(&manager);
    EXPECT_EQ(&WorkManager::getWork(&manager), &first);
    EXPECT_NE(first.getModelRoot(), nullptr);
    WorkManager::releaseWork(&manager);
}

TEST(WorkCategories, NamesGetNumberPrefixes)
{
    // A prefix is main * 16 + sub: 1 and 2 give 18. A main of 0xFFFFFFFF means no prefix, and a
    // sub of 0xFFFFFFFF counts as 0, so 2 gives 32 and 3 gives 48. Prefixes already in the name
    // are dropped first: a:b:Lead with 0, 1 and 1, 1 becomes 1:17:Lead.
    const struct {
        const char* name;
        std::uint32_t main, sub, main2, sub2;
        const char* expected;
    } cases[] = {
        {"272:Initialized Voice", 1, 2, 0xFFFFFFFF, 0, "18:Initialized Voice"},
        {"Piano", 2, 0xFFFFFFFF, 3, 0xFFFFFFFF, "32:48:Piano"},
        {"a:b:Lead", 0, 1, 1, 1, "1:17:Lead"},
    };
    for (const auto& c : cases) {
        // Copied into a string of its own because addCategoryString edits the name in place.
        std::string name = c.name;
        EXPECT_EQ(Work::addCategoryString(name, c.main, c.sub, c.main2, c.sub2), ContRes_Success);
        EXPECT_EQ(name, c.expected);
    }
}

TEST_F(WorkClient, WaveFilesOnDisk)
{
    std::string pattern = "/tmp/content-workwave-XXXXXX";
    const std::string dir = ::mkdtemp(pattern.data());
    // Sorted because a directory iterator gives its entries in no fixed order.
    const auto entries = [&dir] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::uint32_t result = 0;
    // Creates a file under a free numbered name, which comes back through name. Two mono 16-bit
    // samples make an image of 4 bytes, so a write of 2 bytes leaves it half done.
    const auto start = [&](std::string& name) {
        GenericWaveFile* file = work->createWaveFile(dir.c_str(), name, result);
        if (file != nullptr) {
            file->setSampleBlockCount(1);
            file->setBitsPerSample(16);
            file->setSampleRate(44100);
            file->setSampleLength(2);
            file->initImageReadWrite();
        }
        return file;
    };
    std::uint16_t samples[2] = {1, 2};

    // A created file reaches its path once its image is complete.
    std::string name;
    GenericWaveFile* file = start(name);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(name, dir + "/000.wav");
    std::uint64_t size = 2;
    ASSERT_EQ(file->writeImage(samples, size, Endian::Little), ContRes_Success);
    EXPECT_EQ(entries().size(), 1u); // only the temporary file
    EXPECT_FALSE(std::filesystem::exists(name));
    // Set again because writeImage takes it by reference and may change it.
    size = 2;
    ASSERT_EQ(file->writeImage(samples + 1, size, Endian::Little), ContRes_Success);
    // A 44-byte WAV header (12 for RIFF, 24 for fmt, 8 for the data chunk head) plus 4 bytes of
    // samples. The file has its final name before closeWaveFile is called.
    EXPECT_EQ(std::filesystem::file_size(name), 48u);
    EXPECT_EQ(work->closeWaveFile(file, false), ContRes_Success);
    EXPECT_EQ(entries(), std::vector<std::string>{"000.wav"});

    // Exports still being written keep their names from each other.
    GenericWaveFile* first = start(name);
    GenericWaveFile* second = start(name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(name, dir + "/002.wav");
    EXPECT_EQ(work->closeWaveFile(first, true), ContRes_Success);
    EXPECT_EQ(work->closeWaveFile(second, true), ContRes_Success);

    // An unfinished one never appears, and closing it says so; a complete
    // one closed with remove is taken back.
    for (const bool complete : {false, true}) {
        // Both rounds get 001 again, because the files before them were closed with remove and
        // gave their names back.
        file = start(name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(name, dir + "/001.wav");
        size = complete ? 4 : 2;
        ASSERT_EQ(file->writeImage(samples, size, Endian::Little), ContRes_Success);
        EXPECT_EQ(std::filesystem::exists(name), complete);
        // The flag is false for the unfinished file: it vanishes without being asked to, and the
        // result is ContRes_WriteError. The complete one is deleted on request, which counts as
        // success.
        EXPECT_EQ(work->closeWaveFile(file, complete), complete ? ContRes_Success : ContRes_WriteError);
        EXPECT_EQ(entries(), std::vector<std::string>{"000.wav"});
    }

    // Opened files are read in pieces from disk; remove never touches them.
    file = work->openWaveFile((dir + "/000.wav").c_str(), result);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isOnDisk());
    EXPECT_EQ(file->getSampleLength(), 2u);
    file->initImageReadWrite();
    std::uint16_t back[2] = {};
    size = 4;
    ASSERT_EQ(file->readImage(back, size, Endian::Little), ContRes_Success);
    EXPECT_EQ(back[1], 2);
    // The remove flag is true on purpose: it applies to files made by createWaveFile, not to one
    // that was opened for reading.
    EXPECT_EQ(work->closeWaveFile(file, true), ContRes_Success);
    EXPECT_TRUE(std::filesystem::exists(dir + "/000.wav"));

    EXPECT_EQ(work->openWaveFile((dir + "/missing.wav").c_str(), result), nullptr);
    EXPECT_EQ(result, ContRes_StatError);
    // The same valid WAV bytes under another extension are refused, so the name is checked and not
    // just the content.
    std::filesystem::copy_file(dir + "/000.wav", dir + "/000.txt");
    EXPECT_EQ(work->openWaveFile((dir + "/000.txt").c_str(), result), nullptr);
    EXPECT_EQ(result, ContRes_IllegalFileName);
    // Passes an existing file where a directory is expected.
    EXPECT_EQ(work->createWaveFile((dir + "/000.wav").c_str(), name, result), nullptr);
    EXPECT_EQ(result, ContRes_NotDirectory);
    EXPECT_EQ(work->closeWaveFile(nullptr, false), ContRes_DoNothing);
    std::filesystem::remove_all(dir);
}

TEST_F(WorkClient, DataFilesOutsideTheContentDirectoriesLiveOnDisk)
{
    std::string pattern = "/tmp/content-workdata-XXXXXX";
    const std::string dir = ::mkdtemp(pattern.data());
    const std::string path = dir + "/settings.bin";
    // Reading a path that does not exist gives a null pointer, unlike opening for writing in an
    // impossible folder further down.
    EXPECT_EQ(work->openDataFile(path.c_str(), OpenMode_Read), nullptr);

    // Written, the file appears only when its data is closed.
    for (const bool close : {false, true}) {
        // The first round abandons its data and the second closes it, so the path must still be
        // free after the first.
        DataFile* file = work->openDataFile(path.c_str(), OpenMode_Write);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->isOnDisk());
        Data* data = file->openData();
        ASSERT_NE(data, nullptr);
        data->write(reinterpret_cast<const unsigned char*>("disk bytes"), 10);
        if (close)
            EXPECT_EQ(file->closeData(data), ContRes_Success);
        else
            delete data;
        EXPECT_EQ(std::filesystem::exists(path), close);
        EXPECT_EQ(work->closeDataFile(file, ContType_Void), ContRes_Success);
        // Counts the directory's entries. Zero after the abandoned write means that no temporary
        // file stays behind either.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), close ? 1 : 0);
    }
    EXPECT_FALSE(File::exists(path.c_str())); // never a table entry

    DataFile* file = work->openDataFile(path.c_str(), OpenMode_Read);
    ASSERT_NE(file, nullptr);
    Data* data = file->openData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getData()), data->getSize()), "disk bytes");
    EXPECT_EQ(file->closeData(data), ContRes_Success);
    EXPECT_EQ(work->closeDataFile(file, ContType_Void), ContRes_Success);

    // A folder that takes no file: the file says so.
    file = work->openDataFile((dir + "/no/such/folder.bin").c_str(), OpenMode_Write);
    // The failure does not show in the pointer: the object exists, carries ContRes_OpenError and
    // still has to be closed.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getResult(), ContRes_OpenError);
    work->closeDataFile(file, ContType_Void);
    std::filesystem::remove_all(dir);
}
