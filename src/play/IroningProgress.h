#pragma once
// IroningProgress: GameManager's ironing progress — the painted coverage polled into the current
// garment's bar, the points, gems and haptic ticks along the way, and the change to the next
// garment (the iron parked and returned) or, after the last one, the start of the completion.
// Works on its GameManager's fields; main thread only.
//
// The colour counter is pointed at the garment being ironed whenever one begins. The iron returned
// after a garment change paints (and its colliders are on) only while the finger is down.

#include "platform/core/Routine.h"

namespace game {

class GameManager;

class IroningProgress {
public:
    explicit IroningProgress(GameManager& owner) : gm(owner) {}

    /// Timed routine: the covered share, in percent, every poll.
    platform::Routine pollCoverage();
    /// Timed routine: one progress step every step period.
    platform::Routine stepProgress();
    /// Per frame with the finger down: a light tick for each hundredth the bar has risen.
    void tickWhileIroning();
    void setLastInactive();
    void completedReturnState();

private:
    void step();
    /// The garment `currentClothingIndex` is done.
    void finishGarment();
    /// The change to the next garment.
    void beginGarmentChange();

    GameManager& gm;
};

} // namespace game
