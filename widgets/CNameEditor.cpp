/*
 * Couples a line edit to a string parameter in the bound memory and keeps track of whether an edit
 * is in progress. Gaining focus opens an edit; Return, Enter or loss of focus ends it through
 * finishEditing(), while Escape or an incoming change ends it through forceAbort(). Both clear
 * m_editing first, so the focus change that follows does not accept the text a second time.
 * setText() writes only when the text differs from the stored name, which lets process() use it
 * merely to show a name.
 */
#include "widgets/CNameEditor.h"

#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/Utilities.h"

#include <QApplication>
#include <QDataStream>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// Inside the brackets the run from comma to full stop is a range that holds just comma, hyphen and
// full stop. The closing star also accepts an empty name. The string carries no anchors; the
// constructor adds them.
const QString& CNameEditor::namePattern()
{
    // Only ASCII white space: a no-break or ideographic space is no more a
    // name character than any other letter beyond ASCII.
    static const QString pattern = QStringLiteral(
        "([A-Z]|[a-z]|[0-9]|[ \\t\\r\\n\\f\\x0B]|[!#$%&'*+,-./^_`{|}~;<=>?@]|[\"]|[\\(]|[\\)]|[\\[]|[\\]]|[\\\\])*");
    return pattern;
}

CNameEditor::CNameEditor(QWidget* parent, const char* name)
    : NS_Utilities::CCustomLineEdit(parent, name)
{
    setFocusPolicy(Qt::ClickFocus);
    m_validator =
        new QRegularExpressionValidator(QRegularExpression(QRegularExpression::anchoredPattern(namePattern())), this);
    setValidator(m_validator);
    setAttribute(Qt::WA_MouseTracking);
    // Read before any hue conversion, these are the original colours that setColorConversionHue()
    // starts from.
    const QPalette colours = palette();
    m_baseColor = colours.color(QPalette::Base);
    m_textColor = colours.color(QPalette::Text);
    m_highlightColor = colours.color(QPalette::Highlight);
    m_highlightedTextColor = colours.color(QPalette::HighlightedText);
}

CNameEditor::~CNameEditor()
{
    unregisterEverywhere();
    setValidator(nullptr);
    delete m_validator;
}

// Answers null when no address is bound, when there is no memory, or when the memory is of a type
// without string parameters.
ModelServiceIMemAPI* CNameEditor::stringMemory() const
{
    if (!isAddressBound() || memAPI() == nullptr)
        return nullptr;
    return dynamic_cast<ModelServiceIMemAPI*>(memAPI());
}

bool CNameEditor::storedName(QString& out) const
{
    ModelServiceIMemAPI* mem = stringMemory();
    if (mem == nullptr)
        return false;
    mem->MAPI_getStringParam(block, param, channel, out);
    return true;
}

// A text of spaces alone comes back unchanged from the left and right modes, which find no
// non-space, but empty from TrancateBothSpaces. With TrancateLeftSpaces, two spaces before "Pad"
// give index 2 and so "Pad".
QString CNameEditor::displayForm(const QString& text) const
{
    static const QRegularExpression nonSpace(QStringLiteral("\\S"));
    switch (m_trancateMode) {
    case TrancateLeftSpaces: {
        const qsizetype first = text.indexOf(nonSpace);
        return first < 0 ? text : text.mid(first);
    }
    case TrancateRightSpaces: {
        const qsizetype last = text.lastIndexOf(nonSpace);
        return last < 0 ? text : text.left(last + 1);
    }
    case TrancateBothSpaces:
        return text.trimmed();
    case TrancateNone:
    default:
        return text;
    }
}

void CNameEditor::showName(const QString& text)
{
    QLineEdit::setText(displayForm(text));
}

void CNameEditor::setText(QString& s)
{
    const QString text = s;
    if (ModelServiceIMemAPI* mem = stringMemory()) {
        QString stored;
        mem->MAPI_getStringParam(block, param, channel, stored);
        if (stored != text) {
            // The snapshot is taken before the write, while the memory still holds the old name.
            mem->MAPI_addUndoSnapshot(this);
            mem->MAPI_setStringParam(block, param, channel, text);
        }
    }
    showName(text);
}

void CNameEditor::finishEditing()
{
    m_editing = false;
    // Example with TrancateRightSpaces: "Lead" and two spaces are stored, "Lead" is shown.
    // Accepting "Lead" matches the display form and keeps the padding; accepting "Lead 2" differs
    // and is written.
    QString typed = QLineEdit::text();
    QString stored;
    // Accepting what the field already showed (the stored name, maybe
    // without its padding) is no edit: it must not rewrite the name, add
    // an undo step or reach the instrument.
    if (storedName(stored) && displayForm(stored) == typed)
        showName(stored);
    else
        setText(typed);
    emit acceptEdit();
}

void CNameEditor::forceAbort()
{
    m_editing = false;
    // The signal goes out before the stored name is put back, so a directly connected slot still
    // finds the typed text. Without a string memory that text stays.
    emit abortEdit();
    QString stored;
    if (storedName(stored))
        setText(stored);
}

// Clearing the focus brings on focusOutEvent(), so callers end the edit first; otherwise the text
// would be accepted there.
void CNameEditor::focusToParent()
{
    clearFocus();
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
}

void CNameEditor::connectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (!memAPIReady() || mem == nullptr || !isAddressBound())
        return;
    TMemSilentHelper silent(m_silent, 0);
    mem->MAPI_registerObserver(this, observerKey());
}

void CNameEditor::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    if (!isAddressBound() || memAPI() == nullptr)
        return;
    // The instrument's changes and dumps of a name arrive on the receive
    // thread: the field shows them once the GUI thread gets the report.
    if (!NS_Utilities::mainThreadRunning()) {
        // Off the GUI thread only operation 0 is passed on.
        if (operation == 0)
            MAPI_postObserverEvent(memAPI(), this);
        return;
    }
    QString text;
    if (!storedName(text))
        return;
    // An incoming change wins over an edit in progress: the typed text is discarded and the focus
    // leaves the field.
    if (operation == 0 && m_editing) {
        forceAbort();
        focusToParent();
    }
    if (operation == 3) {
        // For operation 3, data is really a pointer to a QDataStream, which receives the name.
        auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
        if (stream != nullptr)
            TParamInfoWriter(this, QVariant(text), stream, -1);
    }
    if (!m_editing)
        setText(text);
}

void CNameEditor::focusInEvent(QFocusEvent* event)
{
    m_editing = true;
    NS_Utilities::CCustomLineEdit::focusInEvent(event);
}

void CNameEditor::focusOutEvent(QFocusEvent* event)
{
    // Opening a popup such as the context menu also sends a focus-out while this field remains the
    // focus widget; the edit then goes on.
    if (QApplication::focusWidget() == this)
        return;
    if (m_editing)
        finishEditing();
    NS_Utilities::CCustomLineEdit::focusOutEvent(event);
}

void CNameEditor::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_editing) {
        finishEditing();
        focusToParent();
    }
    QLineEdit::keyPressEvent(event);
}

void CNameEditor::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_editing) {
        forceAbort();
        focusToParent();
    }
    QWidget::keyReleaseEvent(event);
}

void CNameEditor::enterEvent(QEnterEvent* event)
{
    showInformation();
    NS_Utilities::CCustomLineEdit::enterEvent(event);
}

void CNameEditor::leaveEvent(QEvent* event)
{
    hideInformation();
    NS_Utilities::CCustomLineEdit::leaveEvent(event);
}

void CNameEditor::applyColour(QPalette::ColorRole role, const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::All, role, NS_Utilities::createConversionColor(color, m_hue));
    setPalette(colours);
}

void CNameEditor::setBaseColor(const QColor& color)
{
    m_baseColor = color;
    applyColour(QPalette::Base, color);
}

void CNameEditor::setTextColor(const QColor& color)
{
    m_textColor = color;
    applyColour(QPalette::Text, color);
}

void CNameEditor::setHighlightColor(const QColor& color)
{
    m_highlightColor = color;
    applyColour(QPalette::Highlight, color);
}

void CNameEditor::setHighlightedTextColor(const QColor& color)
{
    m_highlightedTextColor = color;
    applyColour(QPalette::HighlightedText, color);
}

void CNameEditor::setColorConversionHue(int hue)
{
    if (hue == m_hue)
        return;
    m_hue = hue;
    // Each role is converted from its stored original, not from the palette, so conversions do not
    // pile up: hue 30 followed by 60 gives the same as 60 alone.
    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::Base, NS_Utilities::createConversionColor(m_baseColor, hue));
    colours.setColor(QPalette::All, QPalette::Text, NS_Utilities::createConversionColor(m_textColor, hue));
    colours.setColor(QPalette::All, QPalette::Highlight, NS_Utilities::createConversionColor(m_highlightColor, hue));
    colours.setColor(QPalette::All, QPalette::HighlightedText,
                     NS_Utilities::createConversionColor(m_highlightedTextColor, hue));
    setPalette(colours);
    setContextMenuColorConversionHue(hue);
}
