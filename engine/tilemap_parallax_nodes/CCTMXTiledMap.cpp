/*
 * Turns a parsed TMX document into a tree of nodes. Both create functions obtain a map info, and
 * buildWithMapInfo takes its sizes, retains its groups and properties, then builds one child per
 * visible layer. Each layer gets a single tileset, picked from the largest tile id it uses, and
 * its cell memory passes from the layer info to the layer node. The lookups work on the children
 * and the retained collections, so the map keeps no pointer to the map info.
 */
#include "tilemap_parallax_nodes/CCTMXTiledMap.h"

#include <algorithm>
#include <cstring>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"

namespace engine {

CCTMXTiledMap::~CCTMXTiledMap() {
    CC_SAFE_RELEASE(m_pProperties);
    CC_SAFE_RELEASE(m_pObjectGroups);
    CC_SAFE_RELEASE(m_pTileProperties);
}

CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile) {
    // The new object starts with one reference. Success hands it to the autorelease pool, so a
    // caller that keeps the map must retain it; failure drops it, together with any layers already
    // added.
    CCTMXTiledMap* map = new CCTMXTiledMap();
    if (map->initWithTMXFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    map->release();
    return nullptr;
}

CCTMXTiledMap* CCTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath) {
    CCTMXTiledMap* map = new CCTMXTiledMap();
    if (map->initWithXML(tmxString, resourcePath)) {
        map->autorelease();
        return map;
    }
    map->release();
    return nullptr;
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile) {
    if (!tmxFile || !*tmxFile)
        return false;
    // The size starts at zero because buildWithMapInfo only grows it towards the largest layer.
    setContentSize(CCSize(0, 0));
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithTMXFile(tmxFile);
    return mapInfo && buildWithMapInfo(mapInfo);
}

bool CCTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath) {
    setContentSize(CCSize(0, 0));
    CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithXML(tmxString, resourcePath);
    return mapInfo && buildWithMapInfo(mapInfo);
}

void CCTMXTiledMap::setObjectGroups(CCArray* groups) {
    ccSetRetained(m_pObjectGroups, groups);
}

void CCTMXTiledMap::setProperties(CCDictionary* properties) {
    ccSetRetained(m_pProperties, properties);
}

bool CCTMXTiledMap::buildWithMapInfo(CCTMXMapInfo* mapInfo) {
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    ccSetRetained(m_pTileProperties, mapInfo->getTileProperties());

    CCArray* layers = mapInfo->getLayers();
    if (!layers)
        return true;
    // Counts built layers rather than document positions, so a hidden layer leaves no gap:
    // visible, hidden, visible gives tags 0 and 1.
    int idx = 0;
    for (unsigned int i = 0; i < layers->count(); ++i) {
        CCTMXLayerInfo* layerInfo = dynamic_cast<CCTMXLayerInfo*>(layers->objectAtIndex(i));
        if (!layerInfo)
            break;
        if (!layerInfo->m_bVisible)
            continue;
        CCTMXLayer* layer = parseLayer(layerInfo, mapInfo);
        if (!layer) {
            // A map with a layer missing would answer layerNamed wrongly and draw half a picture.
            CCLog("TMX: cannot build layer \"%s\"", layerInfo->m_sName.c_str());
            return false;
        }
        CCNode::addChild(layer, idx, idx);
        const CCSize& childSize = layer->getContentSize();
        const CCSize& current = getContentSize();
        // Each axis takes its own maximum: layers of 320x100 and 200x240 make a map of 320x240.
        setContentSize(
            CCSize(std::max(current.width, childSize.width), std::max(current.height, childSize.height)));
        ++idx;
    }
    return true;
}

CCTMXLayer* CCTMXTiledMap::parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) {
    CCTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
    CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, mapInfo);
    // The info gives up its cells only once a layer exists to take them.
    if (!layer)
        return nullptr;
    // The layer frees the cells from now on.
    layerInfo->m_bOwnTiles = false;
    layer->setupTiles();
    return layer;
}

CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) {
    CCArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || !layerInfo->m_pTiles)
        return nullptr;
    // The parser stores cells only for whole positive sizes, so these casts lose no fraction.
    const unsigned int width = static_cast<unsigned int>(layerInfo->m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(layerInfo->m_tLayerSize.height);
    // The largest id the layer uses picks the last tileset that starts at or below it.
    unsigned int largest = 0;
    for (unsigned int z = 0; z < width * height; ++z) {
        // The mask drops the flip bits, which would otherwise make a flipped tile look like a huge
        // id.
        largest = std::max(largest, layerInfo->m_pTiles[z] & kCCFlippedMask);
    }
    if (largest == 0)
        return nullptr;
    // Walks backwards and relies on tilesets being listed by ascending first gid. With first gids
    // 1 and 101, a largest id of 150 picks the second tileset and 80 the first.
    for (unsigned int i = tilesets->count(); i > 0; --i) {
        CCTMXTilesetInfo* tileset = dynamic_cast<CCTMXTilesetInfo*>(tilesets->objectAtIndex(i - 1));
        if (tileset && largest >= tileset->m_uFirstGid)
            return tileset;
    }
    return nullptr;
}

// Hidden layers never became children, so asking for one by name gives null.
CCTMXLayer* CCTMXTiledMap::layerNamed(const char* layerName) {
    if (!layerName || !m_pChildren)
        return nullptr;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        CCObject* child = m_pChildren->objectAtIndex(i);
        if (!child)
            break;
        CCTMXLayer* layer = dynamic_cast<CCTMXLayer*>(child);
        if (layer && std::strcmp(layer->getLayerName(), layerName) == 0)
            return layer;
    }
    return nullptr;
}

CCTMXObjectGroup* CCTMXTiledMap::objectGroupNamed(const char* groupName) {
    if (!groupName || !m_pObjectGroups)
        return nullptr;
    for (unsigned int i = 0; i < m_pObjectGroups->count(); ++i) {
        CCTMXObjectGroup* group = dynamic_cast<CCTMXObjectGroup*>(m_pObjectGroups->objectAtIndex(i));
        if (!group)
            break;
        if (std::strcmp(group->getGroupName(), groupName) == 0)
            return group;
    }
    return nullptr;
}

CCString* CCTMXTiledMap::propertyNamed(const char* propertyName) {
    if (!propertyName || !m_pProperties)
        return nullptr;
    // The cast gives null both for a missing key and for a value that is not a string.
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

CCDictionary* CCTMXTiledMap::propertiesForGID(int gid) {
    if (!m_pTileProperties)
        return nullptr;
    // Keys are the tileset's first gid plus the tile's local id, so first gid 101 and id 4 are
    // found under 105. Flip bits must be removed from a cell's value before it is used here.
    return dynamic_cast<CCDictionary*>(m_pTileProperties->objectForKey(gid));
}

} // namespace engine
