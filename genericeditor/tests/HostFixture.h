#pragma once

// A factory-made memory in a component whose add-ons are the test modules
// built beside the suite, in a QApplication on the offscreen platform.

#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/tests/addons/TestJournal.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace HostTesting {

inline const QUuid kEditorId(QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
inline const QUuid kSetupId(QStringLiteral("{22222222-2222-4222-8222-222222222222}"));
inline const QString kEditor = QStringLiteral("genericeditor_test_editor_addon");
inline const QString kSetup = QStringLiteral("genericeditor_test_setup_addon");

// Ends the application when the suite ends rather than among the static
// objects at exit, where Qt's input devices may already be gone.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

class HostFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "genericeditor_host_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        CompIMPInitialise::setAddOnModules({kEditor, kSetup});
        TestJournal::clear();
    }
    void TearDown() override
    {
        component.reset();
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }

    // A component with its memory; connected when asked.
    CompIMPInitialise& make(bool connect = true)
    {
        component = std::make_unique<CompIMPInitialise>();
        EXPECT_EQ(component->createMemAPI(), 0);
        if (connect) {
            EXPECT_EQ(component->VST_MPConnect(), 0);
        }
        return *component;
    }

    static bool journalHas(const std::string& line)
    {
        const std::vector<std::string> lines = TestJournal::lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static long journalCount(const std::string& line)
    {
        const std::vector<std::string> lines = TestJournal::lines();
        return std::count(lines.begin(), lines.end(), line);
    }
    // Where a line first stands in the journal; -1 when it does not.
    static long journalAt(const std::string& line)
    {
        const std::vector<std::string> lines = TestJournal::lines();
        const auto found = std::find(lines.begin(), lines.end(), line);
        return found == lines.end() ? -1 : static_cast<long>(found - lines.begin());
    }

    SettingsSandbox sandbox;
    std::unique_ptr<CompIMPInitialise> component;
};

} // namespace HostTesting
