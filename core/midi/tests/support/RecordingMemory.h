#pragma once

#include "core/memory/N4VIMemAPI.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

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

    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override;
    IPrefsQuery* MAPI_prefs() const override;
    bool beginBulk() override;
    void endBulk() override;
    std::int32_t queueBulkBlock(int type, int number) override;
    std::int32_t transmitNextBulkBlock() override;
    std::int32_t cancelBulk() override;
    void waitReceiveIdle() override;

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
};

} // namespace CoreMidiTesting
