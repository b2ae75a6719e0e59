// The library suites run inside a widget application (offscreen, at a fixed
// DPI, set by the test environment) with the editor's font families.

#include "platform/utilities/FontSubstitutes.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    NS_Utilities::registerFontSubstitutes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
