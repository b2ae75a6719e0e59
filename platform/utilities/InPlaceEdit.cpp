/*
 * Runs an editing session in a line edit laid over the parent widget. A subclass's doEdit prepares
 * the validator and calls openWith; from then on the event filter turns Return, Enter, Escape and
 * focus loss into acceptInput or abortInput. Both do nothing unless m_editing is set, and both
 * clear it through close() before a signal goes out, so a session ends once, in a proposal or in
 * aborted(). The subclass's propose has the last word on the text, whatever the validator let
 * through while typing.
 */
#include "platform/utilities/InPlaceEdit.h"

#include "platform/utilities/Pictures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QValidator>

#include <cmath>

namespace NS_Utilities {

namespace {

QRegularExpression anchored(const QRegularExpression& rule)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(rule.pattern()), rule.patternOptions());
}

} // namespace

int formatDecimals(const QString& printfFormat)
{
    // Group 1 is the precision digits, group 2 the conversion letter: "%5.2f" gives "2" and "f",
    // so 2 decimals.
    static const QRegularExpression conversion(
        QStringLiteral("%[-+ #0]*[0-9]*(?:\\.([0-9]*))?(?:hh|h|ll|l|L|q|j|z|t)?([diouxXfFeEgGaA])"));
    const QRegularExpressionMatch match = conversion.match(printfFormat);
    if (!match.hasMatch())
        return -1;
    const QChar kind = match.captured(2).at(0);
    if (QStringLiteral("diouxX").contains(kind))
        return 0;
    // captured(1) is empty for both "%f" and "%.f"; only a start of -1 shows that there was no
    // point, which means 6 rather than 0.
    if (match.capturedStart(1) < 0)
        return 6;
    return match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
}

CInPlaceEdit::CInPlaceEdit(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
{
    m_edit->setFrame(false);
    m_edit->installEventFilter(this);
    hide();
}

CInPlaceEdit::~CInPlaceEdit() = default;

void CInPlaceEdit::setForegroundColor(const QColor& color)
{
    m_foreground = color;
    applyColours();
}

void CInPlaceEdit::setBackgroundColor(const QColor& color)
{
    m_background = color;
    applyColours();
}

void CInPlaceEdit::setColorConversionHue(int hue)
{
    m_hue = hue;
    applyColours();
}

void CInPlaceEdit::applyColours()
{
    // The members keep the colours unturned and each call turns them afresh, so repeated hue
    // changes do not add up and the setters work in any order.
    QPalette palette = m_edit->palette();
    if (m_foreground.isValid())
        palette.setColor(QPalette::Text, createConversionColor(m_foreground, m_hue));
    if (m_background.isValid())
        palette.setColor(QPalette::Base, createConversionColor(m_background, m_hue));
    m_edit->setPalette(palette);
}

void CInPlaceEdit::openWith(const QString& text)
{
    if (QWidget* over = parentWidget())
        setGeometry(over->rect());
    m_edit->setGeometry(rect());
    m_edit->setText(text);
    m_edit->selectAll();
    m_editing = true;
    show();
    raise();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CInPlaceEdit::close()
{
    // Cleared first: hiding moves the focus away, and that focus loss must
    // not abort a second time.
    m_editing = false;
    hide();
}

void CInPlaceEdit::acceptInput()
{
    if (!m_editing)
        return;
    // The text is taken first and the editor closed before propose emits, so a slot finds
    // isEditing() false and may open a new edit.
    const QString text = m_edit->text();
    close();
    if (!propose(text))
        emit aborted();
}

void CInPlaceEdit::abortInput()
{
    if (!m_editing)
        return;
    close();
    emit aborted();
}

bool CInPlaceEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                acceptInput();
                return true;
            }
            if (key == Qt::Key_Escape) {
                abortInput();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            abortInput();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CInPlaceEdit::resizeEvent(QResizeEvent* event)
{
    m_edit->setGeometry(rect());
    QWidget::resizeEvent(event);
}

CNumEdit::CNumEdit(QWidget* parent)
    : CInPlaceEdit(parent)
{
}

CNumEdit::~CNumEdit() = default;

void CNumEdit::doEdit(const QString& text, const QString& printfFormat)
{
    // Nothing typed is dropped while typing: a filter that swallowed a
    // point or a comma would splice the digits around it into another
    // number ("64.5" into 645). The whole text is judged on accepting.
    Q_UNUSED(printfFormat);
    delete lineEdit()->validator();
    lineEdit()->setValidator(nullptr);
    openWith(text);
}

bool CNumEdit::propose(const QString& text)
{
    // The C locale whatever the user's, and no group separators: "12,5" is
    // no number rather than 125.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return false;
    emit numberProposed(value);
    return true;
}

CStrEdit::CStrEdit(QWidget* parent)
    : CInPlaceEdit(parent)
{
}

CStrEdit::~CStrEdit() = default;

void CStrEdit::doEdit(const QString& text, const QRegularExpression& rule)
{
    m_rule = anchored(rule);
    // setValidator does not delete the validator it replaces; without this, each edit would leave
    // another child on the line edit.
    delete lineEdit()->validator();
    // The validator anchors the rule itself and lets unfinished text stand: with [0-9]{4}, "12"
    // can be typed, and propose then refuses it.
    lineEdit()->setValidator(new QRegularExpressionValidator(rule, lineEdit()));
    openWith(text);
}

bool CStrEdit::propose(const QString& text)
{
    if (!m_rule.isValid() || !m_rule.match(text).hasMatch())
        return false;
    emit stringProposed(text);
    return true;
}

} // namespace NS_Utilities
