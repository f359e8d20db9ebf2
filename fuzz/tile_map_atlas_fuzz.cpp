// Tile map atlases: a TGA map (read by the engine's own TGA reader) whose cells pick tiles of an atlas
// image, then every cell read back and one changed.
#include "FuzzSupport.h"
#include "tilemap_parallax_nodes/CCTileMapAtlas.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("in.tga", data, size);
    CCTileMapAtlas* atlas = CCTileMapAtlas::create("fuzz.png", "in.tga", 4, 4);
    if (!atlas)
        return 0;
    const CCSize extent = atlas->getContentSize();
    for (float y = 0; y < extent.height / 4 && y < 64; ++y) {
        for (float x = 0; x < extent.width / 4 && x < 64; ++x)
            atlas->tileAt(CCPoint(x, y));
    }
    atlas->setTile(ccc3(1, 0, 0), CCPoint(0, 0));
    atlas->visit();
    return 0;
}
