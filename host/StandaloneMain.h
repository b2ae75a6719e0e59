#pragma once

// The program's run: one copy per user, a later start hands its document
// to that copy and ends; the first copy loads the plug-in and shows its
// editor until the window closes. argv[1], when given, is a document.
//
// Exit codes: 0 after a normal run or a hand-over; 1 when the plug-in could
// not be opened (after the error box), when the event loop failed, or when
// there is no display; 2 when the one-copy guard cannot be set up (one line
// on standard error).

namespace standalone {

int runStandalone(int argc, char** argv);

// Called once the first copy's window is up, just before its event loop
// runs (for tests that drive a run; null: nothing).
void setStartedHook(void (*hook)());

} // namespace standalone
