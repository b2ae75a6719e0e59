#pragma once

// The platform-neutral half of a MIDI port pair: the readers that want
// incoming MIDI, the parser that splits incoming chunks into messages and
// reassembles system-exclusive messages, and the push thread that delivers
// input outside the driver's callback. TWinMIDI is the device half.
//
// Threads: the parser runs on one thread at a time (the push thread) and
// takes no lock: the reader list only grows, and a reader registered from
// another thread is published whole before the parser can see it. A reader
// may call back into the transport, also into the parser, on that thread.
// AddRef/Release are called from one thread.

#include "transport/MIDIPortAccessor.h"
#include "transport/MIDIReader.h"
#include "transport/transport_export.h"

#include "platform/com/Com.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Win32 {
class Event;
}
class TMIDIEventPushThread;

// One port of the list that TMIDITransport::MIDIPorts fills.
struct TMIDIPortListEntry {
    std::int64_t deviceNumber; // 0 when the key holds none
    GUID identity;
    char16_t* name; // NUL-terminated, task memory owned by the list's owner
};

// count entries in task memory (null when count is 0), owned by the caller,
// who frees every name and the array with CoTaskMemFree.
struct TMIDIPortList {
    std::int32_t count;
    TMIDIPortListEntry* entries;
};

class TRANSPORT_API TMIDITransport : public QObject, public TMIDIReaderRefConInterface {
    Q_OBJECT
public:
    // The largest system-exclusive message that is reassembled; a longer one
    // is dropped whole.
    static constexpr std::size_t MaxSysexSize = 1u << 20;

    explicit TMIDITransport(IMIDIPortAccessor* accessor);
    ~TMIDITransport() override;

    virtual int numberOfInputs() = 0;
    virtual int numberOfOutputs() = 0;
    virtual QUuid getInpPortDescriptor(int port) = 0;
    virtual QUuid getOutPortDescriptor(int port) = 0;
    virtual void* openInput(int port) = 0;
    virtual int closeInput() = 0;
    virtual void* openOutput(int port) = 0;
    virtual int closeOutput() = 0;
    virtual bool outputData(int length, const void* data) = 0;

    std::uint32_t AddRef();
    // At 0 the transport is terminated and deleted; answers the new count.
    std::uint32_t Release();
    bool valid() const { return true; }
    // From now on nothing more is delivered to the readers.
    void terminate();
    // Readers are borrowed; a reader is listed once. Register before input opens.
    void registerMIDIobserver(TMIDIReaderRefConInterface* reader);
    // The event's bytes to every reader as read(size, bytes, true, false).
    void doEvent(TMIDIEvent& event);

    // Length of the message that begins with this byte (a data byte counts 1).
    static int midi_msg_length(unsigned char status);

    // Fills list (a TMIDIPortList) with the ports of a direction, sorted by
    // key text. Does nothing for a null accessor or list, or a list whose
    // array is already set.
    static void MIDIPorts(IMIDIPortAccessor* accessor, bool direction, void* list);
    // The device name part of the identity's key (outputs first) without
    // "<[Inp]>" and "<[Out]>"; the identity's text when unknown or empty.
    QString friendlyName(const QUuid& identity) const;
    // The device number of the identity's input (output) key; 0 when unknown.
    int getInpDescriptorPort(const QUuid& identity) const;
    int getOutDescriptorPort(const QUuid& identity) const;

protected:
    // The parser: one chunk, either short messages or a fragment of
    // system-exclusive data. Answers length. A message that a new status
    // byte (F0 to F6) breaks off before its F7 is handed on as far as it
    // came, without F7, just before what broke it off.
    int read(int length, const void* data, bool fromDevice, bool isShortMessage) override;

    void startPusherThread();
    void stopPusherThread();
    // Wakes the push thread (from the device's input callback).
    void signalWakeUp();

    IMIDIPortAccessor* accessor() const { return m_accessor; }

private:
    friend class TMIDIEventPushThread;

    // One registered reader; nodes are appended and freed with the transport.
    struct ReaderNode {
        TMIDIReaderRefConInterface* reader;
        std::atomic<ReaderNode*> next{nullptr};
    };

    void parseSystemData(const unsigned char* bytes, int length, bool fromDevice);
    void deliver(const unsigned char* bytes, int length, bool fromDevice, bool isShortMessage);
    void dropPending();
    // Hands the unfinished message on as it stands (no end mark) and drops it.
    void deliverBrokenOff(bool fromDevice);
    // Joins and frees a push thread that was stopped from itself.
    void reapStoppedPushThread();

    IMIDIPortAccessor* m_accessor;
    std::uint32_t m_refCount = 1;
    std::atomic<bool> m_terminated{false};
    std::atomic<ReaderNode*> m_firstReader{nullptr};
    ReaderNode* m_lastReader = nullptr; // under m_registerLock
    std::mutex m_registerLock;
    bool m_pending = false;    // a system-exclusive message is being assembled
    bool m_discarding = false; // the rest of an oversized message is being dropped
    std::vector<unsigned char> m_pendingBytes;
    TMIDIEventPushThread* m_pushThread = nullptr;
    // A push thread stopped from itself, still to be joined and freed.
    TMIDIEventPushThread* m_stoppedPushThread = nullptr;
    std::unique_ptr<Win32::Event> m_wakeUp; // auto-reset
    QString m_wakeUpName;
};
