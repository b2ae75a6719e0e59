/*
 * Declares a slider whose value is held by QAbstractSlider alone: input handlers change it,
 * valueChange() passes it to the bound parameter, and painting reads it back. The members hold the
 * picture strip and the state of one drag.
 */
#pragma once

#include "widgets/BoundWidget.h"
#include "widgets/PointerWarp.h"
#include "widgets/widgets_export.h"

#include <QAbstractSlider>
#include <QPixmap>

// A value shown as one picture of a strip (one picture per value) and
// changed by a vertical drag with a hidden pointer, or by the wheel. GUI
// thread.
class WIDGETS_API CPixmapSlider : public TBoundWidget<QAbstractSlider> {
    Q_OBJECT
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    explicit CPixmapSlider(QWidget* parent = nullptr);
    ~CPixmapSlider() override;

    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override { connectFormA(); }
    void disconnectMemAPI() override { disconnectSingle(); }

    QPixmap combinedImage() const { return m_combinedImage; }
    void setCombinedImage(const QPixmap& image);
    int nSubImages() const { return m_nSubImages; }
    void setnSubImages(int count);
    int tableId() const { return m_tableId; }
    void setTableId(int id) { m_tableId = id; }
    void updateErasePixmap() { setDoubleBufferUpdate(true); }
    QSize sizeHint() const override { return QSize(16, 16); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    // The value change per pixel of drag for a range (maximum - minimum).
    static double dragFactor(int range, bool shift);

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    // A class template cannot carry Q_OBJECT, so these setters are overridden here, where moc can
    // register them as slots.
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }

signals:
    // Hides QAbstractSlider::valueChanged(int) by name; connect to the number through
    // &QAbstractSlider::valueChanged.
    void valueChanged(const QString& text);

protected slots:
    virtual void valueChange(int value);

protected:
    // Empty because painting takes value() directly.
    void showValue(int value) override { (void)value; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void beginDrag(const QPoint& global);

    QPixmap m_combinedImage;
    // At 0 nothing is painted.
    int m_nSubImages = 0;
    int m_tableId = 0;
    // Set by beginDrag() and cleared when the left button is released.
    bool m_pressed = false;
    int m_startValue = 0;
    // Counted in value units, not pixels, and relative to m_startValue; it keeps the fractions
    // that small drag factors produce.
    double m_dragOffset = 0.0;
    CPointerWarp m_warp;
};
