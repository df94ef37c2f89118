#pragma once
// LevelCompletion: GameManager's completion sequence — after the last garment the camera moves
// to the closet, each tap folds (5 coins a tap) or throws a garment, and the last throw completes
// the level: the next level, theme and shown share are stored (durable at the next save point),
// the advert and the analytics event are requested. Works on its GameManager's fields; main
// thread only.

namespace game {

class GameManager;

class LevelCompletion {
public:
    explicit LevelCompletion(GameManager& owner) : gm(owner) {}

    void preLevelComplete();
    void doShowCloset();
    void letPlayerFoldClothes();
    void doShirtClickSequence();
    void levelComplete();

private:
    /// "TAP TO FOLD!" shows while the garment in the closet has folds left.
    void showFoldLabelIfFoldsLeft();
    void pointThrowCue();

    GameManager& gm;
};

} // namespace game
