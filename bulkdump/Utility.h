#pragma once

// BDA::Utility: the device number and the checksum of bulk dumps, as every
// part of the bulk dump assistant reads and writes them.
//
// The device number setting ("Device Number", a system common parameter):
// 0-15 devices 1-16, 16 "all" (sent as device 0, any device accepted), 17
// "off" (nothing sent, everything refused). The bulk receive switch ("Bulk
// Receive Switch"): 0 "protect" refuses bulk dumps and requests, 1 "on".
//
// Static and stateless; the system model is read on the caller's thread.

#include "bulkdump/cvlbda_export.h"
#include "parammodel/SystemParameterModel.h"

#include <cstdint>

namespace CMA {
class JobTools;
}

namespace BDA {

class CVLBDA_API Utility {
public:
    // Indexes of the system common 8-bit parameters read here.
    static constexpr std::uint16_t Param_BulkReceiveSwitch = 50;
    static constexpr std::uint16_t Param_DeviceNumber = CMA::SystemParameterModel::Param_DeviceNumber;

    // The device number setting, 0-17 (a system model that cannot be read
    // counts as "off"). deviceNibble (may be null) gets the nibble to send:
    // the setting for 0-15, else 0.
    static CMA::DeviceNumber getDeviceNumber(CMA::JobTools& tools, std::uint8_t* deviceNibble);
    // True when the bulk receive switch is "on".
    static bool isBulkReceiveOn(CMA::JobTools& tools);

    // The checksum of the bulk dump message of length bytes (CS and F7
    // included; only the bytes before CS are read). 0, with a log line,
    // when length is not the declared byte count + 9 or that count is
    // below 4.
    static std::uint8_t calcCheckSum(const unsigned char* message, std::uint32_t length);
    // True when the checksum byte of the received bulk dump of length bytes
    // is right; false for a message whose length is not its byte count + 9
    // or whose count is below 4. Reads nothing past length.
    static bool isCorrectCheckSum(const unsigned char* message, std::uint32_t length);
};

} // namespace BDA
