#pragma once
// StoredKeys: the one place that names every persistent key of the game, with its value when absent.
//
// Everything that outlives a run lives in the engine's key-value store under these keys. Integers are
// read and written as integers and floats as floats; no key is ever deleted. Writes are durable only
// at the game's save points (game over, application pause/resume, a settings toggle, a purchase, a
// rewarded advert's reward).

#include <string>

namespace game::keys {

inline constexpr const char* currentLevel = "currentLevel"; ///< int, level to play, from 1
inline constexpr int currentLevelAbsent = 1;
inline constexpr const char* bgColors = "bgColors"; ///< int, colour theme index
inline constexpr int bgColorsAbsent = 0;
inline constexpr const char* percentage = "percentage"; ///< float, share of players shown as done
inline constexpr float percentageAbsent = 99.9f;
inline constexpr const char* coins = "ir_it_c"; ///< int, the coin balance
inline constexpr int coinsAbsent = 0;
inline constexpr const char* haptics = "hatpics"; ///< int switch: 1 on, anything else off
inline constexpr const char* sound = "sfx";       ///< int switch: 1 on, anything else off
inline constexpr int switchAbsent = 1;
inline constexpr const char* highScore = "currentHighScore"; ///< int, best score on the title
inline constexpr int highScoreAbsent = 0;
inline constexpr const char* timesPlayed = "numTimesPlayed"; ///< int, launches of the boot scene
inline constexpr int timesPlayedAbsent = 0;

/// "indexOfUnlockable" + tab: items bought in that store tab (absent 0).
inline std::string indexOfUnlockable(int tab) { return "indexOfUnlockable" + std::to_string(tab); }
/// "unlockItem_" + tab + "_" + item: 1 when unlocked (absent 0).
inline std::string unlockItem(int tab, int item) {
    return "unlockItem_" + std::to_string(tab) + "_" + std::to_string(item);
}
/// "Current_unlockItem_" + tab: the selected item of that tab (absent 0).
inline std::string currentUnlockItem(int tab) { return "Current_unlockItem_" + std::to_string(tab); }

/// On/off switches are stored as 1 and -1; any value other than 1 reads as off.
inline bool switchIsOn(int stored) { return stored == 1; }

} // namespace game::keys
