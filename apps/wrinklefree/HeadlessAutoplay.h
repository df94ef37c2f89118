#pragma once
// HeadlessAutoplay: runs an AutoplayDriver on a HeadlessRuntime whose engine already has the
// game scenes registered, prints one line per completed level and per game over (and per purchase,
// and the coins earned and spent, when it shops) and a closing line, and says how the process
// should exit. Main thread only.

#include <iosfwd>

#include "AutoplayDriver.h"

namespace platform {
class HeadlessRuntime;
}

namespace launcher {

/// One line for a completed level: number, garments, coins, run score, simulated seconds.
void printAutoplayLevel(std::ostream& out, const AutoplayLevel& level);

/// The line for a game over: "autoplay: game over on level N, retrying".
void printAutoplayGameOver(std::ostream& out, int level);
/// One line for a purchase the autoplay made: the tab, the item bought, the balance left.
void printAutoplayPurchase(std::ostream& out, int tab, int item, int balance);
/// The shopping's closing line: start balance, coins earned and spent, items per tab, balance.
void printAutoplayAccount(std::ostream& out, const AutoplayDriver::StoreAccount& account);
/// The closing line of a finished run ("completed N levels" on `out`, or the failure on `err`)
/// and the exit status it means: 0 when every level completed, 1 otherwise.
int reportAutoplayEnd(const AutoplayDriver& driver, std::ostream& out, std::ostream& err);

/// Plays `levels` levels. Lines go to `out`; a level that overran its time limit is reported
/// on `err`. Returns 0 when every level completed, 1 otherwise, and 128 + the signal when a
/// quit signal (platform/services/QuitSignals.h) stopped it between two frames.
int runHeadlessAutoplay(platform::HeadlessRuntime& runtime, int levels, std::ostream& out, std::ostream& err,
                        AutoplayDriver::Settings settings = {});

} // namespace launcher
