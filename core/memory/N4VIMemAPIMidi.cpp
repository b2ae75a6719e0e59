#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/BulkDump.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ParameterChange.h"
#include "core/midi/ParameterRequest.h"
#include "core/midi/ReceiveThreads.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/sysex/Dialect.h"
#include "platform/utilities/Utilities.h"
#include "transport/MIDIReader.h"

#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <climits>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <vector>

// The memory's MIDI roads: the receive feed into the two queues, the one
// send operation, the two port proxies and the port rescan.

namespace {

namespace Dialect = N4VEditorMidi::Dialect;
using N4VEditorMidi::Address;

// The one bulk dump that still leaves while the memory closes down.
constexpr Address kClosingBulkAddress{0x11, 0x00, 0x00};

// Messages to these addresses switch the instrument's mode; its echo must
// be recognised as the editor's own.
constexpr Address kModeChangeAddresses[] = {{0x0A, 0x00, 0x01}, {0x70, 0x06, 0x00}};
static_assert(std::size(kModeChangeAddresses) == 2);

// The preference that makes an offered sync automatic.
constexpr int kPrefAutoSync = 566;

// Status bytes of note off and note on (high nibble).
constexpr unsigned char kNoteOff = 0x80;
constexpr unsigned char kNoteOn = 0x90;
constexpr int kChannelMessageSize = 3;

// Port numbers of the feed: the normal port's (host) and the editor port's.
constexpr int kHostPort = 0;
constexpr int kInstrumentPort = 1;

bool isClosingBulkDump(std::uint32_t length, const std::uint8_t* bytes)
{
    if (length <= 12 || length > INT_MAX)
        return false;
    const int size = static_cast<int>(length);
    if (!Dialect::startsWithKind(size, bytes, Dialect::kKindBulkDump))
        return false;
    // Never destroyed (as below): the timer threads send through here and
    // may still run while the process's statics are destroyed at exit.
    static const N4VEditorMidi::CBulkDump& layout = *new N4VEditorMidi::CBulkDump;
    return layout.getAddress(size, bytes) == kClosingBulkAddress;
}

// A parameter change, parameter request or parameter change request whose
// address switches the mode.
bool isModeChange(int length, const std::uint8_t* bytes)
{
    static const N4VEditorMidi::CParameterChange& change = *new N4VEditorMidi::CParameterChange;
    static const N4VEditorMidi::CParameterRequest& request = *new N4VEditorMidi::CParameterRequest;
    static const N4VEditorMidi::CParameterChangeRequest& changeRequest = *new N4VEditorMidi::CParameterChangeRequest;
    for (const N4VEditorMidi::MessageSuperClass* layout :
         {static_cast<const N4VEditorMidi::MessageSuperClass*>(&change),
          static_cast<const N4VEditorMidi::MessageSuperClass*>(&request),
          static_cast<const N4VEditorMidi::MessageSuperClass*>(&changeRequest)}) {
        if (!layout->compareMessageKind(length, bytes))
            continue;
        const Address address = layout->getAddress(length, bytes);
        for (const Address& mode : kModeChangeAddresses)
            if (address == mode)
                return true;
    }
    return false;
}

} // namespace

// --- proxies ---------------------------------------------------------------

std::int32_t N4VIMemAPI::MAPI_setMIDIProxy(TMIDIProxyInOut* proxy, void* context, int which, void* owner)
{
    // The memory's mutex first, then the send lock: no send is between its
    // choice of proxy and its write while the proxy changes.
    QMutexLocker memoryLock(&memoryMutex());
    QMutexLocker sendLocker(&m_sendLock);
    if (owner != nullptr)
        setNormalProxy(normalProxy(), normalProxyContext(), owner);
    switch (which) {
    case 0:
        setNormalProxy(proxy, context, normalProxyOwner());
        if (proxy != nullptr)
            proxy->setNormalPort(true);
        return 0;
    case 1:
        m_editorProxy = proxy;
        setNormalProxy(normalProxy(), context, normalProxyOwner());
        if (proxy != nullptr)
            proxy->setNormalPort(false);
        return 0;
    default:
        return E_INVALIDARG;
    }
}

TMIDIProxyInOut* N4VIMemAPI::MAPI_getMIDIProxy(int which)
{
    QMutexLocker lock(&memoryMutex());
    if (which == 0)
        return normalProxy();
    if (which == 1)
        return m_editorProxy;
    return nullptr;
}

int N4VIMemAPI::MAPI_midiProxyCount()
{
    return 2;
}

void N4VIMemAPI::setHostConnection(VstIVstConnect* connection)
{
    QMutexLocker memoryLock(&memoryMutex());
    QMutexLocker sendLocker(&m_sendLock);
    m_hostConnection = connection;
}

std::int32_t N4VIMemAPI::MAPI_applyMidiPorts()
{
    return applyMidiPorts(false);
}

// --- receiving -------------------------------------------------------------

std::int32_t N4VIMemAPI::MAPI_receiveMIDI(int port, const std::uint8_t* bytes, int length, bool prependF0,
                                          bool fromHost)
{
    if (bytes == nullptr || length < 1)
        return E_FAIL;
    // Shared: many push threads may feed at once; the teardown waits for
    // every call inside before the queues go. The first test keeps a
    // steady feed from starving the teardown's exclusive lock; the second
    // one, under the guard, is the one that counts.
    if (MAPI_closingDown(false) == 0)
        return E_FAIL;
    std::shared_lock<std::shared_mutex> guard(m_receiveGuard);
    if (MAPI_closingDown(false) == 0)
        return E_FAIL;

    auto* receiveQueue = qobject_cast<CMidiReceiveThread*>(m_owned.receiveThread);
    if (fromHost) {
        const unsigned char status = static_cast<unsigned char>(bytes[0] & 0xF0);
        if (port != kHostPort || length < kChannelMessageSize || (status != kNoteOff && status != kNoteOn) ||
            receiveQueue == nullptr)
            return E_FAIL;
        receiveQueue->addMessage(bytes, kChannelMessageSize);
        return 0;
    }

    auto* preQueue = qobject_cast<CPreMidiReceiveThread*>(m_owned.preReceiveThread);
    if (port != kInstrumentPort || m_owned.midiReceive == nullptr || receiveQueue == nullptr || preQueue == nullptr)
        return E_FAIL;
    if (prependF0) {
        if (length == INT_MAX)
            return E_FAIL;
        std::vector<unsigned char> copy;
        copy.reserve(static_cast<std::size_t>(length) + 1);
        copy.push_back(Dialect::kStart);
        copy.insert(copy.end(), bytes, bytes + length);
        preQueue->addMessage(copy.data(), length + 1);
        receiveQueue->addMessage(copy.data(), length + 1);
        return 0;
    }
    preQueue->addMessage(bytes, length);
    receiveQueue->addMessage(bytes, length);
    return 0;
}

// --- sending ---------------------------------------------------------------

std::int32_t N4VIMemAPI::MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length)
{
    if (bytes == nullptr || length == 0 || length > INT_MAX)
        return E_FAIL;
    if (MAPI_closingDown(false) == 0 && !isClosingBulkDump(length, bytes))
        return E_FAIL;
    if (m_sendSuppressed.load())
        return 1;
    const int size = static_cast<int>(length);

    if (bytes[0] == Dialect::kStart) {
        // The send lock only: a paced bulk write never holds up readers of
        // the memory, which take its mutex.
        QMutexLocker lock(&m_sendLock);
        if (isModeChange(size, bytes)) {
            if (CMidiReceive* receiver = midiReceive())
                receiver->modechangeCountInc();
        }
        if (m_editorProxy != nullptr && m_editorProxy->write(size, bytes))
            return 0;
        return E_FAIL;
    }

    // Asked before the send lock: the host kind may take the memory's mutex.
    const int kind = hostKind();
    QMutexLocker lock(&m_sendLock);
    if (kind != 0) {
        TMIDIProxyInOut* normal = normalProxy();
        if (normal != nullptr && normal->write(size, bytes))
            return 0;
        return E_FAIL;
    }
    if (m_hostConnection == nullptr)
        return E_FAIL;
    m_hostConnection->sendMidiToHost(bytes, static_cast<std::int32_t>(size));
    return 0;
}

// --- port rescan -------------------------------------------------------------

void N4VIMemAPI::requestPortRescan()
{
    QObject* facade = MAPI_qself();
    if (facade == nullptr)
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        CAppServer::post(new TMarshallEvent(
            facade, +[](QObject* target) {
                auto* self = qobject_cast<ModelServiceQObject*>(target);
                if (auto* memory = self != nullptr ? dynamic_cast<N4VIMemAPI*>(self->memory()) : nullptr)
                    memory->requestPortRescan();
            }));
        return;
    }
    QTimer::singleShot(m_timing.portRescanMs, facade, SLOT(portRescan()));
}

void N4VIMemAPI::runPortRescan()
{
    if (MAPI_closingDown(false) != E_FAIL)
        return;
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return;
    {
        QSettings settings(QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
        prefs->reload(settings);
    }
    rescanMidiPorts(false);
    if (!portsAssigned())
        return;
    if (auto* facade = qobject_cast<N4VQObject*>(MAPI_qself()))
        emit facade->portReconfigured();
    // A host without an editor window (or no answer) gets the automatic
    // sync; with a window the sync is offered.
    QWidget* window = nullptr;
    IClientServices* services = MAPI_cs();
    if (services == nullptr || services->hostWidget(&window) != 0 || window == nullptr)
        autoSyncAtStart();
    else
        offerSync(prefs->value(kPrefAutoSync).toInt() != 0, true, true);
}
