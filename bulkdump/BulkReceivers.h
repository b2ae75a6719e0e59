#pragma once

// The receivers do the block work of the bulk dump assistant:
//
//   BulkDumpReceiver     applies one received bulk dump message to its block
//                        and answers a block that ends a transfer (or carries
//                        part of a file dump) with the dump handshake
//                        F0 43 6n 02 F7 on ports 4 and 5;
//   BulkRequestReceiver  answers one bulk request with the messages of every
//                        block it names, in order, stopping at the first
//                        block that cannot be built.
//
// Nothing is sent before the assistant gives them its bridge. No lock: the
// assistant calls them one at a time.

#include "bulkdump/BulkDumpBridge.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>
#include <vector>

namespace CMA {
class JobTools;
}

namespace ContSrv {
class Work;
}

namespace BDA {

class BulkTable;
class MessageModelInterfaceWrapper;

class CVLBDA_API BulkReceiverBase {
public:
    BulkReceiverBase(BulkTable* table, CMA::JobTools* jobTools, BulkDumpBridge* bridge);
    virtual ~BulkReceiverBase();

    BulkReceiverBase(const BulkReceiverBase&) = delete;
    BulkReceiverBase& operator=(const BulkReceiverBase&) = delete;

protected:
    BulkTable* table;
    CMA::JobTools* jobTools;
    BulkDumpBridge* bridge;
};

class CVLBDA_API BulkDumpReceiver : public BulkReceiverBase {
public:
    BulkDumpReceiver(BulkTable* table, CMA::JobTools* jobTools, BulkDumpBridge* bridge,
                     MessageModelInterfaceWrapper* messages);

    // A received bulk dump (length bytes, F0 ... F7) from port: the result
    // word of its block, or a failure word.
    virtual std::uint32_t receiveBulkDump(const unsigned char* message, std::uint32_t length, DevicePortNum port);
    virtual void setBridge(BulkDumpBridge* newBridge);

protected:
    // Sends the dump handshake on ports 4 and 5 (nothing with the device
    // number "off").
    void sendDumpHandshake(DevicePortNum port);

private:
    std::vector<unsigned char> handshake;
    MessageModelInterfaceWrapper* messageDisplay;
};

class CVLBDA_API BulkRequestReceiver : public BulkReceiverBase {
public:
    BulkRequestReceiver(BulkTable* table, CMA::JobTools* jobTools, BulkDumpBridge* bridge, ContSrv::Work* work);

    // A bulk request (10 bytes) from port: the OR of the result words of
    // the blocks sent, Result_Skip when there is nothing to send, or a
    // failure word.
    virtual std::uint32_t receiveBulkRequest(const unsigned char* message, std::uint32_t length, DevicePortNum port);
    virtual void setBridge(BulkDumpBridge* newBridge);

private:
    ContSrv::Work* work;
};

} // namespace BDA
