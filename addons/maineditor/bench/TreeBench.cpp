// What choosing another part costs while a page is shown: the part tree
// re-binds its element switches, watchers and the shown page of 100 bound
// widgets, and the page repaints once.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/tree/TreePages.h"
#include "addons/maineditor/tree/TreePart.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/utilities/FontSubstitutes.h"
#include "widgets/CTextSlider.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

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

// A part page of 100 number fields, ten rows of ten, on part parameters.
class HundredFields : public CPartEditor {
public:
    explicit HundredFields(MainEditorIEditorExtensions* window)
        : CPartEditor(window)
    {
        resize(515, 540);
        static const char* const names[] = {"kVolume", "kPan", "kDetune", "kReverbSend", "kChorusSend"};
        for (int i = 0; i < 100; ++i) {
            auto* field = new CTextSlider(this);
            field->setGeometry(10 + 50 * (i % 10), 20 + 50 * (i / 10), 40, 12);
            field->setNamedAddress(QStringLiteral("FEkMultiPartParam8/") + QLatin1String(names[i % 5]));
            fields.append(field);
        }
    }
    QList<CTextSlider*> fields;
};

CEditor* makeHundredFields(MainEditorIEditorExtensions* window)
{
    return new HundredFields(window);
}

void BM_SetPartWithAShownPageOf100Widgets(benchmark::State& state)
{
    application();
    const PageMaker saved = setPageMaker(PageKind::PartCommonGeneral, &makeHundredFields);
    {
        CompIMPInitialise component(nullptr);
        if (component.createMemAPI() != 0) {
            state.SkipWithError("no memory");
            setPageMaker(PageKind::PartCommonGeneral, saved);
            return;
        }
        auto* memory = dynamic_cast<N4VIMemAPI*>(component.memAPI());
        MainEditorIEditorExtensions window(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        auto tree = std::make_unique<TreePart>(window.editorFrame(), &window);
        window.attach(memory);
        tree->attachMemAPI(memory);
        tree->setPart(0);
        auto* page = dynamic_cast<HundredFields*>(tree->currentPage());
        if (page == nullptr) {
            state.SkipWithError("the tree showed no page");
        } else {
            page->setParent(window.editorFrame());
            page->show();
            window.show();
            QCoreApplication::processEvents();
            int part = 0;
            for (auto _ : state) {
                part = (part + 1) % 16;
                tree->setPart(part);
                const int stored = memory->MAPI_getIndParam(37, 12, static_cast<std::int16_t>(part));
                if (tree->partMap().value(page, -1) != part || page->fields.first()->value() != stored) {
                    state.SkipWithError("the page did not follow the part");
                    break;
                }
            }
        }
        tree.reset();
    }
    setPageMaker(PageKind::PartCommonGeneral, saved);
}
BENCHMARK(BM_SetPartWithAShownPageOf100Widgets)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
