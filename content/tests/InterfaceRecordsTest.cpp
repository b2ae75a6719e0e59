/*
 * Checks how a content server's port reads, adds, renames, lists, measures and removes records,
 * using a model with tables small enough to fill by hand. Tests built on the shared fixture start
 * from a new server and model, call the port, then read the outcome back through the port or
 * straight from the model. Much of the expected behaviour turns on the slot: arpeggios and mixing
 * voices can be emptied, while performances, normal voices and drum voices are fixed and only go
 * back to an initial name. The size tests write real files below the fixture's directories and
 * compare rounded kilobytes.
 */
#include "content/File.h"
#include "content/Interface.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ContSrv;
using ContentTest::ServerFixture;
using ContentTest::SmallCapacities;
using ModelSrv::ModelPartId_Void;

namespace {

// Builds the argument for an add. The favourite flag and the file name keep their defaults, so a
// test that cares about the favourite sets it afterwards.
_ContentInfo info(std::uint32_t number, const std::string& name, std::vector<std::string> related = {})
{
    _ContentInfo out;
    out.number = number;
    out.name = name;
    out.relatedFiles = std::move(related);
    return out;
}

// A failed assertion here leaves only this helper: the failure is recorded, but the calling test
// goes on with the file missing.
void putFile(const std::string& path, std::size_t size)
{
    const std::string bytes(size, 'x');
    File::remove(path.c_str());
    ASSERT_TRUE(File::setFile(path.c_str(), bytes.data(), size));
}

} // namespace

// GoogleTest builds a new object of this class for each test, so records added by one test are not
// seen by the next. The server fixture has to stay the first member, because the two references
// below are bound from it and members are initialised in order of declaration.
class Records : public ::testing::Test {
protected:
    ServerFixture fixture{SmallCapacities};
    Interface& port = fixture.server;
    ContentsServiceModel& model = fixture.model();
};

TEST_F(Records, MissingAndEmptyRecordsAreToldApart)
{
    std::string name;
    std::uint32_t number = 0;
    _ContentInfo read;
    // Missing: no table, an id at the table's size, the dummy waveform.
    EXPECT_EQ(port.getContentName(ContType_Arpeggio, 4, name), ContRes_ModelError);
    EXPECT_EQ(port.getContentName(ContType_System, 0, name), ContRes_ModelError);
    EXPECT_EQ(port.getContentNumber(ContType_Waveform, 0, number), ContRes_ModelError);
    EXPECT_EQ(port.setContentName(ContType_Song, 6, "x"), ContRes_ModelError);
    // Empty.
    EXPECT_EQ(port.getContentName(ContType_Arpeggio, 3, name), ContRes_EmptyContent);
    EXPECT_EQ(port.getContentInformation(ContType_Arpeggio, 3, read), ContRes_EmptyContent);
    // The void number marks an empty slot, and the struct holds it after the call although the
    // result was not a success.
    EXPECT_EQ(read.number, ContentNumber_Void);
    EXPECT_EQ(port.setContentName(ContType_Arpeggio, 3, "x"), ContRes_EmptyContent);
    EXPECT_EQ(port.setRelatedFiles(ContType_Arpeggio, 3, {"a"}, false), ContRes_EmptyContent);
    // A voice slot takes related files while it is empty.
    EXPECT_EQ(port.setRelatedFiles(ContType_Voice, port.getMixingVoiceIdMin(), {"a"}, false), ContRes_Success);

    // The answer depends on the kind and the slot's range, not on what the slot holds. Arpeggio 0
    // and the first mixing voice are still empty here and count as removable, while a performance
    // and the last drum voice are fixed.
    EXPECT_FALSE(port.isRemovable(ContType_Performance, 2));
    EXPECT_FALSE(port.isRemovable(ContType_Voice, port.getDrumVoiceIdMax()));
    EXPECT_TRUE(port.isRemovable(ContType_Voice, port.getMixingVoiceIdMin()));
    EXPECT_TRUE(port.isRemovable(ContType_Arpeggio, 0));
}

TEST_F(Records, AddingWritesRecordsAndNamesTheirFiles)
{
    std::uint32_t result = 0;
    // ContentNumber_Unused asks the server to pick the slot. It takes the lowest empty one, so
    // three adds in a row return ids 0, 1 and 2.
    _ContentInfo first = info(ContentNumber_Unused, "Arp A", {"x.wfm"});
    _ContentInfo second = info(ContentNumber_Unused, "Arp B");
    EXPECT_EQ(port.addContentInformation(ContType_Arpeggio, first, result), 0);
    EXPECT_EQ(port.addContentInformation(ContType_Arpeggio, second, result), 1);
    _ContentInfo third = info(ContentNumber_Unused, "Arp C");
    ASSERT_EQ(port.addContentInformation(ContType_Arpeggio, third, result), 2);
    EXPECT_EQ(result, ContRes_Success);
    // The info is passed by reference and filled in by the add: the chosen slot becomes its
    // number, and the file name is built from that number padded to three digits.
    EXPECT_EQ(third.number, 2u);
    EXPECT_EQ(third.fileName, "002-Arpeggio.arp");

    _ContentInfo read;
    ASSERT_EQ(port.getContentInformation(ContType_Arpeggio, 0, read), ContRes_Success);
    EXPECT_EQ(read.name, "Arp A");
    EXPECT_EQ(read.fileName, "000-Arpeggio.arp");
    EXPECT_EQ(read.relatedFiles, std::vector<std::string>{"x.wfm"});
    // The file name is appended to whatever the string holds, so a caller puts the directory in
    // first.
    std::string path = "/dir/";
    ASSERT_EQ(port.getFilename(ContType_Arpeggio, 2, path), ContRes_Success);
    EXPECT_EQ(path, "/dir/002-Arpeggio.arp");

    // Full: the caller's number stays as it was.
    _ContentInfo last = info(ContentNumber_Unused, "Arp D");
    // This takes slot 3, the last of the four arpeggio slots, so the next add finds no room.
    ASSERT_EQ(port.addContentInformation(ContType_Arpeggio, last, result), 3);
    _ContentInfo overflow = info(ContentNumber_Unused, "Arp E");
    EXPECT_EQ(port.addContentInformation(ContType_Arpeggio, overflow, result), ModelPartId_Void);
    EXPECT_EQ(result, ContRes_DoNothing);
    EXPECT_EQ(overflow.number, ContentNumber_Unused);

    // Waveforms start at slot 1; waveform 0 and kinds without a table add
    // nothing.
    _ContentInfo wave = info(ContentNumber_Unused, "256:Wave");
    EXPECT_EQ(port.addContentInformation(ContType_Waveform, wave, result), 1);
    _ContentInfo dummy = info(0, "dummy");
    EXPECT_EQ(port.addContentInformation(ContType_Waveform, dummy, result), ModelPartId_Void);
    EXPECT_EQ(result, ContRes_DoNothing);
    _ContentInfo system = info(0, "sys");
    EXPECT_EQ(port.addContentInformation(ContType_System, system, result), ModelPartId_Void);

    // A long name is cut to 31 characters in the model.
    _ContentInfo longName = info(1, std::string(40, 'n'));
    ASSERT_EQ(port.addContentInformation(ContType_Song, longName, result), 1);
    std::string name;
    // Song 1 was asked for by number, so the slot equals that number; the name is read back from
    // the model, not from the info passed in.
    port.getContentName(ContType_Song, 1, name);
    EXPECT_EQ(name, std::string(31, 'n'));
}

TEST_F(Records, VoicesFindTheirSlotsByNumber)
{
    // Registering ties the number map to the voice table, which lets getUserVoiceId find the
    // voices added below.
    port.registerVoiceContentNumberUpdater();
    std::uint32_t result = 0;
    // A fixed voice keeps its number and takes the favourite flag.
    _ContentInfo normal = info(0x3F0902, "Piano");
    normal.favorite = ContFavoriteFlag_On;
    ASSERT_EQ(port.addContentInformation(ContType_Voice, normal, result), 2);
    _ContentInfo read;
    port.getContentInformation(ContType_Voice, 2, read);
    EXPECT_EQ(read.number, 0x3F0902u);
    EXPECT_EQ(read.favorite, ContFavoriteFlag_On);
    EXPECT_EQ(read.fileName, "3F0902-Voice.vce");

    // A mixing voice goes to the first free mixing slot and enters the map.
    _ContentInfo mixing = info(0x3F8385, "Mix");
    mixing.favorite = ContFavoriteFlag_On;
    const std::uint16_t id = port.addContentInformation(ContType_Voice, mixing, result);
    ASSERT_EQ(id, port.getMixingVoiceIdMin());
    EXPECT_EQ(port.getUserVoiceId(0x3F8385), id);
    port.getContentInformation(ContType_Voice, id, read);
    EXPECT_EQ(read.favorite, ContFavoriteFlag_Off); // removable slots carry no favourite
    // The same number again lands in the same slot.
    _ContentInfo again = info(0x3F8385, "Mix 2");
    EXPECT_EQ(port.addContentInformation(ContType_Voice, again, result), id);
    // Voices need a real number, since the number decides which slot range is searched. The value
    // that means "pick a slot" for arpeggios is refused here.
    _ContentInfo unused = info(ContentNumber_Unused, "none");
    EXPECT_EQ(port.addContentInformation(ContType_Voice, unused, result), ModelPartId_Void);

    EXPECT_EQ(port.setContentFavoriteFlag(ContType_Voice, 3, ContFavoriteFlag_On), ContRes_Success);
    EXPECT_EQ(port.setContentFavoriteFlag(ContType_Voice, id, ContFavoriteFlag_On), ContRes_DoNothing);
    EXPECT_EQ(port.addSongPatternInformation(again), ContType_Void);
}

TEST_F(Records, FavouritesBelongToFixedSlotsOnly)
{
    std::uint32_t result = 0;
    _ContentInfo arp = info(0, "Arp");
    port.addContentInformation(ContType_Arpeggio, arp, result);
    // Arpeggio slots can be emptied and so refuse the flag, even while filled. Performance slots
    // are fixed and accept it.
    EXPECT_EQ(port.setContentFavoriteFlag(ContType_Arpeggio, 0, ContFavoriteFlag_On), ContRes_DoNothing);
    EXPECT_EQ(port.setContentFavoriteFlag(ContType_Performance, 1, ContFavoriteFlag_On), ContRes_Success);
    _ContentInfo read;
    port.getContentInformation(ContType_Performance, 1, read);
    EXPECT_EQ(read.favorite, ContFavoriteFlag_On);
}

TEST_F(Records, RelatedFilesAreRebuiltOrOverwrittenInPlace)
{
    std::uint32_t result = 0;
    _ContentInfo song = info(2, "Song", {"x", "y", "z"});
    port.addContentInformation(ContType_Song, song, result);
    // The cases run in order on one record, and each starts from the files the case before left
    // behind. The third finds "a", "b", overwrites the first with "c" and drops the second; the
    // fourth then has a single child to overwrite and adds "d" and "e" behind it. Moving a case
    // changes what the others test.
    const struct {
        std::vector<std::string> files;
        bool rebuild;
        std::vector<std::string> expected;
    } cases[] = {
        {{"a", "a", "b"}, false, {"a", "a", "b"}},      // three children overwritten in order
        {{"a", "a", "b"}, true, {"a", "b"}},            // added once each
        {{"c"}, false, {"c"}},                          // the rest removed
        {{"c", "d", "d", "e"}, false, {"c", "d", "e"}}, // beyond the children: added once each
        {{}, true, {}},
    };
    Content& record = model.userSongs[2];
    for (const auto& c : cases) {
        ASSERT_EQ(port.setRelatedFiles(ContType_Song, 2, c.files, c.rebuild), ContRes_Success);
        std::vector<std::string> files;
        port.getRelatedFiles(record, files);
        EXPECT_EQ(files, c.expected);
    }
}

TEST_F(Records, RemovingEmptiesRemovableRecordsAndRenamesFixedOnes)
{
    port.registerVoiceContentNumberUpdater();
    std::uint32_t result = 0;
    _ContentInfo normal = info(0x3F0901, "Piano", {"w.wfm"});
    normal.favorite = ContFavoriteFlag_On;
    port.addContentInformation(ContType_Voice, normal, result);
    _ContentInfo mixing = info(0x3F8080, "Mix", {"w.wfm"});
    const std::uint16_t mixingId = port.addContentInformation(ContType_Voice, mixing, result);
    // The flag is written straight into the model because the port refuses favourites on mixing
    // slots. It lets the check after the removal tell whether the flag was touched.
    model.userVoices[mixingId].favoriteFlag = 1;

    // A fixed slot keeps its number, and with it its file name, but takes the initial voice name
    // and loses its favourite and related files. It still reads as a filled record afterwards.
    ASSERT_EQ(port.removeContent(ContType_Voice, 1, true), ContRes_Success);
    _ContentInfo read;
    ASSERT_EQ(port.getContentInformation(ContType_Voice, 1, read), ContRes_Success);
    EXPECT_EQ(read.name, "272:Initialized Voice");
    EXPECT_EQ(read.number, 0x3F0901u);
    EXPECT_EQ(read.fileName, "3F0901-Voice.vce");
    EXPECT_EQ(read.favorite, ContFavoriteFlag_Off);
    EXPECT_TRUE(read.relatedFiles.empty());

    // A mixing slot becomes empty instead, and its number leaves the map. The favourite flag stays
    // as it was, unlike that of the fixed voice above.
    ASSERT_EQ(port.removeContent(ContType_Voice, mixingId, true), ContRes_Success);
    EXPECT_EQ(port.getContentInformation(ContType_Voice, mixingId, read), ContRes_EmptyContent);
    EXPECT_EQ(static_cast<unsigned char>(model.userVoices[mixingId].favoriteFlag), 1);
    EXPECT_EQ(port.getUserVoiceId(0x3F8080), ModelPartId_Void);

    // All performances at once keep their favourites.
    port.setContentFavoriteFlag(ContType_Performance, 3, ContFavoriteFlag_On);
    // ModelPartId_Void in place of an id means the whole table.
    ASSERT_EQ(port.removeContent(ContType_Performance, ModelPartId_Void, false), ContRes_Success);
    std::vector<_ContentInfo> list;
    port.getContentInfoList(model.userPerformances, list, false, 0, ModelPartId_Void);
    ASSERT_EQ(list.size(), 4u);
    for (const _ContentInfo& performance : list)
        EXPECT_EQ(performance.name, "112:InitializedPerform");
    EXPECT_EQ(list[3].favorite, ContFavoriteFlag_On);

    // Removal answers ContRes_DoNothing for an id past the table, where reading and renaming
    // answer ContRes_ModelError.
    EXPECT_EQ(port.removeContent(ContType_Arpeggio, 4, false), ContRes_DoNothing);
    EXPECT_EQ(port.removeContent(ContType_SongMixing, 0, false), ContRes_DoNothing);
}

TEST_F(Records, ListsForWorkClientsShowCurrentNumbers)
{
    // The current song decides which sequencer voices a work client sees. Owner 2 covers 0x3F8200
    // to 0x3F82FF, where bit 0x80 separates mixing voices from sample voices.
    port.setCurrentSongNumber(2);
    const std::uint16_t mixing = port.getMixingVoiceIdMin();
    const std::uint16_t sample = port.getSampleVoiceIdMin();
    model.userVoices[mixing].contentNumber = 0x3F8283u;     // song 2, mixing 3
    model.userVoices[mixing + 1].contentNumber = 0x3F8183u; // song 1: not current
    model.userVoices[sample].contentNumber = 0x3F8207u;     // song 2, sample 7
    model.userVoices[sample + 1].contentNumber = 0x3FC207u; // pattern 2

    std::vector<_ContentInfo> list;
    ASSERT_EQ(port.getVoiceInfoListForWork(model.userVoices, list), ContRes_Success);
    // Four normal voices, two drum voices, one mixing voice and one sample voice. The voices of
    // song 1 and pattern 2 are left out because they don't belong to the current song.
    ASSERT_EQ(list.size(), 4u + 2u + 1u + 1u);
    EXPECT_EQ(list[0].number, 0x3F0900u);
    EXPECT_EQ(list[5].number, 0x3F2801u);
    // Stored numbers are turned into current ones: mixing voice 3 of song 2 is shown as 0x3F3C00 +
    // 3, and sample voice 7 as 0x3F3200 + 7.
    EXPECT_EQ(list[6].number, 0x3F3C03u);
    EXPECT_EQ(list[7].number, 0x3F3207u);

    list.clear();
    // This list takes sample voices of every owner and keeps their stored numbers, so the voice of
    // pattern 2 appears untranslated.
    port.getSampleVoiceInfoList(model.userVoices, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].number, 0x3FC207u);

    // Lists append; first and last bound the ids.
    port.getContentInfoList(model.userVoices, list, true, 1, 2);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].number, 0x3F0901u);
}

TEST_F(Records, SizesCountAlignedTableEntries)
{
    const std::string work = fixture.workDirectory;
    // The sizes sit around the 512-byte step to which each file is rounded up: 1 counts as 512,
    // 513 as 1024, 512 stays, 100 counts as 512 and 0 stays 0.
    putFile(work + "song/001-Song.sng", 1);
    putFile(work + "song/001-Song.smt", 513);
    putFile(work + "pattern/000-Pattern.ptn", 512);
    putFile(work + "pattern/000-Pattern.pch", 100);
    putFile(work + "pattern/000-Pattern.pmt", 0);
    putFile(work + "song.cfg", 1500);
    putFile(work + "song/sub/deep.bin", 2000);

    // getContentSize changes its argument. It swaps the extension to reach the files that belong
    // to the same content and leaves the path at the last one, so the path is set anew before each
    // call.
    std::string path = work + "song/001-Song.sng";
    // 512 + 1024 bytes: 2 kilobytes.
    EXPECT_EQ(port.getContentSize(ContType_Song, path), 2u);
    EXPECT_EQ(path, work + "song/001-Song.smt");
    path = work + "pattern/000-Pattern.ptn";
    EXPECT_EQ(port.getContentSize(ContType_Pattern, path), 1u); // 512 + 512 + 0
    EXPECT_EQ(path, work + "pattern/000-Pattern.pmt");
    path = work + "song/missing.sng";
    EXPECT_EQ(port.getContentSize(ContType_Song, path), 0u);

    // 1500 bytes fill three steps of 512, which makes 1536 bytes and rounds up to 2 kilobytes.
    EXPECT_EQ(port.getFileSize(work + "song.cfg"), 2u);
    EXPECT_EQ(port.getFileSize(work + "song"), 0u); // a directory
    // song/: 512 + 1024 bytes, and sub/ as 2 kilobytes of its own.
    EXPECT_EQ(port.getContentsFileSize(work + "song/"), 4u);
    // A kind's total is its configuration file plus its directory: 2 for song.cfg and 4 for song/.
    // The system kind stands for the whole work directory.
    EXPECT_EQ(port.getContentsSize(ContType_Song, work), 2u + 4u);
    EXPECT_EQ(port.getContentsSize(ContType_System, work), port.getContentsFileSize(work));
    EXPECT_EQ(port.getContentsFileSize(work + "nothing/"), 0u);
    EXPECT_EQ(port.getFixedDataFileSize(ContType_Pattern, work), 1u); // the first with ".ptn"

    EXPECT_EQ(Interface::getContentsCapacity(ContType_Voice), 4096u);
    EXPECT_EQ(Interface::getContentsCapacity(ContType_Song), 1024u);
    EXPECT_EQ(Interface::getContentsCapacity(ContType_System), 0u);

    // From here on sizes read as 0 although the files are still on disk, so this has to come after
    // the measurements above.
    port.setStandAlone();
    path = work + "song/001-Song.sng";
    EXPECT_EQ(port.getContentSize(ContType_Song, path), 0u);
    EXPECT_EQ(port.getContentsFileSize(work + "song/"), 0u);
    EXPECT_EQ(port.getFileSize(work + "song.cfg"), 0u);
}

TEST_F(Records, PresetSizesComeFromCatalogueHeaders)
{
    const std::string path = fixture.presetRoot + "/contents/arpeggio.cfg";
    ContentTest::writeCatalogue(path, 9);
    // The result is the element count written in the catalogue's header, not a size in bytes.
    EXPECT_EQ(Interface::getPresetContentsSize(path), 9);
    EXPECT_EQ(Interface::getPresetContentsSize(path + ".missing"), 0);
    // Three bytes of filler give no readable header, and that counts as 0 just like an absent
    // catalogue.
    putFile(path + ".broken", 3);
    EXPECT_EQ(Interface::getPresetContentsSize(path + ".broken"), 0);
}
