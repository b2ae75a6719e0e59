// How long re-binding a page takes, and what the undo change check costs
// on every drag event of a widget with many addresses.

#include "core/memory/tests/WidgetKit.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace WidgetTest;

// Made before anything of Qt and kept until the process ends: Qt's input
// devices must not outlive it.
struct Application {
    Application()
    {
        if (QApplication::instance() != nullptr)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "core_memory_widget_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
};

struct Bench {
    Bench() { memory->setQObject(facade); }
    Application application;
    std::unique_ptr<WidgetMemory, ReleaseMemory> memory{WidgetMemory::make()};
    N4VQObject* facade = new N4VQObject(memory.get()); // the memory owns it
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
};

// A page of 50 groups of 10 knobs, each following the part shown.
void BM_BindWidgetTreeOf500Proxies(benchmark::State& state)
{
    Bench b;
    std::vector<Knob*> knobs;
    for (int g = 0; g < 50; ++g) {
        auto* group = new QWidget(b.page.get());
        for (int i = 0; i < 10; ++i) {
            auto* k = new Knob(group);
            k->setAddressVariants({{{kKnobBlock, -2, static_cast<std::int16_t>(i)}, 0, 16}});
            knobs.push_back(k);
        }
    }
    int part = 0;
    for (auto _ : state) {
        part = (part + 1) % 16;
        b.memory->bindWidgetTreePart(b.page.get(), part);
    }
    for (Knob* k : knobs) {
        if (k->channel != part || !k->isAddressBound()) {
            state.SkipWithError("a knob was not bound to the part");
            return;
        }
    }
    state.counters["proxies"] = static_cast<double>(knobs.size());
}
BENCHMARK(BM_BindWidgetTreeOf500Proxies)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Held moves that change nothing yet: each one snapshots the 16 values
// and compares them with the snapshot of the press.
void BM_ChangeCheckAfterDragOf16Addresses(benchmark::State& state)
{
    Bench b;
    auto* k = new Knob(b.page.get());
    k->setCurrentAddress({{kKnobBlock, 0, 0}, 0, 0});
    for (std::int16_t p = 0; p < kKnobParams; ++p)
        k->addresses.append({{kKnobBlock, 0, p}, 0, 0});
    k->setUndoEnable(true);
    if (b.memory->rebindProxy(k, -1, -1, 0) != 0) {
        state.SkipWithError("the knob did not bind");
        return;
    }
    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(k, &press);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.memory->filterWidgetEvent(k, &move));
    if (!b.memory->hasPendingSnapshot() || b.memory->MAPI_canUndoRedo(true) == 0)
        state.SkipWithError("the change check was not reached");
}
BENCHMARK(BM_ChangeCheckAfterDragOf16Addresses)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
