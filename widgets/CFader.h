#pragma once

#include "widgets/BoundWidget.h"
#include "widgets/CSlider.h"

#include <QColor>
#include <QPixmap>

// The parameter fader: a slider bound to one parameter, whose range comes
// from the parameter and whose value may map non-linearly to the knob
// position through the memory's fader conversions (linear when they fail).
// It draws itself from a knob image (or a film strip of the whole fader)
// into its double buffer and reports the display text of its value.
// Unbound it is a plain slider over 0..1023 that writes nothing.
class WIDGETS_API CFader : public TBoundWidget<CSlider> {
    Q_OBJECT
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(QPixmap thumbImage READ thumbImage WRITE setThumbImage)
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
    Q_PROPERTY(QPixmap stripPixmap READ stripPixmap WRITE setStripPixmap)
    Q_PROPERTY(bool flipValues READ flipValues WRITE setFlipValues)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(bool numberToolTip READ numberToolTip WRITE setNumberToolTip)
    Q_PROPERTY(bool stopCenterAbsolutely READ stopCenterAbsolutely WRITE setStopCenterAbsolutely)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(QRect knobSlider READ knobSlider WRITE setKnobSlider)
public:
    explicit CFader(QWidget* parent = nullptr, const char* name = nullptr);

    // CSlider's virtual operations.
    QRect sliderRect() const override;
    void slideTimer() override;
    void autoMovingMousemove(const QPoint& pos) override;
    int applyFlipedTransformation(int value, int lo, int hi) override;
    int getSlideLength() const override;
    int getSlideThickness() const override;
    int available() const override;
    int tableId() const override { return m_tableId; }
    int getRealPosition() const override;
    void branchProcessingModeSlider(const QPoint& pos) override;
    int getSlidermodeMemAPI() override;
    int positionFromValue(int value) override;
    int valueFromPosition(int pos) override;
    using CSlider::positionFromValue;
    using CSlider::valueFromPosition;

    // The bound-widget block.
    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;

    void connectMemAPI() override;
    void disconnectMemAPI() override { disconnectSingle(); }

    int nSubImages() const { return m_nSubImages; }
    bool flipValues() const { return m_flipValues; }
    bool numberToolTip() const { return m_numberToolTip; }
    bool stopCenterAbsolutely() const { return m_stopCenterAbsolutely; }
    void setStopCenterAbsolutely(bool on) { m_stopCenterAbsolutely = on; }
    QPixmap thumbImage() const { return m_thumbImage; }
    QPixmap pixmap() const { return m_pixmap; }
    QPixmap stripPixmap() const { return m_stripPixmap; }
    void setStripPixmap(const QPixmap& strip) { m_stripPixmap = strip; }
    QRect knobSlider() const { return m_knobSlider; }
    void setKnobSlider(const QRect& rect) { m_knobSlider = rect; }
    QColor focusColor() const { return QColor(); }
    void updateErasePixmap() { setDoubleBufferUpdate(true); }
    void valueChange_bridge() { valueChange(); }
    QSize sizeHint() const override;

signals:
    void textualValueChange(QString text);

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void setThumbImage(const QPixmap& image) { m_thumbImage = image; }
    void setFlipValues(bool flip) { m_flipValues = flip; }
    void setTableId(int id) { m_tableId = id; }
    void setFocusColor(const QColor&) {}
    void setNumberToolTip(bool on) { m_numberToolTip = on; }
    void setnSubImages(int count);
    void useDisabledImage(bool use);
    void emit_textualValueChange();
    void acceptNum(double value);
    void setPixmap(const QPixmap& pixmap);

protected:
    void valueChange() override;
    void showValue(int value) override { setValue(value); }
    int getCenterValue() const;
    // The knob's first frame, or knobSlider without a knob image (size only).
    QRect knobBase() const;

    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    // The area whose hovering shows the parameter's information.
    QRect informationArea() const;
    bool converting() const;

private:
    int m_nSubImages = 1;
    bool m_flipValues = false;
    bool m_useDisabledImage = false;
    bool m_numberToolTip = false;
    int m_tableId = 5;
    QPixmap m_thumbImage;
    QPixmap m_pixmap;
    QPixmap m_stripPixmap;
    QRect m_knobSlider;
    bool m_stopCenterAbsolutely = false;
};

// One of the twin slider's two hidden faders: the twin forwards its events
// to the child with priority through these public handlers.
class WIDGETS_API CSliderChild : public CFader {
    Q_OBJECT
public:
    explicit CSliderChild(QWidget* parent = nullptr, const char* name = nullptr)
        : CFader(parent, name)
    {
    }
    bool priority = false;

    void mousePressEvent(QMouseEvent* event) override { CSlider::mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override { CFader::mouseMoveEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { CSlider::mouseReleaseEvent(event); }
    void keyPressEvent(QKeyEvent* event) override { CSlider::keyPressEvent(event); }
    void keyReleaseEvent(QKeyEvent* event) override { CSlider::keyReleaseEvent(event); }
    void wheelEvent(QWheelEvent* event) override { CSlider::wheelEvent(event); }
    void focusOutEvent(QFocusEvent* event) override { CSlider::focusOutEvent(event); }
};
