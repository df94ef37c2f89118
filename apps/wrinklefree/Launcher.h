#pragma once
// Launcher: everything main() does, so tests can run it.
//
// Before anything is played the data folder is checked (a file in its place, or a folder that
// cannot be made, is one line and exit status 1), then locked: a second copy of the game on the
// same folder says which folder is in use (in a message box too when it would have opened a
// window) and exits with status 1. SIGTERM, SIGINT and SIGHUP end the game as a closed window
// does: the game is told it is paused (its save points run), then it exits with 128 + the
// signal's number. However the game ends, a save that failed is said on stderr with its reason
// and makes the exit status non-zero. `--print-store` only reads: no lock, no folder made,
// nothing renamed; damage is reported and makes the status 1. Main thread only.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace launcher {

/// Runs the launcher on `args` (the command line without the program name); the exit status.
int launch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Prints `folder`'s stored keys as key=value lines on `out`, problems on `err`; 0 when the
/// store is whole (or nothing was ever saved there), 1 when something is damaged or unreadable.
int printStore(const std::filesystem::path& folder, std::ostream& out, std::ostream& err);

/// The last step of every run, once the game has been told it is paused: makes sure what is in
/// the store reached the disk. Returns `status`, or 1 when it is 0 and the save failed (the
/// reason goes to `err`, whatever the log's echo is set to).
int finishSaving(platform::Engine& engine, int status, std::ostream& err);

} // namespace launcher
