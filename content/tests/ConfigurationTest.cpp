/*
 * Pins down the catalogue file format and how Configuration treats good, damaged and unwritable
 * files. The fixture gives each test its own path prefix and moves between three views of a
 * catalogue: raw bytes put in place, raw bytes read back, and the parsed entry list. Writing tests
 * go through Configuration and then compare bytes or a fresh read; damage tests start from a valid
 * one-entry image and change single fields. The last test covers the separate reader that fetches
 * just the entry count.
 */
#include "content/Configuration.h"

#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ContSrv;

namespace {

using TestSupport::Bytes;

_ContentInfo info(std::uint32_t number, const char* name, const char* fileName,
                  _ContFavoriteFlag favorite = ContFavoriteFlag_Off, std::vector<std::string> related = {})
{
    _ContentInfo i;
    i.number = number;
    i.name = name;
    i.fileName = fileName;
    i.favorite = favorite;
    i.relatedFiles = std::move(related);
    return i;
}

// The catalogue of one entry {5, "abc", "a.vce", favourite 1}.
const Bytes kOneEntry = {
    'P', 'C',  'h', 'd', 0, 0, 0, 4, 0,   0,   0,   1, 'E', 'n', 't', 'r', 0,   0,
    0,   0x10, 0,   0,   0, 5, 0, 1, 'a', 'b', 'c', 0, 'a', '.', 'v', 'c', 'e', 0,
};

class Catalogue : public ::testing::Test {
protected:
    // The wildcard removes every file the test made under its prefix, whatever its name.
    void TearDown() override { File::remove((m_prefix + "*").c_str()); }

    std::string path(const char* name = "voice.cfg") const { return m_prefix + name; }

    void put(const Bytes& bytes, const char* name = "voice.cfg")
    {
        // Tests that loop over cases reuse one path, so the previous file is dropped first.
        File::remove(path(name).c_str());
        File::setFile(path(name).c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    Bytes contents(const char* name = "voice.cfg")
    {
        DataFile file(path(name).c_str(), OpenMode_Read);
        Data* data = file.openData();
        // Copied out before closeData takes the buffer back.
        Bytes bytes(data->getData(), data->getData() + data->getSize());
        file.closeData(data);
        return bytes;
    }

    std::vector<_ContentInfo> read(const char* name = "voice.cfg")
    {
        Configuration catalogue(path(name).c_str(), OpenMode_Read);
        std::vector<_ContentInfo>* list = nullptr;
        catalogue.getContentInfo(list);
        // Returns a copy, because list points into the catalogue, which is gone once this function
        // returns.
        return *list;
    }

    // Evaluated while the fixture is constructed, when the running test is already known. Test
    // names within the fixture differ, so their files do not collide.
    std::string m_prefix = std::string("/cfg/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
};

} // namespace

TEST_F(Catalogue, OneEntryIsThirtySixBytes)
{
    // The size adds up as 12 bytes of header, 8 of entry tag and length, and a body of 16: number
    // 4, favourite 2, "abc" with its zero 4, "a.vce" with its zero 6.
    const std::vector<_ContentInfo> list = {info(5, "abc", "a.vce", ContFavoriteFlag_On)};
    Configuration catalogue(path().c_str(), OpenMode_Write, &list);
    // A null argument writes the list given to the constructor.
    EXPECT_EQ(catalogue.setContentInfo(nullptr), ContRes_Success);
    EXPECT_EQ(contents(), kOneEntry);
    EXPECT_EQ(read(), list);
}

TEST_F(Catalogue, RelatedFilesRoundTrip)
{
    // The empty related name in the middle and the empty entry name check that an empty text is
    // kept as a value and not taken as the end of a list.
    const std::vector<_ContentInfo> list = {
        info(0x3F0900, "Piano", "3F0900-Voice.vce", ContFavoriteFlag_On,
             {"0001-Waveform.wfm", "", "0002-Waveform.wfm"}),
        info(0x3F0901, "", "3F0901-Voice.vce"),
    };
    Configuration writer(path().c_str(), OpenMode_Write, &list);
    ASSERT_EQ(writer.setContentInfo(nullptr), ContRes_Success);
    EXPECT_EQ(read(), list);
}

TEST_F(Catalogue, VoidNumbersAreNotWritten)
{
    const std::vector<_ContentInfo> list = {info(1, "a", "a"), info(ContentNumber_Void, "b", "b"), info(3, "c", "c")};
    Configuration writer(path().c_str(), OpenMode_Write, nullptr);
    EXPECT_EQ(writer.setContentInfo(&list), ContRes_Success);
    const Bytes bytes = contents();
    // Bytes 8 to 11 hold the big-endian entry count. It must be 2 and not 3, or a reader would
    // look for an entry that was never written.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{0, 0, 0, 2}));
    const std::vector<_ContentInfo> back = read();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].number, 1u);
    EXPECT_EQ(back[1].number, 3u);
}

TEST_F(Catalogue, EditThroughReadWriteKeepsTheOldTailUnread)
{
    std::vector<_ContentInfo> five;
    for (std::uint32_t n = 0; n < 5; ++n)
        five.push_back(info(n, "name", "file"));
    Configuration(path().c_str(), OpenMode_Write, &five).setContentInfo(nullptr);
    // Five entries of 24 bytes after the 12-byte header make 132 bytes.
    const std::size_t oldSize = contents().size();

    Configuration editor(path().c_str(), OpenMode_ReadWrite);
    std::vector<_ContentInfo>* list = nullptr;
    editor.getContentInfo(list);
    ASSERT_EQ(list->size(), 5u);
    // Edits the catalogue's own list through the pointer, so the null argument below writes the
    // changed entries.
    list->resize(2);
    (*list)[1].name = "renamed";
    EXPECT_EQ(editor.setContentInfo(nullptr), ContRes_Success);

    // The two remaining entries need only 63 bytes, yet the file keeps its length. The old entries
    // stay behind the new ones, and the count of 2 in the header keeps the reader from reaching
    // them.
    EXPECT_EQ(contents().size(), oldSize);
    const std::vector<_ContentInfo> back = read();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, "renamed");
}

TEST_F(Catalogue, DamagedCataloguesReadAsEmpty)
{
    // The count is raised to match the added entry, whose length and body are well formed, so the
    // tag is the only thing wrong. The good first entry must be dropped as well: a catalogue reads
    // whole or empty.
    Bytes badSecondTag = kOneEntry;
    badSecondTag[11] = 2;
    const Bytes secondEntry = {'E', 'x', 't', 'r', 0, 0, 0, 0x08, 0, 0, 0, 6, 0, 0, 0, 0};
    badSecondTag.insert(badSecondTag.end(), secondEntry.begin(), secondEntry.end());

    // Claims three entries where the file ends after one, so the failure is a read error and not a
    // format error.
    Bytes countTooHigh = kOneEntry;
    countTooHigh[11] = 3;
    Bytes anyHeaderValue = kOneEntry;
    anyHeaderValue[4] = 0x77;

    const struct {
        const char* what;
        Bytes bytes;
        std::size_t entries;
        std::uint32_t result;
        const char* message;
    } cases[] = {
        {"bad second tag", badSecondTag, 0, ContRes_BadFileFormat, "bad chunk ID"},
        {"count past the end", countTooHigh, 0, ContRes_ReadError, "can't read data"},
        {"header value ignored", anyHeaderValue, 1, ContRes_Success, ""},
        {"other magic", Bytes{'P', 'C', 'h', 'x', 0, 0, 0, 4, 0, 0, 0, 0}, 0, ContRes_BadFileFormat, "bad chunk ID"},
        {"short header", Bytes{'P', 'C', 'h', 'd', 0, 0}, 0, ContRes_ReadError, "can't read data"},
        {"empty file", Bytes{}, 0, ContRes_ReadError, "can't read data"},
    };
    for (const auto& c : cases) {
        put(c.bytes);
        JSTD::JDebug::Capture capture;
        Configuration catalogue(path().c_str(), OpenMode_Read);
        std::vector<_ContentInfo>* list = nullptr;
        catalogue.getContentInfo(list);
        EXPECT_EQ(list->size(), c.entries) << c.what;
        EXPECT_EQ(catalogue.getResult(), c.result) << c.what;
        // The success row has an empty message, which find locates in any text, so this check has
        // effect for the refused rows only.
        EXPECT_NE(capture.text().find(c.message), std::string::npos) << c.what << ": " << capture.text();
        if (*c.message != '\0') {
            EXPECT_NE(capture.text().find(path()), std::string::npos) << c.what;
        }
    }
}

TEST_F(Catalogue, HostileCountsAndLengthsAreRefusedBeforeAllocating)
{
    const Bytes hugeCount = {'P', 'C', 'h', 'd', 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF};
    // The claimed body is far longer than the 36-byte file.
    Bytes hugeLength = kOneEntry;
    hugeLength[16] = 0x7F; // L = 0x7F000010
    // Here the length agrees with the file: number 4, favourite 2 and "abc" with its zero 4 make
    // 10. What is missing is the second text inside the body.
    Bytes noFileName = kOneEntry;
    noFileName[19] = 0x0A; // L = 10: the body ends after the name
    noFileName.resize(12 + 8 + 10);
    for (const Bytes& bytes : {hugeCount, hugeLength, noFileName}) {
        put(bytes);
        JSTD::JDebug::Capture capture;
        Configuration catalogue(path().c_str(), OpenMode_Read);
        std::vector<_ContentInfo>* list = nullptr;
        catalogue.getContentInfo(list);
        EXPECT_TRUE(list->empty());
        EXPECT_EQ(catalogue.getResult(), ContRes_BadFileFormat);
    }
}

TEST_F(Catalogue, FailedWriteReportsAndKeepsTheList)
{
    // Static, so the bytes still exist when TearDown removes the file after the test body has
    // ended. The length of 4 leaves out the closing zero.
    static const char fixedBytes[] = "PChd";
    File::setFixedFile(path().c_str(), fixedBytes, 4);
    const std::vector<_ContentInfo> list = {info(5, "abc", "a.vce")};
    // A read-only entry refuses the write.
    Configuration catalogue(path().c_str(), OpenMode_Read, &list);
    JSTD::JDebug::Capture capture;
    EXPECT_EQ(catalogue.setContentInfo(nullptr), ContRes_WriteError);
    EXPECT_NE(capture.text().find("can't write data to configuration file"), std::string::npos);
    std::vector<_ContentInfo>* kept = nullptr;
    catalogue.getContentInfo(kept);
    // The failed write must not cost the caller the entries held in memory.
    EXPECT_EQ(*kept, list);
    EXPECT_EQ(File::filesize(path().c_str()), 4u);
}

TEST_F(Catalogue, EntrySumReadsOnlyTheHeader)
{
    put(kOneEntry);
    // 99 matches neither count stored in the files below, so an untouched variable can be told
    // from a written one.
    std::uint16_t count = 99;
    // The constructor does all the work and stores through the pointer, so a temporary is enough.
    ConfigurationEntrySum(path().c_str(), &count);
    EXPECT_EQ(count, 1);

    // The header is complete and says 7, but its magic is wrong, so the count must not be handed
    // out. A missing file leaves the variable alone in the same way.
    put(Bytes{'X', 'C', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 7}, "other.cfg");
    count = 99;
    ConfigurationEntrySum(path("other.cfg").c_str(), &count);
    EXPECT_EQ(count, 99);
    ConfigurationEntrySum(path("missing.cfg").c_str(), &count);
    EXPECT_EQ(count, 99);
}
