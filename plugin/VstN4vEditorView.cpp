/*
 * Translates the host's view calls into calls on the editor connection and keeps Qt's loop driven
 * from the host's loop while the view is attached. The host's frame has to be set before the view
 * is attached, because attaching looks there first for a run loop. Attaching starts the pump and
 * then opens the page; removal goes the other way, closing the page, pumping once more and only
 * then letting go of the loop. Wheel and key events are adapted by two static helpers on their way
 * to the connection.
 */
#include "plugin/VstN4vEditorView.h"

#include "platform/vst3/Vst3Text.h"
#include "plugin/VstN4vController.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstring>

using namespace vst3;

namespace tirnplugin {

namespace {

constexpr std::int32_t kPageWidth = 1014;
constexpr std::int32_t kPageHeight = 679;

} // namespace

VstN4vEditorView::VstN4vEditorView(VstN4vController* controller, VstIEditorConnect* connection)
    : controller_(controller)
    , connection_(connection)
{
    if (controller_ != nullptr)
        controller_->addRef();
    Rect page{0, 0, kPageWidth, kPageHeight};
    // The defaults are written again on failure, since the failed call may have changed part of
    // the rectangle.
    if (connection_ != nullptr && connection_->getPageRect(&page) != 0)
        page = Rect{0, 0, kPageWidth, kPageHeight};
    // Only the extent is kept, moved to the origin: left 10 and right 1024 give a width of 1014.
    rect_ = ViewRect{0, 0, page.right - page.left, page.bottom - page.top};
}

VstN4vEditorView::~VstN4vEditorView()
{
    // Detached before the controller is released, as the run loop may have come from the
    // controller's context.
    pump_.detach();
    if (controller_ != nullptr)
        controller_->release();
}

tresult VstN4vEditorView::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultOk : kNotImplemented;
}

tresult VstN4vEditorView::attached(void* parent, FIDString type)
{
    if (parent == nullptr || isPlatformTypeSupported(type) != kResultOk)
        return kResultFalse;
    // A repeated call while the pump runs succeeds without opening a second page.
    if (pump_.attached())
        return kResultOk;
    // The frame's run loop, else the host context's, drives Qt while the
    // page is open.
    Ref<IRunLoop> runLoop = Ref<IRunLoop>::query(frame_);
    if (!runLoop && controller_ != nullptr)
        runLoop = Ref<IRunLoop>::query(controller_->context());
    if (!pump_.attach(runLoop.get()))
        return kResultFalse;
    // Only an X11 application can embed the page into the host's window.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // The pump already runs here; left attached, it would make the next call take the early
        // return above and report success.
        pump_.detach();
        return kResultFalse;
    }
    Rect page{};
    // These calls report success as 0, and each runs only if the one before it succeeded.
    if (connection_ != nullptr && connection_->createPage() == 0 && connection_->getPageRect(&page) == 0) {
        // The pointer's value is itself the window id, so it is converted and never dereferenced.
        connection_->openPage(static_cast<WId>(reinterpret_cast<std::uintptr_t>(parent)), &page);
        connection_->showPage();
    }
    return kResultOk;
}

tresult VstN4vEditorView::removed()
{
    // Returning before the detach keeps the loop driving a page that stays open.
    if (connection_ != nullptr && connection_->closePage() != 0)
        return kResultFalse;
    // The page was hidden and taken out of the host's window, but Qt sends
    // those requests to the X server only when its loop runs next, and the
    // host's loop drives it no longer: a host that destroys its window now
    // would take the page's window with it.
    pump_.pump();
    pump_.detach();
    return kResultOk;
}

// Rounds fractions away from zero: 0.25 becomes 1 and -0.5 becomes -1, while 0 and 2.5 pass
// unchanged.
float VstN4vEditorView::editorWheel(float distance)
{
    if (distance > 0.0f && distance < 1.0f)
        return 1.0f;
    if (distance < 0.0f && distance > -1.0f)
        return -1.0f;
    return distance;
}

char16_t VstN4vEditorView::editorKey(char16 key)
{
    if (key == 0)
        return 0;
    // 'A' takes one byte and passes as 0x41; U+00E9 takes two and becomes 0, leaving the key code
    // to identify the key.
    const std::string utf8 = utf16ToUtf8(std::u16string_view(&key, 1));
    return utf8.size() == 1 ? static_cast<char16_t>(static_cast<unsigned char>(utf8[0])) : 0;
}

tresult VstN4vEditorView::onWheel(float distance)
{
    if (connection_ == nullptr)
        return kResultFalse;
    return connection_->wheel(editorWheel(distance)) ? kResultOk : kResultFalse;
}

tresult VstN4vEditorView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    if (connection_ == nullptr)
        return kResultFalse;
    return connection_->keyDown(editorKey(key), keyCode, modifiers) ? kResultOk : kResultFalse;
}

tresult VstN4vEditorView::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    if (connection_ == nullptr)
        return kResultFalse;
    return connection_->keyUp(editorKey(key), keyCode, modifiers) ? kResultOk : kResultFalse;
}

tresult VstN4vEditorView::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kInvalidArgument;
    *size = rect_;
    return kResultOk;
}

tresult VstN4vEditorView::onSize(ViewRect* newSize)
{
    if (newSize != nullptr)
        rect_ = *newSize;
    return kResultTrue;
}

tresult VstN4vEditorView::onFocus(TBool state)
{
    if (connection_ != nullptr)
        connection_->setFocus(state != 0);
    return kResultOk;
}

tresult VstN4vEditorView::setFrame(IPlugFrame* frame)
{
    frame_ = frame;
    return kResultTrue;
}

tresult VstN4vEditorView::canResize()
{
    return kResultFalse;
}

tresult VstN4vEditorView::checkSizeConstraint(ViewRect*)
{
    return kResultFalse;
}

tresult VstN4vEditorView::findParameter(int32 xPos, int32 yPos, ParamID& resultTag)
{
    if (connection_ == nullptr || controller_ == nullptr)
        return kResultFalse;
    // Here 0 means found, unlike the wheel and key calls, where a true result means success.
    return connection_->findParamAt(xPos, yPos, resultTag) == 0 ? kResultOk : kResultFalse;
}

} // namespace tirnplugin
