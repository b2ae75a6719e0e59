#pragma once

#include "platform/memapi/IMemAPI.h"
#include "widgets/widgets_export.h"

#include <QAbstractSlider>
#include <QPoint>
#include <QRect>
#include <QSizePolicy>

class QTimer;

// The linear slider core: a QAbstractSlider whose knob runs along a slide
// range inside the widget. A click beside the knob acts as the user's
// slider-mode preference says (jump, knob only, approach, relative); Shift
// drags at a quarter of the resolution; the approach ramp walks the value
// towards the clicked point; relative dragging hides the pointer and holds
// it at the widget centre. Abstract: a derived class answers the flip and
// the display kind. GUI thread.
class WIDGETS_API CSlider : public QAbstractSlider {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int lineStep READ lineStep WRITE setLineStep)
    Q_PROPERTY(int tickInterval READ tickInterval WRITE setTickInterval)
    Q_PROPERTY(bool horDir READ horDir WRITE setHorDir)
    Q_PROPERTY(TickSetting tickmarks READ tickmarks WRITE setTickmarks)
    Q_PROPERTY(QRect slideRange READ slideRange WRITE setSlideRange)
    Q_PROPERTY(QRect entireSliderSize READ entireSliderSize WRITE setEntireSliderSize)
public:
    enum TickSetting { NoMarks = 0, Above = 1, Left = Above, Below = 2, Right = Below, Both = 3 };
    Q_ENUM(TickSetting)
    enum State { Idle = 0, Dragging = 1, SteppingUp = 2, SteppingDown = 3 };

    explicit CSlider(QWidget* parent = nullptr, const char* name = nullptr);
    CSlider(Qt::Orientation orientation, QWidget* parent, const char* name = nullptr);
    CSlider(int minValue, int maxValue, int pageStep, int value, Qt::Orientation orientation, QWidget* parent,
            const char* name = nullptr);
    ~CSlider() override;

    // Virtual operations, in this order.
    virtual void setOrientation(Qt::Orientation orientation);
    virtual void setTracking(bool enable);
    virtual void setPalette(const QPalette& palette);
    virtual QRect sliderRect() const;
    virtual void setTickmarks(TickSetting setting);
    virtual void setTickInterval(int interval);

public slots:
    virtual void setValue(int value);
    virtual void slideTimer() {}
    virtual void autoMovingMousemove(const QPoint& pos) { (void)pos; }

public:
    virtual int applyFlipedTransformation(int value, int lo, int hi) = 0;
    virtual int getSlideLength() const;
    virtual int getSlideThickness() const;
    virtual int available() const;
    virtual int tableId() const = 0;
    virtual int getRealPosition() const { return 0; }
    virtual void branchProcessingModeSlider(const QPoint& pos) { (void)pos; }
    virtual int getSlidermodeMemAPI() { return IMemAPI::KnobOnly; }
    virtual int positionFromValue(int value);
    virtual int valueFromPosition(int pos);

    // The range-control face over QAbstractSlider.
    int minValue() const { return minimum(); }
    int maxValue() const { return maximum(); }
    int lineStep() const { return singleStep(); }
    void setMinValue(int value) { setMinimum(value); }
    void setMaxValue(int value) { setMaximum(value); }
    void setLineStep(int step) { setSingleStep(step); }
    // Qt 3's integer rounding of a value to a pixel position and back.
    int positionFromValue(int value, int span) const;
    int valueFromPosition(int pos, int span) const;

    int tickInterval() const { return m_tickInterval; }
    TickSetting tickmarks() const { return m_tickmarks; }
    bool horDir() const { return m_horDir; }
    void setHorDir(bool forward) { m_horDir = forward; }
    QRect slideRange() const { return m_slideRange; }
    void setSlideRange(const QRect& range);
    QRect entireSliderSize() const { return m_entireSliderSize; }
    void setEntireSliderSize(const QRect& rect) { m_entireSliderSize = rect; }
    void setSliderMode(int mode) { m_sliderMode = mode; }
    int getSliderMode() const { return m_sliderMode; }
    void setUseBlankCursor(bool use) { m_useBlankCursor = use; }
    void setWidgetGlobalPos(const QPoint& pos) { m_widgetGlobalPos = pos; }
    QPoint widgetGlobalPos() const { return m_widgetGlobalPos; }
    void setSizePolicy(QSizePolicy policy);
    void setSizePolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical, bool heightForWidth = false);
    int sliderStart() const { return m_knobPos; }
    State tracking_state() const { return m_dragState; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void changePos(int pos);
    void alternativeDisplayBegin();
    void alternativeDisplayEnd();

public slots:
    void addStep() { triggerAction(SliderPageStepAdd); }
    void subtractStep() { triggerAction(SliderPageStepSub); }
    void addLine() { triggerAction(SliderSingleStepAdd); }
    void subtractLine() { triggerAction(SliderSingleStepSub); }
    void addPage() { addStep(); }
    void subtractPage() { subtractStep(); }

private slots:
    void repeatTimeout();

protected:
    // The range control's change handlers.
    virtual void valueChange();
    virtual void rangeChange();
    void sliderChange(SliderChange change) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

    void moveSlider(int pos);
    void resetState();
    void knobJump(const QPoint& p);
    void knobComenear(const QPoint& p);
    void knobRelative(const QPoint& p);
    void moveRamp();
    void calcPredictionPoint(int& atMax, int& atMin) const;
    bool isHighPrecisionAction(const QPoint& p, int atMax, int atMin) const;
    // The axis coordinate of a point.
    int axis(const QPoint& p) const { return orientation() == Qt::Horizontal ? p.x() : p.y(); }
    // A point relative to the slide range along the axis (when set).
    QPoint toSlideRange(const QPoint& p) const;
    bool slideRangeSet() const { return m_slideRange.width() != 0 && m_slideRange.height() != 0; }
    // The whole slider inside the widget, with its fallbacks.
    QRect sliderArea() const;
    bool relativeBlank() const { return m_sliderMode == IMemAPI::Relative && m_useBlankCursor; }
    QPoint screenCentre() const;
    // Runs the value handling for an unchanged value and re-emits it.
    void rerunValueChange();
    void setState(State state) { m_dragState = state; }

    bool isPressShift() const { return m_pressShift; }
    void setPressShift(bool on) { m_pressShift = on; }
    double getAddValue() const { return m_addValue; }
    void setAddValue(double value) { m_addValue = value; }
    bool getReadyHighPrecision() const { return m_readyHighPrecision; }
    void setReadyHighPrecision(bool on) { m_readyHighPrecision = on; }

    int m_tickInterval = 0;
    TickSetting m_tickmarks = NoMarks;
    int m_tickMarkOffset = 0;
    bool m_horDir = false;
    QRect m_slideRange;
    QRect m_entireSliderSize;
    int m_knobPos = 0;
    int m_knobValue = 0;
    int m_grabOffset = 0;
    State m_dragState = Idle;
    struct PressRecord {
        int pressValue = 0;
    };
    PressRecord* m_press = nullptr;
    QTimer* m_repeatTimer = nullptr;
    QTimer* m_rampTimer = nullptr;
    bool m_pressShift = false;
    bool m_readyHighPrecision = false;
    bool m_shiftReleased = false;
    double m_addValue = 0;
    double m_fineStartValue = 0;
    QPoint m_fineStartPoint;
    QPoint m_shiftPressPoint{-1, -1};
    int m_pressPos = 0;
    QPoint m_lastPointerPos{-1, -1};
    bool m_useBlankCursor = true;
    QPoint m_cursorReturnPos;
    QPoint m_warpOffset;
    QPoint m_widgetGlobalPos{-1, -1};
    QPoint m_rampTarget{-1, -1};
    bool m_rampActive = false;
    bool m_rampForward = true;
    int m_sliderMode = IMemAPI::KnobOnly;

    // (Re)starts the single-shot ramp timer that calls slideTimer.
    void startRampTimer(int ms);

private:
    void init();
};
