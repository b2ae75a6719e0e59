/*
 * Brings document paths to the hosted plug-in and shows the error box. A hand-over raises the
 * window first and then takes the same route as any other open, which either calls the host or
 * emits a signal. The host pointer is not owned and is tested before each use.
 */
#include "host/CApplication.h"

#include "host/VSTHost.h"
#include "host/VSTMainWindow.h"

#include <QMessageBox>

namespace standalone {

namespace {

VSTHost* host = nullptr;

// Created on first use; while it is empty, the real box is shown.
ErrorBoxSeam& errorSeam()
{
    static ErrorBoxSeam seam;
    return seam;
}

} // namespace

void setCurrentHost(VSTHost* h)
{
    host = h;
}

VSTHost* currentHost()
{
    return host;
}

void setErrorBoxSeam(ErrorBoxSeam seam)
{
    errorSeam() = std::move(seam);
}

void showOpenError()
{
    const QString title = QString::fromUtf8(kOpenErrorTitle);
    const QString text = QString::fromUtf8(kOpenErrorText);
    if (errorSeam()) {
        errorSeam()(title, text);
        return;
    }
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

CApplication::CApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void CApplication::openDocument(const QString& path)
{
    if (host != nullptr && host->mainWindow() != nullptr)
        applicationFileOpen(path);
    else
        emit fileOpenRequest(path);
}

void CApplication::applicationFileOpen(const QString& path)
{
    if (host == nullptr)
        return;
    host->fileOpen(path.toStdU16String());
}

void CApplication::handOver(const QString& path)
{
    VSTMainWindow* window = host != nullptr ? host->mainWindow() : nullptr;
    // Activating the window under a modal widget would disturb that dialog, so the path is dropped
    // too.
    if (window == nullptr || QApplication::activeModalWidget() != nullptr)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    if (!path.isEmpty())
        openDocument(path);
}

} // namespace standalone
