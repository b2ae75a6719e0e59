#pragma once

#include "platform/memapi/CSimpleNotifier.h"
#include "widgets/BoundWidget.h"
#include "widgets/widgets_export.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

// A row or column of small on/off buttons, one parameter each, that one
// drag paints on or off. Each button's value lives in its own notifier;
// a change writes every button's value. Unbound it is a set of check
// boxes filled by setOn/setAllButtonOn and read after onOffChanged().
// GUI thread.
class WIDGETS_API CPluralButtons : public TBoundWidget<QWidget> {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(QString undoNamedAddressList READ undoNamedAddressList WRITE setUndoNamedAddressList)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(int buttonCount READ buttonCount WRITE setButtonCount)
    Q_PROPERTY(int subImages READ subImages WRITE setSubImages)
    Q_PROPERTY(int buttonInterval READ buttonInterval WRITE setButtonInterval)
    Q_PROPERTY(QPixmap buttonImage READ buttonImage WRITE setButtonImage)
    Q_PROPERTY(QPoint startButtonPoint READ startButtonPoint WRITE setStartButtonPoint)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical)
public:
    explicit CPluralButtons(QWidget* parent = nullptr);
    ~CPluralButtons() override;

    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override;
    void disconnectMemAPI() override;
    QList<IMemAPI::TSingleAddress> getAddressList() const override;

    // Lays the buttons out (appending to the lists; forms call it once,
    // after count, image, sub-images and start point).
    void setButtonInterval(int interval);
    void setButtonCount(int count) { m_buttonCount = count; }
    void setSubImages(int count) { m_subImages = count; }
    void setButtonImage(const QPixmap& image) { m_buttonImage = image; }
    void setStartButtonPoint(const QPoint& point) { m_startPoint = point; }
    void setVertical(bool vertical) { m_vertical = vertical; }
    QPixmap buttonImage() const { return m_buttonImage; }
    int buttonCount() const { return m_buttonCount; }
    int subImages() const { return m_subImages; }
    int buttonInterval() const { return m_buttonInterval; }
    QPoint startButtonPoint() const { return m_startPoint; }
    bool vertical() const { return m_vertical; }
    QString undoNamedAddressList() const { return m_undoList; }
    const QList<bool>& getBoolArray() const { return m_states; }
    const QList<QRect>& buttonRects() const { return m_rects; }
    int valueNotifierCount() const { return static_cast<int>(m_valueNotifiers.size()); }
    int undoNotifierCount() const { return static_cast<int>(m_undoNotifiers.size()); }

    // The row of button i's picture; -1 without a picture.
    int imageIndex(int i) const;
    void setBoolArrayValue(int i, bool value);
    // Ignored for i outside the buttons.
    void setOn(bool value, int i);
    void setAllButtonOn(bool value);
    // Writes every button's value.
    void setValue();

public slots:
    void setNamedAddress(const QString& list) override;
    void setUndoNamedAddressList(const QString& list);
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void valueChange();

signals:
    void onOffChanged();

protected:
    void showValue(int value) override { (void)value; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool bound() const { return memAPI() != nullptr && m_addressBound; }
    int buttonAt(const QPoint& pos) const;
    void readStates();
    void setOnOffFlag(int i);
    void infoState(const QPoint& pos);
    void redraw();

    QPixmap m_buttonImage;
    int m_buttonCount = 0;
    int m_buttonInterval = 0;
    int m_subImages = 0;
    QPoint m_startPoint{0, 0};
    int m_onRow = 0;
    int m_offRow = 0;
    QPoint m_pressPoint{-1, -1};
    bool m_dragValue = false;
    int m_lastDragIndex = 0;
    bool m_vertical = true;
    QString m_undoList;
    QList<QRect> m_rects;
    QList<bool> m_states;
    QList<QPointer<CSimpleNotifier>> m_undoNotifiers;
    QList<CSimpleNotifier*> m_valueNotifiers;
    bool m_dragging = false;
    QPoint m_infoPoint{-1, -1};
    int m_lastTouched = -1;
};
