/*
 * Draws a tile layer as one batch of quads, one per non-empty cell, without a sprite object for
 * each tile. m_pTiles holds the cell values row by row, and m_atlasIndexArray lists, in ascending
 * order, the cell that each quad draws, so a binary search turns a cell into its quad. create only
 * sets the layer up; setupTiles then has to run to make the quads. Later edits must keep the grid,
 * the index array, the atlas and the atlas indices of the sprites made by tileAt in step.
 * releaseMap ends editing and leaves the drawn quads.
 */
#include "tilemap_parallax_nodes/CCTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

CCTMXLayer::~CCTMXLayer() {
    CC_SAFE_RELEASE(m_pTileSet);
    CC_SAFE_RELEASE(m_pReusedTile);
    CC_SAFE_RELEASE(m_pProperties);
    m_atlasIndexArray.clear();
    // The array came from layerInfo as a bare pointer and is freed here with free, so it must have
    // been made by malloc.
    std::free(m_pTiles);
    m_pTiles = nullptr;
}

CCTMXLayer* CCTMXLayer::create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                               CCTMXMapInfo* mapInfo) {
    CCTMXLayer* layer = new CCTMXLayer();
    if (layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool CCTMXLayer::initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                                     CCTMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo)
        return false;
    const CCSize size = layerInfo->m_tLayerSize;
    CCTexture2D* texture = nullptr;
    if (tilesetInfo) {
        texture = CCTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sSourceImage.c_str());
        if (!texture) {
            CCLog("TMX: layer \"%s\" cannot load its tileset image \"%s\"", layerInfo->m_sName.c_str(),
                  tilesetInfo->m_sSourceImage.c_str());
            return false;
        }
    } else {
        // An empty layer draws nothing: an empty texture keeps the batch node whole.
        texture = new CCTexture2D();
        texture->autorelease();
    }
    const float cells = size.width * size.height;
    // Reckons with about a third of the cells being filled: 100 by 100 cells give 10000 * 0.35 + 1
    // = 3501 quads.
    const float capacityF = cells * 0.35f + 1.0f;
    // Casting NaN, infinity or an out-of-range float to unsigned is undefined, so such sizes fall
    // back to 1.
    const unsigned int capacity = std::isfinite(capacityF) && capacityF > 0.0f && capacityF < 16777216.0f
                                      ? static_cast<unsigned int>(capacityF)
                                      : 1;
    if (!CCSpriteBatchNode::initWithTexture(texture, capacity))
        return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = size;
    m_pTiles = layerInfo->m_pTiles;
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    setProperties(CCDictionary::createWithDictionary(layerInfo->getProperties()));
    m_fContentScaleFactor = CCDirector::sharedDirector()->getContentScaleFactor();
    setTileSet(tilesetInfo);

    // Tile size and orientation must be set before calculateLayerOffset, which reads both.
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    const CCPoint offset = calculateLayerOffset(layerInfo->m_tOffset);
    setPosition(CCPoint(offset.x / m_fContentScaleFactor, offset.y / m_fContentScaleFactor));
    m_atlasIndexArray.clear();
    m_atlasIndexArray.reserve(std::min(static_cast<size_t>(capacity), static_cast<size_t>(1) << 20));
    // Opens the layer to cell access: cellIndexFor refuses every position while this is false.
    m_bHasIndex = true;
    setContentSize(CCSize(m_tLayerSize.width * m_tMapTileSize.width / m_fContentScaleFactor,
                          m_tLayerSize.height * m_tMapTileSize.height / m_fContentScaleFactor));
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

void CCTMXLayer::setTileSet(CCTMXTilesetInfo* tileSet) {
    ccSetRetained(m_pTileSet, tileSet);
}

void CCTMXLayer::setProperties(CCDictionary* properties) {
    ccSetRetained(m_pProperties, properties);
}

// Turns an offset in tiles into pixels. y is negated because map rows count downwards and node
// coordinates upwards: ortho (2, 3) with 32 by 32 tiles gives (64, -96), iso (2, 1) with 64 by 32
// tiles gives (32, -48).
CCPoint CCTMXLayer::calculateLayerOffset(const CCPoint& offset) {
    const float tw = m_tMapTileSize.width;
    const float th = m_tMapTileSize.height;
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        return CCPoint(offset.x * tw, -offset.y * th);
    case CCTMXOrientationIso:
        return CCPoint(tw / 2 * (offset.x - offset.y), th / 2 * (-offset.x - offset.y));
    default:
        return CCPoint(0, 0);
    }
}

void CCTMXLayer::setupTiles() {
    CCTexture2D* texture = m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
    if (m_pTileSet && texture) {
        m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
        texture->setAliasTexParameters();
    }
    // Runs before the first tile is placed, because vertexZForPos reads the depth settings it
    // makes.
    parseInternalProperties();
    if (!m_pTiles)
        return;
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int height = static_cast<unsigned int>(m_tLayerSize.height);
    // Going row by row, the cell numbers only rise, so appendTileForGID can push them at the end
    // and the array stays sorted. A second call would append the same cells again and break that
    // order.
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            const unsigned int gid = m_pTiles[x + width * y];
            if (gid != 0) {
                appendTileForGID(gid, CCPoint(static_cast<float>(x), static_cast<float>(y)));
                m_uMinGID = std::min(m_uMinGID, gid);
                m_uMaxGID = std::max(m_uMaxGID, gid);
            }
        }
    }
}

// After this, tileAt gives null, tileGIDAt gives 0 and setTileGID does nothing, since cellIndexFor
// fails; the quads in the atlas are not touched.
void CCTMXLayer::releaseMap() {
    std::free(m_pTiles);
    m_pTiles = nullptr;
    m_atlasIndexArray.clear();
    m_atlasIndexArray.shrink_to_fit();
    m_bHasIndex = false;
}

void CCTMXLayer::parseInternalProperties() {
    CCString* vertexZ = propertyNamed("cc_vertexz");
    if (!vertexZ)
        return;
    if (std::string(vertexZ->getCString()) == "automatic") {
        m_bUseAutomaticVertexZ = true;
        CCGLProgram* program =
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
        if (program) {
            setShaderProgram(program);
            CCString* alpha = propertyNamed("cc_alpha_func");
            const float alphaValue = alpha ? alpha->floatValue() : 0.0f;
            const GLint location = glGetUniformLocation(program->getProgram(), "CC_alpha_value");
            // glUniform calls act on the program in use, so it is made current before the value is
            // set.
            program->use();
            program->setUniformLocationWith1f(location, alphaValue);
        }
    } else {
        // A depth, not a bit pattern: past int's range it holds rather than flipping its sign.
        m_nVertexZvalue = ccParseHeld<int>(vertexZ->getCString(), 0);
    }
}

// Automatic depth rises towards the bottom of the map. On a 10 by 10 layer, iso (3, 4) gives -(20
// - 7) = -13, ortho row 4 gives -6 and the last ortho row -1.
float CCTMXLayer::vertexZForPos(const CCPoint& pos) {
    if (!m_bUseAutomaticVertexZ)
        return static_cast<float>(m_nVertexZvalue);
    switch (m_uLayerOrientation) {
    case CCTMXOrientationIso: {
        const unsigned int maxVal = static_cast<unsigned int>(m_tLayerSize.width + m_tLayerSize.height);
        return static_cast<float>(static_cast<int>(-(static_cast<float>(maxVal) - (pos.x + pos.y))));
    }
    case CCTMXOrientationOrtho:
        return static_cast<float>(static_cast<int>(-(m_tLayerSize.height - pos.y)));
    default:
        return 0.0f;
    }
}

bool CCTMXLayer::cellIndexFor(const CCPoint& pos, unsigned int* z) const {
    if (!m_pTiles || !m_bHasIndex)
        return false;
    // Written as a negated conjunction so that NaN fails as well. It also keeps the index below
    // inside the grid.
    if (!(pos.x >= 0.0f && pos.y >= 0.0f && pos.x < m_tLayerSize.width && pos.y < m_tLayerSize.height))
        return false;
    // Fractions are cut off: (3.7, 2) in a layer 10 wide is cell 23.
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    *z = static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y) * width;
    return true;
}

// Gives a tile's lower left corner, divided by the content scale. H - y - 1 flips the rows: in an
// ortho layer 10 high with 32 pixel tiles, (2, 3) lies at (64, 192) pixels, or (32, 96) at scale
// 2.
CCPoint CCTMXLayer::positionAt(const CCPoint& pos) {
    const float tw = m_tMapTileSize.width;
    const float th = m_tMapTileSize.height;
    const float W = m_tLayerSize.width;
    const float H = m_tLayerSize.height;
    CCPoint ret(0, 0);
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        ret = CCPoint(pos.x * tw, (H - pos.y - 1) * th);
        break;
    case CCTMXOrientationIso:
        // In a 10 by 10 layer with 64 by 32 tiles, (0, 0) is the top at (288, 288) and (9, 9) the
        // bottom at (288, 0).
        ret = CCPoint(tw / 2 * (W + pos.x - pos.y - 1), th / 2 * (H * 2 - pos.x - pos.y - 2));
        break;
    case CCTMXOrientationHex: {
        // Odd columns sit half a tile lower.
        const float diffY = static_cast<int>(pos.x) % 2 == 1 ? -th / 2 : 0.0f;
        // Columns overlap by a quarter of the tile width, so with 40 pixel tiles column 1 starts
        // at 30.
        ret = CCPoint(pos.x * tw * 3 / 4, (H - pos.y - 1) * th + diffY);
        break;
    }
    default:
        break;
    }
    return CCPoint(ret.x / m_fContentScaleFactor, ret.y / m_fContentScaleFactor);
}

// Null when there are no properties, the key is absent or its value is not a CCString, so callers
// need a single test.
CCString* CCTMXLayer::propertyNamed(const char* propertyName) {
    if (!m_pProperties || !propertyName)
        return nullptr;
    return dynamic_cast<CCString*>(m_pProperties->objectForKey(std::string(propertyName)));
}

CCRect CCTMXLayer::tileRectForGID(unsigned int gid) {
    CCRect rect = m_pTileSet ? m_pTileSet->rectForGID(gid) : CCRect();
    const float s = m_fContentScaleFactor;
    return CCRect(rect.origin.x / s, rect.origin.y / s, rect.size.width / s, rect.size.height / s);
}

// One sprite writes the quads of all cells that have no sprite of their own. It is taken off the
// batch while its rect changes and put back after. It still carries the flips and rotation of the
// last tile, so setupTileSprite has to follow.
CCSprite* CCTMXLayer::reusedTileWithRect(const CCRect& rect) {
    if (!m_pReusedTile) {
        m_pReusedTile = new CCSprite();
        m_pReusedTile->initWithTexture(m_pobTextureAtlas->getTexture(), rect, false);
    } else {
        m_pReusedTile->setBatchNode(nullptr);
        m_pReusedTile->setTextureRect(rect, false, rect.size);
    }
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

void CCTMXLayer::setupTileSprite(CCSprite* sprite, const CCPoint& pos, unsigned int gid) {
    sprite->setPosition(positionAt(pos));
    sprite->setVertexZ(vertexZForPos(pos));
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    sprite->setAnchorPoint(CCPoint(0, 0));

    if (gid & kCCTMXTileDiagonalFlag) {
        // Flipped across the diagonal: a quarter turn about the centre, mirrored as the other bits say.
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        const CCPoint p = positionAt(pos);
        const CCSize& size = sprite->getContentSize();
        // A quarter turn swaps the sides, so the half sizes are swapped too: a 32 by 16 tile then
        // covers 16 by 32 around p + (8, 16), and its lower left corner lands on p.
        sprite->setPosition(CCPoint(p.x + size.height / 2, p.y + size.width / 2));
        const unsigned int flags = gid & (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag);
        if (flags == kCCTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else if (flags == kCCTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flags == (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag)) {
            sprite->setRotation(90.0f);
            sprite->setFlipX(true);
        } else {
            sprite->setRotation(270.0f);
            sprite->setFlipX(true);
        }
    } else {
        if (gid & kCCTMXTileHorizontalFlag)
            sprite->setFlipX(true);
        if (gid & kCCTMXTileVerticalFlag)
            sprite->setFlipY(true);
    }
}

// For a cell beyond all those already in the array: it adds at the end without a search.
void CCTMXLayer::appendTileForGID(unsigned int gid, const CCPoint& pos) {
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int z = static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y) * width;
    CCSprite* tile = reusedTileWithRect(tileRectForGID(gid));
    setupTileSprite(tile, pos, gid);
    const unsigned int index = static_cast<unsigned int>(m_atlasIndexArray.size());
    insertSpriteQuad(tile, index);
    m_atlasIndexArray.push_back(z);
}

// For a cell that has a quad: with [2, 5, 9], cell 5 gives 1. An absent cell gives the place of
// the next larger one, or the size, so the result does not prove that the cell is there.
unsigned int CCTMXLayer::atlasIndexForExistingZ(unsigned int z) const {
    auto it = std::lower_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    return static_cast<unsigned int>(it - m_atlasIndexArray.begin());
}

// The place where a new cell keeps the array sorted: with [2, 5, 9], cell 6 gives 2.
unsigned int CCTMXLayer::atlasIndexForNewZ(unsigned int z) const {
    auto it = std::upper_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    return static_cast<unsigned int>(it - m_atlasIndexArray.begin());
}

// Keeps child sprites on their own quads after a quad was put in or taken out: with fromIndex 2
// and delta 1, a sprite on 3 moves to 4 and one on 1 stays.
void CCTMXLayer::shiftTileSprites(unsigned int fromIndex, int delta) {
    if (!m_pChildren)
        return;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        CCSprite* sprite = dynamic_cast<CCSprite*>(m_pChildren->objectAtIndex(i));
        if (!sprite)
            break;
        const unsigned int ai = sprite->getAtlasIndex();
        if (ai >= fromIndex)
            sprite->setAtlasIndex(static_cast<unsigned int>(static_cast<int>(ai) + delta));
    }
}

// Makes a sprite for a cell on demand and lets it take over the quad the cell already has. The
// cell index is its tag, so the next call finds the same sprite.
CCSprite* CCTMXLayer::tileAt(const CCPoint& pos) {
    unsigned int z = 0;
    if (!cellIndexFor(pos, &z))
        return nullptr;
    const unsigned int gid = m_pTiles[z] & kCCFlippedMask;
    if (gid == 0)
        return nullptr;
    if (CCSprite* existing = dynamic_cast<CCSprite*>(getChildByTag(static_cast<int>(z))))
        return existing;

    const CCRect rect = tileRectForGID(gid);
    CCSprite* tile = new CCSprite();
    tile->initWithTexture(getTexture(), rect);
    tile->setBatchNode(this);
    tile->setPosition(positionAt(pos));
    tile->setVertexZ(vertexZForPos(pos));
    tile->setAnchorPoint(CCPoint(0, 0));
    tile->setOpacity(m_cOpacity);
    addChildWithoutQuad(tile, atlasIndexForExistingZ(z), static_cast<int>(z));
    // The layer's child list holds the sprite now; the caller gets a pointer it does not own.
    tile->release();
    return tile;
}

unsigned int CCTMXLayer::tileGIDAt(const CCPoint& pos) {
    return tileGIDAt(pos, nullptr);
}

// Splits the stored value into tile number and flip bits. 0 stands for an empty cell as well as
// for one outside the layer or after releaseMap.
unsigned int CCTMXLayer::tileGIDAt(const CCPoint& pos, unsigned int* flags) {
    unsigned int z = 0;
    if (!cellIndexFor(pos, &z)) {
        if (flags)
            *flags = 0;
        return 0;
    }
    const unsigned int value = m_pTiles[z];
    if (flags)
        *flags = value & kCCFlipedAll;
    return value & kCCFlippedMask;
}

void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& pos) {
    setTileGID(gid, pos, 0);
}

// Picks the smallest change: nothing if number and flips are the same, removal for 0, a new quad
// for an empty cell, a changed sprite if tileAt made one, else the quad rewritten in place.
void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& pos, unsigned int flags) {
    unsigned int z = 0;
    if (!cellIndexFor(pos, &z))
        return;
    gid &= kCCFlippedMask;
    flags &= kCCFlipedAll;
    if (gid != 0 && (!m_pTileSet || gid < m_pTileSet->m_uFirstGid)) {
        CCLog("TMX: layer \"%s\" has no tile %u", m_sLayerName.c_str(), gid);
        return;
    }
    const unsigned int current = m_pTiles[z];
    if (gid == (current & kCCFlippedMask) && flags == (current & kCCFlipedAll))
        return;
    const unsigned int value = gid | flags;
    if (gid == 0) {
        removeTileAt(pos);
    } else if ((current & kCCFlippedMask) == 0) {
        insertTileForGID(value, pos);
    } else if (CCSprite* sprite = dynamic_cast<CCSprite*>(getChildByTag(static_cast<int>(z)))) {
        const CCRect rect = tileRectForGID(gid);
        sprite->setTextureRect(rect, false, rect.size);
        if (flags != 0)
            setupTileSprite(sprite, pos, value);
        m_pTiles[z] = value;
    } else {
        updateTileForGID(value, pos);
    }
}

void CCTMXLayer::insertTileForGID(unsigned int gid, const CCPoint& pos) {
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int z = static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y) * width;
    CCSprite* tile = reusedTileWithRect(tileRectForGID(gid & kCCFlippedMask));
    setupTileSprite(tile, pos, gid);
    const unsigned int index = atlasIndexForNewZ(z);
    // The grid and the array change only once the quad is in the atlas, so a failed growth leaves
    // them as they were.
    const unsigned int before = m_pobTextureAtlas->getTotalQuads();
    insertSpriteQuad(tile, index);
    if (m_pobTextureAtlas->getTotalQuads() == before)
        return; // the atlas could not grow
    m_atlasIndexArray.insert(m_atlasIndexArray.begin() + index, z);
    // Tile sprites keep their own quads: every one past the new quad moves up by one.
    shiftTileSprites(index, 1);
    m_pTiles[z] = gid;
}

void CCTMXLayer::updateTileForGID(unsigned int gid, const CCPoint& pos) {
    const unsigned int width = static_cast<unsigned int>(m_tLayerSize.width);
    const unsigned int z = static_cast<unsigned int>(pos.x) + static_cast<unsigned int>(pos.y) * width;
    CCSprite* tile = reusedTileWithRect(tileRectForGID(gid & kCCFlippedMask));
    setupTileSprite(tile, pos, gid);
    // The shared sprite borrows the cell's index and, being dirty, writes its quad there on
    // updateTransform; no other quad moves.
    tile->setAtlasIndex(atlasIndexForExistingZ(z));
    tile->setDirty(true);
    tile->updateTransform();
    m_pTiles[z] = gid;
}

void CCTMXLayer::removeTileAt(const CCPoint& pos) {
    unsigned int z = 0;
    if (!cellIndexFor(pos, &z))
        return;
    if ((m_pTiles[z] & kCCFlippedMask) == 0)
        return;
    const unsigned int index = atlasIndexForExistingZ(z);
    m_pTiles[z] = 0;
    if (index < m_atlasIndexArray.size())
        m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(getChildByTag(static_cast<int>(z)))) {
        // Calls the base class directly: the array entry is gone already, and this class's
        // removeChild would take the cell now at that index for the sprite's and clear it.
        CCSpriteBatchNode::removeChild(sprite, true);
    } else {
        // No sprite stands for this cell, so its quad is removed by hand and the sprites behind it
        // move down by one.
        if (index < m_pobTextureAtlas->getTotalQuads())
            m_pobTextureAtlas->removeQuadAtIndex(index);
        shiftTileSprites(index, -1);
    }
}

void CCTMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    // One by one, so that every tile sprite's cell and quad go with it.
    while (m_pChildren && m_pChildren->count() > 0) {
        CCNode* child = static_cast<CCNode*>(m_pChildren->lastObject());
        const unsigned int before = m_pChildren->count();
        removeChild(child, cleanup);
        // removeChild ignores children that are not sprites; without this call the loop would
        // never end.
        if (m_pChildren->count() == before)
            CCSpriteBatchNode::removeChild(child, cleanup);
    }
}

void CCTMXLayer::removeChild(CCNode* child, bool cleanup) {
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite)
        return;
    if (!m_pChildren || !m_pChildren->containsObject(sprite))
        return;
    const unsigned int index = sprite->getAtlasIndex();
    // The atlas index leads through the array to the sprite's cell, which becomes empty. After
    // releaseMap m_pTiles is null and only the base class removal is left.
    if (m_pTiles && index < m_atlasIndexArray.size()) {
        m_pTiles[m_atlasIndexArray[index]] = 0;
        m_atlasIndexArray.erase(m_atlasIndexArray.begin() + index);
    }
    CCSpriteBatchNode::removeChild(sprite, cleanup);
}

} // namespace engine
