#include "platform/utilities/WidgetHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <atomic>

namespace NS_Utilities {

namespace {

std::atomic<bool> s_modifiersOverridden{false};
std::atomic<int> s_modifiers{0};

// The length n of the longest cut (0 <= n <= maximum) that fits, where
// fits(n) holds for 0 and stops holding once it fails: a binary search.
template <typename Fits> qsizetype longestFitting(qsizetype maximum, Fits fits)
{
    qsizetype low = 0, high = maximum;
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Never cut between the two halves of a surrogate pair.
QString headOf(const QString& text, qsizetype n)
{
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString tailOf(const QString& text, qsizetype n)
{
    if (n > 0 && n < text.size() && text.at(text.size() - n).isLowSurrogate())
        --n;
    return text.right(n);
}

bool isEditorFamily(const QString& family)
{
    return family.startsWith(QLatin1String("SARVO WUQ font"));
}

// The older forms' weights (0 .. 99, 50 normal) on Qt's scale (100 .. 900).
int modernWeight(int weight)
{
    struct Step {
        int old;
        QFont::Weight modern;
    };
    static constexpr Step kSteps[] = {{0, QFont::Thin},    {12, QFont::ExtraLight}, {25, QFont::Light},
                                      {50, QFont::Normal}, {57, QFont::Medium},     {63, QFont::DemiBold},
                                      {75, QFont::Bold},   {81, QFont::ExtraBold},  {87, QFont::Black}};
    QFont::Weight result = QFont::Thin;
    for (const Step& step : kSteps)
        if (weight >= step.old)
            result = step.modern;
    return result;
}

// Adjusting twice changes nothing (a font in pixels stays as it is), so a
// page built anew is adjusted without a mark on each of its widgets.
void adjustOne(QWidget* widget, bool root)
{
    // Only fonts a form set on the widget itself: the others follow their
    // parent, which is adjusted in its turn.
    if (!root && !widget->testAttribute(Qt::WA_SetFont))
        return;
    QFont font = widget->font();
    if (!isEditorFamily(font.family()))
        return;
    bool changed = false;
    if (font.pointSizeF() > 0) {
        font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
        changed = true;
    }
    if (font.weight() < QFont::Thin) {
        font.setWeight(static_cast<QFont::Weight>(modernWeight(font.weight())));
        changed = true;
    }
    if (changed)
        widget->setFont(font);
}

} // namespace

QString drawnText(const QString& text)
{
    constexpr char16_t kDegreeLigature = 0xFB01;
    constexpr char16_t kCutMark = 0xFB02;
    if (!text.contains(QChar(kDegreeLigature)) && !text.contains(QChar(kCutMark)))
        return text;
    QString shown = text;
    for (QChar& c : shown) {
        if (c == QChar(kDegreeLigature))
            c = QChar(0x00B0);
        else if (c == QChar(kCutMark))
            c = QChar(0x2026);
    }
    return shown;
}

void drawText(QPainter& painter, const QRect& rect, int flags, const QString& text, QRect* bounding)
{
    painter.drawText(rect, flags, drawnText(text), bounding);
}

void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, QRectF* bounding)
{
    painter.drawText(rect, flags, drawnText(text), bounding);
}

QString trimText(QPaintDevice* device, const QFont& font, const QString& text, int width, const QString& label,
                 Qt::Alignment alignment)
{
    if (device == nullptr || width < 0 || text.isEmpty())
        return text;
    // The text is shaped once; the width of a beginning or an end is read
    // from its cursor positions, so trying cuts costs no further shaping.
    // Measured as drawn: the mapped characters have their own widths.
    QTextLayout layout(drawnText(text), font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return text;
    }
    line.setLineWidth(1.0e6);
    layout.endLayout();
    const qsizetype length = text.size();
    const qreal total = line.cursorToX(static_cast<int>(length));
    // Widths round to whole pixels as the font metrics report them.
    auto fits = [width](qreal pixels) { return qRound(pixels) <= width; };
    if (fits(total))
        return text;
    const qreal labelWidth = QFontMetricsF(font, device).horizontalAdvance(drawnText(label));
    if (!fits(labelWidth))
        return label;
    auto headWidth = [&](qsizetype n) { return line.cursorToX(static_cast<int>(n)); };
    auto tailWidth = [&](qsizetype n) { return total - line.cursorToX(static_cast<int>(length - n)); };

    if (alignment & Qt::AlignLeft) {
        const qsizetype n = longestFitting(length, [&](qsizetype k) { return fits(tailWidth(k) + labelWidth); });
        return label + tailOf(text, n);
    }
    if (alignment & Qt::AlignHCenter) {
        const qsizetype n = longestFitting(
            length, [&](qsizetype k) { return fits(headWidth((k + 1) / 2) + tailWidth(k / 2) + labelWidth); });
        return headOf(text, (n + 1) / 2) + label + tailOf(text, n / 2);
    }
    const qsizetype n = longestFitting(length, [&](qsizetype k) { return fits(headWidth(k) + labelWidth); });
    return headOf(text, n) + label;
}

Qt::KeyboardModifiers modifierState()
{
    if (s_modifiersOverridden.load(std::memory_order_acquire))
        return Qt::KeyboardModifiers(s_modifiers.load(std::memory_order_relaxed));
    if (QGuiApplication::instance() == nullptr)
        return Qt::NoModifier;
    return QGuiApplication::queryKeyboardModifiers();
}

void overrideModifierState(std::optional<Qt::KeyboardModifiers> modifiers)
{
    s_modifiers.store(modifiers ? static_cast<int>(modifiers->toInt()) : 0, std::memory_order_relaxed);
    s_modifiersOverridden.store(modifiers.has_value(), std::memory_order_release);
}

void adjustFont(QWidget* root)
{
    if (root == nullptr)
        return;
    adjustOne(root, true);
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children)
        adjustOne(child, false);
}

bool setWindowTitle(WId nativeWindow, const QString& title)
{
    if (nativeWindow == 0)
        return false;
    QWidget* widget = QWidget::find(nativeWindow);
    if (widget == nullptr)
        return false;
    widget->window()->setWindowTitle(title);
    return true;
}

} // namespace NS_Utilities
