#pragma once
// QuitSignals: SIGTERM, SIGINT and SIGHUP turned into a request to leave the game properly.
//
// A terminal closing, Ctrl-C or a session ending must not cost the player the run: the front
// end notices the request between frames, reports the application paused (the game's save
// points run) and exits. Both the window and the headless runner poll `requested()`. The
// handler only records the signal; a second one of the same kind while the first is still
// being handled ends the process at once (the default action), for a game that hangs.
// Signals are process-wide, so this is the one process-wide switch of the engine.

namespace platform::quitSignals {

/// Installs the handlers (again is harmless). Main thread, before other threads start.
void install();
/// The first quit signal received since install() (0: none). Any thread.
int requested();
/// "SIGTERM", "SIGINT", "SIGHUP", else "a signal".
const char* name(int signal);
/// Forgets a received signal (tests). Main thread.
void clear();

} // namespace platform::quitSignals
