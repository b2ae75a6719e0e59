/*
 * Builds the main window under a fixed object name that style sheets can select.
 */
#include "genericeditor/CForeignWindowWrapper.h"

CForeignWindowWrapper::CForeignWindowWrapper(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CForeignWindowWrapper"));
}

CForeignWindowWrapper::~CForeignWindowWrapper() = default;
