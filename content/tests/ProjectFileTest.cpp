#include "content/ProjectFile.h"
#include "content/File.h"
#include "content/Server.h"
#include "platform/byteorder/ByteOrder.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

using TestSupport::Bytes;
using Entries = std::vector<ProjectFile::EntryElement>;

// Gives exactly size bytes: a shorter string is padded with zeros and a longer one is cut. So
// text("abc", 4) ends in a zero byte, while text("EVCE", 4) has no terminator, as a chunk id
// needs.
Bytes text(const char* s, std::size_t size)
{
    Bytes bytes(size, 0);
    std::memcpy(bytes.data(), s, std::min(size, std::strlen(s)));
    return bytes;
}

Bytes be32(std::uint32_t v)
{
    Bytes bytes(4);
    ByteOrder::storeBE32(bytes.data(), v);
    return bytes;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The braces pick the iterator-pair constructor, since pointers cannot be list elements of a byte
// vector; the result is a copy that outlives the Data.
Bytes bytesOf(const Data& data)
{
    return {data.getData(), data.getData() + data.getSize()};
}

// Builds a read buffer of exactly the given length. The copy is skipped for empty input, because
// an empty vector's data() may be null; the truncation test starts with that case.
Data bufferOf(const Bytes& bytes)
{
    Data data(OpenMode_Read, bytes.size());
    if (!bytes.empty())
        std::memcpy(data.getData(), bytes.data(), bytes.size());
    return data;
}

// A server with a wave memory of numbered images and no contents model:
// every entry gets the data file name of its number.
class TestServer : public Server {
public:
    // Presets and user contents get separate directories below the same root, so the fixture can
    // keep each test's files apart by choosing the root.
    explicit TestServer(const std::string& root)
        : Server(root + "/presets", root + "/user")
    {
    }

    // Recording the number before naming the file lets a test tell whether a load got as far as
    // asking the server about a content. The new name is written into the caller's entry, so the
    // entry list passed to a load changes.
    std::uint32_t setEntryInformation(std::uint32_t type, ProjectFile::EntryElement& entry) override
    {
        recorded.push_back(entry.number);
        createDataFilename(type, entry.number, entry.fileName);
        return ContRes_Success;
    }
    bool getCancelFlag(std::uint32_t) const override { return cancel; }
    // Keeps the whole sequence of values but just the latest result, so lastResult belongs to
    // progress.back().
    void sendSaveProgress(std::uint32_t, std::uint32_t, std::uint32_t value, std::uint32_t result, bool) override
    {
        progress.push_back(value);
        lastResult = result;
    }
    // Answers success and leaves the data as it is, so waveform numbers inside a loaded content
    // stay as stored.
    std::uint32_t exchangeWaveformNumber(Data&, const std::map<std::uint32_t, std::uint32_t>&) override
    {
        return ContRes_Success;
    }
    // Each key bank names its image by the wave id at offset 60.
    std::uint32_t getWaveInfoFromKeybank(WaveformData& waveform, std::vector<ProjectFile::_WaveInfo>& infos) override
    {
        // One info is appended per key bank, in bank order; setWaveInfoToKeybank relies on that
        // order to pair them again. An id that has no entry in memory makes at() throw, so a test
        // must register each image its key banks name, even an empty one.
        for (std::uint16_t i = 0; i < waveform.getKeybankSum(); ++i) {
            WaveformData::Keybank keybank;
            waveform.getKeybank(keybank, i);
            ProjectFile::_WaveInfo info;
            info.waveId = keybank.getU32(WaveformData::Keybank::Offset_WaveIdLeft);
            // An empty image still needs a size, or the bundle would reserve no room for it;
            // silentSize supplies one, as with 9000 in the test for unfilled images.
            info.size = memory.at(info.waveId).empty() ? silentSize : memory.at(info.waveId).size();
            infos.push_back(info);
        }
        return ContRes_Success;
    }
    // Writes the wave id of info i into key bank i and stops at the shorter of the two, so surplus
    // banks keep their old id and surplus infos are ignored.
    std::uint32_t setWaveInfoToKeybank(WaveformData& waveform,
                                       const std::vector<ProjectFile::_WaveInfo>& infos) override
    {
        for (std::uint16_t i = 0; i < waveform.getKeybankSum() && i < infos.size(); ++i) {
            WaveformData::Keybank keybank;
            waveform.getKeybank(keybank, i);
            keybank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, infos[i].waveId);
            // The bank was edited in a local object, so it has to be stored back for the waveform
            // to change.
            waveform.setKeybank(keybank, i);
        }
        return ContRes_Success;
    }
    // Reads a slice of the image; offset plus size must stay within it, which holds as long as the
    // caller keeps to the size reported by getWaveInfoFromKeybank.
    std::uint32_t receiveWaveImageFromMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                             std::uint64_t offset) override
    {
        // A memory without data for an image (as on this platform) moves
        // nothing and still succeeds.
        if (!memory.at(waveId).empty())
            std::memcpy(data, memory.at(waveId).data() + offset, size);
        return ContRes_Success;
    }
    std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                        std::uint64_t offset) override
    {
        Bytes& image = received[waveId];
        // An image may arrive in several pieces, but they must follow each other without gap or
        // overlap: after 4096 bytes the next offset has to be 4096. Sending an image again without
        // clearing received first therefore fails here.
        EXPECT_EQ(image.size(), offset);
        image.insert(image.end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        return ContRes_Success;
    }

    // The result is used as a prefix: callers append a file name or "*" to it directly, with no
    // separator of their own.
    std::string dir(std::uint32_t type)
    {
        std::string out;
        getWorkDirectory(out, type);
        return out;
    }
    // Any earlier file of that name is removed first, so the test does not depend on how setFile
    // treats an existing one.
    void putFile(std::uint32_t type, const std::string& name, const Bytes& bytes)
    {
        const std::string p = dir(type) + name;
        File::remove(p.c_str());
        File::setFile(p.c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A file that cannot be opened gives empty bytes, the same answer as an empty file, so
    // comparing with non-empty data also proves that the file exists.
    Bytes fileBytes(std::uint32_t type, const std::string& name)
    {
        DataFile file((dir(type) + name).c_str(), OpenMode_Read);
        std::unique_ptr<Data> data(file.openData());
        return data ? bytesOf(*data) : Bytes{};
    }

    // Answers getCancelFlag for whatever id is asked; set it before calling write, since nothing
    // changes it during a save.
    bool cancel = false;
    std::vector<std::uint32_t> progress;
    std::uint32_t lastResult = 0;
    // Numbers in the order setEntryInformation was called; an empty list after a load means it was
    // refused before any entry was handled.
    std::vector<std::uint32_t> recorded;
    std::map<std::uint32_t, Bytes> memory; // an empty image moves no data
    std::uint64_t silentSize = 0;          // the size the key bank gives it
    // Images as sent to wave memory, keyed by the new wave id and built up piece by piece.
    std::map<std::uint32_t, Bytes> received;
};

// Sets just the three fields these tests vary; the rest keep the defaults of _ContentInfo.
_ContentInfo content(std::uint32_t number, const char* name, const char* fileName)
{
    _ContentInfo info;
    info.number = number;
    info.name = name;
    info.fileName = fileName;
    return info;
}

class Bundle : public ::testing::Test {
protected:
    void TearDown() override { File::remove((m_root + "/*").c_str()); }

    // Writes a bundle of the kinds in lists, in order; answers the first
    // failing save's result in saveResult.
    Bytes write(const std::vector<std::pair<std::uint32_t, std::vector<_ContentInfo>>>& lists,
                std::uint32_t* saveResult = nullptr)
    {
        // The buffer is declared outside the inner block so that it outlives the ProjectFile,
        // which holds a pointer to it. The block ends the writer's life before the bytes are
        // taken, so whatever it does on destruction is included.
        Data buffer;
        {
            std::uint32_t result = 0;
            ProjectFile bundle(&buffer, OpenMode_Write, &server, 7, result);
            EXPECT_EQ(result, ContRes_Success);
            for (const auto& [type, list] : lists) {
                const std::uint32_t r = bundle.saveContentData(type, list);
                // The caller must set saveResult to success beforehand, because a value that
                // already holds a failure is kept. Later lists are still saved after a failure.
                if (saveResult != nullptr && r != ContRes_Success && *saveResult == ContRes_Success)
                    *saveResult = r;
            }
        }
        return bytesOf(buffer);
    }

    // Must be declared before server, which is built from it: members are initialised in
    // declaration order. Using the test's name gives each test its own directory.
    std::string m_root = std::string("/pf/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    TestServer server{m_root};
};

const Bytes kVoiceData = {'v', 'o', 'i', 'c', 'e', '-', 'd', 'a', 't', 'a'};

// Exact bytes of a bundle with voice 5, 161 bytes long. The header takes 64 bytes and the
// directory 16, so the entry chunk starts at 80; its 8 bytes of id and size plus 43 of content end
// at 131, where the data chunk starts. The 43 are a 4-byte count, an 8-byte record head and 31
// bytes of record. The entry's data offset 12 counts from the start of the data chunk, so its data
// record begins at 143.
const Bytes kOneVoiceBundle = cat({
    text("CORVEL-JSFC", 16),
    text("3.0.1", 16),
    be32(16),
    Bytes(28, 0xFF),
    // directory
    text("EVCE", 4),
    be32(80),
    text("DVCE", 4),
    be32(131),
    // entry chunk at 80, 51 bytes
    text("EVCE", 4),
    be32(43),
    be32(1),
    text("Entr", 4),
    be32(31),
    Bytes{0x03, 0xE8, 0x03, 0xE8},
    be32(10),
    be32(0),
    be32(12),
    be32(5),
    Bytes{0},
    text("abc", 4),
    text("x.vce", 6),
    // data chunk at 131
    text("DVCE", 4),
    be32(22),
    be32(1),
    text("Data", 4),
    be32(10),
    kVoiceData,
});

} // namespace

TEST_F(Bundle, EmptyBundleIsTheHeaderAlone)
{
    const Bytes bytes = write({});
    EXPECT_EQ(bytes, cat({text("CORVEL-JSFC", 16), text("3.0.1", 16), be32(0), Bytes(28, 0xFF)}));
    ASSERT_FALSE(server.progress.empty());
    EXPECT_EQ(server.progress.back(), ProgressValue_End);
    // Integer division comes first: 1000 / 6 is 166, so the first value is 332, whereas 2 * 1000 /
    // 6 would give 333.
    EXPECT_EQ(server.progress.front(), 2u * (1000 / 6));

    Data buffer = bufferOf(bytes);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
    EXPECT_EQ(result, ContRes_Success);
    Entries entries;
    EXPECT_EQ(bundle.getEntryList(entries, ContType_Voice, ContentNumber_All), ContRes_Success);
    EXPECT_TRUE(entries.empty());
    // The version text "3.0.1" in the header reads back as format number 5.
    EXPECT_EQ(bundle.getFormatVersion(), 5u);
}

TEST_F(Bundle, OneVoiceHasTheExactLayoutAndReadsBack)
{
    server.putFile(ContType_Voice, "x.vce", kVoiceData);
    const Bytes bytes = write({{ContType_Voice, {content(5, "abc", "x.vce")}}});
    EXPECT_EQ(bytes, kOneVoiceBundle);

    Data buffer = bufferOf(bytes);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 2, result);
    ASSERT_EQ(result, ContRes_Success);
    Entries entries;
    ASSERT_EQ(bundle.getEntryList(entries, ContType_Voice, 5u), ContRes_Success);
    ASSERT_EQ(entries.size(), 1u);
    const ProjectFile::EntryElement& voice = entries[0];
    EXPECT_EQ(voice.name, "abc");
    EXPECT_EQ(voice.number, 5u);
    EXPECT_EQ(voice.fileName, "x.vce");
    EXPECT_EQ(voice.userId, 1000);
    EXPECT_EQ(voice.groupId, 1000);
    EXPECT_EQ(voice.dataSize, 10u);
    // The file stores the offset relative to the data chunk, but the entry holds the absolute
    // position: 131 + 12 = 143, where the "Data" tag stands.
    EXPECT_EQ(voice.dataOffset, 131u + 12);
    EXPECT_EQ(bundle.getContentNumber(ContType_Voice, "x.vce"), 5u);
    // An unknown file name and a kind the bundle does not hold give the same void number, not an
    // error.
    EXPECT_EQ(bundle.getContentNumber(ContType_Voice, "y.vce"), ContentNumber_Void);
    EXPECT_EQ(bundle.getContentNumber(ContType_Song, "x.vce"), ContentNumber_Void);

    // Loading writes the content under the name the server gives it.
    File::remove((server.dir(ContType_Voice) + "*").c_str());
    // The directory was emptied just before, so the file found afterwards can come from this load
    // alone. Number 5 becomes "000005-Voice.vce", and the entry's own fileName is updated to
    // match.
    EXPECT_EQ(bundle.loadVoiceData(entries, {}), ContRes_Success);
    EXPECT_EQ(server.fileBytes(ContType_Voice, "000005-Voice.vce"), kVoiceData);
    EXPECT_EQ(entries[0].fileName, "000005-Voice.vce");
}

TEST_F(Bundle, EntryQueries)
{
    for (std::uint32_t n : {1u, 2u, 3u, 9u})
        server.putFile(ContType_Song, "s" + std::to_string(n), Bytes(n, 0x55));
    const Bytes bytes =
        write({{ContType_Song,
                {content(1, "a", "s1"), content(2, "b", "s2"), content(3, "c", "s3"), content(9, "d", "s9")}}});
    Data buffer = bufferOf(bytes);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
    ASSERT_EQ(result, ContRes_Success);

    Entries list;
    // The range includes both ends: 2 to 9 matches 2, 3 and 9, and the numbers between that do not
    // exist are passed over.
    EXPECT_EQ(bundle.getEntryList(list, ContType_Song, 2u, 9u), ContRes_Success);
    EXPECT_EQ(list.size(), 3u);
    list.clear();
    // Numbers in the set that the bundle lacks, here 77, are skipped without an error.
    EXPECT_EQ(bundle.getEntryList(list, ContType_Song, std::set<std::uint32_t>{1, 9, 77}), ContRes_Success);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].number, 9u);
    // A single number that is not found in a kind the bundle has answers DoNothing, while the same
    // question about an absent kind succeeds. Neither touches the list.
    EXPECT_EQ(bundle.getEntryList(list, ContType_Song, 4u), ContRes_DoNothing);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(bundle.getEntryList(list, ContType_Remote, 4u), ContRes_Success);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(bundle.getEntryList(list, ContType_Song, ContentNumber_All), ContRes_Success);
    // Queries append instead of replacing: the two entries from before plus all four songs make
    // six. Callers that want a fresh answer must clear the list first.
    EXPECT_EQ(list.size(), 6u);

    // A read container cannot be saved into.
    EXPECT_EQ(bundle.saveContentData(ContType_Song, {}), ContRes_PermissionDenied);
}

TEST_F(Bundle, EveryTruncationIsRefused)
{
    // Runs over the lengths 0 to 160, so the cut falls once inside or at the edge of each field,
    // and the complete bundle is left out.
    for (std::size_t size = 0; size < kOneVoiceBundle.size(); ++size) {
        Data buffer = bufferOf(Bytes(kOneVoiceBundle.begin(), kOneVoiceBundle.begin() + static_cast<long>(size)));
        std::uint32_t result = 0;
        ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
        EXPECT_NE(result, ContRes_Success) << "cut at " << size;
    }
}

TEST_F(Bundle, CorruptBundlesAreRefused)
{
    // Overwrites bytes in a copy without growing it, so the patch must end within the 161 bytes.
    // The offsets in the table follow the layout above: 84 is the entry chunk's size, 96 the
    // record's length, 104 the data size and 112 the data offset.
    const auto patched = [](std::size_t offset, const Bytes& with) {
        Bytes bytes = kOneVoiceBundle;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(offset));
        return bytes;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"magic", patched(10, Bytes{'D'})},
        {"huge directory", patched(32, be32(0xFFFFFFF0))},
        {"entry chunk id", patched(80, text("EPFM", 4))},
        {"entry chunk size", patched(84, be32(0x7FFFFFFF))},
        {"entry count", patched(88, be32(0xFFFFFFFF))},
        {"record tag", patched(92, text("Entx", 4))},
        {"record length", patched(96, be32(0xFFFFFF00))},
        {"data size", patched(104, be32(11))},
        {"data offset", patched(112, be32(0x7FFFFF00))},
        {"name without end", patched(96, be32(23))},
    };
    // Each case must give this particular error. For "name without end" the length 23 ends the
    // record at 123, after "ab", so the name's terminator lies outside it; for "data size" the
    // entry claims 11 bytes while the data record holds 10.
    for (const auto& c : cases) {
        Data buffer = bufferOf(c.bytes);
        std::uint32_t result = 0;
        ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
        EXPECT_EQ(result, ContRes_BadFileFormat) << c.what;
    }

    // Data records are checked when their content is loaded.
    {
        Data damaged = bufferOf(patched(143, text("Dada", 4)));
        std::uint32_t result = 0;
        ProjectFile bundle(&damaged, OpenMode_Read, &server, 1, result);
        // Opening succeeds although the record tag at 143 is damaged, so the refusal must come
        // from the load, and before the server is asked to name any entry.
        ASSERT_EQ(result, ContRes_Success);
        Entries entries;
        bundle.getEntryList(entries, ContType_Voice, ContentNumber_All);
        EXPECT_EQ(bundle.loadVoiceData(entries, {}), ContRes_BadFileFormat);
        EXPECT_TRUE(server.recorded.empty());
    }

    // Whatever a single damaged byte does, reading never runs wild (the
    // sanitizers watch), and a refused bundle offers no entry.
    for (std::size_t i = 0; i < kOneVoiceBundle.size(); ++i) {
        Bytes bytes = kOneVoiceBundle;
        bytes[i] ^= 0xFF;
        Data buffer = bufferOf(bytes);
        std::uint32_t result = 0;
        ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
        Entries entries;
        // Entries are requested even when the bundle was refused, as a careless caller might do;
        // the list must then stay empty. Some damaged bytes, such as those in a name, may still
        // leave a readable bundle, and for these the load is run too.
        bundle.getEntryList(entries, ContType_Voice, ContentNumber_All);
        if (result == ContRes_Success)
            bundle.loadVoiceData(entries, {});
        else
            EXPECT_TRUE(entries.empty()) << "byte " << i << " damaged";
    }
}

TEST_F(Bundle, VersionsAndUnknownDirectoryItems)
{
    Bytes bytes = kOneVoiceBundle;
    // Copies five characters and leaves the zero after them in place. An unknown higher version is
    // read as the newest format, 5, and not refused.
    std::memcpy(bytes.data() + 16, "9.9.9", 5);
    Data buffer = bufferOf(bytes);
    std::uint32_t result = 0;
    ProjectFile future(&buffer, OpenMode_Read, &server, 1, result);
    EXPECT_EQ(result, ContRes_Success);
    EXPECT_EQ(future.getFormatVersion(), 5u);

    std::memcpy(bytes.data() + 16, "2.0.0", 6);
    Data older = bufferOf(bytes);
    ProjectFile old(&older, OpenMode_Read, &server, 1, result);
    EXPECT_EQ(result, ContRes_Success);
    EXPECT_EQ(old.getFormatVersion(), 3u);

    // A directory item of no known kind is skipped, and a kind that then
    // lacks its data chunk is ignored.
    for (const char* id : {"XVCE", "DQQQ"}) {
        // Offset 72 holds the id of the second directory item, DVCE. Once it is renamed, the voice
        // entries have no data chunk, so the kind is dropped while the bundle itself still opens.
        Bytes skipped = kOneVoiceBundle;
        std::memcpy(skipped.data() + 72, id, 4);
        Data data = bufferOf(skipped);
        ProjectFile bundle(&data, OpenMode_Read, &server, 1, result);
        EXPECT_EQ(result, ContRes_Success) << id;
        Entries entries;
        EXPECT_EQ(bundle.getEntryList(entries, ContType_Voice, ContentNumber_All), ContRes_Success);
        EXPECT_TRUE(entries.empty()) << id;
    }
}

TEST_F(Bundle, MissingDataFiles)
{
    // Voices may be stored without data; a remote cannot.
    std::uint32_t saveResult = ContRes_Success;
    const Bytes voices = write({{ContType_Voice, {content(5, "v", "missing.vce")}}}, &saveResult);
    EXPECT_EQ(saveResult, ContRes_Success);
    Data buffer = bufferOf(voices);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
    ASSERT_EQ(result, ContRes_Success);
    Entries entries;
    bundle.getEntryList(entries, ContType_Voice, ContentNumber_All);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dataSize, 0u);
    // An empty content is only recorded.
    EXPECT_EQ(bundle.loadVoiceData(entries, {}), ContRes_Success);
    // The number is recorded although there was no data to write, so a voice without data still
    // gets its entry on the server.
    EXPECT_EQ(server.recorded, std::vector<std::uint32_t>{5});

    // A content that cannot be stored fails the save instead of vanishing.
    server.putFile(ContType_Remote, "r1", Bytes{1});
    saveResult = ContRes_Success;
    const Bytes remotes =
        write({{ContType_Remote, {content(1, "r", "r1"), content(2, "lost", "missing.rmt")}}}, &saveResult);
    EXPECT_EQ(saveResult, ContRes_FileNotFound);
    // One remote that cannot be stored drops the whole kind, including the one whose file exists:
    // 64 bytes is the bare header.
    EXPECT_EQ(remotes.size(), 64u);

    // An empty list removes a kind again.
    server.putFile(ContType_Song, "s", Bytes{1});
    // The second save of a kind replaces the first, so an empty list leaves nothing but the
    // header.
    EXPECT_EQ(write({{ContType_Song, {content(1, "s", "s")}}, {ContType_Song, {}}}).size(), 64u);
}

TEST_F(Bundle, WaveImagesPairWithTheirWaveformsByNumber)
{
    // Two waveforms whose single key banks use images 101 and 102.
    for (std::uint32_t n : {1u, 2u}) {
        WaveformData waveform;
        WaveformData::Keybank keybank;
        keybank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, 100 + n);
        waveform.addKeybank(keybank);
        server.putFile(ContType_Waveform, "w" + std::to_string(n), bytesOf(waveform));
        // The images differ in length and fill, 5000 ones and 10000 twos, so a swap between them
        // would show in either.
        server.memory[100 + n] = Bytes(5000 * n, static_cast<unsigned char>(n));
    }
    const std::vector<_ContentInfo> waveforms = {content(1, "one", "w1"), content(2, "two", "w2")};
    // The wave-image list comes in another order than the waveforms.
    const std::vector<_ContentInfo> images = {content(2, "", "i2"), content(1, "", "i1")};
    std::uint32_t saveResult = ContRes_Success;
    const Bytes bytes = write({{ContType_Waveform, waveforms}, {ContType_WaveImage, images}}, &saveResult);
    ASSERT_EQ(saveResult, ContRes_Success);
    EXPECT_EQ(server.progress.back(), ProgressValue_End);

    Data buffer = bufferOf(bytes);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
    ASSERT_EQ(result, ContRes_Success);
    Entries waves;
    Entries waveImages;
    bundle.getEntryList(waves, ContType_Waveform, ContentNumber_All);
    bundle.getEntryList(waveImages, ContType_WaveImage, ContentNumber_All);
    ASSERT_EQ(waveImages.size(), 2u);
    // Entries keep the order of the saved list, not of the numbers, so index 0 is image 2 and
    // index 1 is image 1; the checks and the damage below depend on it.
    EXPECT_EQ(waveImages[0].number, 2u);
    ASSERT_EQ(waveImages[0].waveInfos.size(), 1u);
    EXPECT_EQ(waveImages[0].waveInfos[0].size, 10000u);
    // The record is 8 bytes longer than the image itself: 4 + 4 + 10000 = 10008.
    EXPECT_EQ(waveImages[0].dataSize, 4u + 4 + 10000);

    // The loader gives each image a place in wave memory.
    for (ProjectFile::EntryElement& image : waveImages)
        image.waveInfos[0].waveId = 200 + image.number;
    // The saved source files go first, so the waveform opened below can only be the one the load
    // wrote.
    File::remove((server.dir(ContType_Waveform) + "*").c_str());
    ASSERT_EQ(bundle.loadWaveData(waves, waveImages), ContRes_Success);
    EXPECT_EQ(server.received[201], server.memory[101]);
    EXPECT_EQ(server.received[202], server.memory[102]);

    // The loaded waveform's key bank now names the image's new place.
    WaveformFile file((server.dir(ContType_Waveform) + "0002-Waveform.wfm").c_str(), OpenMode_Read);
    std::unique_ptr<WaveformData> loaded(file.openWaveformData());
    ASSERT_TRUE(loaded);
    WaveformData::Keybank keybank;
    ASSERT_EQ(loaded->getKeybank(keybank, 0), ContRes_Success);
    // Waveform 2 is second in its list while its image is first in the other; 202 here shows that
    // the pairing goes by number and not by position.
    EXPECT_EQ(keybank.getU32(WaveformData::Keybank::Offset_WaveIdLeft), 202u);

    // One waveform against two images: the counts must agree for a load.
    Entries lonely(1, waves[0]);
    EXPECT_EQ(bundle.loadWaveData(lonely, waveImages), ContRes_BadFileFormat);

    // Image entries that do not describe their records are refused before
    // any wave reaches the wave memory, and already by the load's check,
    // which runs before the load removes a waveform.
    const std::map<std::uint32_t, Entries> whole{{ContType_Waveform, waves}, {ContType_WaveImage, waveImages}};
    EXPECT_EQ(bundle.checkLoadData(whole), ContRes_Success);
    const struct {
        const char* what;
        void (*damage)(Entries&);
    } damaged[] = {
        {"wave size", [](Entries& list) { list[1].waveInfos[0].size -= 1; }},
        {"wave count", [](Entries& list) { list[1].waveInfos.push_back(list[1].waveInfos[0]); }},
    };
    for (const auto& d : damaged) {
        Entries changed = waveImages;
        d.damage(changed);
        // Drops the images of the earlier good load, which would otherwise hide whether this one
        // sent anything.
        server.received.clear();
        EXPECT_EQ(bundle.loadWaveData(waves, changed), ContRes_BadFileFormat) << d.what;
        EXPECT_TRUE(server.received.empty()) << d.what;
        const std::map<std::uint32_t, Entries> checked{{ContType_Waveform, waves}, {ContType_WaveImage, changed}};
        EXPECT_EQ(bundle.checkLoadData(checked), ContRes_BadFileFormat) << d.what;
    }
}

TEST_F(Bundle, ImagesTheWaveMemoryDoesNotFillAreZeros)
{
    // Image 101 is filled; image 102, written after it, is not: the bytes of
    // 102 in the bundle must not be left over from 101 or the stack.
    for (std::uint32_t n : {1u, 2u}) {
        WaveformData waveform;
        WaveformData::Keybank keybank;
        keybank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, 100 + n);
        waveform.addKeybank(keybank);
        server.putFile(ContType_Waveform, "w" + std::to_string(n), bytesOf(waveform));
    }
    server.memory[101] = Bytes(5000, 0xAA);
    server.memory[102] = Bytes();
    // The silent image is longer than the 5000 bytes of the one before it, so the check covers
    // both the stretch a reused buffer would have filled and the part beyond it.
    server.silentSize = 9000;
    std::uint32_t saveResult = ContRes_Success;
    const Bytes bytes = write({{ContType_Waveform, {content(1, "one", "w1"), content(2, "two", "w2")}},
                               {ContType_WaveImage, {content(1, "", "i1"), content(2, "", "i2")}}},
                              &saveResult);
    ASSERT_EQ(saveResult, ContRes_Success);

    Data buffer = bufferOf(bytes);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
    ASSERT_EQ(result, ContRes_Success);
    Entries waves, images;
    bundle.getEntryList(waves, ContType_Waveform, ContentNumber_All);
    bundle.getEntryList(images, ContType_WaveImage, ContentNumber_All);
    for (ProjectFile::EntryElement& image : images)
        image.waveInfos.at(0).waveId = 200 + image.number;
    ASSERT_EQ(bundle.loadWaveData(waves, images), ContRes_Success);
    EXPECT_EQ(server.received[201], Bytes(5000, 0xAA));
    // The reader gets the full 9000 bytes the key bank promised, all zero, even though the memory
    // delivered nothing for them.
    EXPECT_EQ(server.received[202], Bytes(9000, 0x00));
}

TEST_F(Bundle, WaveformsAndImagesMustBalance)
{
    // A waveform without key banks names no image, so the server's memory map can stay empty in
    // this test.
    WaveformData waveform;
    server.putFile(ContType_Waveform, "w1", bytesOf(waveform));
    server.putFile(ContType_Waveform, "w2", bytesOf(waveform));
    const std::vector<_ContentInfo> waveforms = {content(1, "one", "w1"), content(2, "two", "w2")};

    // An image for a waveform the bundle does not hold fails its save.
    std::uint32_t saveResult = ContRes_Success;
    write({{ContType_Waveform, waveforms}, {ContType_WaveImage, {content(3, "", "i3")}}}, &saveResult);
    EXPECT_EQ(saveResult, ContRes_InvalidParameter);

    // A waveform saved without its image is not written as a bundle that
    // its own reader would refuse.
    server.progress.clear();
    const Bytes unbalanced = write({{ContType_Waveform, waveforms}, {ContType_WaveImage, {content(1, "", "i1")}}});
    // The imbalance is reported through the server's progress call when the bundle is finished,
    // and the buffer stays empty, without even a header.
    EXPECT_EQ(server.progress.back(), ProgressValue_ErrorEnd);
    EXPECT_EQ(server.lastResult, ContRes_InvalidParameter);
    EXPECT_TRUE(unbalanced.empty());

    // A bundle from elsewhere with two waveforms and one wave image is
    // refused as a whole.
    const Bytes balanced =
        write({{ContType_Waveform, waveforms}, {ContType_WaveImage, {content(1, "", "i1"), content(2, "", "i2")}}});
    Data check = bufferOf(balanced);
    std::uint32_t result = 0;
    ProjectFile(&check, OpenMode_Read, &server, 1, result);
    // The untouched bundle must open first; otherwise the refusal below could have another cause
    // than the patched byte.
    ASSERT_EQ(result, ContRes_Success);
    Bytes patched = balanced;
    // The directory lists EWFM then EWIM; the EWIM chunk's count follows its
    // id and size.
    const std::uint32_t ewim = ByteOrder::loadBE32(&patched[76]);
    ASSERT_EQ(std::memcmp(patched.data() + 72, "EWIM", 4), 0);
    // The count is big-endian at offsets 8 to 11 of the chunk, so its low byte is at 11; writing 1
    // there turns two images into one.
    patched[ewim + 11] = 1;
    Data buffer = bufferOf(patched);
    ProjectFile(&buffer, OpenMode_Read, &server, 1, result);
    EXPECT_EQ(result, ContRes_BadFileFormat);
}

TEST_F(Bundle, CancelBeforeWritingEndsWithSuccess)
{
    server.cancel = true;
    server.putFile(ContType_Voice, "x.vce", kVoiceData);
    const Bytes bytes = write({{ContType_Voice, {content(5, "abc", "x.vce")}}});
    // Nothing is written on cancel, not even the header, yet the last result is success: callers
    // must tell a cancel by the end value, not by the result.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(server.progress.back(), ProgressValue_CancelEnd);
    EXPECT_EQ(server.lastResult, ContRes_Success);
}

TEST_F(Bundle, ModelDataKindsNeedTheirWriter)
{
    // The base class has no writer for model data: the save reports it.
    std::uint32_t saveResult = ContRes_Success;
    write({{ContType_Extra25, {content(0, "m", "")}}}, &saveResult);
    // saveContentData itself accepts the kind; the fault shows later, as the last progress value
    // and result sent to the server.
    EXPECT_EQ(saveResult, ContRes_Success);
    EXPECT_EQ(server.progress.back(), ProgressValue_ErrorEnd);
    EXPECT_EQ(server.lastResult, ContRes_WriteError);

    std::uint32_t result = 0;
    Data buffer;
    // A bundle is either read or written, so a combined mode is refused at construction.
    ProjectFile readWrite(&buffer, OpenMode_ReadWrite, &server, 1, result);
    EXPECT_EQ(result, ContRes_UnknownError);
    // This writer is given a path instead of a buffer; saving a content into it is then refused as
    // an invalid parameter.
    ProjectFile noBuffer("x.Q6A", OpenMode_Write, &server, 1, result);
    EXPECT_EQ(noBuffer.saveContentData(ContType_Voice, {content(1, "a", "a")}), ContRes_InvalidParameter);
}

// A damaged bundle whose voice kind reads before a later fault refuses the
// whole: the refusal must not leave the voices behind.
const Bytes kVoicesThenDamagedSong = {
    0x43, 0x4F, 0x52, 0x56, 0x45, 0x4C, 0x2D, 0x4A, 0x53, 0x46, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x33, 0x2E, 0x30,
    0x2E, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x72, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1C, 0x00, 0xFF, 0xFF, 0xFF, 0x43, 0x45, 0x00, 0x00, 0x00, 0x60, 0x45,
    0x53, 0x4E, 0x47, 0x00, 0x00, 0x00, 0xB8, 0x44, 0x56, 0x43, 0x45, 0x00, 0x00, 0x00, 0x3D, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x0C, 0x45, 0x56, 0x43, 0x45, 0x00, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x02, 0x45, 0x6E, 0x74,
    0x72, 0x00, 0x00, 0x00, 0x1F, 0x03, 0xE8, 0x03, 0xE8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x55, 0x05, 0x00, 0x65, 0x00, 0x45, 0x6E, 0x74, 0x72, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x73, 0x00, 0x73, 0x31, 0x00, 0x44, 0x56, 0x63, 0x65, 0x2D, 0x64, 0x61,
    0x74, 0x61, 0x44, 0x61, 0x74, 0x61, 0x00, 0x74, 0x61, 0x00, 0x61, 0x00, 0x00, 0x00, 0x01, 0x55,
};

TEST_F(Bundle, RefusedBundleLeavesNoKindHalfLoaded)
{
    Data buffer = bufferOf(kVoicesThenDamagedSong);
    std::uint32_t result = 0;
    ProjectFile bundle(&buffer, OpenMode_Read, &server, 1, result);
    EXPECT_NE(result, ContRes_Success);
    // Walks through all kinds between the two constants, not just voices and songs. Each query
    // must succeed and add nothing, so a refused bundle looks the same as an empty one.
    for (std::uint32_t type = ContType_Template; type <= ContType_Extra42; ++type) {
        Entries entries;
        EXPECT_EQ(bundle.getEntryList(entries, type, ContentNumber_All), ContRes_Success);
        EXPECT_TRUE(entries.empty()) << "kind " << type;
    }
    // Looking up a number by file name is a second way to the entries and must find nothing
    // either.
    EXPECT_EQ(bundle.getContentNumber(ContType_Voice, "e"), ContentNumber_Void);
}
