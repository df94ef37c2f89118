#pragma once
// HouseAdvertSource: fills the house advert with this game's own news — the level that loads
// next (its first garment in the level's colour, how many garments, whether gems hide in it;
// after a game over that is the same level again) and the iron the store sells next, with its
// price, the coins still missing and a bar of what the player has saved towards it.
//
// Contract: while enabled it is the advert service's house-advert source; the service asks
// for the content when an interstitial shows, so the content is what the store says at that
// moment (the completed level already stored, the folding coins paid). It draws no random
// numbers. A garment that is only drawn when its level is built (levels past the authored
// table) shows as a surprise in the level's colour. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/services/HouseAdvert.h"

namespace platform {
class Sprite;
}

namespace game {

class CustomizationManager;
class GameManager;

class HouseAdvertSource : public platform::Component {
public:
    /// The level colours, the catalogue and whether the run has just ended.
    GameManager* gameManager = nullptr;
    /// The store whose next iron the advert offers.
    CustomizationManager* store = nullptr;
    /// Catalogue order, as the level table counts garments: each one's picture and name.
    std::vector<std::shared_ptr<platform::Sprite>> garmentPictures;
    std::vector<std::string> garmentNames;
    /// Stands for a garment not known before its level is built.
    std::shared_ptr<platform::Sprite> surprisePicture;
    /// The store's first tab (the irons), by item index.
    std::vector<std::string> ironNames;
    std::string heading = "WRINKLE-FREE";
    std::string footer;
    platform::Color accent = platform::Color::hex(0x3D7BFF);

    void onEnable() override;
    void onDisable() override;

    /// The advert as it would show now.
    platform::HouseAdvert describe() const;

private:
    platform::HouseAdvert::Panel levelPanel() const;
    bool ironPanel(platform::HouseAdvert::Panel& out) const;
};

} // namespace game
