// Content files on disk (FileStore::Disk): the stream operations behave as
// they do on a table entry, and a write reaches its path only complete.

#include "content/File.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

// Gives each test an empty directory of its own for disk files and one shared prefix in the file
// table for the entries they are compared with. Both outlive a single File object, so TearDown has
// to clear both.
class DiskFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = "/tmp/content-diskfile-XXXXXX";
        // mkdtemp replaces the X's inside the buffer it is given, so the string must be writable
        // and m_dir can be set only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_dir);
        // The trailing star makes this a pattern removal that takes every entry below the prefix,
        // whatever names a test chose.
        File::remove((m_table + "*").c_str());
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    // The temporary stream is closed at the end of the statement, so the text is on disk when this
    // returns. An existing file is truncated in place and keeps its permissions.
    static void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string get(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every name in the folder, sorted.
    std::vector<std::string> entries() const
    {
        // The iterator yields hidden names too, so a leftover temporary file shows up here. Its
        // order is unspecified, hence the sort, which puts a leading dot before letters.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs one complete write: take the buffer, fill it, hand it back through closeData. The
    // ASSERT leaves only this helper, not the test that called it.
    static void writeData(DataFile& file, const std::string& text)
    {
        Data* data = file.openData();
        ASSERT_NE(data, nullptr);
        data->write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        EXPECT_EQ(file.closeData(data), ContRes_Success);
    }

    std::string m_dir;
    std::string m_table = "/diskfile-test/";
};

// The same calls on a table entry and on a disk file, answer for answer.
std::vector<std::string> streamTranscript(File& file)
{
    std::vector<std::string> out;
    const auto note = [&](const std::string& what, long long value) {
        out.push_back(what + "=" + std::to_string(value) + " result=" + std::to_string(file.getResult()));
    };
    char buffer[16] = {};
    note("seek end", file.fseek(0, 2));
    note("tell", file.ftell());
    note("eof", file.eof());
    note("seek past end", file.fseek(11, 0));
    note("tell", file.ftell());
    note("bad whence", file.fseek(0, 7));
    // From position 10, six back is 4. The short read then asks for 3 items of 4 bytes with 6
    // bytes left: one whole item counts, yet all 6 bytes arrive in the buffer.
    note("seek back", file.fseek(-6, 1));
    note("eof", file.eof());
    note("short read", static_cast<long long>(file.fread(buffer, 4, 3)));
    out.push_back(std::string(buffer, 6));
    note("seek", file.fseek(8, 0));
    // Four bytes written at 8 run past the old end at 10, so the content grows to 12 bytes,
    // "01234567XYZW", which the full read below picks up.
    note("write", static_cast<long long>(file.fwrite("XYZW", 2, 2)));
    note("tell", file.ftell());
    note("seek start", file.fseek(0, 0));
    note("read", static_cast<long long>(file.fread(buffer, 1, 12)));
    out.push_back(std::string(buffer, 12));
    note("zero read", static_cast<long long>(file.fread(buffer, 0, 5)));
    return out;
}

} // namespace

TEST_F(DiskFiles, StreamOperationsAnswerAsOnATableEntry)
{
    for (const std::uint32_t mode : {OpenMode_Read, OpenMode_ReadWrite}) {
        SCOPED_TRACE(mode);
        // The mode is part of the name because the first pass changes its table entry even when
        // opened for reading, and setFile would keep those changed bytes if the second pass used
        // the same name.
        const std::string entry = m_table + "ten" + std::to_string(mode);
        File::setFile(entry.c_str(), "0123456789", 10);
        put(path("ten"), "0123456789");
        File table(entry.c_str(), mode);
        File disk(path("ten").c_str(), mode, FileStore::Disk);
        ASSERT_EQ(disk.getResult(), ContRes_Success);
        EXPECT_TRUE(disk.isOnDisk());
        EXPECT_FALSE(disk.isNewFile());
        const auto expected = streamTranscript(table);
        const auto got = streamTranscript(disk);
        if (mode == OpenMode_ReadWrite) {
            EXPECT_EQ(got, expected);
            continue;
        }
        // A file on disk opened for reading takes no writes (a table entry
        // does); up to the write every answer is the same.
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + 11, expected.begin()));
        EXPECT_EQ(got[11], "write=0 result=" + std::to_string(ContRes_InvalidParameter));
        // Only ten bytes exist here, as the write was refused. The last two of the twelve are
        // still the zeros the buffer started with.
        EXPECT_EQ(got[15], std::string("0123456789\0\0", 12));
    }
    // Nothing written reached the file: no write was completed.
    EXPECT_EQ(get(path("ten")), "0123456789");
    // The disk files were destroyed at the end of each pass, so the temporary file of the
    // ReadWrite pass must be gone too.
    EXPECT_EQ(entries(), std::vector<std::string>{"ten"});
}

TEST_F(DiskFiles, AWriteReachesItsPathOnlyWhenComplete)
{
    put(path("data"), "old");
    ::chmod(path("data").c_str(), 0640);
    {
        DataFile file(path("data").c_str(), OpenMode_Write, FileStore::Disk);
        ASSERT_EQ(file.getResult(), ContRes_Success);
        // Opening for writing counts as new even though "old" is at the path.
        EXPECT_TRUE(file.isNewFile());
        EXPECT_EQ(file.fwrite("half", 1, 4), 4u);
        // Written beside the path, under a hidden name only the owner reads.
        const auto names = entries();
        ASSERT_EQ(names.size(), 2u);
        // A search that may only match at position 0 is a starts-with test. The dot sorts before
        // "data", so the temporary name comes first.
        EXPECT_EQ(names[0].rfind(".data.", 0), 0u);
        struct stat status {};
        ASSERT_EQ(::stat(path(names[0]).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_TRUE(file.hasUncommittedWrite());
    }
    // Destroyed unfinished: the path is as it was, the temporary file gone.
    EXPECT_EQ(get(path("data")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"data"});

    {
        DataFile file(path("data").c_str(), OpenMode_ReadWrite, FileStore::Disk);
        EXPECT_FALSE(file.isNewFile());
        Data* data = file.openData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getData()), data->getSize()), "old");
        // Moves behind the 3 bytes already loaded; the 8 written then make "old and new". Without
        // the seek the test would not show an append.
        data->seek(0, 2);
        data->write(reinterpret_cast<const unsigned char*>(" and new"), 8);
        EXPECT_EQ(file.closeData(data), ContRes_Success);
        EXPECT_FALSE(file.hasUncommittedWrite());
        // Read while the file object is still alive: closeData puts the content in place, not the
        // destructor.
        EXPECT_EQ(get(path("data")), "old and new");
    }
    struct stat status {};
    ASSERT_EQ(::stat(path("data").c_str(), &status), 0);
    // 0640 differs from the temporary file's 0600, so this fails if the new file merely kept the
    // mode it was written under.
    EXPECT_EQ(status.st_mode & 0777, 0640u); // the replaced file's permissions
    EXPECT_EQ(entries(), std::vector<std::string>{"data"});

    DataFile fresh(path("fresh").c_str(), OpenMode_ReadWrite, FileStore::Disk);
    EXPECT_TRUE(fresh.isNewFile());
    writeData(fresh, "");
    // Completing a write of no bytes must still create the file; file_size throws if the path is
    // missing.
    EXPECT_EQ(std::filesystem::file_size(path("fresh")), 0u);
}

// Taking back restores the earlier content, or removes the path if there was none, but leaves
// alone a file that someone else has put there since.
TEST_F(DiskFiles, ACompleteWriteCanBeTakenBack)
{
    struct Case {
        const char* name;
        bool existed;
        bool replacedMeanwhile; // another file took the path after the write
        const char* after;      // what the path holds in the end; null: nothing
    };
    const Case cases[] = {
        {"replaced", true, false, "old"},
        {"created", false, false, nullptr},
        {"taken over", false, true, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = path("file");
        std::filesystem::remove(p);
        if (c.existed)
            put(p, "old");
        DataFile file(p.c_str(), OpenMode_Write, FileStore::Disk);
        writeData(file, "new");
        EXPECT_EQ(get(p), "new");
        if (c.replacedMeanwhile) {
            put(path("other"), "other");
            // A rename puts a different file at the path. Calling put on p would only rewrite the
            // same one and not test the case.
            std::filesystem::rename(path("other"), p);
        }
        EXPECT_EQ(file.takeBackDiskWrite(), ContRes_Success);
        EXPECT_EQ(std::filesystem::exists(p), c.after != nullptr);
        if (c.after != nullptr)
            EXPECT_EQ(get(p), c.after);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"file"}); // no second names left

    // Reads and table files have nothing to take back.
    DataFile read(path("file").c_str(), OpenMode_Read, FileStore::Disk);
    EXPECT_EQ(read.takeBackDiskWrite(), ContRes_Success);
    EXPECT_TRUE(std::filesystem::exists(path("file")));
}

// A failed open shows in getResult, and openData then returns null. Only a missing file opened for
// reading gets FileNotFound; a missing parent folder gives OpenError in the writing modes.
TEST_F(DiskFiles, FilesThatCannotBeOpened)
{
    std::filesystem::create_directory(path("folder"));
    // A named pipe nobody writes to: opening it must not wait for a writer.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::uint32_t mode;
        std::uint32_t result;
    };
    const Case cases[] = {
        {path("missing"), OpenMode_Read, ContRes_FileNotFound},
        {path("folder"), OpenMode_Read, ContRes_OpenError},
        {path("folder"), OpenMode_Write, ContRes_OpenError},
        {path("pipe"), OpenMode_Read, ContRes_OpenError},
        {path("pipe"), OpenMode_ReadWrite, ContRes_OpenError},
        {path("none/file"), OpenMode_Write, ContRes_OpenError},
        {path("none/file"), OpenMode_ReadWrite, ContRes_OpenError},
        {"", OpenMode_Read, ContRes_OpenError},
        {path("file"), 7, ContRes_OpenError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.mode));
        DataFile file(c.path.c_str(), c.mode, FileStore::Disk);
        EXPECT_EQ(file.getResult(), c.result);
        EXPECT_FALSE(file.isOpened());
        EXPECT_EQ(file.openData(), nullptr);
    }
    // Failed opens must leave nothing behind, neither a temporary name nor "file". The extra
    // parentheses keep the macro from splitting its argument at the comma.
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "pipe"}));
}
