/*
 * Implements the pane tree: redraws what changed, finds the pane under a point and feeds input to
 * overridable handlers. Drawing runs down the tree, each view moving the canvas origin to its
 * top-left before a child draws; input handlers get points from which the ancestors' origins have
 * been subtracted. Visible, enabled, mouse-enabled and dirty states are combined with the parent's
 * on each query, so changing a view affects its subtree without touching the children's flags.
 * Views and children link by plain pointers, which both destructors undo. An off-screen view sends
 * the same drawing into a cached canvas.
 */
#include "addons/effects/framework/JPane.h"

#include "addons/effects/framework/JCanvas.h"
#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JGuiEditor.h"

// ---- JPane

JPane::JPane(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : m_editor(editor)
    , m_bounds(bounds)
    , m_tag(tag)
{
}

// The parent's list holds a plain pointer to this pane, so the entry has to go before the object
// does. removeChild calls back into setParent, which clears m_parent.
JPane::~JPane()
{
    m_editor = nullptr;
    if (m_parent != nullptr) {
        m_parent->removeChild(this);
    }
}

void JPane::unusedPaneCall()
{
}

JGuiEditor* JPane::getEditor() const
{
    return m_editor;
}

// Stores the link only. The view's list is changed by addChild and removeChild, which call this to
// keep both sides in step.
void JPane::setParent(JView* parent)
{
    m_parent = parent;
}

JView* JPane::getParent() const
{
    return m_parent;
}

void JPane::setRect(const JRect& bounds)
{
    if (bounds == m_bounds) {
        return;
    }
    m_bounds = bounds;
    setDirty(true);
}

JRect JPane::getRect() const
{
    return m_bounds;
}

// Keeps the size and goes through setRect, so a move to the present position does not mark the
// pane dirty.
void JPane::moveTo(const JPoint& topLeft)
{
    setRect({topLeft.x, topLeft.y, topLeft.x + m_bounds.width(), topLeft.y + m_bounds.height()});
}

JPoint JPane::getTopLeft() const
{
    return m_bounds.topLeft();
}

// Climbs to the root, adding one origin per level. For a child of a view at (10, 20) inside a root
// view at (100, 50), the result is (110, 70).
JPoint JPane::getParentOffset() const
{
    if (m_parent == nullptr) {
        return {0, 0};
    }
    const JPoint above = m_parent->getParentOffset();
    const JPoint origin = m_parent->getChildOrigin();
    return {above.x + origin.x, above.y + origin.y};
}

void JPane::setTag(std::int32_t tag)
{
    m_tag = tag;
}

std::int32_t JPane::getTag() const
{
    return m_tag;
}

void JPane::drawIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update)
{
    if (!isVisible()) {
        return;
    }
    if (isDirty() || intersectsUpdate(canvas, flags, update)) {
        draw(canvas, flags);
    }
}

void JPane::draw(JCanvas* canvas, std::uint32_t flags)
{
    if (isVisible() && canvas != nullptr) {
        JCanvasStateSt state(canvas);
        // The clip is in the parent's frame, which is where the canvas origin stands when a view
        // draws its children.
        canvas->setClip(getDrawRect());
        if (isEnabled()) {
            drawNormal(canvas, flags);
        } else {
            drawDisabled(canvas, flags);
        }
    }
    // The flag is cleared even if the pane was hidden or had no canvas; show() sets it again when
    // it turns the pane's own visible flag back on.
    setDirty(false);
}

JPoint JPane::translate(JEvent* event, const JPoint& point) const
{
    JPoint local = point;
    if (event != nullptr) {
        event->setOrigin(getParentOffset());
        event->toLocal(local);
    } else {
        // Without an event the same conversion is a subtraction: window point (115, 75) with
        // offset (110, 70) gives (5, 5).
        const JPoint offset = getParentOffset();
        local.x -= offset.x;
        local.y -= offset.y;
    }
    return local;
}

// The caller's own double-click bit is overwritten either way: 1 becomes 9 in a double click, and
// 9 becomes 1 otherwise. m_doubleClick holds until the next accepted press, so moves and the
// release after a second press carry the bit too.
std::int32_t JPane::withDoubleClickBit(std::int32_t buttons) const
{
    return m_doubleClick ? (buttons | JInput::DoubleClick) : (buttons & ~JInput::DoubleClick);
}

bool JPane::mouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time)
{
    if (!isVisible() || !isMouseEnabled()) {
        return false;
    }
    const std::uint32_t interval = static_cast<std::uint32_t>(event != nullptr ? event->getDoubleClickInterval() : 200);
    // With the last press at 1000 and an interval of 200, a press at 1200 is a double click and
    // one at 1201 is not.
    m_doubleClick = time <= m_lastClickTime + interval;
    buttons = withDoubleClickBit(buttons);
    // Stored for double clicks as well, so a third quick press counts as another double click.
    m_lastClickTime = time;
    // The hook comes first and, by returning true, keeps onMouseDown from running. It gets the
    // window point because it does its own conversion.
    if (mouseDownHook(event, point, buttons, modifiers, time)) {
        return true;
    }
    // Must exist before translate runs, since translate changes the event's origin.
    JEventStateSt state(event);
    return onMouseDown(event, translate(event, point), buttons, modifiers, time);
}

bool JPane::mouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                       std::uint32_t time)
{
    // A pane that is hidden or loses its mouse flag during a drag gets the move as a release, so
    // its handler can finish the drag. mouseUp has no such check and still delivers.
    if (!isVisible() || !isMouseEnabled()) {
        return mouseUp(event, point, buttons, modifiers, time);
    }
    JEventStateSt state(event);
    return onMouseMoved(event, translate(event, point), withDoubleClickBit(buttons), modifiers, time);
}

bool JPane::mouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                    std::uint32_t time)
{
    JEventStateSt state(event);
    return onMouseUp(event, translate(event, point), withDoubleClickBit(buttons), modifiers, time);
}

bool JPane::mouseWheel(JEvent* event, const JPoint& point, std::int32_t steps, std::int32_t modifiers)
{
    JEventStateSt state(event);
    return onMouseWheel(event, translate(event, point), steps, modifiers);
}

bool JPane::keyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                    std::uint32_t time)
{
    JEventStateSt state(event);
    // A key has no position; the call is made to set the event's origin, and the returned point is
    // dropped.
    translate(event, {});
    // Handlers see only the low byte: 0x141 arrives as 0x41, and -1 as 255.
    return onKeyDown(event, character & 0xFF, modifiers, keyCode, time);
}

bool JPane::keyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                   std::uint32_t time)
{
    JEventStateSt state(event);
    translate(event, {});
    return onKeyAux(event, character & 0xFF, modifiers, keyCode, time);
}

bool JPane::keyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                  std::uint32_t time)
{
    JEventStateSt state(event);
    translate(event, {});
    return onKeyUp(event, character & 0xFF, modifiers, keyCode, time);
}

bool JPane::mouseDownHook(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                          std::uint32_t time)
{
    if (!isVisible() || !isMouseEnabled()) {
        return false;
    }
    JEventStateSt state(event);
    if (!onMouseDownHook(event, translate(event, point), buttons, modifiers, time)) {
        return false;
    }
    // The pane becomes the editor's edit pane only after its handler has accepted the press;
    // endEdit takes that back.
    if (m_editor != nullptr) {
        m_editor->setEditPane(this);
    }
    return true;
}

void JPane::endEdit(bool accept)
{
    // The handler runs before the editor is told to drop its edit pane, and the drop follows
    // whether or not the edit was accepted.
    onEndEdit(accept);
    if (m_editor != nullptr) {
        m_editor->setEditPane(nullptr);
    }
}

void JPane::mouseEnter(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                       std::uint32_t time)
{
    if (!isVisible() || !isMouseEnabled()) {
        return;
    }
    JEventStateSt state(event);
    onMouseEnter(event, translate(event, point), buttons, modifiers, time);
}

void JPane::mouseLeave(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                       std::uint32_t time)
{
    if (!isVisible() || !isMouseEnabled()) {
        return;
    }
    JEventStateSt state(event);
    onMouseLeave(event, translate(event, point), buttons, modifiers, time);
}

void JPane::hostNotify()
{
    if (m_editor != nullptr) {
        m_editor->hostCall5();
    }
}

void JPane::idle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers, std::uint32_t time)
{
    onIdle(event, point, buttons, modifiers, time);
}

bool JPane::intersectsUpdate(JCanvas* canvas, std::uint32_t flags, const JRect& update) const
{
    if (!isVisible() || update.isUnset()) {
        return false;
    }
    // The update rectangle travels down the tree unchanged, so each level converts it with the
    // canvas as it stands there. Without a canvas it is taken as already local.
    const JRect local = canvas != nullptr ? canvas->rectToLocal(update) : update;
    return overlapsRect(canvas, flags, local);
}

JPane* JPane::hitTest(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time)
{
    if (!isVisible() || !isMouseEnabled()) {
        return nullptr;
    }
    const JPoint offset = getParentOffset();
    const JPoint local{point.x - offset.x, point.y - offset.y};
    // Any nonzero kind counts as a hit, so a subclass can change the sensitive shape by overriding
    // hitKind alone.
    return hitKind(event, local, buttons, modifiers, time) != 0 ? this : nullptr;
}

void JPane::show()
{
    if (!m_visible) {
        m_visible = true;
        setDirty(true);
    }
}

void JPane::hide()
{
    if (m_visible) {
        m_visible = false;
        setDirty(true);
    }
}

// Acts on this pane alone: JView does not override the tag calls, so its children are not
// searched. A pane built without a tag has -2 and answers to -2 or -1.
void JPane::showByTag(std::int32_t tag)
{
    if (tag == m_tag || tag == -1) {
        show();
    }
}

void JPane::hideByTag(std::int32_t tag)
{
    if (tag == m_tag || tag == -1) {
        hide();
    }
}

bool JPane::isVisible() const
{
    return m_visible && (m_parent == nullptr || m_parent->isVisible());
}

void JPane::setDirty(bool dirty)
{
    m_dirty = dirty;
}

void JPane::setDirtyByTag(std::int32_t tag, bool dirty)
{
    if (tag == m_tag || tag == -1) {
        setDirty(dirty);
    }
}

// Clearing a pane's own flag does not make it clean while a view above it is still dirty.
bool JPane::isDirty() const
{
    return m_dirty || (m_parent != nullptr && m_parent->isDirty());
}

void JPane::setEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        setDirty(true);
    }
}

void JPane::setEnabledByTag(std::int32_t tag, bool enabled)
{
    if (tag == m_tag || tag == -1) {
        setEnabled(enabled);
    }
}

bool JPane::isEnabled() const
{
    return m_enabled && (m_parent == nullptr || m_parent->isEnabled());
}

void JPane::setDrawRect(const JRect& offsets)
{
    m_drawOffsets = offsets;
}

// Right and bottom are also measured from the top-left corner, not from the opposite edges. Bounds
// {10, 20, 110, 70} with offsets {5, 5, 20, 15} give {15, 25, 30, 35}.
JRect JPane::offsetRect(const JRect& offsets) const
{
    if (offsets.isUnset()) {
        return m_bounds;
    }
    return {m_bounds.left + offsets.left, m_bounds.top + offsets.top, m_bounds.left + offsets.right,
            m_bounds.top + offsets.bottom};
}

JRect JPane::getDrawRect() const
{
    return offsetRect(m_drawOffsets);
}

void JPane::setMouseEnabled(bool enabled)
{
    m_mouseEnabled = enabled;
}

void JPane::setMouseEnabledByTag(std::int32_t tag, bool enabled)
{
    if (tag == m_tag || tag == -1) {
        setMouseEnabled(enabled);
    }
}

bool JPane::isMouseEnabled() const
{
    return m_mouseEnabled && (m_parent == nullptr || m_parent->isMouseEnabled());
}

void JPane::setMouseRect(const JRect& offsets)
{
    m_mouseOffsets = offsets;
}

JRect JPane::getMouseRect() const
{
    return offsetRect(m_mouseOffsets);
}

void JPane::drawNormal(JCanvas*, std::uint32_t)
{
}
void JPane::drawDisabled(JCanvas*, std::uint32_t)
{
}

bool JPane::onMouseDown(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JPane::onMouseMoved(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JPane::onMouseUp(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JPane::onMouseWheel(JEvent*, const JPoint&, std::int32_t, std::int32_t)
{
    return false;
}

bool JPane::onKeyDown(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JPane::onKeyAux(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JPane::onKeyUp(JEvent*, std::int32_t, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

bool JPane::onMouseDownHook(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
    return false;
}

void JPane::onEndEdit(bool)
{
}
void JPane::onMouseEnter(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
}
void JPane::onMouseLeave(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
}
void JPane::onIdle(JEvent*, const JPoint&, std::int32_t, std::int32_t, std::uint32_t)
{
}

bool JPane::overlapsRect(JCanvas*, std::uint32_t, const JRect& rect) const
{
    const JRect d = getDrawRect();
    // The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 10
    // and 10 to 20 are apart.
    return d.left < rect.right && d.top < rect.bottom && rect.left < d.right && rect.top < d.bottom;
}

std::int32_t JPane::hitKind(JEvent*, const JPoint& point, std::int32_t, std::int32_t, std::uint32_t)
{
    const JRect r = getMouseRect();
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so two
    // adjoining panes do not both claim a point on their common border.
    return (r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom) ? 1 : 0;
}

// ---- JView

JView::JView(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JPane(editor, bounds, tag)
{
}

// Children may outlive the view; clearing their parent links keeps their destructors from calling
// into it. The JPane destructor runs afterwards and unlinks the view from its own parent.
JView::~JView()
{
    removeAllChildren();
}

void JView::drawIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update)
{
    if (!isVisible()) {
        return;
    }
    // A view that paints itself may cover its children, so draw repaints them all. Otherwise the
    // view's own picture stays and each child decides for itself.
    if (isDirty() || intersectsUpdate(canvas, flags, update)) {
        draw(canvas, flags);
    } else {
        drawChildrenIfNeeded(canvas, flags, update);
    }
}

void JView::draw(JCanvas* canvas, std::uint32_t flags)
{
    if (isVisible()) {
        // The view's own picture goes first, so that the children land on top of it.
        JPane::draw(canvas, flags);
        drawChildren(canvas, flags);
    }
    // JPane::draw has already cleared the flag for a visible view; this also covers a hidden one
    // and drops marks set while the children were drawing.
    setDirty(false);
}

JPane* JView::hitTest(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time)
{
    // A point outside the view's mouse rectangle rules out the whole subtree, even where a child
    // reaches beyond it.
    if (JPane::hitTest(event, point, buttons, modifiers, time) == nullptr) {
        return nullptr;
    }
    // Runs backwards because the child painted last lies on top and should win the hit.
    for (std::int32_t i = m_children.count() - 1; i >= 0; --i) {
        JPane* child = m_children.atOrNull(i);
        if (child == nullptr) {
            continue;
        }
        if (JPane* hit = child->hitTest(event, point, buttons, modifiers, time)) {
            return hit;
        }
    }
    return nullptr;
}

bool JView::addChild(JPane* child)
{
    // A view that became its own parent would send recursive lookups such as getParentOffset round
    // without end.
    if (child == nullptr || child == this || !m_children.add(child)) {
        return false;
    }
    child->setParent(this);
    return true;
}

bool JView::removeChild(JPane* child)
{
    // The parent link is touched only after the list confirms it held the child, so a call with
    // another view's child leaves that child's link alone.
    if (!m_children.remove(child, false)) {
        return false;
    }
    child->setParent(nullptr);
    return true;
}

void JView::removeAllChildren()
{
    // Runs from the end so that a removal does not shift the entries still to be visited.
    for (std::int32_t i = m_children.count() - 1; i >= 0; --i) {
        removeChild(m_children.atOrNull(i));
    }
}

bool JView::hasChild(const JPane* child) const
{
    return m_children.contains(child);
}

std::int32_t JView::childCount() const
{
    return m_children.count();
}

JPoint JView::getChildOrigin() const
{
    return getTopLeft();
}

// Only enlarges the view, moving its right and bottom edges; the top-left corner stays, so the
// children keep their place. setRect marks the view dirty if the size changed.
void JView::sizeToChildren()
{
    JRect bounds = getRect();
    for (std::int32_t i = 0; i < m_children.count(); ++i) {
        const JPane* child = m_children.atOrNull(i);
        if (child == nullptr) {
            continue;
        }
        const JRect c = child->getRect();
        // A child's right edge is relative to the view's left, so it is directly the width needed.
        // A view at left 10 with width 50 and a child ending at 80 gets right = 90.
        if (bounds.width() < c.right) {
            bounds.right = bounds.left + c.right;
        }
        if (bounds.height() < c.bottom) {
            bounds.bottom = bounds.top + c.bottom;
        }
    }
    setRect(bounds);
}

namespace {
// Opens a drawing scope with the canvas origin moved to the view's frame.
class ChildScope {
public:
    ChildScope(JCanvas* canvas, JPoint topLeft)
        : m_state(canvas)
    {
        // The state member is built before this body runs, so it is opened on the origin as it was
        // before the move. Siblings depend on that: each must start from the view's frame, not
        // from the previous child's shifted one.
        const JPoint origin = canvas->getOrigin();
        canvas->setOrigin({origin.x + topLeft.x, origin.y + topLeft.y});
    }

private:
    JCanvasStateSt m_state;
};
} // namespace

void JView::drawChildIfNeeded(JPane* child, JCanvas* canvas, std::uint32_t flags, const JRect& update)
{
    if (child == nullptr || canvas == nullptr) {
        return;
    }
    ChildScope scope(canvas, getTopLeft());
    child->drawIfNeeded(canvas, flags, update);
}

void JView::drawChildrenIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update)
{
    for (std::int32_t i = 0; i < m_children.count(); ++i) {
        drawChildIfNeeded(m_children.atOrNull(i), canvas, flags, update);
    }
}

void JView::drawChild(JPane* child, JCanvas* canvas, std::uint32_t flags)
{
    if (child == nullptr || canvas == nullptr) {
        return;
    }
    ChildScope scope(canvas, getTopLeft());
    child->draw(canvas, flags);
}

void JView::drawChildren(JCanvas* canvas, std::uint32_t flags)
{
    for (std::int32_t i = 0; i < m_children.count(); ++i) {
        drawChild(m_children.atOrNull(i), canvas, flags);
    }
}

// ---- JOffscreenView

JOffscreenView::JOffscreenView(JGuiEditor* editor, const JRect& bounds, std::int32_t tag)
    : JView(editor, bounds, tag)
{
}

JOffscreenView::~JOffscreenView()
{
    releaseOffscreen();
}

void JOffscreenView::prepareOffscreen(JCanvas* canvas, const JRect& rect)
{
    // The cached canvas fits one exact rectangle, so moving the view replaces it just as resizing
    // does.
    if (m_offscreen != nullptr && !(rect == m_offscreenRect)) {
        releaseOffscreen();
    }
    if (m_offscreen == nullptr && canvas != nullptr) {
        m_offscreenRect = rect;
        m_copyOffset = rect.topLeft();
        m_offscreen = new JOffscreenCanvas(canvas, rect);
        // The new canvas holds nothing of the view yet; the dirty flag makes the next drawIfNeeded
        // paint the whole subtree into it.
        setDirty(true);
    }
}

void JOffscreenView::releaseOffscreen()
{
    delete m_offscreen;
    // Null is what tells prepareOffscreen to build a new canvas, and it makes a second release
    // harmless.
    m_offscreen = nullptr;
}

void JOffscreenView::drawIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update)
{
    // The canvas can be this view's own cached one when a call comes from inside the cached
    // drawing. The comparison then skips both the preparation and the copy, so the picture is not
    // drawn onto itself.
    if (canvas != static_cast<JCanvas*>(m_offscreen)) {
        prepareOffscreen(canvas, getRect());
    }
    if (isVisible() && m_offscreen != nullptr && canvas != static_cast<JCanvas*>(m_offscreen)) {
        // When a full repaint is due, this calls the virtual draw with the cached canvas. That
        // lands in the override below, which passes it straight on to JView::draw.
        JView::drawIfNeeded(m_offscreen, flags, update);
        canvas->drawCanvas(m_offscreen, m_offscreenRect, m_copyOffset);
        return;
    }
    JView::drawIfNeeded(canvas, flags, update);
}

// Also entered directly with the target canvas when a parent view redraws all its children, so it
// has to prepare and copy for itself as drawIfNeeded does.
void JOffscreenView::draw(JCanvas* canvas, std::uint32_t flags)
{
    if (canvas != static_cast<JCanvas*>(m_offscreen)) {
        prepareOffscreen(canvas, getRect());
    }
    if (isVisible() && m_offscreen != nullptr && canvas != static_cast<JCanvas*>(m_offscreen)) {
        JView::draw(m_offscreen, flags);
        canvas->drawCanvas(m_offscreen, m_offscreenRect, m_copyOffset);
        return;
    }
    JView::draw(canvas, flags);
}
