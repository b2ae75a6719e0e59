// A stand-in plug-in module for the host suite: a processor with a separate
// controller and an editor view that draws nothing, each call recorded.

#include "host/tests/fakeplugin/FakePluginControl.h"
#include "platform/vst3/AudioEffect.h"
#include "platform/vst3/EditController.h"
#include "platform/vst3/HostIdentification.h"
#include "platform/vst3/PluginFactory.h"
#include "platform/vst3/Vst3View.h"
#include "plugin/kit/HostKit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

using namespace vst3;

// C linkage keeps the names unmangled so that dlsym can find them, and default visibility exports
// them even in a build that hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr Uid kProcessorUid = makeUid(0x11111111, 0x22222222, 0x33333333, 0x44444444);
// Ties the two classes together: the processor names this id as its controller class, and the
// factory offers the controller under the same id.
constexpr Uid kControllerUid = makeUid(0x55555555, 0x66666666, 0x77777777, 0x88888888);

// Made at first use and shared by all objects in the module. The tests change this same block
// through fakePluginControl().
FakePluginControl& control()
{
    static FakePluginControl c;
    return c;
}

// Adds the call to the list the tests compare. When FAKE_PLUGIN_LOG names a file, the call is also
// appended there, and closing the file each time puts every line out before the next call.
void note(const std::string& call)
{
    control().calls.push_back(call);
    if (const char* file = std::getenv("FAKE_PLUGIN_LOG")) {
        if (FILE* f = std::fopen(file, "a")) {
            std::fprintf(f, "%s\n", call.c_str());
            std::fclose(f);
        }
    }
}

// For the log only: each UTF-16 unit outside ASCII becomes one question mark, so the exact text
// has to be taken from states.
std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class FakeView : public ComObject<IPlugView> {
public:
    tresult isPlatformTypeSupported(FIDString type) override
    {
        return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultOk : kNotImplemented;
    }
    // The call and its arguments are recorded before the answer is chosen, so a refused attach
    // also appears as view.attached.
    tresult attached(void* parent, FIDString type) override
    {
        control().attachedParent = parent;
        control().attachedType = type != nullptr ? type : "";
        note("view.attached");
        return control().refuseAttach ? kResultFalse : kResultOk;
    }
    tresult removed() override
    {
        // Each refusal uses up one count, so a test sets how many attempts fail before one
        // succeeds.
        if (control().refuseRemoved > 0) {
            --control().refuseRemoved;
            note("view.removed.refused");
            return kResultFalse;
        }
        note("view.removed");
        return kResultOk;
    }
    tresult onWheel(float distance) override
    {
        control().wheels.push_back(distance);
        return kResultOk;
    }
    tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override
    {
        control().keys.push_back({true, key, keyCode, modifiers});
        return kResultOk;
    }
    tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override
    {
        control().keys.push_back({false, key, keyCode, modifiers});
        return kResultOk;
    }
    // Reads the control block at every call, so a size set before the host starts is the one it
    // gets. The rectangle begins at 0, 0, which makes right and bottom equal to width and height.
    tresult getSize(ViewRect* size) override
    {
        if (size == nullptr)
            return kInvalidArgument;
        *size = ViewRect{0, 0, control().width, control().height};
        return kResultOk;
    }
    tresult onSize(ViewRect*) override { return kResultOk; }
    tresult onFocus(TBool state) override
    {
        control().focus.push_back(state);
        return kResultOk;
    }
    tresult setFrame(IPlugFrame*) override { return kResultOk; }
    tresult canResize() override { return control().canResize; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultOk; }

protected:
    // Protected, so outside code cannot delete a view directly. The entry it records shows the
    // tests when the view really goes.
    ~FakeView() override { note("view.deleted"); }
};

// Two interface families meet here, the edit controller and the host integration. Both have to
// behave as one object with one reference count.
class FakeController final : public EditController, public tirnplugin::IExternalEffectUsingHXA {
public:
    static FUnknown* create() { return static_cast<IEditController*>(new FakeController); }

    tresult queryInterface(const TUID id, void** obj) override
    {
        // With noIntegration set, the request falls through to the base class as if this interface
        // were not there. Otherwise the caller gets a reference of its own, hence addRef().
        if (obj != nullptr && id != nullptr && !control().noIntegration &&
            uidEqual(id, tirnplugin::IExternalEffectUsingHXA::iid)) {
            *obj = static_cast<tirnplugin::IExternalEffectUsingHXA*>(this);
            addRef();
            return kResultOk;
        }
        return EditController::queryInterface(id, obj);
    }
    // Both bases declare the counting methods, so they are overridden here to send calls through
    // either interface to the one count in EditController.
    uint32 addRef() override { return EditController::addRef(); }
    uint32 release() override { return EditController::release(); }

    tresult initialize(FUnknown* context) override
    {
        note("controller.initialize");
        // The name is taken only if the host's context offers IHostApplicationW; otherwise
        // hostName keeps its earlier value.
        if (Ref<IHostApplicationW> w = Ref<IHostApplicationW>::query(context))
            control().hostName = w->getHostName();
        return EditController::initialize(context);
    }
    tresult terminate() override
    {
        note("controller.terminate");
        return EditController::terminate();
    }
    tresult connect(IConnectionPoint* other) override
    {
        note("controller.connect");
        return EditController::connect(other);
    }
    tresult disconnect(IConnectionPoint* other) override
    {
        note("controller.disconnect");
        return EditController::disconnect(other);
    }
    // Gives a view only for the editor type, and none when noView is set or the name is null. The
    // request is recorded first, so a refused one is in the list too.
    IPlugView* createView(FIDString name) override
    {
        note("controller.createView");
        if (control().noView || name == nullptr || std::strcmp(name, kEditorViewType) != 0)
            return nullptr;
        return new FakeView;
    }
    tresult startHostIntegration() override
    {
        note("controller.startHostIntegration");
        return kResultOk;
    }
    tresult getValue(float* value) override
    {
        if (value != nullptr)
            *value = 1.4142135f;
        return kResultOk;
    }

private:
    ~FakeController() override { note("controller.deleted"); }
};

class FakeProcessor final : public AudioEffect {
public:
    static FUnknown* create() { return static_cast<IComponent*>(new FakeProcessor); }

    tresult initialize(FUnknown* context) override
    {
        note("component.initialize");
        // This is how a host learns which class to create as the separate controller.
        setControllerClass(kControllerUid);
        return AudioEffect::initialize(context);
    }
    tresult terminate() override
    {
        note("component.terminate");
        return AudioEffect::terminate();
    }
    // Recorded so that a test can show that the host never makes this call.
    tresult setActive(TBool state) override
    {
        note("component.setActive");
        return AudioEffect::setActive(state);
    }
    tresult setState(IBStream* state) override
    {
        std::vector<char> bytes;
        char buffer[256];
        int32 got = 0;
        // Reads blocks of up to 256 bytes until a read fails or brings nothing, so the state may
        // have any length. A null stream leaves the bytes empty.
        while (state != nullptr && state->read(buffer, sizeof buffer, &got) == kResultOk && got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::u16string text;
        // Joins byte pairs, low byte first: E9 00 becomes 0x00E9. The unsigned casts keep a byte
        // above 7F from being sign-extended into the high half. An odd last byte stays in
        // stateBytes but gives no character.
        for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                          (static_cast<unsigned char>(bytes[k + 1]) << 8));
        control().stateBytes.push_back(bytes);
        control().states.push_back(text);
        std::u16string shown = text;
        // Only the logged text loses its closing zero; the entry in states keeps it, so tests can
        // check that it was sent.
        if (!shown.empty() && shown.back() == 0)
            shown.pop_back();
        note("component.setState " + utf8(shown));
        return kResultOk;
    }

protected:
    // With combined set, the processor itself answers for the controller interface, which is how a
    // plug-in with both in one object looks to the host. Other requests get no interface.
    tresult queryExtra(const TUID id, void** obj) override
    {
        if (control().combined && uidEqual(id, IEditController::iid)) {
            *obj = FakeController::create();
            return kResultOk;
        }
        return kNoInterface;
    }

private:
    ~FakeProcessor() override { note("component.deleted"); }
};

// Guards the factory pointer, which GetPluginFactory fills and ModuleExit clears.
std::mutex factoryLock;
PluginFactory* factory = nullptr;

// The control block is read only while the factory is being built, so processorFirst and version
// must be set before that. The chosen version goes to the first class added, and the other keeps
// 1.6.8.
PluginFactory* makeFactory()
{
    auto* f = new PluginFactory({"Fake", "", "", PFactoryInfo::kUnicode});
    ClassDescription processor;
    processor.cid = kProcessorUid;
    processor.category = kVstAudioEffectClass;
    processor.name = "Fake";
    processor.version = "1.6.8";
    processor.create = &FakeProcessor::create;
    ClassDescription controller;
    controller.cid = kControllerUid;
    controller.category = kVstComponentControllerClass;
    controller.name = "Fake Controller";
    controller.version = "1.6.8";
    controller.create = &FakeController::create;
    if (control().processorFirst) {
        processor.version = control().version;
        f->addClass(processor);
        f->addClass(controller);
    } else {
        controller.version = control().version;
        f->addClass(controller);
        f->addClass(processor);
    }
    return f;
}

} // namespace

FAKE_EXPORT FakePluginControl* fakePluginControl()
{
    return &control();
}

// Builds the factory at the first request and reuses it afterwards. The caller receives its own
// reference, while the module keeps the one held in factory.
FAKE_EXPORT IPluginFactory* GetPluginFactory()
{
    std::lock_guard<std::mutex> lock(factoryLock);
    if (factory == nullptr)
        factory = makeFactory();
    factory->addRef();
    return factory;
}

FAKE_EXPORT bool ModuleEntry(void*)
{
    note("ModuleEntry");
    return true;
}

FAKE_EXPORT bool ModuleExit()
{
    note("ModuleExit");
    std::lock_guard<std::mutex> lock(factoryLock);
    if (factory != nullptr)
        factory->release();
    // Clearing the pointer makes the next start build a new factory from the current settings. The
    // tests' own dlopen handle keeps the module in memory, so its statics survive from one host to
    // the next.
    factory = nullptr;
    return true;
}

// The call is recorded even when the answer is a refusal, so the log shows how far a failed start
// came.
FAKE_EXPORT bool InitDll()
{
    note("InitDll");
    return !control().refuseInit;
}

FAKE_EXPORT bool ExitDll()
{
    note("ExitDll");
    return true;
}
