#pragma once

// What the host suite's stand-in plug-in does and what it saw. The suite
// reaches the module's one control block through the exported
// fakePluginControl(); a program run reports to the file named by
// $FAKE_PLUGIN_LOG, one line per call.

#include "platform/vst3/Vst3Base.h"

#include <string>
#include <vector>

struct FakePluginControl {
    // What the module answers.
    std::string version = "1.6.8"; // of class 0
    bool processorFirst = true;
    bool refuseInit = false;    // InitDll answers false
    bool combined = false;      // the processor is also a controller
    bool noIntegration = false; // the controller has no host integration face
    bool noView = false;
    bool refuseAttach = false;
    vst3::tresult canResize = vst3::kResultFalse;
    int refuseRemoved = 0; // this many removed() calls refuse
    vst3::int32 width = 1014;
    vst3::int32 height = 679;

    // What it saw, in order.
    std::vector<std::string> calls;
    std::vector<std::u16string> states; // setState streams as UTF-16 (with their zero)
    std::vector<std::vector<char>> stateBytes;
    struct Key {
        bool down;
        char16_t key;
        vst3::int16 code;
        vst3::int16 modifiers;
    };
    std::vector<Key> keys;
    std::vector<float> wheels;
    std::vector<int> focus;
    void* attachedParent = nullptr;
    std::string attachedType;
    std::u16string hostName; // what IHostApplicationW said at initialize

    void reset() { *this = FakePluginControl(); }
};

extern "C" FakePluginControl* fakePluginControl();
