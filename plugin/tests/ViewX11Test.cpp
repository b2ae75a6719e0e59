// The editor view embedding the editor's page into a host's X11 window (a
// window of another X connection, as a host's is). Under an X server the
// runner chose (xvfb-run with the xcb platform, as ctest's
// PluginView.UnderXvfb runs it) the suite uses that one; otherwise a plain
// build starts an Xvfb of its own. Skipped when there is neither, when Qt
// was started before the suite (all suites in one process), and in the
// thread checker's build.

#include "platform/memapi/TMemProxy.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/VstN4vEditorView.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/types.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace tirnplugin;
using namespace plugintest;

namespace {

// A host's run loop: the timer it was given, fired by the test.
class FakeRunLoop : public ComObject<vst3::IRunLoop> {
public:
    vst3::tresult registerEventHandler(vst3::IEventHandler*, vst3::FileDescriptor) override { return vst3::kResultOk; }
    vst3::tresult unregisterEventHandler(vst3::IEventHandler*) override { return vst3::kResultOk; }
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval) override
    {
        timer = handler;
        return vst3::kResultOk;
    }
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override
    {
        if (handler == timer)
            timer = nullptr;
        return vst3::kResultOk;
    }
    vst3::ITimerHandler* timer = nullptr;
};

// The host's frame, offering its run loop.
class FakeFrame : public ComObject<vst3::IPlugFrame> {
public:
    explicit FakeFrame(FakeRunLoop* loop)
        : loop_(loop)
    {
    }
    vst3::tresult resizeView(vst3::IPlugView*, vst3::ViewRect*) override { return vst3::kResultFalse; }

protected:
    vst3::tresult queryExtra(const vst3::TUID id, void** obj) override
    {
        if (vst3::uidEqual(id, vst3::IRunLoop::iid)) {
            loop_->addRef();
            *obj = static_cast<vst3::IRunLoop*>(loop_);
            return vst3::kResultOk;
        }
        return vst3::kNoInterface;
    }

private:
    FakeRunLoop* loop_;
};

class EditorViewX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() != nullptr)
            return;
#if defined(__SANITIZE_THREAD__)
        // Qt's dbus thread deletes an event Qt posted to it, which the
        // thread checker reports inside Qt.
        return;
#endif
        if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !qgetenv("DISPLAY").isEmpty()) {
            ready = true;
            return;
        }
#if defined(__SANITIZE_ADDRESS__)
        // Qt's X11 start-up trips the address checker inside outside
        // libraries (a strndup in the X keyboard library, blocks dbus
        // keeps): only the ctest run under xvfb-run relaxes those checks.
        return;
#endif
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (exe.isEmpty())
            return;
        for (int n = 200 + ::getpid() % 500; n < 900; ++n)
            if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                display = n;
                break;
            }
        qint64 pid = 0;
        if (display < 0 ||
            !QProcess::startDetached(
                exe, {QStringLiteral(":%1").arg(display), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
                &pid))
            return;
        server = static_cast<pid_t>(pid);
        // The server is ready when its socket exists.
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        for (int i = 0; i < 200 && !QFile::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!QFile::exists(socket))
            return;
        ::setenv("DISPLAY", QStringLiteral(":%1").arg(display).toLatin1().constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ready = true;
    }
    static void TearDownTestSuite()
    {
        if (server > 0)
            ::kill(server, SIGTERM);
    }
    void SetUp() override
    {
        if (!ready)
            GTEST_SKIP()
                << "no X server (none given with the xcb platform, Xvfb missing or a sanitizer build), or Qt started "
                   "before the suite";
    }

    // The geometry lines of the host window's children, as the X server
    // sees them.
    static QString children(WId window)
    {
        QCoreApplication::processEvents();
        QProcess tree;
        tree.start(QStringLiteral("xwininfo"), {"-tree", "-id", QString::number(window)});
        tree.waitForFinished(10000);
        return QString::fromLocal8Bit(tree.readAllStandardOutput());
    }

    static inline int display = -1;
    static inline pid_t server = 0;
    static inline bool ready = false;
    SettingsSandbox sandbox;
};

TEST_F(EditorViewX11, ThePageEmbedsIntoTheHostWindowAndLeavesItWhenRemoved)
{
    auto* context = new TestContext();
    auto* controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
    ASSERT_EQ(controller->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");

    // The host's window, made on a connection of its own.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t hostWindow = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, hostWindow, screen->root, 0, 0, 1100, 760, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(x, hostWindow);
    xcb_flush(x);
    const WId window = hostWindow;

    auto* loop = new FakeRunLoop();
    auto* frame = new FakeFrame(loop);
    vst3::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(frame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(window), "X11EmbedWindowID"), vst3::kResultOk);
    ASSERT_NE(loop->timer, nullptr) << "Qt is pumped by the frame's run loop";
    for (int i = 0; i < 5; ++i)
        loop->timer->onTimer();
    const QString embedded = children(window);
    EXPECT_TRUE(embedded.contains("1014x679")) << embedded.toStdString();

    EXPECT_EQ(view->removed(), vst3::kResultOk);
    EXPECT_EQ(loop->timer, nullptr) << "the timer is given back";
    const QString left = children(window);
    EXPECT_FALSE(left.contains("1014x679")) << left.toStdString();

    view->release();
    xcb_destroy_window(x, hostWindow);
    xcb_disconnect(x);
    frame->release();
    loop->release();
    controller->terminate();
    controller->release();
    context->release();
}

// A published knob of the page, on top where its centre is: the widget and
// that point in the page's top window.
struct Knob {
    QWidget* widget = nullptr;
    QPoint at;
};

Knob publishedKnob(VstN4vController* controller)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        const auto* proxy = static_cast<const TMemProxy*>(widget->qt_metacast("TMemProxy"));
        if (proxy == nullptr || !widget->isVisible() || proxy->block < 0 || proxy->param < 0 || proxy->channel < 0)
            continue;
        // The host parameter of an address: block, parameter and channel
        // as decimal digits.
        const vst3::ParamID id = static_cast<vst3::ParamID>(proxy->block) * 1000000u +
                                 static_cast<vst3::ParamID>(proxy->param % 1000) * 1000u +
                                 static_cast<vst3::ParamID>(proxy->channel % 1000);
        if (controller->editorParameter(id) == nullptr)
            continue;
        QWidget* top = widget->window();
        const QPoint at = widget->mapTo(top, widget->rect().center());
        if (top->childAt(at) == widget)
            return {widget, at};
    }
    return {};
}

TEST_F(EditorViewX11, InAQWidgetHostWindowTheViewFindsAKnobAndClosesWithThePointerOnIt)
{
    // The stand-alone program's case: the host window is a widget of the
    // same process, and the plug-in is connected as a host connects it.
    auto* context = new TestContext();
    auto* controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
    ASSERT_EQ(controller->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
    auto* processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
    ASSERT_EQ(processor->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
    auto* peer = new RecordingPeer(processor);
    ASSERT_EQ(controller->connect(peer), vst3::kResultOk);

    auto host = std::make_unique<QWidget>();
    host->resize(1100, 760);
    host->show();
    QCoreApplication::processEvents();
    auto* loop = new FakeRunLoop();
    auto* frame = new FakeFrame(loop);
    vst3::IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(frame);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(host->winId()), "X11EmbedWindowID"), vst3::kResultOk);
    for (int i = 0; i < 5; ++i)
        loop->timer->onTimer();

    // The host gives the view its focus: an arrow key reaches the editor.
    EXPECT_EQ(view->onFocus(1), vst3::kResultOk);
    for (int i = 0; i < 5; ++i)
        loop->timer->onTimer();
    constexpr vst3::int16 kKeyLeft = 11;
    EXPECT_EQ(view->onKeyDown(0, kKeyLeft, 0), vst3::kResultOk) << "the focused editor handles the key";
    view->onKeyUp(0, kKeyLeft, 0);

    // The host asks for the parameter under the mouse.
    const Knob knob = publishedKnob(controller);
    ASSERT_NE(knob.widget, nullptr) << "no published knob on the page";
    vst3::IParameterFinder* finder = nullptr;
    ASSERT_EQ(view->queryInterface(vst3::IParameterFinder::iid.data(), reinterpret_cast<void**>(&finder)),
              vst3::kResultOk);
    vst3::ParamID found = 0;
    EXPECT_EQ(finder->findParameter(knob.at.x(), knob.at.y(), found), vst3::kResultOk);
    const auto* proxy = static_cast<const TMemProxy*>(knob.widget->qt_metacast("TMemProxy"));
    EXPECT_EQ(found, static_cast<vst3::ParamID>(proxy->block) * 1000000u +
                         static_cast<vst3::ParamID>(proxy->param % 1000) * 1000u +
                         static_cast<vst3::ParamID>(proxy->channel % 1000));
    finder->release();

    // The pointer rests on the knob; closing the view hides the page under
    // it, and the leave event that follows must not pull widgets from under
    // Qt.
    QCursor::setPos(knob.widget->mapToGlobal(knob.widget->rect().center()));
    for (int i = 0; i < 10; ++i)
        loop->timer->onTimer();
    EXPECT_EQ(view->removed(), vst3::kResultOk);
    QCoreApplication::processEvents();
    view->release();
    host.reset();
    QCoreApplication::processEvents();

    frame->release();
    loop->release();
    controller->disconnect(peer);
    peer->release();
    processor->terminate();
    processor->release();
    controller->terminate();
    controller->release();
    context->release();
}

} // namespace
