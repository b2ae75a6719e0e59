// Feeds arbitrary model-protocol events to a server root and to a client
// root that share one port manager (direct carrier only), with a bare port
// that speaks to the server as one more client.
//
// Input: records of [route, type, flags, length, payload...]. route 0 sends
// through the bare port, 1 hands the event to the server's receiveMain, 2 to
// the client's (what a server would send), 3 and 4 grow and shrink the node
// vector from either side. Checked: no crash or sanitizer report, the string
// leaf always holds a terminated text, and the tree's size never changes.

#include "eventports/EventPort.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "eventports/MemoryPool.h"
#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelLeaves.h"
#include "modeltree/ModelNodeArray.h"
#include "modeltree/ModelNodeVector.h"
#include "modeltree/ModelRoot.h"
#include "modeltree/fuzz/FuzzModel.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"
#include "tests/support/RecordingPort.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace ModelSrv;
using EvtSrv::MemoryHolder;

using FuzzSupport::require;

namespace {

constexpr const char* ServerName = "Fuzz_Model";
constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_DisableOtherThread | EvtSrv::ConBehave_DisableOtherProcess |
                                     EvtSrv::ConBehave_DisableOverNetwork | EvtSrv::ConBehave_DisableCgcp;

using FuzzSupport::FuzzTree;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static PortTest::QuickSettings env;
    JSTD::JDebug::Capture quiet; // refusals are printed; keep the run readable
    EvtSrv::EventPortManager manager(DirectOnly);
    FuzzTree server(&manager);
    if (server.startAsServer(ServerName, true, EvtSrv::MemoryPool::HeapMemory()) != ModelRes_Success)
        return 0;
    FuzzTree client(&manager);
    client.startAsClient(ServerName, ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void);
    EvtSrv::EventPort raw(&manager);
    {
        MemoryHolder hello;
        EvtSrv::writeUShort(hello, 0);
        EvtSrv::writeULong(hello, 50);
        MemoryHolder reply;
        raw.connect(ServerName, "raw", &hello, &reply, EvtSrv::ConBehave_Void);
    }
    const std::uint32_t treeSize = server.getMemorySize(ModelPartIndex_All);

    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::uint8_t route = bytes[at] % 5;
        const std::uint32_t type = 10 + bytes[at + 1] % 35;
        const bool swapped = (bytes[at + 2] & 1) != 0;
        std::size_t length = bytes[at + 3];
        at += 4;
        length = std::min(length, size - at);
        MemoryHolder request = FuzzSupport::holderOf(bytes + at, length, swapped);
        at += length;
        MemoryHolder reply;
        switch (route) {
        case 0:
            raw.sendServerPort(type, &request, &reply, 0);
            break;
        case 1:
            server.receiveMain("raw", type, &request, &reply);
            break;
        case 2:
            client.receiveMain(nullptr, type, &request, &reply);
            break;
        case 3:
            (type & 1 ? client : server).files.increase();
            break;
        default: {
            std::vector<std::uint16_t> ids;
            server.files.getChildIds(ids);
            if (!ids.empty())
                (type & 1 ? client : server).files.decrease(ids[type % ids.size()]);
            break;
        }
        }
        server.finishActiveTerm(60);
        char text[16] = {};
        if (server.text.getFromServer(text, ModelPartIndex_All, &server, false) == ModelRes_Success)
            require(std::memchr(text, 0, sizeof text) != nullptr, "the string leaf holds a terminated text");
        require(server.getMemorySize(ModelPartIndex_All) == treeSize, "the tree keeps its size");
    }
    raw.disconnect(nullptr, nullptr);
    client.stop(true);
    return 0;
}
