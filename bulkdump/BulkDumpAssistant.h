#pragma once

// BDA::BulkDumpAssistant: the editor core's one entry for bulk traffic.
//
// A received bulk dump block is classified, checked against the mode,
// found in the block table under its transfer's header and unpacked into
// the temporary models, which the footer stores or reflects. A transfer is
// staged: when one of its blocks failed its checksum, its footer commits
// nothing. A bulk request is answered block by block through the send
// bridge. The assistant owns the five bulk jobs, which it lists in the
// parameter engine's bulk receivers while it lives.
//
// Threads and locks: the assistant takes no lock of its own.
// checkBulkDumpMessage, receiveBulkDump and the bulk jobs run under the
// port manager's lock (the caller's), so no dump is taken while a bulk job
// holds "Bulk Receive Switch" on, and no request turns the executers to the
// live models during a received transfer.

#include "bulkdump/BulkDumpBridge.h"
#include "bulkdump/BulkMsgType.h"
#include "bulkdump/BulkReceivers.h"
#include "bulkdump/MessageDisplay.h"
#include "bulkdump/cvlbda_export.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace CMA {
class JobReceiver;
class JobTools;
class TemporaryCoreModel;
} // namespace CMA

namespace ContSrv {
class Work;
}

namespace EvtSrv {
class EventPortManager;
}

namespace BDA {

class Address;
class BulkExecuterCreator;
class BulkExecuterFileDump;
class BulkTable;

class CVLBDA_API BulkDumpAssistant {
public:
    // jobHolder: the job receivers the executers are given; bulkReceivers:
    // the parameter engine's bulk receiver list, which gets the five bulk
    // jobs; suppressMessages: show no message ids.
    BulkDumpAssistant(EvtSrv::EventPortManager* manager, std::vector<CMA::JobReceiver*>* jobHolder,
                      std::vector<CMA::JobReceiver*>* bulkReceivers, CMA::JobTools* jobTools, ContSrv::Work* work,
                      bool suppressMessages);
    virtual ~BulkDumpAssistant();

    BulkDumpAssistant(const BulkDumpAssistant&) = delete;
    BulkDumpAssistant& operator=(const BulkDumpAssistant&) = delete;

    void registerBDABridge(BulkDumpBridge* newBridge);
    // What a message from the instrument is. Changes nothing, but for a
    // damaged bulk dump block (checksum, byte count, or a block of this
    // model cut short) while a transfer is open or file dumps wait for
    // their end block: that transfer's footer, respectively the set's end
    // block, will commit nothing.
    BulkMsgType checkBulkDumpMessage(const unsigned char* message, std::uint32_t length);
    // Takes one message from port: a dump block (0), a request (1 when
    // answered, 12 when there was nothing to send), or the refusal type.
    BulkMsgType receiveBulkDump(const unsigned char* message, std::uint32_t length, DevicePortNum port);
    void bdaLoop() {}

    // The message id last shown (0: none).
    std::uint16_t getCurrentMessageId() const { return currentMessageId; }
    BulkTable* getBulkTable() const { return table.get(); }
    BulkExecuterCreator* getExecuterCreator() const { return creator.get(); }
    CMA::TemporaryCoreModel* getTemporaryModel() const { return temporaryModel; }

protected:
    std::uint32_t checkAddress(Address& address);
    void init();
    bool isEditBufferFooter(Address& address);
    void showMsg(std::uint16_t id);
    void closeMsg();

private:
    BulkMsgType receiveBlock(const unsigned char* message, std::uint32_t length, DevicePortNum port);
    BulkMsgType receiveRequest(const unsigned char* message, std::uint32_t length, DevicePortNum port);
    bool answerEmptyMixingVoice(const unsigned char* message, DevicePortNum port);
    // The executer that buffers received file dumps until their end block.
    BulkExecuterFileDump* fileDumpExecuter() const;

    std::unique_ptr<BulkDumpReceiver> dumpReceiver;
    std::unique_ptr<BulkRequestReceiver> requestReceiver;
    std::unique_ptr<BulkTable> table;
    std::unique_ptr<BulkExecuterCreator> creator;
    std::vector<CMA::JobReceiver*>* jobHolder;
    CMA::JobTools* jobTools;
    MessageModelInterfaceWrapper messageDisplay;
    BulkDumpBridge* bridge = nullptr;
    CMA::TemporaryCoreModel* temporaryModel = nullptr;
    // normal voice, drum voice, performance, mix, master
    std::array<std::unique_ptr<CMA::JobReceiver>, 5> bulkJobs;
    std::vector<CMA::JobReceiver*>* bulkReceivers;
    ContSrv::Work* work;
    std::uint16_t currentMessageId = 0;
    PrioritySwitch prioritySwitch;
    // A block of the transfer in progress failed its checksum: its footer
    // commits nothing.
    bool transferSpoiled = false;
    // A block was damaged while file dumps were buffered (or was itself a
    // file dump): the set's end block removes and writes nothing.
    bool fileDumpSpoiled = false;
};

} // namespace BDA
