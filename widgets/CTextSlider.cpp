/*
 * Shows a value as text and lets the user change it by vertical dragging, the wheel, keys or an
 * editor opened with a double click. A change of the slider value reaches updateValue(), which
 * writes it to the bound parameter unless m_silent is nonzero and refreshes the cached text that
 * painting uses. process() goes the other way, reading the parameter and setting the slider under
 * a silence helper. Typed input is turned back into a value by comparing it with the text of each
 * step, or by a linear formula. While d->editing is set, painting, wheel and key handling are
 * suspended.
 */
#include "widgets/CTextSlider.h"

#include "platform/memapi/CSimpleNotifier.h"
#include "platform/utilities/InPlaceEdit.h"
#include "platform/utilities/WidgetHelpers.h"
#include "widgets/PointerWarp.h"
#include "widgets/SharedPatterns.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

QRegularExpression::PatternOptions optionsFor(Qt::CaseSensitivity sensitivity)
{
    return sensitivity == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                              : QRegularExpression::NoPatternOption;
}

// The format must hold exactly one conversion, and it must take a double: "%.1f dB" with -6 gives
// "-6.0 dB". A formatting error gives a null string.
QString printfNumber(const QString& format, double number)
{
    QString text;
    const QByteArray utf8 = format.toUtf8();
    char buffer[256];
    const int written = std::snprintf(buffer, sizeof buffer, utf8.constData(), number);
    // snprintf returns the length it wanted, not the length it wrote, so a 300 character result
    // has to be cut to the 255 that fit.
    if (written > 0)
        text = QString::fromUtf8(buffer, std::min<int>(written, sizeof buffer - 1));
    return text;
}

} // namespace

// The members down to lookup are settings from outside; those from editing on are the running
// state of an edit or a drag.
struct CTextSlider::Data {
    CTextSlider::TEditType editType = CTextSlider::editNumber;
    bool editable = false;
    // Chooses how the number editor translates: on, through the displayed text of each step; off,
    // through rangeOffset and rangeDiv.
    bool useTableId = true;
    bool enableFocusRect = false;
    bool convertK = false;
    bool trim = false;
    QString trimLabel = QStringLiteral("...");
    QString formatLabel;
    // A null label switches the match off; an empty but non-null one still matches and shows
    // nothing.
    QString matchLabel;
    int matchValue = 0;
    // Used only with useTableId off: the edited number is (value + rangeOffset) / rangeDiv. With
    // offset -100 and divisor 10, value 150 is edited as 5, and a typed 5 gives 10 * 5 + 100 = 150
    // again.
    int rangeDiv = 1;
    int rangeOffset = 0;
    QColor foregroundColor;
    QColor backgroundColor;
    QPixmap backgroundPixmap;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString replaceBefore;
    QString replaceAfter;
    QString editStrRule;
    QString evaluateRemove;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
    int tableId = 0;
    QString undoList;
    QString valueLabel;
    // When set, it takes precedence over the other sources of text in stringForValue().
    CTextSlider::LookupFunc lookup;

    bool editing = false;
    bool dragging = false;
    int dragStart = 0;
    // Travel since the press in steps, fractions included, so that slow movement adds up instead
    // of being rounded away.
    double accumulator = 0;
    // The text last computed. Painting reads only this, and updateValue() compares against it to
    // skip needless redraws.
    QString shown;
    CPointerWarp warp;
    NS_Utilities::CNumEdit* numEdit = nullptr;
    NS_Utilities::CStrEdit* strEdit = nullptr;
    // These are also children of the widget, so they can be deleted elsewhere; QPointer then turns
    // null instead of dangling.
    QList<QPointer<CSimpleNotifier>> notifiers;
};

CTextSlider::CTextSlider(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : TBoundWidget<QAbstractSlider>(parent)
    , d(std::make_unique<Data>())
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    if (flags != Qt::WindowFlags())
        setWindowFlags(flags);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractSlider::valueChanged, this, &CTextSlider::updateValue);
    // Gives painting a text before the first value change arrives.
    d->shown = stringForValue(value());
}

// The notifiers are deleted here, while d still exists. Deleting a child also takes it off its
// parent's list, so the base class does not delete it a second time.
CTextSlider::~CTextSlider()
{
    unregisterEverywhere();
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(d->notifiers))
        delete notifier.data();
}

// The generated setters only store. The cached text follows at the next polish() or updateValue(),
// and nothing is repainted here.
#define TEXT_SLIDER_PROPERTY(Type, getter, setter, member)                                                             \
    Type CTextSlider::getter() const                                                                                   \
    {                                                                                                                  \
        return d->member;                                                                                              \
    }                                                                                                                  \
    void CTextSlider::setter(Type value)                                                                               \
    {                                                                                                                  \
        d->member = value;                                                                                             \
    }
// The same pair for types that are costlier to copy, with the setter taking a const reference.
#define TEXT_SLIDER_REF_PROPERTY(Type, getter, setter, member)                                                         \
    Type CTextSlider::getter() const                                                                                   \
    {                                                                                                                  \
        return d->member;                                                                                              \
    }                                                                                                                  \
    void CTextSlider::setter(const Type& value)                                                                        \
    {                                                                                                                  \
        d->member = value;                                                                                             \
    }

TEXT_SLIDER_PROPERTY(CTextSlider::TEditType, editType, setEditType, editType)
TEXT_SLIDER_PROPERTY(bool, editable, setEditable, editable)
TEXT_SLIDER_PROPERTY(bool, useTableId, setUseTableId, useTableId)
TEXT_SLIDER_PROPERTY(bool, enableFocusRect, setEnableFocusRect, enableFocusRect)
TEXT_SLIDER_PROPERTY(bool, convertK, setConvertK, convertK)
TEXT_SLIDER_PROPERTY(bool, trim, setTrim, trim)
TEXT_SLIDER_REF_PROPERTY(QString, trimLabel, setTrimLabel, trimLabel)
TEXT_SLIDER_REF_PROPERTY(QString, formatLabel, setFormatLabel, formatLabel)
TEXT_SLIDER_REF_PROPERTY(QString, matchLabel, setMatchLabel, matchLabel)
TEXT_SLIDER_PROPERTY(int, matchValue, setMatchValue, matchValue)
TEXT_SLIDER_PROPERTY(int, rangeDiv, setRangeDiv, rangeDiv)
TEXT_SLIDER_PROPERTY(int, rangeOffset, setRangeOffset, rangeOffset)
TEXT_SLIDER_REF_PROPERTY(QColor, foregroundColor, setForegroundColor, foregroundColor)
TEXT_SLIDER_REF_PROPERTY(QColor, backgroundColor, setBackgroundColor, backgroundColor)
TEXT_SLIDER_REF_PROPERTY(QPixmap, backgroundPixmap, setBackgroundPixmap, backgroundPixmap)
TEXT_SLIDER_PROPERTY(Qt::Alignment, alignment, setAlignment, alignment)
TEXT_SLIDER_REF_PROPERTY(QString, replaceBefore, setReplaceBefore, replaceBefore)
TEXT_SLIDER_REF_PROPERTY(QString, replaceAfter, setReplaceAfter, replaceAfter)
TEXT_SLIDER_REF_PROPERTY(QString, editStrRule, setEditStrRule, editStrRule)
TEXT_SLIDER_REF_PROPERTY(QString, evaluateRemove, setEvaluateRemove, evaluateRemove)
TEXT_SLIDER_PROPERTY(Qt::CaseSensitivity, caseSensitivity, setCaseSensitivity, caseSensitivity)
TEXT_SLIDER_PROPERTY(int, tableId, setTableId, tableId)
TEXT_SLIDER_REF_PROPERTY(QString, valueLabel, setValueLabel, valueLabel)

#undef TEXT_SLIDER_PROPERTY
#undef TEXT_SLIDER_REF_PROPERTY

QString CTextSlider::undoNamedAddressList() const
{
    return d->undoList;
}
void CTextSlider::setLookupFunc(LookupFunc func)
{
    d->lookup = std::move(func);
}
QString CTextSlider::shownText() const
{
    return d->shown;
}
bool CTextSlider::isEditing() const
{
    return d->editing;
}
// Null until the first double click in number mode creates the editor, which is then kept for
// later edits.
NS_Utilities::CNumEdit* CTextSlider::numberEditor() const
{
    return d->numEdit;
}
NS_Utilities::CStrEdit* CTextSlider::stringEditor() const
{
    return d->strEdit;
}

// Replaces the whole set: the old notifiers are deleted before one is made for each part of the
// semicolon separated list. Their order matters, since process() writes their values to the undo
// stream in this order. An empty list leaves none.
void CTextSlider::setUndoNamedAddressList(const QString& list)
{
    d->undoList = list;
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(d->notifiers))
        delete notifier.data();
    d->notifiers.clear();
    if (list.isEmpty())
        return;
    for (const QString& part : list.split(QLatin1Char(';'))) {
        auto* notifier = new CSimpleNotifier(this);
        notifier->setNamedAddress(part);
        d->notifiers.append(notifier);
    }
}

// Tries the sources in a fixed order: lookup function, match label, the API's display string for a
// bound address, then the printf format. Callers also pass values the slider does not hold, as the
// searches in acceptNum() and acceptStr() do, so the result must depend on the argument and not on
// value().
QString CTextSlider::stringForValue(int value) const
{
    QString text;
    IMemAPI* mem = memAPI();
    if (d->lookup) {
        d->lookup(text, value);
    } else if (!d->matchLabel.isNull() && value == d->matchValue) {
        text = d->matchLabel;
    } else if (mem != nullptr && isAddressBound() && memAPIReady()) {
        mem->MAPI_getDisplayStringForValue(static_cast<std::int16_t>(channel + firstChannel), d->tableId, &text,
                                           nullptr, value, 0, block, param);
    } else {
        text = printfNumber(d->formatLabel.isNull() ? QStringLiteral("%.0f") : d->formatLabel, value);
    }
    // Applied to the text from whichever source was used. An invalid pattern leaves the text as it
    // is.
    if (!d->replaceBefore.isEmpty()) {
        const QRegularExpression pattern = NS_Widgets::sharedPattern(d->replaceBefore, d->caseSensitivity);
        if (pattern.isValid())
            text.replace(pattern, d->replaceAfter);
    }
    return text;
}

// Reads the number back out of the displayed text by dropping everything but digits, minus and
// dot: "-6.0 dB" gives -6. Text without a readable number, such as "Off", gives 0.
double CTextSlider::editValue(int value) const
{
    static const QRegularExpression notNumber(QStringLiteral("[^\\-0-9.]"));
    static const QRegularExpression thousands(QStringLiteral("^ *[\\-0-9.]+[Kk]"));
    const QString text = stringForValue(value);
    QString digits = text;
    digits.remove(notNumber);
    bool ok = false;
    double number = digits.toDouble(&ok);
    if (!ok)
        number = 0;
    // Tested on the full text, because the K is already gone from digits. It must follow the
    // number directly: "1.5k" gives 1500, but "1.5 k" stays 1.5.
    if (d->convertK && thousands.match(text).hasMatch())
        number *= 1000;
    return number;
}

// Recomputes the text unconditionally, which brings in settings stored since the last time.
void CTextSlider::polish()
{
    d->shown = stringForValue(value());
    setDoubleBufferUpdate(true);
}

void CTextSlider::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    IMemAPI* mem = memAPI();
    // Without an address there is no parameter to read: a field that only
    // takes typed values keeps its own range and value.
    if (mem == nullptr || !memAPIReady() || block < 0 || param < 0)
        return;
    // Widgets may be touched only on the GUI thread, so elsewhere an event is posted and nothing
    // is changed here.
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(mem, this);
        return;
    }
    {
        // setRange() can clamp the value and so trigger updateValue(), which looks at m_silent
        // before writing. The block ends this helper before the one for the actual operation is
        // made.
        TMemSilentHelper silent(m_silent, 0);
        setRange(mem->MAPI_getIndParamMin(block, param, channel, nullptr),
                 mem->MAPI_getIndParamMax(block, param, channel, nullptr));
    }
    int read = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
    // For operations 2 and 3 the data pointer really is a QDataStream; the other cases do not use
    // it.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    switch (operation) {
    // A plain refresh discards an edit in progress.
    case 0:
        if (d->editing)
            abortEditing();
        break;
    case 1:
        read = mem->MAPI_getIndParamDefault(block, param, channel, false, nullptr);
        break;
    // Restores a value from a record, but only if the record's block matches this one; otherwise
    // the current value stays.
    case 2:
        if (stream != nullptr) {
            TParamInfoReader record(stream);
            if (record.isValid() && mem->MAPI_identicalElements(block, param, record.block(), nullptr))
                read = record.value();
        }
        break;
    // Saves the current value first, then that of each bound and ready notifier. The value itself
    // is not changed.
    case 3:
        if (stream != nullptr) {
            TParamInfoWriter(this, read, stream, -1);
            for (const QPointer<CSimpleNotifier>& notifier : std::as_const(d->notifiers))
                if (notifier && notifier->isAddressBound() && notifier->memAPIReady())
                    TParamInfoWriter(notifier.data(), notifier->getValue(), stream, -1);
        }
        break;
    // Asks for the alternative default and falls back to the ordinary one if that reports an
    // error.
    case 4: {
        std::int32_t err = 0;
        const int alternative = mem->MAPI_getIndParamDefault(block, param, channel, true, &err);
        read = err == 0 ? alternative : mem->MAPI_getIndParamDefault(block, param, channel, false, nullptr);
        break;
    }
    default:
        break;
    }
    TMemSilentHelper silent(m_silent, operation);
    if (read != value()) {
        TMemSilentHelper again(m_silent, operation);
        setValue(read);
    } else {
        // setValue() emits nothing for an equal value, yet the text for the same number may have
        // changed, so the signal is sent by hand to run updateValue().
        emit valueChanged(read);
    }
}

void CTextSlider::updateValue()
{
    int v = value();
    IMemAPI* mem = memAPI();
    if (m_silent == 0 && mem != nullptr && isAddressBound() && memAPIReady()) {
        mem->MAPI_setIndParam(block, param, channel, v, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
        // Read back so that the text shows what the parameter now holds, even if that differs from
        // what was sent. The slider's own value is left alone.
        v = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
    }
    // A re-binding reports every value again, most of them as they were:
    // the same text is not drawn anew.
    const QString shown = stringForValue(v);
    if (shown == d->shown)
        return;
    d->shown = shown;
    setDoubleBufferUpdate(true);
    update();
}

void CTextSlider::dragPress(const QPoint& position)
{
    d->dragStart = value();
    d->accumulator = 0;
    d->warp.begin(this, mapToGlobal(position));
}

// Moving up raises the value. Small ranges need more travel per step: ranges of 8, 16 and 32 take
// 8, 4 and 2 pixels a step, so each is crossed in 64 pixels. From 1000 on a pixel counts 10, or 1
// with Shift held.
void CTextSlider::dragMove(const QPoint& position)
{
    const int range = maximum() - minimum();
    double factor;
    if (range <= 8)
        factor = 0.125;
    else if (range <= 16)
        factor = 0.25;
    else if (range <= 32)
        factor = 0.5;
    else
        factor = (range < 1000 || NS_Utilities::modifierState().testFlag(Qt::ShiftModifier)) ? 1 : 10;
    const QPoint moved = d->warp.move(mapToGlobal(position));
    d->accumulator += -moved.y() * factor;
    // Cutting off the overshoot makes a reversal act at once. In 0..8 from 6, 40 pixels up would
    // be 5 steps but are cut to 2, so 8 pixels down give 7 straight away.
    if (d->dragStart + d->accumulator < minimum())
        d->accumulator = minimum() - d->dragStart;
    if (d->dragStart + d->accumulator > maximum())
        d->accumulator = maximum() - d->dragStart;
    // trunc() rounds toward zero, so the first step takes the same travel in both directions.
    setValue(static_cast<int>(std::trunc(d->accumulator)) + d->dragStart);
}

void CTextSlider::dragRelease()
{
    // A release can come without a drag, for instance after a double click.
    if (d->warp.active())
        d->warp.end();
}

void CTextSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragPress(event->position().toPoint());
    d->dragging = true;
}

void CTextSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (d->dragging) {
        dragMove(event->position().toPoint());
    } else {
        // The second press of a double click arrives as a double click event, not as a press, so a
        // drag that follows it has to start here.
        dragPress(event->position().toPoint());
        d->dragging = true;
    }
}

void CTextSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    d->dragging = false;
    dragRelease();
}

void CTextSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!d->editable)
        return;
    event->accept();
    if (d->editType == editNumber) {
        // Created once and reused, so the signals are connected only here; connecting on each
        // double click would deliver every result several times.
        if (d->numEdit == nullptr) {
            d->numEdit = new NS_Utilities::CNumEdit(this);
            connect(d->numEdit, &NS_Utilities::CNumEdit::numberProposed, this, &CTextSlider::acceptNum);
            connect(d->numEdit, &NS_Utilities::CInPlaceEdit::aborted, this, &CTextSlider::abortEdit);
        }
        // Colours are handed over at each opening because they may have changed since the last
        // one. An invalid colour leaves the editor's own.
        if (d->foregroundColor.isValid())
            d->numEdit->setForegroundColor(d->foregroundColor);
        if (d->backgroundColor.isValid())
            d->numEdit->setBackgroundColor(d->backgroundColor);
        d->numEdit->setColorConversionHue(colorConversionHue());
        double start;
        if (d->useTableId)
            start = editValue(value());
        else
            start = static_cast<float>(value() + d->rangeOffset) / static_cast<float>(std::max(1, d->rangeDiv));
        // Must be set before doEdit(), since acceptNum() ignores a number that arrives while it is
        // false.
        d->editing = true;
        setDoubleBufferUpdate(true);
        if (d->formatLabel.isNull())
            d->numEdit->doEdit(printfNumber(QStringLiteral("%.0f"), start), QStringLiteral("%.1f"));
        else
            d->numEdit->doEdit(printfNumber(d->formatLabel, start), d->formatLabel);
    } else {
        if (d->strEdit == nullptr) {
            d->strEdit = new NS_Utilities::CStrEdit(this);
            connect(d->strEdit, &NS_Utilities::CStrEdit::stringProposed, this, &CTextSlider::acceptStr);
            connect(d->strEdit, &NS_Utilities::CInPlaceEdit::aborted, this, &CTextSlider::abortEdit);
        }
        if (d->foregroundColor.isValid())
            d->strEdit->setForegroundColor(d->foregroundColor);
        if (d->backgroundColor.isValid())
            d->strEdit->setBackgroundColor(d->backgroundColor);
        d->strEdit->setColorConversionHue(colorConversionHue());
        d->editing = true;
        setDoubleBufferUpdate(true);
        // Without a rule any text may be typed (an empty rule, anchored,
        // would take only the empty text).
        const QRegularExpression rule(d->editStrRule.isNull() ? QStringLiteral(".*") : d->editStrRule,
                                      optionsFor(d->caseSensitivity));
        d->strEdit->doEdit(stringForValue(value()), rule);
    }
}

// Common end of both kinds of edit. The snapshot has to come before setValue(), which through
// updateValue() overwrites the value that undo should bring back; an unchanged value makes no
// snapshot.
void CTextSlider::takeValue(int v)
{
    setFocus(Qt::OtherFocusReason);
    IMemAPI* mem = memAPI();
    if (mem != nullptr && isAddressBound() && v != value())
        mem->MAPI_addUndoSnapshot(this);
    setValue(v);
}

void CTextSlider::acceptNum(double number)
{
    if (!d->editing)
        return;
    int v;
    if (d->useTableId) {
        // Walks up from the minimum and stops when the next step would be farther from the number.
        // This needs displayed numbers that run in one direction. For steps reading 0, 10, 20, a
        // typed 14 has distances 14, 4, 6 and takes the second. A typed 15 has 15, 5, 5: a tie
        // does not stop the walk, so the third wins. If the distance never grows, the maximum is
        // taken.
        v = maximum();
        double last = std::fabs(editValue(minimum()) - number);
        for (int candidate = minimum(); candidate < maximum(); ++candidate) {
            const double next = std::fabs(editValue(candidate + 1) - number);
            if (next > last) {
                v = candidate;
                break;
            }
            last = next;
        }
    } else {
        // The nearest step, a half going up as in the walk above.
        const double mapped = std::max(1, d->rangeDiv) * number - d->rangeOffset;
        // Clamped while still a double, because converting a number beyond the int range is
        // undefined. A mapped 2.5 becomes 3 and -2.5 becomes -2.
        v = static_cast<int>(std::clamp(std::floor(mapped + 0.5), double(minimum()), double(maximum())));
    }
    takeValue(v);
    d->editing = false;
    setDoubleBufferUpdate(true);
    update();
}

// Brings typed and displayed text to the same form before they are compared. With " dB" as
// evaluateRemove, "-6" and "-6 dB" are equal.
QString CTextSlider::comparable(QString text) const
{
    if (!d->evaluateRemove.isEmpty()) {
        const QRegularExpression remove(d->evaluateRemove, optionsFor(d->caseSensitivity));
        if (remove.isValid())
            text.remove(remove);
    }
    if (d->caseSensitivity == Qt::CaseInsensitive)
        text = text.toUpper();
    return text;
}

// The lowest value whose text equals the typed one wins. If none does, the value stays and the
// edit ends all the same.
void CTextSlider::acceptStr(const QString& typed)
{
    if (!d->editing)
        return;
    const QString wanted = comparable(typed);
    for (int candidate = minimum(); candidate <= maximum(); ++candidate) {
        if (comparable(stringForValue(candidate)) == wanted) {
            takeValue(candidate);
            break;
        }
        // Leaves before the increment, which would overflow if the maximum were the largest int.
        if (candidate == maximum())
            break;
    }
    d->editing = false;
    setDoubleBufferUpdate(true);
    update();
}

void CTextSlider::abortEdit()
{
    d->editing = false;
    setDoubleBufferUpdate(true);
    update();
}

// Only asks the open editor to finish. The editing flag is cleared in acceptNum() or acceptStr(),
// which are connected to the editor's signals.
void CTextSlider::acceptEditing()
{
    if (!d->editing)
        return;
    if (d->editType == editNumber && d->numEdit != nullptr)
        d->numEdit->acceptInput();
    else if (d->editType == editString && d->strEdit != nullptr)
        d->strEdit->acceptInput();
}

// Here too the flag is left to the slot connected to the editor's aborted signal, abortEdit().
void CTextSlider::abortEditing()
{
    if (!d->editing)
        return;
    if (d->editType == editNumber && d->numEdit != nullptr)
        d->numEdit->abortInput();
    else if (d->editType == editString && d->strEdit != nullptr)
        d->strEdit->abortInput();
}

void CTextSlider::wheelEvent(QWheelEvent* event)
{
    if (d->editing)
        return;
    handleWheel(event);
}

void CTextSlider::keyPressEvent(QKeyEvent* event)
{
    // Keys the editor does not use are passed on by Qt to its parent, this widget, and must not
    // step the slider beneath it.
    if (!d->editing)
        QAbstractSlider::keyPressEvent(event);
}

void CTextSlider::keyReleaseEvent(QKeyEvent* event)
{
    if (!d->editing)
        QAbstractSlider::keyReleaseEvent(event);
}

void CTextSlider::focusInEvent(QFocusEvent* event)
{
    QAbstractSlider::focusInEvent(event);
    // The focus outline depends on hasFocus(), so gaining or losing focus needs a fresh drawing.
    setDoubleBufferUpdate(true);
    update();
}

void CTextSlider::focusOutEvent(QFocusEvent* event)
{
    QAbstractSlider::focusOutEvent(event);
    unsetCursor();
    setDoubleBufferUpdate(true);
    update();
}

void CTextSlider::repaintScreenPrimitive(QPainter& painter)
{
    // The editor shows the text for as long as it is open.
    if (d->editing)
        return;
    // Painted from back to front: colour, pixmap, text, outline. An invalid colour skips the fill
    // or keeps the painter's current pen.
    if (d->backgroundColor.isValid())
        painter.fillRect(rect(), d->backgroundColor);
    if (!d->backgroundPixmap.isNull())
        painter.drawPixmap(0, 0, d->backgroundPixmap);
    if (d->foregroundColor.isValid())
        painter.setPen(d->foregroundColor);
    const QString text =
        d->trim ? NS_Utilities::trimText(this, font(), d->shown, width(), d->trimLabel, Qt::AlignRight) : d->shown;
    NS_Utilities::drawText(painter, rect(), static_cast<int>(d->alignment), text);
    if (hasFocus() && d->enableFocusRect) {
        // An outline: a filled rectangle would hide the value it marks.
        painter.setPen(d->foregroundColor);
        painter.setBrush(Qt::NoBrush);
        // drawRect() with a thin pen reaches one pixel beyond the rectangle's width and height, so
        // without the adjustment the right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
