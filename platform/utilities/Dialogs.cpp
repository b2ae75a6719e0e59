/*
 * Routes warnings to the installed seam, the debug log or a real message box, in that order of
 * preference.
 */
#include "platform/utilities/Dialogs.h"

#include "platform/cvljstd/JDebug.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/Utilities.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <atomic>

namespace NS_Utilities {

namespace {
// Not owned: whoever installs a seam keeps it alive until another pointer replaces it.
std::atomic<DialogSeam*> s_seam{nullptr};

QApplication* widgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}
} // namespace

DialogSeam::~DialogSeam() = default;

void setDialogSeam(DialogSeam* seam)
{
    // Pairs with the acquire load in dialogSeam(), so a thread that sees the pointer also sees the
    // finished object.
    s_seam.store(seam, std::memory_order_release);
}

DialogSeam* dialogSeam()
{
    return s_seam.load(std::memory_order_acquire);
}

void warningMessage(const QWidget* parent, const QString& title, const QString& text)
{
    // Asked first, so a seam receives warnings even without a widget application.
    if (DialogSeam* seam = dialogSeam()) {
        seam->warning(parent, title, text);
        return;
    }
    if (widgetApplication() == nullptr || !mainThreadRunning()) {
        JSTD::JDebug::dumpError("%s: %s\n", qPrintable(title), qPrintable(text));
        return;
    }
    QMessageBox::warning(const_cast<QWidget*>(parent), title, text, QMessageBox::Ok);
}

bool isActiveModalWidget()
{
    return widgetApplication() != nullptr && QApplication::activeModalWidget() != nullptr;
}

} // namespace NS_Utilities
