#pragma once

// The two ways out of the service libraries into the parameter memory's
// send operation:
//
//   CEditorSendMessage  the parameter engine's send bridge: its system-
//                       exclusive messages go to the instrument while it is
//                       online or a bulk transfer runs, and are dropped
//                       otherwise; channel messages are dropped.
//   CEditorSendBulk     the bulk dump assistant's send bridge: every bulk
//                       message goes out, and a failed send is reported to
//                       the facade as Bulk::Error 3. It can hold back what
//                       it gets (the caller builds blocks under the memory's
//                       mutex and writes them after releasing it).
//
// Both are called on the thread that builds the message (the GUI thread
// for edits, the receive threads and the bulk sender for replies and
// transfers); they take no memory lock.

#include "bulkdump/BulkDumpBridge.h"
#include "core/assistants/BridgeToIMemAPI.h"
#include "core/console_export.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class ModelServiceIMemAPI;

class CONSOLE_API CEditorSendMessage : public CMA::SendMessageBridge {
public:
    explicit CEditorSendMessage(ModelServiceIMemAPI* memory);
    ~CEditorSendMessage() override;

    // Channel messages do not leave through this bridge.
    void sendMIDIChannelMessage(EvtSrv::MemoryHolder& message, std::uint16_t part) override;
    // The port is not used: the memory's send operation chooses it.
    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port) override;
    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message) override;
    // Tone-generator commands do not leave this bridge.
    bool carriesTgCommands() const override;

    // What both sendMIDICommonMessage forms do: false when the message was
    // dropped (offline, no transfer), was malformed or failed to send.
    bool sendCommonMessage(EvtSrv::MemoryHolder& message);

private:
    std::unique_ptr<CBridgeToIMemAPI> m_adapter;
};

class CONSOLE_API CEditorSendBulk : public BDA::BulkDumpBridge {
public:
    // Registers with assistant.
    CEditorSendBulk(BDA::BulkDumpAssistant* assistant, ModelServiceIMemAPI* memory);
    ~CEditorSendBulk() override;

    // Every bulk message of the bulk dump assistant: sent, or held back;
    // a failed send reports Bulk::Error 3. The port is not used.
    void sendBulkDump(const unsigned char* bytes, std::uint32_t length, BDA::DevicePortNum port) override;
    // Sent, or held back (true); a failed send is reported unless it
    // happens while a failure is being reported. Answers the send result.
    bool sendChecked(const unsigned char* bytes, std::uint32_t length);

    // While holding back, both sends keep the bytes instead of sending
    // and report success.
    void setHoldBack(bool hold);
    bool isHoldingBack() const;
    // The messages held back so far, in order; the store is empty after.
    std::vector<std::vector<unsigned char>> takeHeld();

    CBridgeToIMemAPI* adapter() const { return m_adapter.get(); }

private:
    // True when the bytes were kept.
    bool keep(const unsigned char* bytes, std::uint32_t length);

    std::unique_ptr<CBridgeToIMemAPI> m_adapter;
    // Set while sendChecked reports a failure.
    std::atomic<bool> m_reporting{false};
    mutable std::mutex m_heldLock; // guards m_holdBack and m_held
    bool m_holdBack = false;
    std::vector<std::vector<unsigned char>> m_held;
};
