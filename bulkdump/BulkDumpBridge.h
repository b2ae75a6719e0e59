#pragma once

// BDA::BulkDumpBridge: how the bulk dump assistant's messages leave it. The
// editor core implements it and hands each message, with its port, to the
// instrument; the call is made on the thread that asked for the answer
// (the receive thread for the instrument's requests, the caller of a bulk
// job for its own), and messages must go out in call order.
//
// BDA::DevicePortNum: where a message came from and where an answer goes.

#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace BDA {

class BulkDumpAssistant;

enum DevicePortNum : std::uint32_t {
    DevicePort_Editor = 0,  // messages from the instrument, the editor's own requests
    DevicePort_BulkJob = 1, // requests of the bulk jobs
    DevicePort_Forward = 4, // dumps received on ports 1 and 6 are passed on here
    DevicePort_Remote = 5,  // answers and handshakes of the remote templates
    DevicePort_Silent = 6,  // requests checked but not answered
};

class CVLBDA_API BulkDumpBridge {
public:
    // Registers itself with assistant (when given). Destroying a bridge does
    // not unregister it: its owner deletes it only when the assistant no
    // longer sends.
    explicit BulkDumpBridge(BulkDumpAssistant* assistant);
    virtual ~BulkDumpBridge();

    BulkDumpBridge(const BulkDumpBridge&) = delete;
    BulkDumpBridge& operator=(const BulkDumpBridge&) = delete;

    // One whole message, F0 ... F7, of length bytes.
    virtual void sendBulkDump(const unsigned char* bytes, std::uint32_t length, DevicePortNum port) = 0;
};

} // namespace BDA
