#pragma once
// AssetBuilders: the builders buildAssetLibrary() calls, one per kind of asset, each filling
// its part of the library. Internal to the asset library. Main thread.

#include "content/assets/AssetLibrary.h"

namespace content {

void buildGarments(AssetLibrary& library);
void buildThemes(AssetLibrary& library);
void buildProps(AssetLibrary& library);
void buildParticles(AssetLibrary& library);
void buildUiSprites(AssetLibrary& library);
void buildSounds(AssetLibrary& library);

} // namespace content
