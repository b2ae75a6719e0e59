// The host's classes with the stand-in plug-in: start, the window, input,
// documents and teardown.

#include "host/CApplication.h"
#include "host/VSTHost.h"
#include "host/VSTMainWindow.h"
#include "host/VSTPlugProvider.h"
#include "host/tests/HostTestSupport.h"
#include "platform/vst3/Vst3Controller.h"
#include "tests/support/SettingsSandbox.h"

#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace standalone;
using hosttest::fake;

namespace {

// Scope, organisation and application name must match what the host uses, or the tests would read
// and write a different store. QSettings cannot be copied, so it has to be returned as an unnamed
// value.
QSettings windowSettings()
{
    return QSettings(QSettings::UserScope, "Corvel", "Tirn6Tirn8Editor");
}

// Gives the calls recorded from index first onwards. The index is clamped to the list's size, so a
// value past the end gives an empty list instead of an invalid range.
std::vector<std::string> callsFrom(std::size_t first)
{
    const auto& calls = fake().calls;
    return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(first, calls.size())), calls.end()};
}

// Compares the whole string, so a call recorded with an argument, such as component.setState with
// its path, is found only by its full text.
bool saw(const std::string& call)
{
    const auto& calls = fake().calls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

} // namespace

// The plug-in's control block is one object for the whole process, so SetUp resets it before each
// test. A test changes its fields after that and before the host step that reads them.
class HostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::ensureApplication(); }
    void SetUp() override { fake().reset(); }

    // The result of start() is checked without ending the test, so a host comes back even when the
    // check fails. Tests that go on to use the window rely on the start having made one.
    std::unique_ptr<VSTHost> started(bool expect = true)
    {
        auto host = std::make_unique<VSTHost>("TIRN6_TIRN8 Editor", FAKE_PLUGIN_SO);
        EXPECT_EQ(host->start(), expect);
        return host;
    }

    // As a fixture member it outlives the hosts that are local to a test body. That matters
    // because a host stores its window position when it is destroyed, which must still land in the
    // sandbox.
    SettingsSandbox sandbox;
};

TEST_F(HostTest, StartShowsTheViewInAFixedWindow)
{
    auto host = started();
    VSTMainWindow* window = host->mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "TIRN6/TIRN8 Editor");
    EXPECT_TRUE(window->isVisible());
    // The size is the one FakeView::getSize reports from the freshly reset control block.
    EXPECT_EQ(window->size(), QSize(1014, 679));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a view that cannot resize fixes the window";
    EXPECT_EQ(fake().attachedType, "X11EmbedWindowID");
    // The parent pointer is not an address: it carries the window's id, so both sides are compared
    // as integers.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fake().attachedParent), static_cast<std::uintptr_t>(window->winId()));
    EXPECT_EQ(fake().hostName, u"Standalone") << "the plug-in sees the stand-alone host";

    // The full list is compared, so an extra recorded call fails the test as much as a missing
    // one. The component is initialised before the controller, the two are connected next, and the
    // view is made and attached last.
    const std::vector<std::string> order = {"ModuleEntry",           "InitDll",
                                            "component.initialize",  "controller.initialize",
                                            "controller.connect",    "controller.startHostIntegration",
                                            "controller.createView", "view.attached"};
    EXPECT_EQ(fake().calls, order);
    EXPECT_FALSE(saw("component.setActive")) << "the processor is never activated";
}

TEST_F(HostTest, ResizableViewGivesItsSizeWithoutFixing)
{
    // These must be set before started(), because the view reports them while the host is
    // starting.
    fake().canResize = vst3::kResultOk;
    fake().width = 800;
    fake().height = 500;
    auto host = started();
    ASSERT_NE(host->mainWindow(), nullptr);
    EXPECT_EQ(host->mainWindow()->size(), QSize(800, 500));
    EXPECT_NE(host->mainWindow()->minimumSize(), host->mainWindow()->maximumSize());
}

TEST_F(HostTest, RefusedStarts)
{
    // Each row names one reason to refuse and the change that causes it. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    const struct {
        const char* what;
        void (*set)(FakePluginControl&);
    } rows[] = {
        {"class version 1.6.9", [](FakePluginControl& c) { c.version = "1.6.9"; }},
        {"empty class version", [](FakePluginControl& c) { c.version = ""; }},
        {"version of class 0 when it is the controller",
         [](FakePluginControl& c) {
             // makeFactory gives control().version to whichever class it adds first. Here that is
             // the controller, while the processor keeps 1.6.8, so the refusal shows that class 0
             // is checked whatever its kind.
             c.processorFirst = false;
             c.version = "1.6.9";
         }},
        {"InitDll refuses", [](FakePluginControl& c) { c.refuseInit = true; }},
        {"processor and controller in one", [](FakePluginControl& c) { c.combined = true; }},
        {"no host integration", [](FakePluginControl& c) { c.noIntegration = true; }},
        {"no view", [](FakePluginControl& c) { c.noView = true; }},
    };
    for (const auto& row : rows) {
        // Without the reset, one row's refusal would still be set for the next and hide whether
        // that row's own change is refused.
        fake().reset();
        row.set(fake());
        auto host = std::make_unique<VSTHost>("p", FAKE_PLUGIN_SO);
        EXPECT_FALSE(host->start()) << row.what;
        // Some refusals come before a window exists and others after, so both no window and a
        // hidden one are accepted.
        EXPECT_TRUE(host->mainWindow() == nullptr || !host->mainWindow()->isVisible()) << row.what;
    }
    VSTHost missing("p", "/nowhere/TIRN6_TIRN8.so");
    EXPECT_FALSE(missing.start());
    VSTHost none("p", QString());
    EXPECT_FALSE(none.start());
}

TEST_F(HostTest, ProcessorNeedNotBeTheFirstClass)
{
    fake().processorFirst = false;
    auto host = started();
    EXPECT_NE(host->mainWindow(), nullptr);
}

TEST_F(HostTest, StoredPositionNeedsBothKeys)
{
    {
        // The inner block destroys the QSettings object, which writes pending changes, before the
        // host below reads the position.
        QSettings s = windowSettings();
        s.setValue("/Standalone/WindowX", 123);
        s.setValue("/Standalone/WindowY", 45);
    }
    {
        auto host = started();
        EXPECT_EQ(host->mainWindow()->pos(), QPoint(123, 45));
        // The host goes at the end of this block and stores the new position, which the next block
        // reads back.
        host->mainWindow()->move(200, 70);
    }
    {
        QSettings s = windowSettings();
        EXPECT_EQ(s.value("/Standalone/WindowX").toInt(), 200) << "stored when the host goes";
        EXPECT_EQ(s.value("/Standalone/WindowY").toInt(), 70);
        // Leaves X alone in the store, at 321. Both the failing start and the last start below
        // work from this state.
        s.remove("/Standalone/WindowY");
        s.setValue("/Standalone/WindowX", 321);
    }
    {
        // A start that fails after the window was made keeps what was stored.
        fake().reset();
        auto failing = std::make_unique<VSTHost>("p", FAKE_PLUGIN_SO);
        // FakeView::attached reads the flag, so it takes effect although the host object already
        // exists. By then the window has been made, since its id is what the view is attached to.
        fake().refuseAttach = true;
        EXPECT_FALSE(failing->start());
    }
    fake().refuseAttach = false;
    {
        QSettings s = windowSettings();
        EXPECT_EQ(s.value("/Standalone/WindowX").toInt(), 321);
        EXPECT_FALSE(s.contains("/Standalone/WindowY"));
    }
    auto unmoved = std::make_unique<VSTHost>("p", FAKE_PLUGIN_SO);
    ASSERT_TRUE(unmoved->start());
    EXPECT_NE(unmoved->mainWindow()->pos().x(), 321) << "only X stored: not moved";
}

TEST_F(HostTest, CloseWhileTheEditorRefusesKeepsEverything)
{
    // A countdown, not a switch: FakeView::removed takes one off at each refusal, so the first
    // close is refused and the second goes through.
    fake().refuseRemoved = 1;
    auto host = started();
    VSTMainWindow* window = host->mainWindow();
    const std::size_t before = fake().calls.size();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // The refusal is the only new entry, so nothing was disconnected, terminated or deleted after
    // it.
    EXPECT_EQ(callsFrom(before), std::vector<std::string>{"view.removed.refused"});

    EXPECT_TRUE(window->close());
    // The view goes before the connection is cut, and both halves are terminated before either is
    // deleted. Comparing from before + 1 skips the refused attempt.
    const std::vector<std::string> teardown = {"view.removed",        "view.deleted",         "controller.disconnect",
                                               "component.terminate", "controller.terminate", "component.deleted",
                                               "controller.deleted"};
    EXPECT_EQ(callsFrom(before + 1), teardown);
    EXPECT_EQ(host->fileOpen(u"/x.Q0E"), vst3::kResultFalse) << "no component after the teardown";

    const std::size_t closed = fake().calls.size();
    // Closing the window leaves the module loaded. Its two exit calls come only when the host
    // object is destroyed, with ExitDll ahead of ModuleExit.
    host.reset();
    EXPECT_EQ(callsFrom(closed), (std::vector<std::string>{"ExitDll", "ModuleExit"}));
}

TEST_F(HostTest, FileOpenHandsThePathWithItsZero)
{
    VSTHost idle("p", FAKE_PLUGIN_SO);
    EXPECT_EQ(idle.fileOpen(u"/x.Q0E"), vst3::kResultFalse) << "no component: 1, nothing done";

    auto host = started();
    const std::u16string path = u"/home/user/Sound \u00e9.Q0E";
    EXPECT_EQ(host->fileOpen(path), vst3::kResultOk);
    ASSERT_EQ(fake().stateBytes.size(), 1u);
    // Two bytes for each UTF-16 unit and two for the closing zero: this path has 22 units, so 22 *
    // 2 + 2 = 46 bytes.
    EXPECT_EQ(fake().stateBytes[0].size(), path.size() * 2 + 2);
    EXPECT_EQ(fake().states[0], path + u'\0');
}

TEST_F(HostTest, Identification)
{
    // Five characters and 195 more make 200, which is too long for the 128-unit buffer below. The
    // copy must stop at 127 characters to leave room for the zero.
    QString argv0 = "/opt/" + QString(195, 'p');
    ASSERT_EQ(argv0.size(), 200);
    VSTHost host(argv0, FAKE_PLUGIN_SO);
    vst3::char16 path[128];
    // With every unit filled beforehand, the zero found at index 127 can only have been written by
    // the call.
    std::fill(std::begin(path), std::end(path), u'#');
    EXPECT_EQ(host.getApplicationPath(path), 0);
    EXPECT_EQ(std::u16string(path), argv0.left(127).toStdU16String());
    EXPECT_EQ(path[127], 0);

    EXPECT_EQ(std::u16string(host.getHostName()), u"Standalone");
    EXPECT_EQ(std::u16string(host.getHostVersion()), u"Version 1.6.8");
    EXPECT_EQ(std::u16string(host.getHostBuild()), u"Build 30");
    EXPECT_EQ(host.getHostName(), host.getHostName()) << "the same text for the whole run";
    EXPECT_EQ(host.isNonUnicodeHost(), 0);

    vst3::String128 name{};
    auto* application = static_cast<vst3::IHostApplication*>(&host);
    EXPECT_EQ(application->getName(name), vst3::kResultOk);
    EXPECT_EQ(std::u16string(name), u"Standalone");

    void* obj = nullptr;
    EXPECT_EQ(application->queryInterface(vst3::IHostApplicationW::iid.data(), &obj), vst3::kResultOk);
    // The host has two application interfaces, each with its own base part and possibly its own
    // address. The query must return the pointer for the interface asked for, hence the cast on
    // the expected side.
    EXPECT_EQ(obj, static_cast<vst3::IHostApplicationW*>(&host));
    EXPECT_EQ(application->queryInterface(vst3::IHostApplication::iid.data(), &obj), vst3::kResultOk);
    EXPECT_EQ(obj, application);
    EXPECT_EQ(application->queryInterface(vst3::IComponent::iid.data(), &obj), vst3::kNoInterface);
    // The count stays at 1 through unbalanced calls, since the host's lifetime belongs to its
    // owner. Here it is a local variable, so a release() that deleted it would break the test.
    EXPECT_EQ(application->addRef(), 1u);
    EXPECT_EQ(application->release(), 1u);
    EXPECT_EQ(static_cast<vst3::IHostApplicationW*>(&host)->release(), 1u);
}

TEST_F(HostTest, KeysTheWindowReceivesItselfReachTheView)
{
    auto host = started();
    VSTMainWindow* window = host->mainWindow();
    QTest::keyClick(window, Qt::Key_A);
    QTest::keyClick(window, Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_Equal);
    // With Shift the test presses and releases the Shift key around 'A':
    // Shift is code 54 and carries its own bit only while it is down.
    const std::vector<std::tuple<bool, char16_t, int, int>> expected = {
        {true, 0x41, 145, 0},  {false, 0x41, 145, 0}, {true, 0, 54, 1}, {true, 0x41, 145, 1},
        {false, 0x41, 145, 1}, {false, 0, 54, 0},     {true, 0, 57, 0}, {false, 0, 57, 0}};
    std::vector<std::tuple<bool, char16_t, int, int>> got;
    for (const auto& k : fake().keys)
        got.emplace_back(k.down, k.key, k.code, k.modifiers);
    EXPECT_EQ(got, expected);
}

TEST_F(HostTest, KeyTypedIntoAFocusedEditorWidgetArrivesOnce)
{
    auto host = started();
    VSTMainWindow* window = host->mainWindow();
    auto* field = new QLineEdit(window);
    field->setGeometry(10, 10, 100, 20);
    field->show();
    window->activateWindow();
    field->setFocus();
    // The window system may grant focus only after events have been processed. Going on without it
    // would not test a key typed while a child widget holds the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }));
    QTest::keyClicks(field, "x");
    EXPECT_EQ(field->text(), "x");
    // A key the widget passes up is not sent again either.
    QTest::keyClick(field, Qt::Key_F5);
    // The field has the text and the view has no key at all, so the window did not pass on what
    // was meant for its child.
    EXPECT_TRUE(fake().keys.empty());
}

TEST_F(HostTest, WheelInWholeNotches)
{
    auto host = started();
    VSTMainWindow* window = host->mainWindow();
    // A turn of 60 is less than a notch but still reaches the view, as 0, so three events give
    // three entries.
    for (int delta : {60, 240, -120}) {
        const QPointF at(500, 300);
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window, &event);
    }
    EXPECT_EQ(fake().wheels, (std::vector<float>{0.f, 2.f, -1.f}));
}

TEST_F(HostTest, ActivationReachesTheViewAsFocus)
{
    auto host = started();
    VSTMainWindow* window = host->mainWindow();
    // Starting may already have reported an activation, so the list is emptied to leave only the
    // event sent below.
    fake().focus.clear();
    QEvent change(QEvent::ActivationChange);
    QApplication::sendEvent(window, &change);
    ASSERT_EQ(fake().focus.size(), 1u);
    // Whether a window is active depends on the platform the test runs on, so the expected value
    // is worked out from Qt's own state.
    EXPECT_EQ(fake().focus[0], QApplication::activeWindow() != nullptr ? 1 : 0);
}

TEST_F(HostTest, OpenErrorGoesThroughTheSeam)
{
    QString title;
    QString text;
    setErrorBoxSeam([&](const QString& t, const QString& x) {
        title = t;
        text = x;
    });
    showOpenError();
    // The seam refers to the two local strings, so it must be taken out before they go out of
    // scope.
    setErrorBoxSeam(nullptr);
    EXPECT_EQ(title, "TIRN6/TIRN8 Editor");
    EXPECT_EQ(text, "Editor Open Error.");
}
