// The stretched part mixer of an attached main window: a refresh of its 16
// bound strips, and a stretch to the medium form and back.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "genericeditor/CompIMPInitialise.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication& application()
{
    // These are static because QApplication goes on using them after its constructor has returned.
    static int argc = 1;
    static char name[] = "maineditor_mixer_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's input devices must not outlive the platform.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Does the whole setup in its constructor. A null window afterwards means SkipWithError has been
// called, and the benchmarks test for just that.
struct AttachedWindow {
    std::unique_ptr<CompIMPInitialise> component;
    std::unique_ptr<MainEditorIEditorExtensions> window;

    explicit AttachedWindow(benchmark::State& state)
    {
        application();
        component = std::make_unique<CompIMPInitialise>();
        if (component->createMemAPI() != 0) {
            state.SkipWithError("no memory: the editor core is not beside the component");
            return;
        }
        window =
            std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        if (window->attach(component->memAPI()) != 0) {
            state.SkipWithError("the window did not attach");
            // Dropping the window marks the failure for the caller, as the constructor returns
            // normally.
            window.reset();
            return;
        }
        window->show();
        QCoreApplication::processEvents();
        MixerPartL* mixer = window->mixerPartL();
        // Strips count from 0, so strip 15 is the last of the 16; it stands for the whole row
        // being out.
        if (mixer == nullptr || !mixer->isVisible() || !mixer->strip(15)->isVisible()) {
            state.SkipWithError("the stretched part mixer is not shown");
            window.reset();
        }
    }
    // The window must go before the component whose memory it was attached to. The explicit resets
    // keep that order even if the members are rearranged.
    ~AttachedWindow()
    {
        window.reset();
        component.reset();
    }
};

void BM_RefreshTheStretchedPartMixer(benchmark::State& state)
{
    AttachedWindow attached(state);
    if (attached.window == nullptr)
        return;
    MixerPartL* mixer = attached.window->mixerPartL();
    // No events run between refreshes, so paints that a refresh leaves queued are not counted.
    for (auto _ : state)
        mixer->refresh();
}
// Each repetition calls the function again and so builds a new window; only aggregates such as
// mean and median are reported.
BENCHMARK(BM_RefreshTheStretchedPartMixer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StretchThePartMixerOffAndOn(benchmark::State& state)
{
    AttachedWindow attached(state);
    if (attached.window == nullptr)
        return;
    MixerPartL* mixer = attached.window->mixerPartL();
    // One iteration is two changes of form, so the figure is per pair. Ending on true leaves the
    // state the check below expects.
    for (auto _ : state) {
        mixer->stretch(false);
        mixer->stretch(true);
    }
    // Checked once, outside the timing, on the mixer and on a strip, so a flag changed on the
    // mixer alone would not pass.
    if (!mixer->isStretched() || mixer->strip(0)->isStretched() != true)
        state.SkipWithError("the mixer did not come back stretched");
}
BENCHMARK(BM_StretchThePartMixerOffAndOn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
