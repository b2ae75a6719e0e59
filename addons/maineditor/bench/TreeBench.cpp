// What a musician waits for in the part tree: a click on an entry of the
// attached, shown main editor window until the chosen real page is shown
// and painted. Every switch between two pages of a part, an element change
// on the Oscillator / Pitch page and a part change with the General page
// shown, each figure per pair.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "addons/maineditor/tree/TreePart.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/utilities/FontSubstitutes.h"
#include "widgets/CRadioButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace {

void application()
{
    static int argc = 1;
    static char name[] = "maineditor_tree_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // Never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    NS_Utilities::registerFontSubstitutes();
}

// Sees the paints of the page the tree shows at the time of the paint (the
// window paints a new page as it puts it up, inside the click), or of one
// given widget's tree.
class PaintWatch : public QObject {
public:
    TreePart* tree = nullptr;
    // Pages a switch replaces are deleted.
    QPointer<QWidget> root;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* shown = !root.isNull() ? root.data() : (tree != nullptr ? tree->currentPage() : nullptr);
        if (widget != nullptr && shown != nullptr && (widget == shown || shown->isAncestorOf(widget)))
            painted = true;
        return false;
    }
};

// One attached, shown window on a factory-made memory for the whole
// process.
struct Road {
    std::unique_ptr<CompIMPInitialise> component;
    std::unique_ptr<MainEditorIEditorExtensions> window;
    TreePart* tree = nullptr;
    PaintWatch paints;
};

Road* road(benchmark::State& state)
{
    static Road* made = [] {
        application();
        auto* r = new Road;
        r->component = std::make_unique<CompIMPInitialise>(nullptr);
        if (r->component->createMemAPI() != 0)
            return r;
        r->window =
            std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        if (r->window->attach(r->component->memAPI()) != 0)
            return r;
        r->window->show();
        QCoreApplication::processEvents();
        // The edit screen, where the tree and its pages are shown.
        r->window->editMode();
        QElapsedTimer waited;
        waited.start();
        while (r->window->isSliding() && waited.elapsed() < 10000)
            QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        r->tree = r->window->treeAndInfo() != nullptr ? r->window->treeAndInfo()->partTree() : nullptr;
        r->paints.tree = r->tree;
        qApp->installEventFilter(&r->paints);
        return r;
    }();
    if (made->tree == nullptr) {
        state.SkipWithError("no attached window with a part tree");
        return nullptr;
    }
    return made;
}

// Clicks the button as the mouse does and waits until the tree's page is
// shown and painted; false when it never is.
bool clickUntilPainted(Road& r, QAbstractButton* button)
{
    r.paints.painted = false;
    r.paints.root = nullptr;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    CEditor* page = r.tree->currentPage();
    if (page == nullptr)
        return false;
    for (int i = 0; i < 50 && !(r.paints.painted && page->isVisible()); ++i)
        QCoreApplication::processEvents();
    return r.paints.painted && page->isVisible() && r.tree->currentPage() == page;
}

// Clicks the button and lets the window settle, for the setup before the
// measured clicks: a page that is already shown does not paint again.
bool clickToShow(Road& r, QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return r.tree->currentPage() != nullptr && r.tree->currentPage()->isVisible();
}

// The entries of the two tabs, with the tab each belongs to.
struct Entry {
    const char* name;
    std::function<QAbstractButton*(TreePart&)> tab;
    std::function<QAbstractButton*(TreePart&)> button;
};
const std::array<Entry, 9>& entries()
{
    static const std::array<Entry, 9> table{{
        {"General", [](TreePart& t) { return t.selectNormalPartCommon; },
         [](TreePart& t) { return t.selectPartCommonGeneral; }},
        {"Arpeggiator", [](TreePart& t) { return t.selectNormalPartCommon; },
         [](TreePart& t) { return t.selectPartCommonArpeggiator; }},
        {"ControlSet", [](TreePart& t) { return t.selectNormalPartCommon; },
         [](TreePart& t) { return t.selectPartCommonControlSet; }},
        {"LFO", [](TreePart& t) { return t.selectNormalPartCommon; },
         [](TreePart& t) { return t.selectPartCommonLFO; }},
        {"Effect", [](TreePart& t) { return t.selectNormalPartCommon; },
         [](TreePart& t) { return t.selectPartCommonEffect; }},
        {"OscPitch", [](TreePart& t) { return t.selectNormalElement; },
         [](TreePart& t) { return t.selectElementOscillatorPitch; }},
        {"Filter", [](TreePart& t) { return t.selectNormalElement; },
         [](TreePart& t) { return t.selectElementFilter; }},
        {"Amplitude", [](TreePart& t) { return t.selectNormalElement; },
         [](TreePart& t) { return t.selectElementAmplitude; }},
        {"LfoEq", [](TreePart& t) { return t.selectNormalElement; }, [](TreePart& t) { return t.selectElementLFOEQ; }},
    }};
    return table;
}

// Switches between two pages of part 1, back and forth: each iteration is
// one switch.
void BM_SwitchPage(benchmark::State& state, int from, int to)
{
    Road* r = road(state);
    if (r == nullptr)
        return;
    TreePart& t = *r->tree;
    r->window->selectMultiPart(0);
    QCoreApplication::processEvents();
    const Entry& a = entries()[static_cast<std::size_t>(from)];
    const Entry& b = entries()[static_cast<std::size_t>(to)];
    clickToShow(*r, a.tab(t));
    if (!clickToShow(*r, a.button(t))) {
        state.SkipWithError("the first page was not shown");
        return;
    }
    bool atB = false;
    for (auto _ : state) {
        const Entry& next = atB ? a : b;
        if (!clickUntilPainted(*r, next.button(t))) {
            state.SkipWithError((std::string("no page painted after a click on ") + next.name).c_str());
            break;
        }
        atB = !atB;
    }
}

// Element 1 and element 2 in turn, with the Oscillator / Pitch page shown.
void BM_ChangeElementOnOscillatorPitch(benchmark::State& state)
{
    Road* r = road(state);
    if (r == nullptr)
        return;
    TreePart& t = *r->tree;
    r->window->selectMultiPart(0);
    QCoreApplication::processEvents();
    clickToShow(*r, t.selectNormalElement);
    if (!clickToShow(*r, t.selectElementOscillatorPitch) || !clickToShow(*r, t.selectElement1)) {
        state.SkipWithError("the Oscillator / Pitch page was not shown");
        return;
    }
    CEditor* page = t.currentPage();
    const std::array<QAbstractButton*, 2> elements{t.selectElement1, t.selectElement2};
    int element = 0;
    for (auto _ : state) {
        element = 1 - element;
        if (!clickUntilPainted(*r, elements[static_cast<std::size_t>(element)]) ||
            t.elementMap().value(page, -1) != element) {
            state.SkipWithError("the page did not follow the element");
            break;
        }
    }
}

// Parts 1 and 2 in turn from the shown part mixer, with the General page
// shown.
void BM_ChangePartWithGeneralShown(benchmark::State& state)
{
    Road* r = road(state);
    if (r == nullptr)
        return;
    TreePart& t = *r->tree;
    r->window->selectMultiPart(0);
    QCoreApplication::processEvents();
    clickToShow(*r, t.selectNormalPartCommon);
    if (!clickToShow(*r, t.selectPartCommonGeneral)) {
        state.SkipWithError("the General page was not shown");
        return;
    }
    CEditor* page = t.currentPage();
    MixerPartPanel* mixer = r->window->mixerPartS();
    if (mixer->isHidden())
        mixer = r->window->mixerPartL();
    int part = 0;
    for (auto _ : state) {
        part = 1 - part;
        r->paints.painted = false;
        r->paints.root = page;
        QAbstractButton* button = mixer->partButton(part);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        for (int i = 0; i < 50 && !r->paints.painted; ++i)
            QCoreApplication::processEvents();
        if (!r->paints.painted || t.currentPage() != page || t.partMap().value(page, -1) != part) {
            state.SkipWithError("the General page did not follow the part");
            break;
        }
    }
}

void registerAll()
{
    const std::array<Entry, 9>& table = entries();
    for (int a = 0; a < static_cast<int>(table.size()); ++a)
        for (int b = a + 1; b < static_cast<int>(table.size()); ++b) {
            // Pages of one tab: the part-common pages, the element pages.
            if ((a < 5) != (b < 5))
                continue;
            const std::string name = std::string("BM_SwitchPage/") + table[static_cast<std::size_t>(a)].name + "<->" +
                                     table[static_cast<std::size_t>(b)].name;
            benchmark::RegisterBenchmark(name.c_str(), [a, b](benchmark::State& state) { BM_SwitchPage(state, a, b); })
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
}
const bool registered = (registerAll(), true);

BENCHMARK(BM_ChangeElementOnOscillatorPitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ChangePartWithGeneralShown)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
