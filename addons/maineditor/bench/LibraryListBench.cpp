// What the library list costs its windows: a whole fill of 17 folders of
// 128 items (clear, addItem, finishItems), a search over them and one
// paint of a full page.

#include "addons/maineditor/library/CLibraryList.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int Folders = 17;
constexpr int ItemsPerFolder = 128;

// The platform and DPI are set before QApplication is built, because Qt reads them while starting;
// fixed values keep the figures independent of the desktop. argc and argv are static since
// QApplication holds on to them for its whole life.
void application()
{
    static int argc = 1;
    static char name[] = "maineditor_library_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // Never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // A static initialiser runs the registration once, however many benchmarks call this function,
    // and only after the application exists.
    static const bool fonts = [] {
        NS_Utilities::registerFontSubstitutes();
        return true;
    }();
    (void)fonts;
}

std::unique_ptr<CLibraryList> makeList()
{
    auto list = std::make_unique<CLibraryList>(nullptr, QStringLiteral("Name"), 135, Qt::AlignLeft | Qt::AlignVCenter,
                                               true, 1, true, true);
    list->addColumn(QStringLiteral("Bank"), 68, Qt::AlignLeft | Qt::AlignVCenter);
    list->addColumn(QStringLiteral("Sub"), 80, Qt::AlignLeft | Qt::AlignVCenter);
    // 495 pixels in all: 36 rows of 13 plus 27 more. BM_PaintAFullPage checks for exactly 36 rows
    // on a page, so a change here must be matched there.
    list->resize(420, 27 + 13 * 36);
    list->show();
    return list;
}

// The names and texts, made once so the figure is the list's own.
struct Entries {
    QStringList folders;
    QStringList names;
    QList<QStringList> texts;
    Entries()
    {
        for (int f = 0; f < Folders; ++f)
            folders << QStringLiteral("Category %1").arg(f);
        // For k = 130 the name is "Warm Pad Voice 130" and the texts are "3  (C-2)" and "Sub 14".
        // Every third item is a piano, 726 of the 2176, so a search has both hits and misses.
        for (int k = 0; k < Folders * ItemsPerFolder; ++k) {
            names << QStringLiteral("%1 Voice %2").arg(k % 3 == 0 ? "Grand Piano" : "Warm Pad").arg(k);
            texts << QStringList{QStringLiteral("%1  (%2-%3)").arg(k % 128 + 1).arg(QChar('A' + k % 8)).arg(k % 16),
                                 QStringLiteral("Sub %1").arg((k * 7) % 16)};
        }
    }
};

const Entries& entries()
{
    static const Entries e;
    return e;
}

// Clearing first lets the list be filled again and again with the same result. The integer
// division groups the items: 0 to 127 go to folder 0, and item 128 starts folder 1.
void fill(CLibraryList& list)
{
    const Entries& e = entries();
    list.clear();
    for (int k = 0; k < Folders * ItemsPerFolder; ++k)
        list.addItem(e.folders[k / ItemsPerFolder], e.names[k], e.texts[k], 0, true, k % 5 == 0, true);
    list.finishItems();
}

void BM_FillSeventeenFoldersOf128Items(benchmark::State& state)
{
    application();
    auto list = makeList();
    for (auto _ : state) {
        fill(*list);
        benchmark::DoNotOptimize(list->rowCount());
    }
    // Checked after the loop, so it adds nothing to the measured time; a fill that lost entries
    // reports an error instead of a figure.
    if (list->itemCount() != Folders * ItemsPerFolder || list->folderCount() != Folders)
        state.SkipWithError("the fill did not make every folder and item");
}
BENCHMARK(BM_FillSeventeenFoldersOf128Items)->Unit(benchmark::kMillisecond);

void BM_SearchOverAFullList(benchmark::State& state)
{
    application();
    auto list = makeList();
    fill(*list);
    list->allOpen();
    bool flip = false;
    for (auto _ : state) {
        // The term alternates, so no pass repeats the search just before it.
        list->search(flip ? QStringLiteral("piano") : QStringLiteral("pad 1"));
        flip = !flip;
        benchmark::DoNotOptimize(list->rowCount());
    }
    // The result must lie strictly between the 17 folders alone and the row count with an empty
    // search text; otherwise the search matched nothing or filtered nothing.
    list->search(QStringLiteral("piano"));
    const int shown = list->rowCount();
    list->search(QString());
    if (shown <= Folders || shown >= list->rowCount())
        state.SkipWithError("the search did not narrow the list");
}
BENCHMARK(BM_SearchOverAFullList)->Unit(benchmark::kMicrosecond);

void BM_PaintAFullPage(benchmark::State& state)
{
    application();
    auto list = makeList();
    fill(*list);
    list->allOpen();
    list->showItem(3);
    list->setColorConversionHue(40);
    QImage image(list->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Each pass starts from an empty image, so translucent painting does not build up; the
        // clearing is part of the measured time.
        image.fill(Qt::transparent);
        list->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // A page with fewer rows would paint faster and give a misleading figure.
    if (list->pageRowCount() != 36 || list->rowCount() < 36)
        state.SkipWithError("the page was not full");
}
BENCHMARK(BM_PaintAFullPage)->Unit(benchmark::kMicrosecond);

} // namespace
