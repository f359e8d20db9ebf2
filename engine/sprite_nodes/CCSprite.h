#ifndef ENGINE_SPRITE_NODES_CCSPRITE_H
#define ENGINE_SPRITE_NODES_CCSPRITE_H

#include "CCProtocols.h"
#include "base_nodes/CCNodeRGBA.h"
#include "ccTypes.h"
#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCGeometry.h"

namespace engine {

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTexture2D;
class CCTextureAtlas;

// The atlas index of a sprite that is not in an atlas.
constexpr unsigned int kCCSpriteIndexNone = 0xFFFFFFFFu;

// A textured rectangle: a region of a texture, possibly stored turned by 90 degrees, trimmed (placed inside a
// larger untrimmed box) and flipped. Self-rendered it keeps its quad in node space and draws it as one
// triangle strip; batched (a CCSpriteBatchNode's descendant) it keeps the quad in the batch node's space in
// the batch node's atlas, never draws itself, and changes that move its corners only mark it dirty until the
// batch node's next visit runs updateTransform. Main thread only.
class CCSprite : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCSprite();
    ~CCSprite() override;

    // Autoreleased, or null when the initialiser fails.
    static CCSprite* create();
    static CCSprite* create(const char* pszFileName);
    // Rect in points.
    static CCSprite* create(const char* pszFileName, const CCRect& rect);
    static CCSprite* createWithTexture(CCTexture2D* pTexture);
    static CCSprite* createWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    static CCSprite* createWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    static CCSprite* createWithSpriteFrameName(const char* pszSpriteFrameName);

    // The white texture, a zero rect.
    bool init() override;
    virtual bool initWithTexture(CCTexture2D* pTexture);
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    // The designated initialiser.
    virtual bool initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(CCSpriteFrame* pSpriteFrame);
    virtual bool initWithSpriteFrameName(const char* pszSpriteFrameName);
    virtual bool initWithFile(const char* pszFilename);
    virtual bool initWithFile(const char* pszFilename, const CCRect& rect);

    // Texture and blending. A batched sprite draws with its batch node's texture: setTexture changes nothing
    // then. A null texture stands for the 2 x 2 white texture "cc_2x2_white_image" of the texture cache.
    void setTexture(CCTexture2D* texture) override;
    CCTexture2D* getTexture() override { return m_pobTexture; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }

    virtual CCSpriteBatchNode* getBatchNode() { return m_pobBatchNode; }
    // Null returns the sprite to node space (self-rendered, no atlas index). Not retained: the batch node
    // returns every sprite that points at it to node space when it goes.
    virtual void setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode);

    // Rect in points; the untrimmed size becomes the content size.
    virtual void setTextureRect(const CCRect& rect);
    virtual void setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
    virtual void setVertexRect(const CCRect& rect) { m_obRect = rect; }

    virtual void setDisplayFrame(CCSpriteFrame* pNewFrame);
    virtual bool isFrameDisplayed(CCSpriteFrame* pFrame);
    // A new autoreleased frame describing what the sprite shows.
    virtual CCSpriteFrame* displayFrame();
    // The sprite frame of the animation's frame at the index; an unknown animation or an index outside its
    // frames leaves the sprite as it is.
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty() { return m_bDirty; }
    virtual void setDirty(bool bDirty) { m_bDirty = bDirty; }

    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool bValue);

    // ---- node overrides

    void setVertexZ(float fVertexZ) override;
    void setScaleX(float fScaleX) override;
    void setScaleY(float fScaleY) override;
    void setScale(float fScale) override;
    void setScale(float fScaleX, float fScaleY) override;
    void setPosition(const CCPoint& pos) override;
    using CCNode::setPosition;
    void setSkewX(float sx) override;
    void setSkewY(float sy) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setVisible(bool bVisible) override;
    void setRotation(float fRotation) override;
    void setRotationX(float fRotationX) override;
    void setRotationY(float fRotationY) override;
    void ignoreAnchorPointForPosition(bool value) override;

    void addChild(CCNode* pChild) override;
    void addChild(CCNode* pChild, int zOrder) override;
    // A batched sprite takes only sprite children (others are refused, logged); they join the batch.
    void addChild(CCNode* pChild, int zOrder, int tag) override;
    using CCNode::removeChild;
    void removeChild(CCNode* pChild, bool bCleanup) override;
    void removeAllChildrenWithCleanup(bool bCleanup) override;
    void reorderChild(CCNode* pChild, int zOrder) override;
    void sortAllChildren() override;

    void draw() override;
    // The visit of a plain sprite (no children, grid or camera; a texture and the standard sprite program),
    // its quad recorded in the run of CCSpriteDrawBatch; false, doing nothing, for any other sprite.
    bool visitIntoDrawBatch();
    // Batched: recomputes the quad in batch space when dirty and writes it to the atlas.
    void updateTransform() override;

    // ---- colour

    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const ccColor3B& color3) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    // ---- plain accessors

    void setFlipX(bool bFlipX);
    void setFlipY(bool bFlipY);
    bool isFlipX() { return m_bFlipX; }
    bool isFlipY() { return m_bFlipY; }
    const CCRect& getTextureRect() { return m_obRect; }
    bool isTextureRectRotated() { return m_bRectRotated; }
    unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int uAtlasIndex) { m_uAtlasIndex = uAtlasIndex; }
    CCTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    // Retained: scripts may hand a sprite an atlas that nothing else keeps.
    void setTextureAtlas(CCTextureAtlas* pobTextureAtlas);
    const CCPoint& getOffsetPosition() { return m_obOffsetPosition; }
    ccV3F_C4B_T2F_Quad getQuad() { return m_sQuad; }
    // Whether the last updateTransform found the sprite or a sprite ancestor invisible.
    bool isShouldBeHidden() const { return m_bShouldBeHidden; }

    // The quad's texture coordinates for the rect (points) on the sprite's texture, or the batch node's.
    virtual void setTextureCoords(CCRect rect);

protected:
    // Writes the displayed colour (opacity applied when it modifies RGB) to the four vertices.
    void updateColor();
    // The sprite's corners in node space from the offset position and the rect size.
    void setNodeSpaceCorners();
    // After a transform setter: mark a batched sprite (and its sprite children) for recomputing.
    void markTransformChanged();
    // Writes the quad to the atlas at the atlas index, when both are valid.
    void writeQuadToAtlas();

    CCTextureAtlas* m_pobTextureAtlas = nullptr;
    unsigned int m_uAtlasIndex = kCCSpriteIndexNone;
    CCSpriteBatchNode* m_pobBatchNode = nullptr;
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    bool m_bHasChildren = false;
    bool m_bShouldBeHidden = false;
    CCAffineTransform m_transformToBatch = CCAffineTransformIdentity;
    ccBlendFunc m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    CCTexture2D* m_pobTexture = nullptr;
    CCRect m_obRect;
    bool m_bRectRotated = false;
    CCPoint m_obOffsetPosition;
    CCPoint m_obUnflippedOffsetPositionFromCenter;
    ccV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB = false;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

} // namespace engine

#endif
