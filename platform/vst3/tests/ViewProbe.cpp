// Opens a plug-in's editor the way a Linux host does: loads the bundle,
// makes its first controller class and the controller's view, gives the
// view a frame with a run loop, attaches it to an X11 window of its own,
// runs the loop for a while, then removes the view and unloads. With a size
// it also checks, with `xwininfo -tree`, that the editor is a child window
// of exactly that size, gives the view the focus and requires a key to be
// handled, and sends a wheel turn. Prints
// one line per step and exits non-zero on the first failure. Needs an X
// server (DISPLAY); the X library is loaded at run time, so the program
// builds without its headers.
//
// Usage: vst3_view_probe <path to the .so inside the bundle> [<width>x<height>]

#include "platform/vst3/HostApplication.h"
#include "platform/vst3/ModuleLoader.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3Text.h"
#include "platform/vst3/Vst3View.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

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

// The tree under window as xwininfo lists it, or empty when it cannot run.
std::string windowTree(unsigned long window)
{
    const std::string command = "xwininfo -tree -id " + std::to_string(window) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    return pclose(pipe) == 0 ? text : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    int width = 0;
    int height = 0;
    if ((argc != 2 && argc != 3) || (argc == 3 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2)) {
        std::fprintf(stderr, "usage: %s <bundle .so> [<width>x<height>]\n", argv[0]);
        return 2;
    }
    // One line per step, in order with what the plug-in prints.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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

    // The way Ardour loads modules; a sanitizer's runtime cannot take
    // RTLD_DEEPBIND, so a sanitized probe loads without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr int kDeepBind = 0;
#else
    constexpr int kDeepBind = RTLD_DEEPBIND;
#endif
    ModuleLoader module(argv[1], RTLD_LAZY | RTLD_LOCAL | kDeepBind);
    if (module.handle() == nullptr)
        return fail(dlerror());
    if (!module.entered())
        return fail("module entered");
    IPluginFactory* factory = module.factory();
    if (factory == nullptr)
        return fail("factory");
    auto* controller = ModuleLoader::create<IEditController>(factory, kVstComponentControllerClass);
    if (controller == nullptr)
        return fail("controller created");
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

    if (width > 0) {
        // The editor's window is a child of the host's at the view's size.
        const std::string tree = windowTree(window);
        const std::string size = "  " + std::to_string(width) + "x" + std::to_string(height) + "+";
        if (tree.find("child") == std::string::npos || tree.find(size) == std::string::npos) {
            std::printf("%s", tree.c_str());
            return fail("xwininfo -tree lists a child of the view's size");
        }
        std::printf("ok   xwininfo -tree lists a %dx%d child\n", width, height);
        // The host gives the view the focus, then a key: an arrow key
        // (KEY_LEFT) reaching the focused editor counts as handled. The
        // wheel turn only has to arrive safely: whether the editor takes it
        // depends on what lies under the pointer.
        view->onFocus(1);
        for (int i = 0; i < 5; ++i) {
            frame->fire();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        constexpr int16 kKeyLeft = 11;
        const tresult down = view->onKeyDown(0, kKeyLeft, 0);
        const tresult up = view->onKeyUp(0, kKeyLeft, 0);
        const tresult wheel = view->onWheel(1.0f);
        for (int i = 0; i < 10; ++i) {
            frame->fire();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        if (down != kResultOk)
            return fail("the focused editor handles a key");
        std::printf("ok   key handled (down %d, up %d), wheel sent (%d)\n", down, up, wheel);
    }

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
    module.leave();
    module.close();
    std::printf("ok   view removed and released, module unloaded\n");
    x.destroyWindow(display, window);
    x.closeDisplay(display);
    return 0;
}
