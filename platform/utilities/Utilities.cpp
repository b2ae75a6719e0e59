/*
 * Answers whether the caller is on the Qt application's thread, sleeps, sorts result codes, and
 * keeps one process-wide language flag in an atomic that needs no lock.
 */
#include "platform/utilities/Utilities.h"

#include "platform/com/Com.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace NS_Utilities {

namespace {
std::atomic<bool> s_languageJp{false};

// HRESULT_FROM_WIN32(ERROR_CANCELLED): the operation was cancelled by the user.
constexpr std::int32_t kCancelled = static_cast<std::int32_t>(0x800704C7u);
} // namespace

bool mainThreadRunning()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void milisecondDelay(int ms)
{
    if (ms <= 0)
        return;
    // The guard keeps a negative ms out of this cast, where it would become an enormous sleep.
    QThread::msleep(static_cast<unsigned long>(ms));
}

void setIsLanguageJp(bool japanese)
{
    s_languageJp.store(japanese, std::memory_order_relaxed);
}

bool isLanguageJp()
{
    return s_languageJp.load(std::memory_order_relaxed);
}

bool aborted(std::int32_t code)
{
    return code == E_ABORT || code == kCancelled;
}

} // namespace NS_Utilities
