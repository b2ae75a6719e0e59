/*
 * Lets a dial open a larger copy of itself over its window, growing out of the dial and shrinking
 * back into it. A press or popupAction() sets the target state in m_open and starts a timer;
 * timerEvent() turns elapsed time into the popup's zoom and copies the dial's value across on each
 * tick. When growth ends, the popup is linked to the dial, by a shared address if one is ready and
 * otherwise by mirrored valueChanged signals. The popup never hides itself: its handlers ask the
 * owner to close, and m_popup permits a new opening only after the shrinking has finished.
 */
#include "widgets/CPopupDial.h"

#include "widgets/AttachProxy.h"
#include "widgets/SharedPatterns.h"

#include "platform/utilities/WidgetHelpers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimerEvent>

#include <cmath>

CPopupDialChildPopup::CPopupDialChildPopup(CPopupDial* owner, QWidget* parent)
    : CDial(parent)
    , m_owner(owner)
{
    // Without tracking, Qt sends moves only while a button is held, and the buttonless test in
    // mouseMoveEvent() would never run.
    setMouseTracking(true);
}

// With a circular popup the corners do not count. At 100 by 80 the centre is 50, 40 and the radius
// 40, so 90, 40 is inside, but 80, 70 is about 42.4 away and outside. Without an owner the circle
// applies too.
bool CPopupDialChildPopup::inActiveArea(const QPoint& point) const
{
    if (!rect().contains(point))
        return false;
    if (m_owner && !m_owner->circlePopup())
        return true;
    const double dx = point.x() - width() / 2;
    const double dy = point.y() - height() / 2;
    return std::hypot(dx, dy) <= qMin(width(), height()) / 2;
}

void CPopupDialChildPopup::repaintScreenPrimitive(QPainter& painter)
{
    if (m_zoom <= 0.0 || size().isEmpty())
        return;
    QPixmap picture(size());
    // A new QPixmap has undefined content, so it must be cleared before the dial is drawn with
    // transparent parts.
    picture.fill(Qt::transparent);
    {
        // The block ends this painter before the picture is read below; a pixmap must not be
        // copied or scaled while still being painted on.
        QPainter inner(&picture);
        initPainter(inner);
        CDial::repaintScreenPrimitive(inner);
        if (m_owner && m_owner->popupLabelRect().isValid()) {
            if (m_owner->popupLabelColor().isValid())
                inner.setPen(m_owner->popupLabelColor());
            NS_Utilities::drawText(inner, m_owner->popupLabelRect(),
                                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
        }
    }
    if (m_zoom >= 1.0 || !m_owner) {
        painter.drawPixmap(0, 0, picture);
        return;
    }
    const QSize from = m_owner->size();
    // Size runs from the dial's to the popup's. For a 40 pixel dial, a 120 pixel popup and zoom
    // 0.5, this is 40 + 80 * 0.5 = 80, drawn at offset (120 - 80) / 2 = 20, so the picture stays
    // centred while growing.
    const int w = static_cast<int>(std::trunc(from.width() + (width() - from.width()) * m_zoom));
    const int h = static_cast<int>(std::trunc(from.height() + (height() - from.height()) * m_zoom));
    if (w <= 0 || h <= 0)
        return;
    const QPixmap scaled = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap((width() - w) / 2, (height() - h) / 2, scaled);
}

// One gesture may call this several times, for example by leaving and then losing focus. That does
// no harm, since popupAction() returns when the state is already closed.
void CPopupDialChildPopup::closeOwner()
{
    if (m_owner)
        m_owner->popupAction(false);
}

void CPopupDialChildPopup::mouseReleaseEvent(QMouseEvent* event)
{
    CDial::mouseReleaseEvent(event);
    // buttons() no longer includes the button just released, so NoButton means the last one went
    // up.
    if (event->buttons() == Qt::NoButton && !inActiveArea(event->position().toPoint()))
        closeOwner();
}

void CPopupDialChildPopup::mouseMoveEvent(QMouseEvent* event)
{
    CDial::mouseMoveEvent(event);
    if (event->buttons() == Qt::NoButton && !inActiveArea(event->position().toPoint()))
        closeOwner();
}

void CPopupDialChildPopup::keyReleaseEvent(QKeyEvent* event)
{
    // Closing on release, not on press, keeps the key's release from going to the widget that
    // close() gives the focus to.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        closeOwner();
        return;
    case Qt::Key_Shift:
        // open() moved the focus here, so the dial would not see the release of a Shift pressed
        // earlier and must be told.
        if (m_owner)
            m_owner->highPrecisionUpdate(false);
        break;
    default:
        break;
    }
    CDial::keyReleaseEvent(event);
}

void CPopupDialChildPopup::focusOutEvent(QFocusEvent* event)
{
    CDial::focusOutEvent(event);
    closeOwner();
}

void CPopupDialChildPopup::enterEvent(QEnterEvent* event)
{
    CDial::enterEvent(event);
    if (m_owner)
        m_owner->showInformation();
}

void CPopupDialChildPopup::leaveEvent(QEvent* event)
{
    CDial::leaveEvent(event);
    if (m_owner)
        m_owner->hideInformation();
    closeOwner();
}

CPopupDial::CPopupDial(QWidget* parent)
    : CDial(parent)
{
    connect(this, &CDial::textualValueChange, this, &CPopupDial::setPopupLabelText);
}

CPopupDial::~CPopupDial()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    // The popup is normally a child of the window, not of the dial, so Qt would not delete it
    // along with the dial.
    delete m_child.data();
}

void CPopupDial::popupAction(bool open)
{
    // m_popup stays false from close() until the shrinking ends, so a request to reopen in between
    // is refused.
    if (open == m_open || (open && !m_popup) || m_popupImage.isNull())
        return;
    if (open) {
        this->open();
    } else {
        // A Linear drag keeps its hidden pointer until it ends.
        if (!m_child || cursor().shape() == Qt::BlankCursor || m_child->cursor().shape() == Qt::BlankCursor)
            return;
        close();
    }
    startAnimation();
}

void CPopupDial::open()
{
    // The popup is parented to the top-level window so that it can extend past the dial's own
    // container, which would clip it.
    QWidget* window = this;
    while (!window->isWindow() && window->parentWidget() != nullptr)
        window = window->parentWidget();
    if (!m_child)
        m_child = new CPopupDialChildPopup(this, window);
    else if (m_child->parentWidget() != window)
        m_child->setParent(window);
    m_open = true;
    // The image is a vertical strip of frames: 120 by 1200 with 10 frames gives a popup 120 high.
    // The lower bound of 1 avoids dividing by zero.
    const int rows = qMax(1, nSubImages());
    const QPoint p = mapTo(window, QPoint(0, 0));
    const int height = m_popupImage.height() / rows;
    // Centres the popup on the dial: for a dial 40 wide at x 200 and an image 120 wide, x is 200 -
    // 80 / 2 = 160, and both centres lie at 220.
    m_child->setGeometry(p.x() - (m_popupImage.width() - width()) / 2, p.y() - (height - this->height()) / 2,
                         m_popupImage.width(), height);
    m_child->setFocusPolicy(focusPolicy());
    m_child->setPalette(palette());
    m_child->setFont(font());
    m_child->setColorConversionHue(colorConversionHue());
    m_child->setCombinedImage(m_popupImage);
    m_child->setnSubImages(nSubImages());
    m_child->setnImageCategories(1);
    m_child->setInverted(inverted());
    m_child->setHighPrecision(highPrecision());
    m_child->setMagnification(magnification());
    m_child->setTableId(tableId());
    // The range must come before the value, because QAbstractSlider clamps a value to the range it
    // has at that moment.
    m_child->setRange(minimum(), maximum());
    m_child->setValue(value());
    m_child->setSingleStep(singleStep());
    m_child->setPageStep(pageStep());
    m_child->setLabelText(shownLabelText());
    m_child->setDoubleBufferUpdate(true);
    m_child->raise();
    m_child->show();
    m_child->setFocus(Qt::OtherFocusReason);
}

void CPopupDial::close()
{
    // Cleared before the focus moves: the popup's focusOutEvent() calls popupAction(false) again,
    // which must find the state already closed.
    m_open = false;
    m_popup = false;
    QWidget* target = this;
    // The dial may be hidden itself, as when hideEvent() led here, so the focus goes to its
    // nearest visible ancestor.
    while (target != nullptr && !target->isVisible())
        target = target->parentWidget();
    if (target != nullptr)
        target->setFocus(Qt::OtherFocusReason);
}

// Progress is measured by the clock, not by counting ticks, so late ticks do not lengthen the
// animation. The signals mark its start, not its end.
void CPopupDial::startAnimation()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_clock.start();
    m_timerId = startTimer(30);
    if (m_open)
        emit popupOpened(this);
    else
        emit popupClosed(this);
}

void CPopupDial::mirror(bool on)
{
    if (!m_child)
        return;
    if (on) {
        // The two connections form a loop that ends by itself, since valueChanged is emitted only
        // when the value really changes.
        connect(this, &QAbstractSlider::valueChanged, m_child.data(), &QAbstractSlider::setValue);
        connect(m_child.data(), &QAbstractSlider::valueChanged, this, &QAbstractSlider::setValue);
    } else {
        disconnect(this, &QAbstractSlider::valueChanged, m_child.data(), &QAbstractSlider::setValue);
        disconnect(m_child.data(), &QAbstractSlider::valueChanged, this, &QAbstractSlider::setValue);
    }
    m_mirrored = on;
}

void CPopupDial::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId && m_timerId != 0 && m_child) {
        // Both kinds of link are cut while the animation runs, so the popup only follows the dial
        // through setValue() below.
        if (m_mirrored)
            mirror(false);
        if (m_child->isAddressBound() && m_child->memAPIReady())
            m_child->disconnectMemAPI();
        const qint64 elapsed = m_clock.elapsed();
        const double t = qMin(1.0, elapsed / double(kAnimationMs));
        updateErasePixmap();
        m_child->setValue(value());
        m_child->setZoom(m_open ? t : 1.0 - t);
        m_child->setDoubleBufferUpdate(true);
        m_child->repaint();
        if (elapsed >= kAnimationMs) {
            if (!m_open) {
                m_child->hide();
                m_popup = true;
            } else if (isAddressBound() && memAPIReady()) {
                m_child->setUndoEnable(isUndoEnable());
                m_child->setNumDefaultKind(numDefaultKind());
                NS_Widgets::attachProxy(*this, *m_child);
            } else {
                mirror(true);
            }
            killTimer(m_timerId);
            m_timerId = 0;
        }
    }
    CDial::timerEvent(event);
}

void CPopupDial::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pendingPress = false;
    IMemAPI* mem = memAPI();
    if (m_open || event->button() == Qt::RightButton || (mem != nullptr && !mem->MAPI_knobGuide())) {
        CDial::mousePressEvent(event);
        return;
    }
    // Repeats popupAction()'s conditions, as open() checks nothing itself; m_open is known to be
    // false here.
    if (m_popup && !m_popupImage.isNull()) {
        open();
        startAnimation();
    }
    // A click that opens the popup must not make a Circular value jump:
    // the press is taken at the first move.
    if (knobMode() != Circular)
        CDial::mousePressEvent(event);
    else if (event->button() == Qt::LeftButton)
        m_pendingPress = true;
}

void CPopupDial::mouseMoveEvent(QMouseEvent* event)
{
    CDial::mouseMoveEvent(event);
    // The deferred press is taken at the current position, after the base has handled this move,
    // so dragging begins with the next one.
    if (!m_dragging && m_pendingPress && (event->buttons() & Qt::LeftButton)) {
        mousePress(event->position().toPoint());
        m_dragging = true;
    }
}

void CPopupDial::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pendingPress = false;
    if (event->buttons() == Qt::NoButton && m_child && m_child->isVisible()) {
        // The dial keeps the mouse from press to release, even over the popup, so the position is
        // mapped into the popup to decide between handing it the focus and closing.
        const QPoint inPopup = m_child->mapFromGlobal(event->globalPosition().toPoint());
        if (m_child->inActiveArea(inPopup))
            m_child->setFocus(Qt::OtherFocusReason);
        else
            popupAction(false);
    }
    CDial::mouseReleaseEvent(event);
}

void CPopupDial::hideEvent(QHideEvent* event)
{
    // Being a child of the window, the popup would otherwise stay visible when the dial's page is
    // hidden.
    if (m_open)
        popupAction(false);
    CDial::hideEvent(event);
}

void CPopupDial::updateDial()
{
    if (m_child && m_timerId != 0)
        return;
    CDial::updateDial();
}

void CPopupDial::connectMemAPI()
{
    CDial::connectMemAPI();
    if (m_child && m_open && m_child->isAddressBound() && m_child->memAPIReady()) {
        NS_Widgets::attachProxy(*this, *m_child);
        m_child->process(nullptr, 0, 0);
    }
}

const QString& CPopupDial::shownLabelText() const
{
    // The text is worked out only when stale and then cached, so repeated calls skip replacing and
    // trimming.
    if (m_labelStale) {
        QString s = m_labelSource;
        if (!m_replaceBefore.isEmpty()) {
            const QRegularExpression pattern = NS_Widgets::sharedPattern(m_replaceBefore);
            // An invalid pattern replaces nothing.
            if (pattern.isValid())
                s.replace(pattern, m_replaceAfter);
        }
        // The dial is asked only for its metrics.
        m_labelText = NS_Utilities::trimText(const_cast<CPopupDial*>(this), font(), s,
                                             m_labelRect.right() - m_labelRect.left() + 1, m_trimLabel, Qt::AlignRight);
        m_labelStale = false;
    }
    return m_labelText;
}

void CPopupDial::setPopupLabelText(const QString& text)
{
    if (!m_labelRect.isValid())
        return;
    // Stored even when no popup exists yet; open() fetches it later through shownLabelText().
    m_labelSource = text;
    m_labelStale = true;
    if (m_child) {
        m_child->setLabelText(shownLabelText());
        // Between zoom 0 and 1 the timer repaints the popup anyway, so an update is asked for only
        // at rest.
        if (!(m_child->zoom() > 0.0 && m_child->zoom() < 1.0)) {
            m_child->setDoubleBufferUpdate(true);
            m_child->update();
        }
    }
}
