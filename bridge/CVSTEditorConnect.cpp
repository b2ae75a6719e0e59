/*
 * Ties a plug-in to one editor component and passes calls both ways. The constructor makes the
 * component and, if it yields a memory, the observer manager, the voice sender and the inbox;
 * without a memory the methods fall back to a neutral result or do nothing. Host notes and values
 * go through the inbox, while the memory's calls towards the host go through the effect and
 * controller pointers, either of which may be null. activate and deactivate bracket a session, the
 * page opens and closes on its own, and destroy takes everything apart in a fixed order and
 * deletes the object.
 */
#include "bridge/CVSTEditorConnect.h"

#include "bridge/CObserverManager.h"
#include "bridge/CUserVoiceSendBulk.h"
#include "bridge/CVSTObserver.h"
#include "bridge/HostInbox.h"
#include "bridge/KeyForwarding.h"
#include "bridge/KeyTable.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/MidiReceive.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/TDocuSaveLoad.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDataStream>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

#include <cstring>
#include <new>

namespace {

// The named parameters the connection writes: (block, parameter, channel).
constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kMode = 1;
constexpr std::int16_t kOnline = 3;
constexpr std::int16_t kSelectPart = 8;
constexpr std::int16_t kSelectPartBlock = 20;
constexpr std::int16_t kCurrentSelectPart = 1;

// The page size that getPageRect reports to the host, in width and height.
constexpr int kPageWidth = 1014;
constexpr int kPageHeight = 679;

// Preferences: synchronise by itself at start, the port type (stand-alone
// and plug-in), the editor mode at start-up.
constexpr int kPrefAutoSync = 566;
constexpr int kPrefPortTypeStandAlone = 573;
constexpr int kPrefPortType = 521;
constexpr int kPrefStartMode = 567;

// The angle Qt uses for one notch of a wheel, in eighths of a degree: 15 * 8 = 120.
constexpr int kWheelStep = 120;

// Writes one named parameter with all the dirty flags and a posted notification. memory must not
// be null; the callers test it first.
void setParameter(N4VIMemAPI* memory, std::int16_t block, std::int16_t param, std::int16_t channel, int value)
{
    memory->MAPI_setIndParam(block, param, channel, value, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
}

// While a popup or a modal dialog is open, keyEvent and wheel refuse input, so it does not reach
// the page behind.
bool popupOrModal()
{
    return QApplication::activePopupWidget() != nullptr || NS_Utilities::isActiveModalWidget();
}

} // namespace

CVSTEditorConnect::CVSTEditorConnect()
{
    m_component = new CompIMPInitialise(nullptr);
    if (m_component->createMemAPI() == 0) {
        // Null when the component's memory is of another type. The connection then exists without
        // a memory, and that is why nearly every method tests m_memory.
        m_memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        if (m_memory != nullptr) {
            m_memory->setHostConnection(this);
            m_observerManager = new CVSTObserverManager(m_memory);
            m_userVoiceSender = new CUserVoiceSendBulk(m_memory);
            // The note callback captures this local pointer and not the member, which destroy sets
            // to null. It therefore stays usable only until the component is deleted, and the
            // inbox has to be stopped before that.
            N4VIMemAPI* memory = m_memory;
            m_hostInbox = std::make_unique<HostInbox>(
                [memory](const std::uint8_t* bytes) { memory->MAPI_receiveMIDI(0, bytes, 3, false, true); },
                [this](ParamID id, double normalized) { applyHostValue(id, normalized); });
        }
    }
}

CVSTEditorConnect::~CVSTEditorConnect() = default;

bool CVSTEditorConnect::flushHostInput()
{
    // Without an inbox nothing can be waiting, so the answer is true.
    return m_hostInbox == nullptr || m_hostInbox->flush();
}

void CVSTEditorConnect::destroy()
{
    // No processor is inside any more: the host's last notes and values go
    // with the memory.
    if (m_hostInbox != nullptr)
        m_hostInbox->stop();
    {
        QMutexLocker lock(&m_lock);
        if (m_memory != nullptr) {
            // Comes before anything is taken apart: the observer manager tests the closing state
            // at the start of its look-ups and then answers null.
            m_memory->MAPI_closingDown(true);
            m_memory->abortSync();
        }
        // A page still open would stay bound to a component that is gone.
        if (m_page != nullptr) {
            m_page->Deactivate();
            m_page->Release();
            m_page = nullptr;
        }
        if (m_component != nullptr) {
            m_component->MPDisconnect();
            m_component->Release();
            if (m_memory != nullptr)
                m_memory->setHostConnection(nullptr);
            // The memory was obtained from the component and is not deleted separately; both
            // pointers are cleared together so that no later test finds one without the other.
            delete m_component;
            m_component = nullptr;
            m_memory = nullptr;
        }
        // The sender and the manager were built on the memory pointer that has just been given up,
        // so neither may be used from here on. Both may be null, which delete accepts.
        delete m_userVoiceSender;
        m_userVoiceSender = nullptr;
        delete m_observerManager;
        m_observerManager = nullptr;
    }
    // Outside the block above, because the locker must release m_lock while that member still
    // exists. The object has to come from new, as getVSTEditorConnectObject makes it, and the
    // caller must not touch its pointer afterwards.
    delete this;
}

std::int32_t CVSTEditorConnect::connectEditor()
{
    return m_component != nullptr ? m_component->VST_MPConnect() : E_FAIL;
}

std::int32_t CVSTEditorConnect::activate()
{
    // A second activate without a deactivate between changes nothing.
    if (m_active)
        return 0;
    m_active = true;
    m_fresh = true;
    // Lifts the suppression that deactivate leaves behind.
    if (m_memory != nullptr)
        m_memory->setSendSuppressed(false);
    return 0;
}

std::int32_t CVSTEditorConnect::deactivate()
{
    // The flags change even when there is no memory, so a later activate is not taken for a
    // repeated one.
    m_active = false;
    m_fresh = true;
    if (m_memory == nullptr)
        return 0;
    // A running synchronisation is stopped before the document under it is reset.
    m_memory->abortSync();
    resetEditor();
    // Set after the reset, so the reset itself still runs with sending allowed.
    m_memory->setSendSuppressed(true);
    if (m_component == nullptr)
        return 0;
    const std::int32_t result = m_component->MPDisconnect();
    // Taken only now because resetEditor locks m_lock itself. The pointers are tested again under
    // the lock, and the ports are released only while the memory is not closing.
    QMutexLocker lock(&m_lock);
    if (m_memory != nullptr && m_component != nullptr && m_memory->MAPI_closingDown(false) != 0)
        m_memory->releaseMidiPorts();
    return result;
}

void CVSTEditorConnect::resetEditor()
{
    QMutexLocker lock(&m_lock);
    // 0 means the memory is closing, and then there is no document worth resetting.
    if (m_memory == nullptr || m_memory->MAPI_closingDown(false) == 0)
        return;
    // Only an online state of 2 is brought down to 1; other values stay as they are.
    if (m_memory->MAPI_getIndParam(kEditorState, kOnline, 0) == 2)
        setParameter(m_memory, kEditorState, kOnline, 0, 1);
    // The current part is kept in two parameters, and both go back to part 0.
    setParameter(m_memory, kSelectPartBlock, kCurrentSelectPart, 0, 0);
    setParameter(m_memory, kEditorState, kSelectPart, 0, 0);
    m_memory->reinitialize();
    if (m_component != nullptr && m_component->ui() != nullptr) {
        QBuffer* device = m_component->ui()->stateDevice();
        // A device that already holds a saved state is overwritten with kStateValues empty
        // variants, so a reader still finds the number of values it expects. One that was never
        // written stays empty.
        if (device->size() > 0) {
            device->open(QIODevice::WriteOnly | QIODevice::Truncate);
            QDataStream out(device);
            // Fixes the stream layout whatever Qt version is running; code that reads this state
            // must set the same version.
            out.setVersion(QDataStream::Qt_6_4);
            for (int k = 0; k < CompUIServer::kStateValues; ++k)
                out << QVariant();
            device->close();
        }
    }
    if (auto* document = dynamic_cast<NS_Utilities::TDocuSaveLoad*>(m_memory->MAPI_qself()))
        document->DSL_clearDocuSaveLoadState();
    if (CMidiReceive* receive = m_memory->midiReceive()) {
        receive->clearModeChageCount();
        receive->clearModeChangeInit();
    }
    // Last, since the ids in the address map belong to the document that has just been replaced.
    // Look-ups by address give null until the next refresh.
    if (m_observerManager != nullptr)
        m_observerManager->forgetAddresses();
}

std::int32_t CVSTEditorConnect::createPage()
{
    // An existing page counts as success, so openPage can call this without asking first.
    if (m_page != nullptr)
        return 0;
    m_page = new (std::nothrow) CompIPropertyPage(nullptr);
    return m_page != nullptr ? 0 : E_FAIL;
}

std::int32_t CVSTEditorConnect::getPageRect(Rect* out)
{
    // The size is constant and needs no open page, so a host may ask before openPage.
    if (out == nullptr)
        return E_FAIL;
    *out = Rect{0, 0, kPageWidth, kPageHeight};
    return 0;
}

std::int32_t CVSTEditorConnect::openPage(WId parent, const Rect* rect)
{
    const std::int32_t created = createPage();
    if (m_page == nullptr)
        return created;
    // The page gets its component before it is activated in the parent window. If a page was
    // already there, the same one is bound and activated again.
    m_page->VST_SetObjects(m_component);
    m_page->Activate(parent, rect, 0);
    return 0;
}

std::int32_t CVSTEditorConnect::closePage()
{
    // In host mode 1 the close can be refused: with E_FAIL while a bulk transfer runs or a modal
    // dialog is open, or with the answer of closeConfirm. In the other modes the page closes
    // without a question.
    if (m_hostMode == 1) {
        if ((m_memory != nullptr && !m_memory->isBulkIdle()) || NS_Utilities::isActiveModalWidget())
            return E_FAIL;
        // An open popup is closed before the question is put to the user.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (m_memory != nullptr)
            if (auto* facade = dynamic_cast<N4VQObject*>(m_memory->MAPI_qself())) {
                const std::int32_t answer = facade->closeConfirm();
                // An answer other than 0 goes back to the caller unchanged and the page stays
                // open.
                if (answer != 0)
                    return answer;
            }
    }
    if (m_page != nullptr) {
        m_page->Deactivate();
        m_page->Release();
        // Cleared so that the next createPage makes a new page and the methods that test m_page
        // see it as closed.
        m_page = nullptr;
    }
    return 0;
}

std::int32_t CVSTEditorConnect::showPage()
{
    return m_page != nullptr ? m_page->Show(SW_SHOW) : E_FAIL;
}

void CVSTEditorConnect::sendMidiFromHost(const std::uint8_t* bytes, std::int32_t length)
{
    // Audio thread: only the notes the memory takes from a host, into the
    // inbox.
    if (m_hostInbox == nullptr || bytes == nullptr || length < 3)
        return;
    // Drops the channel in the low four bits: 0x93 becomes 0x90, a note on. The inbox gets no
    // length and the memory is handed three bytes, which is why shorter messages were turned away
    // above.
    const std::uint8_t status = bytes[0] & 0xF0;
    if (status == 0x80 || status == 0x90)
        m_hostInbox->postNote(bytes);
}

void CVSTEditorConnect::setEditorPortsOpen(bool open)
{
    if (m_memory != nullptr)
        m_memory->rescanMidiPorts(open);
}

void CVSTEditorConnect::startupSync()
{
    // Synchronises only in host mode 0, with m_fresh set and with the preference on; a missing
    // memory or missing preferences count as off.
    if (m_hostMode != 0 || !m_fresh || m_memory == nullptr)
        return;
    IPrefsQuery* prefs = m_memory->MAPI_prefs();
    if (prefs == nullptr)
        return;
    if (prefs->value(kPrefAutoSync).toInt() != 0)
        m_memory->autoSyncAtStart();
}

void CVSTEditorConnect::selectPart(std::int32_t part)
{
    // A part outside 0..15 is ignored, below as above.
    if (m_memory == nullptr || part < 0 || part > 15)
        return;
    // In mode 0 the request is dropped without an error.
    if (m_memory->MAPI_getIndParam(kEditorState, kMode, 0) != 0)
        setParameter(m_memory, kSelectPartBlock, kCurrentSelectPart, 0, part);
}

void CVSTEditorConnect::setEffect(VstIEffectInterface* effect)
{
    m_effect = effect;
}

void CVSTEditorConnect::setController(VstIControllerInterface* controller)
{
    // The new pointer is stored before the wait. A value handed on afterwards already reads the
    // new controller; the other way round, one could start between the two steps with the old
    // controller.
    m_controller = controller;
    // A host value being handed on may still hold the controller it had.
    if (m_hostInbox != nullptr)
        m_hostInbox->quiesce();
}

void CVSTEditorConnect::setPagePosition(std::int32_t x, std::int32_t y)
{
    if (m_page != nullptr)
        m_page->VST_SetEditorPosition(x, y);
}

std::int32_t CVSTEditorConnect::getLatencyPreference()
{
    if (m_memory == nullptr)
        return 0;
    IPrefsQuery* prefs = m_memory->MAPI_prefs();
    if (prefs == nullptr)
        return 0;
    // Host mode 1 has a port preference of its own; the other modes share the second one. A result
    // of 0 can also mean that there are no preferences to read.
    return prefs->value(m_hostMode == 1 ? kPrefPortTypeStandAlone : kPrefPortType).toInt();
}

std::int32_t CVSTEditorConnect::getInstanceCount()
{
    // The count is shared by all instances, but a connection without a component reports 0.
    return m_component != nullptr ? CompIMPInitialise::getInstanceCount() : 0;
}

bool CVSTEditorConnect::isInstrumentAudioPort(const char* name)
{
    if (name == nullptr || m_memory == nullptr)
        return false;
    return m_memory->isInstrumentPortName(name);
}

void CVSTEditorConnect::applyModePreference()
{
    if (m_memory == nullptr)
        return;
    IPrefsQuery* prefs = m_memory->MAPI_prefs();
    if (prefs == nullptr)
        return;
    m_memory->setEditorMode(prefs->value(kPrefStartMode).toInt());
}

bool CVSTEditorConnect::matchPattern(const char* pattern, const char* text)
{
    if (pattern == nullptr || text == nullptr)
        return false;
    // Anchored, so the pattern must cover the whole text: "ab" does not match "abc", while "ab.*"
    // does. A pattern that does not compile matches nothing.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)));
    if (!expression.isValid())
        return false;
    return expression.match(QString::fromUtf8(text)).hasMatch();
}

void CVSTEditorConnect::setHostMode(std::int32_t mode)
{
    m_hostMode = mode;
}

std::int32_t CVSTEditorConnect::getHostMode()
{
    return m_hostMode;
}

// ---------------------------------------------------------------------------
// Keys, wheel and focus.

QWidget* CVSTEditorConnect::pageWidget() const
{
    // Null until the page exists and has built its user interface; wheel and setFocus rely on this
    // test.
    if (m_page == nullptr || m_page->ui() == nullptr)
        return nullptr;
    return m_page->ui()->mainWidget();
}

bool CVSTEditorConnect::keyEvent(bool press, char16_t key, std::int16_t keyCode, std::int16_t modifiers)
{
    if (popupOrModal())
        return false;
    QWidget* focus = QApplication::focusWidget();
    // False leaves the key to the host, here and in the other early returns.
    if (focus == nullptr)
        return false;
    // The space key is the host's (transport start and stop).
    if (keyCode == VstKeys::kSpace)
        return false;
    const int qtKey = VstKeys::qtKeyOf(keyCode, key);
    const char16_t character = VstKeys::textOf(modifiers, keyCode, key);
    // A key without a character gets an empty text and not a string holding a null character.
    const QString text = character != 0 ? QString(QChar(character)) : QString();
    // A Qt key event reports a modifier key's own modifier inverted; the
    // event is built so that the widget sees the modifiers as reckoned.
    Qt::KeyboardModifiers carried = VstKeys::modifiersOf(modifiers, qtKey, press);
    // Pressing Shift, for instance: if the reckoned modifiers include Shift, it is taken out here,
    // and QKeyEvent::modifiers() flips it back in for the widget. Keys that are not in the table
    // pass unchanged.
    for (const VstKeys::ModifierKeyRow& row : VstKeys::kModifierKeyTable)
        if (row.qtKey == qtKey)
            carried ^= row.qtModifier;
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, carried, text, false, 1);
    const bool sent = QCoreApplication::sendEvent(focus, &event);
    const bool arrow = qtKey == Qt::Key_Left || qtKey == Qt::Key_Up || qtKey == Qt::Key_Right || qtKey == Qt::Key_Down;
    // An arrow key counts as taken once sendEvent returns true, even if the widget left the event
    // ignored, so the host does not act on it too. Other keys must also be accepted.
    return sent && (arrow || event.isAccepted());
}

bool CVSTEditorConnect::keyDown(char16_t key, std::int16_t keyCode, std::int16_t modifiers)
{
    return keyEvent(true, key, keyCode, modifiers);
}

bool CVSTEditorConnect::keyUp(char16_t key, std::int16_t keyCode, std::int16_t modifiers)
{
    return keyEvent(false, key, keyCode, modifiers);
}

bool CVSTEditorConnect::wheel(float distance)
{
    if (popupOrModal())
        return false;
    QWidget* main = pageWidget();
    // The search below starts from the parent of the main widget, so a page without a parent takes
    // no wheel input.
    if (main == nullptr || main->parentWidget() == nullptr)
        return false;
    QWidget* parent = main->parentWidget();
    // The host passes only a distance; the position, the modifier keys and the mouse buttons are
    // asked of Qt at the time of the call.
    const QPoint global = QCursor::pos();
    QWidget* target = parent->childAt(parent->mapFromGlobal(global));
    if (target == nullptr)
        return false;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // A distance of 1.0 gives 120 and -0.5 gives -60. The cast cuts towards zero, so a distance
    // smaller than 1/120 becomes 0.
    const int delta = static_cast<int>(distance * kWheelStep);
    // Holding Alt turns the movement into horizontal scrolling.
    const bool horizontal = modifiers.testFlag(Qt::AltModifier);
    const QPoint angle = horizontal ? QPoint(delta, 0) : QPoint(0, delta);
    // The event needs the position in the coordinates of the widget under the cursor as well as on
    // the screen.
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QWheelEvent event(local, QPointF(global), QPoint(), angle, buttons, modifiers, Qt::NoScrollPhase, false);
    const bool sent = QCoreApplication::sendEvent(target, &event);
    return sent && event.isAccepted();
}

void CVSTEditorConnect::setFocus(bool focused)
{
    if (focused) {
        if (QWidget* main = pageWidget()) {
            // The window is made active before the widget takes the focus, since Qt gives keyboard
            // focus within the active window.
            QApplication::setActiveWindow(main);
            main->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // A popup left open would make keyEvent and wheel refuse input when the focus comes back.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QApplication::setActiveWindow(nullptr);
}

// ---------------------------------------------------------------------------
// The memory's calls towards the plug-in.

void CVSTEditorConnect::sendMidiToHost(const std::uint8_t* bytes, std::int32_t length)
{
    // Each pointer is loaded once into a local, so the one tested is the one used even if
    // setEffect or setController changes the member meanwhile.
    VstIEffectInterface* effect = m_effect.load();
    VstIControllerInterface* controller = m_controller.load();
    if (effect == nullptr || controller == nullptr)
        return;
    // A legacy host gets MIDI only while its audio inputs are in use; for other hosts this
    // condition does not apply.
    if (controller->isLegacyHost() && !controller->hasAudioInputsInUse())
        return;
    effect->sendMidiToHost(bytes, length);
}

HostPortList* CVSTEditorConnect::getAudioInputPorts()
{
    VstIControllerInterface* controller = m_controller.load();
    // Null also stands for having no controller, so the caller must test the list before reading
    // it.
    return controller != nullptr ? controller->getAudioInputPorts() : nullptr;
}

void CVSTEditorConnect::setAudioInputPorts(const char* const ids[4])
{
    if (VstIControllerInterface* controller = m_controller.load())
        controller->setAudioInputPorts(ids);
}

HostPortList* CVSTEditorConnect::getMidiOutputPorts()
{
    VstIControllerInterface* controller = m_controller.load();
    return controller != nullptr ? controller->getMidiOutputPorts() : nullptr;
}

void CVSTEditorConnect::setMidiOutputPort(const char* id)
{
    if (VstIControllerInterface* controller = m_controller.load())
        controller->setMidiOutputPort(id);
}

void CVSTEditorConnect::selectHostChannel(std::int32_t midiChannel)
{
    // Without a controller the request is dropped silently, as in the other calls of this group
    // that return nothing.
    if (VstIControllerInterface* controller = m_controller.load())
        controller->selectHostChannel(midiChannel);
}

void CVSTEditorConnect::saveVoicePreset(std::int32_t bank, std::int32_t number)
{
    if (VstIControllerInterface* controller = m_controller.load())
        controller->saveVoicePreset(bank, number);
}

void CVSTEditorConnect::restartLatency()
{
    if (VstIControllerInterface* controller = m_controller.load())
        controller->restartLatency();
}

bool CVSTEditorConnect::isLegacyHost()
{
    VstIControllerInterface* controller = m_controller.load();
    // With no controller set the host is taken for a legacy one.
    return controller != nullptr ? controller->isLegacyHost() : true;
}

// ---------------------------------------------------------------------------
// The module's exports.

extern "C" VSTSERVER_API VstIEditorConnect* getVSTEditorConnectObject(VstIEditorConnect** out)
{
    // The caller gets the same pointer through the result and through out, null in both if the
    // allocation fails. It is given back with destroy and not with delete.
    VstIEditorConnect* connection = new (std::nothrow) CVSTEditorConnect();
    if (out != nullptr)
        *out = connection;
    return connection;
}

extern "C" VSTSERVER_API VstIObserver* getVSTObserverObject(VstIObserver** out, void* context, ParamID id,
                                                            std::int32_t block, std::int32_t param,
                                                            std::int32_t channel, VstPerformEditCallback perform,
                                                            std::int32_t kind, VstBeginEditCallback begin,
                                                            VstEndEditCallback end)
{
    // This only builds the observer. Look-ups find it after registerObserver, and by address after
    // the refresh that follows.
    VstIObserver* observer =
        new (std::nothrow) CVSTObserver(context, id, block, param, channel, perform, kind, begin, end);
    if (out != nullptr)
        *out = observer;
    return observer;
}
