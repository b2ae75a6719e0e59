/*
 * Turns percent, error and caption into what the bar shows. The setters store their value, and
 * updateDisplay changes picture and text only when the kind or the error differs from the last one
 * shown. setFeatureText refreshes both directly. An error outranks progress until setError
 * receives 0, and paintEvent leaves out the fill for as long.
 */
#include "addons/sync/SyncBar.h"

#include "addons/sync/SubImage.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

struct ModeLook {
    QColor bar;
    const char* image;
    QColor caption;
    const char* prefix;
};

// The constructor takes entry 0 for kSending and entry 1 for any other mode.
const std::array<ModeLook, 2> kModes = {{
    {QColor(109, 58, 3), ":/img/hurv_bar_sending.png", QColor(218, 116, 6), "Sending"},
    {QColor(102, 26, 26), ":/img/hurv_bar_sync_rato.png", QColor(204, 51, 51), "Synchronizing"},
}};

struct Alert {
    int error;
    const char* image;
};

constexpr auto kAlerts = std::to_array<Alert>({
    {1, ":/img/hurv_bar_alert_bulk.png"},
    {2, ":/img/hurv_bar_alert_sync.png"},
    {3, ":/img/hurv_bar_alert_sync.png"},
    {4, ":/img/hurv_bar_alert_firm.png"},
    {5, ":/img/hurv_bar_alert_port.png"},
    {6, ":/img/hurv_bar_alert_incorrect.png"},
});
// The range 1 to 6 tested in updateDisplay() relies on this table.
static_assert(kAlerts.size() == 6);

constexpr int kBands = 3;

} // namespace

SyncBar::SyncBar(QWidget* parent, int mode)
    : QWidget(parent)
{
    setupUi(this);
    NS_Utilities::adjustFont(this);
    const ModeLook& look = kModes[mode == kSending ? 0 : 1];
    m_barColor = look.bar;
    m_barImage = QPixmap(QString::fromLatin1(look.image));
    lblText->setForegroundColor(look.caption);
    m_prefix = QString::fromLatin1(look.prefix);
    for (const Alert& alert : kAlerts)
        m_alerts.insert(alert.error, QPixmap(QString::fromLatin1(alert.image)));
    updateDisplay();
}

SyncBar::~SyncBar() = default;

void SyncBar::showBand(int band)
{
    m_lastBand = band;
    lblFront->setBackgroundPixmap(subImage(m_barImage, band, kBands));
}

void SyncBar::updateDisplay()
{
    if (m_error != 0) {
        // An error outside the range leaves picture and text as they are, yet still stops the
        // fill.
        if (m_error >= 1 && m_error <= 6 && m_error != m_lastError) {
            lblFront->setBackgroundPixmap(m_alerts.value(m_error));
            lblText->setText(QString());
        }
    } else {
        // 0 gives idle, 40 working, 100 or more done.
        const int k = m_percent == 0 ? kIdle : (m_percent >= 100 ? kDone : kWorking);
        // Leaving an error forces a redraw even when the kind is unchanged, because the alert has
        // replaced the band.
        if (m_lastError != 0 || k != m_kind) {
            m_kind = k;
            const QString caption = m_prefix + m_suffix;
            const int band = (m_kind == kWorking && !caption.isEmpty()) ? 0 : m_kind;
            if (m_lastError != 0 || band != m_lastBand)
                showBand(band);
            lblText->setText(m_kind == kWorking && m_lastBand == 0 ? caption : QString());
        }
    }
    m_lastError = m_error;
}

void SyncBar::requestRepaint()
{
    ++m_repaints;
    update();
}

void SyncBar::setPercent(int percent)
{
    if (percent == m_percent)
        return;
    m_percent = percent;
    updateDisplay();
    requestRepaint();
}

void SyncBar::setError(Bulk::Error error)
{
    m_error = static_cast<int>(error);
    // Reset for error 0 as well, so clearing an error also empties the fill.
    m_percent = 0;
    updateDisplay();
    requestRepaint();
}

void SyncBar::setFeatureText(const QString& name)
{
    m_suffix = name.isEmpty() ? QString() : QLatin1Char(' ') + name;
    const QString caption = m_prefix + m_suffix;
    const int band = (m_kind == kWorking && !caption.isEmpty()) ? 0 : m_kind;
    if (band != m_lastBand)
        showBand(band);
    lblText->setText(m_error == 0 && m_kind == kWorking && m_lastBand == 0 ? caption : QString());
}

void SyncBar::setDirection(bool isTransmit)
{
    m_barImage =
        QPixmap(QString::fromLatin1(isTransmit ? ":/img/hurv_bar_sending.png" : ":/img/hurv_bar_receiving.png"));
    m_prefix = QString::fromLatin1(isTransmit ? "Sending" : "Receiving");
    // No percent yields this kind and no band is -1, so updateDisplay() cannot skip the new
    // picture. During an error the picture waits until the error is cleared.
    m_kind = kUndetermined;
    m_lastBand = -1;
    updateDisplay();
    requestRepaint();
}

void SyncBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_error == 0 && m_percent > 0) {
        // Columns 0 .. trunc(width * percent / 100), the last included,
        // and never past the bar.
        const int last = static_cast<int>(std::trunc(width() * m_percent * 0.01));
        // At width 200, 50 percent fills 101 columns; 100 percent would give 201 and is cut to
        // 200.
        const int columns = std::min(last + 1, width());
        painter.fillRect(QRect(0, 0, columns, height()), NS_Utilities::createConversionColor(m_barColor, colorHue));
    }
}
