// The stand-alone program's own windows on the screens tool's sheets.

#include "host/CApplication.h"
#include "tests/screens/ScreenRegistry.h"

#include <QMessageBox>

TIRN_SCREEN(StandaloneOpenError, "standalone-open-error", [](Screens::Context&) -> QWidget* {
    // The box the program shows when the plug-in cannot be opened.
    auto* box = new QMessageBox(QMessageBox::Critical, QString::fromUtf8(standalone::kOpenErrorTitle),
                                QString::fromUtf8(standalone::kOpenErrorText), QMessageBox::Ok);
    return box;
});
