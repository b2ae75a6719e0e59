#pragma once

#include "addons/effects/framework/JCollections.h"
#include "addons/effects/framework/JGeometry.h"

#include <cstdint>

class JCanvas;
class JEvent;
class JGuiEditor;
class JOffscreenCanvas;
class JView;

// Button bits as the host delivers them, and the double-click bit that
// mouseDown adds; modifier bits.
namespace JInput {
enum : std::int32_t { Left = 1, Middle = 2, Right = 4, DoubleClick = 8 };
enum : std::int32_t { Shift = 1, Control = 2, Alt = 4, Meta = 8 };
} // namespace JInput

// Everything of an effect editor's picture that has bounds. Keeps the
// geometry and the visible, dirty, enabled and mouse-enabled flags, decides
// what to redraw, finds the pane under the pointer and turns window-level
// input into local handlers whose points are in the parent's frame (the
// frame of the bounds). Times are the host's milliseconds. GUI thread.
class JPane {
public:
    JPane(JGuiEditor* editor, const JRect& bounds, std::int32_t tag = -2);
    // Leaves its parent view.
    virtual ~JPane();
    JPane(const JPane&) = delete;
    JPane& operator=(const JPane&) = delete;

    virtual void unusedPaneCall();
    virtual JGuiEditor* getEditor() const;
    virtual void setParent(JView* parent);
    virtual JView* getParent() const;
    // Marks the pane dirty when anything changes.
    virtual void setRect(const JRect& bounds);
    virtual JRect getRect() const;
    virtual void moveTo(const JPoint& topLeft);
    virtual JPoint getTopLeft() const;
    // The window position of the parent frame's origin.
    virtual JPoint getParentOffset() const;
    virtual void setTag(std::int32_t tag);
    virtual std::int32_t getTag() const;
    // update: an all-zero rectangle means none.
    virtual void drawIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update);
    virtual void draw(JCanvas* canvas, std::uint32_t flags);
    // Window-level input; point in window coordinates.
    virtual bool mouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time);
    virtual bool mouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time);
    virtual bool mouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time);
    virtual bool mouseWheel(JEvent* event, const JPoint& point, std::int32_t steps, std::int32_t modifiers);
    virtual bool keyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                         std::uint32_t time);
    virtual bool keyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                        std::uint32_t time);
    virtual bool keyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                       std::uint32_t time);
    virtual bool mouseDownHook(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                               std::uint32_t time);
    virtual void endEdit(bool accept);
    virtual void mouseEnter(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time);
    virtual void mouseLeave(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time);
    virtual void hostNotify();
    virtual void idle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time);
    virtual bool intersectsUpdate(JCanvas* canvas, std::uint32_t flags, const JRect& update) const;
    virtual JPane* hitTest(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time);
    virtual void show();
    virtual void hide();
    // tag -1 matches every pane.
    virtual void showByTag(std::int32_t tag);
    virtual void hideByTag(std::int32_t tag);
    // Own flag and every ancestor's.
    virtual bool isVisible() const;
    virtual void setDirty(bool dirty);
    virtual void setDirtyByTag(std::int32_t tag, bool dirty);
    // Own flag, else the parent's.
    virtual bool isDirty() const;
    virtual void setEnabled(bool enabled);
    virtual void setEnabledByTag(std::int32_t tag, bool enabled);
    virtual bool isEnabled() const;
    // Offsets from the bounds' top-left; all zero: the bounds.
    virtual void setDrawRect(const JRect& offsets);
    // In the parent's frame.
    virtual JRect getDrawRect() const;
    virtual void setMouseEnabled(bool enabled);
    virtual void setMouseEnabledByTag(std::int32_t tag, bool enabled);
    virtual bool isMouseEnabled() const;
    virtual void setMouseRect(const JRect& offsets);
    virtual JRect getMouseRect() const;
    virtual void drawNormal(JCanvas* canvas, std::uint32_t flags);
    virtual void drawDisabled(JCanvas* canvas, std::uint32_t flags);
    // Local handlers: point in the parent's frame; true when handled.
    virtual bool onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                             std::uint32_t time);
    virtual bool onMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                              std::uint32_t time);
    virtual bool onMouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time);
    virtual bool onMouseWheel(JEvent* event, const JPoint& point, std::int32_t steps, std::int32_t modifiers);
    virtual bool onKeyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                           std::uint32_t time);
    virtual bool onKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                          std::uint32_t time);
    virtual bool onKeyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                         std::uint32_t time);
    virtual bool onMouseDownHook(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                                 std::uint32_t time);
    virtual void onEndEdit(bool accept);
    virtual void onMouseEnter(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                              std::uint32_t time);
    virtual void onMouseLeave(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                              std::uint32_t time);
    virtual void onIdle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                        std::uint32_t time);
    // rect in the parent's frame.
    virtual bool overlapsRect(JCanvas* canvas, std::uint32_t flags, const JRect& rect) const;
    // 1 when the local point lies in the mouse rectangle, else 0.
    virtual std::int32_t hitKind(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                                 std::uint32_t time);

    bool isDoubleClick() const { return m_doubleClick; }

protected:
    // The window point in the parent's frame, with the event's origin set
    // to that frame (the caller holds a JEventStateSt).
    JPoint translate(JEvent* event, const JPoint& point) const;
    std::int32_t withDoubleClickBit(std::int32_t buttons) const;

private:
    JRect offsetRect(const JRect& offsets) const;

    JGuiEditor* m_editor;
    JView* m_parent = nullptr;
    JRect m_bounds;
    std::int32_t m_tag;
    bool m_visible = true;
    bool m_dirty = true;
    bool m_enabled = true;
    bool m_mouseEnabled = true;
    JRect m_drawOffsets;
    JRect m_mouseOffsets;
    std::uint32_t m_lastClickTime = 0;
    bool m_doubleClick = false;
};

// A pane with children, whose bounds are in the view's frame (origin at the
// view's top-left). Children paint in insertion order, so later ones paint
// over earlier ones; removing a child never deletes it.
class JView : public JPane {
public:
    JView(JGuiEditor* editor, const JRect& bounds, std::int32_t tag = -2);
    // Its children forget it.
    ~JView() override;

    void drawIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update) override;
    void draw(JCanvas* canvas, std::uint32_t flags) override;
    // The child added last first; never the view itself.
    JPane* hitTest(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                   std::uint32_t time) override;

    virtual bool addChild(JPane* child);
    virtual bool removeChild(JPane* child);
    virtual void removeAllChildren();
    virtual bool hasChild(const JPane* child) const;
    virtual std::int32_t childCount() const;
    virtual JPoint getChildOrigin() const;
    virtual void sizeToChildren();
    virtual void drawChildIfNeeded(JPane* child, JCanvas* canvas, std::uint32_t flags, const JRect& update);
    virtual void drawChildrenIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update);
    virtual void drawChild(JPane* child, JCanvas* canvas, std::uint32_t flags);
    virtual void drawChildren(JCanvas* canvas, std::uint32_t flags);

    JPane* childAt(std::int32_t index) const { return m_children.atOrNull(index); }

private:
    JTemplatePaneCollection<JPane> m_children;
};

// A view that renders its subtree into a cached off-screen canvas and copies
// the whole cached picture every time it draws.
class JOffscreenView : public JView {
public:
    JOffscreenView(JGuiEditor* editor, const JRect& bounds, std::int32_t tag = -2);
    ~JOffscreenView() override;

    void drawIfNeeded(JCanvas* canvas, std::uint32_t flags, const JRect& update) override;
    void draw(JCanvas* canvas, std::uint32_t flags) override;

    virtual void prepareOffscreen(JCanvas* canvas, const JRect& rect);
    virtual void releaseOffscreen();

    JOffscreenCanvas* offscreenCanvas() const { return m_offscreen; }

private:
    JOffscreenCanvas* m_offscreen = nullptr;
    JRect m_offscreenRect;
    JPoint m_copyOffset;
};
