// Tile maps (TMX: orthogonal, isometric and hexagonal; tile data as CSV, base64, gzip or zlib;
// tilesets inline or in TSX files), built into layers and drawn.
#include <string>

#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZipUtils::setMaxInflatedSize(4UL * 1024 * 1024);
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), fuzz::scratchDir().c_str()))
        map->visit();
    return 0;
}
