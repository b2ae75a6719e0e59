#pragma once

// The stand-in plug-in's control block, reached through the module the host
// loads (the same handle: a second dlopen of a loaded path shares it).

#include "host/tests/fakeplugin/FakePluginControl.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace hosttest {

inline FakePluginControl& fake()
{
    static void* handle = dlopen(FAKE_PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
    using Get = FakePluginControl* (*)();
    static auto get = reinterpret_cast<Get>(dlsym(handle, "fakePluginControl"));
    return *get();
}

// Ends the application when the suite ends rather than among the static
// objects at exit, where Qt's font back-end may be gone.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

inline void ensureApplication()
{
    static const ::testing::Environment* const end = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
    (void)end;
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "host_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

} // namespace hosttest
