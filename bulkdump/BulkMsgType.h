#pragma once

// BDA::BulkMsgType: what a system-exclusive message from the instrument is,
// as far as bulk traffic is concerned. 0 and 1 are the messages the bulk
// dump assistant acts on; every other value is a refusal or a message it
// leaves to others.

#include <cstdint>

namespace BDA {

enum BulkMsgType : std::uint32_t {
    BulkMsg_Dump = 0,          // bulk dump of this model with a correct checksum
    BulkMsg_Request = 1,       // bulk request of exactly 10 bytes, receive switch on
    BulkMsg_ParamChange = 2,   // kind nibble 1
    BulkMsg_ParamRequest = 3,  // kind nibble 3
    BulkMsg_Status4 = 4,       // kind nibble 4
    BulkMsg_OtherModel = 5,    // shorter than 10 bytes, another maker or model
    BulkMsg_NotSysEx = 6,      // the first byte is not F0
    BulkMsg_CheckSumError = 7, // bulk dump whose checksum is wrong
    BulkMsg_DeviceOff = 8,     // the device number setting is "off"
    BulkMsg_WrongDevice = 9,   // the device nibble differs from the setting
    BulkMsg_ReceiveOff = 10,   // the bulk receive switch is "protect"
    BulkMsg_FormatError = 11,  // a malformed dump or request, or kind nibble 5 to F
    BulkMsg_NothingToSend = 12 // an accepted request produced no block
};

} // namespace BDA
