#pragma once

// BDA::BulkDumpAssistant: the editor core's one entry for bulk traffic.
//
// A received bulk dump block is classified, checked against the mode,
// found in the block table under its transfer's header and unpacked into
// the temporary models, which the footer stores or reflects. A transfer is
// staged: its footer commits only when every data block its header's frame
// carries arrived once, sound; a block that arrived damaged (a wrong
// checksum, a wrong byte count, cut short or broken off on the wire), one
// that was lost or came twice, and the footer commits nothing. A file-dump
// set with a damaged file likewise writes nothing at its end block. A
// refused dump shows one refusal id, however many of its blocks were
// damaged. A bulk request is answered block by block through the send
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
#include "bulkdump/BulkTable.h"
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
    // Takes one message from port: a dump block (0 when taken, 11 when it
    // was refused: no open transfer takes it, its transfer was spoiled or
    // is incomplete, a file is being loaded or saved, or the executer
    // refused its data), a request (1 when answered, 12 when there was
    // nothing to send), or the refusal type. A damaged block of this model
    // and a whole bulk dump of another model show a refusal id as well.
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
    // Shows a refusal id, unless the transfer or file-dump set that the
    // refused message spoiled has shown one already (then only the message
    // shown last is closed).
    void refuse(std::uint16_t id);
    // The frame of the header just taken: its data blocks, none seen yet.
    void openFrame();
    // A data block of the open frame was taken.
    void countFrameBlock(const Address& address);
    // The open frame holds every data block exactly once (true when no
    // frame is open).
    bool isFrameWhole() const;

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
    // A block of the transfer in progress arrived damaged or was refused:
    // its footer commits nothing.
    bool transferSpoiled = false;
    // A block was damaged while file dumps were buffered (or was itself a
    // file dump): the set's end block removes and writes nothing.
    bool fileDumpSpoiled = false;
    // The spoiled transfer, the spoiled set has shown its refusal.
    bool transferTold = false;
    bool fileDumpTold = false;
    // A run of another model's dumps has shown its refusal.
    bool otherModelTold = false;
    // The data blocks of the current header's frame and how often each
    // arrived; empty while no frame is open.
    BulkBlockHolder frameBlocks;
    std::vector<std::uint8_t> frameCounts;
};

} // namespace BDA
