/*
 * Turns a parameter's value into text and paints it. A change arrives in process, which reads the
 * value from the memory, asks for its display string and passes it to setText; setText keeps it in
 * the normal or the alternative slot and marks the double buffer for redrawing.
 * repaintScreenPrimitive then draws the background and the shown text from that state. While the
 * number editor is open the label paints nothing, and a typed number leaves only as a signal.
 */
#include "widgets/CLabelDisplay.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/InPlaceEdit.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

CLabelDisplay::CLabelDisplay(QWidget* parent, const char* name)
    : TBoundWidget<QLabel>(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setAlignment(alignment() | Qt::AlignHCenter);
    setFocusPolicy(Qt::ClickFocus);
    // Display strings may hold characters that look like markup; QLabel would otherwise guess the
    // format from the text.
    setTextFormat(Qt::PlainText);
}

CLabelDisplay::~CLabelDisplay()
{
    // Comes first, while the members are alive: process walks m_notifiers and sets the text, so a
    // notification must not find them deleted.
    unregisterEverywhere();
    qDeleteAll(m_notifiers);
}

void CLabelDisplay::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    // Widgets may be touched only on the GUI thread, so a call from another thread posts an event
    // for this observer and leaves the text alone.
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(mem, this);
        return;
    }
    int value = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
    // The operations count only for an editable label; any other label just shows the value read
    // above.
    if (m_editable) {
        // For operations 2 and 3 the byte pointer really carries a QDataStream, hence the null
        // checks there.
        auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
        switch (operation) {
        case 1:
            value = mem->MAPI_getIndParamDefault(block, param, channel, false, nullptr);
            break;
        case 2:
            if (stream != nullptr) {
                TParamInfoReader record(stream);
                // A record for another parameter, or an invalid one, leaves the value as it was
                // read from the memory.
                if (record.isValid() && mem->MAPI_identicalElements(block, param, record.block(), nullptr))
                    value = record.value();
            }
            break;
        case 3:
            if (stream != nullptr) {
                // The label's own value goes first, then those of the undo notifiers in list
                // order; one that is unbound or not ready adds no record.
                TParamInfoWriter(this, value, stream, -1);
                for (CSimpleNotifier* notifier : std::as_const(m_notifiers))
                    if (notifier->isAddressBound() && notifier->memAPIReady())
                        TParamInfoWriter(notifier, notifier->getValue(), stream, -1);
            }
            break;
        case 4: {
            std::int32_t err = 0;
            // Asks for the alternative default; a non-zero err means it can't be had, and the
            // ordinary default is used.
            const int alternative = mem->MAPI_getIndParamDefault(block, param, channel, true, &err);
            value = err == 0 ? alternative : mem->MAPI_getIndParamDefault(block, param, channel, false, nullptr);
            break;
        }
        default:
            break;
        }
        mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    }
    QString text;
    mem->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel + firstChannel), m_tableId, &text, nullptr,
                                       value, 0, block, param);
    setText(text);
}

void CLabelDisplay::setText(const QString& text)
{
    QString& target = activeSlot();
    // Equal text costs no redraw. The very first call passes even when its text is empty, and so
    // equal to the fresh slot.
    if (m_textGiven && target == text)
        return;
    m_textGiven = true;
    target = text;
    QLabel::setText(text);
    m_shown = text;
    setDoubleBufferUpdate(true);
}

void CLabelDisplay::setTextNoUnit(const QString& text)
{
    // Cuts the last two characters, whatever they are: "12dB" becomes "12". The lower bound
    // matters for a one-character text: left(-1) would return it whole, left(0) gives an empty
    // one.
    setText(text.left(std::max<qsizetype>(0, text.size() - 2)));
}

void CLabelDisplay::altDisplayBegin()
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    // From here on setText fills the alternative slot, so the normal text is kept for the return.
    ++m_altDepth;
    setText(m_altText);
}

void CLabelDisplay::altDisplayEnd()
{
    if (!NS_Utilities::mainThreadRunning() || m_altDepth <= 0)
        return;
    // The depth falls only when the timer fires, and each end has its own timer. With begin and
    // end at 0 ms and a new begin at 300 ms, the depth is 2; at 700 ms it drops to 1 and the
    // alternative display stays on.
    QTimer::singleShot(kAltDisplayMs, this, &CLabelDisplay::handle_altDisplayEnd);
}

void CLabelDisplay::handle_altDisplayEnd()
{
    // Two ends for one begin start two timers, so the second one may find the depth already at 0.
    if (m_altDepth > 0)
        --m_altDepth;
    QString& slot = activeSlot();
    const QString text = slot;
    // Emptied after copying, because setText would otherwise find its slot equal to the text and
    // skip the redraw.
    slot = QString();
    setText(text);
}

void CLabelDisplay::setFont(const QFont& font)
{
    QWidget::setFont(font);
    setDoubleBufferUpdate(true);
    update();
}

void CLabelDisplay::setUndoNamedAddressList(const QString& list)
{
    m_undoList = list;
    qDeleteAll(m_notifiers);
    m_notifiers.clear();
    // Splitting an empty string gives one empty part, which would create a notifier without an
    // address.
    if (list.isEmpty())
        return;
    for (const QString& part : list.split(QLatin1Char(';'))) {
        auto* notifier = new CSimpleNotifier(this);
        notifier->setNamedAddress(part);
        m_notifiers.append(notifier);
    }
}

void CLabelDisplay::repaintScreenPrimitive(QPainter& painter)
{
    if (m_editing)
        return;
    const bool enabled = isEnabled();
    // A disabled label uses the last row of the image: row 2 of 3. An image with a single row has
    // no disabled look, so the background picture or the colour takes its place.
    if (!m_combinedImage.isNull() && (m_nSubImages > 1 || enabled)) {
        const int row = enabled ? 0 : m_nSubImages - 1;
        NS_Utilities::drawPartialPixmap(&painter, QPoint(0, row), m_combinedImage, QSize(1, m_nSubImages));
    } else if (!m_bgPixmap.isNull()) {
        painter.drawPixmap(rect(), m_bgPixmap);
    } else if (m_backgroundColor.isValid()) {
        painter.fillRect(rect(), enabled ? m_backgroundColor : QColor(52, 54, 63));
    }
    painter.setPen(m_foregroundColor);
    if (m_lineSpace != 0) {
        static const QRegularExpression breaks(QStringLiteral("[{\\r\\n}\\r\\n]"));
        int y = 0;
        for (const QString& piece : m_shown.split(breaks)) {
            QRect taken;
            NS_Utilities::drawText(painter, QRect(0, y, width(), height()), static_cast<int>(alignment()), piece,
                                   &taken);
            // Each piece starts below the height the previous one took: after a piece 12 high with
            // a spacing of 2, the next begins at y = 14. This mode does no trimming.
            y += taken.height() + m_lineSpace;
        }
        return;
    }
    // Shortened for this painting only; m_shown keeps the full text.
    const QString text =
        m_trim ? NS_Utilities::trimText(this, font(), m_shown, width(), m_trimLabel, Qt::AlignRight) : m_shown;
    NS_Utilities::drawText(painter, rect(), static_cast<int>(alignment()), text);
}

void CLabelDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

void CLabelDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_editable)
        return;
    event->accept();
    // Made on the first double-click and reused. The colours are handed over only here, so a later
    // colour change doesn't reach an existing editor.
    if (m_numEdit == nullptr) {
        m_numEdit = new NS_Utilities::CNumEdit(this);
        connect(m_numEdit, &NS_Utilities::CNumEdit::numberProposed, this, &CLabelDisplay::acceptNum);
        connect(m_numEdit, &NS_Utilities::CInPlaceEdit::aborted, this, &CLabelDisplay::abortNum);
        if (m_backgroundColor.isValid())
            m_numEdit->setBackgroundColor(m_backgroundColor);
        if (m_foregroundColor.isValid())
            m_numEdit->setForegroundColor(m_foregroundColor);
    }
    m_editing = true;
    setDoubleBufferUpdate(true);
    m_numEdit->doEdit(QLabel::text(), m_editFormat.isNull() ? QStringLiteral("%.1f") : m_editFormat);
}

void CLabelDisplay::acceptNum(double value)
{
    setFocus(Qt::OtherFocusReason);
    // Cleared before the signal, so that a text set by a receiver can be painted. The label itself
    // keeps its old text until someone sets a new one.
    m_editing = false;
    setDoubleBufferUpdate(true);
    emit valueChanged(value);
}

void CLabelDisplay::abortNum()
{
    m_editing = false;
    setDoubleBufferUpdate(true);
}

void CLabelDisplay::changeEvent(QEvent* event)
{
    // The enabled state picks the image row and the fill colour, so the buffered picture is out of
    // date.
    if (event->type() == QEvent::EnabledChange)
        setDoubleBufferUpdate(true);
    QWidget::changeEvent(event);
}
