/*
 * Builds one plug-in instance from a factory, puts its editor view into a window and takes it all
 * down again. setUp() gathers the component, controller, connection points, host integration and
 * view as it goes; a failing step just returns false and leaves what it has in the members, for
 * the destructor to undo. close() is the normal end, asked for by the window, and leaves the
 * window itself to the destructor. The forwarding calls work only while view_ is set, which is
 * what makes them harmless after a close.
 */
#include "host/VSTPlugProvider.h"

#include "host/VSTMainWindow.h"
#include "platform/vst3/MemoryStream.h"
#include "plugin/kit/HostKit.h"

#include <cstdint>
#include <cstring>

namespace standalone {

namespace {

// The pointer returned carries a reference of its own, which the caller must give back with
// release() or drop().
template <class I> I* ask(vst3::FUnknown* from)
{
    void* obj = nullptr;
    if (from == nullptr || from->queryInterface(I::iid.data(), &obj) != vst3::kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

// Takes the pointer by reference and nulls it, so dropping the same member twice does nothing the
// second time.
template <class I> void drop(I*& p)
{
    if (p != nullptr)
        p->release();
    p = nullptr;
}

} // namespace

VSTPlugProvider::VSTPlugProvider(vst3::IPluginFactory* factory, const vst3::PClassInfo& info, vst3::FUnknown* host)
    : factory_(factory)
    , classInfo_(info)
    , host_(host)
    , settings_(QSettings::UserScope, QLatin1String(kOrganisation), QLatin1String(kApplication))
{
}

VSTPlugProvider::~VSTPlugProvider()
{
    // Comes before the window is deleted, since the view is embedded in the window's native
    // handle. After a successful close() the members are already null and this finds nothing to
    // do.
    teardown(true);
    if (window_ != nullptr) {
        // A window that was never shown has no place of its own to keep.
        if (shown_) {
            const QPoint at = window_->pos();
            settings_.setValue(QLatin1String(kWindowXKey), at.x());
            settings_.setValue(QLatin1String(kWindowYKey), at.y());
            settings_.sync();
        }
        delete window_;
        window_ = nullptr;
    }
}

bool VSTPlugProvider::setUp()
{
    // 1. The module's version, from its first class.
    vst3::IPluginFactory2* factory2 = ask<vst3::IPluginFactory2>(factory_);
    if (factory2 == nullptr)
        return false;
    vst3::PClassInfo2 first{};
    const vst3::tresult read = factory2->getClassInfo2(0, &first);
    factory2->release();
    // The version must equal kVersion exactly; the length limit keeps the comparison inside the
    // fixed field even when it has no terminating zero.
    if (read != vst3::kResultOk || std::strncmp(first.version, kVersion, sizeof first.version) != 0)
        return false;

    // 2. The processor.
    void* obj = nullptr;
    if (factory_->createInstance(classInfo_.cid, vst3::IComponent::iid.data(), &obj) != vst3::kResultOk ||
        obj == nullptr)
        return false;
    component_ = static_cast<vst3::IComponent*>(obj);
    if (component_->initialize(host_) != vst3::kResultOk)
        return false;

    // 3. Its separate controller; a combined component is refused.
    if (auto* combined = ask<vst3::IEditController>(component_)) {
        combined->release();
        combined_ = true;
        return false;
    }
    vst3::TUID controllerClass{};
    if (component_->getControllerClassId(controllerClass) != vst3::kResultOk)
        return false;
    static const char kNoClass[16] = {};
    // An all-zero class id counts as having no controller, even though the call reported success.
    if (std::memcmp(controllerClass, kNoClass, sizeof controllerClass) == 0)
        return false;
    // Cleared because it still holds the component: a factory that reported success without
    // writing a result would otherwise pass the null check with the wrong object.
    obj = nullptr;
    if (factory_->createInstance(controllerClass, vst3::IEditController::iid.data(), &obj) != vst3::kResultOk ||
        obj == nullptr)
        return false;
    controller_ = static_cast<vst3::IEditController*>(obj);
    if (controller_->initialize(host_) != vst3::kResultOk)
        return false;

    // 4. Controller to processor only: the controller sends, nothing comes back.
    componentPoint_ = ask<vst3::IConnectionPoint>(component_);
    controllerPoint_ = ask<vst3::IConnectionPoint>(controller_);
    if (componentPoint_ == nullptr || controllerPoint_ == nullptr)
        return false;
    if (controllerPoint_->connect(componentPoint_) != vst3::kResultOk)
        return false;

    // 5. Host integration: the editor opens the instrument's ports.
    hostIntegration_ = ask<tirnplugin::IExternalEffectUsingHXA>(controller_);
    if (hostIntegration_ == nullptr || hostIntegration_->startHostIntegration() != vst3::kResultOk)
        return false;

    // 6. The editor view, embeddable here, with its size.
    view_ = controller_->createView(vst3::kEditorViewType);
    if (view_ == nullptr || view_->isPlatformTypeSupported(vst3::kPlatformTypeX11EmbedWindowID) != vst3::kResultOk)
        return false;
    vst3::ViewRect rect{};
    if (view_->getSize(&rect) != vst3::kResultOk)
        return false;

    // 7.-9. The window, sized by the view, where it was last closed.
    window_ = new VSTMainWindow(this);
    // A view that cannot resize gets a window of fixed size, so the user cannot drag it away from
    // the view's own size.
    if (view_->canResize() != vst3::kResultOk)
        window_->setFixedSize(rect.getWidth(), rect.getHeight());
    else
        window_->resize(rect.getWidth(), rect.getHeight());
    bool xRead = false;
    bool yRead = false;
    const int x = settings_.value(QLatin1String(kWindowXKey)).toInt(&xRead);
    const int y = settings_.value(QLatin1String(kWindowYKey)).toInt(&yRead);
    // Both coordinates must read as integers. On a first run neither is stored, and placing the
    // window is left to the window system.
    if (xRead && yRead)
        window_->move(x, y);

    // 10.-11. The view inside it, then shown.
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window_->winId()));
    if (view_->attached(parent, vst3::kPlatformTypeX11EmbedWindowID) != vst3::kResultOk)
        return false;
    window_->setWindowTitle(QString::fromUtf8(kWindowTitle));
    window_->show();
    shown_ = true;
    return true;
}

// The view is asked first and nothing is touched if it refuses, so the plug-in keeps running in
// its open window. Once the view is gone, a further call finds view_ null and returns true.
bool VSTPlugProvider::close()
{
    if (view_ != nullptr && view_->removed() != vst3::kResultOk)
        return false;
    teardown(false);
    return true;
}

// Safe to run twice, since each pointer is nulled once released. With force false the view has
// already been removed by close(), so it is only released here.
void VSTPlugProvider::teardown(bool force)
{
    if (view_ != nullptr) {
        // A view still attached at the end (the window never closed) is
        // removed whatever it answers: the plug-in goes now.
        if (force && window_ != nullptr && window_->isVisible())
            view_->removed();
        drop(view_);
    }
    // Undoes the single connect() from setUp(), and must come while both points are still held and
    // before either object is terminated.
    if (componentPoint_ != nullptr && controllerPoint_ != nullptr)
        controllerPoint_->disconnect(componentPoint_);
    drop(componentPoint_);
    drop(controllerPoint_);
    drop(hostIntegration_);
    // Both objects are terminated before either is released, so neither loses its last reference
    // from here while the other is still shutting down.
    if (component_ != nullptr)
        component_->terminate();
    if (controller_ != nullptr && !combined_)
        controller_->terminate();
    drop(component_);
    drop(controller_);
}

vst3::tresult VSTPlugProvider::fileOpen(const std::u16string& path)
{
    if (component_ == nullptr)
        return vst3::kResultFalse;
    // The component gets the path as its state, not the file's contents: UTF-16 units of two bytes
    // each, with the terminating zero included. A path of 5 units makes a stream of (5 + 1) * 2 =
    // 12 bytes.
    auto* stream = new vst3::MemoryStream(path.c_str(), static_cast<vst3::int64>((path.size() + 1) * 2));
    const vst3::tresult result = component_->setState(stream);
    // Gives up the reference that came with new; the stream is deleted only through its count.
    stream->release();
    return result;
}

vst3::tresult VSTPlugProvider::onWheel(float distance)
{
    return view_ != nullptr ? view_->onWheel(distance) : vst3::kResultFalse;
}

vst3::tresult VSTPlugProvider::onKeyDown(char16_t key, vst3::int16 keyCode, vst3::int16 modifiers)
{
    return view_ != nullptr ? view_->onKeyDown(key, keyCode, modifiers) : vst3::kResultFalse;
}

vst3::tresult VSTPlugProvider::onKeyUp(char16_t key, vst3::int16 keyCode, vst3::int16 modifiers)
{
    return view_ != nullptr ? view_->onKeyUp(key, keyCode, modifiers) : vst3::kResultFalse;
}

vst3::tresult VSTPlugProvider::onFocus(bool state)
{
    // The view takes a byte-sized flag, so the bool is passed as 1 or 0.
    return view_ != nullptr ? view_->onFocus(state ? 1 : 0) : vst3::kResultFalse;
}

} // namespace standalone
