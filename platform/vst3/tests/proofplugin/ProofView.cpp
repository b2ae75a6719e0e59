/*
 * Shows a slider inside the host's window and passes its moves to the controller as values in
 * 0..1. setFrame() stores the frame that attached() asks for the run loop, so it has to come
 * first. attached() then starts the pump, builds the widget and places it under the host's window;
 * removed() takes all of this down again. A non-null widget_ marks the view as attached.
 */
#include "ProofView.h"

#include "ProofController.h"
#include "ProofIds.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstring>

using namespace vst3;

namespace proof {

namespace {
constexpr int kSliderSteps = 1000;
}

ProofView::ProofView(ProofController* controller)
    : controller_(controller)
{
    controller_->addRef();
}

ProofView::~ProofView()
{
    // Does nothing when already detached. The controller is released afterwards because the
    // slider's handler uses it while the widget exists.
    removed();
    controller_->release();
}

tresult ProofView::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult ProofView::attached(void* parent, FIDString type)
{
    if (widget_ != nullptr || parent == nullptr || isPlatformTypeSupported(type) != kResultTrue)
        return kResultFalse;
    Ref<IRunLoop> runLoop = Ref<IRunLoop>::query(frame_);
    // The pump comes before the first widget, so a refusal here leaves nothing to undo.
    if (!pump_.attach(runLoop.get()))
        return kResultFalse;

    widget_ = new QWidget;
    widget_->setWindowFlags(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(widget_);
    layout->addWidget(new QLabel(QString::fromUtf8(kProcessorName), widget_));
    auto* slider = new QSlider(Qt::Horizontal, widget_);
    slider->setRange(0, kSliderSteps);
    // Adding 0.5 rounds to the nearest step: 0.2996 gives 300.1 and so 300, not 299. The value is
    // set before the handler is connected, so opening the editor sends no edit.
    slider->setValue(static_cast<int>(controller_->getParamNormalized(kLevelId) * kSliderSteps + 0.5));
    QObject::connect(slider, &QSlider::valueChanged, widget_,
                     [this](int value) { controller_->editFromView(static_cast<double>(value) / kSliderSteps); });
    layout->addWidget(slider);
    widget_->resize(size_.getWidth(), size_.getHeight());

    const auto xid = static_cast<WId>(reinterpret_cast<std::uintptr_t>(parent));
    // Called for its side effect: it creates the native window, without which windowHandle() below
    // would be null.
    widget_->winId();
    hostWindow_ = QWindow::fromWinId(xid);
    widget_->windowHandle()->setParent(hostWindow_);
    widget_->show();
    return kResultOk;
}

tresult ProofView::removed()
{
    if (widget_ == nullptr)
        return kResultFalse;
    widget_->hide();
    // Unparented first, because deleting hostWindow_ would also delete a window that is still its
    // child.
    if (QWindow* handle = widget_->windowHandle())
        handle->setParent(nullptr);
    delete widget_;
    widget_ = nullptr;
    // Deletes Qt's wrapper; the X11 window itself belongs to the host.
    delete hostWindow_;
    hostWindow_ = nullptr;
    pump_.detach();
    return kResultOk;
}

tresult ProofView::onWheel(float /*distance*/)
{
    return kResultFalse;
}

tresult ProofView::onKeyDown(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/)
{
    return kResultFalse;
}

tresult ProofView::onKeyUp(char16 /*key*/, int16 /*keyCode*/, int16 /*modifiers*/)
{
    return kResultFalse;
}

tresult ProofView::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kInvalidArgument;
    *size = size_;
    return kResultOk;
}

tresult ProofView::onSize(ViewRect* newSize)
{
    if (newSize == nullptr || newSize->getWidth() <= 0 || newSize->getHeight() <= 0)
        return kInvalidArgument;
    size_ = *newSize;
    if (widget_ != nullptr)
        widget_->resize(size_.getWidth(), size_.getHeight());
    return kResultOk;
}

tresult ProofView::onFocus(TBool /*state*/)
{
    return kResultOk;
}

tresult ProofView::setFrame(IPlugFrame* frame)
{
    frame_ = frame;
    return kResultOk;
}

tresult ProofView::canResize()
{
    return kResultFalse;
}

// Any proposal is replaced by the current size: 400 by 300 becomes 320 by 120 until onSize()
// changes it.
tresult ProofView::checkSizeConstraint(ViewRect* rect)
{
    if (rect == nullptr)
        return kInvalidArgument;
    *rect = size_;
    return kResultOk;
}

} // namespace proof
