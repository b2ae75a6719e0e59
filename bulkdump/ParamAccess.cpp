#include "bulkdump/ParamAccess.h"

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

} // namespace BDA
