/*
 * Builds the surroundings the sync tests run in, bottom up: SetUp makes the component, takes the
 * memory from it, plugs in the fake connection, builds the windows, then the add-on, and attaches
 * the editor last. TearDown undoes this with the widgets first, while the memory and the add-on
 * still exist. The application is made once by ensureApplication and deleted by a global
 * environment after the tests.
 */
#pragma once

// A factory-made memory in a generic editor component (not connected), a
// host face whose widget stands inside an outer window (the dialogs' parent)
// and, in it, the main editor window; a QApplication on the offscreen
// platform.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IEditorHost.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace SyncTesting {

// Hands out a borrowed widget, or the COM failure code E_FAIL while none is set; menu lookups fail
// with a null result, and the other calls do nothing and report 0.
class TestHost final : public IEditorHost {
public:
    std::int32_t hostWidget(QWidget** out) override
    {
        *out = widget;
        return widget != nullptr ? 0 : static_cast<std::int32_t>(0x80004005u);
    }
    std::int32_t refresh(bool) override { return 0; }
    std::int32_t findHostMenu(const QString&, QMenu** out) override
    {
        *out = nullptr;
        return static_cast<std::int32_t>(0x80004005u);
    }
    std::int32_t showManual(const QString&) override { return 0; }

    QWidget* widget = nullptr;
};

class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

inline void ensureApplication()
{
    if (QApplication::instance() == nullptr) {
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char name[] = "sync_addon_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
    }
}

class SyncFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override
    {
        component = std::make_unique<CompIMPInitialise>();
        // A failed assertion leaves SetUp early, but TearDown still runs; hence its null checks.
        ASSERT_EQ(component->createMemAPI(), 0);
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        ASSERT_NE(memory, nullptr);
        connection.hostMode = 1;
        memory->setHostConnection(&connection);
        outer = std::make_unique<QWidget>();
        outer->resize(1014, 655);
        container = new QWidget(outer.get());
        container->resize(1014, 655);
        host.widget = container;
        editorAddOn = mainEditorAddOn::create();
        editorAddOn->initialize(memory, &host);
        editor = new MainEditorIEditorExtensions(false, static_cast<mainEditorAddOn*>(editorAddOn), &host, container,
                                                 nullptr, Qt::WindowFlags());
        editor->attach(memory);
    }
    void TearDown() override
    {
        // Takes container, its child, down with it.
        outer.reset();
        if (editorAddOn != nullptr)
            editorAddOn->Release();
        // The memory belongs to component, so the connection must be taken out before component
        // goes.
        if (memory != nullptr)
            memory->setHostConnection(nullptr);
        component.reset();
    }
    // Shows the editor's outer window and waits until it is active.
    void showEditor()
    {
        outer->show();
        QApplication::setActiveWindow(outer.get());
    }

    SettingsSandbox settings;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    FakeHostConnection connection;
    TestHost host;
    std::unique_ptr<QWidget> outer;
    QWidget* container = nullptr;
    IGenericEditorPluginInterface* editorAddOn = nullptr;
    MainEditorIEditorExtensions* editor = nullptr;
};

} // namespace SyncTesting
