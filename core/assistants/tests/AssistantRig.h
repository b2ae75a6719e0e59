#pragma once

// The editor core's assistants as the suites of this folder build them:
//
//   SendingMemory   a parameter memory whose send operation keeps what it is
//                   given (or fails on request); kEditorState/kOnline is a
//                   real inside value.
//   FacadeStandIn   a facade with the emitters and the transfer state the
//                   bridges call by name; it records what it is told.
//   JobPortStandIn  the parameter engine's port for a job client on a
//                   manager of its own: it keeps every job request (event
//                   code and cells) and answers a chosen result.

#include "core/assistants/BulkType.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/BulkError.h"
#include "eventports/EventPort.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace CoreAssistTesting {

class SendingMemory final : public N4VIMemAPI {
public:
    // The memory with its first reference; give it back with Release().
    static SendingMemory* make();
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }

    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override;

    std::vector<std::vector<std::uint8_t>> sent() const;
    void clearSent();
    // While set, every send fails (E_FAIL) and keeps nothing.
    void failSends(bool fail) { m_failing = fail; }
    // kEditorState/kOnline.
    void setOnline(int value);

private:
    SendingMemory();

    std::atomic<bool> m_failing{false};
    mutable std::mutex m_lock; // guards m_sent
    std::vector<std::vector<std::uint8_t>> m_sent;
};

// Holds a memory's first reference and gives it back.
struct ReleaseMemory {
    void operator()(SendingMemory* memory) const { memory->Release(); }
};
using MemoryRef = std::unique_ptr<SendingMemory, ReleaseMemory>;

class FacadeStandIn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE void emitBulkError(Bulk::Error error);
    Q_INVOKABLE void emitBulkTypeChange(Bulk::BulkType type);
    Q_INVOKABLE bool isBulkTransmitting() const { return transmitting.load(); }

    std::vector<int> errors() const;
    std::vector<int> types() const;

    std::atomic<bool> transmitting{false};
    // Runs inside emitBulkError, after the error is recorded.
    std::function<void()> onError;

private:
    mutable std::mutex m_lock; // guards m_errors, m_types
    std::vector<int> m_errors;
    std::vector<int> m_types;
};

struct JobRequest {
    std::uint32_t event = 0;
    std::vector<std::uint32_t> cells; // after the selector cell
};

class JobPortStandIn : public EvtSrv::EventPort {
public:
    explicit JobPortStandIn(EvtSrv::EventPortManager* manager);
    ~JobPortStandIn() override;

    std::uint32_t receiveMain(const char* sender, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;

    std::vector<JobRequest> requests;
    // The result every job answers.
    std::uint32_t result;
};

} // namespace CoreAssistTesting
