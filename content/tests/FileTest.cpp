/*
 * Exercises the process-wide file table through the classes that open its entries, and then
 * MemFile, which offers similar stream calls over a caller's buffer. Entries are placed with
 * setFile or setFixedFile, opened by path, and either accessed directly with fread and fwrite or
 * through a buffer from openData. Direct writes show in the table at once, while changes to a
 * buffer count only when it is handed back to a close call. A buffer that is not handed back is
 * held by a unique_ptr in these tests.
 */
#include "content/File.h"
#include "content/MemFile.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

using TestSupport::Bytes;

// Each test works under its own prefix of the process-wide table and
// leaves it empty.
class FileTable : public ::testing::Test {
protected:
    // The return value is ignored because a pattern that matches nothing returns false, which is
    // normal for a test that has already removed its entries.
    void TearDown() override { File::remove((m_prefix + "*").c_str()); }

    std::string path(const char* name) const { return m_prefix + name; }

    // Reads an entry through a second, read-only open, so it also works while a test holds the
    // same path open. The buffer is dropped without a close call. A path that can't be opened
    // gives the same empty result as an empty file, so use File::exists to tell them apart.
    Bytes contents(const std::string& p)
    {
        DataFile file(p.c_str(), OpenMode_Read);
        std::unique_ptr<Data> data(file.openData());
        if (!data)
            return {};
        return {data->getData(), data->getData() + data->getSize()};
    }

    // Built from the running test's name, for example "/t/EmptyFiles/", so tests can reuse short
    // names such as "a" without meeting each other's entries.
    std::string m_prefix = std::string("/t/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
};

} // namespace

TEST_F(FileTable, FirstWritableEntryKeepsItsBytes)
{
    const std::string p = path("a");
    EXPECT_TRUE(File::setFile(p.c_str(), "first", 5));
    // Success means the path has an entry, not that these bytes were taken: the 5 bytes of the
    // first call stay.
    EXPECT_TRUE(File::setFile(p.c_str(), "other bytes", 11));
    EXPECT_EQ(contents(p), (Bytes{'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(File::filesize(p.c_str()), 5u);
}

TEST_F(FileTable, FixedAndWritableEntriesReplaceEachOther)
{
    // Static, so the bytes outlive the entry, which TearDown removes only after the test body's
    // locals are gone.
    static const char fixedBytes[] = "FIXED";
    const std::string p = path("voice.cfg");
    File::setFile(p.c_str(), "writable", 8);
    EXPECT_TRUE(File::setFixedFile(p.c_str(), fixedBytes, 5));
    EXPECT_EQ(contents(p), (Bytes{'F', 'I', 'X', 'E', 'D'}));

    File fixed(p.c_str(), OpenMode_Read);
    EXPECT_EQ(fixed.getResult(), ContRes_Success);
    EXPECT_EQ(fixed.fwrite("x", 1, 1), 0u);
    EXPECT_EQ(fixed.getResult(), ContRes_InvalidParameter);

    // A writable open makes a separate, new file that hides the fixed one.
    File rw(p.c_str(), OpenMode_ReadWrite);
    EXPECT_TRUE(rw.isNewFile());
    EXPECT_EQ(File::filesize(p.c_str()), 0u);
    EXPECT_EQ(rw.fwrite("abc", 1, 3), 3u);
    // The file is still open here: fwrite changes the entry directly and needs no close to be
    // seen.
    EXPECT_EQ(contents(p), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(std::string(fixedBytes), "FIXED");

    // setFile drops the fixed entry, and keeps the writable one it finds.
    File::setFixedFile(path("b").c_str(), fixedBytes, 5);
    File::setFile(path("b").c_str(), "new", 3);
    EXPECT_EQ(contents(path("b")), (Bytes{'n', 'e', 'w'}));
}

// An empty file is a real entry. Null bytes are accepted only with length 0, and openData returns
// a buffer of size 0, since null stands for failure.
TEST_F(FileTable, EmptyFiles)
{
    const std::string p = path("empty");
    EXPECT_TRUE(File::setFile(p.c_str(), nullptr, 0));
    EXPECT_TRUE(File::exists(p.c_str()));
    EXPECT_EQ(File::filesize(p.c_str()), 0u);
    DataFile file(p.c_str(), OpenMode_Read);
    std::unique_ptr<Data> data(file.openData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getSize(), 0u);
    EXPECT_FALSE(File::setFile(nullptr, "x", 1));
    EXPECT_FALSE(File::setFile(path("bad").c_str(), nullptr, 3));
}

TEST_F(FileTable, PatternRemoval)
{
    static const char fixedBytes[] = "b";
    File::setFile(path("voice/a").c_str(), "a", 1);
    File::setFixedFile(path("voice/b").c_str(), fixedBytes, 1);
    File::setFile(path("song/a").c_str(), "s", 1);

    EXPECT_TRUE(File::remove(path("voice/*").c_str()));
    EXPECT_FALSE(File::exists(path("voice/a").c_str()));
    EXPECT_FALSE(File::exists(path("voice/b").c_str()));
    EXPECT_TRUE(File::exists(path("song/a").c_str()));

    // A pattern without a match is a failure, but an exact name that is absent counts as removed.
    EXPECT_FALSE(File::remove(path("pattern/*").c_str()));
    EXPECT_TRUE(File::remove(path("absent").c_str()));
    EXPECT_FALSE(File::remove(""));
    EXPECT_FALSE(File::remove(nullptr));
}

// Either kind of entry at the target blocks a rename, and either kind can be moved when the target
// is free. A refused rename leaves the source in place, which the later renames of "a" and "f"
// depend on.
TEST_F(FileTable, RenameNeverOverwrites)
{
    static const char fixedBytes[] = "f";
    File::setFile(path("a").c_str(), "a", 1);
    File::setFile(path("b").c_str(), "b", 1);
    File::setFixedFile(path("f").c_str(), fixedBytes, 1);
    EXPECT_FALSE(File::rename(path("a").c_str(), path("b").c_str()));
    EXPECT_FALSE(File::rename(path("a").c_str(), path("f").c_str()));
    EXPECT_FALSE(File::rename(path("f").c_str(), path("a").c_str()));
    EXPECT_FALSE(File::rename(path("none").c_str(), path("c").c_str()));
    EXPECT_EQ(contents(path("b")), Bytes{'b'});

    EXPECT_TRUE(File::rename(path("a").c_str(), path("c").c_str()));
    EXPECT_TRUE(File::rename(path("f").c_str(), path("g").c_str()));
    EXPECT_FALSE(File::exists(path("a").c_str()));
    EXPECT_EQ(contents(path("c")), Bytes{'a'});
    EXPECT_EQ(contents(path("g")), Bytes{'f'});
}

TEST_F(FileTable, SeekTellEofAndShortReads)
{
    const std::string p = path("ten");
    File::setFile(p.c_str(), "0123456789", 10);
    File file(p.c_str(), OpenMode_Read);
    EXPECT_EQ(file.fseek(0, 2), 0);
    EXPECT_EQ(file.ftell(), 10);
    EXPECT_EQ(file.eof(), -1);
    // Position 10, just behind the last byte, is allowed, but 11 is not. The refused seek leaves
    // the position at 10.
    EXPECT_EQ(file.fseek(11, 0), -1);
    EXPECT_EQ(file.getResult(), ContRes_BadFileFormat);
    EXPECT_EQ(file.ftell(), 10);
    EXPECT_EQ(file.fseek(0, 7), -1);

    ASSERT_EQ(file.fseek(4, 0), 0);
    EXPECT_EQ(file.eof(), 0);
    char buffer[12] = {};
    // From 4, six of the twelve requested bytes remain. The count covers whole items only, so it
    // is 1, while all six bytes are copied and the position moves to 10. The result reports the
    // shortfall although the count is not zero.
    EXPECT_EQ(file.fread(buffer, 4, 3), 1u);
    EXPECT_EQ(file.getResult(), ContRes_BadFileFormat);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(file.ftell(), 10);
}

TEST_F(FileTable, ClosedFilesAnswerInvalidParameter)
{
    File missing(path("missing").c_str(), OpenMode_Read);
    // Reading a missing table entry gives OpenError, unlike a disk file, which gives FileNotFound.
    // Later calls on the unopened file replace that code with InvalidParameter, so the reason for
    // the failure must be read first.
    EXPECT_EQ(missing.getResult(), ContRes_OpenError);
    EXPECT_FALSE(File::exists(path("missing").c_str()));
    char byte = 0;
    EXPECT_EQ(missing.fread(&byte, 1, 1), 0u);
    EXPECT_EQ(missing.getResult(), ContRes_InvalidParameter);
    EXPECT_EQ(missing.fseek(0, 0), -1);
    EXPECT_EQ(missing.ftell(), -1);
    EXPECT_EQ(missing.eof(), -1);
    EXPECT_EQ(missing.fwrite("x", 1, 1), 0u);

    File badMode(path("x").c_str(), 7);
    EXPECT_EQ(badMode.getResult(), ContRes_OpenError);
    EXPECT_FALSE(File::exists(path("x").c_str()));

    // Opening for writing fails for a TextFile, although the same mode creates an entry through
    // DataFile.
    TextFile text(path("x").c_str(), OpenMode_Write);
    EXPECT_EQ(text.getResult(), ContRes_OpenError);
    char line[8];
    EXPECT_EQ(text.fgetc(line, 8), nullptr);
}

// The open mode does not protect a writable table entry. Three bytes at offset 4 overwrite "ef"
// and add one, taking the size from 6 to 7.
TEST_F(FileTable, WritesGrowTheFileWhateverTheMode)
{
    const std::string p = path("grow");
    File::setFile(p.c_str(), "abcdef", 6);
    File file(p.c_str(), OpenMode_Read);
    file.fseek(4, 0);
    EXPECT_EQ(file.fwrite("XYZ", 1, 3), 3u);
    EXPECT_EQ(contents(p), (Bytes{'a', 'b', 'c', 'd', 'X', 'Y', 'Z'}));
}

TEST_F(FileTable, DataFileRoundTrip)
{
    const std::string p = path("x.vce");
    File::setFile(p.c_str(), "old contents", 12);
    {
        DataFile file(p.c_str()); // OpenMode_Write empties the entry
        EXPECT_TRUE(file.isNewFile());
        EXPECT_EQ(File::filesize(p.c_str()), 0u);
        Data* data = file.openData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getSize(), 0u);
        data->write("12345", 5);
        EXPECT_EQ(file.closeData(data), ContRes_Success);
    }
    EXPECT_EQ(contents(p), (Bytes{'1', '2', '3', '4', '5'}));

    {
        DataFile file(p.c_str(), OpenMode_ReadWrite);
        EXPECT_FALSE(file.isNewFile());
        Data* data = file.openData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getSize(), 5u);
        data->seek(0, 2);
        data->write("6", 1);
        // This variant stores the buffer in the table as well: the size below is 6, not 5.
        EXPECT_EQ(file.closeDataWithoutSync(data), ContRes_Success);
    }
    EXPECT_EQ(File::filesize(p.c_str()), 6u);

    {
        DataFile file(p.c_str(), OpenMode_Read);
        Data* data = file.openData();
        ASSERT_NE(data, nullptr);
        // Here the mode does matter: a buffer from a read-only open takes no bytes, and closing it
        // succeeds without changing the entry.
        EXPECT_EQ(data->write("zz", 2), 0u);
        EXPECT_EQ(file.closeData(data), ContRes_Success);
    }
    EXPECT_EQ(File::filesize(p.c_str()), 6u);

    DataFile file(p.c_str(), OpenMode_Read);
    EXPECT_EQ(file.closeData(nullptr), ContRes_InvalidParameter);
    DataFile closed(path("nothing").c_str(), OpenMode_Read);
    EXPECT_EQ(closed.openData(), nullptr);
}

// The entry disappears while its buffer is still out. Closing must report the failure and not
// bring the path back.
TEST_F(FileTable, WritingBackIntoARemovedEntryFails)
{
    const std::string p = path("gone");
    DataFile file(p.c_str(), OpenMode_Write);
    Data* data = file.openData();
    ASSERT_NE(data, nullptr);
    data->write("abc", 3);
    File::remove(p.c_str());
    EXPECT_EQ(file.closeData(data), ContRes_InvalidParameter);
    EXPECT_FALSE(File::exists(p.c_str()));
}

TEST_F(FileTable, WaveformFiles)
{
    const std::string p = path("0001-Waveform.wfm");
    {
        WaveformFile file(p.c_str(), OpenMode_Write);
        WaveformData* waveform = file.openWaveformData();
        ASSERT_NE(waveform, nullptr);
        EXPECT_EQ(waveform->getSize(), 4u);
        EXPECT_EQ(waveform->getKeybankSum(), 0);
        WaveformData::Keybank keybank;
        keybank.bytes.fill(0x42);
        EXPECT_EQ(waveform->addKeybank(keybank), ContRes_Success);
        EXPECT_EQ(file.closeWaveformData(waveform), ContRes_Success);
    }
    // An empty waveform already takes 4 bytes and the one keybank adds 68, which makes 72. Index
    // 67, checked below, is therefore the keybank's last byte.
    EXPECT_EQ(File::filesize(p.c_str()), 72u);
    WaveformFile file(p.c_str(), OpenMode_Read);
    std::unique_ptr<WaveformData> waveform(file.openWaveformData());
    ASSERT_TRUE(waveform);
    EXPECT_EQ(waveform->getKeybankSum(), 1);
    WaveformData::Keybank keybank;
    EXPECT_EQ(waveform->getKeybank(keybank, 0), ContRes_Success);
    EXPECT_EQ(keybank.bytes[67], 0x42);
}

TEST(MemFile, ReadsOnlyInReadMode)
{
    Data buffer;
    MemFile writer(&buffer, OpenMode_Write);
    EXPECT_TRUE(writer.isNewFile());
    char byte;
    EXPECT_EQ(writer.fread(&byte, 1, 1), 0u);
    EXPECT_EQ(writer.getResult(), ContRes_ReadError);
    EXPECT_EQ(writer.tmpwrite("abcd", 1, 4), 4u);
    // The argument is 64 bits wide but only four bytes are stored, and the return value counts one
    // item. The total below confirms it: 4 + 4 + 2 = 10.
    EXPECT_EQ(writer.tmpwrite(std::uint64_t{0x01020304}), 1u);
    EXPECT_EQ(writer.getResult(), ContRes_Success);
    Data* extra = new Data;
    extra->write("xy", 2);
    // On a MemFile, closeData adds the given buffer's bytes behind what has been written so far.
    EXPECT_EQ(writer.closeData(extra), ContRes_Success);
    EXPECT_EQ(buffer.getSize(), 10u);

    // The writes ended behind byte 10, so the buffer goes back to its start before it is read.
    buffer.rewind();
    MemFile reader(&buffer, OpenMode_Read);
    EXPECT_FALSE(reader.isNewFile());
    char bytes[16] = {};
    EXPECT_EQ(reader.fread(bytes, 1, 4), 4u);
    EXPECT_EQ(reader.getResult(), ContRes_Success);
    EXPECT_EQ(reader.fseek(2, 1), 0);
    EXPECT_EQ(reader.ftell(), 6);
    // Four bytes read and two skipped leave the position at 6, so only 4 of the 16 requested bytes
    // arrive. MemFile reports this as ReadError, where a table file gives BadFileFormat.
    EXPECT_EQ(reader.fread(bytes, 1, 16), 4u);
    EXPECT_EQ(reader.getResult(), ContRes_ReadError);
    EXPECT_EQ(reader.fseek(1, 2), -1);
    EXPECT_EQ(reader.getResult(), ContRes_SeekError);
    EXPECT_EQ(reader.closeData(nullptr), ContRes_InvalidParameter);

    // Writes are refused by a read-only buffer, whatever the file's mode.
    Data readOnly(OpenMode_Read, 4);
    MemFile onReadOnly(&readOnly, OpenMode_Write);
    EXPECT_EQ(onReadOnly.tmpwrite("x", 1, 1), 0u);
    EXPECT_EQ(onReadOnly.getResult(), ContRes_WriteError);
    EXPECT_EQ(onReadOnly.tmpwrite(std::uint64_t{1}), 0u);

    // Without a buffer, each call returns its failure value instead of using the null pointer.
    MemFile none(nullptr, OpenMode_Read);
    EXPECT_EQ(none.fread(bytes, 1, 1), 0u);
    EXPECT_EQ(none.fseek(0, 0), -1);
    EXPECT_EQ(none.tmpwrite("x", 1, 1), 0u);
}
