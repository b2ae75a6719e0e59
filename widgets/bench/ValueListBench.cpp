// What opening a long value list costs: the popup gathers the display texts
// of 1,024 values, the list window lays itself out and paints its first
// picture.

#include "tests/support/TestIMemAPI.h"
#include "widgets/CVPopup.h"

#include <QApplication>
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

void BM_OpenValueListOf1024Texts(benchmark::State& state)
{
    application();
    constexpr int kValues = 1024;
    QStringList names;
    for (int i = 0; i < kValues; ++i)
        names.append(QStringLiteral("Bank %1:Voice %2").arg(i / 128).arg(i));
    TestIMemAPI memory;
    memory.addParameter(
        {QStringLiteral("kPart/kVoice"), 37, 20, 16, 0, kValues - 1, 500, {}, names, QStringLiteral("Part")});
    QWidget page;
    page.resize(400, 400);
    auto* popup = new CVPopup(&page);
    popup->setGeometry(20, 180, 200, 20);
    popup->setSelectRect(QRect(0, 0, 150, 20));
    popup->setPopupGeometry(QRect(-80, -160, 300, 340));
    popup->setCategorySplit(QStringLiteral(":"));
    popup->setCategoryWidth(60);
    popup->setTrim(true);
    popup->setOddLineColor(QColor(40, 40, 40));
    popup->setEvenLineColor(QColor(60, 60, 60));
    popup->setSelectBackgroundColor(QColor(200, 120, 0));
    popup->setNamedAddress(QStringLiteral("FEkPart/kVoice"));
    memory.bindWidgetTree(&page, 0, -1, -1);
    page.show();
    for (auto _ : state) {
        popup->popupOpen(false, true);
        CVPopupPrivatePopup* window = popup->listWindow();
        if (window == nullptr || window->items().size() != kValues || window->rowText(window->rowsAbove()).isEmpty()) {
            state.SkipWithError("the list did not open with every value");
            break;
        }
        window->flushErasePixmap(true);
        benchmark::DoNotOptimize(window->doubleBufferPixmap().cacheKey());
        state.PauseTiming();
        popup->popupClose();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenValueListOf1024Texts)->Unit(benchmark::kMillisecond);

} // namespace
