/*
 * Shares one factory through a raw pointer that holds no reference of its own, so the callers'
 * references alone decide how long it lives.
 */
#include "core/memory/N4VFactory.h"

#include "core/memory/N4VIMemAPI.h"

#include <mutex>
#include <new>

namespace {

// Guards s_factory, and the last Release of the factory it points to.
// Recursive: the destructor runs inside Release and clears the pointer.
std::recursive_mutex& factoryMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

N4VFactory* s_factory = nullptr;

} // namespace

N4VFactory::N4VFactory() = default;

N4VFactory::N4VFactory(const N4VFactory& other)
    : ModelServiceFactory(other)
{
}

N4VFactory& N4VFactory::operator=(const N4VFactory& other)
{
    ModelServiceFactory::operator=(other);
    return *this;
}

std::uint32_t N4VFactory::Release()
{
    // The mutex is static, not a member, so the guard can still unlock it after the base call has
    // deleted this object.
    std::lock_guard<std::recursive_mutex> lock(factoryMutex());
    return ModelServiceFactory::Release();
}

N4VFactory::~N4VFactory()
{
    std::lock_guard<std::recursive_mutex> lock(factoryMutex());
    // A copy dying must not unpublish the shared factory.
    if (s_factory == this)
        s_factory = nullptr;
}

ModelServiceIMemAPI* N4VFactory::createModelServiceIMemAPI()
{
    return N4VIMemAPI::create();
}

IUnknown* MemAPI_Factory()
{
    std::lock_guard<std::recursive_mutex> lock(factoryMutex());
    if (s_factory != nullptr) {
        s_factory->AddRef();
        return s_factory;
    }
    // A failed allocation leaves the pointer null, so the next call tries again.
    s_factory = new (std::nothrow) N4VFactory();
    return s_factory;
}
