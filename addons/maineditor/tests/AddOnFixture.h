/*
 * Gives each test a fresh editor component with its memory, joined to a fake connection and a host
 * that writes down what it is asked. SetUp builds the component, takes the memory from it,
 * attaches the connection and hands the host its container; TearDown detaches the connection
 * before the component goes. Tests pass the memory and the host to an add-on, then read the host's
 * calls. The one QApplication is made by the first suite that finds none and is shared by the
 * suites after it.
 */
#pragma once

// A factory-made memory in a generic editor component (not connected), a
// recording host face and the add-on objects made straight from their
// libraries, in a QApplication on the offscreen platform.

#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IEditorHost.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace AddOnTesting {

class RecordingHost final : public IEditorHost {
public:
    // The pointer is written in either case; without a container the caller gets null and E_FAIL
    // (0x80004005).
    std::int32_t hostWidget(QWidget** out) override
    {
        *out = container;
        return container != nullptr ? 0 : static_cast<std::int32_t>(0x80004005u);
    }
    std::int32_t refresh(bool all) override
    {
        calls << (all ? QStringLiteral("refresh true") : QStringLiteral("refresh false"));
        return 0;
    }
    // Titles must match exactly, ampersand included. A menu the test has not set is null and is
    // answered like an unknown title, with E_FAIL.
    std::int32_t findHostMenu(const QString& title, QMenu** out) override
    {
        *out = title == QStringLiteral("&Edit")   ? editMenu
               : title == QStringLiteral("&File") ? fileMenu
               : title == QStringLiteral("&Bulk") ? bulkMenu
                                                  : nullptr;
        return *out != nullptr ? 0 : static_cast<std::int32_t>(0x80004005u);
    }
    std::int32_t showManual(const QString& id) override
    {
        calls << QStringLiteral("showManual ") + id;
        return manualResult;
    }

    QWidget* container = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* bulkMenu = nullptr;
    // What showManual returns; a test sets it to see whether the add-on passes the answer on.
    std::int32_t manualResult = 0;
    QStringList calls;
};

class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

class AddOnFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            // QApplication keeps references to argc and argv for as long as it lives, which is
            // longer than this function, so they are static. The list ends in null as main's does.
            static int argc = 1;
            static char name[] = "maineditor_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
            ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
        }
    }
    void SetUp() override
    {
        component = std::make_unique<CompIMPInitialise>();
        ASSERT_EQ(component->createMemAPI(), 0);
        // A borrowed pointer: the component made the memory, and the fixture must not use it once
        // the component is reset.
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        ASSERT_NE(memory, nullptr);
        memory->setHostConnection(&connection);
        host.container = &container;
    }
    void TearDown() override
    {
        // The memory is null if SetUp stopped early. Otherwise it lets go of the connection while
        // both still exist.
        if (memory != nullptr)
            memory->setHostConnection(nullptr);
        component.reset();
    }
    void setHostKind(int kind) { connection.hostMode = kind; }

    // Declared first, so it is in place before the component is made and is destroyed after the
    // other members.
    SettingsSandbox settings;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    FakeHostConnection connection;
    RecordingHost host;
    QWidget container;
};

} // namespace AddOnTesting
