#pragma once

// CN4VBulkAssistant: the editor's side of a bulk transfer. It owns the bulk
// dump assistant and its send bridge and keeps the queue of blocks still to
// transfer for the kind of transfer the user chose. Each step either asks
// the instrument for the next block (receiving) or has the bulk dump
// assistant send it to the instrument (transmitting).
//
// No lock of its own: the memory's bulk operations call it under the
// memory's mutex. It serves the bulk dump assistant's message model: a
// refusal id the assistant shows while it takes a message of the
// instrument reaches the facade as bulkRefused (outside a synchronisation). A bulk block of address 0E 30 xx weighs 1,
// every other block 10; the progress is the share of the queue's weight transferred.

#include "core/assistants/BridgeToIMemAPI.h"
#include "core/console_export.h"
#include "core/midi/BulkBlockAddress.h"

#include <atomic>
#include <list>
#include <memory>
#include <vector>

namespace BDA {
class BulkDumpAssistant;
}
namespace CMA {
class Assistant;
class JobReceiver;
class MessageModelInterface;
class MessageReceiver;
} // namespace CMA
namespace EvtSrv {
class EventPortManager;
}

class CEditorSendBulk;
class ModelServiceIMemAPI;

class CONSOLE_API CN4VBulkAssistant {
public:
    CN4VBulkAssistant(CMA::Assistant* model, EvtSrv::EventPortManager* manager, ModelServiceIMemAPI* memory);
    virtual ~CN4VBulkAssistant();

    CN4VBulkAssistant(const CN4VBulkAssistant&) = delete;
    CN4VBulkAssistant& operator=(const CN4VBulkAssistant&) = delete;

    // Appends the blocks of a bulk type (0 to 9, 11, 12) to the queue;
    // false, and the queue unchanged, for any other type.
    bool prepareBulk(int bulkType);
    // Appends one block: which 9, 10, 11 (a user voice of bank 1 to 3), 15
    // (a drum user voice) or 16 (a mixing voice, then the one end block);
    // false, and the queue unchanged, for any other selector.
    bool addBulkBlock(int which, int number);
    // Empties the queue; weight 0, requesting again.
    void clearBulk();
    // 0 with nothing queued since the last clear, 100 once the queue ran
    // empty, otherwise the share transferred (never 100 while blocks are
    // left).
    int progress() const;
    // Sends the next block to the instrument (the end block as itself);
    // false when the queue is empty or the block could not be sent.
    bool transmitNextBlock();
    // Asks the instrument for the next block, the 0E 30 headers without
    // waiting; skips the end block. False when the queue ran empty.
    bool requestNextBlock();
    // Sends the end block 11 00 00.
    bool sendBulkEnd();

    void setDeviceNumber(int number) { m_deviceNumber = number; }
    int deviceNumber() const { return m_deviceNumber; }
    // A message from the instrument: a bulk dump, sound or damaged, is
    // handed to the bulk dump assistant, which takes or refuses it (a
    // request is only classified). Answers the assistant's verdict.
    int receiveBulkDump(const unsigned char* bytes, unsigned length);

    // True while blocks are requested, false while they are transmitted.
    bool isRequesting() const { return m_requesting; }
    // The kind of the block last taken off the queue; 14 when none.
    int currentBulkType() const { return m_currentBulkType; }
    const std::list<BulkBlockAddress>& queue() const { return m_queue; }
    BDA::BulkDumpAssistant* bulkDumpAssistant() const { return m_bulkDumpAssistant; }
    CEditorSendBulk* bulkBridge() const { return m_bulkBridge; }

private:
    void append(const BulkBlockAddress& block);
    int queueWeight() const;
    // Takes the first block off the queue and announces a new kind.
    BulkBlockAddress takeFirst();

    std::list<BulkBlockAddress> m_queue;
    BDA::BulkDumpAssistant* m_bulkDumpAssistant = nullptr; // owned
    CEditorSendBulk* m_bulkBridge = nullptr;               // owned
    CMA::Assistant* m_model;                               // borrowed
    int m_deviceNumber = 0;
    int m_totalWeight = 0;
    bool m_requesting = true;
    CBridgeToIMemAPI* m_adapter = nullptr; // owned
    int m_currentBulkType = BulkBlockAddress::kNoKind;
    // The job receivers the bulk dump assistant was given; it keeps the
    // list's address, so the list lives as long as it does.
    std::vector<CMA::JobReceiver*> m_jobReceivers;
    // The assistant's message model, served before the assistant joins it,
    // and what hears its ids; both outlive the assistant.
    std::unique_ptr<CMA::MessageModelInterface> m_messages;
    std::unique_ptr<CMA::MessageReceiver> m_messageWatch;
    // A message of the instrument is being taken: its refusals are reported.
    std::atomic<bool> m_hearing{false};
};
