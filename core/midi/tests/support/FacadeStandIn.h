#pragma once

#include "core/midi/BulkError.h"
#include "core/midi/tests/support/RecordingMemory.h"

#include <QObject>

#include <atomic>

// Stands in for the editor core's facade where a class tests for it by its
// class name (inherits("N4VQObject")) or calls its operations by name.
// Suites only: the real facade of the core takes this name once it lands,
// and then replaces this stand-in.
class N4VQObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The memory whose transfer state isBulkTransmitting reports.
    void setMemory(CoreMidiTesting::RecordingMemory* memory) { m_memory = memory; }
    int heartBeatStarts() const { return m_heartBeatStarts.load(); }

    Q_INVOKABLE void startHeartBeatTimer() { ++m_heartBeatStarts; }
    Q_INVOKABLE void startBulkTimer() { ++m_bulkTimerStarts; }
    Q_INVOKABLE void stopBulkTimer() {}
    int bulkTimerStarts() const { return m_bulkTimerStarts.load(); }
    Q_INVOKABLE bool isBulkTransmitting() const { return m_memory != nullptr && m_memory->bulkRunning(); }
    Q_INVOKABLE void emitBulkError(Bulk::Error error) { emit bulkError(error); }
    Q_INVOKABLE void emitNoteOn(int channel, int note, int velocity) { emit noteOn(channel, note, velocity); }
    Q_INVOKABLE void emitNoteOff(int channel, int note, int velocity) { emit noteOff(channel, note, velocity); }

signals:
    void waitBulk(bool on);
    void bulkEnd(bool ok);
    void bulkProgress(int percent);
    void bulkError(Bulk::Error error);
    void noteOn(int channel, int note, int velocity);
    void noteOff(int channel, int note, int velocity);
    void selfCompare(bool on);

private:
    CoreMidiTesting::RecordingMemory* m_memory = nullptr;
    std::atomic<int> m_heartBeatStarts{0};
    std::atomic<int> m_bulkTimerStarts{0};
};
