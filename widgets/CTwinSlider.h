#pragma once

#include "platform/memapi/TMemProxy.h"
#include "widgets/CFader.h"
#include "widgets/DoubleBuffered.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRect>

class QMouseEvent;

// A low and a high value of two parameters (a bend range, a note or
// velocity limit) as two knobs on one track with a fill between them. Each
// value is held by a hidden fader bound to its own address; the twin draws
// both knobs and routes each event to one of them. Nothing keeps low below
// high: when the low knob lies right of the high one the fill covers both
// outer stretches. GUI thread.
class WIDGETS_API CTwinSlider : public TDoubleBuffered<QWidget>, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(QPixmap sliderImage READ sliderImage WRITE setSliderImage)
    Q_PROPERTY(QPixmap sliderBackImage READ sliderBackImage WRITE setSliderBackImage)
    Q_PROPERTY(QRect moveDomain READ moveDomain WRITE setMoveDomain)
    Q_PROPERTY(QRect fillRect READ fillRect WRITE setFillRect)
    Q_PROPERTY(QRect entireSliderSize READ entireSliderSize WRITE setEntireSliderSize)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(QString lowAddress READ lowAddress WRITE setLowAddress)
    Q_PROPERTY(QString highAddress READ highAddress WRITE setHighAddress)
    Q_PROPERTY(int fillColorAlpha READ fillColorAlpha WRITE setFillColorAlpha)
public:
    enum SLIDER_KIND { kLowSlider = 0, kHighSlider = 1 };

    explicit CTwinSlider(QWidget* parent = nullptr, const char* name = nullptr);
    ~CTwinSlider() override;

    void polish() override { setDoubleBufferUpdate(true); }
    void updateErasePixmap() { setDoubleBufferUpdate(true); }
    void repaintScreenPrimitive(QPainter& painter) override;

    void connectMemAPI() override;
    void disconnectMemAPI() override;
    QList<IMemAPI::TSingleAddress> getAddressList() const override;

    const QPixmap& sliderImage() const { return m_sliderImage; }
    void setSliderImage(const QPixmap& image);
    const QPixmap& sliderBackImage() const { return m_sliderBackImage; }
    void setSliderBackImage(const QPixmap& image) { m_sliderBackImage = image; }
    const QRect& moveDomain() const { return m_moveDomain; }
    void setMoveDomain(const QRect& rect);
    const QRect& fillRect() const { return m_fillRect; }
    void setFillRect(const QRect& rect) { m_fillRect = rect; }
    const QRect& entireSliderSize() const { return m_entireSliderSize; }
    void setEntireSliderSize(const QRect& rect);
    const QColor& fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color) { m_fillColor = color; }
    const QString& lowAddress() const { return m_lowAddress; }
    void setLowAddress(const QString& address);
    const QString& highAddress() const { return m_highAddress; }
    void setHighAddress(const QString& address);
    int fillColorAlpha() const { return m_fillColorAlpha; }
    void setFillColorAlpha(int alpha) { m_fillColorAlpha = alpha; }

    void setPrioritySlider(int kind);
    // The knob's left edge in twin coordinates; 0 for a null child.
    int getSliderPos(CSliderChild* child) const;
    void setBlankCursor(CSliderChild* child);
    void unsetBlankCursor(CSliderChild* child);

    CSliderChild* lowSlider() const { return m_low.data(); }
    CSliderChild* highSlider() const { return m_high.data(); }
    // The child that receives forwarded events.
    CSliderChild* prioritySlider() const;
    bool dragging() const { return m_dragging; }
    bool wheelTargetChosen() const { return m_wheelTarget; }

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void valueChangeLow();
    void valueChangeHigh();
    void valueChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A twin without its track size or knob picture takes no mouse.
    bool usable() const;
    // The information area: entireSliderSize, or the widget when that is empty.
    QRect informationArea() const;
    QRect knobRect(CSliderChild* child) const;
    void giveFocusTo(CSliderChild* child);
    void forward(CSliderChild* child, QMouseEvent* event);
    // The child whose knob's left edge is nearer to x; null on a tie.
    CSliderChild* nearerTo(int x) const;

    QPixmap m_sliderImage;
    QPixmap m_sliderBackImage;
    QRect m_moveDomain;
    QRect m_entireSliderSize;
    QColor m_fillColor = QColor(0, 0, 0, 0);
    int m_fillColorAlpha = 0;
    QRect m_fillRect;
    QString m_lowAddress;
    QString m_highAddress;
    QPointer<CSliderChild> m_low;
    QPointer<CSliderChild> m_high;
    bool m_dragging = false;
    bool m_wheelTarget = false;
};
