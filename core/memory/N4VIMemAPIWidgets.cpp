// The memory's services for widgets and windows: re-binding a proxy or a
// whole widget tree to the part, element or block shown, parameter resets,
// the element correction type, the menu-bar lock, the undo signals, note
// forwarding, the widget preferences and saving the whole state into a
// stream.

#include "core/memory/N4VIMemAPI.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/FacadeCall.h"
#include "core/memory/N4VQObject.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/TMemProxy.h"

#include <QDataStream>
#include <QMutexLocker>
#include <QObject>

#include <limits>

namespace {

// kSystemParam8: the controller assignments, kRbControlNumber to
// kAssignableSwitch2Assign.
constexpr std::int16_t kSystemBlock = 1;
constexpr std::int16_t kFirstControllerAssignment = 13;
constexpr std::int16_t kLastControllerAssignment = 21;

constexpr int kLastElement = 72;

// The widget preferences.
constexpr int kPrefKnobGuide = 520;
constexpr int kPrefKnobMouseControl = 517;
constexpr int kPrefSliderMouseControl = 518;
constexpr int kPrefIncDecAction = 540;

bool fits16(int value)
{
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

TMemProxy* proxyOf(QObject* node)
{
    return static_cast<TMemProxy*>(node->qt_metacast("TMemProxy"));
}

int preference(IPrefsQuery* prefs, int number)
{
    return prefs != nullptr ? prefs->value(number).toInt() : 0;
}

} // namespace

// --- binding ---------------------------------------------------------------------------

std::int32_t N4VIMemAPI::rebindProxy(TMemProxy* proxy, std::int16_t blockOffset, std::int16_t paramOffset,
                                     std::int16_t channel)
{
    if (proxy == nullptr || channel < -1)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    // Unregistered under the address it was registered with, before that
    // address moves (in this memory or another).
    if (proxy->memAPI() != nullptr)
        proxy->disconnectMemAPI();
    proxy->setMemAPI(this);
    assignServerInit(proxy);
    const std::int16_t bound = proxy->resolveFor(channel, blockOffset, paramOffset);
    proxy->applyConnection(bound);
    return bound < 0 ? E_FAIL : 0;
}

namespace {

// Children first, in Qt's order, then the node itself.
template <class Rebind> void bindNode(N4VIMemAPI& memory, QObject* node, Rebind& rebind)
{
    if (memory.MAPI_closingDown(false) == 0)
        return;
    const QObjectList children = node->children();
    for (QObject* child : children)
        bindNode(memory, child, rebind);
    if (TMemProxy* proxy = proxyOf(node)) {
        // The raised counter tells the proxy that it is being re-bound.
        TMemSilentHelper rebinding(proxy->silentCounter(), 0);
        rebind(proxy);
    }
}

} // namespace

std::int32_t N4VIMemAPI::bindWidgetTree(QObject* root, int channel, int blockOffset, int paramOffset)
{
    if (root == nullptr)
        return E_POINTER;
    if (!fits16(channel) || !fits16(blockOffset) || !fits16(paramOffset))
        return E_INVALIDARG;
    if (TMemProxy* proxy = proxyOf(root)) {
        // A root bound by hand gets its own address as its first variant.
        if (proxy->block != -1 && proxy->channel != -1 && proxy->param != -1 && proxy->addressVariants().isEmpty())
            proxy->setAddressVariants(
                {{{proxy->block, proxy->channel, proxy->param}, 0, MAPI_getNumChannels(proxy->block, nullptr)}});
    }
    if (MAPI_closingDown(false) == 0)
        return 0;

    QMutexLocker lock(&memoryMutex());
    QObject* facade = MAPI_qself();
    const bool wasBlocked = facade != nullptr && facade->blockSignals(true);
    assignServerChannel(0, root, channel);
    const auto ch = static_cast<std::int16_t>(channel);
    const auto block = static_cast<std::int16_t>(blockOffset);
    const auto param = static_cast<std::int16_t>(paramOffset);
    auto rebind = [&](TMemProxy* proxy) { rebindProxy(proxy, block, param, ch); };
    bindNode(*this, root, rebind);
    if (facade != nullptr)
        facade->blockSignals(wasBlocked);
    assignServerChannel(1, root, channel);
    return 0;
}

std::int32_t N4VIMemAPI::bindWidgetTreeBlock(QObject* root, int blockOffset)
{
    return bindWidgetTree(root, 0, blockOffset, -1);
}

std::int32_t N4VIMemAPI::bindWidgetTreePart(QObject* root, int channel)
{
    return bindWidgetTree(root, channel, -1, -1);
}

std::int32_t N4VIMemAPI::bindWidgetTreePartBlock(QObject* root, int channel, int blockOffset)
{
    return bindWidgetTree(root, channel, blockOffset, -1);
}

std::int32_t N4VIMemAPI::bindWidgetTreePartElement(QObject* root, int channel, int blockOffset)
{
    return bindWidgetTree(root, channel, blockOffset, -1);
}

// --- resets and the element correction ------------------------------------------------------

std::int32_t N4VIMemAPI::resetParameter(std::int16_t block, std::int16_t param, std::int16_t channel)
{
    std::int32_t err = 0;
    const int value = MAPI_getIndParamDefault(block, param, channel, false, &err);
    if (err != 0)
        return err;
    return MAPI_setIndParam(block, param, channel, value, MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
}

std::int32_t N4VIMemAPI::resetControllerAssignments()
{
    std::int32_t result = 0;
    for (std::int16_t p = kFirstControllerAssignment; p <= kLastControllerAssignment; ++p)
        result = resetParameter(kSystemBlock, p, 0);
    return result;
}

std::int32_t N4VIMemAPI::setElementCorrectType(int part, int element, int type)
{
    N4VAssistant* bridge = assistant();
    if (bridge == nullptr || part < 0 || part >= N4VMemory::kParts || element < 0 || element > kLastElement)
        return E_FAIL;
    return bridge->setElementCorrectType(part, element, type) ? 0 : E_FAIL;
}

N4VAssistant* N4VIMemAPI::assistant()
{
    return dynamic_cast<N4VAssistant*>(ModelServiceIMemAPI::assistant());
}

// --- menu bar, undo signals, note forwarding --------------------------------------------

void N4VIMemAPI::resetMenuBarLock()
{
    m_menuBarLocks = 0;
    N4VMemory::callFacade(MAPI_qself(), "enableMenuBar");
}

void N4VIMemAPI::lockMenuBar(bool lock)
{
    if (lock) {
        if (m_menuBarLocks == 0)
            N4VMemory::callFacade(MAPI_qself(), "disableMenuBar");
        ++m_menuBarLocks;
        return;
    }
    // An unlock without a lock leaves the count at 0.
    if (m_menuBarLocks <= 0)
        return;
    if (--m_menuBarLocks == 0)
        N4VMemory::callFacade(MAPI_qself(), "enableMenuBar");
}

bool N4VIMemAPI::isMenuBarLocked()
{
    return m_menuBarLocks > 0;
}

std::int32_t N4VIMemAPI::connectPerformedUndoRedo(QObject* receiver, const char* member)
{
    return MAPI_signalSlot("2performedUndoRedo( bool, QList<IMemAPI::TSingleBaseAddress> )", receiver, member, true);
}

std::int32_t N4VIMemAPI::connectUpdateUndoRedoStatus(QObject* receiver, const char* member)
{
    return MAPI_signalSlot("2updateUndoRedoStatus()", receiver, member, true);
}

void N4VIMemAPI::suspendNoteForwarding(bool suspend)
{
    if (suspend && !m_noteOutputSuppressed.load())
        N4VMemory::callFacade(MAPI_qself(), "noteAllOff");
    m_noteOutputSuppressed.store(suspend);
}

// --- widget preferences --------------------------------------------------------------------

bool N4VIMemAPI::MAPI_knobGuide()
{
    return preference(MAPI_prefs(), kPrefKnobGuide) != 0;
}

int N4VIMemAPI::MAPI_knobMouseControl()
{
    return preference(MAPI_prefs(), kPrefKnobMouseControl);
}

int N4VIMemAPI::MAPI_sliderMouseControl()
{
    return preference(MAPI_prefs(), kPrefSliderMouseControl);
}

int N4VIMemAPI::MAPI_incDecAction()
{
    return preference(MAPI_prefs(), kPrefIncDecAction);
}

// --- the whole state into a stream ---------------------------------------------------------

std::int32_t N4VIMemAPI::MAPI_saveDataStream(QDataStream& out)
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return E_FAIL;
    const std::int32_t saved = prefs->save(out);
    if (saved != 0)
        return saved;
    // The document follows the preferences as its own bytes, as the
    // document handler writes and reads it.
    QByteArray document;
    if (!getDocumentData(document))
        return E_FAIL;
    if (out.writeRawData(document.constData(), static_cast<int>(document.size())) != document.size() ||
        out.status() != QDataStream::Ok)
        return E_FAIL;
    if (auto* facade = qobject_cast<N4VQObject*>(MAPI_qself())) {
        facade->clearAllEditFlags();
        facade->initialAllCompareData();
    }
    return 0;
}
