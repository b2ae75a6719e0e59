/*
 * Ties the loaded module to the one plug-in made from it and answers the plug-in's questions about
 * its host. start() loads the module, looks for the first audio effect class and leaves the rest
 * of the work to the provider; fileOpen() and mainWindow() then only pass through to that
 * provider. The identification strings are static, so the pointers handed out need no freeing by
 * the receiver.
 */
#include "host/VSTHost.h"

#include "host/VSTModule.h"
#include "host/VSTPlugProvider.h"
#include "platform/vst3/Vst3Processor.h"

#include <cstring>

namespace standalone {

namespace {

// Built once; the pointers stay valid for the life of the program.
const std::u16string& hostName()
{
    static const std::u16string text = u"Standalone";
    return text;
}
const std::u16string& hostVersion()
{
    static const std::u16string text = u"Version " + std::u16string(u"1.6.8");
    return text;
}
const std::u16string& hostBuild()
{
    static const std::u16string text = u"Build " + std::u16string(u"30");
    return text;
}

} // namespace

VSTHost::VSTHost(QString argv0, QString modulePath)
    : vst3::HostApplication("Standalone")
    , argv0_(std::move(argv0))
    , modulePath_(std::move(modulePath))
{
}

VSTHost::~VSTHost()
{
    // The plug-in's objects and its window go while the module's code is
    // still loaded; the module after them.
    provider_.reset();
    module_.reset();
}

// Only the first matching class is tried: if its setUp() fails, start() fails without looking at
// later ones. A failed start leaves module_ and provider_ in place, and the destructor releases
// them in the right order.
bool VSTHost::start()
{
    module_ = std::make_unique<VSTModule>(modulePath_);
    if (!module_->usable())
        return false;
    vst3::IPluginFactory* factory = module_->factory();
    const vst3::int32 count = factory->countClasses();
    if (count <= 0)
        return false;
    for (vst3::int32 k = 0; k < count; ++k) {
        vst3::PClassInfo info{};
        if (factory->getClassInfo(k, &info) != vst3::kResultOk)
            continue;
        if (std::strncmp(info.category, vst3::kVstAudioEffectClass, sizeof info.category) != 0)
            continue;
        // The cast picks one of the two interface bases; a plain this would not say which FUnknown
        // is meant.
        provider_ = std::make_unique<VSTPlugProvider>(factory, info, static_cast<vst3::IHostApplication*>(this));
        return provider_->setUp();
    }
    return false;
}

vst3::tresult VSTHost::fileOpen(const std::u16string& path)
{
    if (provider_ == nullptr)
        return vst3::kResultFalse;
    return provider_->fileOpen(path);
}

VSTMainWindow* VSTHost::mainWindow() const
{
    return provider_ != nullptr ? provider_->window() : nullptr;
}

vst3::tresult VSTHost::queryInterface(const vst3::TUID id, void** obj)
{
    // The base class does not offer this interface, so it is answered here, with a pointer to that
    // base's own part of the object. No reference is added, because the counts do nothing.
    if (obj != nullptr && id != nullptr && vst3::uidEqual(id, vst3::IHostApplicationW::iid)) {
        *obj = static_cast<vst3::IHostApplicationW*>(this);
        return vst3::kResultOk;
    }
    return vst3::HostApplication::queryInterface(id, obj);
}

const vst3::char16* VSTHost::getHostName()
{
    return hostName().c_str();
}

const vst3::char16* VSTHost::getHostVersion()
{
    return hostVersion().c_str();
}

const vst3::char16* VSTHost::getHostBuild()
{
    return hostBuild().c_str();
}

vst3::int32 VSTHost::getApplicationPath(vst3::char16 path[128])
{
    if (path == nullptr)
        return vst3::kInvalidArgument;
    // Leaves room for the terminating zero in the 128 units: a 200-unit argv0 fills path[0] to
    // path[126] and the zero goes to path[127].
    const qsizetype n = std::min<qsizetype>(argv0_.size(), 127);
    for (qsizetype k = 0; k < n; ++k)
        path[k] = argv0_.at(k).unicode();
    path[n] = 0;
    return 0;
}

vst3::int32 VSTHost::isNonUnicodeHost()
{
    return 0;
}

} // namespace standalone
