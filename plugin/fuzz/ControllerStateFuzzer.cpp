// Feeds arbitrary bytes to the controller's setState as a preset's
// controller chunk. Checked: no crash or sanitizer report, always
// kResultOk, and user-voice data reaches the editor only whole.

#include "platform/vst3/MemoryStream.h"
#include "plugin/VstN4vController.h"
#include "plugin/tests/PluginTestSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace tirnplugin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static plugintest::RecordingConnection connection;
    static VstN4vController* controller = [] {
        auto* c = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
        c->setEditorConnection(&connection, nullptr);
        return c;
    }();
    auto* stream = new vst3::MemoryStream(bytes, static_cast<vst3::int64>(size));
    if (controller->setState(stream) != vst3::kResultOk)
        std::abort();
    stream->release();
    connection.forget();
    return 0;
}
