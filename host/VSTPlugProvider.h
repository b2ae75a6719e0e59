#pragma once

// The one plug-in the stand-alone program hosts: its processor and
// separate controller made through the module's factory, connected one way
// (controller to processor), its host integration started, its editor view
// shown in the main window; and all of it torn down again when the window
// closes. The processor is never activated: the editor talks to the
// instrument's ports itself. GUI thread.

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Processor.h"
#include "platform/vst3/Vst3View.h"

#include <QSettings>

#include <string>

namespace tirnplugin {
class IExternalEffectUsingHXA;
}

namespace standalone {

class VSTMainWindow;

class VSTPlugProvider {
public:
    static constexpr char kClassName[] = "VSTPlugProvider";
    static constexpr char kVersion[] = "1.6.8";
    static constexpr char kWindowTitle[] = "TIRN6/TIRN8 Editor";
    static constexpr char kOrganisation[] = "Corvel";
    static constexpr char kApplication[] = "Tirn6Tirn8Editor";
    static constexpr char kWindowXKey[] = "/Standalone/WindowX";
    static constexpr char kWindowYKey[] = "/Standalone/WindowY";

    // factory: borrowed from the module; info: the chosen class; host: the
    // context handed to both components.
    VSTPlugProvider(vst3::IPluginFactory* factory, const vst3::PClassInfo& info, vst3::FUnknown* host);
    // Stores the window's position, deletes it, and tears down a plug-in
    // whose window never closed.
    ~VSTPlugProvider();
    VSTPlugProvider(const VSTPlugProvider&) = delete;
    VSTPlugProvider& operator=(const VSTPlugProvider&) = delete;

    // Every step must succeed; false at the first that does not (what was
    // made stays held until teardown or destruction).
    bool setUp();
    // The window's close: false when the editor refuses (the window stays
    // and everything lives on).
    bool close();

    // The path's UTF-16 text and its zero as the processor's state; 1
    // without a processor.
    vst3::tresult fileOpen(const std::u16string& path);

    // The view's input calls; 1 without a view.
    vst3::tresult onWheel(float distance);
    vst3::tresult onKeyDown(char16_t key, vst3::int16 keyCode, vst3::int16 modifiers);
    vst3::tresult onKeyUp(char16_t key, vst3::int16 keyCode, vst3::int16 modifiers);
    vst3::tresult onFocus(bool state);

    VSTMainWindow* window() const { return window_; }
    vst3::IPlugView* view() const { return view_; }
    vst3::IComponent* component() const { return component_; }
    const vst3::PClassInfo& classInfo() const { return classInfo_; }

private:
    void teardown(bool force);

    vst3::IComponent* component_ = nullptr;
    vst3::IEditController* controller_ = nullptr;
    vst3::IConnectionPoint* componentPoint_ = nullptr;
    vst3::IConnectionPoint* controllerPoint_ = nullptr;
    tirnplugin::IExternalEffectUsingHXA* hostIntegration_ = nullptr;
    vst3::IPlugView* view_ = nullptr;
    vst3::IPluginFactory* factory_;
    vst3::PClassInfo classInfo_;
    vst3::FUnknown* host_;
    VSTMainWindow* window_ = nullptr;
    QSettings settings_;
    bool combined_ = false;
    bool shown_ = false;
};

} // namespace standalone
