/*
 * Joins one transport to the memory: blocks the transport reads enter read and go on to the
 * memory, and write passes the memory's bytes to the transport's output. Callers name a port by
 * its QUuid, the transport by a device number, so openPorts looks the number up in the accessor's
 * map before it opens anything. The memory pointer and the port kind are atomics because read
 * looks at them on the push thread while the owner may change them.
 */
#include "genericeditor/CN4VMidiProxy.h"

#include "platform/memapi/IMemAPI.h"
#include "transport/TMIDITransport.h"
#include "transport/TWinMIDI.h"

namespace {

constexpr unsigned char kSysExStart = 0xF0;
constexpr int kHostPort = 0;
constexpr int kInstrumentPort = 1;

} // namespace

CN4VMidiProxy::CN4VMidiProxy(const QString& organization, const QString& application)
    : m_accessor(MIDIPortAccessor(organization, application))
{
    if (m_accessor != nullptr) {
        m_transport = &MIDITransportInstance(m_accessor);
        m_transport->registerMIDIobserver(this);
    }
}

CN4VMidiProxy::~CN4VMidiProxy()
{
    // With the memory cleared first, a read that begins from here on stops at its null check while
    // the ports and the transport go.
    m_memory.store(nullptr);
    closePorts();
    if (m_transport != nullptr) {
        m_transport->terminate();
        m_transport->Release();
    }
    if (m_accessor != nullptr)
        m_accessor->Release();
}

int CN4VMidiProxy::read(int length, const void* data, bool, bool isShortMessage)
{
    IMemAPI* memory = m_memory.load();
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (memory == nullptr || bytes == nullptr || length < 1)
        return 0;
    // The normal port passes on short messages only, the other port long blocks only; the rest is
    // dropped. A long block that begins with 0xF0 has false as its fourth argument, one that
    // begins with any other byte has true.
    if (m_normal.load()) {
        if (isShortMessage)
            memory->MAPI_receiveMIDI(kHostPort, bytes, length, false, true);
        return 0;
    }
    if (!isShortMessage)
        memory->MAPI_receiveMIDI(kInstrumentPort, bytes, length, bytes[0] != kSysExStart, false);
    return 0;
}

bool CN4VMidiProxy::write(int length, const void* data)
{
    if (m_transport == nullptr || data == nullptr || length < 1)
        return false;
    return m_transport->outputData(length, data);
}

QUuid CN4VMidiProxy::portIdentity(int direction)
{
    return direction == 0 ? m_input : m_output;
}

void CN4VMidiProxy::followDeviceChanges() const
{
    auto* system = dynamic_cast<WinIMIDIPortAccessor*>(m_accessor);
    if (system != nullptr && system->devicesChanged())
        system->rescan();
}

int CN4VMidiProxy::portNumber(const QUuid& identity, bool output) const
{
    if (m_accessor == nullptr)
        return 0;
    const TSystemMIDIMap& map = m_accessor->plugs(output);
    const auto it = map.constFind(identity);
    // 0 stands for an unknown identity; openPorts opens numbers above 0 only.
    return it == map.cend() ? 0 : UniIMIDIPortAccessor::deviceNumberOfKey(it.value());
}

bool CN4VMidiProxy::openPorts(const QUuid& input, const QUuid& output)
{
    closePorts();
    followDeviceChanges();
    if (m_transport == nullptr)
        return input.isNull() && output.isNull();
    // The two directions are tried independently: if the input fails, the output is still opened
    // and stays open, though the result is false. A null identity leaves that direction closed and
    // counts as success.
    bool opened = true;
    if (!input.isNull()) {
        const int number = portNumber(input, false);
        if (number > 0 && m_transport->openInput(number) != nullptr)
            m_input = input;
        else
            opened = false;
    }
    if (!output.isNull()) {
        const int number = portNumber(output, true);
        if (number > 0 && m_transport->openOutput(number) != nullptr)
            m_output = output;
        else
            opened = false;
    }
    return opened;
}

void CN4VMidiProxy::setNormalPort(bool normal)
{
    m_normal.store(normal);
}

void CN4VMidiProxy::closePorts()
{
    if (m_transport != nullptr) {
        m_transport->closeInput();
        m_transport->closeOutput();
    }
    m_input = QUuid();
    m_output = QUuid();
}

void CN4VMidiProxy::Release()
{
}

QUuid CN4VMidiProxy::portIdentity(const QString& deviceName, bool direction) const
{
    followDeviceChanges();
    return m_accessor != nullptr ? m_accessor->portIdentity(deviceName, direction) : QUuid();
}

QString CN4VMidiProxy::portName(const QUuid& identity) const
{
    followDeviceChanges();
    return m_accessor != nullptr ? m_accessor->portName(identity) : QString();
}

int CN4VMidiProxy::numberOfPlugs(bool direction) const
{
    followDeviceChanges();
    return m_accessor != nullptr ? m_accessor->numberOfPlugs(direction) : 0;
}

const TSystemMIDIMap& CN4VMidiProxy::plugs(bool direction) const
{
    // The empty member map gives the returned reference something lasting to refer to when there
    // is no accessor.
    return m_accessor != nullptr ? m_accessor->plugs(direction) : m_none;
}
