#pragma once
// GameOverSequence: GameManager's game over and retry — a deadly contact ends the run with the
// iron's dead look, a failure haptic, a save and the advert; the game-over screen follows after
// 1.5 s and the same level loads again 2.5 s later (4 s after the contact, coins kept). Also the
// free-coins button (the rewarded advert), the camera shake with its return home, and the ground
// and iron effects. Works on its GameManager's fields; main thread only.

namespace game {

class GameManager;

class GameOverSequence {
public:
    explicit GameOverSequence(GameManager& owner) : gm(owner) {}

    void GameOver();
    void continueGameOverGUI();
    void loadSameLevel();
    void pressedFreeCoinsBTN();
    void justDoCameraShake();
    void initialCamPosition();
    void killGroundPlaneMesh();
    void hideIronMesh();

private:
    GameManager& gm;
};

} // namespace game
