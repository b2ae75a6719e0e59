// Feeds arbitrary bytes to the processor's setState as a host's project
// stream, in a DAW and in the stand-alone host. Checked: no crash or
// sanitizer report, and a document reaches the editor only whole.

#include "platform/vst3/MemoryStream.h"
#include "plugin/ConnectionRegistry.h"
#include "plugin/VstN4v.h"
#include "plugin/tests/PluginTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace tirnplugin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static plugintest::RecordingConnection connection;
    static VstN4v* processor = [] {
        ConnectionRegistry::instance().add(&connection);
        auto* p = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
        p->notify(plugintest::connectMessage(&connection).get());
        return p;
    }();
    for (std::int32_t mode : {2, 1}) {
        connection.hostMode = mode;
        connection.setStateCalls = 0;
        auto* stream = new vst3::MemoryStream(bytes, static_cast<vst3::int64>(size));
        processor->setState(stream);
        stream->release();
        if (connection.setStateCalls > 0) {
            std::int32_t n = 0;
            if (size < 8)
                std::abort();
            std::memcpy(&n, bytes + 4, 4);
            if (n < 1 || static_cast<std::size_t>(n) > size - 8 || connection.stateSet.size() != std::size_t(n))
                std::abort();
        }
    }
    return 0;
}
