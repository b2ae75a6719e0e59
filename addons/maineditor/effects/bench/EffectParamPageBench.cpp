// What a rebuild of an effect parameter page costs: a chorus page on a
// factory-made memory, shown, its type without an add-on editor, rebuilt
// again and again: each rebuild names, refreshes and shows or hides all 16
// knob cells.

#include "addons/maineditor/effects/EffectParamSuperClass.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/utilities/FontSubstitutes.h"
#include "widgets/CPopupDial.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void application()
{
    static int argc = 1;
    static char name[] = "maineditor_effects_bench";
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

void BM_RebuildOntoSixteenGenericKnobs(benchmark::State& state)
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
    QWidget host;
    auto* page = new EffectParamChorus(&host);
    page->attachMemAPI(memory);
    host.show();
    QCoreApplication::processEvents();
    int shown = 0;
    for (int k = 1; k <= 16; ++k)
        shown += page->knob(k)->isVisible() ? 1 : 0;
    if (!page->isVisible() || page->stackParamAddOn->currentIndex() != 0 || shown == 0) {
        state.SkipWithError("the page does not show its generic knobs");
        return;
    }
    for (auto _ : state)
        page->rebuild();
    state.counters["knobs"] = shown;
    if (page->addOnEditor() != nullptr || !page->stackParamAddOn->updatesEnabled())
        state.SkipWithError("a rebuild did not end on the generic knobs");
    delete page;
}
BENCHMARK(BM_RebuildOntoSixteenGenericKnobs)->Unit(benchmark::kMillisecond);

} // namespace
