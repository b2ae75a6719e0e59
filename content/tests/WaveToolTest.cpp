// Sample files checked against outside tools, on disk: the files that
// tests/support/make-sox-fixtures.sh makes with sox are read here with the
// right format and samples, and files written here are read by soxi and
// sndfile-info with our values. A missing tool fails the test, naming its
// package.

#include "content/AifFile.h"
#include "content/WavFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;

namespace {

using Bytes = std::vector<unsigned char>;

// The shell's command -v exits with 0 when it can resolve the name, so the exit status is the
// answer and the tool itself is not started.
bool hasTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Collects standard output in blocks. A pipe that cannot be opened gives an empty string, and the
// command's exit status is dropped, so callers judge by the text alone. Standard error is not
// captured unless the command redirects it.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// A file that cannot be opened reads as empty, so a caller comparing against it should first rule
// out emptiness, as the sox test does.
Bytes readDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// FileStore::Disk puts the file on the real file system, where the outside tools can reach it.
std::unique_ptr<GenericWaveFile> openWave(bool aiff, const std::string& path, std::uint32_t mode)
{
    if (aiff)
        return std::make_unique<AifFile>(path.c_str(), mode, 0, FileStore::Disk);
    return std::make_unique<WavFile>(path.c_str(), mode, 0, FileStore::Disk);
}

class WaveTools : public ::testing::Test {
protected:
    // FAIL returns from SetUp; gtest then skips the test body but still runs TearDown, with m_dir
    // empty.
    void SetUp() override
    {
        if (!hasTool("sox") || !hasTool("soxi"))
            FAIL() << "sox is not installed (Debian package sox)";
        if (!hasTool("sndfile-info"))
            FAIL() << "sndfile-info is not installed (Debian package sndfile-programs)";
        // mkdtemp replaces the X characters in place, so it needs a writable string and not a
        // literal.
        std::string pattern = "/tmp/content-wavetool-XXXXXX";
        m_dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }

    std::string m_dir;
};

} // namespace

TEST_F(WaveTools, SoxFilesReadWithTheirValuesAndSamples)
{
    // TIRN_SUPPORT_DIR has to be a string literal, since it is joined with its neighbours by
    // literal concatenation.
    ASSERT_EQ(std::system(("bash " TIRN_SUPPORT_DIR "/make-sox-fixtures.sh " + m_dir).c_str()), 0);
    for (bool aiff : {false, true})
        for (std::uint16_t channels : {1, 2})
            for (std::uint32_t rate : {11025u, 22050u, 44100u, 96000u}) {
                // Has to match the names the script gives: mono AIFF at 22050 is s22050-1.aif,
                // with its expected samples in s22050-1.aif.raw.
                const std::string name =
                    "s" + std::to_string(rate) + "-" + std::to_string(channels) + (aiff ? ".aif" : ".wav");
                SCOPED_TRACE(name);
                const std::string disk = m_dir + "/" + name;
                const Bytes raw = readDisk(disk + ".raw");
                ASSERT_FALSE(raw.empty());

                auto file = openWave(aiff, disk, OpenMode_Read);
                ASSERT_EQ(file->getResult(), ContRes_Success);
                EXPECT_TRUE(file->isLoadableFormat());
                EXPECT_EQ(file->getSampleRate(), rate);
                EXPECT_EQ(file->getSampleBlockCount(), channels);
                EXPECT_EQ(file->getBitsPerSample(), 16);
                // The sample length counts frames, not single samples: 1000 stereo frames are 1000
                // * 2 * 2 = 4000 bytes. The product is formed in 64 bits.
                EXPECT_EQ(std::uint64_t{file->getSampleLength()} * channels * 2, raw.size());
                file->initImageReadWrite();
                Bytes image(file->getImageSize());
                std::uint64_t size = image.size();
                ASSERT_EQ(file->readImage(image.data(), size, Endian::Little), ContRes_Success);
                // readImage takes size by reference, so the image is cut to the count it reports
                // before the comparison.
                image.resize(size);
                // AIFF stores samples big-endian while the read asks for little-endian, so for
                // AIFF this equality covers the byte swap too.
                EXPECT_EQ(image, raw);
            }
}

TEST_F(WaveTools, AListChunkFromLibsndfileIsSkipped)
{
    ASSERT_EQ(std::system(("bash " TIRN_SUPPORT_DIR "/make-sox-fixtures.sh " + m_dir).c_str()), 0);
    // Makes sure the fixture really holds a LIST chunk; without one the test would pass and prove
    // nothing about skipping.
    ASSERT_NE(run("sndfile-info " + m_dir + "/tagged.wav").find("LIST"), std::string::npos);
    WavFile file((m_dir + "/tagged.wav").c_str(), OpenMode_Read, 0, FileStore::Disk);
    EXPECT_TRUE(file.isLoadableFormat());
    EXPECT_EQ(file.getSampleRate(), 22050u);
    file.initImageReadWrite();
    Bytes image(file.getImageSize());
    std::uint64_t size = image.size();
    ASSERT_EQ(file.readImage(image.data(), size, Endian::Little), ContRes_Success);
    // The tagged file must carry the same samples as the plain stereo fixture at 22050, so chunk
    // bytes taken for samples would show here.
    EXPECT_EQ(image, readDisk(m_dir + "/s22050-2.wav.raw"));
}

TEST_F(WaveTools, FilesWrittenHereReadInTheTools)
{
    struct Case {
        bool aiff;
        std::uint16_t channels;
        std::uint32_t rate;
        bool partial; // finalize after half the image
    };
    const Case cases[] = {
        {false, 1, 22050, false}, {false, 2, 44100, false}, {true, 1, 44100, false},
        {true, 2, 96000, false},  {false, 2, 48000, true},  {true, 2, 48000, true},
    };
    for (const Case& c : cases) {
        const std::uint32_t frames = 1000;
        const std::string name = std::string(c.partial ? "part" : "full") + std::to_string(c.rate) +
                                 std::to_string(c.channels) + (c.aiff ? ".aif" : ".wav");
        SCOPED_TRACE(name);
        const std::string disk = m_dir + "/" + name;
        {
            // The enclosing block destroys the file object before the tools open the path, so they
            // see the finished file.
            auto file = openWave(c.aiff, disk, OpenMode_Write);
            file->setSampleBlockCount(c.channels);
            file->setBitsPerSample(16);
            file->setSampleRate(c.rate);
            file->setCenterNote(57);
            file->setNoteLow(40);
            file->setNoteHigh(80);
            file->setLoopType(GenericWaveFile::LoopType_Forward);
            file->setLoopStartPoint(100);
            file->setLoopEndPoint(900);
            file->setSampleLength(frames);
            file->initImageReadWrite();
            std::vector<std::int16_t> samples(std::size_t{frames} * c.channels);
            // Values wrap around 16 bits: k = 885 gives 32745, while k = 886 gives 32782, stored
            // as -32754. Both signs therefore occur.
            for (std::size_t k = 0; k < samples.size(); ++k)
                samples[k] = static_cast<std::int16_t>(k * 37);
            // For two channels the full image is 2000 samples or 4000 bytes; the partial case
            // writes 2000 bytes, which is 500 frames.
            std::uint64_t size = samples.size() * 2 / (c.partial ? 2 : 1);
            ASSERT_EQ(file->writeImage(samples.data(), size, Endian::Little), ContRes_Success);
            // The file was announced with 1000 frames, so finalize has to bring the stored length
            // down to the 500 written, which soxi and the read back then confirm.
            if (c.partial) {
                ASSERT_EQ(file->finalize(), ContRes_Success);
            }
        }
        const std::uint32_t expectedFrames = c.partial ? frames / 2 : frames;
        EXPECT_EQ(run("soxi -r " + disk), std::to_string(c.rate) + "\n");
        EXPECT_EQ(run("soxi -c " + disk), std::to_string(c.channels) + "\n");
        EXPECT_EQ(run("soxi -b " + disk), "16\n");
        EXPECT_EQ(run("soxi -s " + disk), std::to_string(expectedFrames) + "\n");
        // Standard error is merged in because run returns standard output alone.
        const std::string info = run("sndfile-info " + disk + " 2>&1");
        // The two formats keep notes and loop points in different chunks: INST and MARK in AIFF,
        // inst and smpl in WAV. For WAV, 900 is the loop end set above.
        if (c.aiff) {
            EXPECT_NE(info.find("INST"), std::string::npos) << info;
            EXPECT_NE(info.find("MARK"), std::string::npos) << info;
            EXPECT_NE(info.find("Base Note : 57"), std::string::npos) << info;
        } else {
            EXPECT_NE(info.find("inst"), std::string::npos) << info;
            EXPECT_NE(info.find("smpl"), std::string::npos) << info;
            EXPECT_NE(info.find("900"), std::string::npos) << info;
        }
        // Read back here, the same values.
        auto back = openWave(c.aiff, disk, OpenMode_Read);
        EXPECT_EQ(back->getSampleLength(), expectedFrames);
        EXPECT_EQ(back->getLoopStartPoint(), 100u);
        // Holds for the partial files too: their loop end of 900 lies past the 500 frames written,
        // and finalize leaves it as it was set.
        EXPECT_EQ(back->getLoopEndPoint(), 900u);
        EXPECT_EQ(back->getCenterNote(), 57);
    }
}
