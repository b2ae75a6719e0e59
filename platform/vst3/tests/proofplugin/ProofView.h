#pragma once

// The proof plug-in's editor: a small Qt widget with one slider, embedded
// into the host's X11 window.
//
// Threads: every method on the host's UI thread. No Qt work happens before
// attached(); removed() hides and unparents the widget before returning,
// because the host destroys the parent window right after.

#include "platform/vst3/QtEditorPump.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3View.h"

class QWidget;
class QWindow;

namespace proof {

class ProofController;

class ProofView : public vst3::ComObject<vst3::IPlugView> {
public:
    explicit ProofView(ProofController* controller);

    // kResultTrue for "X11EmbedWindowID" only.
    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    // kResultFalse when Qt cannot run here (no display), when already
    // attached, or for a null parent or another platform type.
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    vst3::tresult removed() override;
    vst3::tresult onWheel(float distance) override;
    vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult getSize(vst3::ViewRect* size) override;
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool state) override;
    // The frame outlives the view's attachment; no reference is kept.
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult canResize() override;
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

protected:
    ~ProofView() override;

private:
    ProofController* controller_; // one reference
    vst3::IPlugFrame* frame_ = nullptr;
    vst3::ViewRect size_{0, 0, 320, 120};
    vst3::QtEditorPump pump_;
    QWidget* widget_ = nullptr;
    QWindow* hostWindow_ = nullptr;
};

} // namespace proof
