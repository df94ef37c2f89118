// bake-font: bakes the game's font atlas once, at build time, for builds that ship the atlas
// instead of the TrueType file (the browser's: the page starts without baking it).
//
//   bake-font FONT.ttf OUT.atlas
#include <cstdio>
#include <string>

#include "backends/desktop/FontAtlas.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake-font FONT.ttf OUT.atlas\n");
        return 2;
    }
    platform::FontAtlas atlas;
    std::string error;
    if (!atlas.load(argv[1], error) || !atlas.save(argv[2], error)) {
        std::fprintf(stderr, "bake-font: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
