/*
 * Counts the held notes, switches the lamp by them, and draws label, edit mark and lamp. setNoteOn
 * changes the count and the lamp flag under m_lock, then has the off timer stopped or restarted.
 * The timer calls run directly on the GUI thread; made elsewhere they post themselves through
 * CAppServer and run again on arrival. The timeout clears the flag and asks for a repaint, which
 * reads the flag under the lock. The edit flag and compare state have no lock, so they belong to
 * the GUI thread.
 */
#include "addons/maineditor/mixer/CMixerPartSelect.h"

#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/COnOffButton.h"
#include "widgets/WidgetImages.h"

#include <QMutexLocker>
#include <QPainter>

CMixerPartSelect::CMixerPartSelect(QWidget* parent, QWidget* strip, const QString& label, const QString& image, int x,
                                   int y)
    : CRadioButton(parent)
    , m_label(label)
    , m_buttonImage(image)
    , m_lampImage(QStringLiteral(":/img/mixer/hurv_led_midi.png"))
{
    // The part is chosen as the mouse button goes down.
    setOnTrigger(buttonPush);
    // The image stacks two states: one of 20 x 40 pixels gives a button of 20 x 20.
    setGeometry(x, y, m_buttonImage.width(), m_buttonImage.height() / 2);

    if (strip != nullptr) {
        auto* area = new COnOffButton(strip);
        area->setCheckable(false);
        area->setOnStateTrigger(COnOffButton::buttonPush);
        area->setOffStateTrigger(COnOffButton::buttonPush);
        area->setGeometry(0, strip->height() - kClickBand, strip->width(), kClickBand);
        // At the bottom of the stacking order the area leaves clicks to those controls of the
        // strip that overlap it.
        area->lower();
        connect(area, &QAbstractButton::clicked, this, &QAbstractButton::click);
        connect(area, &QAbstractButton::clicked, this, [this] { setFocus(); });
    }

    m_ledOffTimer.setSingleShot(true);
    m_ledOffTimer.setInterval(kLampOffMs);
    connect(&m_ledOffTimer, &QTimer::timeout, this, &CMixerPartSelect::slotSetNoteOn);
    // When the signal is emitted on another thread, Qt's default connection queues the slot to the
    // GUI thread, so update() does not run on the receive path.
    connect(this, &CMixerPartSelect::updateNoteState, this, &CMixerPartSelect::slotNoteStateUpdate);
}

CMixerPartSelect::~CMixerPartSelect() = default;

void CMixerPartSelect::setEditMarkKind(int kind)
{
    if (kind == 0)
        m_editMark = NS_Widgets::widgetImage(QStringLiteral(":/img/mixer/hurv_led_editflag_f_s.png"));
    else if (kind == 1)
        m_editMark = NS_Widgets::widgetImage(QStringLiteral(":/img/mixer/hurv_led_editflag_v_s.png"));
    else
        m_editMark = QPixmap();
}

void CMixerPartSelect::clearNoteState()
{
    QMutexLocker lock(&m_lock);
    m_heldNotes = 0;
    m_lampOn = false;
}

bool CMixerPartSelect::isLampOn() const
{
    QMutexLocker lock(&m_lock);
    return m_lampOn;
}

int CMixerPartSelect::heldNotes() const
{
    QMutexLocker lock(&m_lock);
    return m_heldNotes;
}

void CMixerPartSelect::restartLedOffTimer()
{
    if (NS_Utilities::mainThreadRunning()) {
        if (m_ledOffTimer.isActive())
            m_ledOffTimer.stop();
        // The full 100 ms count again from the latest note-off.
        m_ledOffTimer.start();
        return;
    }
    // The event holds the button weakly: a button destroyed before it
    // arrives is not touched.
    CAppServer::post(new TMarshallEvent(
        this, +[](QObject* target) {
            if (auto* button = qobject_cast<CMixerPartSelect*>(target))
                button->restartLedOffTimer();
        }));
}

void CMixerPartSelect::stopLedOffTimer()
{
    if (NS_Utilities::mainThreadRunning()) {
        if (m_ledOffTimer.isActive())
            m_ledOffTimer.stop();
        return;
    }
    CAppServer::post(new TMarshallEvent(
        this, +[](QObject* target) {
            if (auto* button = qobject_cast<CMixerPartSelect*>(target))
                button->stopLedOffTimer();
        }));
}

void CMixerPartSelect::setEditFlag(bool flag)
{
    m_editFlag = flag;
    update();
}

// On, on, off, off takes the count through 1, 2, 1, 0: the lamp lights at the first call, the
// timer starts at the last, and the lamp goes out 100 ms later.
void CMixerPartSelect::setNoteOn(bool on)
{
    QMutexLocker lock(&m_lock);
    if (on) {
        if (m_heldNotes > 0) {
            ++m_heldNotes;
        } else {
            m_heldNotes = 1;
            // A note that comes within 100 ms of the last note-off finds the lamp still lit; it
            // needs no repaint, just the timer stop below.
            if (!m_lampOn) {
                m_lampOn = true;
                emit updateNoteState();
            }
        }
        stopLedOffTimer();
    } else if (m_heldNotes > 1) {
        --m_heldNotes;
        stopLedOffTimer();
    } else {
        // A note-off with no note held also ends here, so the count does not go below 0.
        m_heldNotes = 0;
        restartLedOffTimer();
    }
}

void CMixerPartSelect::compareMode(bool on)
{
    if (on == m_compareMode)
        return;
    m_compareMode = on;
    if (on) {
        setnSubImages(2);
        setCombinedImage(m_buttonImage);
    } else {
        setnSubImages(0);
        setCombinedImage(QPixmap());
    }
    updateErasePixmap();
    update();
}

void CMixerPartSelect::slotSetNoteOn()
{
    {
        QMutexLocker lock(&m_lock);
        m_lampOn = false;
    }
    update();
}

void CMixerPartSelect::slotNoteStateUpdate()
{
    update();
}

void CMixerPartSelect::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(QColor(255, 255, 255));
    // Taking 2 pixels off the right edge moves the centred label 1 pixel to the left.
    NS_Utilities::drawText(painter, rect().adjusted(0, 0, -2, 0), Qt::AlignHCenter | Qt::AlignVCenter, m_label);
    const int hue = colorConversionHue();
    if (m_editFlag && !m_editMark.isNull())
        painter.drawPixmap(width() - m_editMark.width() - 1, 1, NS_Utilities::createConversionPixmap(m_editMark, hue));
    if (isLampOn() && !m_lampImage.isNull())
        painter.drawPixmap(2, (height() - m_lampImage.height()) / 2,
                           NS_Utilities::createConversionPixmap(m_lampImage, hue));
}
