// The connection's host parameters: the observers, values both ways and the
// edit gestures around editor-side changes.

#include "bridge/CObserverManager.h"
#include "bridge/CVSTEditorConnect.h"
#include "bridge/CVSTObserver.h"
#include "bridge/HostInbox.h"
#include "bridge/TextCut.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/TMemProxy.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// kEditFlag/kVST: the document was edited since the host last stored it.
constexpr std::int32_t kModifiedBlock = 201;
constexpr std::int32_t kModifiedParam = 5;

// A host's parameter text field, bytes.
constexpr qsizetype kHostTextBytes = 128;

// Gives null for a null pointer and for an observer of another class; the callers then skip the
// registration.
CVSTObserver* observerFace(VstIObserver* observer)
{
    return dynamic_cast<CVSTObserver*>(observer);
}

} // namespace

// False also when there is no memory, so a caller that goes on to use the memory must test it
// separately.
bool CVSTEditorConnect::memoryComparing() const
{
    return m_memory != nullptr && m_memory->isComparing();
}

void CVSTEditorConnect::addObserver(VstIObserver* observer)
{
    if (m_observerManager != nullptr)
        if (CVSTObserver* face = observerFace(observer)) {
            // The inbox learns the id here, on the UI thread, because the audio thread that later
            // posts values for it may not allocate.
            m_observerManager->registerObserver(face);
            if (m_hostInbox != nullptr)
                m_hostInbox->reserve(face->getId());
        }
}

// Unregistering has to come before the wait: the other way round, the worker could look the
// observer up again after the wait had ended.
void CVSTEditorConnect::removeObserver(VstIObserver* observer)
{
    if (m_observerManager != nullptr)
        if (CVSTObserver* face = observerFace(observer))
            m_observerManager->unregisterObserver(face);
    // The host may destroy the observer once this returns: the inbox's
    // worker may have found it just before, so it must be out of its call.
    if (m_hostInbox != nullptr)
        m_hostInbox->quiesce();
}

void CVSTEditorConnect::refreshObservers()
{
    if (m_observerManager != nullptr)
        m_observerManager->refresh();
}

// The 0 returned without a memory or manager looks the same as a real minimum of 0; the maximum
// and the value behave alike.
std::int32_t CVSTEditorConnect::getParamMin(ParamID id)
{
    if (m_observerManager == nullptr || m_memory == nullptr)
        return 0;
    return m_memory->getHostParameterMinimum(id, nullptr);
}

std::int32_t CVSTEditorConnect::getParamMax(ParamID id)
{
    if (m_observerManager == nullptr || m_memory == nullptr)
        return 0;
    return m_memory->getHostParameterMaximum(id, nullptr);
}

// This is the distance between the limits, not the number of values: limits of 1 and 16 give 15.
std::int32_t CVSTEditorConnect::getParamRange(ParamID id)
{
    if (m_observerManager == nullptr)
        return 0;
    return getParamMax(id) - getParamMin(id);
}

std::int32_t CVSTEditorConnect::getParamValue(ParamID id)
{
    if (m_observerManager == nullptr || m_memory == nullptr)
        return 0;
    return m_memory->getHostParameterValue(id, nullptr);
}

// Without an observer manager out keeps its old content; when the memory has no text for the
// value, out is emptied.
void CVSTEditorConnect::getParamValueText(ParamID id, std::int32_t value, QByteArray& out)
{
    if (m_observerManager == nullptr)
        return;
    QString text;
    if (m_memory == nullptr || m_memory->getHostParameterText(id, &text, value) < 0) {
        out.clear();
        return;
    }
    // The host shows it in a field of kHostTextBytes with its zero.
    out = VstBridgeText::cutUtf8(text.toUtf8(), kHostTextBytes - 1);
}

void CVSTEditorConnect::setParamFromHost(ParamID id, double normalized)
{
    // Host's audio thread: the value waits in the inbox for its worker.
    if (m_hostInbox != nullptr)
        m_hostInbox->postValue(id, normalized);
}

// Runs on the worker thread, so a value is judged by the state at this moment and not by the state
// when the host sent it. A dropped value is not kept for later.
void CVSTEditorConnect::applyHostValue(ParamID id, double normalized)
{
    // The inbox's worker. The cheap refusals come first; each one alone
    // drops the value.
    N4VIMemAPI* const memory = m_memory;
    // Loaded once, so the test and the call below use the same pointer even if the UI thread
    // changes the member in between.
    VstIControllerInterface* const controller = m_controller.load();
    if (memory == nullptr || controller == nullptr || !memory->isBulkIdle() || memory->isComparing())
        return;
    std::int32_t value = 0;
    // The controller turns the normalized value into the parameter's own integer and can refuse it
    // by returning false.
    if (!controller->applyHostParameter(id, normalized, &value))
        return;
    CVSTObserver* observer = m_observerManager != nullptr ? m_observerManager->observerOf(id) : nullptr;
    if (observer == nullptr || !observer->isLive(memory))
        return;
    // Must precede the write. If the host's value becomes 64, the observer holds 64 first; when
    // the memory reports the change, parameterChanged reads 64, finds it equal and sends nothing
    // back to the host.
    observer->setLastValue(value);
    memory->setHostParameter(id, value);
}

// The way out for editor-side changes. Only the id arrives, so the current value is read from the
// memory, and several notices for one value reach the host once.
void CVSTEditorConnect::parameterChanged(std::uint32_t id)
{
    if (!m_active || m_observerManager == nullptr || m_memory == nullptr)
        return;
    CVSTObserver* observer = m_observerManager->observerOf(id);
    if (observer == nullptr || !observer->isLive(m_memory))
        return;
    const std::int32_t value = m_memory->getHostParameterValue(id, nullptr);
    if (value == observer->lastValue())
        return;
    observer->setLastValue(value);
    // The modified flag chooses the route: already nonzero, the edit is reported; still 0, it is
    // performed. When the flag itself goes from 0 to 1 it reads back as 1 and is therefore
    // reported.
    const ParamID modified = m_memory->hostParameterNumber(kModifiedBlock, kModifiedParam, 0, nullptr);
    if (m_memory->getHostParameterValue(modified, nullptr) != 0)
        observer->reportEdit(value);
    else
        observer->performEdit(value);
}

// The event type is passed on unchanged, and an id without a registered observer is ignored.
void CVSTEditorConnect::editGesture(std::int32_t eventType, std::uint32_t id)
{
    if (!m_active || m_observerManager == nullptr)
        return;
    if (CVSTObserver* observer = m_observerManager->observerOf(id))
        observer->mouseGesture(eventType);
}

// The point is relative to the parent of the page's main widget, since the search starts there. On
// failure out is left untouched.
std::int32_t CVSTEditorConnect::findParamAt(std::int32_t x, std::int32_t y, ParamID& out)
{
    QWidget* main = pageWidget();
    if (main == nullptr || main->parentWidget() == nullptr || m_observerManager == nullptr)
        return E_FAIL;
    QWidget* child = main->parentWidget()->childAt(x, y);
    if (child == nullptr)
        return E_FAIL;
    // qt_metacast finds the proxy part by class name and returns null for a widget without one,
    // such as a plain label. The proxy's block, parameter and channel then lead to the observer.
    const auto* proxy = static_cast<const TMemProxy*>(child->qt_metacast("TMemProxy"));
    if (proxy == nullptr)
        return E_FAIL;
    CVSTObserver* observer = m_observerManager->observerAt(proxy->block, proxy->param, proxy->channel);
    if (observer == nullptr)
        return E_FAIL;
    out = observer->getId();
    return 0;
}
