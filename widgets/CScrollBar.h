#pragma once

#include "widgets/widgets_export.h"

#include <QCommonStyle>
#include <QPixmap>
#include <QRect>
#include <QScrollBar>

#include <memory>

class CScrollBar;

// The style that lays out, hit-tests and draws a CScrollBar from its six
// images; everything else is QCommonStyle's. Only the vertical orientation
// is laid out; an empty range shows nothing of the bar's own.
class WIDGETS_API CScrollBarStyle : public QCommonStyle {
    Q_OBJECT
public:
    CScrollBarStyle();
    ~CScrollBarStyle() override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& position,
                                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The hue-turned copies of the bar's images, in the bar's order.
    void setImages(const QPixmap& up, const QPixmap& down, const QPixmap& handleUpper, const QPixmap& handleLower,
                   const QPixmap& handleCenter, const QPixmap& handleGap);

    // The six rectangles of the last layout.
    struct Layout {
        QRect upArrow;
        QRect downArrow;
        QRect groove;
        QRect handle;
        QRect pageAbove;
        QRect pageBelow;
    };
    // Lays out the bar for option on widget; false (all null) when nothing
    // is laid out.
    bool layout(const QStyleOptionComplex* option, const QWidget* widget) const;
    const Layout& lastLayout() const { return m_layout; }

private:
    QPixmap m_up, m_down, m_handleUpper, m_handleLower, m_handleCenter, m_handleGap;
    mutable Layout m_layout;
};

// A vertical scroll bar drawn entirely from images in the editor's hue:
// two arrows of two stacked states each (normal, pressed) and a handle
// made of an upper cap, a lower cap, a centre piece and a stretched gap.
// It binds to no parameter. GUI thread.
class WIDGETS_API CScrollBar : public QScrollBar {
    Q_OBJECT
    Q_PROPERTY(QPixmap scrollUpImage READ scrollUpImagePixmap WRITE setScrollUpImage)
    Q_PROPERTY(QPixmap scrollDownImage READ scrollDownImagePixmap WRITE setScrollDownImage)
    Q_PROPERTY(QPixmap handleUpperImage READ handleUpperImagePixmap WRITE setHandleUpperImage)
    Q_PROPERTY(QPixmap handleLowerImage READ handleLowerImagePixmap WRITE setHandleLowerImage)
    Q_PROPERTY(QPixmap handleCenterImage READ handleCenterImagePixmap WRITE setHandleCenterImage)
    Q_PROPERTY(QPixmap handleGapImage READ handleGapImagePixmap WRITE setHandleGapImage)
public:
    explicit CScrollBar(QWidget* parent = nullptr);
    ~CScrollBar() override;

    const QPixmap* scrollUpImage() const { return &m_scrollUp; }
    const QPixmap* scrollDownImage() const { return &m_scrollDown; }
    const QPixmap* handleUpperImage() const { return &m_handleUpper; }
    const QPixmap* handleLowerImage() const { return &m_handleLower; }
    const QPixmap* handleCenterImage() const { return &m_handleCenter; }
    const QPixmap* handleGapImage() const { return &m_handleGap; }
    // A setter only stores the image: the style takes its turned copy at
    // the next polish or change of hue.
    void setScrollUpImage(const QPixmap& image) { m_scrollUp = image; }
    void setScrollDownImage(const QPixmap& image) { m_scrollDown = image; }
    void setHandleUpperImage(const QPixmap& image) { m_handleUpper = image; }
    void setHandleLowerImage(const QPixmap& image) { m_handleLower = image; }
    void setHandleCenterImage(const QPixmap& image) { m_handleCenter = image; }
    void setHandleGapImage(const QPixmap& image) { m_handleGap = image; }

    int colorConversionHue() const { return m_hue; }
    void setColorConversionHue(int hue);

    CScrollBarStyle* scrollBarStyle() const { return m_style.get(); }

protected:
    bool event(QEvent* event) override;

private:
    QPixmap scrollUpImagePixmap() const { return m_scrollUp; }
    QPixmap scrollDownImagePixmap() const { return m_scrollDown; }
    QPixmap handleUpperImagePixmap() const { return m_handleUpper; }
    QPixmap handleLowerImagePixmap() const { return m_handleLower; }
    QPixmap handleCenterImagePixmap() const { return m_handleCenter; }
    QPixmap handleGapImagePixmap() const { return m_handleGap; }
    void convertImages();

    QPixmap m_scrollUp, m_scrollDown, m_handleUpper, m_handleLower, m_handleCenter, m_handleGap;
    std::unique_ptr<CScrollBarStyle> m_style;
    int m_hue = 0;
};
