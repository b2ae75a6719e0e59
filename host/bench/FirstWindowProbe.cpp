// The stand-alone program's run up to the editor's first paint, for the
// first-window benchmark (FirstWindowBench.cpp starts it once per figure).
// It runs the program's own start and prints two moments of the monotonic
// clock, in nanoseconds:
//   "addons <t>"  when the last add-on library of the editor had loaded;
//   "painted <t>" when the main editor window's first paint was done.
// Then it ends at once. Exits 1 when the program ended before a paint, or
// when no add-on library was seen loading.

#include "host/StandaloneMain.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

std::int64_t now()
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return static_cast<std::int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
}

std::atomic<std::int64_t> s_addOnsLoaded{0};

bool isAddOn(const char* file)
{
    constexpr const char kSuffix[] = "_addon.so";
    const std::size_t n = file != nullptr ? std::strlen(file) : 0;
    return n >= sizeof kSuffix - 1 && std::strcmp(file + n - (sizeof kSuffix - 1), kSuffix) == 0;
}

bool inMainEditor(const QObject* object)
{
    for (auto* widget = qobject_cast<const QWidget*>(object); widget != nullptr; widget = widget->parentWidget())
        if (widget->inherits("MainEditorIEditorExtensions"))
            return true;
    return false;
}

// Sees the first paint of the main editor window; once that frame is done
// the moments are printed and the program ends.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint && inMainEditor(watched)) {
            seen = true;
            QTimer::singleShot(0, [] {
                const std::int64_t painted = now();
                const std::int64_t addOns = s_addOnsLoaded.load();
                std::printf("addons %lld\npainted %lld\n", static_cast<long long>(addOns),
                            static_cast<long long>(painted));
                std::fflush(stdout);
                _exit(addOns != 0 ? 0 : 1);
            });
        }
        return false;
    }
    bool seen = false;
};

void watchPaints()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}
Q_COREAPP_STARTUP_FUNCTION(watchPaints)

} // namespace

// Every library the program's code opens comes through here (this program
// exports the name, so it comes before the C library's): an add-on's
// moment is taken when its library and those it needs are in.
extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode)
{
    using Open = void* (*)(const char*, int);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    void* handle = real(file, mode);
    if (handle != nullptr && isAddOn(file))
        s_addOnsLoaded.store(now());
    return handle;
}

int main(int argc, char** argv)
{
    standalone::runStandalone(argc, argv);
    // The window closed or never opened before a paint.
    return 1;
}
