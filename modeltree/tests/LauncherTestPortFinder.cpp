// A port-finder library for the launcher tests: a finder for the socket
// carrier that knows one name, and a count of the finders alive.

#include "eventports/PortFinder.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> g_live{0};
std::atomic<int> g_asked{0}; // questions about "Known"

class KnownNames : public EvtSrv::PortFinder {
public:
    EvtSrv::_CarrierKind getCarrierKind() override { return EvtSrv::CarrierKind_Socket; }
    bool isExisting(const char* name) override
    {
        const bool known = name != nullptr && std::strcmp(name, "Known") == 0;
        g_asked += known ? 1 : 0;
        return known;
    }
    bool getAddress(const char* name, char* address, std::uint16_t& portNumber) override
    {
        if (!isExisting(name))
            return false;
        std::strcpy(address, "127.0.0.1");
        portNumber = 40000;
        return true;
    }
    void makeLink(const char*, std::uint16_t) override {}
    void destroyLink(const char*, std::uint16_t) override {}
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) EvtSrv::PortFinder* launcher_createPortFinder()
{
    ++g_live;
    return new KnownNames;
}

__attribute__((visibility("default"))) void launcher_destroyPortFinder(EvtSrv::PortFinder* finder)
{
    if (finder != nullptr)
        --g_live;
    delete finder;
}

__attribute__((visibility("default"))) int tirn_launcher_portfinder_asked()
{
    return g_asked;
}

__attribute__((visibility("default"))) int tirn_launcher_portfinder_live()
{
    return g_live;
}
}
