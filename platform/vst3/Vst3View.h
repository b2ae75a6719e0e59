#pragma once

// The editor view of a VST 3 plug-in and the host services around it on
// Linux: the frame the view lives in and the host's run loop, through which a
// plug-in gets its timers and file-descriptor callbacks on the UI thread.

#include "platform/vst3/Vst3Controller.h"

namespace vst3 {

inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";
inline constexpr char kEditorViewType[] = "editor";

// Pixels; right and bottom exclusive.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
    int32 getWidth() const { return right - left; }
    int32 getHeight() const { return bottom - top; }
};

static_assert(sizeof(ViewRect) == 16);

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IPlugView() = default;

public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IPlugFrame() = default;

public:
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IParameterFinder : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IParameterFinder() = default;

public:
    // xPos, yPos: pixels relative to the view.
    virtual tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0;
};

// ---- the host's run loop on Linux -------------------------------------------

using FileDescriptor = int;
using TimerInterval = uint64; // milliseconds

class IEventHandler : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IEventHandler() = default;

public:
    virtual void onFDIsSet(FileDescriptor fd) = 0;
};

class ITimerHandler : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~ITimerHandler() = default;

public:
    virtual void onTimer() = 0;
};

class IRunLoop : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IRunLoop() = default;

public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

} // namespace vst3
