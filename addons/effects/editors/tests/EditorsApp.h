#pragma once

// The one application of the editors' suites, with the editor's font
// substitutes registered, deleted after the last test.

#include "platform/utilities/FontSubstitutes.h"

#include <QApplication>

#include <gtest/gtest.h>

inline void ensureEditorsApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    NS_Utilities::registerFontSubstitutes();
    static int argc = 1;
    static char name[] = "effect_editors_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    struct ApplicationEnd final : ::testing::Environment {
        void TearDown() override { delete QApplication::instance(); }
    };
    ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
}
