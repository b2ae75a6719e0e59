#pragma once

// A content server over the fake wave memory whose wave jobs really move
// samples, and sample files built through the file classes.

#include "content/AifFile.h"
#include "content/File.h"
#include "content/Server.h"
#include "content/WavFile.h"
#include "content/tests/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace ContentTest {

using namespace ContSrv;

using Bytes = std::vector<unsigned char>;

// The fake wave memory with wave jobs: an import puts each channel of the
// image into its wave id and adds a key bank naming them; an export writes
// a key bank's left wave as mono 16-bit samples. Both report progress in
// thousandths ending at 1000.
class WaveServer : public WaveMemoryServer {
public:
    using WaveMemoryServer::WaveMemoryServer;

    std::atomic<int> waveIdsLeft{-1}; // -1: no limit
    // An export fails once this many image bytes are written (all of them:
    // after the file is complete).
    std::atomic<std::uint64_t> failSaveAfter{~std::uint64_t{0}};

protected:
    std::uint32_t getWaveId(std::uint64_t size) override
    {
        if (waveIdsLeft == 0)
            return WaveId_Void;
        if (waveIdsLeft > 0)
            --waveIdsLeft;
        return WaveMemoryServer::getWaveId(size);
    }

    std::uint32_t loadWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t left, std::uint32_t right,
                                std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        const std::uint32_t id = file.getProjectId();
        const std::uint32_t channels = file.getSampleBlockCount();
        file.initImageReadWrite();
        const std::uint64_t total = file.getImageSize();
        std::uint64_t offset = 0;
        std::uint32_t result = ContRes_Success;
        Bytes piece(256);
        while (file.getReadWriteRemainSize() != 0 && result == ContRes_Success) {
            if (getCancelFlag(id)) {
                releaseWaveId(left);
                if (right != WaveId_Void)
                    releaseWaveId(right);
                sendLoadProgress(portIndex, id, ProgressValue_CancelEnd, ContRes_Success, ContentNumber_Void, true);
                return ContRes_Success;
            }
            std::uint64_t size = piece.size();
            result = file.readImage(piece.data(), size, Endian::Little);
            if (result != ContRes_Success || size == 0)
                break;
            // Frames of 4 bytes split into 2-byte samples per channel.
            for (std::uint64_t i = 0; i < size; i += 2) {
                const std::uint64_t sample = (offset + i) / 2;
                const std::uint32_t wave = channels == 2 && sample % 2 == 1 ? right : left;
                const std::uint64_t at = (channels == 2 ? sample / 2 : sample) * 2;
                result = sendWaveImageToMemory(piece.data() + i, 2, wave, at);
            }
            offset += size;
            sendLoadProgress(portIndex, id, static_cast<std::uint32_t>(offset * 999 / total), result,
                             ContentNumber_Void, true);
        }
        sendLoadProgress(portIndex, id, result == ContRes_Success ? ProgressValue_End : ProgressValue_ErrorEnd, result,
                         ContentNumber_Void, true);
        return result;
    }

    std::uint32_t saveWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t waveform,
                                std::uint32_t keybank, std::uint32_t& finalProgress) override
    {
        const std::uint32_t id = file.getProjectId();
        std::string path;
        getWaveformFileName(waveform, path);
        WaveformFile data(path.c_str(), OpenMode_Read);
        std::unique_ptr<WaveformData> waveformData(data.openWaveformData());
        WaveformData::Keybank bank;
        waveformData->getKeybank(bank, static_cast<std::uint16_t>(keybank));
        data.closeWaveformData(waveformData.release());
        Bytes samples = wave(bank.getU32(WaveformData::Keybank::Offset_WaveIdLeft));

        file.setSampleBlockCount(1);
        file.setBitsPerSample(16);
        file.setSampleRate(44100);
        file.setCenterNote(60);
        file.setSampleLength(static_cast<std::uint32_t>(samples.size() / 2));
        file.initImageReadWrite();
        std::uint32_t result = ContRes_Success;
        std::uint64_t done = 0;
        while (file.getReadWriteRemainSize() != 0 && result == ContRes_Success) {
            if (getCancelFlag(id)) {
                finalProgress = ProgressValue_CancelEnd;
                sendSaveProgress(portIndex, id, finalProgress, ContRes_Success, true);
                return ContRes_Success;
            }
            std::uint64_t size = std::min<std::uint64_t>(16, samples.size() - done);
            result = file.writeImage(samples.data() + done, size, Endian::Little);
            done += size;
            if (result == ContRes_Success && done >= failSaveAfter)
                result = ContRes_WmdReadError;
        }
        finalProgress = result == ContRes_Success ? ProgressValue_End : ProgressValue_ErrorEnd;
        sendSaveProgress(portIndex, id, finalProgress, result, true);
        return result;
    }
};

// A user waveform of one key bank whose left wave holds bytes.
inline void addWaveform(WaveServer& server, std::uint32_t number, const Bytes& bytes)
{
    const std::uint32_t id = server.addWave(bytes);
    ASSERT_NE(id, WaveId_Void);
    _ContentInfo info;
    info.number = number;
    info.name = "Wave";
    std::uint32_t result = 0;
    ASSERT_NE(server.addContentInformation(ContType_Waveform, info, result), ModelSrv::ModelPartId_Void);
    WaveformFile file((server.getWorkDirectoryPath() + "waveform/" + info.fileName).c_str(), OpenMode_Write);
    WaveformData* data = file.openWaveformData();
    WaveformData::Keybank bank;
    bank.setU32(WaveformData::Keybank::Offset_SampleLength, static_cast<std::uint32_t>(bytes.size() / 2));
    bank.setU32(WaveformData::Keybank::Offset_WaveIdLeft, id);
    data->addKeybank(bank);
    file.closeWaveformData(data);
}

// 8 waveform slots.
inline const Interface::Capacities Wide = {3, 2, 4, 512, 2, 4, 8, 8, 4, 3, 6, 2};

// A WAV or AIFF file written through the file classes, as bytes.
inline Bytes sampleFile(bool aiff, std::uint16_t channels, std::uint32_t frames)
{
    const std::string path = "/wave-test/source";
    {
        std::unique_ptr<GenericWaveFile> file;
        if (aiff)
            file = std::make_unique<AifFile>(path.c_str(), OpenMode_Write, 0);
        else
            file = std::make_unique<WavFile>(path.c_str(), OpenMode_Write, 0);
        file->setSampleBlockCount(channels);
        file->setBitsPerSample(16);
        file->setSampleRate(22050);
        file->setSampleLength(frames);
        file->initImageReadWrite();
        // Sample k of the image is k (16-bit).
        std::vector<std::uint16_t> samples(std::size_t{frames} * channels);
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = static_cast<std::uint16_t>(k);
        std::uint64_t size = samples.size() * 2;
        file->writeImage(samples.data(), size, Endian::Little);
    }
    File file(path.c_str(), OpenMode_Read);
    Bytes bytes(File::filesize(path.c_str()));
    file.fread(bytes.data(), 1, bytes.size());
    File::remove(path.c_str());
    return bytes;
}

} // namespace ContentTest
