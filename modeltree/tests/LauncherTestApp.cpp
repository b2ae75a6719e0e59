// An application library for the launcher tests: counts its entry points.
// The launcher never unloads an application library, so the counts go on
// from one load of this file to the next within a process: tests compare
// them before and after what they do.

#include <atomic>
#include <cstdint>

namespace {
std::atomic<int> g_inits{0};
std::atomic<int> g_fins{0};
std::atomic<int> g_lastArgc{-1};
int g_context = 0;
} // namespace

extern "C" {

__attribute__((visibility("default"))) void* tirn_launcher_testapp_init(std::int32_t argc, char**, void*)
{
    ++g_inits;
    g_lastArgc = argc;
    return &g_context;
}

__attribute__((visibility("default"))) void tirn_launcher_testapp_fin(void* context)
{
    if (context == &g_context)
        ++g_fins;
}

// inits * 100 + fins (each with the context its init gave).
__attribute__((visibility("default"))) int tirn_launcher_testapp_calls()
{
    return g_inits * 100 + g_fins;
}

// The argument count of the last init, -1 before any.
__attribute__((visibility("default"))) int tirn_launcher_testapp_last_argc()
{
    return g_lastArgc;
}
}
