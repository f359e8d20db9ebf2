#ifndef ENGINE_TILEMAP_PARALLAX_NODES_CCTILEMAPATLAS_H
#define ENGINE_TILEMAP_PARALLAX_NODES_CCTILEMAPATLAS_H

#include "base_nodes/CCAtlasNode.h"
#include "support/image_support/TGAlib.h"

namespace engine {

class CCDictionary;

// A tile map laid out by a 24-bit TGA picture: each pixel is a cell whose red byte picks a tile of the
// tile image (0 = empty), row 0 at the bottom. Every non-empty cell is one quad, column by column, bottom
// to top. Positions outside the map, and cell access after releaseMap, read as empty and change nothing.
class CCTileMapAtlas : public CCAtlasNode {
public:
    CCTileMapAtlas() = default;
    ~CCTileMapAtlas() override;

    // Autoreleased, or null when the tile image or the map does not load (maps must be 24-bit).
    static CCTileMapAtlas* create(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

    // The most cells a map may have (2048 x 2048): each may become a quad, and a map's 16-bit sides
    // would allow four billion of them.
    static constexpr unsigned long kMaxMapCells = 1ul << 22;
    bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

    // The cell's value; black for a position outside the map.
    ccColor3B tileAt(const CCPoint& position);
    // Replaces a non-empty cell and redraws its quad; an empty cell stays empty.
    void setTile(const ccColor3B& tile, const CCPoint& position);
    // Frees the map and the quad index: afterwards the node can only be drawn.
    void releaseMap();

    void updateAtlasValues() override;

    virtual CCTGAImage* getTGAInfo() { return m_pTGAInfo; }
    virtual void setTGAInfo(CCTGAImage* info) { m_pTGAInfo = info; }

    int getItemsToRender() const { return m_nItemsToRender; }
    CCDictionary* getPosToAtlasIndex() { return m_pPosToAtlasIndex; }

private:
    bool loadMapFile(const char* mapFile);
    void countItemsToRender();
    void updateAtlasValueAt(const CCPoint& pos, const ccColor3B& value, unsigned int index);
    // The cell of a position inside the map; null otherwise.
    ccColor3B* cellAt(const CCPoint& position);

    CCTGAImage* m_pTGAInfo = nullptr;
    CCDictionary* m_pPosToAtlasIndex = nullptr;
    int m_nItemsToRender = 0;
};

} // namespace engine

#endif
