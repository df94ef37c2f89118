// The house advert's source: the scene's level and store, the garments' pictures and names in
// catalogue order and the irons' names in store order, in the theme's interface colour.

#include "content/GameUiBuilder.h"
#include "content/MainSceneRefs.h"
#include "content/SceneKit.h"
#include "content/assets/AssetLibrary.h"
#include "ui/HouseAdvertSource.h"

namespace content {

void GameUiBuilder::buildHouseAdvert(platform::Transform* canvas, MainSceneRefs& refs) {
    auto& source = kit::object(scene, "HouseAdvert", canvas).addComponent<game::HouseAdvertSource>();
    source.gameManager = refs.gameManager;
    source.store = refs.store;
    for (const GarmentAsset& g : assets.garments) {
        source.garmentPictures.push_back(g.icon);
        source.garmentNames.push_back(g.name);
    }
    source.surprisePicture = assets.storeSprites.questionMark;
    for (const IronModel& iron : assets.irons) source.ironNames.push_back(iron.name);
    source.accent = uiColor(source.accent).withAlpha(1.f);
    source.footer = "A house advert: news of this game only";
    refs.houseAdvert = &source;
}

} // namespace content
