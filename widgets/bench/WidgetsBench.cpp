// What a value change costs a bound widget (from the memory's notification
// to its rebuilt double buffer) and what one paint pass over a page's text
// items costs.

#include "tests/support/TestIMemAPI.h"
#include "widgets/CExpress.h"
#include "widgets/tests/ReferenceSlider.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void application()
{
    static int argc = 1;
    static char name[] = "widgets_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // One application for the program (both benchmark sources ask for it),
    // never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

void BM_ValueChangeToRebuiltDoubleBuffer(benchmark::State& state)
{
    application();
    TestIMemAPI memory;
    memory.addParameter({QStringLiteral("kPart/kLevel"), 37, 12, 16, 0, 127, 0, {}, {}, QStringLiteral("Part")});
    QWidget page;
    auto* slider = new CReferenceSlider(&page);
    slider->resize(60, 60);
    slider->setColorConversionHue(200);
    slider->setNamedAddress(QStringLiteral("FEkPart/kLevel"));
    memory.bindWidgetTree(&page, 0, -1, -1);
    page.show();
    int value = 0;
    for (auto _ : state) {
        const int renders = slider->renders;
        value = (value + 1) % 128;
        memory.MAPI_setIndParam(37, 12, 0, value, 0xFFFFFFFFu, IMemAPI::ePostNotify);
        slider->flushErasePixmap(true);
        if (slider->renders != renders + 1 || slider->value() != value) {
            state.SkipWithError("the change did not rebuild the double buffer");
            break;
        }
        benchmark::DoNotOptimize(slider->doubleBufferPixmap().cacheKey());
    }
}
BENCHMARK(BM_ValueChangeToRebuiltDoubleBuffer)->Unit(benchmark::kMicrosecond);

class CountingPage : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::darkGray);
    }
};

void BM_PaintPassOverFortyTextItems(benchmark::State& state)
{
    application();
    CountingPage page;
    page.resize(400, 300);
    for (int i = 0; i < 40; ++i) {
        auto* item = new CExpress(&page);
        item->setGeometry((i % 4) * 100, (i / 4) * 30, 96, 26);
        item->setForegroundColor(Qt::white);
        item->setText(QStringLiteral("Parameter %1").arg(i));
        item->setColorConversionHue(30);
    }
    page.show();
    for (int i = 0; i < 100 && page.paints == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (auto _ : state) {
        const int paints = page.paints;
        page.repaint();
        if (page.paints != paints + 1) {
            state.SkipWithError("the page was not painted");
            break;
        }
    }
}
BENCHMARK(BM_PaintPassOverFortyTextItems)->Unit(benchmark::kMicrosecond);

} // namespace
