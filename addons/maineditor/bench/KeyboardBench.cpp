// The keyboard panel of an attached, shown main editor window moving from
// part 3 to part 4: the re-binding of its widgets and watchers and its one
// repaint.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "genericeditor/CompIMPInitialise.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "maineditor_keyboard_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's input devices must not outlive the platform,
    // whose statics go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_KeyboardSetPartThreeToFour(benchmark::State& state)
{
    application();
    auto component = std::make_unique<CompIMPInitialise>();
    if (component->createMemAPI() != 0) {
        state.SkipWithError("no memory: the editor core is not beside the component");
        return;
    }
    auto window =
        std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
    if (window->attach(component->memAPI()) != 0 || window->keyboard() == nullptr) {
        state.SkipWithError("the window did not attach");
        return;
    }
    window->show();
    QCoreApplication::processEvents();
    Keyboard* panel = window->keyboard();
    if (!panel->isVisible()) {
        state.SkipWithError("the panel is not shown");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        panel->setPart(3);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        panel->setPart(4);
        if (panel->labelPart->text() != QStringLiteral("5") || !panel->updatesEnabled()) {
            state.SkipWithError("the panel did not show part 5 painted");
            break;
        }
    }
    window.reset();
    component.reset();
}
BENCHMARK(BM_KeyboardSetPartThreeToFour)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
