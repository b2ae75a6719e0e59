#include "platform/winmm/MidiApi.h"

#include "platform/win32/Clock.h"
#include "platform/winmm/MidiBackend.h"
#include "platform/winmm/MidiLoopback.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

using namespace WinMM::detail;

namespace {

using Clock = std::chrono::steady_clock;

std::atomic_ref<std::uint32_t> flagsOf(MIDIHDR* header)
{
    return std::atomic_ref<std::uint32_t>(header->dwFlags);
}

void setFlags(MIDIHDR* header, std::uint32_t set, std::uint32_t clear)
{
    auto flags = flagsOf(header);
    std::uint32_t value = flags.load(std::memory_order_relaxed);
    flags.store((value & ~clear) | set, std::memory_order_release);
}

bool validHeader(const MIDIHDR* header, std::uint32_t size)
{
    return header != nullptr && size >= sizeof(MIDIHDR) && header->lpData != nullptr && header->dwBufferLength > 0;
}

// A client as the numbering knows it: its number and where it is listed.
using ClientKey = std::pair<int, int>;

ClientKey clientKey(const PortInfo& port)
{
    return {port.client, static_cast<int>(port.source)};
}

// The numbers of clients of equal names, per name, kept while a client stays
// listed, so that unplugging one of two equal instruments does not hand the
// other one its name.
std::mutex g_ordinalLock;
std::map<std::string, std::map<ClientKey, int>> g_ordinals;

// Names every port: a client keeps its number while it is listed; a client
// seen for the first time takes the lowest number its name has free (so
// clients that come together are numbered in the order of their client
// numbers); a client no longer listed frees its number.
void nameDevices(std::vector<PortInfo>& all)
{
    std::map<std::string, std::set<ClientKey>> listed;
    for (const auto& port : all)
        listed[WinMM::midiDeviceName(port.clientName, {})].insert(clientKey(port));
    std::lock_guard<std::mutex> guard(g_ordinalLock);
    for (auto held = g_ordinals.begin(); held != g_ordinals.end();) {
        const auto clients = listed.find(held->first);
        std::erase_if(held->second, [&](const auto& entry) {
            return clients == listed.end() || clients->second.count(entry.first) == 0;
        });
        held = held->second.empty() ? g_ordinals.erase(held) : std::next(held);
    }
    for (const auto& [name, clients] : listed) {
        auto& held = g_ordinals[name];
        std::set<int> taken;
        for (const auto& entry : held)
            taken.insert(entry.second);
        int lowest = 1;
        for (const auto& client : clients) {
            if (held.count(client) != 0)
                continue;
            while (taken.count(lowest) != 0)
                ++lowest;
            held[client] = lowest;
            taken.insert(lowest);
        }
    }
    for (auto& port : all) {
        const int ordinal = g_ordinals[WinMM::midiDeviceName(port.clientName, {})][clientKey(port)];
        port.name = WinMM::midiDeviceName(port.clientName, port.portName, ordinal);
    }
}

// Devices of one direction in their listed order.
std::vector<PortInfo> devices(bool output)
{
    std::vector<PortInfo> all;
    listSequencerPorts(all);
    listLoopbackPorts(all);
    nameDevices(all);
    std::vector<PortInfo> chosen;
    for (auto& port : all)
        if (output ? port.writable : port.readable)
            chosen.push_back(std::move(port));
    std::stable_sort(chosen.begin(), chosen.end(), [](const PortInfo& a, const PortInfo& b) {
        return std::tie(a.name, a.source, a.client, a.port) < std::tie(b.name, b.source, b.client, b.port);
    });
    return chosen;
}

void copyName(const std::string& name, char16_t* target)
{
    // Device names are UTF-8; cut to the record on a character boundary.
    int out = 0;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<unsigned char>(name[i]);
        std::uint32_t code = lead;
        std::size_t extra = 0;
        if (lead >= 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else if (lead >= 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if (lead >= 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if (lead >= 0x80) {
            code = 0xFFFD;
        }
        if (i + extra >= name.size() + (extra == 0 ? 1 : 0) && extra > 0) {
            code = 0xFFFD;
            extra = name.size() - i - 1;
        } else {
            for (std::size_t k = 1; k <= extra; ++k)
                code = (code << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        }
        i += 1 + extra;
        const int units = code >= 0x10000 ? 2 : 1;
        if (out + units > MAXPNAMELEN - 1)
            break;
        if (units == 2) {
            code -= 0x10000;
            target[out++] = static_cast<char16_t>(0xD800 + (code >> 10));
            target[out++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            target[out++] = static_cast<char16_t>(code);
        }
    }
    target[out] = 0;
}

// Live handles, so that a stale or foreign pointer is refused.
std::mutex g_handleLock;
std::set<const void*> g_handles;

void addHandle(const void* handle)
{
    std::lock_guard<std::mutex> guard(g_handleLock);
    g_handles.insert(handle);
}

void removeHandle(const void* handle)
{
    std::lock_guard<std::mutex> guard(g_handleLock);
    g_handles.erase(handle);
}

bool knownHandle(const void* handle)
{
    std::lock_guard<std::mutex> guard(g_handleLock);
    return handle != nullptr && g_handles.count(handle) != 0;
}

// The checks every header call shares: a live handle and a usable header.
MMRESULT checkHeaderCall(const void* handle, const MIDIHDR* header, std::uint32_t size)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    if (!validHeader(header, size))
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

MMRESULT unprepareHeader(const void* handle, MIDIHDR* header, std::uint32_t size)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    if (header == nullptr || size < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    if (midiHeaderFlags(*header) & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    setFlags(header, 0, MHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

// The checks before a header is queued on an open device: those of every
// header call, then a header that is prepared and not queued yet, and a
// device whose port is still there.
template <class Device> MMRESULT checkQueueCall(Device* handle, const MIDIHDR* header, std::uint32_t size)
{
    if (const MMRESULT result = checkHeaderCall(handle, header, size); result != MMSYSERR_NOERROR)
        return result;
    const std::uint32_t flags = midiHeaderFlags(*header);
    if (!(flags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (flags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    if (!handle->link->alive())
        return MMSYSERR_NODRIVER;
    return MMSYSERR_NOERROR;
}

} // namespace

// One open input: the source's thread queues what arrives, the handle's own
// thread hands it to the callback.
struct MidiInDevice : InputSink {
    struct Incoming {
        bool isShort = true;
        std::uint32_t packed = 0;
        std::vector<std::uint8_t> bytes;
    };

    MidiInCallback callback = nullptr;
    DWORD_PTR instance = 0;
    std::unique_ptr<InputLink> link;

    std::mutex lock;
    std::condition_variable changed; // the worker's: input came, or stop
    std::condition_variable idle;    // a delivery ended
    std::deque<MIDIHDR*> buffers;
    std::deque<Incoming> incoming;
    bool started = false;
    bool delivering = false;
    bool stopping = false;
    Clock::time_point startTime;
    std::thread worker;

    void notify(std::uint32_t message, DWORD_PTR param1, DWORD_PTR param2)
    {
        if (callback != nullptr)
            callback(this, message, instance, param1, param2);
    }

    // A short message goes to the callback at once, on the source's thread,
    // when nothing waits before it: no thread is woken for it.
    void shortMessage(std::uint32_t packed) override
    {
        std::unique_lock<std::mutex> guard(lock);
        if (!started)
            return;
        if (!incoming.empty() || delivering) {
            incoming.push_back(Incoming{true, packed, {}});
            changed.notify_all();
            return;
        }
        delivering = true;
        const DWORD_PTR stamp = timeStamp();
        guard.unlock();
        notify(MIM_DATA, packed, stamp);
        guard.lock();
        delivering = false;
        idle.notify_all();
    }

    void sysexData(const std::uint8_t* data, std::size_t length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!started)
            return;
        incoming.push_back(Incoming{false, 0, std::vector<std::uint8_t>(data, data + length)});
        changed.notify_all();
    }

    DWORD_PTR timeStamp() const
    {
        return static_cast<DWORD_PTR>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startTime).count());
    }

    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return stopping || (!incoming.empty() && started); });
            if (stopping)
                return;
            Incoming item = std::move(incoming.front());
            incoming.pop_front();
            delivering = true;
            if (item.isShort) {
                const DWORD_PTR stamp = timeStamp();
                guard.unlock();
                notify(MIM_DATA, item.packed, stamp);
                guard.lock();
            } else {
                std::size_t offset = 0;
                while (offset < item.bytes.size() && started && !buffers.empty()) {
                    MIDIHDR* header = buffers.front();
                    buffers.pop_front();
                    const DWORD_PTR stamp = timeStamp();
                    guard.unlock();
                    const std::size_t n = std::min<std::size_t>(header->dwBufferLength, item.bytes.size() - offset);
                    std::memcpy(header->lpData, item.bytes.data() + offset, n);
                    offset += n;
                    header->dwBytesRecorded = static_cast<std::uint32_t>(n);
                    setFlags(header, MHDR_DONE, MHDR_INQUEUE);
                    notify(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), stamp);
                    guard.lock();
                }
            }
            delivering = false;
            idle.notify_all();
        }
    }

    // Waits until the worker is between deliveries (the lock is held).
    void quiesce(std::unique_lock<std::mutex>& guard)
    {
        idle.wait(guard, [&] { return !delivering; });
    }
};

// One open output: long messages are sent in order on the handle's thread,
// which sleeps while there is nothing to send.
struct MidiOutDevice {
    MidiOutCallback callback = nullptr;
    DWORD_PTR instance = 0;
    std::unique_ptr<OutputLink> link;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<MIDIHDR*> queue; // handed over and not yet done, in order
    bool touching = false;      // the worker sends a header or runs its callback
    bool stopping = false;
    std::uint64_t sendNumber = 0; // of the send the worker runs or ran last
    std::thread worker;

    void notify(std::uint32_t message, DWORD_PTR param1)
    {
        if (callback != nullptr)
            callback(this, message, instance, param1, 0);
    }

    void complete(MIDIHDR* header, bool sent)
    {
        // The header is done only after its callback: whoever sees the flag
        // may reuse it while nothing here touches it any more. A failure is
        // marked before the callback, so a waiter woken by it sees the mark.
        if (!sent)
            setFlags(header, MHDR_FAILED, 0);
        notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
        setFlags(header, MHDR_DONE, MHDR_INQUEUE);
    }

    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [&] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            MIDIHDR* header = queue.front();
            touching = true;
            const std::uint64_t number = ++sendNumber;
            guard.unlock();
            const bool sent = link->sendLong(reinterpret_cast<const std::uint8_t*>(header->lpData),
                                             header->dwBufferLength, header, number);
            guard.lock();
            // A reset meanwhile has returned the header already.
            const bool mine = !queue.empty() && queue.front() == header;
            if (mine) {
                queue.pop_front();
                guard.unlock();
                complete(header, sent);
                guard.lock();
            }
            touching = false;
            changed.notify_all();
        }
    }
};

namespace {

struct DeviceChangeListeners {
    std::recursive_mutex lock; // held while callbacks run, so removal waits for them
    std::vector<std::pair<MidiDeviceChangeCallback, DWORD_PTR>> list;
    std::atomic<std::uint32_t> count{0};
};

// Never destroyed: the sequencer's input thread may raise a notice while the
// process's statics are torn down.
DeviceChangeListeners& listeners()
{
    static auto* const instance = new DeviceChangeListeners;
    return *instance;
}

} // namespace

void WinMM::detail::raiseDeviceChange()
{
    auto& all = listeners();
    all.count.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    const auto callbacks = all.list;
    for (const auto& [callback, instance] : callbacks)
        callback(instance);
}

void midiAddDeviceChangeCallback(MidiDeviceChangeCallback callback, DWORD_PTR instance)
{
    if (callback == nullptr)
        return;
    auto& all = listeners();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    all.list.emplace_back(callback, instance);
}

void midiRemoveDeviceChangeCallback(MidiDeviceChangeCallback callback, DWORD_PTR instance)
{
    auto& all = listeners();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    const auto found = std::find(all.list.begin(), all.list.end(), std::make_pair(callback, instance));
    if (found != all.list.end())
        all.list.erase(found);
}

std::uint32_t midiDeviceChangeCount()
{
    return listeners().count.load(std::memory_order_acquire);
}

std::uint32_t timeGetTime()
{
    return static_cast<std::uint32_t>(Win32::getTickCount());
}

std::uint32_t midiInGetNumDevs()
{
    return static_cast<std::uint32_t>(devices(false).size());
}

std::uint32_t midiOutGetNumDevs()
{
    return static_cast<std::uint32_t>(devices(true).size());
}

MMRESULT midiInGetDevCapsW(std::uintptr_t deviceId, MIDIINCAPSW* caps, std::uint32_t size)
{
    if (caps == nullptr || size < sizeof(MIDIINCAPSW))
        return MMSYSERR_INVALPARAM;
    const auto list = devices(false);
    if (deviceId >= list.size())
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof(MIDIINCAPSW));
    caps->vDriverVersion = 0x0100;
    copyName(list[deviceId].name, caps->szPname);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutGetDevCapsW(std::uintptr_t deviceId, MIDIOUTCAPSW* caps, std::uint32_t size)
{
    if (caps == nullptr || size < sizeof(MIDIOUTCAPSW))
        return MMSYSERR_INVALPARAM;
    const auto list = devices(true);
    if (deviceId >= list.size())
        return MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof(MIDIOUTCAPSW));
    caps->vDriverVersion = 0x0100;
    copyName(list[deviceId].name, caps->szPname);
    caps->wTechnology = MOD_MIDIPORT;
    caps->wChannelMask = 0xFFFF;
    return MMSYSERR_NOERROR;
}

namespace {

// What opening an input and an output share: the checks, the link to port
// deviceId of the inputs or the outputs (connect(port, device) makes it),
// the worker and the handle, published in *handle only once it works. The
// caller sends the open message.
template <class Device, class Callback, class Connect>
MMRESULT openDevice(Device** handle, bool output, std::uint32_t deviceId, Callback callback, DWORD_PTR instance,
                    std::uint32_t flags, Connect connect)
{
    if (handle == nullptr)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (flags != CALLBACK_FUNCTION && flags != CALLBACK_NULL)
        return MMSYSERR_INVALFLAG;
    const auto list = devices(output);
    if (deviceId >= list.size())
        return MMSYSERR_BADDEVICEID;
    auto device = std::make_unique<Device>();
    device->callback = flags == CALLBACK_FUNCTION ? callback : nullptr;
    device->instance = instance;
    device->link = connect(list[deviceId], device.get());
    if (!device->link)
        return MMSYSERR_NODRIVER;
    Device* raw = device.release();
    raw->worker = std::thread([raw] { raw->run(); });
    addHandle(raw);
    *handle = raw;
    return MMSYSERR_NOERROR;
}

} // namespace

MMRESULT midiInOpen(HMIDIIN* handle, std::uint32_t deviceId, MidiInCallback callback, DWORD_PTR instance,
                    std::uint32_t flags)
{
    const MMRESULT result =
        openDevice(handle, false, deviceId, callback, instance, flags, [](const PortInfo& port, MidiInDevice* device) {
            return port.source == PortInfo::Source::Loopback ? connectLoopbackInput(port, device)
                                                             : connectSequencerInput(port, device);
        });
    if (result == MMSYSERR_NOERROR)
        (*handle)->notify(MIM_OPEN, 0, 0);
    return result;
}

MMRESULT midiInClose(HMIDIIN handle)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(handle->lock);
        if (!handle->buffers.empty())
            return MIDIERR_STILLPLAYING;
    }
    removeHandle(handle);
    handle->link.reset(); // no input follows
    {
        std::lock_guard<std::mutex> guard(handle->lock);
        handle->stopping = true;
        handle->changed.notify_all();
    }
    handle->worker.join();
    handle->notify(MIM_CLOSE, 0, 0);
    delete handle;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR* header, std::uint32_t size)
{
    if (const MMRESULT result = checkHeaderCall(handle, header, size); result != MMSYSERR_NOERROR)
        return result;
    setFlags(header, MHDR_PREPARED, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR* header, std::uint32_t size)
{
    return unprepareHeader(handle, header, size);
}

MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR* header, std::uint32_t size)
{
    if (const MMRESULT result = checkQueueCall(handle, header, size); result != MMSYSERR_NOERROR)
        return result;
    std::lock_guard<std::mutex> guard(handle->lock);
    header->dwBytesRecorded = 0;
    setFlags(header, MHDR_INQUEUE, MHDR_DONE);
    handle->buffers.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN handle)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    if (!handle->link->alive())
        return MMSYSERR_NODRIVER;
    std::lock_guard<std::mutex> guard(handle->lock);
    if (!handle->started) {
        handle->started = true;
        handle->startTime = Clock::now();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN handle)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    std::unique_lock<std::mutex> guard(handle->lock);
    handle->started = false;
    handle->incoming.clear();
    handle->quiesce(guard);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN handle)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    std::deque<MIDIHDR*> returned;
    {
        std::unique_lock<std::mutex> guard(handle->lock);
        handle->started = false;
        handle->incoming.clear();
        handle->quiesce(guard);
        returned.swap(handle->buffers);
    }
    for (MIDIHDR* header : returned) {
        setFlags(header, MHDR_DONE, MHDR_INQUEUE);
        handle->notify(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), 0);
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(HMIDIOUT* handle, std::uint32_t deviceId, MidiOutCallback callback, DWORD_PTR instance,
                     std::uint32_t flags)
{
    const MMRESULT result =
        openDevice(handle, true, deviceId, callback, instance, flags, [](const PortInfo& port, MidiOutDevice*) {
            return port.source == PortInfo::Source::Loopback ? connectLoopbackOutput(port)
                                                             : connectSequencerOutput(port);
        });
    if (result == MMSYSERR_NOERROR)
        (*handle)->notify(MOM_OPEN, 0);
    return result;
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(handle->lock);
        if (!handle->queue.empty())
            return MIDIERR_STILLPLAYING;
        handle->stopping = true;
        handle->changed.notify_all();
    }
    removeHandle(handle);
    handle->worker.join();
    handle->link.reset();
    handle->notify(MOM_CLOSE, 0);
    delete handle;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, std::uint32_t size)
{
    if (const MMRESULT result = checkHeaderCall(handle, header, size); result != MMSYSERR_NOERROR)
        return result;
    setFlags(header, MHDR_PREPARED, MHDR_DONE);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, std::uint32_t size)
{
    // A header whose completion is under way (off the queue, its MOM_DONE
    // callback running) is done in a moment: whoever heard MOM_DONE may
    // unprepare it at once. Its own callback asking would wait for itself.
    if (knownHandle(handle) && header != nullptr && size >= sizeof(MIDIHDR) &&
        (midiHeaderFlags(*header) & MHDR_INQUEUE) && std::this_thread::get_id() != handle->worker.get_id()) {
        std::unique_lock<std::mutex> guard(handle->lock);
        handle->changed.wait(guard, [&] {
            const bool queued = std::find(handle->queue.begin(), handle->queue.end(), header) != handle->queue.end();
            return queued || !handle->touching;
        });
    }
    return unprepareHeader(handle, header, size);
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, std::uint32_t size)
{
    if (const MMRESULT result = checkQueueCall(handle, header, size); result != MMSYSERR_NOERROR)
        return result;
    std::lock_guard<std::mutex> guard(handle->lock);
    setFlags(header, MHDR_INQUEUE, MHDR_DONE);
    handle->queue.push_back(header);
    handle->changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, std::uint32_t message)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    const auto status = static_cast<std::uint8_t>(message);
    if (status < 0x80)
        return MMSYSERR_INVALPARAM;
    std::size_t length = 1;
    if (status < 0xF0)
        length = (status & 0xE0) == 0xC0 ? 2 : 3;
    else if (status == 0xF2)
        length = 3;
    else if (status == 0xF1 || status == 0xF3)
        length = 2;
    const std::uint8_t bytes[3] = {status, static_cast<std::uint8_t>(message >> 8),
                                   static_cast<std::uint8_t>(message >> 16)};
    if (!handle->link->alive())
        return MMSYSERR_NODRIVER;
    if (!handle->link->sendShort(bytes, length))
        return handle->link->alive() ? MIDIERR_NOTREADY : MMSYSERR_NODRIVER;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutSetBytesPerSecond(HMIDIOUT handle, std::uint32_t bytesPerSecond)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    if (bytesPerSecond == 0 || bytesPerSecond > 1000000)
        return MMSYSERR_INVALPARAM;
    return handle->link->setBytesPerSecond(bytesPerSecond) ? MMSYSERR_NOERROR : MMSYSERR_NOTSUPPORTED;
}

MMRESULT midiOutReset(HMIDIOUT handle)
{
    if (!knownHandle(handle))
        return MMSYSERR_INVALHANDLE;
    std::deque<MIDIHDR*> returned;
    {
        std::unique_lock<std::mutex> guard(handle->lock);
        // What is queued is taken now; the message being sent is cut short
        // and returned by the worker (before this call returns).
        returned.swap(handle->queue);
        const bool inFlight = handle->touching && !returned.empty();
        MIDIHDR* current = inFlight ? returned.front() : nullptr;
        if (inFlight) {
            returned.pop_front();
            handle->queue.push_back(current);
        }
        if (inFlight)
            handle->link->cancel(handle->sendNumber);
        handle->changed.wait(guard, [&] { return !handle->touching; });
    }
    for (MIDIHDR* header : returned)
        handle->complete(header, false);
    return MMSYSERR_NOERROR;
}
