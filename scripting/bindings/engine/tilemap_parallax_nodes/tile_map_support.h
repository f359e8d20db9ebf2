#ifndef SCRIPTING_BINDINGS_ENGINE_TILEMAP_PARALLAX_NODES_TILE_MAP_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_TILEMAP_PARALLAX_NODES_TILE_MAP_SUPPORT_H

// What the tile-map bindings need beside the shared conversions:
//  * setTiles would make a layer keep (and later free) the address of a binding temporary: from
//    scripts it leaves the layer's cells alone and gives the number back;
//  * getTiles gives the cells as an opaque light userdata (nil when there are none);
//  * startElement gets one string where the reader reads a list of attribute pairs ending in an empty
//    entry: the reader is given an empty list and the string comes back.

#include "tolua/tolua_conversions.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"
#include "tilemap_parallax_nodes/CCTileMapAtlas.h"

inline unsigned int toluafix_CCTMXLayer_setTiles(engine::CCTMXLayer*, unsigned int tiles) {
    return tiles;
}

inline void* toluafix_CCTMXLayer_getTiles(engine::CCTMXLayer* self) {
    return self->getTiles();
}

inline const char* toluafix_CCTMXMapInfo_startElement(engine::CCTMXMapInfo* self, void* ctx, const char* name,
                                                      const char* atts) {
    const char* none[] = {nullptr};
    self->startElement(ctx, name, none);
    return atts;
}

#endif
