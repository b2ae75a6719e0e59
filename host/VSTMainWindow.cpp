/*
 * Turns Qt events of the top-level window into calls on the provider, which passes them to the
 * plug-in's view. Keys, wheel turns and activation share one flag, forwarding_, that is set during
 * such a call, so an event that comes back while the view is handling one is not sent in again.
 * The view's answer decides whether a key or wheel event counts as accepted. Closing goes through
 * the provider as well, which may refuse.
 */
#include "host/VSTMainWindow.h"

#include "host/VSTPlugProvider.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace standalone {

namespace {

// Set while a call into the view runs; restored however it ends.
class Forwarding {
public:
    explicit Forwarding(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    // Clears the flag rather than restoring an earlier value. That is enough because each user
    // checks that the flag is clear before making a guard, so guards never nest.
    ~Forwarding() { flag_ = false; }
    Forwarding(const Forwarding&) = delete;
    Forwarding& operator=(const Forwarding&) = delete;

private:
    bool& flag_;
};

} // namespace

VSTMainWindow::VSTMainWindow(VSTPlugProvider* provider, QWidget* parent)
    : QMainWindow(parent)
    , provider_(provider)
    , keys_(makeHostKeyMap())
{
    setObjectName(QStringLiteral("VSTMainWindow"));
}

bool VSTMainWindow::receivedItself() const
{
    QWidget* focus = QApplication::focusWidget();
    // True with no focus widget, with focus on the window, or with focus outside it. Focus on a
    // child means that the child had the key first and Qt passed it up.
    return focus == nullptr || focus == this || !isAncestorOf(focus);
}

void VSTMainWindow::forwardKey(QKeyEvent* event, bool press)
{
    if (forwarding_ || provider_ == nullptr || !receivedItself()) {
        event->ignore();
        return;
    }
    const EncodedKey key = encodeKey(keys_, event->key(), event->modifiers());
    Forwarding guard(forwarding_);
    const vst3::tresult handled = press ? provider_->onKeyDown(key.character, key.keyCode, key.modifiers)
                                        : provider_->onKeyUp(key.character, key.keyCode, key.modifiers);
    event->setAccepted(handled == vst3::kResultOk);
}

void VSTMainWindow::keyPressEvent(QKeyEvent* event)
{
    forwardKey(event, true);
}

void VSTMainWindow::keyReleaseEvent(QKeyEvent* event)
{
    forwardKey(event, false);
}

void VSTMainWindow::wheelEvent(QWheelEvent* event)
{
    // Over a child of the page the child had it first.
    const bool overChild = childAt(event->position().toPoint()) != nullptr;
    if (forwarding_ || provider_ == nullptr || overChild) {
        event->ignore();
        return;
    }
    Forwarding guard(forwarding_);
    const vst3::tresult handled = provider_->onWheel(wheelNotches(event->angleDelta().y()));
    event->setAccepted(handled == vst3::kResultOk);
}

void VSTMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && provider_ != nullptr && !forwarding_) {
        Forwarding guard(forwarding_);
        // Asks about the whole application, not this window: when activation moves to another of
        // its windows, such as a dialog, the view is still told true.
        provider_->onFocus(QApplication::activeWindow() != nullptr);
    }
    QMainWindow::changeEvent(event);
}

void VSTMainWindow::closeEvent(QCloseEvent* event)
{
    // On success the provider has already let go of the view, so events that reach the window
    // afterwards are answered with kResultFalse. On refusal the window stays open with its view.
    if (provider_ != nullptr && !provider_->close()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace standalone
