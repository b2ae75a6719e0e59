#pragma once

#include "addons/effects/framework/JN4VWrapper.h"
#include "ui_KilnEditor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>

class CSimpleNotifier;
class IMemAPI;
class JEffect;
class JEvent;
class JGuiEditor;
class JN4VOnscreenCanvasImp;
class JN4VParameterStorage;
class JPane;
class QEnterEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QTimerEvent;
class QWheelEvent;

// The Qt widget in which one effect editor of the bitmap framework lives.
// It owns the wrapper (and through it the effect, its storage and its GUI
// editor), paints the editor from an off-screen canvas, turns Qt input
// into the framework's events, gives the editor idle time every 30 ms and
// ties the effect's parameters to the sixteen parameters of one effect
// block through watchers: a user's change is written to the memory with
// one undo step per gesture, and the memory's value comes back into the
// effect. Effect editor classes derive from it, build the framework's
// objects in their constructors and call setEditorSize. GUI thread only.
class KilnEditor : public QWidget, public Ui::KilnEditor, public JN4VWrapperHost {
    Q_OBJECT
public:
    static constexpr int kSlotCount = 16;
    // The idle period of the editor (ms).
    static constexpr int kIdleInterval = 30;

    explicit KilnEditor(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~KilnEditor() override;

    // Makes the canvas of that size, sizes the widget, starts the idle
    // timer and takes click focus.
    virtual void setEditorSize(int width, int height);
    virtual void releaseCanvas();
    // The document's memory (null detaches); the storage reads ranges and
    // texts through it.
    virtual void setMemAPI(IMemAPI* memory);
    // The watcher of binding slot 0..15 (null unbinds); other slots are
    // ignored. A changed range refreshes that parameter's controls.
    virtual void setNotifier(int slot, CSimpleNotifier* notifier);
    // A user's change of a bound parameter: written through the slot's
    // watcher, with an undo step when a new gesture starts.
    void writeParameter(std::int32_t slot, std::int32_t value) override;
    // The memory's value of a slot, into the effect.
    virtual void parameterChanged(int slot, int value);
    // Shows or hides the information of the bound control under the mouse.
    virtual void showParameterInformation(bool mouseInside);

    IMemAPI* memAPI() const { return m_memapi; }
    CSimpleNotifier* notifier(int slot) const;
    JN4VWrapper& wrapper() { return m_wrapper; }
    JGuiEditor* guiEditor() const { return m_guiEditor; }
    JN4VParameterStorage* storage() const { return m_storage; }
    // The id of the idle timer (0 before setEditorSize).
    int idleTimerId() const { return m_timerId; }
    // The slot whose information is shown, -1 for none.
    int shownInformation() const { return m_infoIndex; }

    // The J key code of a Qt key (0 for keys the editor does not know).
    static std::int32_t keyCode(int qtKey);
    // The J modifier bits (1 Shift, 2 Control, 4 Alt, 8 Meta) of Qt's.
    static std::int32_t modifierBits(Qt::KeyboardModifiers modifiers);
    // The J button bits (1 left, 2 middle, 4 right) of Qt's.
    static std::int32_t buttonBits(Qt::MouseButtons buttons);
    // The J dial mode of a knob mode preference, the J slider mode of a
    // slider mode preference.
    static std::int32_t dialModeFor(int knobPreference);
    static std::int32_t sliderModeFor(int sliderPreference);

public slots:
    virtual void languageChange();
    virtual void parameter1Changed(int value);
    virtual void parameter2Changed(int value);
    virtual void parameter3Changed(int value);
    virtual void parameter4Changed(int value);
    virtual void parameter5Changed(int value);
    virtual void parameter6Changed(int value);
    virtual void parameter7Changed(int value);
    virtual void parameter8Changed(int value);
    virtual void parameter9Changed(int value);
    virtual void parameter10Changed(int value);
    virtual void parameter11Changed(int value);
    virtual void parameter12Changed(int value);
    virtual void parameter13Changed(int value);
    virtual void parameter14Changed(int value);
    virtual void parameter15Changed(int value);
    virtual void parameter16Changed(int value);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Moves the editor's clock on (tests of the gesture timing).
    void advanceClock(qint64 milliseconds) { m_clockOffset += milliseconds; }

    // Borrowed from the wrapper; set by the effect editor class.
    JEffect* m_effect = nullptr;
    JN4VParameterStorage* m_storage = nullptr;
    JGuiEditor* m_guiEditor = nullptr;

private:
    // The framework's view of one Qt event, built on the stack.
    class EventScope;
    friend class EventScope;

    void takeCursorPosition();
    // Redraws when the editor needs it.
    void updateIfNeeded();
    // The slot bound to the control's parameter (-1 for none).
    int slotOfPane(const JPane* pane) const;
    // The storage refreshes the parameter's range; a change refreshes its
    // controls.
    void refreshRange(int slot);
    void startGesture(std::int32_t eventTime);
    void endGesture();
    void hideInformation();
    void passModes();

    JN4VOnscreenCanvasImp* m_canvas = nullptr;
    bool m_mouseInside = false;
    QElapsedTimer m_clock;
    qint64 m_clockOffset = 0;
    int m_mouseX = 0;
    int m_mouseY = 0;
    std::int32_t m_buttons = 0;
    std::int32_t m_modifiers = 0;
    std::int32_t m_lastEventTime = 0;
    std::int32_t m_knobModeSent = -1;
    std::int32_t m_sliderModeSent = -1;
    IMemAPI* m_memapi = nullptr;
    std::array<QPointer<CSimpleNotifier>, kSlotCount> m_notifiers{};
    std::array<QMetaObject::Connection, kSlotCount> m_notifierDeaths{};
    int m_infoIndex = -1;
    int m_lastWrittenIndex = -1;
    std::int32_t m_gestureUntil = 0;
    int m_timerId = 0;
    JN4VWrapper m_wrapper;
};
