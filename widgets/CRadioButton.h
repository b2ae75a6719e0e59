/*
 * Declares a radio button whose look comes from pictures and whose state follows a parameter. The
 * pictures are either separate pixmaps or one combined image cut into rows, and a combined image
 * takes precedence once set. TBoundWidget supplies the binding to the memory API, and process()
 * brings the stored value in. QRadioButton supplies checking and the exclusive group, while its
 * own painting is switched off in favour of repaintScreenPrimitive().
 */
#pragma once

#include "widgets/BoundWidget.h"
#include "widgets/widgets_export.h"

#include <QPixmap>
#include <QRadioButton>
#include <QRect>

class QTimer;

// One member of a group of picture radio buttons that together set one
// parameter: each member stands for its on value and, checked, writes it.
// A member never switches itself off; the stored value decides which one
// is checked. GUI thread.
class WIDGETS_API CRadioButton : public TBoundWidget<QRadioButton> {
    Q_OBJECT
    Q_PROPERTY(QPixmap offState READ offState WRITE setOffState)
    Q_PROPERTY(QPixmap trackingState READ trackingState WRITE setTrackingState)
    Q_PROPERTY(QPixmap onState READ onState WRITE setOnState)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)
    Q_PROPERTY(int clickDelay READ clickDelay WRITE setClickDelay)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(RadioOnOffStateTrigger onTrigger READ onTrigger WRITE setOnTrigger)
    Q_PROPERTY(QRect radioDrawWidgetRect READ radioDrawWidgetRect WRITE setRadioDrawWidgetRect)
public:
    // buttonPush checks the button on the mouse press; buttonRelease leaves it to the click that
    // Qt makes on the release.
    enum RadioOnOffStateTrigger { buttonRelease = 0, buttonPush = 1 };
    Q_ENUM(RadioOnOffStateTrigger)
    using DrawFunc = void (*)(QPainter*);

    explicit CRadioButton(QWidget* parent = nullptr);
    ~CRadioButton() override;

    void polish() override;
    void repaintScreenPrimitive(QPainter& painter) override;
    void connectMemAPI() override { connectFormB(); }
    void disconnectMemAPI() override { disconnectSingle(); }

    QPixmap offState() const { return m_offState; }
    QPixmap trackingState() const { return m_trackingState; }
    QPixmap onState() const { return m_onState; }
    QPixmap combinedImage() const { return m_combinedImage; }
    int onValue() const { return m_onValue; }
    int clickDelay() const { return m_clickDelay; }
    int nSubImages() const { return m_nSubImages; }
    Qt::Alignment alignment() const { return m_alignment; }
    RadioOnOffStateTrigger onTrigger() const { return m_onTrigger; }
    QRect radioDrawWidgetRect() const { return m_drawRect; }
    void setRadioDrawWidgetRect(const QRect& rect) { m_drawRect = rect; }
    // A hook drawn after the button's picture with the same painter.
    void setDrawFunc(DrawFunc draw) { m_drawFunc = draw; }
    // Can stay true for clickDelay() after the mouse button is up, while the tracking picture is
    // held.
    bool isPressedDown() const { return m_pressed; }
    // Sets the flag without asking for a repaint, unlike redraw().
    void updateErasePixmap() { setDoubleBufferUpdate(true); }
    // True when no draw rectangle is set or it holds point.
    bool isContains(const QPoint& point) const { return !m_drawRect.isValid() || m_drawRect.contains(point); }
    // Draws nothing if the chosen picture is null, or if a combined image has fewer than two rows.
    void drawButton(QPainter& painter);

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    // This setter and the next two pass straight on to TMemProxy; they are declared here so that
    // the properties above can write through them.
    void setNamedAddress(const QString& address) override { TMemProxy::setNamedAddress(address); }
    void setUndoEnable(bool enable) override { TMemProxy::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { TMemProxy::setNumDefaultKind(kind); }
    void setOffState(const QPixmap& picture);
    // Does not repaint: the picture appears with the next paint.
    void setTrackingState(const QPixmap& picture) { m_trackingState = picture; }
    void setOnState(const QPixmap& picture) { m_onState = picture; }
    // Does not compare with the parameter; the checked state follows at the next process().
    // Members of a group need different on values, or several would match the same stored value.
    void setOnValue(int value) { m_onValue = value; }
    // In milliseconds; it matters only with a tracking picture and the release trigger.
    void setClickDelay(int delay) { m_clickDelay = delay; }
    void setCombinedImage(const QPixmap& image);
    // Number of equal rows, from top to bottom, in the combined image. The order depends on the
    // count: two rows are off, on; three are on, off, pressed.
    void setnSubImages(int count) { m_nSubImages = count; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // The argument is ignored, so a call without one means "act on the current checked state".
    void handleStateChanged(int state = 0);
    void setOnTrigger(RadioOnOffStateTrigger trigger) { m_onTrigger = trigger; }
    void valueChange(bool toggled);

signals:
    // Sent when the button becomes checked, also when process() checks it; a member losing its
    // mark sends nothing.
    void valueChanged(int value);

protected slots:
    void clickDelayDone();

protected:
    // Empty because process() sets the checked state itself.
    void showValue(int value) override { (void)value; }
    // The whole widget is clickable; QRadioButton would accept only the area its style gives to
    // indicator and label.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    // Left empty so that QRadioButton does not paint its indicator and text over the pictures.
    void paintEvent(QPaintEvent* event) override { (void)event; }
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int storedValue() const;
    void redraw();

    DrawFunc m_drawFunc = nullptr;
    QPixmap m_offState, m_trackingState, m_onState, m_combinedImage;
    int m_nSubImages = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_onValue = 0;
    bool m_pressed = false;
    // A child of this widget that exists only while a click delay runs; clickDelayDone() sets it
    // back to null.
    QTimer* m_clickTimer = nullptr;
    int m_clickDelay = 100;
    RadioOnOffStateTrigger m_onTrigger = buttonRelease;
    // Matters for a combined image of two rows with the release trigger, where it chooses the row
    // during a press.
    bool m_pointerInside = false;
    // The negative size marks it as not set: isContains() then accepts any point, and polish()
    // replaces it with the widget's rectangle.
    QRect m_drawRect{0, 0, -1, -1};
};
