#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTMXLAYER_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTMXLAYER_H

#include <string>
#include <vector>

#include "sprite_nodes/CCSpriteBatchNode.h"
#include "tilemap_parallax_nodes/CCTMXXMLParser.h"

namespace engine {

class CCDictionary;
class CCSprite;
class CCString;

// One tile layer of a TMX map drawn as a sprite batch: every non-empty cell is a quad of the batch's
// atlas, in cell order, written through one reused sprite; a real sprite child exists only for cells a
// caller fetched with tileAt (tag = the cell's index). Tile coordinates are (column, row) from the top
// left. Coordinates outside the layer, and any cell access after releaseMap, read as empty and change
// nothing. Main thread only.
class CCTMXLayer : public CCSpriteBatchNode {
public:
    CCTMXLayer() = default;
    ~CCTMXLayer() override;

    // Autoreleased, or null. A layer with no tileset (all its cells empty) is drawn from no image.
    static CCTMXLayer* create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                              CCTMXMapInfo* mapInfo);
    bool initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    // Builds a quad for every non-empty cell; the map calls it once the layer owns the cells.
    void setupTiles();
    // Frees the cells and the quad index: afterwards the layer can only be drawn.
    void releaseMap();

    // The cell's sprite, made on first request, or null for an empty cell.
    CCSprite* tileAt(const CCPoint& tileCoordinate);
    // The cell's tile id without its flip bits (0 when empty).
    unsigned int tileGIDAt(const CCPoint& tileCoordinate);
    // The same, with the flip bits stored in flags.
    unsigned int tileGIDAt(const CCPoint& tileCoordinate, unsigned int* flags);
    // Places, replaces or (gid 0) removes a tile. A non-zero gid must belong to the layer's tileset.
    void setTileGID(unsigned int gid, const CCPoint& tileCoordinate);
    void setTileGID(unsigned int gid, const CCPoint& tileCoordinate, unsigned int flags);
    void removeTileAt(const CCPoint& tileCoordinate);
    // Lower-left corner of the cell, in points, relative to the layer.
    CCPoint positionAt(const CCPoint& tileCoordinate);
    CCString* propertyNamed(const char* propertyName);

    const char* getLayerName() { return m_sLayerName.c_str(); }
    void setLayerName(const char* layerName) { m_sLayerName = layerName ? layerName : ""; }

    virtual const CCSize& getLayerSize() { return m_tLayerSize; }
    virtual void setLayerSize(const CCSize& size) { m_tLayerSize = size; }
    virtual const CCSize& getMapTileSize() { return m_tMapTileSize; }
    virtual void setMapTileSize(const CCSize& size) { m_tMapTileSize = size; }
    virtual unsigned int* getTiles() { return m_pTiles; }
    virtual void setTiles(unsigned int* tiles) { m_pTiles = tiles; }
    virtual CCTMXTilesetInfo* getTileSet() { return m_pTileSet; }
    virtual void setTileSet(CCTMXTilesetInfo* tileSet);
    virtual unsigned int getLayerOrientation() { return m_uLayerOrientation; }
    virtual void setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    // A TMX layer takes no children but its own tile sprites.
    void addChild(CCNode* child) override { (void)child; }
    void addChild(CCNode* child, int zOrder) override { (void)child, (void)zOrder; }
    void addChild(CCNode* child, int zOrder, int tag) override { (void)child, (void)zOrder, (void)tag; }
    using CCSpriteBatchNode::removeChild;
    // Removing a tile sprite empties its cell.
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The quad index of every non-empty cell, ascending.
    const std::vector<unsigned int>& getAtlasIndexArray() const { return m_atlasIndexArray; }
    bool isAutomaticVertexZ() const { return m_bUseAutomaticVertexZ; }
    int getVertexZValue() const { return m_nVertexZvalue; }
    unsigned int getMinGID() const { return m_uMinGID; }
    unsigned int getMaxGID() const { return m_uMaxGID; }

private:
    CCPoint calculateLayerOffset(const CCPoint& offset);
    void parseInternalProperties();
    float vertexZForPos(const CCPoint& pos);
    // The cell index of a coordinate inside the layer with cells; false otherwise.
    bool cellIndexFor(const CCPoint& pos, unsigned int* z) const;
    CCRect tileRectForGID(unsigned int gid);
    CCSprite* reusedTileWithRect(const CCRect& rect);
    void setupTileSprite(CCSprite* sprite, const CCPoint& pos, unsigned int gid);
    void appendTileForGID(unsigned int gid, const CCPoint& pos);
    void insertTileForGID(unsigned int gid, const CCPoint& pos);
    void updateTileForGID(unsigned int gid, const CCPoint& pos);
    unsigned int atlasIndexForExistingZ(unsigned int z) const;
    unsigned int atlasIndexForNewZ(unsigned int z) const;
    // Adds delta to the atlas index of every tile sprite at or past the index.
    void shiftTileSprites(unsigned int fromIndex, int delta);

    CCSize m_tLayerSize;
    CCSize m_tMapTileSize;
    unsigned int* m_pTiles = nullptr;
    CCTMXTilesetInfo* m_pTileSet = nullptr;
    unsigned int m_uLayerOrientation = CCTMXOrientationOrtho;
    CCDictionary* m_pProperties = nullptr;
    std::string m_sLayerName;
    unsigned char m_cOpacity = 255;
    unsigned int m_uMinGID = 0;
    unsigned int m_uMaxGID = 0;
    int m_nVertexZvalue = 0;
    bool m_bUseAutomaticVertexZ = false;
    CCSprite* m_pReusedTile = nullptr;
    std::vector<unsigned int> m_atlasIndexArray;
    bool m_bHasIndex = false;
    float m_fContentScaleFactor = 1.0f;
};

} // namespace engine

#endif
