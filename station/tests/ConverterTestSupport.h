#pragma once

// What the converter suites share: a converter on the served set's system
// counts (with the user-waveform answer settable), byte writers for
// contents, and node images of fresh models.

#include "content/Data.h"
#include "modeltree/ModelPart.h"
#include "station/ContentConverter.h"
#include "tests/support/Bytes.h"

#include <cstdint>
#include <cstring>

namespace StationTest {

using TestSupport::Bytes;

// The counts the editor core serves its system model with.
inline constexpr CMA::SystemModelSpec servedSystemSpec{0, 2, 2, 0, 6};

class TestConverter : public ContSrv::ContentConverter {
public:
    explicit TestConverter(bool userWaveforms = false)
        : ContSrv::ContentConverter(nullptr, nullptr, servedSystemSpec)
        , userWaveforms(userWaveforms)
    {
    }

protected:
    bool canUseUserWaveform() const override { return userWaveforms; }

private:
    bool userWaveforms;
};

// A stored parameter value (read from the model's own memory).
inline std::uint32_t value(ModelSrv::ModelParameters<std::uint8_t>& params, std::uint16_t index)
{
    std::uint8_t stored = 0;
    params.readValue(&stored, index, false);
    return stored;
}

inline std::uint32_t value(ModelSrv::ModelParameters<std::uint16_t>& params, std::uint16_t index)
{
    std::uint16_t stored = 0;
    params.readValue(&stored, index, false);
    return stored;
}

// The node's memory image over every index.
inline Bytes imageOf(ModelSrv::ModelPart& node)
{
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    Bytes bytes(static_cast<const unsigned char*>(image), size);
    ModelSrv::ModelPart::destroyMemoryImage(image);
    return bytes;
}

// Content bytes written the way the content service stores them.
class ContentBytes {
public:
    ContentBytes& u32(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        return *this;
    }
    ContentBytes& u16(std::uint16_t value)
    {
        bytes.push_back(static_cast<unsigned char>(value >> 8));
        bytes.push_back(static_cast<unsigned char>(value));
        return *this;
    }
    ContentBytes& raw(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // A size record and the image.
    ContentBytes& image(const Bytes& image) { return u32(static_cast<std::uint32_t>(image.size())).raw(image); }
    ContentBytes& image(ModelSrv::ModelPart& node) { return image(imageOf(node)); }

    Bytes bytes;
};

inline ContSrv::Data dataOf(const Bytes& bytes, std::uint32_t mode = ContSrv::OpenMode_ReadWrite)
{
    ContSrv::Data data(mode, bytes.size());
    if (!bytes.empty())
        std::memcpy(data.getData(), bytes.data(), bytes.size());
    data.rewind();
    return data;
}

inline Bytes bytesOf(const ContSrv::Data& data)
{
    return Bytes(data.getData(), static_cast<std::size_t>(data.getSize()));
}

} // namespace StationTest
