// Parses arbitrary bytes as a WAV and as an AIFF file, asks every getter
// and reads the whole image in small pieces. No read may pass the image's
// end, and the bytes moved never exceed what the file holds.

#include "content/AifFile.h"
#include "content/WavFile.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace ContSrv;

using FuzzSupport::require;

namespace {

void drive(GenericWaveFile& file, std::uint64_t fileSize)
{
    (void)file.isLoadableFormat();
    (void)file.getSampleRate();
    (void)file.getVolume();
    (void)file.getFineTune();
    (void)file.getLoopType();
    (void)file.getLoopStartPoint();
    (void)file.getLoopEndPoint();
    (void)file.getImageSizeForPlay();
    require(file.getImageSize() <= fileSize, "image larger than the file");
    file.initImageReadWrite();
    std::vector<unsigned char> buffer(64);
    std::uint64_t total = 0;
    for (int piece = 0; piece < 1000; ++piece) {
        std::uint64_t size = buffer.size();
        if (file.readImage(buffer.data(), size, Endian::Little) != ContRes_Success || size == 0)
            break;
        require(size <= buffer.size(), "read more than offered");
        total += size;
    }
    require(total <= file.getImageSize(), "read past the image");
    (void)file.seekImage(file.getSampleLength() / 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* path = "/fuzz/wave";
    File::setFile(path, reinterpret_cast<const char*>(data), size);
    {
        WavFile wav(path, OpenMode_Read, 0);
        drive(wav, size);
    }
    {
        AifFile aif(path, OpenMode_Read, 0);
        drive(aif, size);
    }
    File::remove(path);
    return 0;
}
