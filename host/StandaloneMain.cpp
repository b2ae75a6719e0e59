/*
 * Runs the program from its argument to its exit code. It first settles which copy this is: a
 * later copy passes its document on and ends without building a GUI application, while the first
 * builds one, listens for later copies, starts the plug-in host and enters the event loop. The
 * order of the locals in runStandalone matters, because they are destroyed in reverse: the host
 * goes first, then listening stops, then Qt's message handler is put back, then the application
 * goes, and the guard goes last.
 */
#include "host/StandaloneMain.h"

#include "host/CApplication.h"
#include "host/InstanceGuard.h"
#include "host/VSTHost.h"
#include "host/VSTModule.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace standalone {

namespace {

void (*startedHook)() = nullptr;

void discardQtOutput(QtMsgType, const QMessageLogContext&, const QString&)
{
}

void say(const QString& line)
{
    std::fprintf(stderr, "TIRN6_TIRN8 Editor: %s\n", line.toLocal8Bit().constData());
}

QString programFolder(const char* argv0)
{
    // The running program itself, whatever the name it was started by.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // Empty when the link cannot be read; the folder is then worked out from argv0, which depends
    // on the working folder if argv0 is relative.
    const QString target = self.symLinkTarget();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

} // namespace

void setStartedHook(void (*hook)())
{
    startedHook = hook;
}

int runStandalone(int argc, char** argv)
{
    const QString document = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();

    QString error;
    const QString folder = InstanceGuard::runtimeFolder(&error);
    if (folder.isEmpty()) {
        say(error);
        return 2;
    }
    InstanceGuard guard(folder);
    switch (guard.acquire(&error)) {
    case InstanceGuard::Role::Failed:
        say(error);
        return 2;
    case InstanceGuard::Role::Second: {
        // The socket exchange needs a Qt application object but no GUI, so a second copy can hand
        // over even where no display is reachable.
        QCoreApplication app(argc, argv);
        // The running copy has a working folder of its own.
        InstanceGuard::handOver(folder, document.isEmpty() ? document : QFileInfo(document).absoluteFilePath());
        return 0;
    }
    case InstanceGuard::Role::First:
        break;
    }

    // The editor embeds into X11 windows (XWayland on Wayland desktops).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            say(QStringLiteral("no X display (DISPLAY is not set)"));
            return 1;
        }
        // Must be set before CApplication is constructed, since Qt picks its platform plug-in
        // there. A value the user has set is left alone and also skips the DISPLAY check, so
        // "offscreen" runs without X.
        qputenv("QT_QPA_PLATFORM", "xcb");
    }

    CApplication app(argc, argv);
    const QtMessageHandler previousHandler = qInstallMessageHandler(discardQtOutput);
    struct RestoreHandler {
        QtMessageHandler handler;
        ~RestoreHandler() { qInstallMessageHandler(handler); }
    } restoreHandler{previousHandler};
    QObject::connect(&app, &CApplication::fileOpenRequest, &app, &CApplication::applicationFileOpen,
                     Qt::QueuedConnection);
    struct StopListening {
        InstanceGuard& guard;
        ~StopListening() { guard.stopListening(); }
    } stopListening{guard};
    if (!guard.listen(&error)) {
        say(error);
        return 2;
    }
    QObject::connect(&guard, &InstanceGuard::handOverReceived, &app, &CApplication::handOver);

    VSTHost host(QString::fromLocal8Bit(argv[0]), findPluginModule(programFolder(argv[0])));
    setCurrentHost(&host);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = host.start();
    QApplication::restoreOverrideCursor();
    if (!started) {
        showOpenError();
        setCurrentHost(nullptr);
        return 1;
    }
    // Opened only after start() succeeded, so there is a plug-in to receive it.
    if (!document.isEmpty())
        app.openDocument(document);

    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    if (startedHook != nullptr)
        startedHook();
    const int result = app.exec();
    // The host is a local and is destroyed on return, so the global pointer to it is cleared
    // first, as on the failed start above.
    setCurrentHost(nullptr);
    return result != 0 ? 1 : 0;
}

} // namespace standalone
