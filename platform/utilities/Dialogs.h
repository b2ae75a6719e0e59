#pragma once

#include "platform/utilities/utilities_export.h"

#include <QString>

class QWidget;

namespace NS_Utilities {

// A modal warning box with an OK button. Without a widget application, or
// off the GUI thread, the text only goes to the debug log.
UTILITIES_API void warningMessage(const QWidget* parent, const QString& title, const QString& text);

// True while a modal widget is active; false without a widget application.
UTILITIES_API bool isActiveModalWidget();

} // namespace NS_Utilities
