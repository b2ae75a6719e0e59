/*
 * Draws a vertical scroll bar from pictures by means of a style of its own. layout() computes the
 * rectangles of arrows, handle and page areas into m_layout, and painting, hit testing and
 * subControlRect() each call it first, so that what is seen and what is clicked agree. CScrollBar
 * owns the style and hands it the pictures, converted to the current hue, when it is polished and
 * when the hue changes.
 */
#include "widgets/CScrollBar.h"

#include "platform/utilities/Pictures.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// The state half of a two-state arrow image: the upper half normally, the
// lower half while pressed.
QRect arrowHalf(const QPixmap& image, bool active)
{
    // An odd height leaves the last row unused: 33 gives two halves of 16.
    const int half = image.height() / 2;
    return QRect(0, active ? half : 0, image.width(), half);
}

} // namespace

CScrollBarStyle::CScrollBarStyle() = default;
CScrollBarStyle::~CScrollBarStyle() = default;

// Null pictures are allowed: a missing handle part counts as height 0 and is not drawn, and the
// arrows appear only if both are given.
void CScrollBarStyle::setImages(const QPixmap& up, const QPixmap& down, const QPixmap& handleUpper,
                                const QPixmap& handleLower, const QPixmap& handleCenter, const QPixmap& handleGap)
{
    m_up = up;
    m_down = down;
    m_handleUpper = handleUpper;
    m_handleLower = handleLower;
    m_handleCenter = handleCenter;
    m_handleGap = handleGap;
}

bool CScrollBarStyle::layout(const QStyleOptionComplex* option, const QWidget* widget) const
{
    // Emptied first, so that after a false return no rectangle of an earlier call remains.
    m_layout = Layout{};
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (slider == nullptr || widget == nullptr)
        return false;
    // In 64 bits: a range near INT_MAX must not overflow.
    const qint64 range = qint64(slider->maximum) - slider->minimum;
    const qint64 total = range + slider->pageStep;
    // With nothing to scroll there is no layout; this also protects the divisions by range and
    // total below.
    if (range < 1 || total < 1)
        return false;
    if (slider->orientation != Qt::Vertical)
        return false;

    const int right = widget->width() - 1;
    const int height = widget->height();
    Layout l;
    if (!m_up.isNull() && !m_down.isNull()) {
        // Half the picture's height, as it holds two states. The corners of a QRect are inclusive,
        // hence the - 1 here and below.
        l.upArrow = QRect(QPoint(0, 0), QPoint(right, m_up.height() / 2 - 1));
        l.downArrow = QRect(QPoint(0, height - m_down.height() / 2), QPoint(right, height - 1));
        // Arrows that fill the whole height leave the groove null, and with it the page areas.
        if (l.upArrow.height() + l.downArrow.height() < height)
            l.groove = QRect(QPoint(0, l.upArrow.height()), QPoint(right, height - l.downArrow.height() - 1));
    } else {
        l.groove = widget->rect();
    }
    const qint64 grooveHeight = l.groove.isNull() ? 0 : l.groove.height();
    const qint64 caps = m_handleUpper.height() + m_handleLower.height() + m_handleCenter.height();
    // The handle takes the page's share of the whole, but is never shorter than its fixed
    // pictures. A groove of 200 with range 300 and page step 100 gives 200 * 100 / 400 = 50.
    const qint64 length = std::max(grooveHeight * slider->pageStep / total, caps);
    const qint64 offset = qint64(slider->sliderPosition) - slider->minimum;
    // Continuing that example, position 150 gives 150 * 150 / 300 = 75, plus 16 for an up arrow of
    // that height: the handle covers 91 to 140. The clamp keeps a position outside the range from
    // pushing the handle past either end.
    const qint64 top = (grooveHeight - length) * std::clamp<qint64>(offset, 0, range) / range +
                       (l.upArrow.isNull() ? 0 : l.upArrow.height());
    l.handle = QRect(QPoint(0, int(top)), QPoint(l.groove.right() - l.groove.left(), int(top + length - 1)));
    if (!l.groove.isNull()) {
        // With the handle at the very top this rectangle has height 0 and contains no point; the
        // same holds for pageBelow at the bottom.
        l.pageAbove = QRect(QPoint(l.groove.left(), l.groove.top()), QPoint(l.groove.right(), l.handle.top() - 1));
        l.pageBelow =
            QRect(QPoint(l.groove.left(), l.handle.bottom() + 1), QPoint(l.groove.right(), l.groove.bottom()));
    }
    m_layout = l;
    return true;
}

void CScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                         const QWidget* widget) const
{
    if (control != CC_ScrollBar || widget == nullptr) {
        QCommonStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A bar that cannot scroll paints nothing at all, not even its arrows.
    if (painter == nullptr || !layout(option, widget))
        return;
    const Layout& l = m_layout;
    if (l.upArrow.isValid())
        painter->drawPixmap(l.upArrow, m_up, arrowHalf(m_up, option->activeSubControls & SC_ScrollBarSubLine));
    if (l.downArrow.isValid())
        painter->drawPixmap(l.downArrow, m_down, arrowHalf(m_down, option->activeSubControls & SC_ScrollBarAddLine));

    const int top = l.handle.top();
    const int width = l.handle.width();
    const int hu = m_handleUpper.height();
    const int hl = m_handleLower.height();
    const int hc = m_handleCenter.height();
    // At least the centre picture's height, because layout() never makes the handle shorter than
    // its three fixed parts.
    const int between = l.handle.height() - hu - hl;
    if (!m_handleUpper.isNull())
        painter->drawPixmap(QRect(0, top, width, hu), m_handleUpper);
    if (!m_handleLower.isNull())
        painter->drawPixmap(QRect(0, top + hu + between, width, hl), m_handleLower);
    // A handle of 50 with parts of 10 leaves 30 between the caps: the centre starts 20 below the
    // top, with a gap of 10 on either side. An odd remainder puts the extra pixel below.
    const int centreTop = top + hu + (between - hc) / 2;
    if (!m_handleCenter.isNull())
        painter->drawPixmap(QRect(0, centreTop, width, hc), m_handleCenter);
    if (between > 0 && !m_handleGap.isNull()) {
        if (m_handleCenter.isNull()) {
            // Without a centre picture a single gap picture is stretched over the whole space
            // between the caps.
            painter->drawPixmap(QRect(0, top + hu, width, between), m_handleGap);
        } else {
            const int above = centreTop - (top + hu);
            if (above > 0)
                painter->drawPixmap(QRect(0, top + hu, width, above), m_handleGap);
            const int below = (top + hu + between) - (centreTop + hc);
            if (below > 0)
                painter->drawPixmap(QRect(0, centreTop + hc, width, below), m_handleGap);
        }
    }
}

QStyle::SubControl CScrollBarStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                          const QPoint& position, const QWidget* widget) const
{
    if (control != CC_ScrollBar || widget == nullptr)
        return QCommonStyle::hitTestComplexControl(control, option, position, widget);
    // The result can be ignored: after a failure the rectangles are empty, so the tests below miss
    // and the slider is returned.
    layout(option, widget);
    const Layout& l = m_layout;
    if (l.upArrow.contains(position))
        return SC_ScrollBarSubLine;
    if (l.downArrow.contains(position))
        return SC_ScrollBarAddLine;
    if (l.pageAbove.contains(position))
        return SC_ScrollBarSubPage;
    if (l.pageBelow.contains(position))
        return SC_ScrollBarAddPage;
    return SC_ScrollBarSlider;
}

QRect CScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                      const QWidget* widget) const
{
    if (control != CC_ScrollBar || widget == nullptr)
        return QCommonStyle::subControlRect(control, option, subControl, widget);
    // Computed anew for each query, since Qt may ask before any painting and with other option
    // values. QScrollBar uses the groove and slider rectangles to turn pointer positions into
    // values while dragging.
    layout(option, widget);
    const Layout& l = m_layout;
    switch (subControl) {
    case SC_ScrollBarAddLine:
        return l.downArrow;
    case SC_ScrollBarSubLine:
        return l.upArrow;
    case SC_ScrollBarAddPage:
        return l.pageBelow;
    case SC_ScrollBarSubPage:
        return l.pageAbove;
    case SC_ScrollBarSlider:
        return l.handle;
    case SC_ScrollBarGroove:
        return l.groove;
    default:
        return QCommonStyle::subControlRect(control, option, subControl, widget);
    }
}

int CScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const
{
    // Makes the repeated page steps of a held mouse button stop once the handle reaches the
    // pointer.
    if (hint == SH_Slider_StopMouseOverSlider)
        return 1;
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

CScrollBar::CScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
    , m_style(std::make_unique<CScrollBarStyle>())
{
    // The style paints no groove, so Qt must fill the background before the bar is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // setStyle() does not take ownership; m_style keeps the object alive.
    setStyle(m_style.get());
}

// The widget holds its style through a guarded pointer, so the style may go
// first.
CScrollBar::~CScrollBar() = default;

void CScrollBar::convertImages()
{
    // Starts from the pictures kept in the widget, not from those already in the style, so
    // successive hues do not add up.
    m_style->setImages(NS_Utilities::createConversionPixmap(m_scrollUp, m_hue),
                       NS_Utilities::createConversionPixmap(m_scrollDown, m_hue),
                       NS_Utilities::createConversionPixmap(m_handleUpper, m_hue),
                       NS_Utilities::createConversionPixmap(m_handleLower, m_hue),
                       NS_Utilities::createConversionPixmap(m_handleCenter, m_hue),
                       NS_Utilities::createConversionPixmap(m_handleGap, m_hue));
}

void CScrollBar::setColorConversionHue(int hue)
{
    if (hue == m_hue)
        return;
    m_hue = hue;
    convertImages();
    update();
}

bool CScrollBar::event(QEvent* event)
{
    // Polish arrives before the widget is first shown. The constructor gives the style no
    // pictures, so this is where it first gets them unless a hue was set earlier.
    if (event->type() == QEvent::Polish)
        convertImages();
    return QScrollBar::event(event);
}
