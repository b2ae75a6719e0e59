// What showing a part common page costs as the part tree does it: build
// the page with its form, attach it to a factory-made memory, bind it to
// a part and show it in the main window's page area. Its pictures come
// from the widgets' picture store, decoded once per process; beside it the
// same page with the store emptied before each build, every picture
// decoded again, shows what the store saves.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/partcommon/PartCommonGeneral.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/utilities/FontSubstitutes.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QApplication>
#include <QPixmapCache>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void application()
{
    static int argc = 1;
    static char name[] = "maineditor_partcommon_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // Kept for the process: a static application torn down after shown
    // widgets crashes in Qt's input-device teardown at exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    static const bool fonts = [] {
        NS_Utilities::registerFontSubstitutes();
        return true;
    }();
    (void)fonts;
}

template <class Page> void showPage(benchmark::State& state, bool (*check)(Page&), bool decodeEveryPicture)
{
    application();
    CompIMPInitialise component(nullptr);
    if (component.createMemAPI() != 0) {
        state.SkipWithError("no memory");
        return;
    }
    auto* memory = dynamic_cast<N4VIMemAPI*>(component.memAPI());
    if (memory == nullptr) {
        state.SkipWithError("not the editor core's memory");
        return;
    }
    {
        MainEditorIEditorExtensions window(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        if (window.attach(memory) != 0) {
            state.SkipWithError("the window did not attach");
            return;
        }
        window.show();
        QCoreApplication::processEvents();
        bool shown = true;
        if (decodeEveryPicture)
            QPixmapCache::clear();
        for (auto _ : state) {
            auto* page = new Page(&window);
            NS_Utilities::adjustFont(page);
            page->attachMemAPI(memory);
            page->setPart(1);
            page->setVoiceMode(false);
            page->setParent(window.editorFrame());
            page->show();
            QCoreApplication::processEvents();
            shown = shown && page->isVisible() && check(*page);
            state.PauseTiming();
            delete page;
            QCoreApplication::processEvents();
            if (decodeEveryPicture)
                QPixmapCache::clear();
            state.ResumeTiming();
        }
        if (!shown)
            state.SkipWithError("the page was not shown bound to its part");
    }
}

bool generalBound(PartCommonGeneral& page)
{
    return page.voiceNameEdit->isAddressBound() && page.textMidQ->isAddressBound() &&
           page.microTuning->labels().contains(QStringLiteral("Pre1"));
}

void BM_ShowTheGeneralPage(benchmark::State& state)
{
    showPage<PartCommonGeneral>(state, &generalBound, false);
}
BENCHMARK(BM_ShowTheGeneralPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ShowTheGeneralPageDecodingEveryPicture(benchmark::State& state)
{
    showPage<PartCommonGeneral>(state, &generalBound, true);
}
BENCHMARK(BM_ShowTheGeneralPageDecodingEveryPicture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
