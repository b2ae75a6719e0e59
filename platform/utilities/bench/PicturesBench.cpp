// Colour turning of a knob strip (first and cached) and the trimming of a
// long text, as the widgets call them on every paint.

#include "platform/utilities/Pictures.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <benchmark/benchmark.h>

namespace {

// Builds the application on the first call and hands the same one back later, so the benchmarks
// can run in whatever order or selection.
QApplication& application()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "utilities_bench";
    static char* argv[] = {name, nullptr};
    // Has to come before the constructor, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // Never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// 121 frames of 48 x 48: a coloured knob face with a pointer.
QPixmap knobStrip()
{
    // One tall image: frame f takes the rows f * 48 to f * 48 + 47, so frame 120 ends at row 5807.
    QImage image(48, 48 * 121, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < 121; ++frame) {
        painter.setBrush(QColor(30 + frame, 120, 200));
        painter.drawEllipse(QRect(4, frame * 48 + 4, 40, 40));
        painter.setPen(QPen(QColor(250, 200, 40), 3));
        // The pointer's tip moves from x = 8 in frame 0 to 8 + 120 / 4 = 38 in the last.
        painter.drawLine(24, frame * 48 + 24, 8 + frame / 4, frame * 48 + 8);
    }
    return QPixmap::fromImage(image);
}

void BM_TurnKnobStripFirstTime(benchmark::State& state)
{
    application();
    const QPixmap strip = knobStrip();
    for (auto _ : state) {
        // Emptied in every pass, so no pass finds the strip of the pass before; the clearing
        // itself is timed too.
        QPixmapCache::clear();
        const QPixmap turned = NS_Utilities::createConversionPixmap(strip, 200);
        if (turned.cacheKey() == strip.cacheKey())
            state.SkipWithError("the strip was not turned");
        benchmark::DoNotOptimize(turned.cacheKey());
    }
}
BENCHMARK(BM_TurnKnobStripFirstTime)->Unit(benchmark::kMillisecond);

void BM_TurnKnobStripCached(benchmark::State& state)
{
    application();
    const QPixmap strip = knobStrip();
    // Fills the cache outside the timed loop. A strip computed again would carry another key, so
    // an equal key proves a hit.
    const qint64 first = NS_Utilities::createConversionPixmap(strip, 200).cacheKey();
    for (auto _ : state) {
        const QPixmap turned = NS_Utilities::createConversionPixmap(strip, 200);
        if (turned.cacheKey() != first)
            state.SkipWithError("the cached strip was not found");
        benchmark::DoNotOptimize(turned.cacheKey());
    }
}
BENCHMARK(BM_TurnKnobStripCached)->Unit(benchmark::kMicrosecond);

void BM_TrimSixtyCharactersIntoEightyPixels(benchmark::State& state)
{
    application();
    QImage device(100, 20, QImage::Format_ARGB32);
    const QFont font(QStringLiteral("DejaVu Sans Condensed"), 6);
    const QString text(QStringLiteral("Sixty characters of a long performance name that never fits!"));
    // trimText measures this mark as the ellipsis it is drawn as but returns the character itself,
    // so endsWith finds it.
    const QString label(QChar(0xFB02));
    for (auto _ : state) {
        const QString trimmed = NS_Utilities::trimText(&device, font, text, 80, label, Qt::AlignRight);
        if (!trimmed.endsWith(label))
            state.SkipWithError("the text was not trimmed");
        benchmark::DoNotOptimize(trimmed.size());
    }
}
BENCHMARK(BM_TrimSixtyCharactersIntoEightyPixels)->Unit(benchmark::kMicrosecond);

} // namespace
