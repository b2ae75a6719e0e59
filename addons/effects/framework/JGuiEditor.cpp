/*
 * Runs an effect's window: it builds a tree of panes, routes mouse and key input to them and keeps
 * the controls in step with the effect's parameters. A change made by the user goes through
 * controlChanged to the wrapper, while changes from elsewhere are found by polling the storage in
 * idle. The pane list owns the panes; the control and display lists and the edit, capture, hover
 * and focus pointers only refer to them, so removal has to clear those too. The storage and VU
 * buffer belong to the effect and are replaced through command.
 */
#include "addons/effects/framework/JGuiEditor.h"

#include "addons/effects/framework/JBitmap.h"
#include "addons/effects/framework/JCanvas.h"
#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JPane.h"
#include "addons/effects/framework/JRingBuffers.h"
#include "addons/effects/framework/JSlider.h"

#include <cstring>

// Marks the editor as busy during a mouse handler, so that a mouse call arriving from inside it is
// refused. The former value is restored on every way out, rather than plain false, so nested
// scopes do not end the outer one early.
class JGuiEditor::BusyScope {
public:
    explicit BusyScope(bool& busy)
        : m_busy(busy)
        , m_was(busy)
    {
        m_busy = true;
    }
    ~BusyScope() { m_busy = m_was; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
    bool m_was;
};

namespace {
// Copies a setting out of the sender's memory at once, since the address may be valid only during
// the command. A null address leaves out unchanged.
template <typename T> bool readAt(void* data, T& out)
{
    if (data == nullptr) {
        return false;
    }
    std::memcpy(&out, data, sizeof out);
    return true;
}
} // namespace

JGuiEditor::JGuiEditor(JEditorWrapper* wrapper)
    : m_wrapper(wrapper)
{
}

// A virtual call in a destructor stops at the class being destroyed, so this reaches only the
// base's close and onClose. A derived class that needs its own must close earlier.
JGuiEditor::~JGuiEditor()
{
    close();
}

void JGuiEditor::valueChanged(std::int32_t tag, float value)
{
    controlChanged(tag, value);
}

JEditorWrapper* JGuiEditor::getWrapper() const
{
    return m_wrapper;
}

void JGuiEditor::setOrigin(const JPoint& origin)
{
    if (isOpen()) {
        m_root->moveTo(origin);
    }
}

// Before the editor is open only the two numbers are kept, and open later replaces them with the
// size of the root. Once open, the top left corner stays: with left at 10, a width of 300 puts
// right at 310, and the host is told.
void JGuiEditor::setSize(std::int32_t width, std::int32_t height)
{
    m_width = width;
    m_height = height;
    if (isOpen()) {
        const JRect bounds = m_root->getRect();
        m_root->setRect({bounds.left, bounds.top, bounds.left + width, bounds.top + height});
        if (m_wrapper != nullptr) {
            m_wrapper->hostCall4(width, height);
        }
    }
}

void JGuiEditor::getSize(std::int32_t& width, std::int32_t& height) const
{
    width = m_width;
    height = m_height;
}

void JGuiEditor::open(const JPoint& origin)
{
    if (m_open) {
        return;
    }
    // The queries write through a bare pointer, so each variable must have the type the effect
    // answers with. Their starting values stand when a query fails.
    JParameterStorageBase* storage = nullptr;
    if (effectQueryInterface(JEffectQuery::Storage, &storage)) {
        m_storage = storage;
    }
    JVuBuffer* buffer = nullptr;
    if (effectQueryInterface(JEffectQuery::VuBuffer, &buffer)) {
        m_vuBuffer = buffer;
    }
    // The root must exist before buildGui, which may add panes to it, and the storage must be
    // known by then because addControl hands it on. Sizing to the children has to wait until
    // buildGui has added them.
    m_root = new JView(this, JRect{});
    m_panes.add(m_root);
    buildGui();
    m_root->sizeToChildren();
    m_root->moveTo(origin);
    m_width = m_root->getRect().width();
    m_height = m_root->getRect().height();
    if (m_storage != nullptr) {
        // Both lists start out equal, so the first poll finds only what changed since. The
        // controls are still empty of these values, so each one is shown explicitly.
        m_storage->copyValues(m_currentValues);
        m_storage->copyValues(m_shownValues);
        for (std::int32_t i = 0; i < m_storage->getParameterCount(); ++i) {
            showValue(i, m_storage->getValue(i));
        }
    }
    double rate = 44100.0;
    effectQueryInterface(JEffectQuery::SampleRate, &rate);
    setSampleRate(rate);
    std::int32_t block = 1024;
    effectQueryInterface(JEffectQuery::BlockSize, &block);
    setBlockSize(block);
    std::uint8_t active = 0;
    effectQueryInterface(JEffectQuery::Active, &active);
    setActive(active);
    std::int32_t delay = 0;
    effectQueryInterface(JEffectQuery::VuDelay, &delay);
    setVuDelay(delay);
    // Set last, so isOpen stays false while the window is being built and a setSize from buildGui
    // does not reach the host.
    m_open = true;
    invalidate(true);
}

// The hook runs while panes and storage pointers are still in place, although isOpen already says
// false. A second call returns at once.
void JGuiEditor::close()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    onClose();
    m_root = nullptr;
    m_storage = nullptr;
    m_vuBuffer = nullptr;
    m_editPane = nullptr;
    m_capturePane = nullptr;
    m_hoverPane = nullptr;
    m_focusPane = nullptr;
    // These two lists are emptied without deleting, because their entries are also in m_panes,
    // which deletes them. The bitmaps go last, since pictures are given pointers to them.
    m_controls.removeAll(false);
    m_displays.removeAll(false);
    m_panes.removeAll(true);
    m_bitmaps.removeAll(true);
}

bool JGuiEditor::isOpen() const
{
    return m_root != nullptr && m_open;
}

// Objects arrive as the pointer itself, which may be null, while settings arrive as the address of
// a value. That is why the former are cast and the latter go through readAt, which fails the
// command on a null address.
bool JGuiEditor::command(std::int32_t number, void* data)
{
    switch (number) {
    case JEffectQuery::Core:
        onCoreChanged(static_cast<JPluginCore*>(data));
        return true;
    case JEffectQuery::Storage:
        setParameterSource(static_cast<JParameterStorageBase*>(data));
        return true;
    case JEffectQuery::VuBuffer:
        setVuBuffer(static_cast<JVuBuffer*>(data));
        return true;
    case JEffectQuery::MidiEvent:
        onMidiEventChanged();
        return true;
    case JEffectQuery::SampleRate: {
        double rate = 0.0;
        if (!readAt(data, rate)) {
            return false;
        }
        setSampleRate(rate);
        return true;
    }
    case JEffectQuery::BlockSize: {
        std::int32_t frames = 0;
        if (!readAt(data, frames)) {
            return false;
        }
        setBlockSize(frames);
        return true;
    }
    case JEffectQuery::CoreCommand7:
        onCoreCommand7();
        return true;
    case JEffectQuery::CoreCommand8:
        onCoreCommand8();
        return true;
    case JEffectQuery::Active: {
        std::uint8_t active = 0;
        if (!readAt(data, active)) {
            return false;
        }
        setActive(active);
        return true;
    }
    case JEffectQuery::VuDelay: {
        std::int32_t delay = 0;
        if (!readAt(data, delay)) {
            return false;
        }
        setVuDelay(delay);
        return true;
    }
    case JEffectQuery::ParameterInfo: {
        std::int32_t index = 0;
        if (!readAt(data, index)) {
            return false;
        }
        refreshParameter(index);
        return true;
    }
    default:
        return false;
    }
}

// The result is a JGuiEditor pointer, so out must point to a variable of exactly that type.
bool JGuiEditor::queryInterface(std::int32_t id, void* out)
{
    if (id != JEffectQuery::GuiEditor || out == nullptr) {
        return false;
    }
    JGuiEditor* self = this;
    std::memcpy(out, &self, sizeof self);
    return true;
}

bool JGuiEditor::effectCommand(std::int32_t number, void* data)
{
    return m_wrapper != nullptr && m_wrapper->effectCommand(number, data);
}

bool JGuiEditor::effectQueryInterface(std::int32_t number, void* out)
{
    return m_wrapper != nullptr && m_wrapper->effectQueryInterface(number, out);
}

void JGuiEditor::hostCall5()
{
    if (m_wrapper != nullptr) {
        m_wrapper->hostCall5();
    }
}

// Parameters are polled before m_valueShown is tested, so a value that changed since the last pass
// ends an open edit in this same pass.
void JGuiEditor::idle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time)
{
    updateDisplays();
    pollParameters();
    if (m_valueShown) {
        if (m_editPane != nullptr) {
            JPane* edit = m_editPane;
            edit->endEdit(false);
            m_editPane = nullptr;
        }
        m_valueShown = false;
    }
    // While a pane is being edited or dragged no other pane may count as hovered, so the current
    // one is left once and the hit test is skipped until that is over.
    if (m_editPane != nullptr || m_capturePane != nullptr) {
        if (m_hoverPane != nullptr) {
            JPane* hover = m_hoverPane;
            m_hoverPane = nullptr;
            hover->mouseLeave(event, point, buttons, modifiers, time);
        }
    } else if (m_root != nullptr) {
        JPane* hit = m_root->hitTest(event, point, buttons, modifiers, time);
        if (hit != m_hoverPane) {
            if (m_hoverPane != nullptr) {
                m_hoverPane->mouseLeave(event, point, buttons, modifiers, time);
            }
            m_hoverPane = hit;
            if (hit != nullptr) {
                hit->mouseEnter(event, point, buttons, modifiers, time);
            }
        }
    }
    onIdle();
    // The count is read again on each pass because a pane's idle may add or remove panes.
    for (std::int32_t i = 0; i < m_panes.count(); ++i) {
        if (JPane* pane = m_panes.atOrNull(i)) {
            pane->idle(event, point, buttons, modifiers, time);
        }
    }
}

// While an edit is open only the edit pane is drawn here; otherwise the root draws what needs it.
// drawAll paints both, the edit pane last so that it lies on top.
void JGuiEditor::drawUpdate(JCanvas* canvas, std::uint32_t flags, const JRect& update)
{
    if (m_root == nullptr || canvas == nullptr || !needsRedraw()) {
        return;
    }
    JCanvasStateSt state(canvas);
    if (m_editPane != nullptr) {
        m_editPane->draw(canvas, flags);
    } else {
        m_root->drawIfNeeded(canvas, flags, update);
    }
}

void JGuiEditor::drawAll(JCanvas* canvas, std::uint32_t flags)
{
    if (m_root == nullptr || canvas == nullptr) {
        return;
    }
    JCanvasStateSt state(canvas);
    m_root->draw(canvas, flags);
    if (m_editPane != nullptr) {
        m_editPane->draw(canvas, flags);
    }
}

JPane* JGuiEditor::paneAt(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                          std::uint32_t time)
{
    return m_root != nullptr ? m_root->hitTest(event, point, buttons, modifiers, time) : nullptr;
}

// A capture left over from an earlier press is ended with a mouseUp first, so no pane is left in
// the middle of a drag. The pane under the pointer gets capture and focus only if its mouseDown
// returns true.
bool JGuiEditor::mouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time)
{
    if (m_busy) {
        return false;
    }
    BusyScope busy(m_busy);
    if (m_capturePane != nullptr) {
        JPane* capture = m_capturePane;
        m_capturePane = nullptr;
        capture->mouseUp(event, point, buttons, modifiers, time);
    }
    m_focusPane = nullptr;
    JPane* hit = paneAt(event, point, buttons, modifiers, time);
    // A press outside the edit pane ends the edit; a press on it goes through to it below.
    if (hit != m_editPane && m_editPane != nullptr) {
        JPane* edit = m_editPane;
        m_editPane = nullptr;
        edit->endEdit(false);
    }
    if (hit != nullptr && hit->mouseDown(event, point, buttons, modifiers, time)) {
        m_capturePane = hit;
        m_focusPane = hit;
    }
    return m_capturePane != nullptr;
}

// Moves go only to the pane holding the capture, wherever the pointer is. That pane gives the
// capture up by returning false.
bool JGuiEditor::mouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time)
{
    if (m_busy) {
        return false;
    }
    BusyScope busy(m_busy);
    if (m_capturePane != nullptr && !m_capturePane->mouseMoved(event, point, buttons, modifiers, time)) {
        m_capturePane = nullptr;
    }
    return m_capturePane != nullptr;
}

// The capture is cleared before the pane is called, so during its mouseUp the editor already
// reports none.
bool JGuiEditor::mouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time)
{
    if (m_busy) {
        return false;
    }
    BusyScope busy(m_busy);
    if (m_capturePane != nullptr) {
        JPane* capture = m_capturePane;
        m_capturePane = nullptr;
        capture->mouseUp(event, point, buttons, modifiers, time);
    }
    return false;
}

// An open edit takes the wheel even when the pointer is elsewhere. Otherwise the hovered pane gets
// it and also becomes the focus pane, so the next keys go to the same pane.
bool JGuiEditor::mouseWheel(JEvent* event, const JPoint& point, std::int32_t steps, std::int32_t modifiers)
{
    if (m_editPane != nullptr) {
        return m_editPane->mouseWheel(event, point, steps, modifiers);
    }
    if (m_hoverPane != nullptr) {
        m_focusPane = m_hoverPane;
        return m_hoverPane->mouseWheel(event, point, steps, modifiers);
    }
    return onMouseWheel(event, point, steps, modifiers);
}

// Keys go to the edit pane, else to the pane last pressed or scrolled, else to the editor's own
// hook. When a pane exists its answer is final, even false. keyAux and keyUp choose in the same
// way.
bool JGuiEditor::keyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                         std::uint32_t time)
{
    if (m_editPane != nullptr) {
        return m_editPane->keyDown(event, character, modifiers, keyCode, time);
    }
    if (m_focusPane != nullptr) {
        return m_focusPane->keyDown(event, character, modifiers, keyCode, time);
    }
    return onKeyDown(event, character, modifiers, keyCode, time);
}

bool JGuiEditor::keyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                        std::uint32_t time)
{
    if (m_editPane != nullptr) {
        return m_editPane->keyAux(event, character, modifiers, keyCode, time);
    }
    if (m_focusPane != nullptr) {
        return m_focusPane->keyAux(event, character, modifiers, keyCode, time);
    }
    return onKeyAux(event, character, modifiers, keyCode, time);
}

bool JGuiEditor::keyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                       std::uint32_t time)
{
    if (m_editPane != nullptr) {
        return m_editPane->keyUp(event, character, modifiers, keyCode, time);
    }
    if (m_focusPane != nullptr) {
        return m_focusPane->keyUp(event, character, modifiers, keyCode, time);
    }
    return onKeyUp(event, character, modifiers, keyCode, time);
}

void JGuiEditor::focusIn()
{
    if (m_editPane != nullptr) {
        JPane* edit = m_editPane;
        edit->endEdit(false);
        m_editPane = nullptr;
    }
    onFocusIn();
}

void JGuiEditor::focusOut()
{
    if (m_editPane != nullptr) {
        JPane* edit = m_editPane;
        edit->endEdit(false);
        m_editPane = nullptr;
    }
    onFocusOut();
}

// Offers the value to each control, which picks it out by tag, and records it so that
// pollParameters does not report it again. The flag makes the next idle end an open edit.
void JGuiEditor::showValue(std::int32_t index, float value)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->setValueByTag(index, value);
        }
    }
    if (index >= 0 && static_cast<std::size_t>(index) < m_shownValues.size()) {
        m_shownValues[static_cast<std::size_t>(index)] = value;
    }
    m_valueShown = true;
}

void JGuiEditor::invalidate(bool dirty)
{
    if (m_root != nullptr) {
        m_root->setDirty(dirty);
    }
}

// Hidden panes do not ask for a redraw, even when they are dirty.
bool JGuiEditor::needsRedraw() const
{
    if (m_root != nullptr && m_root->isVisible() && m_root->isDirty()) {
        return true;
    }
    for (std::int32_t i = 0; i < m_panes.count(); ++i) {
        const JPane* pane = m_panes.atOrNull(i);
        if (pane != nullptr && pane->isVisible() && pane->isDirty()) {
            return true;
        }
    }
    return false;
}

void JGuiEditor::setEditPane(JPane* pane)
{
    m_editPane = pane;
}

JPane* JGuiEditor::getEditPane() const
{
    return m_editPane;
}

JPane* JGuiEditor::getCapturePane() const
{
    return m_capturePane;
}

JPane* JGuiEditor::getHoverPane() const
{
    return m_hoverPane;
}

JPane* JGuiEditor::getFocusPane() const
{
    return m_focusPane;
}

void JGuiEditor::setValueByTag(std::int32_t tag, float value)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->setValueByTag(tag, value);
        }
    }
}

void JGuiEditor::showByTag(std::int32_t tag)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->showByTag(tag);
        }
    }
}

void JGuiEditor::hideByTag(std::int32_t tag)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->hideByTag(tag);
        }
    }
}

void JGuiEditor::setDirtyByTag(std::int32_t tag, bool dirty)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->setDirtyByTag(tag, dirty);
        }
    }
}

void JGuiEditor::setEnabledByTag(std::int32_t tag, bool enabled)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->setEnabledByTag(tag, enabled);
        }
    }
}

void JGuiEditor::setMouseEnabledByTag(std::int32_t tag, bool enabled)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->setMouseEnabledByTag(tag, enabled);
        }
    }
}

// Dials and sliders take their mouse modes here once their classes exist.
void JGuiEditor::setDialMode(std::int32_t mode)
{
    // Reaches only the controls added so far, so the mode has to be set after the dials exist.
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (auto* dial = dynamic_cast<JDial*>(m_controls.at(i))) {
            dial->setMode(mode);
        }
    }
}

void JGuiEditor::setSliderMode(std::int32_t mode)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (auto* slider = dynamic_cast<JSlider*>(m_controls.at(i))) {
            slider->setMode(mode);
        }
    }
}

void JGuiEditor::buildGui()
{
}
void JGuiEditor::onClose()
{
}
void JGuiEditor::onIdle()
{
}

bool JGuiEditor::onMouseWheel(JEvent*, const JPoint&, std::int32_t, std::int32_t)
{
    return false;
}

bool JGuiEditor::onKeyDown(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JGuiEditor::onKeyAux(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JGuiEditor::onKeyUp(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

void JGuiEditor::onFocusIn()
{
}
void JGuiEditor::onFocusOut()
{
}

// The value is limited first, so 1.2 goes out as 1.0. Only an index the storage knows is sent to
// the wrapper; a tag such as -1 still updates the other controls that share it, without touching a
// parameter.
void JGuiEditor::controlChanged(std::int32_t index, float value)
{
    if (value <= 0.0f) {
        value = 0.0f;
    } else if (value >= 1.0f) {
        value = 1.0f;
    }
    if (m_storage != nullptr && index >= 0 && index < m_storage->getParameterCount() && m_wrapper != nullptr) {
        m_wrapper->parameterChanged(index, value);
    }
    showValue(index, value);
}

// Attaching comes first because it refuses null and panes already listed, so a control cannot
// enter m_controls twice. The control then gets the storage and this editor as its counterpart.
bool JGuiEditor::addControl(JView* view, JControl* control)
{
    if (control == nullptr || !attachPane(view, control)) {
        return false;
    }
    control->setParameterSource(m_storage);
    control->addCounterpart(this);
    m_controls.add(control);
    return true;
}

bool JGuiEditor::addControlToRoot(JControl* control)
{
    return addControl(m_root, control);
}

// Taken out of m_controls before detachPane, which may delete it.
bool JGuiEditor::removeControl(JControl* control, bool shouldDelete)
{
    if (control == nullptr) {
        return false;
    }
    m_controls.remove(control, false);
    return detachPane(control, shouldDelete);
}

bool JGuiEditor::addPane(JView* view, JPane* pane)
{
    return attachPane(view, pane);
}

bool JGuiEditor::addPaneToRoot(JPane* pane)
{
    return attachPane(m_root, pane);
}

// For panes added with addPane. Controls and displays need their own remove methods, because this
// one leaves m_controls and m_displays as they are.
bool JGuiEditor::removePane(JPane* pane, bool shouldDelete)
{
    return detachPane(pane, shouldDelete);
}

// Displays stay out of m_controls because their tags are VU channels, not parameter indexes: a
// display with tag 0 shows channel 0, while a control with tag 0 shows parameter 0. They take no
// mouse input.
bool JGuiEditor::addDisplay(JView* view, JControl* control)
{
    if (control == nullptr || !attachPane(view, control)) {
        return false;
    }
    control->setMouseEnabled(false);
    m_displays.add(control);
    return true;
}

bool JGuiEditor::addDisplayToRoot(JControl* control)
{
    return addDisplay(m_root, control);
}

bool JGuiEditor::removeDisplay(JControl* control, bool shouldDelete)
{
    if (control == nullptr) {
        return false;
    }
    m_displays.remove(control, false);
    return detachPane(control, shouldDelete);
}

// A true result means m_panes holds the pane and will delete it on close. With a null view the
// pane is listed all the same, but gets no parent here.
bool JGuiEditor::attachPane(JView* view, JPane* pane)
{
    if (pane == nullptr || m_panes.contains(pane)) {
        return false;
    }
    if (view != nullptr) {
        view->addChild(pane);
    }
    return m_panes.add(pane);
}

// Every pointer the editor keeps to this pane is cleared before the pane may be deleted, as the
// next mouse, key or idle call would otherwise use freed memory.
bool JGuiEditor::detachPane(JPane* pane, bool shouldDelete)
{
    if (pane == nullptr) {
        return false;
    }
    if (pane == m_editPane) {
        m_editPane = nullptr;
    }
    if (pane == m_capturePane) {
        m_capturePane = nullptr;
    }
    if (pane == m_hoverPane) {
        m_hoverPane = nullptr;
    }
    if (pane == m_focusPane) {
        m_focusPane = nullptr;
    }
    if (pane == m_root) {
        m_root = nullptr;
    }
    return m_panes.remove(pane, shouldDelete);
}

// An image already found by its number is shared, so callers must not delete the result; it lasts
// until close. Without a wrapper the bitmap is made with no back-end, and the result is still not
// null.
JBitmap* JGuiEditor::getBitmap(std::int32_t imageNumber)
{
    if (JBitmap* found = m_bitmaps.findById(imageNumber)) {
        return found;
    }
    auto* bitmap = new JBitmap(m_wrapper != nullptr ? m_wrapper->createBitmapImp(imageNumber) : nullptr);
    m_bitmaps.add(bitmap);
    return bitmap;
}

// Compares the storage with what the controls last showed and passes on only the differences. If
// the storage holds 0.2 and 0.7 while 0.2 and 0.5 are shown, only index 1 is updated. Equal lists
// return early, which is the usual case when nothing moves.
void JGuiEditor::pollParameters()
{
    if (m_controls.count() == 0 || m_storage == nullptr) {
        return;
    }
    m_storage->copyValues(m_currentValues);
    if (m_currentValues.size() == m_shownValues.size()) {
        bool equal = true;
        for (std::size_t i = 0; i < m_currentValues.size() && equal; ++i) {
            equal = m_currentValues[i] == m_shownValues[i];
        }
        if (equal) {
            return;
        }
    }
    for (std::size_t i = 0; i < m_currentValues.size(); ++i) {
        const float value = m_currentValues[i];
        if (i >= m_shownValues.size() || !(value == m_shownValues[i])) {
            showValue(static_cast<std::int32_t>(i), value);
        }
    }
    // Needed when the number of parameters has changed, because showValue records only indexes
    // that the old list already has.
    m_shownValues = m_currentValues;
}

// Each channel's level is offered to all displays, and those whose tag equals the channel number
// take it, so several displays can share one channel.
void JGuiEditor::updateDisplays()
{
    if (m_vuBuffer == nullptr || m_displays.count() == 0 || m_vuBuffer->getChannelCount() < 1) {
        return;
    }
    for (std::int32_t channel = 0; channel < m_vuBuffer->getChannelCount(); ++channel) {
        const float value = m_vuBuffer->getCurrent(channel);
        for (std::int32_t i = 0; i < m_displays.count(); ++i) {
            if (JControl* display = m_displays.atOrNull(i)) {
                display->setValueByTag(channel, value);
            }
        }
    }
}

void JGuiEditor::onCoreChanged(JPluginCore*)
{
}

// The controls hold their own pointer to the storage, so it has to be replaced in each of them
// too. Differing values are picked up by the next poll.
void JGuiEditor::setParameterSource(JParameterStorageBase* storage)
{
    m_storage = storage;
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->setParameterSource(storage);
        }
    }
}

void JGuiEditor::setVuBuffer(JVuBuffer* buffer)
{
    m_vuBuffer = buffer;
}

void JGuiEditor::onMidiEventChanged()
{
}
void JGuiEditor::setSampleRate(double)
{
}
void JGuiEditor::setBlockSize(std::int32_t)
{
}
void JGuiEditor::onCoreCommand7()
{
}
void JGuiEditor::onCoreCommand8()
{
}
void JGuiEditor::setActive(std::uint8_t)
{
}
void JGuiEditor::setVuDelay(std::int32_t)
{
}

// Controls refresh from the storage first, then the current value is shown again, since changed
// parameter information can alter how the same value looks.
void JGuiEditor::refreshParameter(std::int32_t index)
{
    for (std::int32_t i = 0; i < m_controls.count(); ++i) {
        if (JControl* control = m_controls.atOrNull(i)) {
            control->refreshFromSource(index);
        }
    }
    if (m_storage != nullptr && index >= 0 && index < m_storage->getParameterCount()) {
        showValue(index, m_storage->getValue(index));
    }
}

// ---- JOldGuiEditor

JOldGuiEditor::JOldGuiEditor(JEditorWrapper* wrapper)
    : JGuiEditor(wrapper)
{
}

// Closes here so that the layer pointers are cleared by this class's own version; the base
// destructor then finds the editor closed and does nothing.
JOldGuiEditor::~JOldGuiEditor()
{
    close();
}

// The layers keep their own top left corners and take on the new size, like the root.
void JOldGuiEditor::setSize(std::int32_t width, std::int32_t height)
{
    JGuiEditor::setSize(width, height);
    for (JPane* pane : {static_cast<JPane*>(m_layer1View), static_cast<JPane*>(m_layer1Picture),
                        static_cast<JPane*>(m_layer2View), static_cast<JPane*>(m_layer2Picture)}) {
        if (pane != nullptr) {
            const JPoint topLeft = pane->getTopLeft();
            pane->setRect({topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height});
        }
    }
}

// The base has just deleted the layers along with the other panes, so these pointers must not
// survive it.
void JOldGuiEditor::close()
{
    JGuiEditor::close();
    m_layer1View = nullptr;
    m_layer1Picture = nullptr;
    m_layer2View = nullptr;
    m_layer2Picture = nullptr;
}

bool JOldGuiEditor::command(std::int32_t number, void* data)
{
    if (JGuiEditor::command(number, data)) {
        return true;
    }
    // Undoes the shift made by the effect's editorCommandOld: 10003 arrives at the hook as 3.
    if (number >= JEffectQuery::OldCommandBase) {
        onOldCommand(number - JEffectQuery::OldCommandBase, data);
    }
    return false;
}

// Makes an offscreen view as large as the image, with a picture filling it. The same bitmap serves
// the enabled and disabled look until another is set.
void JOldGuiEditor::createLayer(int layer, std::int32_t imageNumber)
{
    JBitmap* bitmap = getBitmap(imageNumber);
    const JRect rect{0, 0, bitmap->getWidth(), bitmap->getHeight()};
    auto* view = new JOffscreenView(this, rect);
    auto* picture = new JBitmapPicture(this, rect, -2);
    picture->setBitmap(bitmap, {0, 0});
    picture->setDisabledBitmap(bitmap, {0, 0});
    (layer == 1 ? m_layer1View : m_layer2View) = view;
    (layer == 1 ? m_layer1Picture : m_layer2Picture) = picture;
    // The layer pointers are already set at this point, which the calls below rely on: they look
    // the view up again through the member for their layer.
    addPaneToRoot(view);
    if (layer == 1) {
        addControlToLayer1(picture);
    } else {
        addControlToLayer2(picture);
    }
    invalidate(true);
}

void JOldGuiEditor::createLayer1(std::int32_t imageNumber)
{
    createLayer(1, imageNumber);
}

void JOldGuiEditor::createLayer2(std::int32_t imageNumber)
{
    createLayer(2, imageNumber);
}

// A layer that does not exist yet is created, and the image then serves both states whatever
// disabled says. Later calls replace just one of the two, but resize the picture to the new image
// either way.
void JOldGuiEditor::setLayerImage(int layer, std::int32_t imageNumber, bool disabled)
{
    JBitmapPicture* picture = layer == 1 ? m_layer1Picture : m_layer2Picture;
    if (picture == nullptr) {
        createLayer(layer, imageNumber);
        return;
    }
    JBitmap* bitmap = getBitmap(imageNumber);
    picture->setRect({0, 0, bitmap->getWidth(), bitmap->getHeight()});
    if (disabled) {
        picture->setDisabledBitmap(bitmap, {0, 0});
    } else {
        picture->setBitmap(bitmap, {0, 0});
    }
    invalidate(true);
}

void JOldGuiEditor::setLayer1Image(std::int32_t imageNumber)
{
    setLayerImage(1, imageNumber, false);
}

void JOldGuiEditor::setLayer1DisabledImage(std::int32_t imageNumber)
{
    setLayerImage(1, imageNumber, true);
}

void JOldGuiEditor::setLayer2Image(std::int32_t imageNumber)
{
    setLayerImage(2, imageNumber, false);
}

void JOldGuiEditor::setLayer2DisabledImage(std::int32_t imageNumber)
{
    setLayerImage(2, imageNumber, true);
}

// The layers take turns: showing one hides the other. Either may be missing.
void JOldGuiEditor::showLayer1()
{
    if (m_layer1View != nullptr) {
        m_layer1View->show();
    }
    if (m_layer2View != nullptr) {
        m_layer2View->hide();
    }
    invalidate(true);
}

void JOldGuiEditor::showLayer2()
{
    if (m_layer2View != nullptr) {
        m_layer2View->show();
    }
    if (m_layer1View != nullptr) {
        m_layer1View->hide();
    }
    invalidate(true);
}

bool JOldGuiEditor::addControlToLayer1(JControl* control)
{
    return addControl(m_layer1View, control);
}

bool JOldGuiEditor::addPaneToLayer1(JPane* pane)
{
    return addPane(m_layer1View, pane);
}

// The tag is the VU channel to show and is set before the display joins the list that
// updateDisplays reads.
bool JOldGuiEditor::addDisplayToLayer1(JControl* control, std::int32_t tag)
{
    if (control == nullptr) {
        return false;
    }
    control->setTag(tag);
    return addDisplay(m_layer1View, control);
}

bool JOldGuiEditor::addControlToLayer2(JControl* control)
{
    return addControl(m_layer2View, control);
}

bool JOldGuiEditor::addPaneToLayer2(JPane* pane)
{
    return addPane(m_layer2View, pane);
}

bool JOldGuiEditor::addDisplayToLayer2(JControl* control, std::int32_t tag)
{
    if (control == nullptr) {
        return false;
    }
    control->setTag(tag);
    return addDisplay(m_layer2View, control);
}

bool JOldGuiEditor::onOldCommand(std::int32_t, void*)
{
    return false;
}
