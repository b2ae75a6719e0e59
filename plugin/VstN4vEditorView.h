#pragma once

// The plug-in's editor view. It draws nothing itself: the editor connection
// opens the editor's page inside the host's X11 window, and the view passes
// focus, keys and the wheel on to it. It also tells the host which host
// parameter lies under the mouse.
//
// Threads: the host's UI thread, which is the editor's Qt GUI thread.

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/QtEditorPump.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3View.h"

namespace tirnplugin {

class VstN4vController;

class VstN4vEditorView : public vst3::ComObject<vst3::IPlugView, vst3::IParameterFinder> {
public:
    // Holds a reference to the controller while the view lives.
    VstN4vEditorView(VstN4vController* controller, VstIEditorConnect* connection);

    // "X11EmbedWindowID" only.
    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    // parent: the host's X11 window id. Refused when Qt cannot show a
    // window here; otherwise kResultOk, also when the page did not open.
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    // kResultFalse while the editor refuses to close (the host keeps the
    // window).
    vst3::tresult removed() override;
    vst3::tresult onWheel(float distance) override;
    vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool state) override;
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult canResize() override;
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

    vst3::tresult findParameter(vst3::int32 xPos, vst3::int32 yPos, vst3::ParamID& resultTag) override;

    // The key the editor receives: the character when its UTF-8 form is one
    // byte, else 0.
    static char16_t editorKey(vst3::char16 key);
    // What the editor receives of a wheel distance: a part of a notch counts
    // as one.
    static float editorWheel(float distance);

    bool pumpAttached() const { return pump_.attached(); }

protected:
    ~VstN4vEditorView() override;

private:
    VstN4vController* controller_;  // one reference while the view lives
    VstIEditorConnect* connection_; // not owned
    vst3::ViewRect rect_{0, 0, 0, 0};
    vst3::IPlugFrame* frame_ = nullptr; // not owned, as a host hands it
    vst3::QtEditorPump pump_{""};
};

} // namespace tirnplugin
