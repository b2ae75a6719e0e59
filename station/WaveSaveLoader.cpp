/*
 * Copies sample data between a wave file and the server's wave memory piece by piece, reporting
 * progress after each piece and looking for a cancel before it. A file with two sample blocks is
 * stereo: the file holds left and right samples interleaved, while memory keeps each channel under
 * its own wave id, so loading splits them and saving merges them. The mode, the progress maximum
 * and the cancel flag are members that load and save set before their loops and the helpers then
 * use.
 */
#include "station/WaveSaveLoader.h"

#include "content/GenericWaveFile.h"
#include "content/Server.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ContSrv {

namespace {

constexpr std::uint32_t StereoReadSize = 2048;

// Bytes of one sample of one channel (16-bit when the file says nothing).
std::uint32_t bytesPerSample(const GenericWaveFile& file)
{
    // 16 bits give 2 and 24 bits give 3; anything below 8 bits divides to 0 and takes the
    // fallback.
    const std::uint32_t bytes = file.getBitsPerSample() / 8u;
    return bytes != 0 ? bytes : 2;
}

// A loop that repeats needs three samples after its end: a file whose
// loop type is 0 and that has fewer gets them copied from the loop start.
bool needsLoopTail(const GenericWaveFile& file)
{
    // The sum is made in 64 bits so that a high end point cannot wrap. With the loop end at 1000,
    // a length of 1002 needs the tail and 1003 does not.
    return static_cast<int>(file.getLoopType()) == 0 &&
           file.getSampleLength() < static_cast<std::uint64_t>(file.getLoopEndPoint()) + 3;
}

} // namespace

GenericWaveSaveLoader::GenericWaveSaveLoader(Server* server_)
    : server(server_)
{
}

bool GenericWaveSaveLoader::cancelRequested(const GenericWaveFile& file)
{
    // Once seen, a cancel stays set until the next load or save, so the test after the loops in
    // load still knows of it.
    if (server != nullptr && server->getCancelFlag(file.getProjectId()))
        cancelled = true;
    return cancelled;
}

void GenericWaveSaveLoader::reportProgress(std::uint32_t clientIndex, const GenericWaveFile& file)
{
    if (server == nullptr)
        return;
    const std::uint64_t total = file.getImageSize();
    const std::uint64_t remaining = file.getReadWriteRemainSize();
    // Reported as it stands when the image is empty or more remains than the total. Otherwise the
    // finished share is scaled and cut to a whole number: 250 of 1000 bytes left with a maximum of
    // 80 gives 60.
    std::uint32_t value = progressMaximum;
    if (total != 0 && remaining <= total)
        value = static_cast<std::uint32_t>(static_cast<double>(total - remaining) / static_cast<double>(total) *
                                           progressMaximum);
    if (mode == Mode_Save)
        server->sendSaveProgress(clientIndex, file.getProjectId(), value, ContRes_Success, true);
    else
        server->sendLoadProgress(clientIndex, file.getProjectId(), value, ContRes_Success, ContentNumber_Void, true);
}

std::uint32_t GenericWaveSaveLoader::load(std::uint32_t clientIndex, GenericWaveFile& file, std::uint32_t leftWaveId,
                                          std::uint32_t rightWaveId, std::uint32_t maximum)
{
    cancelled = false;
    if (file.getSampleLength() >= MaxSampleLength)
        return ContRes_WaveImageTooLong;
    mode = Mode_Load;
    progressMaximum = maximum;
    file.initImageReadWrite();
    const bool stereo = file.getSampleBlockCount() == 2;
    const std::uint32_t sample = bytesPerSample(file);
    std::uint32_t result = ContRes_Success;
    std::uint64_t offset = 0;
    if (!stereo) {
        std::vector<unsigned char> buffer(PieceSize, 0);
        // A cancel is not an error here: the loop ends with result still at ContRes_Success.
        while (!cancelRequested(file)) {
            // length goes in as the room in the buffer and comes back as the bytes read, with 0
            // marking the end of the image.
            std::uint64_t length = buffer.size();
            result = file.readImage(buffer.data(), length, Endian::Little);
            if (result != ContRes_Success || length == 0)
                break;
            result = server->sendWaveImageToMemory(buffer.data(), length, leftWaveId, offset);
            if (result != ContRes_Success)
                break;
            reportProgress(clientIndex, file);
            offset += length;
        }
    } else {
        // Whole frames of two samples per read.
        const std::uint32_t frame = 2 * sample;
        // Rounded down so that a full buffer never splits a frame: 2048 bytes at 16 bits with
        // 4-byte frames, 2046 at 24 bits with 6-byte frames.
        std::vector<unsigned char> buffer(StereoReadSize / frame * frame, 0);
        std::vector<unsigned char> left(buffer.size() / 2, 0);
        std::vector<unsigned char> right(buffer.size() / 2, 0);
        while (!cancelRequested(file)) {
            std::uint64_t length = buffer.size();
            result = file.readImage(buffer.data(), length, Endian::Little);
            if (result != ContRes_Success || length == 0)
                break;
            const std::uint64_t frames = length / frame;
            for (std::uint64_t f = 0; f < frames; ++f) {
                std::memcpy(&left[f * sample], &buffer[f * frame], sample);
                std::memcpy(&right[f * sample], &buffer[f * frame + sample], sample);
            }
            // offset counts bytes of one channel, so both sends share it and it grows by half of
            // the frames' bytes.
            const std::uint64_t half = frames * sample;
            result = server->sendWaveImageToMemory(left.data(), half, leftWaveId, offset);
            if (result == ContRes_Success)
                result = server->sendWaveImageToMemory(right.data(), half, rightWaveId, offset);
            if (result != ContRes_Success)
                break;
            reportProgress(clientIndex, file);
            offset += half;
        }
    }
    // The tail is read back from wave memory, not from the file, so the loop start must have been
    // sent already. After an error or a cancel that is not certain.
    if (result == ContRes_Success && !cancelled && needsLoopTail(file)) {
        unsigned char tail[2][6] = {};
        // At 16 bits, a loop start of 100 is byte 200, a loop end of 1000 is byte 2000, and the 6
        // bytes of a tail are three samples.
        const std::uint64_t from = std::uint64_t{file.getLoopStartPoint()} * file.getBitsPerSample() / 8;
        const std::uint64_t to = std::uint64_t{file.getLoopEndPoint()} * file.getBitsPerSample() / 8;
        const int channels = stereo ? 2 : 1;
        const std::uint32_t ids[2] = {leftWaveId, rightWaveId};
        for (int c = 0; c < channels && result == ContRes_Success; ++c)
            result = server->receiveWaveImageFromMemory(tail[c], sizeof tail[c], ids[c], from);
        for (int c = 0; c < channels && result == ContRes_Success; ++c)
            result = server->sendWaveImageToMemory(tail[c], sizeof tail[c], ids[c], to);
    }
    return result;
}

std::uint32_t GenericWaveSaveLoader::save(std::uint32_t clientIndex, std::uint32_t leftWaveId,
                                          std::uint32_t rightWaveId, GenericWaveFile& file, std::uint32_t maximum)
{
    cancelled = false;
    mode = Mode_Save;
    progressMaximum = maximum;
    file.initImageReadWrite();
    const bool stereo = file.getSampleBlockCount() == 2;
    const std::uint32_t sample = bytesPerSample(file);
    const std::uint64_t imageSize = file.getImageSize();
    std::uint32_t result = ContRes_Success;
    std::uint64_t offset = 0;
    // Buffers start zeroed: a memory that delivers nothing gives silence.
    if (!stereo) {
        std::vector<unsigned char> buffer(PieceSize, 0);
        while (offset < imageSize && !cancelRequested(file)) {
            const std::uint64_t piece = std::min<std::uint64_t>(PieceSize, imageSize - offset);
            result = server->receiveWaveImageFromMemory(buffer.data(), piece, leftWaveId, offset);
            if (result != ContRes_Success)
                break;
            std::uint64_t written = piece;
            result = file.writeImage(buffer.data(), written, Endian::Little);
            if (result != ContRes_Success || written == 0)
                break;
            reportProgress(clientIndex, file);
            offset += piece;
        }
        return result;
    }
    const std::uint32_t frame = 2 * sample;
    // The loop counts bytes of one channel, hence half the image as its limit. A 16-bit stereo
    // image of 5000 bytes has 2500 per channel, moved as 1024, 1024 and 452; the last round writes
    // 226 frames, or 904 bytes.
    const std::uint64_t channelSize = imageSize / 2;
    std::vector<unsigned char> output(StereoReadSize / frame * frame, 0);
    std::vector<unsigned char> left(output.size() / 2, 0);
    std::vector<unsigned char> right(output.size() / 2, 0);
    while (offset < channelSize && !cancelRequested(file)) {
        const std::uint64_t half = std::min<std::uint64_t>(left.size(), channelSize - offset);
        result = server->receiveWaveImageFromMemory(left.data(), half, leftWaveId, offset);
        if (result == ContRes_Success)
            result = server->receiveWaveImageFromMemory(right.data(), half, rightWaveId, offset);
        if (result != ContRes_Success)
            break;
        const std::uint64_t frames = half / sample;
        for (std::uint64_t f = 0; f < frames; ++f) {
            std::memcpy(&output[f * frame], &left[f * sample], sample);
            std::memcpy(&output[f * frame + sample], &right[f * sample], sample);
        }
        std::uint64_t written = frames * frame;
        result = file.writeImage(output.data(), written, Endian::Little);
        if (result != ContRes_Success || written == 0)
            break;
        reportProgress(clientIndex, file);
        offset += half;
    }
    return result;
}

} // namespace ContSrv
