/*
 * Checks the WAV and AIFF classes from two sides: bytes built by hand are stored and parsed, and
 * files produced through the setters are compared with hand-built bytes, then read back. A writer
 * is given its format and instrument values first, then the sample length, then
 * initImageReadWrite, and only then image data. Most files live under a per-test path in File's
 * own store, while two tests use the disk. Sizes handed to readImage and writeImage are in-out
 * values, so callers reload them before each call. The tests at the top cover just the numeric
 * conversions that both formats lean on.
 */
#include "content/AifFile.h"
#include "content/WavFile.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ContSrv;
using TestSupport::Bytes;
using TestSupport::hex;

namespace {

// Builds file bytes field by field in an explicit byte order.
class Builder {
public:
    explicit Builder(bool bigEndian)
        : m_big(bigEndian)
    {
    }
    // Copies exactly four characters with no length or terminator, so the text must have at least
    // four.
    Builder& id(const char* text)
    {
        m_bytes.insert(m_bytes.end(), text, text + 4);
        return *this;
    }
    Builder& u8(unsigned value)
    {
        m_bytes.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    Builder& u16(unsigned value) { return put(value, 2); }
    Builder& u32(std::uint32_t value) { return put(value, 4); }
    // Adds no length and no pad byte; the caller writes both, which lets a test state a wrong size
    // on purpose.
    Builder& raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Builder& zeros(std::size_t count)
    {
        m_bytes.insert(m_bytes.end(), count, 0);
        return *this;
    }
    // Returns a reference so that begin() and end() taken from two separate calls belong to the
    // same vector, as the insert calls further down require.
    const Bytes& bytes() const { return m_bytes; }

private:
    // Emits the lowest width bytes of value and drops anything higher.
    Builder& put(std::uint32_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            // For 0x0102 with width 2, big-endian order shifts by 8 and then 0, giving 01 02;
            // little-endian order shifts by 0 and then 8, giving 02 01.
            const int shift = m_big ? 8 * (width - 1 - i) : 8 * i;
            m_bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
        return *this;
    }
    bool m_big;
    Bytes m_bytes;
};

// The form size stays 0. Tests expect files built on this header to open, so a parser that began
// to enforce that size would fail them.
Builder wavHeader()
{
    Builder b(false);
    b.id("RIFF").u32(0).id("WAVE");
    return b;
}

// Appends to the caller's builder and returns the same one, so further chunks can be chained. The
// byte rate and block size are derived: 2 channels at 44100 Hz and 16 bits give 176400 bytes per
// second and 4 bytes per frame.
Builder& fmt(Builder& b, unsigned channels, unsigned rate, unsigned bits = 16, unsigned tag = 1)
{
    return b.id("fmt ")
        .u32(16)
        .u16(tag)
        .u16(channels)
        .u32(rate)
        .u32(rate * channels * bits / 8)
        .u16(channels * bits / 8)
        .u16(bits);
}

class WaveFiles : public ::testing::Test {
protected:
    // The wildcard clears everything stored under this test's prefix. Files on disk are not
    // covered, so a test that makes them has to delete them itself.
    void TearDown() override { File::remove((m_prefix + "*").c_str()); }

    std::string path(const char* name) const { return m_prefix + name; }

    std::string put(const char* name, const Bytes& bytes)
    {
        const std::string p = path(name);
        File::setFile(p.c_str(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p;
    }

    // The buffer is sized from the stored length before reading, so a missing or extra trailing
    // byte shows up in a comparison.
    Bytes contents(const std::string& p)
    {
        File file(p.c_str(), OpenMode_Read);
        Bytes bytes(File::filesize(p.c_str()));
        file.fread(bytes.data(), 1, bytes.size());
        return bytes;
    }

    // Fetches the whole image in one call, with the samples in the requested byte order whatever
    // order the file uses.
    static Bytes readAll(GenericWaveFile& file, Endian::Type order)
    {
        file.initImageReadWrite();
        Bytes image(file.getImageSize());
        // Goes in as the room available and comes back as the bytes delivered; the resize then
        // trims the buffer to what was really read.
        std::uint64_t size = image.size();
        EXPECT_EQ(file.readImage(image.data(), size, order), ContRes_Success);
        image.resize(size);
        return image;
    }

    // Built from the running test's name, for example "/wave/AifWriteLayoutAndReadBack/", so tests
    // of this fixture can reuse names such as odd.wav without meeting each other's files.
    std::string m_prefix =
        std::string("/wave/") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
};

} // namespace

// Parameters 32 to 95 map to table indexes 0 to 63, so 64 gives index 32 and 0 cents. Values
// outside clamp to the ends: 0 reads as -50 and 255 as 50. In the other direction -100 cents
// clamps to 32.
TEST(WaveFineTune, TableAndConversionsBothWays)
{
    // The steps are uneven, -50, -49, -47, because 64 entries are spread over 100 cents; a formula
    // that replaces the table must hit these same integers.
    const std::pair<int, int> entries[] = {{0, -50}, {1, -49}, {2, -47}, {31, -1}, {32, 0}, {33, 2}, {63, 50}};
    for (auto [index, cents] : entries)
        EXPECT_EQ(FineTuneTable[static_cast<std::size_t>(index)], cents) << index;
    EXPECT_EQ(fineTuneToCents(64), 0);
    EXPECT_EQ(fineTuneToCents(0), -50);
    EXPECT_EQ(fineTuneToCents(255), 50);
    EXPECT_EQ(centsToFineTune(-50), 32);
    EXPECT_EQ(centsToFineTune(-100), 32);
    EXPECT_EQ(centsToFineTune(50), 95);
    EXPECT_EQ(centsToFineTune(0), 64);
    // An exact return for each parameter needs 64 distinct cent values; two equal neighbours in
    // the table would make one of them come back wrong.
    for (int parameter = 32; parameter <= 95; ++parameter)
        EXPECT_EQ(centsToFineTune(fineTuneToCents(static_cast<std::uint8_t>(parameter))), parameter);
}

// The mapping is not a fixed offset: 100 becomes -20, a distance of 120, while 0 becomes -95.
// Gains above the range, such as 10, clamp to 127 instead of overflowing the volume.
TEST(WaveVolume, GainRoundTrip)
{
    EXPECT_EQ(volumeToGain(100), -20);
    EXPECT_EQ(gainToVolume(-20), 100);
    EXPECT_EQ(volumeToGain(0), -95);
    EXPECT_EQ(gainToVolume(-95), 0);
    EXPECT_EQ(gainToVolume(10), 127);
    EXPECT_EQ(gainToVolume(127), 127);
}

// The ten bytes are an 80-bit extended float: a sign bit, a 15-bit exponent biased by 16383, and a
// 64-bit mantissa whose integer bit is stored.
TEST(WaveExtendedRate, DecodesEveryNormalForm)
{
    struct Case {
        const char* bytes;
        std::uint32_t rate;
    };
    // Exponent 400E means 2^15, so the first two mantissa bytes read directly as an integer: AC44
    // is 44100. With 400D the result is halved to 22050, and with 400F it doubles, so BB80, or
    // 48000, gives 96000. 5622 under 400E is 22050 without normalising. What has no whole unsigned
    // 32-bit value gives 0.
    const Case cases[] = {
        {"40 0E AC 44 00 00 00 00 00 00", 44100}, // 44,100 normalised
        {"40 0D AC 44 00 00 00 00 00 00", 22050}, // 22,050 normalised
        {"40 0E 56 22 00 00 00 00 00 00", 22050}, // the short form written here
        {"40 0C AC 44 00 00 00 00 00 00", 11025}, {"40 0F BB 80 00 00 00 00 00 00", 96000},
        {"40 0F AC 44 00 00 00 00 00 00", 88200}, {"3F FE 80 00 00 00 00 00 00 00", 0}, // 0.5 Hz
        {"C0 0E AC 44 00 00 00 00 00 00", 0},                                           // negative
        {"7F FF FF FF FF FF FF FF FF FF", 0},                                           // beyond 32 bits
    };
    for (const Case& c : cases) {
        const Bytes raw = TestSupport::fromHex(c.bytes);
        std::uint8_t bytes[10];
        // The target holds ten bytes and the copy is not bounded by it, so each case must list
        // exactly ten.
        std::copy(raw.begin(), raw.end(), bytes);
        EXPECT_EQ(decodeExtendedRate(bytes), c.rate) << c.bytes;
    }
    // The values around 65536 mark where a rate stops fitting in 16 bits. 65537 needs 17
    // significant bits, so an encoder that filled only the first two mantissa bytes would lose its
    // last one.
    for (std::uint32_t rate : {1u, 8000u, 22050u, 44100u, 65535u, 65536u, 65537u, 88200u, 96000u, 192000u}) {
        std::uint8_t bytes[10] = {};
        encodeExtendedRate(rate, bytes);
        EXPECT_EQ(decodeExtendedRate(bytes), rate);
    }
    std::uint8_t bytes[10] = {};
    encodeExtendedRate(96000, bytes);
    // 96000 is 0x17700, one bit too long for the 400E form, so the exponent rises to 400F and the
    // leading mantissa bytes become 0xBB80.
    EXPECT_EQ(hex(bytes, 10), "40 0F BB 80 00 00 00 00 00 00");
}

// The writer lives in an inner scope so that it is destroyed before the stored bytes are compared
// and the file is reopened.
TEST_F(WaveFiles, WavWriteLayoutByteForByte)
{
    const std::string p = path("out.wav");
    {
        WavFile file(p.c_str(), OpenMode_Write, 7);
        ASSERT_EQ(file.getResult(), ContRes_Success);
        file.setSampleBlockCount(2);
        file.setBitsPerSample(16);
        file.setSampleRate(44100);
        file.setCenterNote(48);
        file.setFineTune(0);
        file.setVolume(100);
        file.setNoteLow(36);
        file.setNoteHigh(72);
        file.setVelocityLow(1);
        file.setVelocityHigh(120);
        file.setLoopType(GenericWaveFile::LoopType_Forward);
        file.setLoopStartPoint(1);
        file.setLoopEndPoint(2);
        file.setSampleLength(3);
        file.setSampleLength(99); // the length is set once
        // Comes after all the setters, since the image size depends on them: 3 frames of 2
        // channels at 2 bytes make 12. The second length, 99, has no effect.
        file.initImageReadWrite();
        ASSERT_EQ(file.getImageSize(), 12u);
        // Big-endian source samples are turned round into the file's order.
        Bytes samples = TestSupport::fromHex("00 01 00 02 00 03 00 04 00 05 00 06");
        std::uint64_t size = samples.size();
        ASSERT_EQ(file.writeImage(samples.data(), size, Endian::Big), ContRes_Success);
        EXPECT_EQ(size, 12u);
        EXPECT_EQ(file.getReadWriteRemainSize(), 0u);
    }
    Builder expected(false);
    // The form size leaves out the first 8 bytes of the file. It adds the WAVE id, the fmt chunk,
    // the data header, 12 sample bytes, the inst chunk and a smpl chunk with one loop, 132 in
    // total.
    expected.id("RIFF").u32(4 + 24 + 8 + 12 + 16 + 68).id("WAVE");
    fmt(expected, 2, 44100).id("data").u32(12);
    expected.raw(TestSupport::fromHex("01 00 02 00 03 00 04 00 05 00 06 00"));
    // 0xCE is -50 as a signed byte, from fine tune 0 clamped to the lowest cents, and 0xEC is -20,
    // the gain for volume 100. The last zero fills the chunk to its stated 8 bytes.
    expected.id("inst").u32(8).u8(48).u8(0xCE).u8(0xEC).u8(36).u8(72).u8(1).u8(120).u8(0);
    // 60 is 36 fixed bytes plus 24 for one loop. After seven zero fields come the loop count and
    // an extra-data size of 0, then the loop: id, type 0 for forward, start 1, end 2, fraction and
    // play count.
    expected.id("smpl").u32(60).zeros(28).u32(1).u32(0).u32(0).u32(0).u32(1).u32(2).u32(0).u32(0);
    EXPECT_EQ(hex(contents(p)), hex(expected.bytes()));

    WavFile back(p.c_str(), OpenMode_Read, 0);
    ASSERT_EQ(back.getResult(), ContRes_Success);
    EXPECT_TRUE(back.isLoadableFormat());
    EXPECT_EQ(back.getSampleRate(), 44100u);
    EXPECT_EQ(back.getSampleBlockCount(), 2);
    EXPECT_EQ(back.getSampleLength(), 3u);
    EXPECT_EQ(back.getCenterNote(), 48);
    // Written as 0 but read as 32, because the file stores cents and the clamped -50 maps back to
    // the lowest parameter in range.
    EXPECT_EQ(back.getFineTune(), 32);
    EXPECT_EQ(back.getVolume(), 100);
    EXPECT_EQ(back.getLoopType(), GenericWaveFile::LoopType_Forward);
    EXPECT_EQ(back.getLoopStartPoint(), 1u);
    EXPECT_EQ(back.getLoopEndPoint(), 2u);
    EXPECT_TRUE(back.isExtendedForPlay());
    // For play the image is 12 bytes, or three stereo frames, longer than the stored samples; the
    // plain image read below still gives only the stored 12.
    EXPECT_EQ(back.getImageSizeForPlay(), 12u + 12u);
    EXPECT_EQ(hex(readAll(back, Endian::Big)), "00 01 00 02 00 03 00 04 00 05 00 06");
}

TEST_F(WaveFiles, WavImageInPiecesWritesHeaderFirstAndTrailingChunksLast)
{
    const std::string p = path("pieces.wav");
    WavFile file(p.c_str(), OpenMode_Write, 0);
    file.setSampleBlockCount(2);
    file.setBitsPerSample(16);
    file.setSampleRate(22050);
    file.setCenterNote(60);
    file.setLoopType(GenericWaveFile::LoopType_Alternate);
    // 10000 frames of 4 bytes make 40000: nine full pieces take 36864 and the tenth is cut to
    // 3136.
    file.setSampleLength(10000);
    file.initImageReadWrite();
    std::vector<unsigned char> piece(4096, 0x11);
    std::vector<std::uint64_t> sizes;
    while (file.getReadWriteRemainSize() != 0) {
        // Set again on each pass, since writeImage lowers it to the bytes it accepted.
        std::uint64_t size = piece.size();
        ASSERT_EQ(file.writeImage(piece.data(), size, Endian::Little), ContRes_Success);
        sizes.push_back(size);
        if (sizes.size() == 1) {
            // The 44 header bytes, 12 for the form, 24 for fmt and 8 for the data header, are in
            // place with the first piece; inst and smpl are not there yet.
            EXPECT_EQ(File::filesize(p.c_str()), 44u + 4096u);
        }
    }
    ASSERT_EQ(sizes.size(), 10u);
    EXPECT_EQ(sizes.back(), 3136u);
    const std::uint64_t total = File::filesize(p.c_str());
    // The last 44 bytes are a smpl chunk without loops, 8 of header and 36 of fixed fields. The 16
    // before them are the inst chunk.
    EXPECT_EQ(total, 44u + 40000u + 16u + 44u);
    const Bytes bytes = contents(p);
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, total - 8);

    WavFile back(p.c_str(), OpenMode_Read, 0);
    // Alternate loops do not exist in WAV: one-shot with no loop fields.
    EXPECT_EQ(back.getLoopType(), GenericWaveFile::LoopType_OneShot);
    // With no loop stored, the end point falls back to the sample length.
    EXPECT_EQ(back.getLoopEndPoint(), 10000u);
    EXPECT_EQ(back.getSampleLength(), 10000u);
}

TEST_F(WaveFiles, WavParsingOfOddChunks)
{
    // fmt with a 2-byte extension, an odd-sized unknown chunk with its pad
    // byte, a repeated inst (the first one counts) and a sampler chunk with
    // two loops (the first loop counts).
    Builder b = wavHeader();
    b.id("fmt ").u32(18).u16(1).u16(1).u32(11025).u32(22050).u16(2).u16(16).u16(0);
    // Chunks start on even offsets, so the pad byte lies outside the stated size of 5. A parser
    // that ignored it would read every later chunk id one byte off.
    b.id("LIST").u32(5).raw(TestSupport::fromHex("41 42 43 44 45")).u8(0);
    b.id("inst").u32(8).u8(50).u8(0).u8(0).u8(10).u8(20).u8(30).u8(40).u8(0);
    b.id("inst").u32(8).u8(99).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    // 84 is 36 fixed bytes plus two loops of 24. The first loop has id 7, type 0, start 100 and
    // end 200; the second is all zeros, so picking it would give 0 for both points.
    b.id("smpl").u32(84).zeros(28).u32(2).u32(0).u32(7).u32(0).u32(100).u32(200).u32(0).u32(0).zeros(24);
    b.id("data").u32(6).raw(TestSupport::fromHex("01 02 03 04 05 06"));
    const std::string p = put("odd.wav", b.bytes());

    WavFile file(p.c_str(), OpenMode_Read, 0);
    ASSERT_EQ(file.getResult(), ContRes_Success);
    EXPECT_TRUE(file.isLoadableFormat());
    EXPECT_EQ(file.getSampleRate(), 11025u);
    EXPECT_EQ(file.getCenterNote(), 50);
    EXPECT_EQ(file.getNoteHigh(), 20);
    EXPECT_EQ(file.getLoopType(), GenericWaveFile::LoopType_Forward);
    // The points come back as stored although the data holds just 3 frames, so code that uses them
    // cannot take them to lie inside the samples.
    EXPECT_EQ(file.getLoopStartPoint(), 100u);
    EXPECT_EQ(file.getLoopEndPoint(), 200u);
    EXPECT_EQ(file.getSampleLength(), 3u);
    EXPECT_EQ(hex(readAll(file, Endian::Little)), "01 02 03 04 05 06");
    // seekImage beyond the end stops at the end of the sample data.
    EXPECT_EQ(file.seekImage(1), ContRes_Success);
    EXPECT_EQ(file.getReadWriteRemainSize(), 4u);
    EXPECT_EQ(file.seekImage(50), ContRes_Success);
    EXPECT_EQ(file.getReadWriteRemainSize(), 0u);
}

// Opening and being loadable are separate answers: a file with a readable header but an
// unsupported or damaged body still gives ContRes_Success and is refused only by isLoadableFormat.
TEST_F(WaveFiles, BadWavFilesAreRefusedWithoutReadingPastTheData)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool opens;
        bool loadable = false;
    };
    Builder shortInst = wavHeader();
    fmt(shortInst, 1, 8000).id("inst").u32(7).u8(50).zeros(6).u8(0).id("data").u32(2).u16(1);
    Builder truncatedData = wavHeader();
    // The chunk claims 1000 bytes but 2 follow, so the size in the header cannot be taken as the
    // amount to read.
    fmt(truncatedData, 1, 8000).id("data").u32(1000).u16(1);
    Builder hugeChunk = wavHeader();
    // The size is chosen to wrap 32-bit offsets. The chunk body starts at 44, and 44 + 0xFFFFFFF0
    // in 32 bits is 28, which would send the parser back into the fmt chunk.
    fmt(hugeChunk, 2, 8000).id("junk").u32(0xFFFFFFF0u).u16(1);
    Builder extensible = wavHeader();
    // Channels, rate and bit depth are ordinary here, so the format tag alone has to cause the
    // refusal.
    fmt(extensible, 2, 8000, 16, 0xFFFE).id("data").u32(4).u32(0);
    Builder eightBit = wavHeader();
    fmt(eightBit, 1, 8000, 8).id("data").u32(2).u16(0);
    const Case cases[] = {
        {"tooShort", TestSupport::fromHex("52 49 46 46 00"), false},
        {"shortInst", shortInst.bytes(), true, true},
        {"truncatedData", truncatedData.bytes(), true},
        {"hugeChunk", hugeChunk.bytes(), true},
        {"extensible", extensible.bytes(), true},
        {"eightBit", eightBit.bytes(), true},
        {"noFormat", wavHeader().bytes(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = put(c.name, c.bytes);
        WavFile file(p.c_str(), OpenMode_Read, 0);
        EXPECT_EQ(file.getResult() == ContRes_Success, c.opens);
        EXPECT_EQ(file.isLoadableFormat(), c.loadable);
        // Whatever the format, the getters answer without a fault.
        EXPECT_LE(file.getSampleLength(), file.getImageSize());
        Bytes image(16);
        std::uint64_t size = image.size();
        file.initImageReadWrite();
        // The result is left unchecked because the cases differ; what must hold for each is that
        // the reported size never exceeds the bytes in the file.
        file.readImage(image.data(), size, Endian::Little);
        EXPECT_LE(size, c.bytes.size());
    }
    // A short inst is dropped and parsing stops there: defaults, no data.
    WavFile file(path("shortInst").c_str(), OpenMode_Read, 0);
    EXPECT_EQ(file.getCenterNote(), 60);
    EXPECT_EQ(file.getVolume(), 127);
    EXPECT_EQ(file.getFineTune(), 64);
    EXPECT_EQ(file.getImageSize(), 0u);
}

TEST_F(WaveFiles, AifWriteLayoutAndReadBack)
{
    const std::string p = path("out.aif");
    {
        AifFile file(p.c_str(), OpenMode_Write, 1);
        file.setSampleBlockCount(2);
        file.setBitsPerSample(16);
        file.setSampleRate(44100);
        file.setCenterNote(61);
        // One above the top parameter, 95, so the file gets 50 cents and reading gives 95.
        file.setFineTune(96);
        file.setLoopType(GenericWaveFile::LoopType_Alternate);
        file.setLoopStartPoint(1);
        file.setLoopEndPoint(2);
        file.setSampleLength(2);
        file.initImageReadWrite();
        Bytes samples = TestSupport::fromHex("01 00 02 00 03 00 04 00");
        std::uint64_t size = samples.size();
        ASSERT_EQ(file.writeImage(samples.data(), size, Endian::Little), ContRes_Success);
    }
    Builder expected(true);
    // As in WAV, the first 8 bytes are not counted. The terms are the form type and then the whole
    // COMM, SSND, INST and MARK chunks, 124 together.
    expected.id("FORM").u32(4 + 26 + 24 + 28 + 42).id("AIFF");
    expected.id("COMM").u32(18).u16(2).u32(2).u16(16).raw(TestSupport::fromHex("40 0E AC 44 00 00 00 00 00 00"));
    // 16 is 8 bytes for the offset and block size fields plus 8 sample bytes, which are now
    // big-endian.
    expected.id("SSND").u32(16).u32(0).u32(0).raw(TestSupport::fromHex("00 01 00 02 00 03 00 04"));
    // After the key and velocity ranges and the gain comes the sustain loop: mode 2 for
    // alternating, then marker ids 1 and 2. The loop points themselves are in MARK, so these ids
    // must match the ones there. The six zeros are an unused release loop.
    expected.id("INST").u32(20).u8(61).u8(50).u8(0).u8(127).u8(1).u8(127).u16(127).u16(2).u16(1).u16(2).zeros(6);
    // Each marker takes 16 bytes: id, position, a length byte, 8 characters and a pad byte,
    // because the length byte and name make an odd 9. Two of them plus the 2-byte count give 34.
    expected.id("MARK").u32(34).u16(2).u16(1).u32(1).u8(8).raw(Bytes{'b', 'e', 'g', ' ', 'l', 'o', 'o', 'p'}).u8(0);
    expected.u16(2).u32(2).u8(8).raw(Bytes{'e', 'n', 'd', ' ', 'l', 'o', 'o', 'p'}).u8(0);
    EXPECT_EQ(hex(contents(p)), hex(expected.bytes()));

    AifFile back(p.c_str(), OpenMode_Read, 0);
    ASSERT_EQ(back.getResult(), ContRes_Success);
    EXPECT_TRUE(back.isLoadableFormat());
    EXPECT_EQ(back.getSampleRate(), 44100u);
    EXPECT_EQ(back.getSampleLength(), 2u);
    EXPECT_EQ(back.getFineTune(), 95);
    EXPECT_EQ(back.getLoopType(), GenericWaveFile::LoopType_Alternate);
    EXPECT_EQ(back.getLoopStartPoint(), 1u);
    EXPECT_EQ(back.getLoopEndPoint(), 2u);
    EXPECT_EQ(hex(readAll(back, Endian::Little)), "01 00 02 00 03 00 04 00");
}

TEST_F(WaveFiles, AifDefaultsMarkersOffsetAndCompression)
{
    // The form size is left at 0 and COMM always comes first; the caller decides the order of the
    // remaining chunks through extra.
    auto build = [](const char* formType, const Bytes& comm, const Bytes& extra) {
        Builder b(true);
        b.id("FORM").u32(0).id(formType).raw(comm).raw(extra);
        return b.bytes();
    };
    Builder comm(true);
    comm.id("COMM").u32(18).u16(1).u32(2).u16(16).raw(TestSupport::fromHex("40 0F BB 80 00 00 00 00 00 00"));
    // Offset 2: two bytes to skip before the samples.
    Builder ssnd(true);
    // The size of 14 covers the two 4-byte fields, the 2 skipped bytes and 4 sample bytes. Were
    // the offset ignored, EE EE would appear as the first sample.
    ssnd.id("SSND").u32(14).u32(2).u32(0).u16(0xEEEE).u16(0x0102).u16(0x0304);
    Builder oneMarker(true);
    // One marker cannot describe a loop. Its position 5 also lies past the 2 frames, so using it
    // would show in the loop points.
    oneMarker.id("MARK").u32(8).u16(1).u16(1).u32(5);
    Builder shortNames(true);
    // Names of different length test the step from marker to marker. 'a' with its length byte is
    // even and needs no pad, while "bc" makes 3 bytes and gets one, so the markers take 8 and 10
    // bytes.
    shortNames.id("MARK")
        .u32(2 + 6 + 2 + 6 + 4)
        .u16(2)
        .u16(1)
        .u32(1)
        .u8(1)
        .u8('a')
        .u16(2)
        .u32(2)
        .u8(2)
        .u8('b')
        .u8('c')
        .u8(0);

    {
        const std::string p = put("plain.aif", build("AIFF", comm.bytes(), ssnd.bytes()));
        AifFile file(p.c_str(), OpenMode_Read, 0);
        EXPECT_TRUE(file.isLoadableFormat());
        EXPECT_EQ(file.getSampleRate(), 96000u);
        // The default differs by format: 64 here, 60 for a WAV file without instrument data.
        EXPECT_EQ(file.getCenterNote(), 64);
        EXPECT_EQ(file.getVelocityLow(), 1);
        EXPECT_EQ(file.getVolume(), 127);
        EXPECT_EQ(file.getFineTune(), 64);
        EXPECT_EQ(file.getLoopType(), GenericWaveFile::LoopType_OneShot);
        EXPECT_EQ(file.getLoopStartPoint(), 0u);
        EXPECT_EQ(file.getLoopEndPoint(), 2u);
        EXPECT_EQ(hex(readAll(file, Endian::Big)), "01 02 03 04");
    }
    {
        Bytes extra = ssnd.bytes();
        extra.insert(extra.end(), oneMarker.bytes().begin(), oneMarker.bytes().end());
        const std::string p = put("one.aif", build("AIFF", comm.bytes(), extra));
        AifFile file(p.c_str(), OpenMode_Read, 0);
        EXPECT_EQ(file.getLoopStartPoint(), 0u);
        EXPECT_EQ(file.getLoopEndPoint(), 2u);
    }
    {
        Bytes extra = shortNames.bytes();
        extra.insert(extra.end(), ssnd.bytes().begin(), ssnd.bytes().end());
        const std::string p = put("names.aif", build("AIFF", comm.bytes(), extra));
        AifFile file(p.c_str(), OpenMode_Read, 0);
        // There is no INST chunk in this file, so the markers alone supply the loop points.
        EXPECT_EQ(file.getLoopStartPoint(), 1u);
        EXPECT_EQ(file.getLoopEndPoint(), 2u);
        EXPECT_EQ(file.getImageSize(), 4u); // the sound chunk after the markers was seen
    }
    struct Compression {
        const char* type;
        bool loadable;
    };
    // NONE and twos leave the samples big-endian, as in plain AIFF; sowt is little-endian and fl32
    // is floating point. Only the first two are loadable, yet the length is still reported for the
    // others.
    for (const Compression& c : {Compression{"NONE", true}, Compression{"twos", true}, Compression{"sowt", false},
                                 Compression{"fl32", false}}) {
        Builder aifc(true);
        // 24 is the 18 bytes of a plain COMM plus a 4-byte compression type and an empty name,
        // stored as a zero length byte and its pad.
        aifc.id("COMM").u32(24).u16(1).u32(2).u16(16).raw(TestSupport::fromHex("40 0E AC 44 00 00 00 00 00 00"));
        aifc.id(c.type).u8(0).u8(0);
        const std::string p = put(c.type, build("AIFC", aifc.bytes(), ssnd.bytes()));
        AifFile file(p.c_str(), OpenMode_Read, 0);
        EXPECT_EQ(file.isLoadableFormat(), c.loadable) << c.type;
        EXPECT_EQ(file.getSampleLength(), 2u);
    }
    {
        Builder truncated(true);
        truncated.id("SSND").u32(4000).u32(0).u32(0).u16(1);
        const std::string p = put("truncated.aif", build("AIFF", comm.bytes(), truncated.bytes()));
        AifFile file(p.c_str(), OpenMode_Read, 0);
        EXPECT_FALSE(file.isLoadableFormat());
    }
}

TEST_F(WaveFiles, FinalizeAfterAPartialImage)
{
    for (bool aiff : {false, true}) {
        SCOPED_TRACE(aiff ? "aiff" : "wav");
        const std::string p = path(aiff ? "part.aif" : "part.wav");
        std::unique_ptr<GenericWaveFile> file;
        if (aiff)
            file = std::make_unique<AifFile>(p.c_str(), OpenMode_Write, 0);
        else
            file = std::make_unique<WavFile>(p.c_str(), OpenMode_Write, 0);
        file->setSampleBlockCount(2);
        file->setBitsPerSample(16);
        file->setSampleRate(48000);
        file->setCenterNote(62);
        file->setLoopStartPoint(0);
        // 2000 frames announce 8000 bytes, but only 4000 are written, so finalize has to bring the
        // stored sizes down to 1000 frames.
        file->setSampleLength(2000);
        file->initImageReadWrite();
        std::vector<unsigned char> half(4000, 0);
        std::uint64_t size = half.size();
        ASSERT_EQ(file->writeImage(half.data(), size, Endian::Little), ContRes_Success);
        ASSERT_EQ(file->finalize(), ContRes_Success);
        // The writer is released before the same path is opened for reading.
        file.reset();

        std::unique_ptr<GenericWaveFile> back;
        if (aiff)
            back = std::make_unique<AifFile>(p.c_str(), OpenMode_Read, 0);
        else
            back = std::make_unique<WavFile>(p.c_str(), OpenMode_Read, 0);
        EXPECT_TRUE(back->isLoadableFormat());
        EXPECT_EQ(back->getSampleLength(), 1000u);
        EXPECT_EQ(back->getImageSize(), 4000u);
        EXPECT_EQ(back->getCenterNote(), 62);
        EXPECT_EQ(back->getSampleRate(), 48000u);
        const Bytes bytes = contents(p);
        // The form size is big-endian in AIFF and little-endian in WAV; it must match the
        // shortened file, not the announced length.
        const std::uint32_t form = aiff ? (bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7])
                                        : (bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
        EXPECT_EQ(form, bytes.size() - 8);
    }
}

// Value sizes of 3 and 8 bytes are turned away with ContRes_DoNothing, and the refused write
// leaves the file at 0 bytes.
TEST_F(WaveFiles, ValueOperationsRefuseOtherSizes)
{
    WavFile file(path("v.wav").c_str(), OpenMode_Write, 0);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(file.writeValues(buffer, 3, 1), ContRes_DoNothing);
    EXPECT_EQ(file.readValues(buffer, 8, 1), ContRes_DoNothing);
    EXPECT_EQ(File::filesize(path("v.wav").c_str()), 0u);
    // No channels or bits: nothing divides by zero.
    EXPECT_EQ(file.getSampleLength(), 0u);
    EXPECT_EQ(file.getImageBufferSize(100), 0u);
}

TEST_F(WaveFiles, OddSampleDataIsPaddedAndOptionalChunksMayBeMissing)
{
    // 8-bit mono, 3 frames: the data chunk is odd and gets a pad byte that
    // the form size counts; with no instrument or loop values set, the file
    // simply ends after the data.
    const std::string p = path("odd.wav");
    {
        WavFile file(p.c_str(), OpenMode_Write, 0);
        file.setSampleBlockCount(1);
        file.setBitsPerSample(8);
        file.setSampleRate(8000);
        file.setCenterNote(61);
        file.setSampleLength(3);
        file.initImageReadWrite();
        Bytes samples{0x10, 0x20, 0x30};
        std::uint64_t size = samples.size();
        ASSERT_EQ(file.writeImage(samples.data(), size, Endian::Little), ContRes_Success);
    }
    Builder expected = wavHeader();
    fmt(expected, 1, 8000, 8).id("data").u32(3).u8(0x10).u8(0x20).u8(0x30).u8(0);
    // Setting the center note is enough to produce an inst chunk. The unset fields get neutral
    // values: 0 cents, gain 0 and full 0 to 127 ranges. No loop value was set, so no smpl chunk
    // follows.
    expected.id("inst").u32(8).u8(61).u8(0).u8(0).u8(0).u8(127).u8(0).u8(127).u8(0);
    Bytes bytes = expected.bytes();
    // One byte is enough because the file has 64 bytes and the form size is 56; past 255 the next
    // byte would have to be filled too.
    bytes[4] = static_cast<unsigned char>(bytes.size() - 8);
    EXPECT_EQ(hex(contents(p)), hex(bytes));

    WavFile back(p.c_str(), OpenMode_Read, 0);
    EXPECT_EQ(back.getSampleLength(), 3u);
    EXPECT_EQ(back.getCenterNote(), 61); // found behind the pad byte
}

// Runs the same writes against both stores, so the table's bytes serve as the reference for the
// disk file.
TEST_F(WaveFiles, OnDiskTheSameBytesReachThePathOnceComplete)
{
    std::string pattern = "/tmp/content-wavedisk-XXXXXX";
    // mkdtemp replaces the trailing X characters in place, so the string must be writable; the
    // final folder name is copied afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    enum class Stop { Complete, Unfinished, Finalized };
    for (const bool aiff : {false, true})
        for (const Stop stop : {Stop::Complete, Stop::Unfinished, Stop::Finalized}) {
            SCOPED_TRACE(std::string(aiff ? "aiff " : "wav ") + std::to_string(static_cast<int>(stop)));
            const std::string disk = dir + (aiff ? "/out.aif" : "/out.wav");
            const std::string table = path(aiff ? "out.aif" : "out.wav");
            for (const auto& [name, store] : {std::pair{table, FileStore::Table}, std::pair{disk, FileStore::Disk}}) {
                std::unique_ptr<GenericWaveFile> file;
                if (aiff)
                    file = std::make_unique<AifFile>(name.c_str(), OpenMode_Write, 0, store);
                else
                    file = std::make_unique<WavFile>(name.c_str(), OpenMode_Write, 0, store);
                file->setSampleBlockCount(2);
                file->setBitsPerSample(16);
                file->setSampleRate(44100);
                file->setLoopType(GenericWaveFile::LoopType_Forward);
                file->setLoopEndPoint(90);
                file->setSampleLength(100);
                file->initImageReadWrite();
                std::vector<std::uint16_t> samples(200);
                for (std::size_t k = 0; k < samples.size(); ++k)
                    samples[k] = static_cast<std::uint16_t>(k * 331);
                // The announced length is 100 frames or 400 bytes. Writing 200 leaves the image
                // half done, which separates closing early from calling finalize.
                std::uint64_t size = stop == Stop::Complete ? 400 : 200;
                for (std::uint64_t done = 0; done < size; done += 100) { // in pieces
                    std::uint64_t piece = 100;
                    ASSERT_EQ(file->writeImage(reinterpret_cast<unsigned char*>(samples.data()) + done, piece,
                                               Endian::Little),
                              ContRes_Success);
                }
                if (stop == Stop::Finalized) {
                    ASSERT_EQ(file->finalize(), ContRes_Success);
                }
            }
            // A writer destroyed halfway without finalize must leave nothing at the target path.
            if (stop == Stop::Unfinished) {
                EXPECT_FALSE(std::filesystem::exists(disk));
            } else {
                std::ifstream in(disk, std::ios::binary);
                EXPECT_EQ(hex(Bytes(std::istreambuf_iterator<char>(in), {})), hex(contents(table)));
            }
            // Only the file itself, never a temporary one, stays in the folder.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), stop == Stop::Unfinished ? 0 : 1);
            // Each round starts with an empty folder; otherwise the complete file of one round
            // would make the unfinished one after it fail. Removing a file that does not exist is
            // no error here.
            std::filesystem::remove(disk);
        }
    std::filesystem::remove_all(dir);
}

TEST_F(WaveFiles, LittleEndianAifcFromFfmpegIsRefused)
{
    // tests/fixtures/make-aifc-sowt.sh tells how the file was made.
    AifFile file(CONTENT_FIXTURE_DIR "/sowt.aifc", OpenMode_Read, 0, FileStore::Disk);
    // The header is still parsed in full, and only isLoadableFormat reports that the sample
    // encoding is not accepted.
    ASSERT_EQ(file.getResult(), ContRes_Success);
    EXPECT_EQ(file.getSampleRate(), 8000u);
    EXPECT_EQ(file.getSampleBlockCount(), 1);
    EXPECT_EQ(file.getSampleLength(), 4u);
    EXPECT_FALSE(file.isLoadableFormat());
}
