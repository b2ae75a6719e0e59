/*
 * Declares a knob that keeps its value in QAbstractSlider, with the angle, frame and drag state
 * held beside it. Wheel steps and values to be shown both enter through setValue(), so the
 * slider's range limits them alike. The angle limits are normalised when they are set, and span()
 * derives the sweep from them on demand, so there is no stored sweep to keep in step. Address,
 * undo and default-kind calls go straight on to TMemProxy. The tip and the notifiers are held
 * through QPointer, so they may be destroyed before the dial is.
 */
#pragma once

#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/BoundWidget.h"
#include "widgets/PointerWarp.h"
#include "widgets/widgets_export.h"

#include <QAbstractSlider>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>

// The value tip shown beside a dial.
class WIDGETS_API CDialTip : public QLabel {
    Q_OBJECT
public:
    explicit CDialTip(QWidget* parent);
    void takeText(const QString& text);
};

// The rotary knob: one frame of a knob strip per value, turned by the knob
// mode of the preferences (0 Circular, 1 Relative Circular, 2 Linear), with
// a fine mode while Shift is held. Angles are degrees clockwise from
// 12 o'clock. GUI thread.
class WIDGETS_API CDial : public TBoundWidget<QAbstractSlider> {
    Q_OBJECT
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(int disabledImageIndex READ disabledImageIndex WRITE setDisabledImageIndex)
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted)
    Q_PROPERTY(bool numberToolTip READ numberToolTip WRITE setNumberToolTip)
    Q_PROPERTY(double minimumDegree READ minimumDegree WRITE setMinimumDegree)
    Q_PROPERTY(double maximumDegree READ maximumDegree WRITE setMaximumDegree)
    Q_PROPERTY(int linearSpeed READ linearSpeed WRITE setLinearSpeed)
    Q_PROPERTY(bool highPrecision READ highPrecision WRITE setHighPrecision)
    Q_PROPERTY(double magnification READ magnification WRITE setMagnification)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString undoNamedAddressList READ undoNamedAddressList WRITE setUndoNamedAddressList)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    // Unscoped, so the values compare directly with the plain int in m_knobMode, whose initial 0
    // is Circular.
    enum KnobMode { Circular = 0, RelativeCircular = 1, Linear = 2 };

    explicit CDial(QWidget* parent = nullptr);
    ~CDial() override;

    // These three take plain positions instead of events and are virtual, so a subclass can
    // override a drag step apart from the Qt event handlers below.
    virtual void mousePress(const QPoint& p);
    virtual void mouseMove(const QPoint& p);
    virtual void mouseRelease();
    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override { connectFormB(); }
    void disconnectMemAPI() override { disconnectSingle(); }

    QPixmap combinedImage() const { return m_combinedImage; }
    void setCombinedImage(const QPixmap& image);
    int nSubImages() const { return m_nSubImages; }
    void setnSubImages(int count);
    int nImageCategories() const { return m_nImageCategories; }
    void setnImageCategories(int count);
    int disabledImageIndex() const { return m_disabledImageIndex; }
    void setDisabledImageIndex(int index);
    bool inverted() const { return m_inverted; }
    void setInverted(bool inverted);
    // No separate flag is kept: the property is true exactly while a tip object exists, and it
    // turns false by itself if the tip is destroyed elsewhere.
    bool numberToolTip() const { return !m_tip.isNull(); }
    void setNumberToolTip(bool on);
    double minimumDegree() const { return m_minimumDegree; }
    // The stored limit can differ from the argument: 270 becomes degreeModulate(450) - 180 = -90,
    // and 180 becomes -180. Only the field changes; no repaint is requested here.
    void setMinimumDegree(double degree) { m_minimumDegree = normaliseDegree(degree); }
    double maximumDegree() const { return m_maximumDegree; }
    void setMaximumDegree(double degree) { m_maximumDegree = normaliseDegree(degree); }
    int linearSpeed() const { return m_linearSpeed; }
    void setLinearSpeed(int speed) { m_linearSpeed = speed; }
    bool highPrecision() const { return m_highPrecision; }
    void setHighPrecision(bool on) { m_highPrecision = on; }
    double magnification() const { return m_magnification; }
    void setMagnification(double factor) { m_magnification = factor; }
    int tableId() const { return m_tableId; }
    void setTableId(int id) { m_tableId = id; }
    QString undoNamedAddressList() const { return m_undoList; }
    void setUndoNamedAddressList(const QString& list);
    // Counts list entries, not live notifiers: an entry whose object was deleted reads as null but
    // still takes up its place.
    int undoNotifierCount() const { return static_cast<int>(m_notifiers.size()); }
    int currentImage() const { return m_currentImage; }
    int knobMode() const { return m_knobMode; }
    bool fineMode() const { return m_fine; }
    CDialTip* tip() const { return m_tip.data(); }
    // Only sets the buffer flag; update() is not called here, so the repaint itself has to be
    // requested separately.
    void updateErasePixmap() { setDoubleBufferUpdate(true); }

    // [0, 360): a negative multiple of 360 gives 0.
    static double degreeModulate(double x);
    // mod360(x + 180) - 180, in [-180, 180).
    static double normaliseDegree(double x) { return degreeModulate(x + 180.0) - 180.0; }
    // The change per step of the Linear mode for a range.
    static double stepFactor(int range);
    // The sweep runs clockwise from the minimum to the maximum: -150 and 150 give 300, while 150
    // and -150 give -300 modulo 360 = 60. Equal ends give 0, not a full turn, and so do -180 and
    // 180, since the setters store both as -180.
    double span() const { return degreeModulate(m_maximumDegree - m_minimumDegree); }
    double degreeFromPosition(const QPoint& p) const;
    double degreeFromValue(int v) const;
    int valueFromDegree(double x) const;
    // The frame row of the current value; -1 when there is none to draw.
    int currentIndex() const;

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    // moc does not support Q_OBJECT in class templates, so these calls are declared again here as
    // slots of a concrete class, where the property lines above can also name them.
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void setCurrentImage(int id);
    virtual void valueChange(int value);
    virtual void updateDial();

signals:
    void memoryAPIValueChange(int value);
    void textualValueChange(const QString& text);

protected:
    void highPrecisionUpdate(bool on);
    // setValue() emits valueChanged only when the value differs, so showing the current value
    // again raises no signal.
    void showValue(int value) override { setValue(value); }
    // One wheel step is one unit of value. With a maximum of 127, value 126 and three steps ask
    // for 129 and end at 127.
    void wheelStep(int steps) override { setValue(value() + steps); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override { handleWheel(event); }
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Protected, so a subclass that overrides the virtual mouse functions can read and set the
    // drag state.
    bool m_dragging = false;

private:
    void fineCheck(Qt::KeyboardModifiers modifiers);
    QString displayText(int value) const;
    double linearDelta(const QPoint& p);
    void restorePointer();

    QPixmap m_combinedImage;
    int m_nSubImages = 1;
    int m_nImageCategories = 1;
    int m_disabledImageIndex = -1;
    bool m_inverted = false;
    // Both defaults already lie in the normalised range. They give a sweep of 300 degrees centred
    // on 12 o'clock and leave 60 degrees open at the bottom.
    double m_minimumDegree = -150.0;
    double m_maximumDegree = 150.0;
    int m_linearSpeed = 1;
    bool m_highPrecision = true;
    double m_magnification = 0.25;
    int m_tableId = 0;
    QString m_undoList;
    int m_currentImage = 0;
    int m_knobMode = 0;
    double m_relativeOffset = 0.0;
    double m_lastAngle = 0.0;
    QPoint m_lastPos;
    double m_accumulator = 0.0;
    int m_linearStart = 0;
    bool m_fine = false;
    bool m_fineChanged = false;
    double m_fineAngle = 0.0;
    bool m_cursorHidden = false;
    CPointerWarp m_warp;
    QPointer<CDialTip> m_tip;
    // Test each entry for null before use, since a QPointer clears itself when its notifier is
    // deleted.
    QList<QPointer<CSimpleNotifier>> m_notifiers;
};
