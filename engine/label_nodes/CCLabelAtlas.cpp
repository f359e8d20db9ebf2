/*
 * Builds one textured quad per byte of a string from an image divided into equal cells. The create
 * functions lead to the initWithString overload that takes a texture; initWithFntFile first reads
 * the image name, cell size and start character from a property list. setString then makes room in
 * the atlas, stores the text and has updateAtlasValues write the quads. Cell sizes are held in
 * points and converted to pixels only for texture coordinates.
 */
#include "label_nodes/CCLabelAtlas.h"

#include <algorithm>
#include <cstring>

#include "CCDirector.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/CCDataFilePath.h"
#include "support/CCPlistValues.h"
#include "support/ccUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

CCLabelAtlas::CCLabelAtlas() : m_sString("") {}

CCLabelAtlas::~CCLabelAtlas() {
    m_sString.clear();
    m_sString.shrink_to_fit();
}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap) {
    CCLabelAtlas* label = new CCLabelAtlas();
    if (label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CCLabelAtlas* CCLabelAtlas::create(const char* string, const char* fntFile) {
    CCLabelAtlas* label = new CCLabelAtlas();
    if (label->initWithFntFile(string, fntFile)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool CCLabelAtlas::initWithString(const char* string, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    // A null file name yields a null texture, which the other overload turns into a plain false.
    CCTexture2D* texture =
        charMapFile ? CCTextureCache::sharedTextureCache()->addImage(charMapFile) : nullptr;
    return initWithString(string, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithString(const char* string, CCTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap) {
    if (!texture) {
        return false;
    }
    // The text length is the initial atlas capacity, so setString normally has room for the first
    // text.
    const unsigned int length = string ? static_cast<unsigned int>(std::strlen(string)) : 0;
    if (!initWithTexture(texture, itemWidth, itemHeight, length)) {
        return false;
    }
    // This must come before setString, which computes every cell relative to the start character.
    // The cast keeps the low byte: 300 becomes 44.
    m_uMapStartChar = static_cast<unsigned char>(startCharMap);
    setString(string);
    return true;
}

bool CCLabelAtlas::initWithFntFile(const char* string, const char* fntFile) {
    if (!fntFile) {
        return false;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    CCDictionary* dict = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(fullPath);
    if (!dict) {
        return false;
    }
    CCString* textureName = plist::stringAt(dict, "textureFilename");
    CCString* width = plist::stringAt(dict, "itemWidth");
    CCString* height = plist::stringAt(dict, "itemHeight");
    CCString* firstChar = plist::stringAt(dict, "firstChar");
    bool ok = textureName && width && height && firstChar;
    std::string image;
    unsigned int itemWidth = 0;
    unsigned int itemHeight = 0;
    unsigned char start = 0;
    if (ok) {
        image = ccDataFilePath(textureName->getCString(), fullPath.c_str());
        // Sizes are given in pixels; cells are kept in points.
        const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
        // 32 pixels at a content scale of 2 become a cell of 16 points.
        const float w = static_cast<float>(width->intValue()) / scale;
        const float h = static_cast<float>(height->intValue()) / scale;
        // The first character is a byte: a number past one names no character of the map.
        const int first = firstChar->intValue();
        // Requiring at least 1 keeps the truncated cell size from becoming 0.
        ok = !image.empty() && w >= 1.0f && h >= 1.0f && first >= 0 && first <= 255;
        if (ok) {
            // Below a content scale of 1 a size near the int limit passes the unsigned one: it saturates.
            itemWidth = ccTruncateTo<unsigned int>(w, 0u);
            itemHeight = ccTruncateTo<unsigned int>(h, 0u);
            start = static_cast<unsigned char>(first);
        }
    }
    // The strings read above belong to the dictionary, so whatever is needed later has been copied
    // into locals by now.
    dict->release();
    if (!ok) {
        CCLog("the character map %s lacks a usable texture name, cell size or first character (0-255)",
              fntFile);
        return false;
    }
    // An image that fails to load arrives as a null texture and makes the call return false.
    return initWithString(string, CCTextureCache::sharedTextureCache()->addImage(image.c_str()), itemWidth,
                          itemHeight, start);
}

void CCLabelAtlas::setString(const char* label) {
    const char* text = label ? label : "";
    unsigned int length = static_cast<unsigned int>(std::strlen(text));
    // Room has to be made before updateAtlasValues, which writes no more quads than the capacity
    // allows.
    if (m_pTextureAtlas && length > m_pTextureAtlas->getTotalQuads()) {
        m_pTextureAtlas->resizeCapacity(length);
    }
    m_sString = text;
    updateAtlasValues();

    // The size covers the whole text even if fewer quads can be drawn: 5 bytes with 16-point cells
    // are 80 points wide.
    setContentSize(CCSize(static_cast<float>(length * m_uItemWidth), static_cast<float>(m_uItemHeight)));
    // A failed resize leaves fewer quads than bytes: draw only what the atlas holds.
    if (m_pTextureAtlas) {
        length = std::min(length, m_pTextureAtlas->getCapacity());
    }
    m_uQuadsToDraw = length;
}

void CCLabelAtlas::updateAtlasValues() {
    CCTexture2D* texture = getTexture();
    // A row count of 0 would make the division and remainder below undefined.
    if (!m_pTextureAtlas || !texture || m_uItemsPerRow == 0) {
        return;
    }
    const unsigned int n =
        std::min(static_cast<unsigned int>(m_sString.size()), m_pTextureAtlas->getCapacity());
    ccV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    if (n == 0 || !quads) {
        return;
    }

    float itemWidthInPixels = static_cast<float>(m_uItemWidth);
    float itemHeightInPixels = static_cast<float>(m_uItemHeight);
    // Cells go back to pixels here because the texture is measured in pixels; the vertices keep
    // using points.
    if (!m_bIgnoreContentScaleFactor) {
        const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
        itemWidthInPixels *= scale;
        itemHeightInPixels *= scale;
    }
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    if (textureWide <= 0.0f || textureHigh <= 0.0f) {
        return;
    }
    const float itemWidth = static_cast<float>(m_uItemWidth);
    const float itemHeight = static_cast<float>(m_uItemHeight);
    const ccColor4B color = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b,
                             m_cDisplayedOpacity};

    for (unsigned int i = 0; i < n; ++i) {
        // The subtraction wraps within a byte. With start '0' (48), 'A' (65) gives 17, while a
        // space (32) gives 240, not a negative index.
        const unsigned char a =
            static_cast<unsigned char>(static_cast<unsigned char>(m_sString[i]) - m_uMapStartChar);
        // With 10 cells per row, index 17 falls in row 1, column 7.
        const unsigned int row = a / m_uItemsPerRow;
        const unsigned int col = a % m_uItemsPerRow;

        // Column 7 of 16-pixel cells in a 160-pixel-wide image spans 112 / 160 = 0.7 to 0.8.
        const float left = itemWidthInPixels * static_cast<float>(col) / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = itemHeightInPixels * static_cast<float>(row) / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        ccV3F_C4B_T2F_Quad& quad = quads[i];
        // Texture coordinates grow downward from the image's top row while vertex y grows upward,
        // so the top corners pair the smaller v with y = itemHeight.
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};

        const float x = static_cast<float>(i) * itemWidth;
        quad.bl.vertices = {x, 0.0f, 0.0f};
        quad.br.vertices = {x + itemWidth, 0.0f, 0.0f};
        quad.tl.vertices = {x, itemHeight, 0.0f};
        quad.tr.vertices = {x + itemWidth, itemHeight, 0.0f};

        quad.tl.colors = color;
        quad.tr.colors = color;
        quad.bl.colors = color;
        quad.br.colors = color;
    }
    // The quads were written through a raw pointer, so the atlas has to be told that they changed.
    m_pTextureAtlas->setDirty(true);
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    // The total grows here but does not shrink: after "100", the text "5" leaves it at 3, and
    // m_uQuadsToDraw, set to 1 by setString, limits what is drawn.
    if (n > total) {
        m_pTextureAtlas->increaseTotalQuadsWith(n - total);
    }
}

} // namespace engine
