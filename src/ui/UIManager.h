#pragma once
// UIManager: the game scene's screen-space interface — title screen and its fade into play, the
// heads-up display (run score, coin label, level labels, progress row entrance), the colour
// theme, wall-hit flashes, praise pop-ups, the star gauge, the level-complete screen and the
// menu-button handlers (play, settings, store open and close).
//
// Contract: the scene fills the references; GameManager reaches the component through its
// `myUI` reference (there is no static instance) and also writes `myScoreText` / `scoreText`
// and hides `positiveMessageText` / `myStarCircularGague` / shows `gameOverUI` directly. Every
// effect first restores the colours, scales and positions captured at set-up, so it can run
// again and again. The `pressed...` handlers are meant for button bindings; nothing in the
// game calls them. A missing reference skips the step that needs it. Main thread only.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
class MeshRenderer;
class ParticleSystem;
class ProgressBar;
class SceneObject;
class Text;
class Transform;
} // namespace platform

namespace game {

class ScreenWipe;

class UIManager : public platform::Component {
public:
    UIManager();

    // ---- Title screen ---------------------------------------------------------------------
    /// Entry 0's fade reveals the heads-up display.
    std::vector<platform::Image*> titleScreenImages;
    /// Entry 0 shows the level, entry 1 the best score.
    std::vector<platform::Text*> titleText;
    /// The 3D title logo; its material alpha fades out while it spins.
    platform::MeshRenderer* logoFade3D = nullptr;

    // ---- Heads-up display -----------------------------------------------------------------
    /// The run's score label (GameManager writes it); hidden until play begins.
    platform::Text* myScoreText = nullptr;
    /// Captured at set-up from myScoreText.
    platform::Color initialTextColor = platform::Color::white();
    platform::Vec3 initialTextScale{1.f};
    /// The coin label (GameManager writes it).
    platform::Text* scoreText = nullptr;
    /// The holder of the progress row.
    platform::SceneObject* progressGroup = nullptr;
    platform::Text* currentLevel = nullptr;
    platform::Text* nextLevel = nullptr;
    platform::SceneObject* settingsBTN = nullptr;
    /// The share of players line on the level-complete screen.
    platform::Text* onlyXAmountOfPlayers = nullptr;

    // ---- Colour theme (one entry per theme index) -----------------------------------------
    std::vector<platform::Color> UIColors;
    std::vector<platform::Color> dragFingerColors;
    /// Tinted with the theme's dragFingerColors entry.
    std::vector<platform::Image*> forceToPlayerColorUI;

    // ---- Flashes, praise and celebration --------------------------------------------------
    platform::Image* flashIMG = nullptr;
    platform::Image* topFlashIMG = nullptr;
    /// Captured: flashIMG's editor colour.
    platform::Color initialFlashColor = platform::Color::white();
    /// Captured: the theme's UIColors entry with topFlashIMG's editor alpha.
    platform::Color initialTopFlashColor = platform::Color::white();
    platform::Text* positiveMessageText = nullptr;
    /// The words of praise (22 by default).
    std::vector<std::string> possibleCongratsMessages;
    /// Captured at set-up: the message's world position and rotation, and local scale.
    platform::Vec3 initialPositiveMessagePosition{0.f};
    platform::Quat initialPositiveMessageRotation{1.f, 0.f, 0.f, 0.f};
    platform::Vec3 initialLocalScalePossitiveMessage{1.f};

    // ---- Star gauge -----------------------------------------------------------------------
    /// A circular gauge, hidden when the component starts.
    platform::ProgressBar* myStarCircularGague = nullptr;
    /// Three star holders.
    std::vector<platform::SceneObject*> starsContainer;
    /// The star that pops when a star is won or lost.
    platform::Image* starGagueImage = nullptr;
    platform::Color lostStarColor = platform::Color::white();
    platform::Color starColor = platform::Color::white();
    /// Captured when the component starts from starGagueImage.
    platform::Vec3 initialStarScale{1.f};
    /// Hidden while the popping star shows.
    platform::SceneObject* percentageText = nullptr;
    /// The gauge ignores updates until enableProgressBar.
    bool canUseProgressbar = false;

    // ---- Level-complete screen and menu ---------------------------------------------------
    platform::SceneObject* levelCompleteUI = nullptr;
    platform::Text* levelCompleteText = nullptr;
    /// Made half transparent when the screen opens.
    platform::Image* bgLevelComplete = nullptr;
    platform::ParticleSystem* levelcompletePS2 = nullptr;
    platform::ParticleSystem* celebratePS = nullptr;
    /// Tinted by GameManager at level set-up: A with the garment colour, B with the iron's.
    std::vector<platform::Image*> levelCompleteColorA;
    std::vector<platform::Image*> levelCompleteColorB;
    /// The camera rig these screens move, and its level-complete pose.
    platform::Transform* cameraOBJ = nullptr;
    platform::Transform* cameraTargetEndLevel = nullptr;
    /// The game-over screen (GameManager shows it).
    platform::SceneObject* gameOverUI = nullptr;
    /// Full-screen fade shown when play is pressed.
    platform::SceneObject* fadeOBJ = nullptr;
    /// The cloth wipe that hides every reload (optional).
    ScreenWipe* screenWipe = nullptr;
    /// The drag-to-move hint; the settings button hides it.
    platform::SceneObject* dragToMoveOBJ = nullptr;
    /// The camera pose for the store.
    platform::Transform* targetStorePosition = nullptr;
    /// The store panel.
    platform::SceneObject* customizationContainer = nullptr;
    /// Hidden while the store is open.
    std::vector<platform::SceneObject*> customizationItemsToEnableDisable;
    /// Fades in whenever the store opens.
    platform::Text* myComingSoonText = nullptr;
    /// The camera's home pose (editor values, never captured); rotation in Euler degrees.
    platform::Vec3 camInitialPosition{0.f};
    platform::Vec3 camInitialRotation{0.f};
    /// Captured when the component wakes: the store panel's world position.
    platform::Vec3 initialCustomizationPanelPosition{0.f};

    // ---- Hooks ----------------------------------------------------------------------------
    void awake() override;
    void start() override;

    // ---- HUD and screens ------------------------------------------------------------------
    /// Level set-up (GameManager, when the scene starts) with the stored colour-theme index:
    /// captures the editor looks, writes the percentage line, applies the theme's colours.
    void setupUIManager(int indexOfColor);
    /// Writes the title texts and level labels from the stored level and best score.
    void startInitializeUI();
    /// Play begins: the title screen fades out over 1 s and the logo spins away.
    void TitleScreenFade();
    /// The first title image's fade ended: the score label and progress row come in.
    void disableTitleScreenImages();
    /// A springy punch of the score label's scale.
    void doSpecialCelebration();
    void resetScoreTextScale();
    /// The wall-hit flashes; a new flash cuts the running one short and starts again.
    void doWallHitFlash();
    void doTopWallHitFlash();
    /// A random word of praise pops up and fades away; a success haptic.
    void doPositiveMessagePopUp();
    void doHideCircularGague();
    void showBestScore();
    void enableProgressBar();
    /// The star gauge at `progressStar` percent; when `wasJustProgressed`, shows
    /// `indexOfStar` star holders and pops the star (tinted for a lost or won star).
    void updateStarsContainer(int indexOfStar, float progressStar, bool wasJustProgressed, bool lostStar);
    void disableStarGagueImage();
    void finalDisableStarGagueImage();

    // ---- Level-complete screen and menu buttons -------------------------------------------
    /// GameManager, once per level, before the stored level number is raised.
    void showLevelCompleteSequence();
    /// Play button: the fade shows and the scene reloads 0.7 s later.
    void pressedPlayBTN();
    /// Reloads the scene now loaded (the next level once a completion has been stored).
    void loadSameLevel();
    /// The wipe has covered the screen `seconds` from now, when a reload is due (at once if
    /// it takes longer); the reload keeps its own time.
    void coverScreenBy(float seconds);
    /// Settings button: a haptic and the drag hint hides (the panel itself is the settings').
    void pressedSettingsBTN();
    /// Store button: camera to the store pose, the panel slides up into place.
    void pressedStoreBTN();
    /// Store close button: camera back to its home pose, the board objects come back.
    void pressedHideStoreBTN();
};

} // namespace game
