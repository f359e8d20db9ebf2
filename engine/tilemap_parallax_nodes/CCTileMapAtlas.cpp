/*
 * Turns a small picture into a grid of textured quads, one for each cell whose red byte is not
 * zero. Loading reads and checks the picture, counts the non-empty cells to size the atlas, then
 * walks the cells to fill the quads and record which quad belongs to which cell. Later edits go
 * through that record, so a single cell can be redrawn without another walk. The picture and the
 * record are shared state that may be dropped while the quads stay in the atlas, hence the null
 * tests before either is used.
 */
#include "tilemap_parallax_nodes/CCTileMapAtlas.h"

#include <cstdio>

#include "CCDirector.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

namespace engine {

namespace {

// Builds the dictionary key of a cell, e.g. "3,7" for column 3, row 7. updateAtlasValues stores
// under this key and setTile looks it up, so both must keep using the same format.
std::string cellKey(int x, int y) {
    char key[32];
    std::snprintf(key, sizeof(key), "%d,%d", x, y);
    return key;
}

} // namespace

// The node owns its picture, including one handed over through setTGAInfo, and holds one reference
// to the dictionary.
CCTileMapAtlas::~CCTileMapAtlas() {
    if (m_pTGAInfo)
        tgaDestroy(m_pTGAInfo);
    CC_SAFE_RELEASE(m_pPosToAtlasIndex);
}

CCTileMapAtlas* CCTileMapAtlas::create(const char* tile, const char* mapFile, int tileWidth, int tileHeight) {
    CCTileMapAtlas* atlas = new CCTileMapAtlas();
    if (atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
        atlas->autorelease();
        return atlas;
    }
    // Drops the only reference; the destructor then frees a map that was loaded before a later
    // step failed.
    atlas->release();
    return nullptr;
}

bool CCTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight) {
    if (tileWidth <= 0 || tileHeight <= 0 || !loadMapFile(mapFile))
        return false;
    // The count has to come before the base initialiser, which takes it as the number of quads to
    // make room for.
    countItemsToRender();
    if (!CCAtlasNode::initWithTileFile(tile, static_cast<unsigned int>(tileWidth),
                                       static_cast<unsigned int>(tileHeight),
                                       static_cast<unsigned int>(m_nItemsToRender))) {
        return false;
    }
    // updateAtlasValueAt divides by this number to find a tile's row and column.
    if (m_uItemsPerRow == 0)
        return false;
    // Must exist before the next call, since updateAtlasValues returns at once without it.
    m_pPosToAtlasIndex = new CCDictionary();
    updateAtlasValues();
    setContentSize(CCSize(static_cast<float>(m_pTGAInfo->width * tileWidth),
                          static_cast<float>(m_pTGAInfo->height * tileHeight)));
    return true;
}

bool CCTileMapAtlas::loadMapFile(const char* mapFile) {
    if (!mapFile)
        return false;
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(mapFile);
    CCTGAImage* image = tgaLoad(path.c_str());
    if (!image) {
        CCLog("CCTileMapAtlas: cannot read the map %s", mapFile);
        return false;
    }
    // Cells are read as three bytes each: other depths would be read out of step and past the end.
    if (image->status != TGA_OK || image->pixelDepth != 24 || !image->imageData) {
        CCLog("CCTileMapAtlas: the map %s is not a 24-bit TGA picture", mapFile);
        tgaDestroy(image);
        return false;
    }
    const unsigned long cells = static_cast<unsigned long>(image->width) * image->height;
    if (cells > kMaxMapCells) {
        CCLog("CCTileMapAtlas: the map %s has %u x %u cells, past the %lu a map holds", mapFile,
              static_cast<unsigned int>(image->width), static_cast<unsigned int>(image->height),
              kMaxMapCells);
        tgaDestroy(image);
        return false;
    }
    // The old picture is given up only after the new one has passed every check, so a failed load
    // leaves the current map in place.
    if (m_pTGAInfo)
        tgaDestroy(m_pTGAInfo);
    m_pTGAInfo = image;
    return true;
}

void CCTileMapAtlas::countItemsToRender() {
    m_nItemsToRender = 0;
    const ccColor3B* cells = reinterpret_cast<const ccColor3B*>(m_pTGAInfo->imageData);
    const unsigned int count = static_cast<unsigned int>(m_pTGAInfo->width) * m_pTGAInfo->height;
    for (unsigned int i = 0; i < count; ++i) {
        if (cells[i].r != 0)
            ++m_nItemsToRender;
    }
}

ccColor3B* CCTileMapAtlas::cellAt(const CCPoint& position) {
    if (!m_pTGAInfo || !m_pTGAInfo->imageData)
        return nullptr;
    // Written as a negated "inside" test so that NaN coordinates, which fail every comparison, are
    // rejected too. It also has to precede the casts below, as converting a negative float to
    // unsigned is undefined.
    if (!(position.x >= 0.0f && position.y >= 0.0f && position.x < m_pTGAInfo->width &&
          position.y < m_pTGAInfo->height)) {
        return nullptr;
    }
    // Fractions are cut off: in a map 10 cells wide, position (2.7, 1.2) gives 2 + 1 * 10 = 12.
    const unsigned int index =
        static_cast<unsigned int>(position.x) + static_cast<unsigned int>(position.y) * m_pTGAInfo->width;
    return reinterpret_cast<ccColor3B*>(m_pTGAInfo->imageData) + index;
}

ccColor3B CCTileMapAtlas::tileAt(const CCPoint& position) {
    const ccColor3B* cell = cellAt(position);
    return cell ? *cell : ccColor3B{0, 0, 0};
}

void CCTileMapAtlas::setTile(const ccColor3B& tile, const CCPoint& position) {
    ccColor3B* cell = cellAt(position);
    // An empty cell was given no quad when the map was laid out, so there is nothing to redraw for
    // it.
    if (!cell || cell->r == 0 || !m_pPosToAtlasIndex)
        return;
    *cell = tile;
    CCInteger* index = dynamic_cast<CCInteger*>(m_pPosToAtlasIndex->objectForKey(
        cellKey(static_cast<int>(position.x), static_cast<int>(position.y))));
    if (!index)
        return;
    updateAtlasValueAt(position, tile, static_cast<unsigned int>(index->getValue()));
}

void CCTileMapAtlas::releaseMap() {
    if (m_pTGAInfo)
        tgaDestroy(m_pTGAInfo);
    // Cleared because the destructor and cellAt both test this pointer; a stale one would be freed
    // twice or read after being freed.
    m_pTGAInfo = nullptr;
    CC_SAFE_RELEASE_NULL(m_pPosToAtlasIndex);
}

void CCTileMapAtlas::updateAtlasValues() {
    if (!m_pTGAInfo || !m_pPosToAtlasIndex)
        return;
    int total = 0;
    const ccColor3B* cells = reinterpret_cast<const ccColor3B*>(m_pTGAInfo->imageData);
    // Quad numbers follow this column-first order. In a 2 x 2 map where only (0,1) is empty, (0,0)
    // gets quad 0, (1,0) quad 1 and (1,1) quad 2.
    for (int x = 0; x < m_pTGAInfo->width; ++x) {
        for (int y = 0; y < m_pTGAInfo->height; ++y) {
            // Keeps quad numbers within the count the atlas was sized for.
            if (total >= m_nItemsToRender)
                continue;
            const ccColor3B value = cells[x + y * m_pTGAInfo->width];
            if (value.r == 0)
                continue;
            updateAtlasValueAt(CCPoint(static_cast<float>(x), static_cast<float>(y)), value,
                               static_cast<unsigned int>(total));
            m_pPosToAtlasIndex->setObject(CCInteger::create(total), cellKey(x, y));
            ++total;
        }
    }
}

void CCTileMapAtlas::updateAtlasValueAt(const CCPoint& pos, const ccColor3B& value, unsigned int index) {
    CCTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    if (!texture || m_uItemsPerRow == 0 || index >= m_pTextureAtlas->getCapacity())
        return;
    const int x = static_cast<int>(pos.x);
    const int y = static_cast<int>(pos.y);
    // The red byte numbers the tiles row by row: with 8 tiles per row, value 10 is row 1, column
    // 2.
    const unsigned int row = value.r / m_uItemsPerRow;
    const unsigned int col = value.r % m_uItemsPerRow;

    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Tile sizes are scaled up to pixels to match the texture's size. A 32-unit tile at scale 2 is
    // 64 pixels, so column 2 of a 512-pixel texture spans 128/512 = 0.25 to 0.375.
    const float itemWidthInPixels = static_cast<float>(m_uItemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(m_uItemHeight) * scale;
    const float left = static_cast<float>(col) * itemWidthInPixels / textureWide;
    const float right = left + itemWidthInPixels / textureWide;
    const float top = static_cast<float>(row) * itemHeightInPixels / textureHigh;
    const float bottom = top + itemHeightInPixels / textureHigh;

    // Written in place in the atlas's array; the capacity test above keeps the index inside it.
    ccV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[index];
    quad.tl.texCoords = {left, top};
    quad.tr.texCoords = {right, top};
    quad.bl.texCoords = {left, bottom};
    quad.br.texCoords = {right, bottom};

    const unsigned int w = m_uItemWidth;
    const unsigned int h = m_uItemHeight;
    const unsigned int ux = static_cast<unsigned int>(x);
    const unsigned int uy = static_cast<unsigned int>(y);
    // Vertices grow upward while texture rows grow downward. With 32 x 32 tiles, cell (3,2) covers
    // x 96 to 128 and y 64 to 96.
    quad.bl.vertices = {static_cast<float>(ux * w), static_cast<float>(uy * h), 0.0f};
    quad.br.vertices = {static_cast<float>(ux * w + w), static_cast<float>(uy * h), 0.0f};
    quad.tl.vertices = {static_cast<float>(ux * w), static_cast<float>(uy * h + h), 0.0f};
    quad.tr.vertices = {static_cast<float>(ux * w + w), static_cast<float>(uy * h + h), 0.0f};

    // The tint comes from the node, not the cell: the cell's green and blue bytes play no part in
    // drawing.
    const ccColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b,
                             m_cDisplayedOpacity};
    quad.tl.colors = color;
    quad.tr.colors = color;
    quad.bl.colors = color;
    quad.br.colors = color;

    m_pTextureAtlas->setDirty(true);
    // Extends the drawn range just far enough to include this quad. Quad 4 with 4 in use adds one;
    // rewriting quad 2 of 5 adds none.
    const unsigned int totalQuads = m_pTextureAtlas->getTotalQuads();
    if (index + 1 > totalQuads)
        m_pTextureAtlas->increaseTotalQuadsWith(index + 1 - totalQuads);
}

} // namespace engine
