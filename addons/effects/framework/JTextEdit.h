/*
 * Declares a control that shows a value as text and lets the user change it by dragging, wheel and
 * keys, together with the two helpers it points to. A back-end has its own begin, finish, mouse,
 * key and draw calls for a text entry, and an analyzer turns typed text into a number. The control
 * keeps the shown text and the state of a drag itself, so it still works as a value display when
 * the back-end never opens an entry. The two classes at the end add the drawing.
 */
#pragma once

#include "addons/effects/framework/JControl.h"
#include "addons/effects/framework/JDrawMixins.h"

#include <cstdint>

class JTextEdit;

// Checks and reads a typed number.
class JTextAnalyzer {
public:
    virtual ~JTextAnalyzer();
    // May rewrite the string in place.
    virtual bool check(char* text) = 0;
    virtual float parse(const char* text) = 0;
};

// Numbers with an optional last suffix n (one millionth), m, k or M;
// blanks are removed before checking.
class JTextAnalyzerReal : public JTextAnalyzer {
public:
    ~JTextAnalyzerReal() override;
    bool check(char* text) override;
    // With the suffixes above, 5n reads as 0.000005, because n means a millionth here and not the
    // SI billionth.
    float parse(const char* text) override;
};

// The text-entry back-end of a text edit.
class JTextEditImp {
public:
    virtual ~JTextEditImp();
    virtual void setOwner(JTextEdit* owner);
    virtual void setEditText(const char* text) = 0;
    virtual void getEditText(char* destination, std::int32_t length) const = 0;
    virtual bool beginEdit(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                           std::uint32_t time) = 0;
    virtual bool finishEdit(bool accept) = 0;
    virtual bool isEditing() const = 0;
    virtual void drawEdit(JCanvas* canvas, std::uint32_t flags) = 0;
    virtual void drawEditDisabled(JCanvas* canvas, std::uint32_t flags) = 0;
    virtual bool editMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                               std::uint32_t time) = 0;
    virtual bool editMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                                std::uint32_t time) = 0;
    virtual bool editMouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                             std::uint32_t time) = 0;
    virtual bool editKeyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                             std::uint32_t time) = 0;
    virtual bool editKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                            std::uint32_t time) = 0;
    virtual bool editKeyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                           std::uint32_t time) = 0;
    virtual void editIdle() = 0;

protected:
    // Starts as null, so a back-end that uses it needs setOwner to have been called first.
    JTextEdit* m_owner = nullptr;
};

// This system's back-end: it never starts an entry, so a text edit is a
// value display that is dragged, wheeled and stepped.
class JN4VTextEditImp : public JTextEditImp {
public:
    ~JN4VTextEditImp() override;
    void setEditText(const char* text) override;
    void getEditText(char* destination, std::int32_t length) const override;
    bool beginEdit(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                   std::uint32_t time) override;
    bool finishEdit(bool accept) override;
    bool isEditing() const override;
    void drawEdit(JCanvas* canvas, std::uint32_t flags) override;
    void drawEditDisabled(JCanvas* canvas, std::uint32_t flags) override;
    bool editMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                       std::uint32_t time) override;
    bool editMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                        std::uint32_t time) override;
    bool editMouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                     std::uint32_t time) override;
    bool editKeyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                     std::uint32_t time) override;
    bool editKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                    std::uint32_t time) override;
    bool editKeyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                   std::uint32_t time) override;
    void editIdle() override;
};

// A control that shows its value as text and is dragged vertically like a
// fader (pointer hidden), wheeled and stepped with keys. GUI thread.
class JTextEdit : public JControl {
public:
    // Bits, not alternatives: both together make 3, so a flag is tested with & and a further one
    // would have to be 4.
    enum EditFlag : std::int32_t { TextEntry = 1, VerticalDrag = 2 };
    using EditFormatter = void (*)(float plain, char* destination);

    JTextEdit(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JTextEdit() override;

    void draw(JCanvas* canvas, std::uint32_t flags) override;
    bool isMouseEnabled() const override;
    bool onMouseDown(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                     std::uint32_t time) override;
    bool onMouseMoved(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                      std::uint32_t time) override;
    bool onMouseUp(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                   std::uint32_t time) override;
    bool onKeyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                   std::uint32_t time) override;
    bool onKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                  std::uint32_t time) override;
    bool onKeyUp(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                 std::uint32_t time) override;
    bool onMouseDownHook(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                         std::uint32_t time) override;
    void onEndEdit(bool accept) override;
    void onIdle(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                std::uint32_t time) override;

    // Takes an integer and not an EditFlag because joining two flags with | gives an integer,
    // which C++ does not turn back into the enum by itself.
    virtual void setEditFlags(std::int32_t flags);
    virtual std::int32_t getEditFlags() const;
    // At most 255 characters are kept.
    virtual void setText(const char* text);
    // Copies at most length characters and terminates at destination[length].
    virtual void getText(char* destination, std::int32_t length) const;
    virtual void updateText();
    // Takes ownership; deletes the previous analyzer.
    virtual void setAnalyzer(JTextAnalyzer* analyzer);
    // The formatter is told no buffer length, so it must keep its text short enough by itself. As
    // a plain function pointer it carries no state; a lambda fits only if it captures nothing.
    virtual void setEditFormatter(EditFormatter formatter);
    virtual float getDragScale() const;
    virtual float verticalDrag(JEvent* event, const JPoint& point);
    // Takes a writable buffer because an analyzer's check may rewrite the text, so a string
    // literal cannot be passed.
    virtual bool checkText(char* text);
    virtual float parseText(const char* text);
    virtual void formatForEdit(float value, char* destination, std::int32_t length) const;
    virtual void editFormat(float plain, char* destination, std::int32_t length) const;

    JTextEditImp* editImp() const { return m_imp; }

protected:
    // Points into the control's own buffer, so it is valid only while the control lives and does
    // not keep an old text; getText gives a copy.
    const char* text() const { return m_text; }

private:
    // False without a back-end, so callers need no null test of their own before asking.
    bool isEditing() const { return m_imp != nullptr && m_imp->isEditing(); }

    JTextEditImp* m_imp = nullptr;
    // Owned by the control: an analyzer must come from new and must not be given to two controls,
    // which would both delete it.
    JTextAnalyzer* m_analyzer = nullptr;
    EditFormatter m_formatter = nullptr;
    std::int32_t m_flags = TextEntry | VerticalDrag;
    // Room for 255 characters and the terminator. All zero at the start, so the text is empty and
    // terminated before the first setText. Copying all of it with getText and length 255 takes a
    // destination of 256.
    char m_text[256] = {};
    bool m_fine = false;
    float m_fineFactor = 0.25f;
    float m_startValue = 0.0f;
    JPoint m_lastPoint;
    std::int32_t m_accumulator = 0;
    bool m_cursorShown = true;
    JPoint m_pressPoint;
};

// The draw call is overridden in JTextEdit; this class overrides only the normal and disabled
// pictures and brings in background and text drawing through the two mixins.
class JDrawTextEdit : public JTextEdit, public JDrawBack, public JDrawText {
public:
    JDrawTextEdit(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JDrawTextEdit() override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;
    void drawDisabled(JCanvas* canvas, std::uint32_t flags) override;
};

// Built like the class above, but with the font mixin and a text rectangle that can differ from
// the control's own.
class JFontTextEdit : public JTextEdit, public JDrawBack, public JDrawFont {
public:
    JFontTextEdit(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JFontTextEdit() override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;
    void drawDisabled(JCanvas* canvas, std::uint32_t flags) override;
    // Relative to the top-left; all zero: the draw rectangle.
    virtual void setTextRect(const JRect& rect);
    virtual JRect getTextRect() const;

private:
    // Kept relative, so it needs no change when the control moves: {2, 1, 30, 9} in a control
    // whose top-left is 10, 10 means {12, 11, 40, 19}.
    JRect m_textRect;
};
