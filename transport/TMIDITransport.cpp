#include "transport/TMIDITransport.h"

#include "platform/win32/Event.h"
#include "transport/TMIDIEventPushThread.h"

#include "platform/cvljstd/JDebug.h"
#include "platform/utilities/JGuid.h"
#include "platform/utilities/OLEString.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kMessageLength[16] = {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 2, 2, 3, 1};
constexpr int kSystemMessageLength[16] = {1, 1, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

std::atomic<int> g_transportsConstructed{0};

} // namespace

void TMIDIEventPushThread::run()
{
    m_entered.store(true, std::memory_order_release);
    while (!m_stop) {
        m_transport->m_wakeUp->wait(Win32::Infinite);
        m_transport->read(0, nullptr, true, false);
    }
    m_finished.store(true, std::memory_order_release);
}

void TMIDIEventPushThread::join()
{
    if (QThread::currentThread() == this)
        return;
    // Once start() was called, wait() blocks until run() has come and gone;
    // a thread that never started returns here with nothing to wait for.
    wait();
    if (!m_entered.load(std::memory_order_acquire))
        return;
    // QThread::wait() orders through Qt's own futexes, which sanitizers do
    // not see; this acquire makes the end of run() visibly precede whatever
    // the caller does next (deleting the thread object, above all).
    while (!m_finished.load(std::memory_order_acquire))
        QThread::yieldCurrentThread();
}

TMIDITransport::TMIDITransport(IMIDIPortAccessor* accessor)
    : QObject(nullptr)
    , m_accessor(accessor)
    , m_wakeUp(std::make_unique<Win32::Event>(Win32::Event::ResetMode::Auto, true))
{
    const int number = ++g_transportsConstructed;
    m_wakeUpName = QStringLiteral("vst_tirn6_tirn8.framework.transport - (%1;%2) - ")
                       .arg(number)
                       .arg(QCoreApplication::applicationPid());
}

TMIDITransport::~TMIDITransport()
{
    stopPusherThread();
    for (ReaderNode* node = m_firstReader.load(); node != nullptr;) {
        ReaderNode* next = node->next.load();
        delete node;
        node = next;
    }
}

std::uint32_t TMIDITransport::AddRef()
{
    return ++m_refCount;
}

std::uint32_t TMIDITransport::Release()
{
    const std::uint32_t count = --m_refCount;
    if (count == 0) {
        m_terminated = true;
        delete this;
    }
    return count;
}

void TMIDITransport::terminate()
{
    m_terminated = true;
}

void TMIDITransport::registerMIDIobserver(TMIDIReaderRefConInterface* reader)
{
    if (reader == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_registerLock);
    for (ReaderNode* node = m_firstReader.load(std::memory_order_relaxed); node != nullptr;
         node = node->next.load(std::memory_order_relaxed))
        if (node->reader == reader)
            return;
    auto* node = new ReaderNode{reader};
    // Published whole: a parser on another thread sees the node complete.
    if (m_lastReader == nullptr)
        m_firstReader.store(node, std::memory_order_release);
    else
        m_lastReader->next.store(node, std::memory_order_release);
    m_lastReader = node;
}

void TMIDITransport::doEvent(TMIDIEvent& event)
{
    for (ReaderNode* node = m_firstReader.load(std::memory_order_acquire); node != nullptr;
         node = node->next.load(std::memory_order_acquire))
        node->reader->read(static_cast<int>(event.bytes.size()), event.bytes.constData(), true, false);
}

int TMIDITransport::midi_msg_length(unsigned char status)
{
    if (status >= 0xF0)
        return kSystemMessageLength[status & 0x0F];
    return kMessageLength[status >> 4];
}

void TMIDITransport::startPusherThread()
{
    if (m_pushThread != nullptr)
        return;
    reapStoppedPushThread();
    m_pushThread = new TMIDIEventPushThread(this);
    m_pushThread->start(QThread::TimeCriticalPriority);
}

void TMIDITransport::stopPusherThread()
{
    m_wakeUp->set();
    if (m_pushThread == nullptr) {
        reapStoppedPushThread();
        return;
    }
    m_pushThread->requestStop();
    m_wakeUp->set();
    if (QThread::currentThread() == m_pushThread) {
        // Asked by a reader on the push thread: it ends once it is back in
        // its loop, and is joined and freed by whoever starts the next one
        // or by the destructor.
        m_stoppedPushThread = m_pushThread;
        m_pushThread = nullptr;
        return;
    }
    m_pushThread->join();
    delete m_pushThread;
    m_pushThread = nullptr;
    reapStoppedPushThread();
}

void TMIDITransport::reapStoppedPushThread()
{
    if (m_stoppedPushThread == nullptr || QThread::currentThread() == m_stoppedPushThread)
        return;
    m_stoppedPushThread->join();
    delete m_stoppedPushThread;
    m_stoppedPushThread = nullptr;
}

void TMIDITransport::signalWakeUp()
{
    m_wakeUp->set();
}

void TMIDITransport::deliver(const unsigned char* bytes, int length, bool fromDevice, bool isShortMessage)
{
    // A reader registered meanwhile (also by a reader) is reached as well.
    for (ReaderNode* node = m_firstReader.load(std::memory_order_acquire); node != nullptr;
         node = node->next.load(std::memory_order_acquire)) {
        if (m_terminated.load(std::memory_order_relaxed))
            return;
        node->reader->read(length, bytes, fromDevice, isShortMessage);
    }
}

void TMIDITransport::dropPending()
{
    m_pending = false;
    // Keep the room of ordinary messages; give back that of a large dump.
    if (m_pendingBytes.capacity() > 65536)
        std::vector<unsigned char>().swap(m_pendingBytes);
    else
        m_pendingBytes.clear();
}

void TMIDITransport::deliverBrokenOff(bool fromDevice)
{
    // Taken out first, as a finished message is: a reader may feed the
    // parser again on this thread.
    std::vector<unsigned char> fragment;
    fragment.swap(m_pendingBytes);
    dropPending();
    if (!fragment.empty())
        deliver(fragment.data(), static_cast<int>(fragment.size()), fromDevice, false);
    if (!m_pending && m_pendingBytes.empty() && fragment.capacity() <= 65536) {
        fragment.clear();
        m_pendingBytes.swap(fragment);
    }
}

int TMIDITransport::read(int length, const void* data, bool fromDevice, bool)
{
    if (m_terminated.load(std::memory_order_relaxed) || length <= 0 || data == nullptr)
        return length;
    const auto* bytes = static_cast<const unsigned char*>(data);
    const unsigned char first = bytes[0];
    if (first >= 0x80 && first <= 0xEF) {
        for (ReaderNode* node = m_firstReader.load(std::memory_order_acquire); node != nullptr;
             node = node->next.load(std::memory_order_acquire)) {
            // A message cut short at the end of the chunk is dropped.
            for (int at = 0; at < length;) {
                if (m_terminated.load(std::memory_order_relaxed))
                    return length;
                const int n = midi_msg_length(bytes[at]);
                if (at + n > length)
                    break;
                node->reader->read(n, bytes + at, true, true);
                at += n;
            }
        }
        return length;
    }
    parseSystemData(bytes, length, fromDevice);
    return length;
}

void TMIDITransport::parseSystemData(const unsigned char* bytes, int length, bool fromDevice)
{
    const unsigned char first = bytes[0];
    const bool ends = bytes[length - 1] == 0xF7;

    if (m_pending || m_discarding) {
        // Real-time bytes may fall between the fragments of a message; they are
        // not part of it and leave it as it is.
        if (first >= 0xF8)
            return;
        // Any other status but the end mark breaks an unfinished message off:
        // it is not fused with what follows, but handed on as far as it came,
        // without an end mark, so that its readers know it was cut.
        if (first >= 0xF0 && first != 0xF7) {
            if (m_pending)
                deliverBrokenOff(fromDevice);
            else
                dropPending();
            m_discarding = false;
        }
    }
    if (m_discarding) {
        if (ends)
            m_discarding = false;
        return;
    }

    const bool startAllowed = !fromDevice || first == 0xF0;
    if (ends && !m_pending && startAllowed) {
        deliver(bytes, length, fromDevice, false);
        return;
    }
    if (!m_pending && startAllowed) {
        m_pending = true;
        m_pendingBytes.clear();
    }
    if (!m_pending)
        return; // a continuation without its start

    if (m_pendingBytes.size() + static_cast<std::size_t>(length) > MaxSysexSize) {
        JSTD::JDebug::dumpError("MIDI input: system-exclusive message longer than %u bytes dropped\n",
                                static_cast<unsigned>(MaxSysexSize));
        dropPending();
        m_discarding = !ends;
        return;
    }
    m_pendingBytes.insert(m_pendingBytes.end(), bytes, bytes + length);
    if (!ends)
        return;
    // Taken out first: a reader may feed the parser again on this thread.
    std::vector<unsigned char> message;
    message.swap(m_pendingBytes);
    m_pending = false;
    deliver(message.data(), static_cast<int>(message.size()), fromDevice, false);
    if (!m_pending && m_pendingBytes.empty() && message.capacity() <= 65536) {
        message.clear();
        m_pendingBytes.swap(message);
    }
}

void TMIDITransport::MIDIPorts(IMIDIPortAccessor* accessor, bool direction, void* list)
{
    auto* ports = static_cast<TMIDIPortList*>(list);
    if (ports == nullptr || accessor == nullptr || ports->entries != nullptr)
        return;
    const int count = accessor->numberOfPlugs(direction);
    ports->count = count;
    if (count <= 0)
        return;
    ports->entries = static_cast<TMIDIPortListEntry*>(CoTaskMemAlloc(sizeof(TMIDIPortListEntry) * count));
    if (ports->entries == nullptr) {
        ports->count = 0;
        return;
    }
    const QString separator = QStringLiteral("<;>");
    QStringList lines;
    const TSystemMIDIMap& map = accessor->plugs(direction);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lines.append(it.value() + separator + it.key().toString());
    lines.sort();
    for (int i = 0; i < count; ++i) {
        TMIDIPortListEntry& entry = ports->entries[i];
        entry.deviceNumber = 0;
        entry.identity = GUID_NULL;
        QString name;
        if (i < lines.size()) {
            // The identity text holds no separator: split at the last one, so
            // a device name that holds "<;>" cannot move it.
            const QString& line = lines[i];
            const qsizetype cut = line.lastIndexOf(separator);
            if (cut >= 0) {
                entry.identity = toGUID(QUuid::fromString(line.mid(cut + separator.size())));
                const QStringList keyParts = line.left(cut).split(QLatin1Char(';'));
                if (keyParts.size() >= 2) {
                    name = keyParts[1];
                    entry.deviceNumber = keyParts[0].toLongLong();
                }
            }
        }
        entry.name = CreateOLEString(name);
    }
}

QString TMIDITransport::friendlyName(const QUuid& identity) const
{
    QString name;
    if (m_accessor != nullptr) {
        for (bool direction : {true, false}) {
            const TSystemMIDIMap& map = m_accessor->plugs(direction);
            const auto it = map.constFind(identity);
            if (it != map.cend()) {
                name = UniIMIDIPortAccessor::deviceNameOfKey(it.value());
                break;
            }
        }
    }
    name.remove(QStringLiteral("<[Inp]>"), Qt::CaseSensitive);
    name.remove(QStringLiteral("<[Out]>"), Qt::CaseSensitive);
    return name.isEmpty() ? identity.toString() : name;
}

int TMIDITransport::getInpDescriptorPort(const QUuid& identity) const
{
    if (m_accessor == nullptr)
        return 0;
    const TSystemMIDIMap& map = m_accessor->plugs(false);
    const auto it = map.constFind(identity);
    return it == map.cend() ? 0 : UniIMIDIPortAccessor::deviceNumberOfKey(it.value());
}

int TMIDITransport::getOutDescriptorPort(const QUuid& identity) const
{
    if (m_accessor == nullptr)
        return 0;
    const TSystemMIDIMap& map = m_accessor->plugs(true);
    const auto it = map.constFind(identity);
    return it == map.cend() ? 0 : UniIMIDIPortAccessor::deviceNumberOfKey(it.value());
}
