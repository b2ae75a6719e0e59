#include "station/tests/StationTestSupport.h"
#include "station/tests/StationWaveSupport.h"

#include "content/File.h"
#include "content/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

using K = WaveformData::Keybank;
using Info = ProjectFile::_WaveInfo;

constexpr std::uint32_t LeftId = 100;
constexpr std::uint32_t RightId = 101;
constexpr std::uint32_t Waveform = 3;

class Waves : public StationFixture {
protected:
    static void SetUpTestSuite() { sox = std::make_unique<SoxFiles>(); }
    static void TearDownTestSuite() { sox.reset(); }
    void SetUp() override { ASSERT_TRUE(sox->made) << "the sox script failed (packages sox, sndfile-programs)"; }

    std::uint32_t load(const std::string& name, std::uint32_t key, std::uint32_t right = RightId)
    {
        WavFile file(sox->path(name).c_str(), OpenMode_Read, 7, FileStore::Disk);
        EXPECT_EQ(file.getResult(), ContRes_Success);
        return server().loadWaveImage(0, file, LeftId, right, Waveform, key, 0);
    }

    // The waveform's key banks, empty when it has no file.
    std::vector<K> keybanks()
    {
        std::string path;
        if (server().getWaveformFileName(Waveform, path) != ContRes_Success)
            return {};
        WaveformFile file(path.c_str(), OpenMode_Read);
        std::unique_ptr<WaveformData> data(file.openWaveformData());
        std::vector<K> out;
        for (std::uint16_t i = 0; data && i < data->getKeybankSum(); ++i) {
            K bank;
            data->getKeybank(bank, i);
            out.push_back(bank);
        }
        if (data)
            file.closeWaveformData(data.release());
        return out;
    }

    static std::unique_ptr<SoxFiles> sox;
};
std::unique_ptr<SoxFiles> Waves::sox;

K keybank(std::uint8_t channels, std::uint32_t left, std::uint32_t right)
{
    K bank;
    bank.setU8(K::Offset_Channels, channels);
    bank.setU32(K::Offset_WaveIdLeft, left);
    bank.setU32(K::Offset_WaveIdRight, right);
    return bank;
}

} // namespace

TEST_F(Waves, AMonoFileGoesToWaveMemoryInPieces)
{
    ASSERT_EQ(load("long-1.wav", ContentNumber_All), ContRes_Success);
    const auto writes = server().memoryWrites();
    ASSERT_GE(writes.size(), 3u);
    const std::uint64_t sizes[] = {4096, 4096, 1808};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(writes[i].size, sizes[i]) << i;
        EXPECT_EQ(writes[i].offset, 4096u * i) << i;
        EXPECT_EQ(writes[i].waveId, LeftId) << i;
    }
    const auto progress = server().loadProgress();
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[progress.size() - 2].value, 950u);
    EXPECT_EQ(progress.back().value, ProgressValue_End);
    EXPECT_EQ(progress.back().result, ContRes_Success);
    EXPECT_EQ(progress.back().number, Waveform);
    for (std::size_t i = 1; i + 1 < progress.size(); ++i)
        EXPECT_LE(progress[i - 1].value, progress[i].value);

    const std::vector<K> banks = keybanks();
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].getU8(K::Offset_NoteLow), 0);
    EXPECT_EQ(banks[0].getU8(K::Offset_NoteHigh), 127);
    EXPECT_EQ(banks[0].getU8(K::Offset_Channels), 1);
    EXPECT_EQ(banks[0].getU32(K::Offset_SampleLength), 5000u);
    EXPECT_EQ(banks[0].getU32(K::Offset_SampleRate), 44100u);
    EXPECT_EQ(banks[0].getU32(K::Offset_WaveIdLeft), LeftId);
    EXPECT_EQ(banks[0].getU32(K::Offset_WaveAddressLeft), LeftId);
}

TEST_F(Waves, AStereoFileSplitsIntoTwoChannelsOnOneKey)
{
    ASSERT_EQ(load("long-2.wav", 60), ContRes_Success);
    const auto writes = server().memoryWrites();
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(writes[0].size, 1024u);
    EXPECT_EQ(writes[0].waveId, LeftId);
    EXPECT_EQ(writes[1].waveId, RightId);
    EXPECT_EQ(writes[1].offset, 0u);
    EXPECT_EQ(writes[2].offset, 1024u);
    std::uint64_t left = 0;
    for (const auto& w : writes)
        if (w.waveId == LeftId && w.size != 6)
            left += w.size;
    EXPECT_EQ(left, 5000u);
    const std::vector<K> banks = keybanks();
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].getU8(K::Offset_NoteLow), 60);
    EXPECT_EQ(banks[0].getU8(K::Offset_NoteHigh), 60);
    EXPECT_EQ(banks[0].getU8(K::Offset_CenterNote), 60);
    EXPECT_EQ(banks[0].getU8(K::Offset_Channels), 2);
    EXPECT_EQ(banks[0].getU32(K::Offset_WaveIdRight), RightId);
}

TEST_F(Waves, AWaveformCreatedByACancelledLoadDisappears)
{
    server().cancelAfterProgress = 1;
    EXPECT_EQ(load("long-1.wav", ContentNumber_All), ContRes_Success);
    const auto progress = server().loadProgress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().value, ProgressValue_CancelEnd);
    std::string path;
    EXPECT_NE(server().getWaveformFileName(Waveform, path), ContRes_Success);
    EXPECT_LT(server().memoryWrites().size(), 3u);
}

TEST_F(Waves, NamesAboveAsciiBecomeEmpty)
{
    TestStation& station = server();
    EXPECT_EQ(station.createWaveform(9, nullptr), ContentNumber_Void);
    ASSERT_NE(station.createWaveform(9, "caf\xC3\xA9"), ContentNumber_Void);
    ASSERT_NE(station.createWaveform(10, "Plain"), ContentNumber_Void);
    std::vector<_ContentInfo> list;
    station.getContentInfoList(ContType_Waveform, list);
    std::map<std::uint32_t, std::string> names;
    for (const _ContentInfo& info : list)
        names[info.number] = info.name;
    EXPECT_EQ(names[9], "");
    EXPECT_EQ(names[10], "Plain");
    EXPECT_EQ(station.removeWaveform(9), ContRes_Success);
}

TEST_F(Waves, KeybanksAndWaveInfosBothWays)
{
    TestStation& station = server();
    WaveformData waveform;
    ASSERT_EQ(waveform.addKeybank(keybank(2, 10, 11)), ContRes_Success);
    ASSERT_EQ(waveform.addKeybank(keybank(1, 12, 0)), ContRes_Success);
    std::vector<Info> infos;
    ASSERT_EQ(station.getWaveInfoFromKeybank(waveform, infos), ContRes_Success);
    EXPECT_EQ(infos, (std::vector<Info>{{0, 10, 10}, {0, 11, 11}, {0, 12, 12}}));

    ASSERT_EQ(station.setWaveInfoToKeybank(waveform, {{0, 20, 200}, {0, 21, 210}, {0, 22, 220}}), ContRes_Success);
    K first;
    K second;
    waveform.getKeybank(first, 0);
    waveform.getKeybank(second, 1);
    EXPECT_EQ(first.getU32(K::Offset_WaveIdLeft), 20u);
    EXPECT_EQ(first.getU32(K::Offset_WaveAddressLeft), 200u);
    EXPECT_EQ(first.getU32(K::Offset_WaveIdRight), 21u);
    EXPECT_EQ(second.getU32(K::Offset_WaveIdLeft), 22u);
    EXPECT_EQ(second.getU32(K::Offset_WaveAddressLeft), 220u);

    const struct {
        const char* name;
        std::vector<Info> infos;
        std::uint32_t result;
    } cases[] = {
        {"more infos than key banks", {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 4}}, ContRes_BadFileFormat},
        {"ends after a stereo left entry", {{0, 1, 1}}, ContRes_BadFileFormat},
        {"fewer: the rest stays", {{0, 1, 1}, {0, 2, 2}}, ContRes_Success},
    };
    for (const auto& c : cases)
        EXPECT_EQ(station.setWaveInfoToKeybank(waveform, c.infos), c.result) << c.name;
    WaveformData empty;
    EXPECT_EQ(station.getWaveInfoFromKeybank(empty, infos), ContRes_Success);
    EXPECT_TRUE(infos.empty());
}

TEST_F(Waves, ExportWritesSilenceOfTheKeyBanksLengthOrEndsWithAnError)
{
    ASSERT_EQ(load("long-2.wav", ContentNumber_All), ContRes_Success);
    std::uint32_t progress = 0;
    {
        WavFile out((sox->folder + "/out.wav").c_str(), OpenMode_Write, 8, FileStore::Disk);
        EXPECT_EQ(server().saveWaveImage(0, out, Waveform, 0, progress), ContRes_Success);
        EXPECT_EQ(progress, ProgressValue_End);
    }
    {
        WavFile back((sox->folder + "/out.wav").c_str(), OpenMode_Read, 9, FileStore::Disk);
        ASSERT_EQ(back.getResult(), ContRes_Success);
        EXPECT_EQ(back.getSampleBlockCount(), 2);
        EXPECT_EQ(back.getSampleLength(), 2500u);
        back.initImageReadWrite();
        std::vector<unsigned char> image(back.getImageSize() + 16, 1);
        std::uint64_t size = image.size();
        ASSERT_EQ(back.readImage(image.data(), size, Endian::Little), ContRes_Success);
        EXPECT_EQ(size, 10000u);
        image.resize(size);
        EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](unsigned char b) { return b == 0; }));
    }

    WavFile out((sox->folder + "/none.wav").c_str(), OpenMode_Write, 8, FileStore::Disk);
    EXPECT_EQ(server().saveWaveImage(0, out, Waveform, 1, progress), ContRes_EmptyContent);
    EXPECT_EQ(progress, ProgressValue_ErrorEnd);
    EXPECT_EQ(server().saveProgress().back().value, ProgressValue_ErrorEnd);
    // A waveform without a file: no progress message at all.
    const std::size_t sent = server().saveProgress().size();
    EXPECT_NE(server().saveWaveImage(0, out, 999, 0, progress), ContRes_Success);
    EXPECT_EQ(progress, ProgressValue_ErrorEnd);
    EXPECT_EQ(server().saveProgress().size(), sent);
}

TEST_F(Waves, AFullWaveformTakesNoSampleData)
{
    ASSERT_EQ(load("long-1.wav", ContentNumber_All), ContRes_Success);
    {
        std::string path;
        ASSERT_EQ(server().getWaveformFileName(Waveform, path), ContRes_Success);
        WaveformFile file(path.c_str(), OpenMode_ReadWrite);
        WaveformData* data = file.openWaveformData();
        ASSERT_NE(data, nullptr);
        while (data->getFreeKeybankSum() != 0)
            data->addKeybank(K{});
        file.closeWaveformData(data);
    }
    const std::size_t writes = server().memoryWrites().size();
    EXPECT_EQ(load("long-1.wav", ContentNumber_All), ContRes_KeybankFull);
    EXPECT_EQ(server().memoryWrites().size(), writes);
    EXPECT_EQ(server().loadProgress().back().value, ProgressValue_ErrorEnd);
    // The waveform was there before the load: it stays.
    EXPECT_EQ(keybanks().size(), WaveformData::MaxOfKeybankSum);
}
