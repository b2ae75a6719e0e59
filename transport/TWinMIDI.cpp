#include "transport/TWinMIDI.h"

#include "platform/win32/Event.h"

#include "platform/byteorder/ByteOrder.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/utilities/CircularBuffer.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kRecordSize = 12;
// Room for a record of every input buffer and two more: while less is free,
// short messages are dropped but the notices that hand buffers back are kept.
constexpr std::uint32_t kRoomForShortMessage = TWinMIDI::InputBufferCount * kRecordSize + 2 * kRecordSize;
static_assert(kRoomForShortMessage == 9240);

void writeRecord(unsigned char* record, std::uint32_t code, std::uint64_t param)
{
    ByteOrder::storeLE32(record, code);
    ByteOrder::storeLE64(record + 4, param);
}

void readRecord(const unsigned char* record, std::uint32_t& code, std::uint64_t& param)
{
    code = ByteOrder::loadLE32(record);
    param = ByteOrder::loadLE64(record + 4);
}

} // namespace

// What the transport holds of its devices. Locks:
//  - lock (recursive: an open closes what is open under it) serialises
//    opening and closing; it guards input, the writes of output, the
//    preparation of the input headers and the reset of the ring on close.
//  - ring.mutex() guards the ring, written by the device callback and
//    read by the push thread; inputClosing is also read under it.
//  - sending guards the output headers and data and the output device's
//    use: a send holds it for one chunk (not through the pause after it),
//    close for all of its work. Output is still sent from one thread at a
//    time; the lock keeps a close from resetting and unpreparing buffers,
//    and closing the device, under a send that is using them. Close first
//    takes the device away (output becomes null), so that a send waiting
//    for a chunk or a free buffer gives up at once instead of holding the
//    close up to the completion timeout. The device's completion callback
//    reaches the headers only through their flags (MHDR_DONE) and
//    outputDone.
// inputHeaders/inputData/outputData never change size after construction;
// ready and completionTimeout are set before any device is opened.
struct TWinMIDI::DeviceBlock {
    QRecursiveMutex lock;
    std::vector<MIDIHDR> inputHeaders;
    std::vector<char> inputData;
    std::vector<MIDIHDR> outputHeaders;
    std::vector<char> outputData;
    HMIDIIN input = nullptr;
    std::atomic<HMIDIOUT> output{nullptr};
    std::mutex sending;
    Win32::Event outputDone{Win32::Event::ResetMode::Auto};
    std::atomic<bool> inputClosing{false};
    CircularBuffer ring{RingCapacity};
    bool ready = false; // every header and data area was obtained
    std::chrono::milliseconds completionTimeout = DefaultCompletionTimeout;
};

TWinMIDI::TWinMIDI(IMIDIPortAccessor* accessor)
    : TMIDITransport(accessor)
    , m_device(std::make_unique<DeviceBlock>())
{
    DeviceBlock& device = *m_device;
    try {
        device.inputHeaders.assign(InputBufferCount, MIDIHDR{});
        device.inputData.assign(static_cast<std::size_t>(InputBufferCount) * BufferSize, 0);
        device.outputHeaders.assign(OutputBufferCount, MIDIHDR{});
        device.outputData.assign(static_cast<std::size_t>(OutputBufferCount) * BufferSize, 0);
    } catch (const std::bad_alloc&) {
        // A transport without its buffers opens no port.
        JSTD::JDebug::dumpError("MIDI transport: no memory for the device buffers\n");
        return;
    }
    for (int i = 0; i < InputBufferCount; ++i) {
        device.inputHeaders[i].lpData = device.inputData.data() + static_cast<std::size_t>(i) * BufferSize;
        device.inputHeaders[i].dwBufferLength = BufferSize;
    }
    for (int i = 0; i < OutputBufferCount; ++i) {
        device.outputHeaders[i].lpData = device.outputData.data() + static_cast<std::size_t>(i) * BufferSize;
        device.outputHeaders[i].dwBufferLength = BufferSize;
    }
    device.ready = true;
}

TWinMIDI::~TWinMIDI()
{
    closeInput();
    closeOutput();
}

void TWinMIDI::setCompletionTimeout(std::chrono::milliseconds timeout)
{
    m_device->completionTimeout = timeout;
}

int TWinMIDI::numberOfInputs()
{
    return accessor() != nullptr ? accessor()->numberOfPlugs(false) : 0;
}

int TWinMIDI::numberOfOutputs()
{
    return accessor() != nullptr ? accessor()->numberOfPlugs(true) : 0;
}

namespace {

QUuid identityOfDevice(IMIDIPortAccessor* accessor, bool direction, int port)
{
    if (accessor == nullptr)
        return QUuid();
    const TSystemMIDIMap& map = accessor->plugs(direction);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (UniIMIDIPortAccessor::deviceNumberOfKey(it.value()) == port)
            return it.key();
    return QUuid();
}

} // namespace

namespace {

// The device index that a port number stands for now. The accessor's key
// for the number names the device it was made from; when the device list has
// shifted since, the device of that name is taken, and none when it has gone
// (-1), so a shifted list never opens another instrument.
int deviceIndexFor(IMIDIPortAccessor* accessor, bool output, int port)
{
    if (accessor == nullptr)
        return port - 1;
    const TSystemMIDIMap& map = accessor->plugs(output);
    auto it = map.cbegin();
    while (it != map.cend() && UniIMIDIPortAccessor::deviceNumberOfKey(it.value()) != port)
        ++it;
    if (it == map.cend())
        return -1;
    const QString expected = it.value().section(QLatin1Char(';'), 1);
    const auto nameAt = [output](std::uint32_t index) {
        if (output) {
            MIDIOUTCAPSW caps{};
            return midiOutGetDevCapsW(index, &caps, sizeof caps) == MMSYSERR_NOERROR ? QString::fromUtf16(caps.szPname)
                                                                                     : QString();
        }
        MIDIINCAPSW caps{};
        return midiInGetDevCapsW(index, &caps, sizeof caps) == MMSYSERR_NOERROR ? QString::fromUtf16(caps.szPname)
                                                                                : QString();
    };
    if (nameAt(static_cast<std::uint32_t>(port - 1)) == expected)
        return port - 1;
    const std::uint32_t count = output ? midiOutGetNumDevs() : midiInGetNumDevs();
    for (std::uint32_t i = 0; i < count; ++i)
        if (nameAt(i) == expected) {
            JSTD::JDebug::dumpError("MIDI: device %d has moved to position %u\n", port, i + 1);
            return static_cast<int>(i);
        }
    JSTD::JDebug::dumpError("MIDI: device %d (%s) is not there any more\n", port, qPrintable(expected));
    return -1;
}

} // namespace

QUuid TWinMIDI::getInpPortDescriptor(int port)
{
    return identityOfDevice(accessor(), false, port);
}

QUuid TWinMIDI::getOutPortDescriptor(int port)
{
    return identityOfDevice(accessor(), true, port);
}

void* TWinMIDI::openInput(int port)
{
    DeviceBlock& device = *m_device;
    QMutexLocker locker(&device.lock);
    if (port <= 0)
        return device.input;
    // Opening over an open input would queue the same buffers at two devices.
    if (device.input != nullptr)
        closeInput();
    if (!device.ready)
        return nullptr;
    const int index = deviceIndexFor(accessor(), false, port);
    if (index < 0)
        return nullptr;
    HMIDIIN input = nullptr;
    if (midiInOpen(&input, static_cast<std::uint32_t>(index), &TWinMIDI::MidiInProc, reinterpret_cast<DWORD_PTR>(this),
                   CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        return nullptr;
    device.input = input;
    bool ok = true;
    for (MIDIHDR& header : device.inputHeaders) {
        header.dwBytesRecorded = 0;
        header.dwUser = 0;
        header.dwFlags = 0;
        header.lpNext = nullptr;
        header.dwOffset = 0;
        midiInPrepareHeader(input, &header, sizeof(MIDIHDR));
        if (midiInAddBuffer(input, &header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
            ok = false;
            break;
        }
    }
    if (ok && midiInStart(input) == MMSYSERR_NOERROR) {
        startPusherThread();
        return device.input;
    }
    closeInput();
    return nullptr;
}

int TWinMIDI::closeInput()
{
    if (!m_device)
        return -1;
    DeviceBlock& device = *m_device;
    QMutexLocker locker(&device.lock);
    if (device.input == nullptr)
        return -1;
    // Buffers that the reset returns, and the closing notices, are neither
    // recorded nor signalled.
    device.inputClosing = true;
    stopPusherThread();
    HMIDIIN input = device.input;
    midiInStop(input);
    device.input = nullptr;
    midiInReset(input);
    for (MIDIHDR& header : device.inputHeaders)
        midiInUnprepareHeader(input, &header, sizeof(MIDIHDR));
    midiInClose(input);
    {
        // Records left behind name buffers that the next device will hold.
        QMutexLocker ringLocker(&device.ring.mutex());
        device.ring.clear();
    }
    device.inputClosing = false;
    return 0;
}

void* TWinMIDI::openOutput(int port)
{
    DeviceBlock& device = *m_device;
    if (port > 0) {
        QMutexLocker locker(&device.lock);
        if (device.output.load() != nullptr)
            closeOutput();
        const int index = deviceIndexFor(accessor(), true, port);
        if (device.ready && index >= 0) {
            HMIDIOUT output = nullptr;
            if (midiOutOpen(&output, static_cast<std::uint32_t>(index), &TWinMIDI::MidiOutProc, 0, CALLBACK_FUNCTION) !=
                MMSYSERR_NOERROR)
                output = nullptr;
            device.output = output;
        }
    }
    return device.output.load();
}

int TWinMIDI::closeOutput()
{
    DeviceBlock& device = *m_device;
    QMutexLocker locker(&device.lock);
    HMIDIOUT output = device.output.exchange(nullptr);
    if (output == nullptr)
        return -1;
    std::lock_guard<std::mutex> sending(device.sending);
    midiOutReset(output);
    for (MIDIHDR& header : device.outputHeaders) {
        midiOutUnprepareHeader(output, &header, sizeof(MIDIHDR));
        header.dwFlags = 0;
    }
    midiOutClose(output);
    return 0;
}

void TWinMIDI::MidiInProc(HMIDIIN, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto* transport = reinterpret_cast<TWinMIDI*>(instance);
    if (transport == nullptr)
        return;
    DeviceBlock& device = *transport->m_device;
    const std::uint32_t needed = message == MIM_DATA ? kRoomForShortMessage : kRecordSize;
    bool closing = false;
    {
        QMutexLocker locker(&device.ring.mutex());
        closing = device.inputClosing;
        if (!closing && device.ring.freeSpace() >= needed) {
            unsigned char record[kRecordSize];
            writeRecord(record, message, param1);
            device.ring.write(record, kRecordSize);
        }
    }
    if (!closing)
        transport->signalWakeUp();
}

void TWinMIDI::MidiOutProc(HMIDIOUT, std::uint32_t message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    if (message != MOM_DONE || param1 == 0)
        return;
    const auto* header = reinterpret_cast<const MIDIHDR*>(param1);
    if (header->dwUser != 0)
        reinterpret_cast<Win32::Event*>(header->dwUser)->set();
}

MIDIHDR* TWinMIDI::inputHeaderAt(DWORD_PTR address) const
{
    const auto& headers = m_device->inputHeaders;
    if (headers.empty())
        return nullptr;
    const auto first = reinterpret_cast<DWORD_PTR>(headers.data());
    const auto end = reinterpret_cast<DWORD_PTR>(headers.data() + headers.size());
    if (address < first || address >= end || (address - first) % sizeof(MIDIHDR) != 0)
        return nullptr;
    return reinterpret_cast<MIDIHDR*>(address);
}

bool TWinMIDI::handBack(MIDIHDR* header)
{
    HMIDIIN input = m_device->input;
    const auto deadline = std::chrono::steady_clock::now() + m_device->completionTimeout;
    MMRESULT result = MMSYSERR_NOERROR;
    while ((result = midiInUnprepareHeader(input, header, sizeof(MIDIHDR))) == MIDIERR_STILLPLAYING) {
        if (std::chrono::steady_clock::now() > deadline) {
            JSTD::JDebug::dumpError("MIDI input: the driver keeps a returned buffer\n");
            return false;
        }
        std::this_thread::yield();
    }
    if (result != MMSYSERR_NOERROR)
        return false;
    header->dwFlags = 0;
    header->dwBytesRecorded = 0;
    if (midiInPrepareHeader(input, header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR)
        return false;
    return midiInAddBuffer(input, header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR;
}

int TWinMIDI::read(int, const void*, bool fromDevice, bool isShortMessage)
{
    DeviceBlock& device = *m_device;
    for (;;) {
        unsigned char record[kRecordSize];
        {
            QMutexLocker locker(&device.ring.mutex());
            if (!device.ring.read(record, kRecordSize))
                return 0;
        }
        std::uint32_t code = 0;
        std::uint64_t param = 0;
        readRecord(record, code, param);
        switch (code) {
        case MIM_CLOSE:
            return 1;
        case MIM_DATA: {
            unsigned char bytes[3];
            ByteOrder::storeLE(bytes, param, 3);
            TMIDITransport::read(midi_msg_length(bytes[0]), bytes, fromDevice, isShortMessage);
            break;
        }
        case MIM_LONGDATA:
        case MIM_LONGERROR: {
            MIDIHDR* header = inputHeaderAt(static_cast<DWORD_PTR>(param));
            if (header == nullptr)
                break;
            unsigned char copy[BufferSize];
            const int n = code == MIM_LONGDATA
                              ? static_cast<int>(std::min<std::uint32_t>(header->dwBytesRecorded, BufferSize))
                              : 0;
            if (n > 0)
                std::memcpy(copy, header->lpData, static_cast<std::size_t>(n));
            // The buffer goes back to the driver before the parser runs.
            handBack(header);
            if (n > 0)
                TMIDITransport::read(n, copy, fromDevice, isShortMessage);
            break;
        }
        default:
            break;
        }
    }
}

bool TWinMIDI::outputData(int length, const void* data)
{
    if (length <= 0 || data == nullptr)
        return false;
    return outputLongData(length, static_cast<const unsigned char*>(data), 0);
}

bool TWinMIDI::outputShortData(int length, const unsigned char* data, unsigned status)
{
    std::lock_guard<std::mutex> sending(m_device->sending);
    HMIDIOUT output = m_device->output.load();
    if (output == nullptr)
        return false;
    std::uint32_t message = status & 0xFF;
    if (length >= 1)
        message |= static_cast<std::uint32_t>(data[0]) << 8;
    if (length != 1 && length >= 2)
        message |= static_cast<std::uint32_t>(data[1]) << 16;
    return midiOutShortMsg(output, message) == MMSYSERR_NOERROR;
}

bool TWinMIDI::outputData(int length, unsigned char* data, unsigned status)
{
    if (status >= 0x80 && status <= 0xEF)
        return outputShortData(length, data, status);
    return outputLongData(length, data, status);
}

// A last chunk is not waited for (it has no event in dwUser): when the layer
// marked one failed, that is told at the next send, and its buffer freed.
void TWinMIDI::reportFailedChunks(HMIDIOUT output)
{
    for (MIDIHDR& header : m_device->outputHeaders) {
        const std::uint32_t flags = midiHeaderFlags(header);
        if ((flags & MHDR_DONE) && (flags & MHDR_FAILED) && header.dwUser == 0 &&
            midiOutUnprepareHeader(output, &header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR) {
            header.dwFlags = 0;
            JSTD::JDebug::dumpError("MIDI output: an earlier message did not leave whole\n");
        }
    }
}

// Chunks of at most BufferSize bytes (the status byte, when given, leads
// the first); every chunk but the last is waited for and followed by a pause.
bool TWinMIDI::outputLongData(int length, const unsigned char* data, unsigned status)
{
    int remaining = length + (status != 0 ? 1 : 0);
    if (remaining <= 0)
        return false;
    for (bool first = true;; first = false) {
        const int chunk = std::min(remaining, BufferSize);
        const bool more = remaining > BufferSize;
        const int dataBytes = chunk - (status != 0 ? 1 : 0);
        bool ok = false;
        {
            std::lock_guard<std::mutex> sending(m_device->sending);
            if (HMIDIOUT output = m_device->output.load(); first && output != nullptr)
                reportFailedChunks(output);
            ok = sendLongMessage(chunk, data, status, more);
        }
        remaining -= chunk;
        if (remaining == 0 || !ok)
            return ok;
        data += dataBytes;
        status = 0;
        const std::uint32_t t0 = timeGetTime();
        std::uint32_t elapsed = 0;
        while (elapsed < static_cast<std::uint32_t>(ChunkPauseMs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ChunkPauseMs - elapsed));
            elapsed = timeGetTime() - t0;
        }
    }
}

void TWinMIDI::failOutput(HMIDIOUT output, const char* what)
{
    JSTD::JDebug::dumpError("MIDI output: %s within %d ms; the output is reset\n", what,
                            static_cast<int>(m_device->completionTimeout.count()));
    midiOutReset(output);
}

MIDIHDR* TWinMIDI::freeOutputHeader(HMIDIOUT output)
{
    const auto deadline = std::chrono::steady_clock::now() + m_device->completionTimeout;
    for (int round = 0;; ++round) {
        for (MIDIHDR& header : m_device->outputHeaders) {
            const std::uint32_t flags = midiHeaderFlags(header);
            if (flags == 0)
                return &header;
            if ((flags & MHDR_DONE) && midiOutUnprepareHeader(output, &header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR)
                return &header;
        }
        if (m_device->output.load() != output)
            return nullptr; // closed meanwhile: the close resets the device
        if (std::chrono::steady_clock::now() > deadline) {
            failOutput(output, "no output buffer came free");
            return nullptr;
        }
        if (round < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TWinMIDI::sendLongMessage(int length, const unsigned char* data, unsigned status, bool wait)
{
    DeviceBlock& device = *m_device;
    HMIDIOUT output = device.output.load();
    if (output == nullptr || !device.ready || length <= 0 || length > BufferSize)
        return false;
    MIDIHDR* header = freeOutputHeader(output);
    if (header == nullptr)
        return false;
    char* target = header->lpData;
    int dataBytes = length;
    if (status != 0) {
        *target++ = static_cast<char>(status);
        --dataBytes;
    }
    if (dataBytes > 0)
        std::memcpy(target, data, static_cast<std::size_t>(dataBytes));
    header->dwBufferLength = static_cast<std::uint32_t>(length);
    header->dwFlags = 0;
    header->dwUser = wait ? reinterpret_cast<DWORD_PTR>(&device.outputDone) : 0;
    if (wait)
        device.outputDone.reset(); // a completion left over from a reset is not ours
    if (midiOutPrepareHeader(output, header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR) {
        if (midiOutLongMsg(output, header, sizeof(MIDIHDR)) == MMSYSERR_NOERROR) {
            if (wait && !chunkTaken(output))
                return false;
            // The layer marks a chunk that did not leave whole (the device
            // refused it or went away) before it reports it done.
            return !wait || !(midiHeaderFlags(*header) & MHDR_FAILED);
        }
        midiOutUnprepareHeader(output, header, sizeof(MIDIHDR));
    }
    header->dwFlags = 0;
    return false;
}

// Waits for the chunk just handed over, in short steps so that a close
// taking the device away ends the wait at once (the close then resets the
// device and takes the buffer back). A device that does not report the
// chunk done within the completion timeout fails the send and is reset.
bool TWinMIDI::chunkTaken(HMIDIOUT output)
{
    DeviceBlock& device = *m_device;
    const auto deadline = std::chrono::steady_clock::now() + device.completionTimeout;
    for (;;) {
        if (device.outputDone.wait(CloseCheckMs) == Win32::WaitObject0)
            return true;
        if (device.output.load() != output)
            return false;
        if (std::chrono::steady_clock::now() > deadline) {
            failOutput(output, "the device did not take a chunk");
            return false;
        }
    }
}

TMIDITransport& MIDITransportInstance(IMIDIPortAccessor* accessor)
{
    return *new TWinMIDI(accessor);
}
