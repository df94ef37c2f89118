/*
 * Collects one labelled wall-clock interval per frame in memory and leaves the file until
 * destruction, so writing it adds nothing to the intervals measured.
 */
#include "FrameTimes.h"

#include <cstdio>
#include <fstream>

#include "platform/engine/Engine.h"
#include "play/GameManager.h"

namespace launcher {

const char* FrameTimes::phase(platform::Engine& engine) {
    // The order settles overlaps: a completed level counts as "complete" even if its closet or
    // game-started flags are still set.
    const game::GameManager* gm = game::GameManager::instance(engine);
    if (!gm) return "loading";
    if (engine.services().adverts().isShowing()) return "advert";
    if (gm->levelIsComplete) return "complete";
    if (gm->isClosetShown || gm->isDoingPreLevelComplete) return "closet";
    if (gm->isGameStarted) return "ironing";
    return "title";
}

void FrameTimes::beforeFrame(platform::Engine& engine) {
    const auto now = std::chrono::steady_clock::now();
    // The label is read when the interval ends, and the first call stores nothing.
    if (started) samples.push_back({phase(engine), std::chrono::duration<float, std::milli>(now - last).count()});
    started = true;
    last = now;
}

FrameTimes::~FrameTimes() {
    std::ofstream out(file, std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "wrinklefree: the frame times cannot be written to %s\n", file.string().c_str());
        return;
    }
    for (const Sample& s : samples) out << s.phase << ' ' << s.ms << '\n';
}

} // namespace launcher
