/*
 * Keeps in-process MIDI devices that can be listed, opened and sent to like sequencer ports, and
 * builds device names. One shared port object joins both sides: the registry lists it,
 * LoopbackDevice drives it, and open links hold it, so a link outlives its device and then reports
 * itself not alive. A message to the device is logged, then given to the receiver; a long one then
 * waits out its delay. Messages from the device go to the registered sinks on the sending thread.
 * Where both of a port's locks are held, inputLock is taken first.
 */
#include "platform/winmm/MidiLoopback.h"

#include "platform/winmm/MidiBackend.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>
#include <utility>

namespace WinMM {

namespace {

std::string trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// "(24:0)" and "[24:0]": client and port numbers, which change on re-plug.
std::string withoutNumbers(const std::string& text)
{
    // Blanks before the bracket go with it: "Synth (24:0) In" becomes "Synth In", while "(24)" has
    // no colon and stays.
    static const std::regex numbers(R"(\s*[\(\[]\d+:\d+[\)\]])");
    return trimmed(std::regex_replace(text, numbers, ""));
}

} // namespace

std::string midiDeviceName(const std::string& clientName, const std::string& portName, int ordinal)
{
    const std::string client = withoutNumbers(clientName);
    const std::string port = withoutNumbers(portName);
    const std::string numbered = ordinal > 1 ? client + " " + std::to_string(ordinal) : client;
    // The empty cases come first because an empty client passes the prefix test below for every
    // port: port "In" with ordinal 2 would become " 2In" instead of "In 2".
    if (client.empty() && port.empty())
        return ordinal > 1 ? "MIDI port " + std::to_string(ordinal) : "MIDI port";
    if (client.empty())
        return ordinal > 1 ? port + " " + std::to_string(ordinal) : port;
    if (port.empty())
        return numbered;
    // Only the rest of the port name follows the number: client and port both "Synth" with ordinal
    // 2 give "Synth 2".
    if (port.compare(0, client.size(), client) == 0)
        return numbered + port.substr(client.size());
    return numbered + ": " + port;
}

// State of one device, freed by its last holder. plugged turns false once and never true again, so
// a link that has seen its device go need not expect it back.
class LoopbackPort {
public:
    LoopbackPort(std::string client, std::string port, int clientId, int portId)
        : clientName(std::move(client))
        , portName(std::move(port))
        , clientNumber(clientId)
        , portNumber(portId)
    {
    }

    const std::string clientName;
    const std::string portName;
    const int clientNumber;
    const int portNumber;

    mutable std::mutex lock;
    // Senders playing a long message, threads in the waitFor calls and waits for receiver calls
    // all share this, hence notify_all: notify_one might wake a waiter whose condition is still
    // false.
    mutable std::condition_variable changed;
    bool plugged = true;
    // The open inputs, under their own lock, which is held while they are
    // called (not the port's: a callback may send to the device).
    std::mutex inputLock;
    std::vector<detail::InputSink*> inputs;
    std::vector<LoopbackDevice::Received> log;
    std::chrono::milliseconds delay{0};
    bool hold = false;
    std::uint64_t cleared = 0; // entries forgotten by clearReceived

    // The receiver, and the calls of one that run now (by thread), all
    // under lock.
    std::shared_ptr<const LoopbackDevice::Receiver> receiver;
    struct Call {
        std::thread::id thread;
        const LoopbackDevice::Receiver* receiver;
    };
    std::vector<Call> calls;

    // Waits, with lock held by guard, until no other thread runs a call of
    // receiver (of any receiver when it is null).
    void waitForCalls(std::unique_lock<std::mutex>& guard, const LoopbackDevice::Receiver* which)
    {
        // The caller's own calls do not count, or a receiver that replaces itself would wait for
        // its own return.
        const auto self = std::this_thread::get_id();
        changed.wait(guard, [&] {
            return std::none_of(calls.begin(), calls.end(), [&](const Call& call) {
                return call.thread != self && (which == nullptr || call.receiver == which);
            });
        });
    }
};

namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::shared_ptr<LoopbackPort>> ports;
    int nextClient = 128;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

class LoopbackInputLink : public detail::InputLink {
public:
    LoopbackInputLink(std::shared_ptr<LoopbackPort> port, detail::InputSink* sink)
        : m_port(std::move(port))
        , m_sink(sink)
    {
        std::lock_guard<std::mutex> guard(m_port->inputLock);
        m_port->inputs.push_back(m_sink);
    }
    ~LoopbackInputLink() override
    {
        // sendShort and sendSysex hold this lock while they call sinks, so this waits for a call
        // running on another thread. The erase finds nothing if the device has already cleared the
        // list.
        std::lock_guard<std::mutex> guard(m_port->inputLock);
        auto& inputs = m_port->inputs;
        inputs.erase(std::remove(inputs.begin(), inputs.end(), m_sink), inputs.end());
    }

    bool alive() const override
    {
        std::lock_guard<std::mutex> guard(m_port->lock);
        return m_port->plugged;
    }

private:
    std::shared_ptr<LoopbackPort> m_port;
    detail::InputSink* m_sink;
};

class LoopbackOutputLink : public detail::OutputLink {
public:
    explicit LoopbackOutputLink(std::shared_ptr<LoopbackPort> port)
        : m_port(std::move(port))
    {
    }

    bool alive() const override
    {
        std::lock_guard<std::mutex> guard(m_port->lock);
        return m_port->plugged;
    }

    bool sendShort(const std::uint8_t* data, std::size_t length) override
    {
        return record(data, length, false, nullptr, nullptr);
    }

    // Plays the message: done after the device's delay, not while held.
    bool sendLong(const std::uint8_t* data, std::size_t length, const void* header, std::uint64_t number) override
    {
        std::uint64_t ticket = 0;
        // The receiver runs inside record, yet its time counts towards the delay, which starts at
        // hand-over: with a delay of 20 ms and a receiver taking 5 ms, about 15 ms remain.
        if (!record(data, length, true, header, &ticket))
            return false;
        std::unique_lock<std::mutex> guard(m_port->lock);
        // Tickets count every message ever received; a cleared one has played.
        const auto entry = [&]() -> LoopbackDevice::Received& { return m_port->log[ticket - m_port->cleared]; };
        // Waiting releases the lock, and the log may grow, move or be cleared meanwhile, so each
        // pass looks everything up again.
        for (;;) {
            // After cancel(3), sends 1 to 3 return false and send 4 plays on. A message cut short
            // stays in the log with done false.
            if (!m_port->plugged || m_cancelledUpTo >= number)
                return false;
            // Must precede entry(): with ticket 5 and cleared 7 the unsigned subtraction would
            // wrap to a huge index.
            if (ticket < m_port->cleared)
                return true;
            const auto due = entry().handedOver + m_port->delay;
            if (!m_port->hold && LoopbackDevice::Clock::now() >= due)
                break;
            if (m_port->hold)
                m_port->changed.wait(guard);
            else
                m_port->changed.wait_until(guard, due);
        }
        entry().done = true;
        entry().completed = LoopbackDevice::Clock::now();
        m_port->changed.notify_all();
        return true;
    }

    void cancel(std::uint64_t number) override
    {
        std::lock_guard<std::mutex> guard(m_port->lock);
        // The mark never goes down and outlasts this call, so a send not yet begun is caught too,
        // at its first check in sendLong.
        m_cancelledUpTo = std::max(m_cancelledUpTo, number);
        m_port->changed.notify_all();
    }

private:
    bool record(const std::uint8_t* data, std::size_t length, bool longMessage, const void* header,
                std::uint64_t* ticket)
    {
        // This copy keeps the function alive during the call, even if the receiver replaces
        // itself; the pointer in calls relies on it.
        std::shared_ptr<const LoopbackDevice::Receiver> receiver;
        {
            std::lock_guard<std::mutex> guard(m_port->lock);
            if (!m_port->plugged)
                return false;
            log(data, length, longMessage, header, ticket);
            // Taking the receiver and registering the call under one lock leaves no gap: a
            // concurrent setReceiver either sees the call and waits, or has already put its
            // replacement in place.
            receiver = m_port->receiver;
            if (receiver)
                m_port->calls.push_back({std::this_thread::get_id(), receiver.get()});
        }
        if (receiver)
            deliver(*receiver, std::vector<std::uint8_t>(data, data + length), longMessage);
        return true;
    }

    // Under the port's lock.
    void log(const std::uint8_t* data, std::size_t length, bool longMessage, const void* header, std::uint64_t* ticket)
    {
        LoopbackDevice::Received entry;
        entry.bytes.assign(data, data + length);
        entry.longMessage = longMessage;
        entry.header = header;
        entry.handedOver = LoopbackDevice::Clock::now();
        entry.done = !longMessage;
        entry.completed = entry.handedOver;
        // Computed before the push, so it names the coming entry: 4 cleared and 2 in the log give
        // ticket 6, found at index 6 - 4 = 2.
        if (ticket != nullptr)
            *ticket = m_port->cleared + m_port->log.size();
        m_port->log.push_back(std::move(entry));
        m_port->changed.notify_all();
    }

    // Runs one registered call without the port's lock, and ends it even
    // when the receiver throws.
    void deliver(const LoopbackDevice::Receiver& receiver, const std::vector<std::uint8_t>& bytes, bool longMessage)
    {
        // An entry left behind by an exception could make setReceiver or the device's destructor
        // on another thread wait forever.
        struct EndCall {
            LoopbackPort& port;
            const LoopbackDevice::Receiver* receiver;
            ~EndCall()
            {
                std::lock_guard<std::mutex> guard(port.lock);
                const auto self = std::this_thread::get_id();
                // A receiver that sends to its own device nests calls with equal entries; each
                // call that ends removes one, no matter which.
                const auto found = std::find_if(port.calls.begin(), port.calls.end(), [&](const auto& call) {
                    return call.thread == self && call.receiver == receiver;
                });
                if (found != port.calls.end())
                    port.calls.erase(found);
                port.changed.notify_all();
            }
        } end{*m_port, &receiver};
        receiver(bytes, longMessage);
    }

    std::shared_ptr<LoopbackPort> m_port;
    std::uint64_t m_cancelledUpTo = 0; // under the port's lock
};

} // namespace

namespace detail {

void listLoopbackPorts(std::vector<PortInfo>& ports)
{
    std::lock_guard<std::mutex> guard(registry().lock);
    for (const auto& port : registry().ports) {
        // name stays empty here. The record shares ownership of the port, so it can still be
        // checked after the device has gone.
        PortInfo info;
        info.source = PortInfo::Source::Loopback;
        info.client = port->clientNumber;
        info.port = port->portNumber;
        info.clientName = port->clientName;
        info.portName = port->portName;
        info.readable = true;
        info.writable = true;
        info.loopback = port;
        ports.push_back(std::move(info));
    }
}

std::unique_ptr<InputLink> connectLoopbackInput(const PortInfo& port, InputSink* sink)
{
    if (!port.loopback)
        return nullptr;
    {
        // Released before the link is built: its constructor takes inputLock, and taking that
        // after this lock would reverse the order used in ~LoopbackDevice.
        std::lock_guard<std::mutex> guard(port.loopback->lock);
        if (!port.loopback->plugged)
            return nullptr;
    }
    return std::make_unique<LoopbackInputLink>(port.loopback, sink);
}

std::unique_ptr<OutputLink> connectLoopbackOutput(const PortInfo& port)
{
    if (!port.loopback)
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(port.loopback->lock);
        if (!port.loopback->plugged)
            return nullptr;
    }
    return std::make_unique<LoopbackOutputLink>(port.loopback);
}

} // namespace detail

LoopbackDevice::LoopbackDevice(const std::string& clientName, const std::string& portName, int clientNumber,
                               int portNumber)
{
    {
        std::lock_guard<std::mutex> guard(registry().lock);
        if (clientNumber < 0)
            clientNumber = registry().nextClient++;
        m_port = std::make_shared<LoopbackPort>(clientName, portName, clientNumber, portNumber);
        registry().ports.push_back(m_port);
    }
    // Raised without the registry lock, since a listener that lists the devices on this thread
    // would lock the same mutex twice.
    detail::raiseDeviceChange();
}

// The order matters: the port leaves the registry so that no new listing finds it, then is marked
// unplugged so that new messages are refused; only then is the wait for receiver calls bound to
// run out, as none can be added.
LoopbackDevice::~LoopbackDevice()
{
    {
        std::lock_guard<std::mutex> guard(registry().lock);
        auto& ports = registry().ports;
        ports.erase(std::remove(ports.begin(), ports.end(), m_port), ports.end());
    }
    {
        std::lock_guard<std::mutex> inputs(m_port->inputLock);
        std::lock_guard<std::mutex> guard(m_port->lock);
        m_port->plugged = false;
        m_port->inputs.clear();
        m_port->receiver.reset();
        m_port->changed.notify_all();
    }
    {
        // Without the input lock: a receiver call in progress may answer
        // through the inputs.
        std::unique_lock<std::mutex> guard(m_port->lock);
        m_port->waitForCalls(guard, nullptr);
    }
    detail::raiseDeviceChange();
}

std::string LoopbackDevice::name() const
{
    return midiDeviceName(m_port->clientName, m_port->portName);
}

int LoopbackDevice::clientNumber() const
{
    return m_port->clientNumber;
}

void LoopbackDevice::sendShort(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty() || bytes.size() > 3)
        return;
    // The first byte goes lowest: 90 3C 40 becomes 0x00403C90.
    std::uint32_t packed = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        packed |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    std::lock_guard<std::mutex> guard(m_port->inputLock);
    for (detail::InputSink* sink : m_port->inputs)
        sink->shortMessage(packed);
}

void LoopbackDevice::sendSysex(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return;
    std::lock_guard<std::mutex> guard(m_port->inputLock);
    for (detail::InputSink* sink : m_port->inputs)
        sink->sysexData(bytes.data(), bytes.size());
}

std::vector<LoopbackDevice::Received> LoopbackDevice::received() const
{
    std::lock_guard<std::mutex> guard(m_port->lock);
    return m_port->log;
}

void LoopbackDevice::clearReceived()
{
    std::lock_guard<std::mutex> guard(m_port->lock);
    // Raised by what the log loses, so tickets keep their meaning: 4 cleared and 3 in the log make
    // 7, and a sendLong waiting on ticket 5 returns true at its next check.
    m_port->cleared += m_port->log.size();
    m_port->log.clear();
}

bool LoopbackDevice::waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_port->lock);
    return m_port->changed.wait_for(guard, timeout, [&] { return m_port->log.size() >= count; });
}

bool LoopbackDevice::waitForCompleted(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_port->lock);
    // Short messages count as soon as they are logged; a long one cancelled or cut off by
    // unplugging never does.
    return m_port->changed.wait_for(guard, timeout, [&] {
        return std::count_if(m_port->log.begin(), m_port->log.end(),
                             [](const Received& entry) { return entry.done; }) >= static_cast<std::ptrdiff_t>(count);
    });
}

void LoopbackDevice::setCompletionDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> guard(m_port->lock);
    m_port->delay = delay;
}

void LoopbackDevice::setHoldCompletions(bool hold)
{
    std::lock_guard<std::mutex> guard(m_port->lock);
    m_port->hold = hold;
    // A held sendLong waits without a deadline and needs this to notice the release.
    m_port->changed.notify_all();
}

void LoopbackDevice::setReceiver(Receiver receiver)
{
    std::shared_ptr<const Receiver> next;
    // An empty function is kept as a null pointer, which record skips; calling an empty
    // std::function would throw.
    if (receiver)
        next = std::make_shared<const Receiver>(std::move(receiver));
    std::unique_lock<std::mutex> guard(m_port->lock);
    // Swapped before the wait, so messages arriving meanwhile go to the new receiver and the old
    // one's calls can run out. Holding previous also keeps its address, by which waitForCalls
    // tells receivers apart, from being reused.
    std::shared_ptr<const Receiver> previous = std::exchange(m_port->receiver, std::move(next));
    if (previous)
        m_port->waitForCalls(guard, previous.get());
    guard.unlock();
    // previous dies here, after its last call on another thread returned.
}

} // namespace WinMM
