#include "eventports/CarrierManager.h"
#include "eventports/CgcpCarrier.h"
#include "eventports/DirectCarrier.h"
#include "eventports/EventPortManager.h"
#include "eventports/MailSlotCarrier.h"
#include "eventports/SocketCarrier.h"
#include "eventports/ThreadCarrier.h"

#include <array>
#include <mutex>

namespace EvtSrv {
namespace {

CarrierManager* createDirectCarrierManager(EventPortManager* manager, std::uint32_t)
{
    return new DirectCarrierManager(manager);
}

CarrierManager* createThreadCarrierManager(EventPortManager* manager, std::uint32_t)
{
    return new ThreadCarrierManager(manager);
}

CarrierManager* createMailSlotCarrierManager(EventPortManager* manager, std::uint32_t)
{
    return new MailSlotCarrierManager(manager);
}

CarrierManager* createSocketCarrierManager(EventPortManager* manager, std::uint32_t conBehave)
{
    return new SocketCarrierManager(manager, conBehave);
}

CarrierManager* createCgcpCarrierManager(EventPortManager* manager, std::uint32_t)
{
    return new CgcpCarrierManager(manager);
}

// Indexed by _CarrierKind. A transport that is not built here has no entry,
// so a port manager never creates it.
std::array<CarrierManagerFactory, 6> factories = {
    nullptr,                      // none
    createDirectCarrierManager,   // direct
    createThreadCarrierManager,   // thread
    createMailSlotCarrierManager, // mailslot
    createSocketCarrierManager,   // socket
    createCgcpCarrierManager,     // brokered
};
std::mutex factoriesMutex;

} // namespace

CarrierManagerFactory setCarrierManagerFactory(_CarrierKind kind, CarrierManagerFactory factory)
{
    if (kind <= CarrierKind_None || kind >= static_cast<int>(factories.size()))
        return nullptr;
    std::lock_guard<std::mutex> guard(factoriesMutex);
    const CarrierManagerFactory previous = factories[kind];
    factories[kind] = factory;
    return previous;
}

CarrierManagerFactory getCarrierManagerFactory(_CarrierKind kind)
{
    if (kind <= CarrierKind_None || kind >= static_cast<int>(factories.size()))
        return nullptr;
    std::lock_guard<std::mutex> guard(factoriesMutex);
    return factories[kind];
}

} // namespace EvtSrv
