/*
 * Presents a bank of sliders to Qt as one QAbstractSlider, while the real values sit in a list
 * beside the base class's own single value. The base supplies range and steps; the properties
 * supply pictures and geometry, and drawing and hit testing have their own lists of rectangles.
 * Changes come in through the event handlers, the preset slots and process(), and go out through
 * the notifiers' addresses and sliderValueChanged. The inline property setters only store or
 * forward their argument, so none of them lays out the sliders itself.
 */
#pragma once

#include "platform/memapi/TMemProxy.h"
#include "widgets/DoubleBuffered.h"
#include "widgets/widgets_export.h"

#include <QAbstractSlider>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>

class CSimpleNotifier;

// A row of up to 16 vertical sliders, one per named address (a part's user
// LFO wave, an effect's band gains), set one by one, by drawing across them,
// or by a straight line drawn with Shift. Optional auxiliary lines join the
// values as steps or ramps, the last one wrapping back to the first, and
// presets fill every slider at once. One range serves all sliders; values
// and addresses are paired by index. GUI thread.
class WIDGETS_API CPluralSliders : public TDoubleBuffered<QAbstractSlider>, public TMemProxy {
    Q_OBJECT
public:
    // The numbers combine as bits: kUp | kDown is 1 | 2 = 3, which is kUpandDown.
    // sliderSlopeChange() and slopeChanged() carry the slope as a plain int, so renumbering would
    // change what connected code receives without a compile error.
    enum SLIDERSLOPE { kOff = 0, kUp = 1, kDown = 2, kUpandDown = 3 };
    Q_ENUM(SLIDERSLOPE)
    static constexpr int kMaxSliders = 16;

private:
    // Qt looks properties up by their text name at run time, so renaming one breaks forms or
    // setProperty() calls that use it without any compile error. None has a NOTIFY signal, so a
    // change through a setter is not announced as a property change.
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int lineStep READ lineStep WRITE setLineStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(int sliderCount READ sliderCount WRITE setSliderCount)
    Q_PROPERTY(int sliderInterval READ sliderInterval WRITE setSliderInterval)
    Q_PROPERTY(QPixmap sliderImage READ sliderImage WRITE setSliderImage)
    Q_PROPERTY(QPixmap sliderBackImage READ sliderBackImage WRITE setSliderBackImage)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(QColor firstAuxLineColor READ firstAuxLineColor WRITE setFirstAuxLineColor)
    Q_PROPERTY(QPoint startSliderPoint READ startSliderPoint WRITE setStartSliderPoint)
    Q_PROPERTY(QRect sliderRect READ sliderRect WRITE setSliderRect)
    Q_PROPERTY(QRect sliderRange READ sliderRange WRITE setSliderRange)
    Q_PROPERTY(QRect knobSlider READ knobSlider WRITE setKnobSlider)
    Q_PROPERTY(bool flipValues READ flipValues WRITE setFlipValues)
    Q_PROPERTY(bool isDrawAuxiliaryLine READ isDrawAuxiliaryLine WRITE setIsDrawAuxiliaryLine)
    Q_PROPERTY(SLIDERSLOPE sliderSlope READ sliderSlope WRITE setSliderSlope)

public:
    explicit CPluralSliders(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPluralSliders() override;

    // The count shown is bounded by what this lays out, and the geometry setters only store, so
    // rectangles, spacing and count belong in place before it runs.
    void polish() override;
    void updateErasePixmap() { setDoubleBufferUpdate(true); }
    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override;
    void disconnectMemAPI() override;
    QList<IMemAPI::TSingleAddress> getAddressList() const override;

    // The step count of a step selector position, and back.
    static int getSliderCount(int type);

    int minValue() const { return minimum(); }
    // Qt keeps the range valid by moving the other end: with a range of 0 to 99, a minimum of 200
    // gives 200 to 200, and a later maximum of 300 gives 200 to 300. Setting both ends in either
    // order therefore reaches the wanted range. This call does not itself clamp the entries of
    // m_sliderValues.
    void setMinValue(int value) { setMinimum(value); }
    int maxValue() const { return maximum(); }
    void setMaxValue(int value) { setMaximum(value); }
    int lineStep() const { return singleStep(); }
    void setLineStep(int step) { setSingleStep(step); }
    int sliderCount() const { return m_sliderCount; }
    // Stored as given, even above kMaxSliders or below zero. Loops over the lists should take
    // their bound from shownCount(), not from sliderCount().
    void setSliderCount(int count) { m_sliderCount = count; }
    int sliderInterval() const { return m_sliderInterval; }
    void setSliderInterval(int pixels) { m_sliderInterval = pixels; }
    const QPixmap& sliderImage() const { return m_sliderImage; }
    void setSliderImage(const QPixmap& image) { m_sliderImage = image; }
    const QPixmap& sliderBackImage() const { return m_sliderBackImage; }
    void setSliderBackImage(const QPixmap& image) { m_sliderBackImage = image; }
    const QColor& lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color) { m_lineColor = color; }
    const QColor& firstAuxLineColor() const { return m_firstAuxLineColor; }
    void setFirstAuxLineColor(const QColor& color) { m_firstAuxLineColor = color; }
    QPoint startSliderPoint() const { return m_startSliderPoint; }
    void setStartSliderPoint(const QPoint& point) { m_startSliderPoint = point; }
    const QRect& sliderRect() const { return m_sliderRect; }
    void setSliderRect(const QRect& rect) { m_sliderRect = rect; }
    const QRect& sliderRange() const { return m_sliderRange; }
    void setSliderRange(const QRect& rect) { m_sliderRange = rect; }
    const QRect& knobSlider() const { return m_knobSlider; }
    void setKnobSlider(const QRect& rect) { m_knobSlider = rect; }
    bool flipValues() const { return m_flipValues; }
    void setFlipValues(bool flip) { m_flipValues = flip; }
    bool isDrawAuxiliaryLine() const { return m_drawAuxiliaryLine; }
    void setIsDrawAuxiliaryLine(bool draw) { m_drawAuxiliaryLine = draw; }
    SLIDERSLOPE sliderSlope() const { return m_sliderSlope; }
    void setSliderSlope(SLIDERSLOPE slope) { m_sliderSlope = slope; }

    const QList<int>& sliderValues() const { return m_sliderValues; }
    const QList<QRect>& sliderRects() const { return m_sliderRects; }
    const QList<QRect>& hitRects() const { return m_hitRects; }
    const QList<QRect>& domains() const { return m_domains; }
    QList<CSimpleNotifier*> notifiers() const;
    // The sliders shown and handled: sliderCount within what polish laid out.
    int shownCount() const;
    // Seeds the widget's own pseudo-random source (seeded from the time at
    // construction).
    void seedRandom(std::uint32_t seed) { m_random = seed; }
    // The next pseudo-random integer, 0 ... 32767.
    int nextRandom();
    bool lineMode() const { return m_lineMode; }

public slots:
    void setNamedAddress(const QString& str) override;
    // Declaring this and its neighbours as slots here enters them in this class's meta-object, so
    // they can be connected by name; the work stays in TMemProxy.
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int numDefault) override { TMemProxy::setNumDefaultKind(numDefault); }
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void valueChange(bool singleShot);
    void valueChange() { valueChange(false); }
    void sliderRandom();
    void sliderStepChange(int type);
    void sliderSlopeChange(int type);
    void sliderAll63();
    void sliderDefault();
    void sliderAllMinus64();
    void sliderSawup();
    void sliderSawdown();
    void sliderEvenstep();
    void sliderOddstep();
    void sliderUpdate();

signals:
    // A reference to the widget's own list: connect directly, never queued.
    void sliderValueChanged(QList<int>& values);
    void slopeChanged(int slope);
    void stepChanged(int step);

protected:
    static int arrayNoAcquiredFromSliderCount(int count);
    // Only the height of sliderRange counts: a top of 10 and a bottom of 109 give 100 pixels. A
    // default QRect has height 0, so code that divides by this must allow for a range not yet set.
    int available() const { return m_sliderRange.height(); }
    int valueFromPosition(int position) const;
    int applyFlipedTransformation(int value, int lo, int hi) const;
    static int flipedPosition(int value, int lo, int hi);
    int drawLinePositionFromValue(int value) const;
    int incDecMouseKeyParam(int value, int delta) const;
    int getNumber(const QPoint& point) const;
    static int getDomainPosition(const QList<QRect>& rects, const QPoint& point);
    // Odd domain numbers are sliders and even ones are not: 1 and 3 pass, 0 and 2 fail. In C++ -1
    // % 2 is -1, which also passes, so a negative "not found" number has to be sorted out before
    // this test.
    static bool isPositionSlider(int domain) { return domain % 2 != 0; }
    bool isSliderReact(const QPoint& p1, const QPoint& p2, const int* thresholds) const;
    void infoState(const QPoint& point);
    void moveSlider(const QPoint& point);
    void arrangesOnLine(const QPoint& p1, const QPoint& p2);
    // Writes every value through its notifier's address.
    void setValue();
    void sliderEvenOdd(bool even);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Integer division drops the odd pixel: a knob 15 high gives 7. An unset knob rectangle gives
    // 0.
    int halfKnob() const { return m_knobSlider.height() / 2; }
    // The hit area holding point among the shown sliders, or -1.
    int hitSlider(const QPoint& point) const;
    // Asks for an undo snapshot before a preset, when undo is on.
    bool beginPreset();
    int rangeMin(int index) const;
    int rangeMax(int index) const;
    // Writes one slider's new value when it differs.
    void setOne(int index, int value);
    void redraw();

    int m_sliderCount = 0;
    int m_sliderInterval = 0;
    QPoint m_startSliderPoint;
    QRect m_sliderRect;
    QRect m_sliderRange;
    QRect m_knobSlider;
    QPixmap m_sliderImage;
    QPixmap m_sliderBackImage;
    QColor m_lineColor = QColor(255, 153, 0);
    QColor m_firstAuxLineColor = QColor(153, 51, 0);
    bool m_flipValues = false;
    SLIDERSLOPE m_sliderSlope = kOff;
    bool m_drawAuxiliaryLine = true;
    // A QPointer turns null when its notifier is destroyed, but the entry stays in the list, so
    // the index pairing holds. Test an entry before using it.
    QList<QPointer<CSimpleNotifier>> m_notifiers;

protected:
    // Protected, so a subclass can write entries directly. Such a write bypasses setOne() and
    // setValue(): by itself it neither reaches an address nor emits sliderValueChanged.
    QList<int> m_sliderValues;

private:
    QList<QRect> m_sliderRects;
    QList<QRect> m_hitRects;
    QList<QRect> m_domains;
    bool m_pressed = false;
    bool m_lineMode = false;
    // These points start at -1, -1, outside the widget, because a default QPoint is 0, 0 and that
    // is a real pixel in the top left corner.
    QPoint m_currentPoint{-1, -1};
    QPoint m_lastPoint{-1, -1};
    QPoint m_lineStart{-1, -1};
    QPoint m_lineEnd{-1, -1};
    QPoint m_infoPoint{0, 0};
    bool m_updatePending = false;
    std::uint32_t m_random = 1;
};
