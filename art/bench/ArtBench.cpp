// How long the pictures take: drawing every picture of the manifest (the
// build does it once per change of the manifest or the tool) and loading
// every picture of one library from its resources (the library's windows
// load theirs as they open).

#include "art/generator/Manifest.h"
#include "art/generator/Painter.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

const Art::Manifest* manifestOrNull()
{
    static Art::Manifest manifest;
    static bool ok = [] {
        static int argc = 1;
        static char name[] = "art_bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_FONT_DPI", "96");
        // Kept to the end of the process: deleted among the static objects
        // at exit, the application would outlive parts of Qt it needs.
        new QGuiApplication(argc, argv);
        NS_Utilities::registerFontSubstitutes();
        QString error;
        return Art::readManifest(QStringLiteral(TIRN_ART_MANIFEST), manifest, error);
    }();
    return ok ? &manifest : nullptr;
}

void BM_DrawEveryPicture(benchmark::State& state)
{
    const Art::Manifest* manifest = manifestOrNull();
    if (manifest == nullptr) {
        state.SkipWithError("the manifest cannot be read");
        return;
    }
    for (auto _ : state) {
        for (const Art::ManifestRow& row : manifest->rows) {
            QString error;
            const QImage image = Art::drawPicture(row, error);
            if (image.isNull()) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["pictures"] = static_cast<double>(manifest->rows.size());
}
BENCHMARK(BM_DrawEveryPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every picture one library embeds, decoded as the library's windows load
// them; the argument picks the library (the manifest's sorted list).
void BM_LoadEveryPictureOfALibrary(benchmark::State& state)
{
    const Art::Manifest* manifest = manifestOrNull();
    if (manifest == nullptr) {
        state.SkipWithError("the manifest cannot be read");
        return;
    }
    const QStringList libraries = manifest->libraries();
    if (state.range(0) >= libraries.size()) {
        state.SkipWithError("no such library");
        return;
    }
    const QString library = libraries[static_cast<int>(state.range(0))];
    state.SetLabel(library.toStdString());
    const auto rows = manifest->rowsOf(library);
    double pixels = 0;
    for (const Art::ManifestRow* row : rows) {
        pixels += static_cast<double>(row->width) * row->height;
    }
    for (auto _ : state) {
        for (const Art::ManifestRow* row : rows) {
            const QImage image(row->path);
            if (image.isNull()) {
                state.SkipWithError("a picture is missing from the resources");
                return;
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["pictures"] = static_cast<double>(rows.size());
    state.counters["megapixels"] = pixels / 1e6;
}
BENCHMARK(BM_LoadEveryPictureOfALibrary)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace
