#pragma once

// The MIDI transport on the multimedia-MIDI calls: one input and one output
// device. Input goes from the driver's callback into a ring buffer, which
// the push thread drains into the parser; the driver's input buffers are
// handed back as soon as they are copied. Long output messages are cut into
// chunks of at most 4,096 bytes; every chunk but the last is waited for
// until the driver reports it done and followed by at least 100 ms of
// pause, and each goes out on the first free one of eight output buffers.
//
// No wait is endless: a chunk the driver does not report done, or a free
// output buffer that does not come, within the completion timeout fails the
// send and resets the output.
//
// Threads: open and close run under the device lock on the caller's thread;
// output is called from one thread at a time, any thread. A close while a
// message goes out ends it: a send waiting for the device gives up at once,
// one handing a chunk over finishes that chunk first, and the rest of the
// message fails.

#include "transport/TMIDITransport.h"
#include "transport/transport_export.h"

#include "platform/winmm/MidiApi.h"

#include <chrono>
#include <memory>

class TRANSPORT_API TWinMIDI : public TMIDITransport {
    Q_OBJECT
public:
    static constexpr int InputBufferCount = 768;
    static constexpr int OutputBufferCount = 8;
    static constexpr int BufferSize = 4096;
    static constexpr std::uint32_t RingCapacity = 524288;
    static constexpr int ChunkPauseMs = 100;
    // How often a send waiting for the device looks whether it was closed.
    static constexpr std::uint32_t CloseCheckMs = 10;
    static constexpr std::chrono::milliseconds DefaultCompletionTimeout{5000};

    explicit TWinMIDI(IMIDIPortAccessor* accessor);
    ~TWinMIDI() override;

    int numberOfInputs() override;
    int numberOfOutputs() override;
    QUuid getInpPortDescriptor(int port) override;
    QUuid getOutPortDescriptor(int port) override;
    // port is the 1-based device number; answers the handle, null on failure.
    // The device is opened by the name of the accessor's key for that number:
    // one that has moved in the device list is found, one that has gone (or a
    // number the accessor does not know) opens nothing.
    // openInput(port <= 0) opens nothing and answers the open input's handle.
    // A device that is open in that direction is closed first.
    void* openInput(int port) override;
    // 0 when an input was closed, -1 when none was open.
    int closeInput() override;
    void* openOutput(int port) override;
    int closeOutput() override;
    // Sends raw bytes as long messages; true when every chunk was taken and
    // every waited-for chunk has left whole.
    bool outputData(int length, const void* data) override;

    // How long a send waits for the driver (default 5 s).
    void setCompletionTimeout(std::chrono::milliseconds timeout);

    static void MidiInProc(HMIDIIN handle, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1,
                           DWORD_PTR param2);
    static void MidiOutProc(HMIDIOUT handle, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1,
                            DWORD_PTR param2);

protected:
    // The drain: runs on the push thread.
    int read(int length, const void* data, bool fromDevice, bool isShortMessage) override;

private:
    struct DeviceBlock;

    bool outputShortData(int length, const unsigned char* data, unsigned status);
    bool outputData(int length, unsigned char* data, unsigned status);
    bool outputLongData(int length, const unsigned char* data, unsigned status);
    bool sendLongMessage(int length, const unsigned char* data, unsigned status, bool wait);
    MIDIHDR* freeOutputHeader(HMIDIOUT out);
    bool chunkTaken(HMIDIOUT out);
    void reportFailedChunks(HMIDIOUT out);
    void failOutput(HMIDIOUT out, const char* what);
    MIDIHDR* inputHeaderAt(DWORD_PTR address) const;
    bool handBack(MIDIHDR* header);

    std::unique_ptr<DeviceBlock> m_device;
};

// A new transport for the accessor on every call, with its reference count
// at 1; the caller ends it with Release().
TRANSPORT_API TMIDITransport& MIDITransportInstance(IMIDIPortAccessor* accessor);
