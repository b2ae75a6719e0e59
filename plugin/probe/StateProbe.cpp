// Decodes a saved plug-in state the way a host restores it: loads the
// bundle, makes the processor and the controller and connects them, gives
// the processor the state and the controller its component state, then
// prints what the host would read. scripts/host-check runs it on the states
// a DAW saved. Without a state (or with "-") it prints a new document's.
//
// Usage: plugin_state_probe <path to the .so inside the bundle> [<state file> [<document out>]]
//
// Prints one line per host parameter, "param<TAB><id><TAB><title><TAB><steps>"
// (steps: the normalized value in 127ths, as a host's 0..127 control shows
// it), then "document<TAB><bytes><TAB><hash>" of the state the processor
// saves after the restore (FNV-1a, 64 bits), which it also writes to
// <document out> when given. Exits non-zero when a step fails.

#include "platform/vst3/HostApplication.h"
#include "platform/vst3/MemoryStream.h"
#include "platform/vst3/ModuleLoader.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3Text.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vst3;

namespace {

int fail(const char* step)
{
    std::fprintf(stderr, "plugin_state_probe: %s failed\n", step);
    return 1;
}

template <class I, class From> I* face(From* from)
{
    void* obj = nullptr;
    if (from == nullptr || from->queryInterface(I::iid.data(), &obj) != kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

std::uint64_t fnv1a(const std::vector<char>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <bundle .so> [<state file> [<document out>]]\n", argv[0]);
        return 2;
    }
    std::vector<char> state;
    // "-" names no state: a new document.
    if (argc >= 3 && std::strcmp(argv[2], "-") != 0) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in)
            return fail("reading the state file");
        state.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ModuleLoader module(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (module.handle() == nullptr)
        return fail(dlerror());
    if (!module.entered())
        return fail("entering the module");
    IPluginFactory* factory = module.factory();
    if (factory == nullptr)
        return fail("the factory");
    auto* component = ModuleLoader::create<IComponent>(factory, kVstAudioEffectClass);
    if (component == nullptr)
        return fail("making the processor");
    auto* controller = ModuleLoader::create<IEditController>(factory, kVstComponentControllerClass);
    if (controller == nullptr)
        return fail("making the controller");
    auto* host = new HostApplication("Tirn state probe");
    if (component->initialize(host) != kResultOk || controller->initialize(host) != kResultOk)
        return fail("initialising");
    auto* componentPoint = face<IConnectionPoint>(component);
    auto* controllerPoint = face<IConnectionPoint>(controller);
    if (componentPoint == nullptr || controllerPoint == nullptr ||
        controllerPoint->connect(componentPoint) != kResultOk || componentPoint->connect(controllerPoint) != kResultOk)
        return fail("connecting processor and controller");

    if (argc >= 3 && std::strcmp(argv[2], "-") != 0) {
        auto* stream = new MemoryStream(state.data(), static_cast<int64>(state.size()));
        if (component->setState(stream) != kResultOk)
            return fail("the processor's setState");
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        if (controller->setComponentState(stream) != kResultOk)
            return fail("the controller's setComponentState");
        stream->release();
    }

    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk)
            return fail("reading a parameter's information");
        const std::string title = utf16ToUtf8(std::u16string_view(info.title, utf16Length(info.title, 128)));
        const double normalized = controller->getParamNormalized(info.id);
        std::printf("param\t%u\t%s\t%ld\n", info.id, title.c_str(), std::lround(normalized * 127));
    }

    auto* saved = new MemoryStream();
    if (component->getState(saved) != kResultOk)
        return fail("the processor's getState");
    const std::vector<char>& document = saved->bytes();
    std::printf("document\t%zu\t%016llx\n", document.size(), static_cast<unsigned long long>(fnv1a(document)));
    if (argc == 4) {
        std::ofstream out(argv[3], std::ios::binary);
        out.write(document.data(), static_cast<std::streamsize>(document.size()));
        if (!out)
            return fail("writing the document");
    }
    saved->release();

    controllerPoint->disconnect(componentPoint);
    componentPoint->disconnect(controllerPoint);
    controllerPoint->release();
    componentPoint->release();
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
    host->release();
    factory->release();
    module.leave();
    std::fflush(stdout);
    return 0;
}
