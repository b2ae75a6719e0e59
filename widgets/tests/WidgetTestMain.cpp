// Widget suites run inside a widget application (offscreen, at a fixed DPI,
// set by the test environment). Qt's input devices that test events create
// go before the application does.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
