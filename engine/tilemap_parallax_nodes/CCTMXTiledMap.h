#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXTILEDMAP_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXTILEDMAP_H

#include "base_nodes/CCNode.h"
#include "tilemap_parallax_nodes/CCTMXLayer.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCString;

// A TMX tile map as a node: one CCTMXLayer child per visible layer of the document (tags and z orders
// 0, 1, 2, ... in document order), plus the map's object groups and properties. Main thread only.
class CCTMXTiledMap : public CCNode {
public:
    CCTMXTiledMap() = default;
    ~CCTMXTiledMap() override;

    // Autoreleased, or null when the map cannot be read or one of its layers cannot be built.
    static CCTMXTiledMap* create(const char* tmxFile);
    // Map text with the folder its tileset files and images are found in.
    static CCTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);

    bool initWithTMXFile(const char* tmxFile);
    bool initWithXML(const char* tmxString, const char* resourcePath);

    // The first layer child of that name, or null.
    CCTMXLayer* layerNamed(const char* layerName);
    // The first object group of that name, or null.
    CCTMXObjectGroup* objectGroupNamed(const char* groupName);
    CCString* propertyNamed(const char* propertyName);
    // The tile's property dictionary, or null.
    CCDictionary* propertiesForGID(int gid);

    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual int getMapOrientation() { return m_nMapOrientation; }
    virtual void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

private:
    bool buildWithMapInfo(CCTMXMapInfo* mapInfo);
    CCTMXLayer* parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    CCTMXTilesetInfo* tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    CCSize m_tMapSize;
    CCSize m_tTileSize;
    int m_nMapOrientation = CCTMXOrientationOrtho;
    CCArray* m_pObjectGroups = nullptr;
    CCDictionary* m_pProperties = nullptr;
    CCDictionary* m_pTileProperties = nullptr;
};

} // namespace engine

#endif
