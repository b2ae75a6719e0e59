// An application library for the launcher tests: counts its entry points.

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

// inits * 10000 + fins * 100 + the last argument count.
__attribute__((visibility("default"))) int tirn_launcher_testapp_calls()
{
    return g_inits * 10000 + g_fins * 100 + g_lastArgc;
}
}
