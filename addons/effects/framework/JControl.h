#pragma once

#include "addons/effects/framework/JDrawMixins.h"
#include "addons/effects/framework/JListener.h"
#include "addons/effects/framework/JPane.h"
#include "addons/effects/framework/JParameterStorage.h"

#include <cstdint>

// Key codes as the host widget assigns them.
namespace JKey {
enum : std::int32_t {
    End = 4,
    Home = 8,
    PageDown = 10,
    PageUp = 11,
    Left = 15,
    Up = 16,
    Right = 17,
    Down = 18,
};
}

// A pane that shows and edits one effect parameter (its tag is the
// parameter index). It holds a normalised value, reads its step, range and
// default from the parameter storage, and reports every change the user
// makes through its broadcaster to the GUI editor; it never stores its own
// new value but learns it back through setValueByTag. GUI thread.
class JControl : public JPane, public JBroadcaster {
public:
    JControl(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JControl() override;

    // Wheel and key stepping: moves by stepValue and reports when the value
    // changes.
    bool onMouseWheel(JEvent* event, const JPoint& point, std::int32_t steps, std::int32_t modifiers) override;
    bool onKeyDown(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                   std::uint32_t time) override;
    bool onKeyAux(JEvent* event, std::int32_t character, std::int32_t modifiers, std::int32_t keyCode,
                  std::uint32_t time) override;

    virtual void setParameterSource(JParameterStorageBase* storage);
    // tag -1 refreshes any control.
    virtual void refreshFromSource(std::int32_t tag);
    virtual void setValue(float value);
    virtual float getValue() const;
    virtual void setValueByTag(std::int32_t tag, float value);
    virtual bool resetEvent(JEvent* event, const JPoint& point, std::int32_t buttons, std::int32_t modifiers,
                            std::uint32_t time);
    virtual bool resetToDefault();
    virtual void setPlainValue(float plain);
    virtual float getPlainValue() const;
    virtual void setSwitch(bool on);
    virtual bool getSwitch() const;
    virtual void setPosition(std::int32_t position);
    virtual std::int32_t getPosition() const;
    virtual void setDefaultValue(float value);
    virtual float getDefaultValue() const;
    virtual void setStep(float step);
    // 0.01 while the step is 0.
    virtual float getStep() const;
    virtual void setMinimum(float minimum);
    virtual float getMinimum() const;
    virtual void setMaximum(float maximum);
    virtual float getMaximum() const;
    virtual void setConverters(const JParameterConverters& converters);
    virtual void setDisplayFunction(JDisplayFunction function);
    virtual void setToPlainFunction(JToPlainFunction function);
    virtual void setToNormalisedFunction(JToNormalisedFunction function);
    virtual void setResetModifierEnabled(bool enabled);
    virtual bool isResetModifier(std::int32_t modifiers) const;
    virtual void setFineModifierEnabled(bool enabled);
    virtual bool isFineModifier(std::int32_t modifiers) const;
    virtual void getDisplayTextForValue(float value, char* destination, std::int32_t length) const;
    virtual void getDisplayTextForPlain(float plain, char* destination, std::int32_t length) const;
    virtual float toPlain(float value) const;
    virtual float toNormalised(float plain) const;
    virtual float stepValue(float value, std::int32_t steps) const;

    JParameterStorageBase* parameterSource() const { return m_storage; }
    // The number of positions of a stepped control and its position index.
    std::int32_t positionCount() const;

protected:
    bool hasValidTag() const;
    // Reports a user change to the editor.
    void report(float value);
    bool stepBy(std::int32_t steps);

private:
    JParameterStorageBase* m_storage = nullptr;
    float m_value = 0.0f;
    float m_default = 0.0f;
    float m_step = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    JParameterConverters m_converters;
    bool m_fineEnabled = true;
    bool m_resetEnabled = true;
};

// A passive control that only shows a background; the mouse passes it by.
class JPicture : public JControl {
public:
    JPicture(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JPicture() override;
};

class JBitmapPicture : public JPicture, public JDrawBack {
public:
    JBitmapPicture(JGuiEditor* editor, const JRect& bounds, std::int32_t tag);
    ~JBitmapPicture() override;
    void drawNormal(JCanvas* canvas, std::uint32_t flags) override;
    void drawDisabled(JCanvas* canvas, std::uint32_t flags) override;
};

// A bitmap picture whose normal background is the bitmap at offset.
JBitmapPicture* newBitmapPicture(JGuiEditor* editor, const JRect& bounds, std::int32_t tag, JBitmap* bitmap,
                                 const JPoint& offset);
