#pragma once
// ScoreRewards: GameManager's score and rewards — coins added to the stored balance and shown, the
// run score counted up on its label, the floating "+N" texts, and the extra hit and bonus effects.
// Works on its GameManager's fields; main thread only.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/ReferenceGuard.h"
#include "platform/core/Routine.h"

namespace platform {
class SceneObject;
class Transform;
} // namespace platform

namespace game {

class GameManager;

class ScoreRewards {
public:
    explicit ScoreRewards(GameManager& owner) : gm(owner) {}

    /// Starts watching the references that may die before the GameManager (the hit effect,
    /// re-parented under whatever it hit).
    void start();
    void addPointsToScore(std::int32_t amount);
    void updateScoreUI();
    void scoredAPoint(std::int32_t value, platform::Vec3 spawnLocation, platform::Color hitColor);
    void forceUpdateScoreUI();
    platform::SceneObject* doPlusOneMove(std::int32_t value, platform::Vec3 spawnLocation, platform::Color hitColor);
    platform::Routine scoreAdder();
    void scoredHitPoints(std::int32_t value, platform::Vec3 spawnLocation, platform::Color hitColor);
    void doBonusTopEffect(platform::Color bonusColor);
    void moveAndPlayHitPS(platform::Vec3 position, platform::Color color, platform::Transform* other,
                          float magnitudeVelocity);

private:
    GameManager& gm;
    platform::ReferenceGuard guard;
};

} // namespace game
