/*
 * Supplies the common base of a memory: reference counting, observer notification, the API lock,
 * the preference service and the connections to a facade object. Changes enter through
 * notifyObservers, which passes them to the process-wide observer registry or, while notifications
 * are suspended, collects their keys for delivery on resuming. The memory's mutex is taken before
 * the registry's lock throughout, and proxies may be called while both are held. Many of the MAPI
 * calls that concern parameters, MIDI or libraries have no behaviour at this level and answer
 * E_NOTIMPL.
 */
#include "platform/memapi/StdIMemAPI.h"

#include "platform/memapi/IStreamDevice.h"
#include "platform/memapi/MemApiMetaTypes.h"
#include "platform/memapi/ObserverRegistry.h"
#include "platform/memapi/PrefsQuery.h"
#include "platform/memapi/TMemProxy.h"
#include "platform/memapi/TMemProxyBasic.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

struct ErrorText {
    HRESULT code;
    const char* text;
};

constexpr auto kErrorTexts = std::to_array<ErrorText>({
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "The operation completed with a partial result."},
    {E_NOTIMPL, "The operation is not implemented."},
    {E_NOINTERFACE, "The interface is not supported."},
    {E_POINTER, "A required pointer is missing."},
    {E_ABORT, "The operation was cancelled."},
    {E_FAIL, "The operation failed."},
    {E_OUTOFMEMORY, "There is not enough memory."},
    {E_INVALIDARG, "One or more arguments are invalid."},
});
static_assert(kErrorTexts.size() == 9, "one text per result value of the COM layer");

// Lets callers pass null for err when they do not want the code.
void setErr(std::int32_t* err, std::int32_t code)
{
    if (err != nullptr)
        *err = code;
}

MemApiInternal::ObserverRegistry& registry()
{
    return MemApiInternal::ObserverRegistry::instance();
}

void* currentThreadTag()
{
    return QThread::currentThreadId();
}

// One blink phase for every blinking button of the process: a 500 ms timer
// on the GUI thread, owned by the application.
struct BlinkState {
    // Becomes null by itself when the application deletes the timer, so MAPI_blinkingTimer can
    // tell that it needs a new one.
    QPointer<QTimer> timer;
    std::atomic<bool> phase{false};
};

BlinkState& blinkState()
{
    static BlinkState* state = new BlinkState;
    return *state;
}

constexpr int kBlinkIntervalMs = 500;

// The "online" value read by MAPI_online: kEditorState/kOnline.
constexpr std::int16_t kOnlineBlock = 202;
constexpr std::int16_t kOnlineParam = 3;

// Preference numbers behind #93-#96.
constexpr int kPrefKnobMouseControl = 517;
constexpr int kPrefSliderMouseControl = 518;
constexpr int kPrefKnobGuide = 520;
constexpr int kPrefIncDecAction = 540;

// Keeps the first report of each key, in order.
void dropRepeats(std::vector<std::uint32_t>& keys)
{
    // insert reports false in second for a key already seen: 5, 7, 5, 9, 7 becomes 5, 7, 9.
    std::unordered_set<std::uint32_t> seen;
    seen.reserve(keys.size());
    keys.erase(std::remove_if(keys.begin(), keys.end(), [&](std::uint32_t key) { return !seen.insert(key).second; }),
               keys.end());
}

} // namespace

IMemAPI::~IMemAPI() = default;

StdIMemAPI::StdIMemAPI()
    : m_prefs(std::make_unique<TPrefsQuery>())
{
    MemApiInternal::registerMetaTypes();
    m_prefs->loadFromSettings();
}

// Detaches the observers before the object goes: the registry must not keep its address, and
// proxies still bound to it get a null memory pointer. The call takes the registry lock, so it
// also waits for a notification running on another thread.
StdIMemAPI::~StdIMemAPI()
{
    registry().removeMemory(this);
}

// --- IUnknown -------------------------------------------------------------

HRESULT StdIMemAPI::QueryInterface(const GUID& iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // Both identifiers give the same IMemAPI pointer, so callers can compare identities. The
    // reference added here belongs to the caller, who must release it.
    if (iid == IID_IUnknown || iid == IID_IMemAPI) {
        *out = static_cast<IMemAPI*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t StdIMemAPI::AddRef()
{
    // Relaxed order is enough, since a caller must already hold a reference that keeps the object
    // alive.
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t StdIMemAPI::Release()
{
    // The acquire and release order makes what other threads wrote before their last Release
    // visible to the destructor. The count is kept in a local because no member may be read after
    // the delete.
    const std::uint32_t left = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

// --- services -------------------------------------------------------------

void StdIMemAPI::notifyObservers(std::uint32_t key)
{
    QMutexLocker lock(&m_mutex);
    if (m_suspendCount > 0) {
        // A document load reports tens of thousands of keys while
        // suspended: repeats are dropped only when the list is full, and
        // at least half of it is free afterwards, so a report costs a
        // constant on average and the list stays within four times the
        // keys.
        if (m_suspendedKeys.size() == m_suspendedKeys.capacity()) {
            dropRepeats(m_suspendedKeys);
            if (m_suspendedKeys.size() > m_suspendedKeys.capacity() / 2)
                m_suspendedKeys.reserve(2 * m_suspendedKeys.capacity() + 16);
        }
        m_suspendedKeys.push_back(key);
        return;
    }
    // Runs with the memory's mutex still held, which keeps the lock order and stops another thread
    // from suspending between the test and the call.
    registry().notify(this, key);
}

// Calls nest: after two disables the first enable only lowers the count, and the second one
// delivers the collected keys. An enable without a matching disable does nothing and still answers
// 0.
std::int32_t StdIMemAPI::setNotificationsEnabled(bool enabled) const
{
    QMutexLocker lock(&m_mutex);
    if (!enabled) {
        ++m_suspendCount;
        return 0;
    }
    if (m_suspendCount == 0)
        return 0;
    if (--m_suspendCount > 0)
        return 0;
    // The list is moved out before any proxy is called, so a callback that suspends again and
    // reports keys fills a fresh list and not the one being walked.
    std::vector<std::uint32_t> keys = std::move(m_suspendedKeys);
    m_suspendedKeys.clear();
    dropRepeats(keys);
    // Goes to the registry directly rather than through notifyObservers, so the remaining keys are
    // delivered even if a callback suspends notifications again.
    for (std::uint32_t key : keys)
        registry().notify(this, key);
    return 0;
}

bool StdIMemAPI::notificationsEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_suspendCount == 0;
}

void StdIMemAPI::setQSelf(QObject* facade)
{
    // Release order, paired with the acquire in MAPI_qself, lets a thread that sees the pointer
    // also see the object as it was set up before this call.
    m_qself.store(facade, std::memory_order_release);
}

void StdIMemAPI::setClientServices(IClientServices* services)
{
    m_clientServices.store(services, std::memory_order_release);
}

// --- slots 3-98 -----------------------------------------------------------

std::int32_t StdIMemAPI::MAPI_stringList(int, QStringList*) const
{
    return E_NOTIMPL;
}

// Codes outside the table are shown as eight hexadecimal digits, so 5 gives "Error 0x00000005".
// Such a code still counts as success; only a missing text pointer fails.
std::int32_t StdIMemAPI::MAPI_translateErrorCode(std::int32_t code, QString* text)
{
    if (text == nullptr)
        return E_POINTER;
    for (const ErrorText& e : kErrorTexts) {
        if (e.code == code) {
            *text = QString::fromLatin1(e.text);
            return 0;
        }
    }
    *text = QString::asprintf("Error 0x%08X", static_cast<unsigned>(code));
    return 0;
}

std::int32_t StdIMemAPI::MAPI_forceRecursiveUpdate(QWidget* root)
{
    if (root == nullptr)
        return E_POINTER;
    // Every bound proxy under root re-reads its value.
    const QList<QObject*> objects = static_cast<QObject*>(root)->findChildren<QObject*>();
    auto refresh = [](QObject* object) {
        // qt_metacast finds the base by its class name and returns a pointer already adjusted to
        // it, or null for an object without that base. That is why the void pointer can be cast
        // straight to TMemProxy.
        if (auto* proxy = static_cast<TMemProxy*>(object->qt_metacast("TMemProxy")))
            proxy->process(nullptr, 0, 0);
    };
    // findChildren covers all levels below root but not root itself.
    refresh(root);
    for (QObject* object : objects)
        refresh(object);
    return 0;
}

std::int32_t StdIMemAPI::MAPI_associateEditor(std::int16_t, std::int16_t, std::int16_t, int, const QUuid&, int)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_getAssociatedEditor(std::int16_t, std::int16_t, std::int16_t, int, QUuid&, int&)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_registerWindowControl(const char*, const QUuid&, int)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_sendWindowControl(const char*, std::uint16_t)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_undoRedo(bool)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_addUndoSnapshot(TMemProxy*)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_addUndoBuffer(QBuffer*)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_clearUndoRedo()
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_startTotalRecall(int, int, int, ITotalRecallCallback*)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_totalRecallSettings(int*, char16_t**, int*, bool*, int*)
{
    return E_NOTIMPL;
}

void StdIMemAPI::MAPI_abortTotalRecall()
{
}

std::int32_t StdIMemAPI::MAPI_ignoreIntermediateChanges() const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_setIgnoreIntermediateChanges(bool) const
{
    return E_NOTIMPL;
}

// Passing true sets the mark; passing false only asks and does not clear it. The answer to the
// question is 0 once closing down has been marked and E_FAIL before that.
std::int32_t StdIMemAPI::MAPI_closingDown(bool mark) const
{
    if (mark) {
        m_closingDown.store(true, std::memory_order_release);
        return 0;
    }
    return m_closingDown.load(std::memory_order_acquire) ? 0 : E_FAIL;
}

QObject* StdIMemAPI::MAPI_qself() const
{
    return m_qself.load(std::memory_order_acquire);
}

std::uint32_t StdIMemAPI::MAPI_online() const
{
    // No error is requested, so a failed read cannot be told from offline: with the
    // MAPI_getIndParam of this class, which gives 0, the result is 0.
    return static_cast<std::uint32_t>(MAPI_getIndParam(kOnlineBlock, kOnlineParam, 0, false, nullptr));
}

std::int32_t StdIMemAPI::MAPI_setOnline(std::uint32_t)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_pairCopy(std::int16_t, int, int, bool)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_pairBreak(std::int16_t, int, int)
{
    return E_NOTIMPL;
}

// Like the neighbouring getters that return a value, this reports E_NOTIMPL through err and gives
// a neutral result. A caller that passes null for err sees just the 0.
std::int16_t StdIMemAPI::MAPI_getNumElements(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

int StdIMemAPI::MAPI_getNumParams(std::int16_t, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

std::int16_t StdIMemAPI::MAPI_getNumChannels(std::int16_t, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

std::int32_t StdIMemAPI::MAPI_getLibData(bool, int, std::int16_t, std::int16_t, std::uint8_t*, int, int*) const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_setLibData(int, std::int16_t, std::int16_t, const std::uint8_t*, int, bool)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_getLibInfo(int, std::int16_t, QObject**, TLibData*, bool, std::uint8_t) const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_registerObserver(TMemProxyBasic* proxy, std::uint32_t key, TObserverProxy*)
{
    if (proxy == nullptr)
        return E_POINTER;
    // Registering comes before the first report, so a change arriving in between is not missed.
    // Repeating a registration adds nothing, but the proxy is still asked to refresh below.
    registry().add(this, key, proxy);
    // Reported outside the registry lock: the proxy reads the memory, whose
    // mutex comes first in the lock order.
    proxy->process(nullptr, 0, 0);
    return 0;
}

std::int32_t StdIMemAPI::MAPI_unregisterObserver(TMemProxyBasic* proxy, std::uint32_t key)
{
    if (proxy == nullptr)
        return E_POINTER;
    // E_FAIL means that this proxy had no registration for this key, for instance because it was
    // already removed.
    return registry().remove(this, key, proxy) ? 0 : E_FAIL;
}

TObserverProxy* StdIMemAPI::MAPI_findObserver(std::uint32_t, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return nullptr;
}

int StdIMemAPI::MAPI_getIndParamDefault(std::int16_t, std::int16_t, std::int16_t, bool, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

int StdIMemAPI::MAPI_getIndParamMin(std::int16_t, std::int16_t, std::int16_t, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

int StdIMemAPI::MAPI_getIndParamMax(std::int16_t, std::int16_t, std::int16_t, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

int StdIMemAPI::MAPI_getIndParam(std::int16_t, std::int16_t, std::int16_t, bool, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

std::int32_t StdIMemAPI::MAPI_setIndParam(std::int16_t, std::int16_t, std::int16_t, int, std::uint32_t, EPostAction)
{
    return E_NOTIMPL;
}

std::uint32_t StdIMemAPI::MAPI_dirtyAllFlags(std::int32_t* err) const
{
    setErr(err, 0);
    // Every bit is set and err receives 0, so unlike its neighbours this call succeeds here.
    return 0xFFFFFFFFu;
}

std::uint32_t StdIMemAPI::MAPI_lcdFlags(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

std::uint32_t StdIMemAPI::MAPI_smFlags(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

std::int32_t StdIMemAPI::MAPI_parse(TCompleteAddress&, const QString*) const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_assignServerChannel(TMemProxy*, int) const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_assignServer(QObject*, int) const
{
    return E_NOTIMPL;
}

// Holds the memory's mutex across calls. The owner tag and depth record who locked through this
// API and how often: lock, lock, unlock, unlock takes the depth through 1, 2, 1, 0. Each
// successful lock needs its own unlock on the same thread.
std::int32_t StdIMemAPI::MAPI_lock(bool lock) const
{
    void* self = currentThreadTag();
    if (lock) {
        m_mutex.lock();
        // The depth is touched only while the mutex is held, so it needs no atomic of its own.
        if (m_apiLockOwner.load(std::memory_order_relaxed) == self) {
            ++m_apiLockDepth;
        } else {
            m_apiLockOwner.store(self, std::memory_order_relaxed);
            m_apiLockDepth = 1;
        }
        return 0;
    }
    // Checked without the mutex: a thread can find its own tag here only if it stored it itself.
    // Unlocking from another thread, or once too often, answers E_FAIL and leaves the mutex alone.
    if (m_apiLockOwner.load(std::memory_order_relaxed) != self)
        return E_FAIL;
    // The owner is cleared before the mutex is released; done afterwards, it could wipe the tag of
    // the thread that locks next.
    if (--m_apiLockDepth == 0)
        m_apiLockOwner.store(nullptr, std::memory_order_relaxed);
    m_mutex.unlock();
    return 0;
}

std::int32_t StdIMemAPI::MAPI_tryLock() const
{
    // A timeout of 0 never waits. On success the bookkeeping is the same as in MAPI_lock, and the
    // caller must release with MAPI_lock(false).
    if (!m_mutex.tryLock(0))
        return E_FAIL;
    void* self = currentThreadTag();
    if (m_apiLockOwner.load(std::memory_order_relaxed) == self) {
        ++m_apiLockDepth;
    } else {
        m_apiLockOwner.store(self, std::memory_order_relaxed);
        m_apiLockDepth = 1;
    }
    return 0;
}

std::int32_t StdIMemAPI::MAPI_suspendNotifications(bool suspend) const
{
    // The argument has the opposite sense: suspending means disabling, and the calls nest in the
    // same way.
    return setNotificationsEnabled(!suspend);
}

std::int32_t StdIMemAPI::MAPI_setIncomingMidiMsgParamChangeHandle(TResponseHandler*) const
{
    return E_NOTIMPL;
}

MemAPITask* StdIMemAPI::MAPI_memApiTaskObject(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return nullptr;
}

std::int32_t StdIMemAPI::MAPI_blocked() const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_sendMIDI(const std::uint8_t*, std::uint32_t)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_readMIDI(const void*, int, bool, bool)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_setMIDIProxy(TMIDIProxyInOut*, void*, int, void*)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_setWorkspace(QWidget*)
{
    return E_NOTIMPL;
}

QWidget* StdIMemAPI::MAPI_workspace(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return nullptr;
}

// Null for every index, in agreement with the count of 0 below.
TMIDIProxyInOut* StdIMemAPI::MAPI_getMIDIProxy(int)
{
    return nullptr;
}

int StdIMemAPI::MAPI_midiProxyCount()
{
    return 0;
}

IClientServices* StdIMemAPI::MAPI_cs() const
{
    return m_clientServices.load(std::memory_order_acquire);
}

IPrefsQuery* StdIMemAPI::MAPI_prefs() const
{
    // The service stays owned by the memory: callers must not delete it or use it after the memory
    // is gone.
    return m_prefs.get();
}

std::int32_t StdIMemAPI::MAPI_getIndParamDirectMemAPI(int&, std::int16_t, std::int16_t, std::int16_t) const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_getElementDirty(std::int16_t, std::uint32_t)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_getIndParamDirty(std::int16_t, std::int16_t, std::int16_t, std::uint32_t, bool)
{
    return E_NOTIMPL;
}

int StdIMemAPI::MAPI_getIndFloatParam(int, float, int)
{
    return 0;
}

std::int32_t StdIMemAPI::MAPI_getDisplayStringForValue(std::int16_t, int, QString*, QPixmap*, int, int, std::int16_t,
                                                       std::int16_t)
{
    return E_NOTIMPL;
}

int StdIMemAPI::MAPI_frequency(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

std::int32_t StdIMemAPI::MAPI_faderConvertLinearToNonLinear(int&, std::int16_t, std::int16_t, int)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_faderConvertNonLinearToLinear(int&, std::int16_t, std::int16_t, int)
{
    return E_NOTIMPL;
}

IUnknown* StdIMemAPI::MAPI_xtndInterface(std::int32_t* err)
{
    setErr(err, E_NOTIMPL);
    return nullptr;
}

std::int32_t StdIMemAPI::MAPI_translateSymbolicNames(TSymbolQuery*) const
{
    return E_NOTIMPL;
}

int StdIMemAPI::MAPI_maxAllChannels(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return 0;
}

QTimer* StdIMemAPI::MAPI_blinkingTimer(bool* phase, std::int32_t* err) const
{
    BlinkState& state = blinkState();
    QCoreApplication* app = QCoreApplication::instance();
    // A timer must be created on the thread of its parent, so only a call on the application's
    // thread starts it. Until then callers on other threads get null and E_FAIL.
    if (state.timer.isNull() && app != nullptr && QThread::currentThread() == app->thread()) {
        auto* timer = new QTimer(app);
        timer->setInterval(kBlinkIntervalMs);
        QObject::connect(timer, &QTimer::timeout, timer,
                         [&state] { state.phase.store(!state.phase.load(std::memory_order_relaxed)); });
        // The phase flips at each timeout, so a full on and off cycle lasts one second.
        timer->start();
        state.timer = timer;
    }
    // Filled in even when there is no timer, so the caller always has a value to draw with.
    if (phase != nullptr)
        *phase = state.phase.load(std::memory_order_relaxed);
    QTimer* timer = state.timer.data();
    setErr(err, timer != nullptr ? 0 : E_FAIL);
    return timer;
}

std::int32_t StdIMemAPI::MAPI_postParamChangeMIDImsg(std::int16_t, std::int16_t, std::int16_t, int) const
{
    return E_NOTIMPL;
}

bool StdIMemAPI::MAPI_identicalElements(std::int16_t, std::int16_t, std::int16_t, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return false;
}

namespace {
// A Qt code string ("2bulkEnd( bool )") with its signature normalised.
QByteArray normalisedMember(const char* member)
{
    // The first character is the code that the SIGNAL and SLOT macros put in front. It is kept
    // apart because only the rest is a signature: the example above becomes "2bulkEnd(bool)". Null
    // or empty text gives an empty array, which MAPI_signalSlot rejects.
    if (member == nullptr || member[0] == '\0')
        return QByteArray();
    return QByteArray(1, member[0]) + QMetaObject::normalizedSignature(member + 1);
}
} // namespace

// Connects a signal of the facade to a slot of receiver, or undoes it. It needs setQSelf to have
// been called with an object first; otherwise it answers E_FAIL.
std::int32_t StdIMemAPI::MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect) const
{
    QObject* facade = MAPI_qself();
    const QByteArray sig = normalisedMember(signal);
    const QByteArray method = normalisedMember(slot);
    if (facade == nullptr || receiver == nullptr || sig.isEmpty() || method.isEmpty())
        return E_FAIL;
    // Connecting the same pair twice makes the slot run twice per signal. With AutoConnection a
    // receiver living on another thread is called through its event loop.
    if (connect)
        return QObject::connect(facade, sig.constData(), receiver, method.constData(), Qt::AutoConnection) ? 0 : E_FAIL;
    // Removes every matching connection at once, and answers E_FAIL if there was none.
    return QObject::disconnect(facade, sig.constData(), receiver, method.constData()) ? 0 : E_FAIL;
}

std::int32_t StdIMemAPI::MAPI_slotSignal(const char*, QObject*, const char*, bool) const
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_serviceFrequentTasks()
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_MPNotify(const tagMPMSG&)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_saveDataStream(QDataStream&)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_loadDataStream(QDataStream*)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_getIndParamEditState(std::int16_t, std::int16_t, std::int16_t, bool&, bool&)
{
    // Both flags are the caller's, preset to true: every parameter is editable.
    return 0;
}

// Wraps the COM stream in a device and leaves the content to MAPI_saveDataStream. With the version
// of that method in this class nothing is written and E_NOTIMPL comes back.
std::int32_t StdIMemAPI::MAPI_saveIStream(IStream* stream)
{
    if (stream == nullptr)
        return E_POINTER;
    MemApiInternal::IStreamDevice device(stream);
    if (!device.open(QIODevice::WriteOnly))
        return E_FAIL;
    QDataStream out(&device);
    // The same version is set in MAPI_loadIStream. The two must change together, or saved state
    // may be decoded differently.
    out.setVersion(QDataStream::Qt_6_4);
    const std::int32_t result = MAPI_saveDataStream(out);
    // A write error on the stream turns a success into E_FAIL, while an error already reported by
    // the save is passed on unchanged.
    return result == 0 && out.status() != QDataStream::Ok ? E_FAIL : result;
}

std::int32_t StdIMemAPI::MAPI_loadIStream(IStream* stream)
{
    if (stream == nullptr)
        return E_POINTER;
    MemApiInternal::IStreamDevice device(stream);
    if (!device.open(QIODevice::ReadOnly))
        return E_FAIL;
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_4);
    return MAPI_loadDataStream(&in);
}

std::int32_t StdIMemAPI::MAPI_receiveMIDI(int, const std::uint8_t*, int, bool, bool)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_applyMidiPorts()
{
    return E_NOTIMPL;
}

int StdIMemAPI::MAPI_getRV362FromInpatch(std::int16_t, std::int16_t, std::int16_t, bool*, TSingleBaseAddress*,
                                         std::int32_t* err)
{
    setErr(err, E_NOTIMPL);
    return 0;
}

std::int32_t StdIMemAPI::MAPI_setRV362FromInpatch(std::int16_t, std::int16_t, std::int16_t, int)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_reqMeterData(bool, TMemProxyBasic*, std::int16_t, std::int16_t, std::int16_t) const
{
    return E_NOTIMPL;
}

const std::uint16_t* StdIMemAPI::MAPI_meterTable(int, int&, std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return nullptr;
}

std::int32_t StdIMemAPI::MAPI_reqTimeCodeCounter(bool, TMemProxyBasic*) const
{
    return E_NOTIMPL;
}

CSimpleNotifier* StdIMemAPI::MAPI_fsNotifier(std::int32_t* err) const
{
    setErr(err, E_NOTIMPL);
    return nullptr;
}

std::int32_t StdIMemAPI::MAPI_showInformation(TMemProxy*)
{
    return E_NOTIMPL;
}

std::int32_t StdIMemAPI::MAPI_hideInformation(TMemProxy*)
{
    return E_NOTIMPL;
}

bool StdIMemAPI::MAPI_knobGuide()
{
    // Any value other than 0 counts as on. The table's default for this number is 1, so the guide
    // is on until a 0 is stored.
    return m_prefs->value(kPrefKnobGuide).toInt() != 0;
}

int StdIMemAPI::MAPI_knobMouseControl()
{
    // Read from the preferences at each call, so a changed setting takes effect at once; with
    // nothing stored, the result is 0.
    return m_prefs->value(kPrefKnobMouseControl).toInt();
}

int StdIMemAPI::MAPI_sliderMouseControl()
{
    return m_prefs->value(kPrefSliderMouseControl).toInt();
}

int StdIMemAPI::MAPI_incDecAction()
{
    return m_prefs->value(kPrefIncDecAction).toInt();
}

std::int32_t StdIMemAPI::MAPI_suspended() const
{
    return E_NOTIMPL;
}
