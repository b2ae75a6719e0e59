#include "bulkdump/ParamAccess.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace BDA {

void readWriteParamAsByte(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index, unsigned char* data,
                          BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint8_t>(group, index, data[0]);
    } else if (mode == BulkMode_Request) {
        std::uint8_t value = 0;
        readParam(group, index, value);
        data[0] = value;
    }
}

void readWriteParamAsWordByte(ModelSrv::ModelParameters<std::uint16_t>& group, std::uint16_t index, unsigned char* data,
                              BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint16_t>(group, index, data[0]);
    } else if (mode == BulkMode_Request) {
        std::uint16_t value = 0;
        readParam(group, index, value);
        data[0] = static_cast<unsigned char>(value & 0xFF);
    }
}

void readWriteParamAsPair(ModelSrv::ModelParameters<std::uint16_t>& group, std::uint16_t index, unsigned char* data,
                          BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint16_t>(group, index, static_cast<std::uint16_t>((data[0] << 7) | data[1]));
    } else if (mode == BulkMode_Request) {
        std::uint16_t value = 0;
        readParam(group, index, value);
        data[0] = static_cast<unsigned char>((value >> 7) & 0x7F);
        data[1] = static_cast<unsigned char>(value & 0x7F);
    }
}

void readWriteParamAsBytePair(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index, unsigned char* data,
                              BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint8_t>(group, index, static_cast<std::uint8_t>(((data[0] << 7) | data[1]) & 0xFF));
    } else if (mode == BulkMode_Request) {
        std::uint8_t value = 0;
        readParam(group, index, value);
        data[0] = static_cast<unsigned char>((value >> 7) & 0x01);
        data[1] = static_cast<unsigned char>(value & 0x7F);
    }
}

void readWriteParamAsNibbleSplit(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index,
                                 unsigned char* data, BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint8_t>(group, index, static_cast<std::uint8_t>(((data[0] << 4) | data[1]) & 0xFF));
    } else if (mode == BulkMode_Request) {
        std::uint8_t value = 0;
        readParam(group, index, value);
        data[0] = static_cast<unsigned char>(value >> 4);
        data[1] = static_cast<unsigned char>(value & 0x0F);
    }
}

void readWriteParamsAsNibbles(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t first, std::uint16_t second,
                              unsigned char* data, BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint8_t>(group, first, static_cast<std::uint8_t>(data[0] & 0x0F));
        writeParam<std::uint8_t>(group, second, static_cast<std::uint8_t>(data[0] >> 4));
    } else if (mode == BulkMode_Request) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        readParam(group, first, low);
        readParam(group, second, high);
        data[0] = static_cast<unsigned char>(((high << 4) & 0xF0) | (low & 0x0F));
    }
}

void readWriteParamAsBit(ModelSrv::ModelParameters<std::uint8_t>& group, std::uint16_t index, unsigned char mask,
                         unsigned char* data, BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint8_t>(group, index, (data[0] & mask) != 0 ? 1 : 0);
    } else if (mode == BulkMode_Request) {
        std::uint8_t value = 0;
        readParam(group, index, value);
        if (value == 1)
            data[0] = static_cast<unsigned char>(data[0] | mask);
    }
}

void readWriteParamAsFourNibbles(ModelSrv::ModelParameters<std::uint16_t>& group, std::uint16_t index,
                                 unsigned char* data, BulkMode mode)
{
    if (mode == BulkMode_Receive) {
        writeParam<std::uint16_t>(group, index,
                                  static_cast<std::uint16_t>((data[0] & 0x0F) << 12 | (data[1] & 0x0F) << 8 |
                                                             (data[2] & 0x0F) << 4 | (data[3] & 0x0F)));
    } else if (mode == BulkMode_Request) {
        std::uint16_t value = 0;
        readParam(group, index, value);
        data[0] = static_cast<unsigned char>(value >> 12);
        data[1] = static_cast<unsigned char>((value >> 8) & 0x0F);
        data[2] = static_cast<unsigned char>((value >> 4) & 0x0F);
        data[3] = static_cast<unsigned char>(value & 0x0F);
    }
}

void readWriteName(ModelSrv::ModelPart& leaf, ModelSrv::ModelRoot* root, std::uint32_t length, unsigned char* data,
                   BulkMode mode)
{
    if (mode != BulkMode_Receive && mode != BulkMode_Request)
        return;
    // The leaf reads and writes its whole memory: the buffer holds it and a
    // terminator past the block's length.
    const std::uint32_t size = std::max(length, leaf.getMemorySize(ModelSrv::ModelPartIndex_All)) + 1;
    std::vector<char> text(size, '\0');
    if (mode == BulkMode_Receive) {
        std::memcpy(text.data(), data, length);
        const std::size_t end = std::strlen(text.data());
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\0');
        leaf.setToServer(text.data(), ModelSrv::ModelPartIndex_All, root, true);
        return;
    }
    leaf.getFromServer(text.data(), ModelSrv::ModelPartIndex_All, root, false);
    text[size - 1] = '\0';
    const std::size_t end = std::strlen(text.data());
    for (std::uint32_t i = 0; i < length; ++i)
        data[i] = i < end ? static_cast<unsigned char>(text[i] & 0x7F) : 0;
}

} // namespace BDA
