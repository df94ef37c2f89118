/*
 * Plays the game without a window by alternating the driver's pointer command with one runtime
 * step until the driver is finished. While it runs, driver callbacks print progress to one stream,
 * and a log sink passes the engine's problems to the other. The end of the run, whether success,
 * failure or a quit signal, becomes the exit status. The print functions take just a stream and
 * values, so they work without a headless runtime.
 */
#include "HeadlessAutoplay.h"

#include <iomanip>
#include <ostream>

#include "AutoplayDriver.h"
#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/Log.h"
#include "platform/services/QuitSignals.h"

namespace launcher {

namespace {

// The autoplay's own lines are the output; of the engine's log only what went wrong is shown
// (every press would otherwise print its pointer line).
class ProblemEcho : public platform::LogSink {
public:
    explicit ProblemEcho(std::ostream& err) : err(err) {}
    void write(platform::LogLevel level, std::string_view text) override {
        // Whatever is neither Info nor Error is labelled a warning.
        if (level != platform::LogLevel::Info)
            err << (level == platform::LogLevel::Error ? "error: " : "warning: ") << text << '\n';
    }

private:
    std::ostream& err;
};

} // namespace

void printAutoplayLevel(std::ostream& out, const AutoplayLevel& l) {
    out << "autoplay: level " << l.level << " complete: " << l.garments << (l.garments == 1 ? " garment" : " garments")
        << ", " << l.coins << " coins, run score " << l.runScore << ", " << std::fixed << std::setprecision(1)
        << l.seconds << " s (" << l.totalSeconds << " s simulated in all)" << std::defaultfloat << '\n'
        << std::flush;
}

// Flushed at once, so someone following the output through a pipe sees it during a long run.
void printAutoplayGameOver(std::ostream& out, int level) {
    out << "autoplay: game over on level " << level << ", retrying\n" << std::flush;
}

void printAutoplayPurchase(std::ostream& out, int tab, int item, int balance) {
    out << "autoplay: bought item " << item << " in store tab " << tab << ", " << balance << " coins left\n"
        << std::flush;
}

// The balance left is worked out from the other figures: 100 at the start, 250 earned and 300
// spent prints 50.
void printAutoplayAccount(std::ostream& out, const AutoplayDriver::StoreAccount& a) {
    out << "autoplay: coins: " << a.startBalance << " at the start, " << a.earned << " earned, " << a.spent
        << " spent on " << a.purchases[0] << "/" << a.purchases[1] << "/" << a.purchases[2] << " items in tabs 0/1/2, "
        << a.startBalance + a.earned - a.spent << " left\n";
}

int runHeadlessAutoplay(platform::HeadlessRuntime& runtime, int levels, std::ostream& out, std::ostream& err,
                        AutoplayDriver::Settings settings) {
    platform::Log& log = runtime.engine().log();
    ProblemEcho echo(err);
    log.setEcho(false);
    log.addSink(&echo);
    // The log belongs to the runtime's engine and outlives this call, while the sink is a local.
    // Being declared after the sink, this guard is destroyed before it, so every return path
    // unhooks the sink while it still exists.
    struct Detach {
        platform::Log& log;
        ProblemEcho& echo;
        ~Detach() { log.removeSink(&echo); }
    } detach{log, echo};

    AutoplayDriver driver(runtime.engine(), AutoplayPointer::headless(runtime), levels, settings);
    driver.onLevelCompleted = [&out](const AutoplayLevel& l) { printAutoplayLevel(out, l); };
    driver.onGameOver = [&out](int level) { printAutoplayGameOver(out, level); };
    driver.onPurchase = [&out](int tab, int item, int balance) { printAutoplayPurchase(out, tab, item, balance); };
    while (!driver.finished()) {
        // Checked before the driver issues a command, so a stop falls between whole frames;
        // SIGINT, signal 2, gives status 130.
        if (const int signal = platform::quitSignals::requested()) {
            err << "autoplay: stopped by " << platform::quitSignals::name(signal) << " after "
                << driver.completedCount() << " levels\n";
            return 128 + signal;
        }
        // The driver goes first because its command is meant for the frame that the step then
        // runs.
        driver.beforeFrame();
        runtime.step();
    }
    return reportAutoplayEnd(driver, out, err);
}

int reportAutoplayEnd(const AutoplayDriver& driver, std::ostream& out, std::ostream& err) {
    // A failed run returns here, so the coin account is printed only after a successful run with
    // shopping on.
    if (!driver.succeeded()) {
        err << driver.failure() << '\n';
        return 1;
    }
    out << "autoplay: completed " << driver.completedCount() << " levels\n";
    if (driver.settings().shop) printAutoplayAccount(out, driver.account());
    out << std::flush;
    return 0;
}

} // namespace launcher
