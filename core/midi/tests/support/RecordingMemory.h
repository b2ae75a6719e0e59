#pragma once

#include "core/memory/N4VIMemAPI.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class CMidiReceive;
class CMidiReceiveThread;
class CPreMidiReceiveThread;

namespace CoreMidiTesting {

// A memory for the core-MIDI suites: the operations the timers, the bulk
// sender and the identity request call leave a record; what it sends may
// go on to a sink (the virtual instrument). Blocks 201 and 202 hold the
// inside values of a small table (the editor state's online value among
// them); preferences are the landed TPrefsQuery, or none.
class RecordingMemory final : public N4VIMemAPI {
public:
    // The memory with its first reference; give it back with Release().
    static RecordingMemory* make(bool withPreferences = true);
    // A bare memory: the test builds what it needs around it.
    std::int32_t initialize() override { return ModelServiceIMemAPI::initialize(); }

    using Sink = std::function<void(std::span<const std::uint8_t> bytes)>;
    void setSink(Sink sink);
    // Every message sent, in order, and the bulk calls ("beginBulk",
    // "queueBulkBlock 3 7", ...).
    std::vector<std::vector<std::uint8_t>> sent() const;
    std::vector<std::string> calls() const;
    void clear();
    // kEditorState/kOnline.
    void setOnline(int value);
    int online();
    // While held, beginBulk refuses (another transfer runs).
    void holdBulk(bool held);
    // A transfer runs (between beginBulk and endBulk).
    bool bulkRunning() const;

    // The parameter model: what reached receiveSystemExclusive and
    // receiveBulkDump, and what they answer (0 taken, else refused). The
    // hook runs first, outside every lock of the record (a test may block
    // in it).
    using ModelHook = std::function<void(std::span<const std::uint8_t> bytes)>;
    void setModelHook(ModelHook hook);
    void setModelResult(std::int32_t result);
    std::vector<std::vector<std::uint8_t>> modelMessages() const;
    // The objects the memory hands out (not owned; null by default).
    void setIdentityRequest(CIdentityRequest* identity);
    void setAutoSyncManager(CAutoSyncManager* manager);
    // The receive path, owned by the memory from now on (its teardown
    // deletes it).
    void adoptReceivePath(CMidiReceive* receive, CMidiReceiveThread* thread, CPreMidiReceiveThread* preThread);
    // The editor asked for a voice change of the part just now.
    void startVoiceWait(int part);
    bool sendSuppressed() const { return m_sendSuppressed.load(); }
    // Each result of queueBulk and requestNextBulkBlock.
    void setBulkStepResult(std::int32_t result);
    // What portsAssigned answers (true by default).
    void setPortsAssigned(bool assigned);
    // Blocks, without processing events, until the memory's lock has been
    // tried (MAPI_tryLock) `count` times since the last clear(); false when
    // `limit` passes first.
    bool waitForLockTries(int count, std::chrono::milliseconds limit) const;

    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override;
    IPrefsQuery* MAPI_prefs() const override;
    std::int32_t MAPI_tryLock() const override;
    bool beginBulk() override;
    void endBulk() override;
    std::int32_t queueBulkBlock(int type, int number) override;
    std::int32_t transmitNextBulkBlock() override;
    std::int32_t cancelBulk() override;
    // Notes the call, then waits as the memory does.
    void waitReceiveIdle() override;
    std::int32_t receiveSystemExclusive(int length, const char* bytes) override;
    std::int32_t receiveBulkDump(int length, const char* bytes) override;
    std::int32_t captureCompareBaselines() override;
    std::int32_t capturePartCompareBaseline(int part) override;
    std::int32_t offerSync(bool automatic, bool skipChecks, bool force) override;
    std::int32_t selectPartVoice(int part, int msb, int lsb, int program, bool wait, bool force) override;
    std::int32_t queueBulk(int type) override;
    std::int32_t requestNextBulkBlock() override;
    std::int32_t emitCancelCompare() override;
    // Online 2 drops to 1.
    std::int32_t leaveCompareAndAudition() override;
    CIdentityRequest* identityRequest() override;
    bool portsAssigned() override;
    std::int32_t requestMode() override;
    CAutoSyncManager* autoSyncManager() override;

private:
    explicit RecordingMemory(bool withPreferences);
    void note(std::string call);

    const bool m_withPreferences;
    mutable std::mutex m_recordLock; // guards everything below
    Sink m_sink;
    std::vector<std::vector<std::uint8_t>> m_sent;
    std::vector<std::string> m_calls;
    bool m_bulkHeld = false;
    bool m_bulkTaken = false;
    ModelHook m_modelHook;
    std::int32_t m_modelResult = 0;
    std::int32_t m_bulkStepResult = 0;
    std::vector<std::vector<std::uint8_t>> m_model;
    CIdentityRequest* m_identity = nullptr;
    CAutoSyncManager* m_autoSync = nullptr;
    bool m_portsAssigned = true;
    mutable int m_lockTries = 0;
    mutable std::condition_variable m_lockTried; // waited on with m_recordLock
};

} // namespace CoreMidiTesting
