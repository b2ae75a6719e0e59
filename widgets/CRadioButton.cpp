/*
 * Binds a picture radio button to one stored parameter. process() reads the stored value and
 * checks the button when it equals m_onValue. In the other direction, any change of the checked
 * state arrives in valueChange(), and handleStateChanged() then writes m_onValue or restores the
 * mark. m_silent stands between the two directions: the write needs it to be 0. The mouse handlers
 * keep m_pressed and m_pointerInside, from which drawButton() picks the picture.
 */
#include "widgets/CRadioButton.h"

#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"

#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

CRadioButton::CRadioButton(QWidget* parent)
    : TBoundWidget<QRadioButton>(parent)
{
    // Clicks, the exclusive group and process() all change the state through setChecked(), so this
    // one connection catches them all.
    connect(this, &QAbstractButton::toggled, this, &CRadioButton::valueChange);
    setFocusPolicy(Qt::ClickFocus);
    TMemProxy::setNumDefaultKind(0);
}

CRadioButton::~CRadioButton()
{
    unregisterEverywhere();
}

void CRadioButton::setOffState(const QPixmap& picture)
{
    m_offState = picture;
    // The off picture alone fixes the widget's size; the other pictures are drawn into that size
    // unscaled.
    setFixedSize(picture.size());
}

void CRadioButton::setCombinedImage(const QPixmap& image)
{
    m_combinedImage = image;
    setDoubleBufferUpdate(true);
    update();
}

void CRadioButton::polish()
{
    if (!m_drawRect.isValid())
        m_drawRect = rect();
    setDoubleBufferUpdate(true);
}

void CRadioButton::redraw()
{
    setDoubleBufferUpdate(true);
    update();
}

// Gives 0 without a memory API. Since 0 can also be an on value, callers test memAPI() before they
// trust the result.
int CRadioButton::storedValue() const
{
    IMemAPI* mem = memAPI();
    return mem != nullptr ? mem->MAPI_getIndParam(block, param, channel, false, nullptr) : 0;
}

// Works from isChecked(), not from the argument. Checked, it writes the on value; unchecked, it
// takes the mark back if the parameter still holds that value. The setChecked(true) there comes
// back through valueChange(), which finds the stored value equal and stops, so the calls do not
// recurse.
void CRadioButton::handleStateChanged(int state)
{
    (void)state;
    IMemAPI* mem = memAPI();
    if (isChecked()) {
        if (isAddressBound() && memAPIReady() && mem != nullptr && m_silent == 0)
            mem->MAPI_setIndParam(block, param, channel, m_onValue, mem->MAPI_dirtyAllFlags(nullptr),
                                  IMemAPI::ePostNotify);
    } else if (mem != nullptr && isAddressBound() && memAPIReady() && storedValue() == m_onValue) {
        // A radio is not switched off by the user. An unbound radio has no
        // stored value: its exclusive group decides.
        setChecked(true);
    }
}

void CRadioButton::valueChange(bool toggled)
{
    redraw();
    // Equal values are skipped for a reason: when another member is clicked, Qt unchecks this one
    // first, while the parameter still holds this one's on value. Calling handleStateChanged()
    // then would check it again at once.
    if (isAddressBound() && memAPIReady() && memAPI() != nullptr && storedValue() != m_onValue)
        handleStateChanged();
    if (toggled)
        emit valueChanged(m_onValue);
}

void CRadioButton::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    IMemAPI* mem = memAPI();
    // Without an address there is no parameter to show: the button keeps
    // the state its exclusive group gave it.
    if (!memAPIReady() || mem == nullptr || block < 0 || param < 0)
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        // Widgets may be touched only on the GUI thread, so another thread just posts an event for
        // this observer. The data, operation and extra of this call are not passed on.
        MAPI_postObserverEvent(mem, this);
        return;
    }
    setWidgetShowState(this);
    int value = storedValue();
    // The byte pointer is used as a pointer to a QDataStream and may be null; operation 3 writes
    // the value to it.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    value = NS_Widgets::operationValue(mem, *this, value, stream, operation, extra);
    if (operation == 3 && stream != nullptr)
        TParamInfoWriter(this, value, stream, -1);
    {
        // Qt refuses to uncheck the checked member of an exclusive group. If the parameter goes
        // from 1 to 2, the member for 1 can still be checked here, and handleStateChanged() would
        // write 1 back if m_silent were 0.
        TMemSilentHelper silent(m_silent, operation);
        setChecked(value == m_onValue);
        handleStateChanged();
    }
    redraw();
}

void CRadioButton::drawButton(QPainter& painter)
{
    const QRect area = m_drawRect.isValid() ? m_drawRect : rect();
    QPixmap source;
    QRect row;
    if (m_combinedImage.isNull()) {
        source = m_pressed && !m_trackingState.isNull() ? m_trackingState : isChecked() ? m_onState : m_offState;
        if (source.isNull())
            return;
        row = source.rect();
    } else {
        // This also keeps the division below from a zero or negative count.
        if (m_nSubImages < 2)
            return;
        const int height = m_combinedImage.height() / m_nSubImages;
        if (height < 1)
            return;
        // Three or more rows are on, off, pressed; two rows are off, on. With a 60 pixel image of
        // three rows, an unchecked button uses row 1, at y 20. With two rows and the release
        // trigger, a held button previews the on row while the pointer is inside.
        int index = 0;
        if (m_nSubImages >= 3)
            index = m_pressed ? 2 : isChecked() ? 0 : 1;
        else if (m_pressed && m_onTrigger == buttonRelease)
            index = m_pointerInside ? 1 : 0;
        else
            index = isChecked() ? 1 : 0;
        source = isEnabled() ? m_combinedImage : NS_Utilities::applyGreyTransformation(m_combinedImage);
        row = QRect(0, index * height, m_combinedImage.width(), height);
    }
    // An area 50 wide and a picture 20 wide give x 30 for right, 15 for centred and 0 otherwise.
    int x = 0;
    if (m_alignment & Qt::AlignRight)
        x = area.width() - row.width();
    else if (m_alignment & Qt::AlignHCenter)
        x = (area.width() - row.width()) / 2;
    int y = 0;
    if (m_alignment & Qt::AlignBottom)
        y = area.height() - row.height();
    else if (m_alignment & Qt::AlignVCenter)
        y = (area.height() - row.height()) / 2;
    painter.drawPixmap(area.topLeft() + QPoint(x, y), source, row);
}

void CRadioButton::repaintScreenPrimitive(QPainter& painter)
{
    drawButton(painter);
    if (m_drawFunc != nullptr)
        m_drawFunc(&painter);
}

void CRadioButton::changeEvent(QEvent* event)
{
    TBoundWidget<QRadioButton>::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        redraw();
}

void CRadioButton::focusInEvent(QFocusEvent* event)
{
    // Focus that does not come from the mouse lets an unchecked button take its mark back if the
    // parameter holds its on value.
    if (event->reason() != Qt::MouseFocusReason && !isChecked())
        handleStateChanged();
    TBoundWidget<QRadioButton>::focusInEvent(event);
}

void CRadioButton::focusOutEvent(QFocusEvent* event)
{
    // The release may go elsewhere once focus is lost, so the press ends here.
    m_pressed = false;
    redraw();
    TBoundWidget<QRadioButton>::focusOutEvent(event);
}

void CRadioButton::keyPressEvent(QKeyEvent* event)
{
    // Space would click the button in Qt; ignored, it goes on to the parent widget.
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    TBoundWidget<QRadioButton>::keyPressEvent(event);
}

void CRadioButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    TBoundWidget<QRadioButton>::keyReleaseEvent(event);
}

void CRadioButton::mousePressEvent(QMouseEvent* event)
{
    if (!isContains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton && !m_pressed) {
        m_pressed = true;
        // With the release trigger nothing is checked yet: the base class does that on the click.
        // The push trigger checks and writes at once.
        if (m_onTrigger == buttonRelease) {
            m_pointerInside = true;
            redraw();
        } else if (!isChecked()) {
            setChecked(true);
            handleStateChanged();
        }
    }
    TBoundWidget<QRadioButton>::mousePressEvent(event);
}

void CRadioButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!isContains(pos)) {
        if (m_pressed)
            redraw();
        hideInformation();
        return;
    }
    if (m_pressed && m_onTrigger == buttonRelease && !isChecked()) {
        m_pointerInside = rect().contains(pos);
        redraw();
    }
    TBoundWidget<QRadioButton>::mouseMoveEvent(event);
    showInformation();
}

void CRadioButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!isContains(pos)) {
        m_pressed = false;
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // With a tracking picture and the release trigger, m_pressed outlasts the release by
        // m_clickDelay, so that a quick click still shows the picture. A further release within
        // that time restarts the same timer.
        if (m_trackingState.isNull()) {
            m_pressed = false;
        } else if (m_onTrigger == buttonRelease) {
            if (m_clickTimer == nullptr) {
                m_clickTimer = new QTimer(this);
                m_clickTimer->setSingleShot(true);
                connect(m_clickTimer, &QTimer::timeout, this, &CRadioButton::clickDelayDone);
            }
            m_clickTimer->start(m_clickDelay);
        }
        if (rect().contains(pos))
            setFocus(Qt::OtherFocusReason);
    }
    TBoundWidget<QRadioButton>::mouseReleaseEvent(event);
}

void CRadioButton::clickDelayDone()
{
    m_pressed = false;
    m_pointerInside = false;
    redraw();
    if (m_clickTimer != nullptr) {
        m_clickTimer->stop();
        // This slot runs from the timer's own signal, so the timer must not be deleted directly.
        // The null pointer makes the next release create a new one.
        m_clickTimer->deleteLater();
        m_clickTimer = nullptr;
    }
}

void CRadioButton::enterEvent(QEnterEvent* event)
{
    if (isContains(event->position().toPoint()))
        showInformation();
    QRadioButton::enterEvent(event);
}

void CRadioButton::leaveEvent(QEvent* event)
{
    hideInformation();
    QRadioButton::leaveEvent(event);
}
