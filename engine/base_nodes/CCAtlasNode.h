#ifndef ENGINE_BASE_NODES_CCATLASNODE_H
#define ENGINE_BASE_NODES_CCATLASNODE_H

#include "CCProtocols.h"
#include "base_nodes/CCNodeRGBA.h"
#include "platform/CCGL.h"

namespace engine {

class CCTexture2D;
class CCTextureAtlas;

// A grid of equal tiles cut from one texture, drawn from a texture atlas in one call with one uniform
// colour. Subclasses fill the quads in updateAtlasValues. Main thread only.
class CCAtlasNode : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCAtlasNode();
    ~CCAtlasNode() override;

    // Autoreleased, or null when the file does not load or the tiles do not fit the texture.
    static CCAtlasNode* create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);
    bool initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                          unsigned int itemsToRender);
    // False without a texture, for a tile size of 0, or when not one whole tile fits the texture across or
    // down (the cell arithmetic divides by the tiles per row).
    bool initWithTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    virtual void setTextureAtlas(CCTextureAtlas* textureAtlas);
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual unsigned int getQuadsToDraw() { return m_uQuadsToDraw; }
    virtual void setQuadsToDraw(unsigned int quadsToDraw) { m_uQuadsToDraw = quadsToDraw; }
    // Subclasses fill the atlas's quads here.
    virtual void updateAtlasValues() {}
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;

    // ---- colour

    void setOpacity(GLubyte opacity) override;
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    void draw() override;

    // Measure the texture in pixels rather than points; the tile counts are not recomputed.
    void setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor) {
        m_bIgnoreContentScaleFactor = bIgnoreContentScaleFactor;
    }
    bool isIgnoreContentScaleFactor() const { return m_bIgnoreContentScaleFactor; }

    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }
    unsigned int getItemWidth() const { return m_uItemWidth; }
    unsigned int getItemHeight() const { return m_uItemHeight; }

protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    unsigned int m_uItemsPerRow = 0;
    unsigned int m_uItemsPerColumn = 0;
    unsigned int m_uItemWidth = 0;
    unsigned int m_uItemHeight = 0;
    ccColor3B m_tColorUnmodified = {255, 255, 255};
    CCTextureAtlas* m_pTextureAtlas = nullptr;
    bool m_bIsOpacityModifyRGB = false;
    ccBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    unsigned int m_uQuadsToDraw = 0;
    GLint m_nUniformColor = 0;
    bool m_bIgnoreContentScaleFactor = false;
};

} // namespace engine

#endif
