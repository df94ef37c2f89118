#pragma once
// AssetBuilders: the builders buildAssetLibrary() calls, one per kind of asset, each filling
// its own part of the library (so they may run on different threads at once; buildProps
// needs buildThemes' materials). Internal to the asset library.

#include "content/assets/AssetLibrary.h"

namespace content {

void buildThemes(AssetLibrary& library);
void buildProps(AssetLibrary& library);
void buildParticles(AssetLibrary& library);
void buildUiSprites(AssetLibrary& library);
void buildSounds(AssetLibrary& library);
/// Needs buildProps' iron models.
void buildStoreArt(AssetLibrary& library);
void buildSceneryAssets(AssetLibrary& library);

/// The colour themes, as buildThemes puts them in the library (any thread: plain values).
std::vector<ColorTheme> colorThemes();
/// The title badge in one theme's colours (any thread).
std::shared_ptr<platform::Sprite> titleLogo(const ColorTheme& theme);

} // namespace content
