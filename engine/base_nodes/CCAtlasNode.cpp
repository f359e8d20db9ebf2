/*
 * Draws quads of a texture atlas with one uniform colour, after cutting the texture into a grid of
 * equal tiles. Both create and initWithTileFile end in initWithTexture, which builds the atlas
 * first, because the blend mode, the opacity mode and the tile counts are all read from its
 * texture. For a texture with premultiplied alpha the colour is scaled by the opacity before it
 * reaches the base class, and the unscaled one is kept aside for getColor and later opacity
 * changes.
 */
#include "base_nodes/CCAtlasNode.h"

#include <algorithm>

#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

CCAtlasNode::CCAtlasNode() = default;

CCAtlasNode::~CCAtlasNode() {
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

CCAtlasNode* CCAtlasNode::create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender) {
    CCAtlasNode* node = new CCAtlasNode();
    if (node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCAtlasNode::initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                   unsigned int itemsToRender) {
    // A null path becomes a null texture, which initWithTexture turns down, so both kinds of
    // failure leave by the same route.
    CCTexture2D* texture = tile ? CCTextureCache::sharedTextureCache()->addImage(tile) : nullptr;
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool CCAtlasNode::initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender) {
    if (!texture || tileWidth == 0 || tileHeight == 0) {
        return false;
    }
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = ccWHITE;
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    // The old atlas is let go only once the new one is ready, so a failed atlas set-up leaves the
    // previous one in place.
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    // Tile counts can still be 0 for a tile larger than the texture: a width of 64 / 100 truncates
    // to 0.
    if (m_uItemsPerRow == 0 || m_uItemsPerColumn == 0) {
        return false;
    }
    m_uQuadsToDraw = itemsToRender;

    CCGLProgram* program =
        CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor);
    setShaderProgram(program);
    m_nUniformColor = program ? program->getUniformLocationForName("u_color") : -1;
    return true;
}

void CCAtlasNode::calculateMaxItems() {
    CCTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    if (!texture || m_uItemWidth == 0 || m_uItemHeight == 0) {
        m_uItemsPerRow = m_uItemsPerColumn = 0;
        return;
    }
    const CCSize size =
        m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // Truncation drops a partial tile at the edge: a height of 100 with tiles of 32 gives 3 rows,
    // and the last 4 units are unused.
    m_uItemsPerColumn = static_cast<unsigned int>(size.height / static_cast<float>(m_uItemHeight));
    m_uItemsPerRow = static_cast<unsigned int>(size.width / static_cast<float>(m_uItemWidth));
}

void CCAtlasNode::updateBlendFunc() {
    CCTexture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha()) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

void CCAtlasNode::updateOpacityModifyRGB() {
    CCTexture2D* texture = getTexture();
    m_bIsOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void CCAtlasNode::setTextureAtlas(CCTextureAtlas* textureAtlas) {
    // Retained before the old one is released, so that passing the current atlas again cannot
    // destroy it in between.
    CC_SAFE_RETAIN(textureAtlas);
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = textureAtlas;
}

CCTexture2D* CCAtlasNode::getTexture() {
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCAtlasNode::setTexture(CCTexture2D* texture) {
    if (!m_pTextureAtlas) {
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

void CCAtlasNode::setColor(const ccColor3B& color) {
    ccColor3B tmp = color;
    m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB) {
        // Widened to unsigned int, so the product does not wrap in a byte. A channel of 200 at
        // opacity 128 becomes 25600 / 255 = 100.
        const unsigned int opacity = m_cDisplayedOpacity;
        tmp.r = static_cast<GLubyte>(tmp.r * opacity / 255);
        tmp.g = static_cast<GLubyte>(tmp.g * opacity / 255);
        tmp.b = static_cast<GLubyte>(tmp.b * opacity / 255);
    }
    CCNodeRGBA::setColor(tmp);
}

const ccColor3B& CCAtlasNode::getColor() {
    if (m_bIsOpacityModifyRGB) {
        return m_tColorUnmodified;
    }
    return CCNodeRGBA::getColor();
}

void CCAtlasNode::setOpacity(GLubyte opacity) {
    // The base class takes the opacity first because setColor scales by m_cDisplayedOpacity.
    // Starting again from the unmodified colour keeps rounding losses from adding up over repeated
    // fades.
    CCNodeRGBA::setOpacity(opacity);
    if (m_bIsOpacityModifyRGB) {
        setColor(m_tColorUnmodified);
    }
}

void CCAtlasNode::setOpacityModifyRGB(bool bValue) {
    // Read before the flag changes, since getColor picks its source by that flag. It is a copy
    // because getColor may return a reference to m_tColorUnmodified, which setColor writes.
    const ccColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = bValue;
    setColor(oldColor);
}

void CCAtlasNode::draw() {
    CCGLProgram* program = getShaderProgram();
    if (!program || !m_pTextureAtlas) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    program->use();
    program->setUniformsForBuiltins();
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The shader takes channels from 0 to 1, so a byte of 255 becomes 1.0 and 51 becomes 0.2.
    const GLfloat colors[4] = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                               m_tDisplayedColor.b / 255.0f, m_cDisplayedOpacity / 255.0f};
    program->setUniformLocationWith4fv(m_nUniformColor, colors, 1);
    // Never more than the atlas holds, whatever a caller set.
    m_pTextureAtlas->drawNumberOfQuads(std::min(m_uQuadsToDraw, m_pTextureAtlas->getCapacity()), 0);
}

} // namespace engine
