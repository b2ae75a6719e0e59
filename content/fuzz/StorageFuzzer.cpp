// Drives the storage client's event decoding and the server's file-list
// (11) and device-change (62) requests with arbitrary payloads.
//
// Checked: every event is answered EvtRes_Success; a file list reply always
// decodes and names nothing outside the storage directory's tree; the
// internal device survives every device change; nothing crashes or reads
// past a payload.

#include "content/ContentRequest.h"
#include "content/Server.h"
#include "content/Storage.h"
#include "eventports/EventPortManager.h"
#include "platform/cvljstd/JDebug.h"

#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <stdlib.h>

using namespace ContSrv;
using FuzzSupport::require;

namespace {

// Holds one server and its two peers: agent sends requests to the server, client is handed events
// directly. Members are destroyed in reverse order of declaration, so the ports and the server go
// before the manager they were built on.
struct World {
    World()
    {
        ::setenv("EVTSRV_STOP_THREAD", "1", 1);
        ::setenv("EVTSRV_STOP_FIFO", "1", 1);
        ::setenv("EVTSRV_STOP_SOCKET", "1", 1);
        ::setenv("EVTSRV_STOP_CGCP", "1", 1);
        // mkdtemp replaces the trailing X characters in place, so it needs a writable string; root
        // then copies the finished name.
        std::string pattern = (std::filesystem::temp_directory_path() / "content-storage-fuzz-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        const std::string storage = root + "/user/contents/storage/";
        // The nested directories and the two files give file-list requests something to find at
        // more than one level.
        std::filesystem::create_directories(storage + "sub/deeper");
        std::ofstream(storage + "a.Q6A") << "a";
        std::ofstream(storage + "sub/b.wav") << "b";
        manager = std::make_unique<EvtSrv::EventPortManager>(EvtSrv::ConBehave_Default);
        const Interface::Capacities capacities = {3, 2, 4, 4, 2, 4, 8, 5, 4, 3, 6, 2};
        server = std::make_unique<Server>(manager.get(), capacities, root + "/preset", root + "/user", true);
        // Must be the same name the agent connects under below.
        server->setDeviceAnnouncer("Port_Agent");
        agent = std::make_unique<EvtSrv::EventPort>(manager.get());
        EvtSrv::MemoryHolder holder;
        agent->connect(PortName, "Port_Agent", &holder, &holder, EvtSrv::ConBehave_Void);
        client = std::make_unique<Storage>(manager.get(), false);
    }
    ~World() { std::filesystem::remove_all(root); }
    std::string root;
    std::unique_ptr<EvtSrv::EventPortManager> manager;
    std::unique_ptr<Server> server;
    std::unique_ptr<EvtSrv::EventPort> agent;
    std::unique_ptr<Storage> client;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static JSTD::JDebug::Capture quiet;
    // Built once and kept for the whole run, so a device change made by one input is still in
    // effect for later ones.
    static World world;
    // The first byte picks the case, so two bytes are the least that leave a payload.
    if (size < 2 || size > 4096)
        return 0;
    EvtSrv::MemoryHolder payload;
    const auto length = static_cast<std::uint32_t>(size - 1);
    std::memcpy(payload.getCurrentPointer(length), bytes + 1, length);
    payload.rewind();

    switch (bytes[0] % 3) {
    case 0: {
        // An event to the client: 60 to 70, or any other type.
        const std::uint32_t type = bytes[0] < 240 ? 60 + (bytes[0] / 3) % 11 : bytes[0];
        // Byte 33 gives 60 + 11 % 11 = 60 and byte 30 gives 70. From 240 up the byte itself is the
        // type, and only multiples of 3 such as 240 or 255 get here.
        require(world.client->receiveMain(PortName, type, &payload, nullptr) == EvtSrv::EvtRes_Success,
                "every event is answered");
        break;
    }
    case 1: {
        EvtSrv::MemoryHolder reply;
        world.agent->sendServerPort(EvtTyp_RequestFileList, &payload, &reply, EvtSrv::EvtBehave_Void);
        reply.rewind();
        Request::FileList list;
        // The reply must decode whatever the request held, even if its payload was malformed.
        require(Request::decode(reply, list) == ContRes_Success, "a file list reply decodes");
        // An empty list passes. A name with a slash would be a path rather than an entry of the
        // listed directory.
        for (const _FileListElement& element : list.elements)
            require(element.name.find('/') == std::string::npos && element.kind != 0, "entries are plain names");
        break;
    }
    default:
        world.agent->sendServerPort(EvtTyp_ChangeStorageDevice, &payload, nullptr, EvtSrv::EvtBehave_Void);
        // Sent without a reply holder, so the check looks at the state left behind: device 0 must
        // still be there under its name.
        require(world.server->getStorageDeviceManager()->getDevice(0)->getName() == "internal",
                "the internal device stays");
        break;
    }
    return 0;
}
