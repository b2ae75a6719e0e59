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
#include <vector>

using namespace ModelSrv;
using EvtSrv::MemoryHolder;

using FuzzSupport::require;

namespace {

constexpr const char* ServerName = "Fuzz_Model";
constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_DisableOtherThread | EvtSrv::ConBehave_DisableOtherProcess |
                                     EvtSrv::ConBehave_DisableOverNetwork | EvtSrv::ConBehave_DisableCgcp;

using FuzzSupport::FuzzTree;

// The server, the client and the bare port's connection, built once per
// process: building them per input left the fuzzer at a few hundred inputs a
// second. Each input starts from an empty node vector with both peers
// connected; what an input leaves in the values stays, as it would in a
// long-running editor.
class Fixture {
public:
    Fixture()
    {
        JSTD::JDebug::Capture quiet;
        ready = server.startAsServer(ServerName, true, EvtSrv::MemoryPool::HeapMemory()) == ModelRes_Success;
        treeSize = server.getMemorySize(ModelPartIndex_All);
    }

    void startInput()
    {
        std::vector<std::uint16_t> ids;
        server.files.getChildIds(ids);
        for (std::uint16_t id : ids)
            server.files.decrease(id);
        if (client.getCarriersSum() == 0) {
            client.stop(true);
            client.startAsClient(ServerName, ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void);
        }
        if (raw.getCarriersSum() == 0) {
            MemoryHolder hello;
            EvtSrv::writeUShort(hello, 0);
            EvtSrv::writeULong(hello, 50);
            MemoryHolder reply;
            raw.connect(ServerName, "raw", &hello, &reply, EvtSrv::ConBehave_Void);
        }
    }

    PortTest::QuickSettings env;
    EvtSrv::EventPortManager manager{DirectOnly};
    FuzzTree server{&manager};
    FuzzTree client{&manager};
    EvtSrv::EventPort raw{&manager};
    std::uint32_t treeSize = 0;
    bool ready = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Kept for the life of the process, never destroyed at exit.
    static Fixture* const fixture = new Fixture;
    if (!fixture->ready)
        return 0;
    JSTD::JDebug::Capture quiet; // refusals are printed; keep the run readable
    fixture->startInput();
    FuzzTree& server = fixture->server;
    FuzzTree& client = fixture->client;
    EvtSrv::EventPort& raw = fixture->raw;
    const std::uint32_t treeSize = fixture->treeSize;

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
    return 0;
}
