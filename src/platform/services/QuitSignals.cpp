#include "platform/services/QuitSignals.h"

#include <csignal>

namespace platform::quitSignals {

namespace {
volatile std::sig_atomic_t received = 0;

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onQuitSignal(int signal) {
    if (received == signal) {
        // Asked twice: the first request is evidently not getting through.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    if (received == 0) received = signal;
}
} // namespace

void install() {
    for (int signal : handled) {
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART; // a save in progress is not interrupted
        sigaction(signal, &action, nullptr);
    }
}

int requested() { return received; }

const char* name(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

void clear() { received = 0; }

} // namespace platform::quitSignals
