#pragma once

#include "widgets/CDial.h"
#include "widgets/widgets_export.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QRect>

class CPopupDial;

// The enlarged copy of a popup dial, shown over its knob on the owner's
// top-level window while it is open; it edits the same parameter.
class WIDGETS_API CPopupDialChildPopup : public CDial {
public:
    CPopupDialChildPopup(CPopupDial* owner, QWidget* parent);

    void repaintScreenPrimitive(QPainter& painter) override;
    double zoom() const { return m_zoom; }
    void setZoom(double zoom) { m_zoom = zoom; }
    void setLabelText(const QString& text) { m_label = text; }
    const QString& labelText() const { return m_label; }
    // The point (popup coordinates) lies in the active area: the circle
    // inscribed in the popup, or its whole rectangle.
    bool inActiveArea(const QPoint& point) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void closeOwner();

    QPointer<CPopupDial> m_owner;
    QString m_label;
    double m_zoom = 0.0;
};

// The dial every page places: with the knob guide on, a press opens an
// enlarged copy of it over the knob (growing in 200 ms), which edits the
// same parameter and shrinks back when it closes. GUI thread.
class WIDGETS_API CPopupDial : public CDial {
    Q_OBJECT
    Q_PROPERTY(bool popup READ popup WRITE setPopup)
    Q_PROPERTY(bool circlePopup READ circlePopup WRITE setCirclePopup)
    Q_PROPERTY(QPixmap popupImage READ popupImage WRITE setPopupImage)
    Q_PROPERTY(QRect popupLabelRect READ popupLabelRect WRITE setPopupLabelRect)
    Q_PROPERTY(QColor popupLabelColor READ popupLabelColor WRITE setPopupLabelColor)
    Q_PROPERTY(QString trimLabel READ trimLabel WRITE setTrimLabel)
    Q_PROPERTY(QString replaceBefore READ replaceBefore WRITE setReplaceBefore)
    Q_PROPERTY(QString replaceAfter READ replaceAfter WRITE setReplaceAfter)
public:
    static constexpr int kAnimationMs = 200;

    explicit CPopupDial(QWidget* parent = nullptr);
    ~CPopupDial() override;

    bool popup() const { return m_popup; }
    void setPopup(bool popup) { m_popup = popup; }
    bool circlePopup() const { return m_circlePopup; }
    void setCirclePopup(bool circle) { m_circlePopup = circle; }
    const QPixmap& popupImage() const { return m_popupImage; }
    void setPopupImage(const QPixmap& image) { m_popupImage = image; }
    const QRect& popupLabelRect() const { return m_labelRect; }
    void setPopupLabelRect(const QRect& rect) { m_labelRect = rect; }
    const QColor& popupLabelColor() const { return m_labelColor; }
    void setPopupLabelColor(const QColor& color) { m_labelColor = color; }
    QString trimLabel() const { return m_trimLabel; }
    void setTrimLabel(const QString& mark) { m_trimLabel = mark; }
    QString replaceBefore() const { return m_replaceBefore; }
    void setReplaceBefore(const QString& pattern) { m_replaceBefore = pattern; }
    QString replaceAfter() const { return m_replaceAfter; }
    void setReplaceAfter(const QString& replacement) { m_replaceAfter = replacement; }

    // Opens or closes the popup.
    void popupAction(bool open);
    bool isPopupOpen() const { return m_open; }
    bool animating() const { return m_timerId != 0; }
    CPopupDialChildPopup* popupWidget() const { return m_child.data(); }
    // The label the popup shows: the last text given, after the replace
    // rule, trimmed to the label's rectangle in the dial's font.
    const QString& shownLabelText() const;
    void connectMemAPI() override;

public slots:
    void setPopupLabelText(const QString& text);
    void updateDial() override;

signals:
    void popupOpened(CPopupDial* dial);
    void popupClosed(CPopupDial* dial);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class CPopupDialChildPopup;
    void open();
    void close();
    void startAnimation();
    void mirror(bool on);

    bool m_popup = true;
    bool m_circlePopup = true;
    QPixmap m_popupImage;
    QRect m_labelRect;
    QColor m_labelColor;
    QString m_trimLabel = QStringLiteral("...");
    QString m_replaceBefore;
    QString m_replaceAfter;
    QPointer<CPopupDialChildPopup> m_child;
    // The text as given; trimmed only when it is shown (most popups of a
    // page never open, and every value change gives a new text).
    QString m_labelSource;
    mutable QString m_labelText;
    mutable bool m_labelStale = false;
    int m_timerId = 0;
    QElapsedTimer m_clock;
    bool m_open = false;
    bool m_mirrored = false;
    bool m_pendingPress = false;
    int m_lastKnobMode = 0;
};
