#ifndef ENGINE_SPRITE_NODES_CCSPRITEBATCHNODE_H
#define ENGINE_SPRITE_NODES_CCSPRITEBATCHNODE_H

#include <unordered_set>

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"

namespace engine {

class CCArray;
class CCSprite;
class CCTexture2D;
class CCTextureAtlas;

// Quads a batch node starts with when given a capacity of 0.
constexpr unsigned int kCCDefaultSpriteBatchCapacity = 29;

// Draws any number of sprites on one texture with one draw call. Its atlas holds one quad per sprite of its
// subtree; the descendants array lists those sprites in atlas order (descendant i has atlas index i and atlas
// quad i). After a visit the order is depth first over the z-sorted children, a sprite's negative-z children
// before it. Children must be sprites; others are refused. Main thread only.
class CCSpriteBatchNode : public CCNode, public CCTextureProtocol {
public:
    CCSpriteBatchNode() = default;
    ~CCSpriteBatchNode() override;

    // Autoreleased, or null (the file form: also when the image does not load).
    static CCSpriteBatchNode* createWithTexture(CCTexture2D* tex,
                                                unsigned int capacity = kCCDefaultSpriteBatchCapacity);
    static CCSpriteBatchNode* create(const char* fileImage,
                                     unsigned int capacity = kCCDefaultSpriteBatchCapacity);

    // A capacity of 0 means kCCDefaultSpriteBatchCapacity.
    bool initWithTexture(CCTexture2D* tex, unsigned int capacity);
    bool initWithFile(const char* fileImage, unsigned int capacity);
    // An empty texture.
    bool init() override;

    CCTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    void setTextureAtlas(CCTextureAtlas* textureAtlas);
    CCArray* getDescendants() { return m_pobDescendants; }

    // Grows the atlas to (capacity + 1) x 4 / 3 quads. False when it cannot: the atlas then keeps its quads
    // and capacity (a failed resize empties the atlas; the quads are put back from the descendants).
    bool increaseAtlasCapacity();

    void removeChildAtIndex(unsigned int index, bool doCleanup);
    // Both take the sprite and its sprite children into the atlas; when the atlas cannot grow to hold them
    // all nothing is taken and the sprite stays unbatched (its getBatchNode() stays null).
    void insertChild(CCSprite* child, unsigned int index);
    void appendChild(CCSprite* sprite);
    void removeSpriteFromAtlas(CCSprite* sprite);

    unsigned int rebuildIndexInOrder(CCSprite* parent, unsigned int index);
    unsigned int highestAtlasIndexInChild(CCSprite* sprite);
    unsigned int lowestAtlasIndexInChild(CCSprite* sprite);
    unsigned int atlasIndexForChild(CCSprite* sprite, int z);
    void reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }

    // For tile-map layers: the sprite's quad at the index, transformed, without making it a child or a
    // descendant. Nothing when the atlas cannot grow to the index.
    void insertSpriteQuad(CCSprite* sprite, unsigned int index);
    // A child placed in the descendants by its z (its atlas index), with no quad inserted.
    CCSpriteBatchNode* addChildWithoutQuad(CCSprite* child, unsigned int z, int aTag);

    // ---- texture protocol

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }

    // ---- node overrides

    void visit() override;
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void reorderChild(CCNode* child, int zOrder) override;
    using CCNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void draw() override;

protected:
    // The atlas's resize (a failure leaves it empty, with capacity 0).
    virtual bool resizeAtlas(unsigned int capacity);
    // Sprites in the subtree of the sprite, itself included.
    static unsigned int countSubtree(CCSprite* sprite);
    // Grows the atlas until it has room for n more quads; false when it cannot.
    bool ensureRoomFor(unsigned int n);
    void appendChildUnchecked(CCSprite* sprite);
    void insertChildUnchecked(CCSprite* sprite, unsigned int index);
    void updateAtlasIndex(CCSprite* sprite, int* curIndex);
    void swap(int oldIndex, int newIndex);
    void updateBlendFunc();

    CCTextureAtlas* m_pobTextureAtlas = nullptr;
    ccBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    CCArray* m_pobDescendants = nullptr;

private:
    friend class CCSprite;
    // Every sprite whose batch node this is, kept by CCSprite::setBatchNode and the sprite's destructor: also
    // sprites that are no descendants (tile quads, or a script's setBatchNode) must not outlive the pointer.
    std::unordered_set<CCSprite*> m_boundSprites;
};

} // namespace engine

#endif
