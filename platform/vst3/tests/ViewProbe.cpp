// Opens the proof plug-in's editor the way a Linux host does: loads the
// bundle, makes the controller and its view, gives the view a frame with a
// run loop, attaches it to an X11 window of its own, runs the loop for a
// while, then removes the view and unloads. Prints one line per step and
// exits non-zero on the first failure. Needs an X server (DISPLAY); the X
// library is loaded at run time, so the program builds without its headers.
//
// Usage: vst3_view_probe <path to the .so inside the bundle>

#include "platform/vst3/HostApplication.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Text.h"
#include "platform/vst3/Vst3View.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

const Uid kControllerUid = makeUid(0x2C95A7E4, 0x0B3D4F18, 0xA6E27D4B, 0x19C05E83);

int fail(const char* step)
{
    std::printf("FAIL %s\n", step);
    return 1;
}

// The few Xlib calls a host makes for its editor window.
struct X11 {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    template <class F> F fn(const char* name) { return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr; }
    void* (*openDisplay)(const char*) = fn<void* (*)(const char*)>("XOpenDisplay");
    unsigned long (*defaultRoot)(void*) = fn<unsigned long (*)(void*)>("XDefaultRootWindow");
    unsigned long (*createWindow)(void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long,
                                  unsigned long) =
        fn<unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long,
                             unsigned long)>("XCreateSimpleWindow");
    int (*mapWindow)(void*, unsigned long) = fn<int (*)(void*, unsigned long)>("XMapWindow");
    int (*flush)(void*) = fn<int (*)(void*)>("XFlush");
    int (*sync)(void*, int) = fn<int (*)(void*, int)>("XSync");
    int (*queryTree)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*) =
        fn<int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*)>("XQueryTree");
    int (*xfree)(void*) = fn<int (*)(void*)>("XFree");
    int (*destroyWindow)(void*, unsigned long) = fn<int (*)(void*, unsigned long)>("XDestroyWindow");
    int (*closeDisplay)(void*) = fn<int (*)(void*)>("XCloseDisplay");

    bool complete() const
    {
        return openDisplay && defaultRoot && createWindow && mapWindow && flush && sync && queryTree && xfree &&
               destroyWindow && closeDisplay;
    }

    unsigned childCount(void* display, unsigned long window)
    {
        unsigned long root = 0, parent = 0;
        unsigned long* children = nullptr;
        unsigned count = 0;
        if (!queryTree(display, window, &root, &parent, &children, &count))
            return 0;
        if (children)
            xfree(children);
        return count;
    }
};

// The host's frame with its run loop: timers are fired by main().
class Frame : public ComObject<IPlugFrame, IRunLoop> {
public:
    tresult resizeView(IPlugView*, ViewRect*) override { return kResultOk; }
    tresult registerEventHandler(IEventHandler*, FileDescriptor) override { return kResultOk; }
    tresult unregisterEventHandler(IEventHandler*) override { return kResultOk; }
    tresult registerTimer(ITimerHandler* handler, TimerInterval) override
    {
        handler->addRef();
        timers.push_back(handler);
        return kResultOk;
    }
    tresult unregisterTimer(ITimerHandler* handler) override
    {
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (*it == handler) {
                timers.erase(it);
                handler->release();
                return kResultOk;
            }
        }
        return kResultFalse;
    }
    void fire()
    {
        for (ITimerHandler* t : std::vector<ITimerHandler*>(timers))
            t->onTimer();
    }
    std::vector<ITimerHandler*> timers;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle .so>\n", argv[0]);
        return 2;
    }
    X11 x;
    if (!x.complete())
        return fail("libX11 loaded");
    void* display = x.openDisplay(nullptr);
    if (display == nullptr)
        return fail("X display opened");
    const unsigned long window = x.createWindow(display, x.defaultRoot(display), 0, 0, 400, 200, 0, 0, 0);
    x.mapWindow(display, window);
    x.sync(display, 0);
    std::printf("ok   host window 0x%lx\n", window);

    // The way Ardour loads modules.
    void* module = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND);
    if (module == nullptr)
        return fail(dlerror());
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"));
    auto exitModule = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"));
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(module, "GetPluginFactory"));
    if (!entry || !exitModule || !getFactory || !entry(module))
        return fail("module entered");
    IPluginFactory* factory = getFactory();
    void* obj = nullptr;
    if (factory->createInstance(kControllerUid.data(), IEditController::iid.data(), &obj) != kResultOk)
        return fail("controller created");
    auto* controller = static_cast<IEditController*>(obj);
    auto* host = new HostApplication("Tirn view probe");
    if (controller->initialize(host) != kResultOk)
        return fail("controller initialised");
    IPlugView* view = controller->createView(kEditorViewType);
    if (view == nullptr)
        return fail("view created");
    std::printf("ok   view created\n");

    auto* frame = new Frame;
    view->setFrame(frame);
    const auto parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    if (view->attached(parent, kPlatformTypeX11EmbedWindowID) != kResultOk)
        return fail("view attached");
    if (frame->timers.size() != 1)
        return fail("one pump timer registered");
    std::printf("ok   view attached, pump timer registered\n");

    bool embedded = false;
    for (int i = 0; i < 60; ++i) { // about one second of a 16 ms host timer
        frame->fire();
        x.sync(display, 0);
        embedded = embedded || x.childCount(display, window) > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!embedded)
        return fail("editor embedded in the host window");
    std::printf("ok   editor embedded in the host window\n");

    if (view->removed() != kResultOk)
        return fail("view removed");
    x.sync(display, 0);
    if (x.childCount(display, window) != 0)
        return fail("editor gone from the host window");
    if (!frame->timers.empty())
        return fail("pump timer unregistered");
    view->setFrame(nullptr);
    if (view->release() != 0)
        return fail("view released");
    frame->release();
    controller->terminate();
    controller->release();
    host->release();
    factory->release();
    exitModule();
    dlclose(module);
    std::printf("ok   view removed and released, module unloaded\n");
    x.destroyWindow(display, window);
    x.closeDisplay(display);
    return 0;
}
