// The main editor window: made, attached to a factory-made memory and
// shown offscreen; the hue pass over the attached window as a hue written
// to the editor state starts it; selecting the
// part below the current one; the host's menus brought in line with what
// can be done, in a stand-alone editor with its add-ons loaded; one
// repaint of the synchronisation bar.

#include "addons/maineditor/ColorHue.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"
#include "widgets/CExpress.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The first call builds the one QApplication and later calls return the same object, so each
// benchmark can ask for it no matter which ran before.
QApplication& application()
{
    // QApplication keeps a reference to argc and uses argv after its constructor returns, so both
    // need static storage.
    static int argc = 1;
    static char name[] = "maineditor_bench";
    static char* argv[] = {name, nullptr};
    // The platform plugin is chosen while QApplication is constructed, so this has to come first.
    // A non-empty value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's input devices must not outlive the platform,
    // whose statics go first at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Returns null once SkipWithError has been called, so a caller has to test the result and leave
// before its timing loop. Callers declare the component before the window, so the window is
// destroyed while the component whose memory it uses still exists.
std::unique_ptr<CompIMPInitialise> makeComponent(benchmark::State& state)
{
    application();
    auto component = std::make_unique<CompIMPInitialise>();
    if (component->createMemAPI() != 0) {
        state.SkipWithError("no memory: the editor core is not beside the component");
        return nullptr;
    }
    return component;
}

// Does not make the application itself: makeComponent() or application() must have run before,
// since Qt aborts on a widget built without a QApplication.
std::unique_ptr<MainEditorIEditorExtensions> makeWindow()
{
    return std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
}

void BM_ConstructAttachShow(benchmark::State& state)
{
    std::unique_ptr<CompIMPInitialise> component = makeComponent(state);
    if (component == nullptr)
        return;
    for (auto _ : state) {
        std::unique_ptr<MainEditorIEditorExtensions> window = makeWindow();
        if (window->attach(component->memAPI()) != 0 || !window->isAttached()) {
            state.SkipWithError("the window did not attach");
            break;
        }
        window->show();
        QCoreApplication::processEvents();
        if (!window->isVisible()) {
            state.SkipWithError("the window was not shown");
            break;
        }
        // Destruction and the events it leaves behind run with the clock stopped, so the figure
        // covers making, attaching and showing only, and the next iteration starts without an old
        // window.
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// With UseRealTime the wall clock, not CPU time, decides how many iterations are run.
BENCHMARK(BM_ConstructAttachShow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hue as the keyboard panel commits it: "00kEditorState/kColorHue"
// written with a notice, until the window's pass over its widgets has run,
// with a part's page shown.
void BM_HuePassOverTheWindow(benchmark::State& state)
{
    std::unique_ptr<CompIMPInitialise> component = makeComponent(state);
    if (component == nullptr)
        return;
    IMemAPI* memory = component->memAPI();
    std::unique_ptr<MainEditorIEditorExtensions> window = makeWindow();
    if (window->attach(memory) != 0) {
        state.SkipWithError("the window did not attach");
        return;
    }
    window->show();
    window->screenShift(true, MainEditorIEditorExtensions::PageArea);
    QCoreApplication::processEvents();
    if (window->currentPage() == nullptr) {
        state.SkipWithError("no part page is shown");
        return;
    }
    // The name is resolved once before the loop, so parsing is not in the figure. The empty test
    // has to come before first(), which needs a non-empty list.
    IMemAPI::TCompleteAddress address;
    const QString name = QStringLiteral("00kEditorState/kColorHue");
    if (memory->MAPI_parse(address, &name) != 0 || address.variants.isEmpty()) {
        state.SkipWithError("the hue has no address");
        return;
    }
    const IMemAPI::TSingleAddress hueAt = address.variants.first();
    // A picture of the shown page that only the pass turns.
    auto* probe = window->currentPage()->findChild<CExpress*>();
    // The probe is looked up once and used in each iteration, so the measurement relies on the
    // page staying in place while the hue changes.
    if (probe == nullptr) {
        state.SkipWithError("the page has no picture to watch");
        return;
    }
    int hue = 0;
    for (auto _ : state) {
        // Each hue differs from the last, so the wait below cannot be met by the previous
        // iteration's value: 0, 37, 74 and so on to 333, then 370 % 360 = 10. As 37 and 360 share
        // no factor, all 360 hues come up before one repeats.
        hue = (hue + 37) % 360;
        memory->MAPI_setIndParam(hueAt.block, hueAt.param, 0, hue, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
        // Events run only until the probe has the new hue, so the time ends when the pass reaches
        // it. The limit of 1000 turns keeps a pass that never arrives from hanging the run, and
        // the test after the loop tells the two exits apart.
        for (int turn = 0; probe->colorConversionHue() != hue && turn < 1000; ++turn)
            QCoreApplication::processEvents();
        if (probe->colorConversionHue() != hue) {
            state.SkipWithError("the pass did not reach the page");
            break;
        }
    }
}
BENCHMARK(BM_HuePassOverTheWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SelectThePartBelow(benchmark::State& state)
{
    std::unique_ptr<CompIMPInitialise> component = makeComponent(state);
    if (component == nullptr)
        return;
    std::unique_ptr<MainEditorIEditorExtensions> window = makeWindow();
    if (window->attach(component->memAPI()) != 0) {
        state.SkipWithError("the window did not attach");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Going back to part 3 untimed makes each timed call a real change; otherwise the second
        // and later iterations would select the part that is already current.
        window->selectMultiPart(3, false, false);
        state.ResumeTiming();
        window->selectMultiPart(4, false, false);
        // The loop runs no events, so paints left in the queue by the selection are not part of
        // the figure.
        if (window->currentPart() != 4) {
            state.SkipWithError("part 4 was not selected");
            break;
        }
    }
}
BENCHMARK(BM_SelectThePartBelow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A stand-alone editor with the window, file and synchronisation add-ons,
// connected and shown on its page, as the host builds it.
class StandAloneEditor {
public:
    // Each step needs the one before it. An early return leaves m_window null, which is how a
    // benchmark learns of the failure through window(); the destructor still runs then and has to
    // cope with the half-built state.
    explicit StandAloneEditor(benchmark::State& state)
    {
        application();
        // The module list belongs to the class, not to one component, so it is set before the
        // component is built and the destructor puts the default back for later benchmarks.
        CompIMPInitialise::setAddOnModules({QStringLiteral("vst_tirn6_tirn8_mainEditor_addon"),
                                            QStringLiteral("vst_tirn6_tirn8_sync_addon"),
                                            QStringLiteral("vst_tirn6_tirn8_saveload_addon")});
        m_component = std::make_unique<CompIMPInitialise>();
        if (m_component->createMemAPI() != 0) {
            state.SkipWithError("no memory: the editor core is not beside the component");
            return;
        }
        m_memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        if (m_memory == nullptr) {
            state.SkipWithError("the memory is not the editor core's");
            return;
        }
        m_connection.hostMode = 1;
        m_memory->setHostConnection(&m_connection);
        // The count is tested besides the return value and must match the three modules listed
        // above, so a missing add-on ends the run here.
        if (m_component->VST_MPConnect() != 0 || m_component->addOnCount() != 3) {
            state.SkipWithError("the three add-ons did not load");
            return;
        }
        m_page = new CompIPropertyPage();
        m_page->VST_SetObjects(m_component.get());
        if (m_page->Activate(0, nullptr) != 0) {
            state.SkipWithError("the page did not open");
            return;
        }
        // inherits() compares class names. A qobject_cast to the window's own class compares
        // meta-object addresses, which can differ when the class is compiled into another module,
        // so only a cast to QWidget is made.
        for (QObject* child : m_component->ui()->mainWidget()->children()) {
            if (child->inherits("MainEditorIEditorExtensions"))
                m_window = qobject_cast<QWidget*>(child);
        }
        for (QAction* action : m_component->ui()->wrapper()->menuBar()->actions()) {
            if (QMenu* menu = action->menu())
                m_menus.append(menu);
        }
        if (m_window == nullptr) {
            state.SkipWithError("the main editor window is not in the container");
            return;
        }
        QCoreApplication::processEvents();
    }
    // The order matters: the page is released while its component exists, and the memory drops its
    // pointer to m_connection before the component goes. Either pointer may be null after an early
    // return in the constructor.
    ~StandAloneEditor()
    {
        if (m_page != nullptr)
            m_page->Release();
        if (m_memory != nullptr)
            m_memory->setHostConnection(nullptr);
        m_component.reset();
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }
    StandAloneEditor(const StandAloneEditor&) = delete;
    StandAloneEditor& operator=(const StandAloneEditor&) = delete;

    QWidget* window() const { return m_window; }
    // The title is compared with its mnemonic mark, so "&Edit" matches and "Edit" does not.
    // Returns null when no menu matches.
    QMenu* menu(const QString& title) const
    {
        for (QMenu* menu : m_menus) {
            if (menu->title() == title)
                return menu;
        }
        return nullptr;
    }

private:
    // Members are destroyed from the last to the first, so the sandbox exists before the component
    // is built and outlasts it.
    SettingsSandbox m_settings;
    FakeHostConnection m_connection;
    std::unique_ptr<CompIMPInitialise> m_component;
    N4VIMemAPI* m_memory = nullptr;
    CompIPropertyPage* m_page = nullptr;
    QWidget* m_window = nullptr;
    QList<QMenu*> m_menus;
};

void BM_UpdateTheHostMenus(benchmark::State& state)
{
    StandAloneEditor editor(state);
    // The constructor has already called SkipWithError when the window is null, so returning is
    // enough.
    if (editor.window() == nullptr)
        return;
    QMenu* edit = editor.menu(QStringLiteral("&Edit"));
    // value(0) gives null for an empty list where indexing would be invalid, so an Edit menu
    // without actions ends in the skip below.
    QAction* undo = edit != nullptr ? edit->actions().value(0) : nullptr;
    if (undo == nullptr || editor.menu(QStringLiteral("&File")) == nullptr ||
        editor.menu(QStringLiteral("&Bulk")) == nullptr) {
        state.SkipWithError("the host has no File, Edit or Bulk menu");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing to undo: the update must take Undo's enabling back.
        undo->setEnabled(true);
        state.ResumeTiming();
        // The window lives in the add-on's own module: reached by its slot.
        QMetaObject::invokeMethod(editor.window(), "updateMenuEnable", Qt::DirectConnection, Q_ARG(bool, true));
        // The direct connection runs the slot before invokeMethod returns, so its effect can be
        // read at once. A call that found no slot would show here too, as Undo would still be
        // enabled.
        if (undo->isEnabled()) {
            state.SkipWithError("the update did not reach the Edit menu");
            break;
        }
    }
}
BENCHMARK(BM_UpdateTheHostMenus)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The window is never attached here, so no component is made and application() has to be called
// directly.
void BM_RepaintTheSyncBar(benchmark::State& state)
{
    application();
    std::unique_ptr<MainEditorIEditorExtensions> window = makeWindow();
    window->show();
    window->waitSync(true);
    QCoreApplication::processEvents();
    if (window->syncOverlay() == nullptr || !window->syncOverlay()->isVisible()) {
        state.SkipWithError("no synchronisation veil");
        return;
    }
    int percent = 0;
    for (auto _ : state) {
        // The percentage stays within 0 to 100 and changes each time: 7, 14 and so on to 98, then
        // 105 % 101 = 4. A repeated value might let the bar skip its drawing.
        percent = (percent + 7) % 101;
        window->progressSync(percent);
        if (window->syncOverlay()->pixmap().isNull()) {
            state.SkipWithError("the bar was not drawn");
            break;
        }
    }
    // Reached after a break as well, so the wait is ended before the window is destroyed.
    window->waitSync(false);
}
BENCHMARK(BM_RepaintTheSyncBar)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
