// Connecting a component (the product's add-ons loaded and described, menus
// built, the main window placed and the page shown, offscreen) and the persist
// stream's Save then Load of the document.

#include "genericeditor/ClientIStream.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/com/IPersistStream.h"

#include <QApplication>
#include <QBuffer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Creates the application on the first call and returns the same one afterwards. argc and argv are
// static because QApplication keeps referring to them, and the platform variable is set before
// construction, when Qt reads it; a platform already chosen in the environment is kept.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "genericeditor_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The product's three add-ons: the main window, synchronisation and files.
constexpr int kAddOns = 3;

// Returns a component that has its memory but is not yet connected. On failure the benchmark is
// already marked as skipped, so a caller only has to return on null.
std::unique_ptr<CompIMPInitialise> makeComponent(benchmark::State& state)
{
    application();
    CompIMPInitialise::setAddOnModules({QStringLiteral("vst_tirn6_tirn8_mainEditor_addon"),
                                        QStringLiteral("vst_tirn6_tirn8_sync_addon"),
                                        QStringLiteral("vst_tirn6_tirn8_saveload_addon")});
    auto component = std::make_unique<CompIMPInitialise>();
    if (component->createMemAPI() != 0) {
        state.SkipWithError("no memory: the editor core is not beside the component");
        return nullptr;
    }
    return component;
}

// One component serves all iterations. MPDisconnect keeps the add-ons, so only the first iteration
// has to load them; later ones measure connecting and showing with add-ons already there.
void BM_ConnectAndShow(benchmark::State& state)
{
    std::unique_ptr<CompIMPInitialise> component = makeComponent(state);
    if (component == nullptr)
        return;
    const Rect rect{0, 0, 1014, 679};
    for (auto _ : state) {
        auto* page = new CompIPropertyPage();
        page->VST_SetObjects(component.get());
        if (component->VST_MPConnect() != 0 || page->Activate(0, &rect) != 0 || component->addOnCount() != kAddOns) {
            state.SkipWithError("the component did not connect and show");
            page->Release();
            break;
        }
        // Handles the events that showing has queued while the clock still runs, so their cost
        // counts.
        QCoreApplication::processEvents();
        // Teardown is left out of the time. The page goes first, because disconnecting takes away
        // the wrapper it shows.
        state.PauseTiming();
        page->Release();
        component->MPDisconnect();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConnectAndShow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Needs only the memory, not a connection, so no add-on or window takes part in the measured time.
void BM_SaveThenLoad(benchmark::State& state)
{
    std::unique_ptr<CompIMPInitialise> component = makeComponent(state);
    if (component == nullptr)
        return;
    IPersistStream* persist = component->persistStream();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        auto* stream = new ClientIStream();
        stream->attach(&out);
        const HRESULT saved = persist->Save(stream, 1);
        out.close();
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        // The same stream is pointed at a second buffer over the saved bytes, which starts reading
        // at position 0.
        stream->attach(&in);
        // Load runs only after a Save that returned exactly S_OK; otherwise E_FAIL stands in, so
        // the single check below covers both steps.
        const HRESULT loaded = saved == S_OK ? persist->Load(stream) : E_FAIL;
        stream->Release();
        if (loaded < 0) {
            state.SkipWithError("the document did not save and load");
            break;
        }
        // Counts the saved size once per iteration, although the bytes are both written and read.
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SaveThenLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
