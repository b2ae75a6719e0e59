#include "platform/utilities/WidgetHelpers.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>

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

constexpr char kAdjustedProperty[] = "tirnFontAdjusted";

void adjustOne(QWidget* widget, bool root)
{
    if (widget->property(kAdjustedProperty).toBool())
        return;
    widget->setProperty(kAdjustedProperty, true);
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

QString trimText(QPaintDevice* device, const QFont& font, const QString& text, int width, const QString& label,
                 Qt::Alignment alignment)
{
    if (device == nullptr || width < 0 || text.isEmpty())
        return text;
    const QFontMetrics metrics(font, device);
    auto fitsWidth = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
    if (fitsWidth(text))
        return text;
    if (!fitsWidth(label))
        return label;

    const qsizetype length = text.size();
    if (alignment & Qt::AlignLeft) {
        const qsizetype n = longestFitting(length, [&](qsizetype k) { return fitsWidth(label + tailOf(text, k)); });
        return label + tailOf(text, n);
    }
    if (alignment & Qt::AlignHCenter) {
        auto middleCut = [&](qsizetype k) { return headOf(text, (k + 1) / 2) + label + tailOf(text, k / 2); };
        const qsizetype n = longestFitting(length, [&](qsizetype k) { return fitsWidth(middleCut(k)); });
        return middleCut(n);
    }
    const qsizetype n = longestFitting(length, [&](qsizetype k) { return fitsWidth(headOf(text, k) + label); });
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
