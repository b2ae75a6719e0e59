#pragma once

// The editor core's side of the bulk dump assistant, for tests:
//
//   RecordingBulkBridge  the send bridge: keeps every message with its
//                        port, in order, and hands it on to forward when
//                        set (a virtual instrument, a second engine).
//   EditorCoreStandIn    builds the assistant over an engine as the editor
//                        core does (empty job holder, the engine's bulk
//                        receiver list, job tools and contents work,
//                        messages shown), registers its bridge, passes a
//                        message from the instrument on with port 0 only
//                        when it is classified as a bulk dump, sends its own
//                        requests with its device nibble and counts the
//                        answer 1 as sent, and deletes the bridge before the
//                        assistant. Every call into the assistant takes
//                        lock, as the port manager's lock does in the
//                        editor.
//
// Header-only; suites get it through tirn_test_bulk.

#include "bulkdump/BulkDumpAssistant.h"
#include "bulkdump/BulkDumpBridge.h"
#include "bulkdump/Utility.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "tests/support/Bytes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace BDA::Testing {

class RecordingBulkBridge : public BulkDumpBridge {
public:
    struct Sent {
        TestSupport::Bytes bytes;
        DevicePortNum port;
    };

    explicit RecordingBulkBridge(BulkDumpAssistant* assistant)
        : BulkDumpBridge(assistant)
    {
    }

    void sendBulkDump(const unsigned char* bytes, std::uint32_t length, DevicePortNum port) override
    {
        sent.push_back({TestSupport::Bytes(bytes, length), port});
        if (forward)
            forward(bytes, length, port);
    }

    std::vector<TestSupport::Bytes> messages() const
    {
        std::vector<TestSupport::Bytes> out;
        for (const Sent& s : sent)
            out.push_back(s.bytes);
        return out;
    }

    std::vector<Sent> sent;
    std::function<void(const unsigned char*, std::uint32_t, DevicePortNum)> forward;
};

class EditorCoreStandIn {
public:
    EditorCoreStandIn(EvtSrv::EventPortManager* manager, CMA::Assistant& engine)
        : tools(engine.getJobTools())
        , assistant(manager, &jobHolder, engine.getBulkReceiver(), tools, tools->getWork(), false)
        , bridge(std::make_unique<RecordingBulkBridge>(&assistant))
    {
    }
    ~EditorCoreStandIn() { bridge.reset(); }

    EditorCoreStandIn(const EditorCoreStandIn&) = delete;
    EditorCoreStandIn& operator=(const EditorCoreStandIn&) = delete;

    // A message from the instrument: its classification (the assistant has
    // it only when that is 0).
    BulkMsgType receive(const std::vector<unsigned char>& message)
    {
        std::lock_guard<std::recursive_mutex> hold(lock);
        const auto length = static_cast<std::uint32_t>(message.size());
        const BulkMsgType type = assistant.checkBulkDumpMessage(message.data(), length);
        if (type == BulkMsg_Dump)
            assistant.receiveBulkDump(message.data(), length, DevicePort_Editor);
        return type;
    }

    // The editor's own request for hi mid lo: true when it was answered.
    bool request(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo)
    {
        std::lock_guard<std::recursive_mutex> hold(lock);
        std::uint8_t nibble = 0;
        Utility::getDeviceNumber(*tools, &nibble);
        const unsigned char message[10] = {
            0xF0, 0x43, static_cast<unsigned char>(0x20 | nibble), 0x7F, 0x1C, 0x00, hi, mid, lo, 0xF7};
        return assistant.receiveBulkDump(message, sizeof message, DevicePort_Editor) == BulkMsg_Request;
    }

    std::recursive_mutex lock;
    std::vector<CMA::JobReceiver*> jobHolder;
    CMA::JobTools* tools;
    BulkDumpAssistant assistant;
    std::unique_ptr<RecordingBulkBridge> bridge;
};

} // namespace BDA::Testing
