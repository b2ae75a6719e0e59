#include "platform/vst3/QtEditorPump.h"

#include "platform/vst3/Vst3Object.h"

#include <QApplication>
#include <QThread>

#include <algorithm>

#include <dlfcn.h>

namespace vst3 {

namespace {

// Shared by every pump of the module; touched on the UI thread only.
QApplication* createdApplication = nullptr;
int createdApplicationUsers = 0;
bool pumping = false;
// The message handler that was in place when the application was created
// here, while Qt's own messages are kept off the host's terminal.
QtMessageHandler handlerBefore = nullptr;
bool quietening = false;

void discardQtOutput(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// A QApplication made here is the plug-in's own: like the stand-alone
// program, it keeps Qt's warnings off stderr. A handler the host installed
// stays in place.
void quietenQt()
{
    const QtMessageHandler current = qInstallMessageHandler(nullptr);
    // With none installed, Qt answers its default handler.
    const QtMessageHandler builtIn = qInstallMessageHandler(current);
    if (current != builtIn)
        return;
    handlerBefore = qInstallMessageHandler(discardQtOutput);
    quietening = true;
}

void restoreQt()
{
    if (!quietening)
        return;
    quietening = false;
    const QtMessageHandler current = qInstallMessageHandler(handlerBefore);
    if (current != discardQtOutput) // someone else's since: theirs stays
        qInstallMessageHandler(current);
    handlerBefore = nullptr;
}

// Whether an X server answers, asked through libxcb (which the xcb platform
// loads anyway) without linking it, so the module loads on machines without X.
bool displayAvailable()
{
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (xcb == nullptr)
        return false;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool ok = false;
    if (connect && hasError && disconnect) {
        void* connection = connect(nullptr, nullptr);
        ok = connection != nullptr && hasError(connection) == 0;
        if (connection != nullptr)
            disconnect(connection);
    }
    dlclose(xcb);
    return ok;
}

} // namespace

class QtEditorPump::Timer : public ComObject<ITimerHandler> {
public:
    explicit Timer(QtEditorPump* pump)
        : pump_(pump)
    {
    }
    void onTimer() override
    {
        if (pump_ != nullptr)
            pump_->pump();
    }
    void forget() { pump_ = nullptr; }

private:
    QtEditorPump* pump_;
};

QtEditorPump::QtEditorPump(std::string platform, TimerInterval intervalMs)
    : platform_(std::move(platform))
    , intervalMs_(intervalMs)
{
}

QtEditorPump::~QtEditorPump()
{
    detach();
}

int QtEditorPump::applicationUsers()
{
    return createdApplicationUsers;
}

bool QtEditorPump::attach(IRunLoop* runLoop)
{
    if (attached_)
        return true;
    if (qApp != nullptr) {
        if (qApp->thread() != QThread::currentThread())
            return false;
        if (qApp == createdApplication)
            ++createdApplicationUsers;
    } else {
        // No platform named: xcb when an X server answers, else offscreen
        // (scanners and headless sessions still get a working Qt).
        std::string platform = platform_;
        if (platform.empty())
            platform = displayAvailable() ? "xcb" : "offscreen";
        else if (platform == "xcb" && !displayAvailable())
            return false;
        // QApplication keeps argc and argv for its whole life.
        static int argc = 3;
        static char arg0[] = "plugin";
        static char arg1[] = "-platform";
        static char arg2[64] = {};
        static char* argv[] = {arg0, arg1, arg2, nullptr};
        platform.copy(arg2, sizeof arg2 - 1);
        arg2[std::min(platform.size(), sizeof arg2 - 1)] = 0;
        argc = 3;
        quietenQt();
        createdApplication = new QApplication(argc, argv);
        createdApplicationUsers = 1;
    }
    attached_ = true;
    if (runLoop != nullptr) {
        timer_ = new Timer(this);
        if (runLoop->registerTimer(timer_, intervalMs_) == kResultOk) {
            runLoop_ = runLoop;
            runLoop_->addRef();
        } else {
            timer_->forget();
            timer_->release();
            timer_ = nullptr;
        }
    }
    return true;
}

void QtEditorPump::detach()
{
    if (!attached_)
        return;
    attached_ = false;
    if (timer_ != nullptr) {
        runLoop_->unregisterTimer(timer_);
        runLoop_->release();
        runLoop_ = nullptr;
        timer_->forget();
        timer_->release();
        timer_ = nullptr;
    }
    if (createdApplication != nullptr && qApp == createdApplication && --createdApplicationUsers == 0) {
        delete createdApplication;
        createdApplication = nullptr;
        restoreQt();
    }
}

void QtEditorPump::pump()
{
    if (!attached_ || pumping || qApp == nullptr || qApp->thread() != QThread::currentThread())
        return;
    pumping = true;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pumping = false;
}

} // namespace vst3
