#include "genericeditor/CompIMPInitialise.h"

#include "genericeditor/CN4VMidiProxy.h"
#include "modelservice/ModelServiceFactory.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "platform/memapi/IClientServices.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>

namespace {

std::atomic<std::int32_t> s_instances{0};

QMutex s_pathLock;
QString s_corePath;

constexpr char kCoreFile[] = "libvst_tirn6_tirn8_console.so";
constexpr char kFactorySymbol[] = "MemAPI_Factory";
const QString kOrganization = QStringLiteral("CORVEL");
const QString kApplication = QStringLiteral("Tirn6Tirn8Editor");

// The folder of this library.
QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&s_instances), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

using FactoryFunction = IUnknown* (*)();

// The core's factory function, from the core already loaded at that path
// or loaded now; null when there is none.
FactoryFunction findFactory(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return nullptr;
    const QByteArray file = QFile::encodeName(path);
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return nullptr;
    // The handle stays open: the memory's code must outlive every memory.
    return reinterpret_cast<FactoryFunction>(dlsym(handle, kFactorySymbol));
}

} // namespace

// The client services of a component without a window: no host widget, so
// the memory runs its automatic sync where it would offer one.
class CompIMPInitialise::Services final : public IClientServices {
public:
    std::int32_t hostWidget(QWidget** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_FAIL;
    }
    std::int32_t refresh(bool) override { return 0; }
    std::int32_t findHostMenu(const QString&, QMenu** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_FAIL;
    }
    std::int32_t showManual(const QString&) override { return E_FAIL; }
    std::int32_t findExtensionWindow(const QUuid&, int, QWidget** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_FAIL;
    }
    std::int32_t openExtensionWindow(const QUuid&, int, QWidget** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_FAIL;
    }
    HRESULT createExtensionWidget(const GUID*, int, QWidget** out, void*, bool) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_FAIL;
    }
    std::int32_t embedWidget(QWidget*, QWidget*, const QPoint*, bool) override { return E_FAIL; }
    std::int32_t preparePortRefresh() override { return 0; }
};

CompIMPInitialise::CompIMPInitialise(IUnknown*)
    : m_services(std::make_unique<Services>())
{
    s_instances.fetch_add(1);
}

CompIMPInitialise::~CompIMPInitialise()
{
    if (m_memory != nullptr) {
        // Nothing more leaves or enters while the ports go.
        m_memory->MAPI_closingDown(true);
        for (CN4VMidiProxy* proxy : m_proxies)
            if (proxy != nullptr)
                proxy->closePorts();
        m_memory->MAPI_setMIDIProxy(nullptr, nullptr, 0, nullptr);
        m_memory->MAPI_setMIDIProxy(nullptr, nullptr, 1, nullptr);
        for (CN4VMidiProxy* proxy : m_proxies)
            if (proxy != nullptr)
                proxy->setMemory(nullptr);
        if (auto* memory = dynamic_cast<StdIMemAPI*>(m_memory))
            memory->setClientServices(nullptr);
        m_memory->Release();
        m_memory = nullptr;
    }
    for (CN4VMidiProxy*& proxy : m_proxies) {
        delete proxy;
        proxy = nullptr;
    }
    if (m_factory != nullptr)
        m_factory->Release();
    s_instances.fetch_sub(1);
}

void CompIMPInitialise::setCoreLibraryPath(const QString& path)
{
    QMutexLocker lock(&s_pathLock);
    s_corePath = path;
}

QString CompIMPInitialise::coreLibraryPath()
{
    {
        QMutexLocker lock(&s_pathLock);
        if (!s_corePath.isEmpty())
            return s_corePath;
    }
    const QString folder = ownFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kCoreFile);
}

std::int32_t CompIMPInitialise::createMemAPI()
{
    if (m_memory != nullptr)
        return 0;
    const FactoryFunction makeFactory = findFactory(coreLibraryPath());
    if (makeFactory == nullptr)
        return E_FAIL;
    IUnknown* unknown = makeFactory();
    if (unknown == nullptr)
        return E_FAIL;
    ModelServiceFactory* factory = nullptr;
    if (unknown->QueryInterface(IID_ModelServiceFactory, reinterpret_cast<void**>(&factory)) != S_OK ||
        factory == nullptr) {
        unknown->Release();
        return E_FAIL;
    }
    unknown->Release();
    // The factory stays referenced until the memory has gone.
    m_factory = factory;
    IMemAPI* memory = factory->createModelServiceIMemAPI();
    if (memory == nullptr)
        return E_FAIL;
    m_memory = memory;
    if (auto* withServices = dynamic_cast<StdIMemAPI*>(memory))
        withServices->setClientServices(m_services.get());

    for (int which = 0; which < 2; ++which) {
        auto* proxy = new CN4VMidiProxy(kOrganization, kApplication);
        proxy->setMemory(memory);
        m_proxies[which] = proxy;
        memory->MAPI_setMIDIProxy(proxy, this, which, this);
    }
    return 0;
}

CN4VMidiProxy* CompIMPInitialise::midiProxy(int which) const
{
    return which == 0 || which == 1 ? m_proxies[which] : nullptr;
}

IClientServices* CompIMPInitialise::clientServices() const
{
    return m_services.get();
}

std::uint32_t CompIMPInitialise::AddRef()
{
    return m_refCount.fetch_add(1) + 1;
}

std::uint32_t CompIMPInitialise::Release()
{
    std::uint32_t count = m_refCount.load();
    while (count > 0 && !m_refCount.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? count - 1 : 0;
}

std::int32_t CompIMPInitialise::getInstanceCount()
{
    return s_instances.load();
}
