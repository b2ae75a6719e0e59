#pragma once

// Qt inside a host's process, in one defensive class. An editor view holds
// one QtEditorPump; attach() runs on the host's UI thread from
// IPlugView::attached and detach() from removed() (or the view's end).
//
// What it survives:
// - a host that owns a QApplication already: it is used, never deleted;
// - no QApplication: one is created lazily on the UI thread, with static
//   arguments, shared by every editor of the module and deleted after the
//   last editor that used it is gone; while it lives, Qt's own warnings
//   stay off the host's stderr, unless the host installed a message
//   handler of its own, which stays;
// - no display: attach() answers false before Qt is touched, so the view
//   refuses instead of Qt aborting the host;
// - a QApplication that lives on another thread: refused the same way;
// - no IRunLoop: Qt then runs only when the host's own loop dispatches it
//   (Qt's GLib dispatcher on GLib hosts);
// - a timer that fires during Qt event processing (nested run loops): the
//   nested call returns at once;
// - a host that calls the timer after it was unregistered, or keeps the
//   handler: the handler is reference counted and forgets the pump on
//   detach, so a late call does nothing and nothing is freed under the host.

#include "platform/vst3/Vst3View.h"

#include <string>

namespace vst3 {

class QtEditorPump {
public:
    // platform: Qt platform plug-in for a QApplication created here ("xcb"
    // embeds into X11 windows; empty: xcb when an X server answers, else
    // "offscreen"); intervalMs: the pump timer's period.
    explicit QtEditorPump(std::string platform = "xcb", TimerInterval intervalMs = 16);
    ~QtEditorPump();
    QtEditorPump(const QtEditorPump&) = delete;
    QtEditorPump& operator=(const QtEditorPump&) = delete;

    // UI thread. Makes Qt usable on this thread and registers the pump timer
    // with runLoop (which may be null). False: Qt cannot run here; nothing
    // was created or registered.
    bool attach(IRunLoop* runLoop);
    // UI thread. Unregisters the timer; the last user deletes a
    // QApplication created here. Safe to call when not attached.
    void detach();
    bool attached() const { return attached_; }

    // Runs posted and pending Qt events once; the timer calls it. Does
    // nothing when not attached, when called from another thread, or when
    // already running further up the stack.
    void pump();

    // How many pumps use the QApplication created here (0 when none).
    static int applicationUsers();

private:
    class Timer;

    std::string platform_;
    TimerInterval intervalMs_;
    bool attached_ = false;
    IRunLoop* runLoop_ = nullptr; // one reference while attached
    Timer* timer_ = nullptr;      // one reference while attached
};

} // namespace vst3
