/*
 * Draws a tree of sprites that share one texture with a single atlas draw call. Each sprite added,
 * at whatever depth, is listed in m_pobDescendants, and entry i of that array, quad i of the atlas
 * and the sprite's own atlas index are kept in step by the add, remove and sort paths. Adding
 * first grows the atlas for the whole subtree, then appends and marks the order dirty. At the next
 * visit, sortAllChildren moves quads into drawing order, draw lets dirty sprites rewrite their
 * quads, and the atlas is drawn. The tile-map methods at the end place sprites by indexes the
 * caller picks.
 */
#include "sprite_nodes/CCSpriteBatchNode.h"

#include <cstdint>
#include <vector>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccCArray.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {

// Unchecked: the index must be below the array's count and the entry must be a sprite, which holds
// for m_pobDescendants because the code here puts only sprites in it.
CCSprite* spriteAt(CCArray* array, unsigned int index) {
    return static_cast<CCSprite*>(array->objectAtIndex(index));
}

} // namespace

CCSpriteBatchNode::~CCSpriteBatchNode() {
    // Sprites that outlive the batch node (held elsewhere) must not keep pointing at it or its atlas.
    if (m_pobDescendants) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pobDescendants, object) {
            static_cast<CCSprite*>(object)->setBatchNode(nullptr);
        }
    }
    // Covers sprites that point here without being descendants, as insertSpriteQuad leaves them.
    // Looping over a copy keeps the iteration valid even if m_boundSprites changes while sprites
    // detach.
    const std::vector<CCSprite*> bound(m_boundSprites.begin(), m_boundSprites.end());
    for (CCSprite* sprite : bound) {
        sprite->setBatchNode(nullptr);
    }
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pobDescendants);
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* tex, unsigned int capacity) {
    CCSpriteBatchNode* batchNode = new CCSpriteBatchNode();
    if (!batchNode->initWithTexture(tex, capacity)) {
        // Nothing else holds the object yet and it is not autoreleased, so a plain delete disposes
        // of it along with whatever a half-done initialiser created.
        delete batchNode;
        return nullptr;
    }
    batchNode->autorelease();
    return batchNode;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileImage, unsigned int capacity) {
    CCSpriteBatchNode* batchNode = new CCSpriteBatchNode();
    if (!batchNode->initWithFile(fileImage, capacity)) {
        delete batchNode;
        return nullptr;
    }
    batchNode->autorelease();
    return batchNode;
}

// Sets the blend function for premultiplied alpha first; updateBlendFunc then replaces it if the
// texture turns out not to be premultiplied. A capacity of 0 selects the default capacity.
bool CCSpriteBatchNode::initWithTexture(CCTexture2D* tex, unsigned int capacity) {
    m_blendFunc.src = GL_ONE;
    m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    if (capacity == 0) {
        capacity = kCCDefaultSpriteBatchCapacity;
    }
    // The new atlas is built before the old one is released, so a failed initialisation leaves the
    // previous atlas in place.
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(tex, capacity)) {
        atlas->release();
        return false;
    }
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = atlas;
    updateBlendFunc();

    CC_SAFE_RELEASE(m_pChildren);
    m_pChildren = new CCArray(capacity);
    CC_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new CCArray(capacity);

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

bool CCSpriteBatchNode::initWithFile(const char* fileImage, unsigned int capacity) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(fileImage);
    return texture && initWithTexture(texture, capacity);
}

// Starts with an empty texture object, so the atlas exists and setTexture can supply a real
// texture later.
bool CCSpriteBatchNode::init() {
    CCTexture2D* texture = new CCTexture2D();
    texture->autorelease();
    return initWithTexture(texture, 0);
}

void CCSpriteBatchNode::setTextureAtlas(CCTextureAtlas* textureAtlas) {
    if (textureAtlas != m_pobTextureAtlas) {
        // Retaining the new atlas before releasing the old one keeps it alive even if the old
        // one's release would have dropped its last other reference.
        CC_SAFE_RETAIN(textureAtlas);
        CC_SAFE_RELEASE(m_pobTextureAtlas);
        m_pobTextureAtlas = textureAtlas;
    }
}

// ---- texture protocol

CCTexture2D* CCSpriteBatchNode::getTexture() {
    return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture) {
    if (!m_pobTextureAtlas) {
        return;
    }
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void CCSpriteBatchNode::updateBlendFunc() {
    CCTexture2D* texture = getTexture();
    // Colours that are not already multiplied by alpha must be multiplied while blending, hence
    // GL_SRC_ALPHA as the source factor. With no texture or a premultiplied one the current
    // factors stay.
    if (texture && !texture->hasPremultipliedAlpha()) {
        m_blendFunc.src = GL_SRC_ALPHA;
        m_blendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

// ---- atlas growth

bool CCSpriteBatchNode::increaseAtlasCapacity() {
    if (!m_pobTextureAtlas) {
        return false;
    }
    const unsigned int oldCapacity = m_pobTextureAtlas->getCapacity();
    // Grows by about a third: 29 quads become 30 * 4 / 3 = 40. The added 1 makes even tiny atlases
    // grow (0 to 1, 1 to 2), so repeated calls make progress. The sum is done in 64 bits because
    // in 32 bits the product would wrap once the old capacity reached 1073741823.
    const uint64_t wanted = (static_cast<uint64_t>(oldCapacity) + 1) * 4 / 3;
    if (wanted > UINT32_MAX) {
        CCLog("CCSpriteBatchNode: the atlas cannot grow beyond %u quads", oldCapacity);
        return false;
    }
    const unsigned int quantity = static_cast<unsigned int>(wanted);
    if (resizeAtlas(quantity)) {
        return true;
    }
    CCLog("CCSpriteBatchNode: not enough memory to resize the atlas to %u quads", quantity);

    // A failed resize empties the atlas: put back the quads the descendants hold.
    if (m_pobTextureAtlas->getCapacity() != oldCapacity && !resizeAtlas(oldCapacity)) {
        // Not even the old size: the sprites leave the batch rather than index a missing atlas.
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pobDescendants, object) {
            static_cast<CCSprite*>(object)->setBatchNode(nullptr);
        }
        m_pobDescendants->removeAllObjects();
        return false;
    }
    // Entry i of m_pobDescendants owns quad i, and each sprite keeps its own copy of its quad, so
    // the atlas contents can be written back from the sprites.
    for (unsigned int i = 0; i < m_pobDescendants->count() && i < m_pobTextureAtlas->getCapacity(); ++i) {
        ccV3F_C4B_T2F_Quad quad = spriteAt(m_pobDescendants, i)->getQuad();
        m_pobTextureAtlas->updateQuad(&quad, i);
    }
    // Still false after a successful restore: the capacity is no larger than before, and
    // ensureRoomFor would loop forever if told otherwise.
    return false;
}

bool CCSpriteBatchNode::resizeAtlas(unsigned int capacity) {
    return m_pobTextureAtlas->resizeCapacity(capacity);
}

// Grows in steps until n quads are free. With capacity 29, 27 quads used and n = 10, one step to
// 40 leaves 13 free and ends the loop. Callers ask for a whole subtree at once, so that the
// unchecked methods never stop halfway through it.
bool CCSpriteBatchNode::ensureRoomFor(unsigned int n) {
    if (!m_pobTextureAtlas) {
        return false;
    }
    while (m_pobTextureAtlas->getCapacity() - m_pobTextureAtlas->getTotalQuads() < n) {
        if (!increaseAtlasCapacity()) {
            return false;
        }
    }
    return true;
}

// Counts the sprite itself plus its sprite descendants. A child that is not a sprite is skipped
// with everything below it, matching the recursion in appendChildUnchecked and
// insertChildUnchecked, so the reserved room equals the quads they add.
unsigned int CCSpriteBatchNode::countSubtree(CCSprite* sprite) {
    unsigned int n = 1;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), object) {
        if (CCSprite* child = dynamic_cast<CCSprite*>(object)) {
            n += countSubtree(child);
        }
    }
    return n;
}

// ---- children

void CCSpriteBatchNode::addChild(CCNode* child) {
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kCCNodeTagInvalid);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : kCCNodeTagInvalid);
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag) {
    if (!child || child->getParent()) {
        CCNode::addChild(child, zOrder, tag); // refuses and logs
        return;
    }
    CCSprite* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite) {
        CCLog("CCSpriteBatchNode: only sprites can be children");
        return;
    }
    // Checked before the child gets a parent, so a refusal leaves both the tree and the atlas
    // contents unchanged.
    if (!ensureRoomFor(countSubtree(sprite))) {
        CCLog("CCSpriteBatchNode: no room for the sprite in the atlas; it is not added");
        return;
    }
    CCNode::addChild(child, zOrder, tag);
    appendChildUnchecked(sprite);
}

// Puts a sprite in the batch without touching the node tree: no parent is set here. If there is no
// room, the sprite keeps its place in the tree but gets no quad.
void CCSpriteBatchNode::appendChild(CCSprite* sprite) {
    if (!sprite) {
        return;
    }
    if (!ensureRoomFor(countSubtree(sprite))) {
        CCLog("CCSpriteBatchNode: no room for the sprite in the atlas; it stays unbatched");
        return;
    }
    appendChildUnchecked(sprite);
}

// Requires room for the whole subtree. Quads go at the end of the atlas, parent before children,
// whatever their z order; the dirty flag makes the next sortAllChildren move them to their drawing
// positions.
void CCSpriteBatchNode::appendChildUnchecked(CCSprite* sprite) {
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirty(true);

    m_pobDescendants->addObject(sprite);
    // Taken after the sprite is added, so the index is that of its own entry, and the quad is
    // inserted at the same position.
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    CCObject* object = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), object) {
        if (CCSprite* child = dynamic_cast<CCSprite*>(object)) {
            appendChildUnchecked(child);
        }
    }
}

// Unlike appendChild, this does not request a sort, so the index given should already be the right
// drawing position. An index past the end is clamped to the end.
void CCSpriteBatchNode::insertChild(CCSprite* sprite, unsigned int index) {
    if (!sprite || !m_pobDescendants) {
        return;
    }
    if (index > m_pobDescendants->count()) {
        index = m_pobDescendants->count();
    }
    if (!ensureRoomFor(countSubtree(sprite))) {
        CCLog("CCSpriteBatchNode: no room for the sprite in the atlas; it stays unbatched");
        return;
    }
    insertChildUnchecked(sprite, index);
}

void CCSpriteBatchNode::insertChildUnchecked(CCSprite* sprite, unsigned int index) {
    if (index > m_pobDescendants->count()) {
        index = m_pobDescendants->count();
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);

    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    m_pobDescendants->insertObject(sprite, index);
    // Everything behind the new entry has moved up one place. Inserting X at 1 into A(0), B(1)
    // gives A, X, B, and B's index goes from 1 to 2.
    for (unsigned int i = index + 1; i < m_pobDescendants->count(); ++i) {
        CCSprite* later = spriteAt(m_pobDescendants, i);
        later->setAtlasIndex(later->getAtlasIndex() + 1);
    }

    CCObject* object = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), object) {
        if (CCSprite* child = dynamic_cast<CCSprite*>(object)) {
            // Computed afresh for each child, because every insertion shifts the indexes that
            // atlasIndexForChild reads from the parent and the previous sibling.
            insertChildUnchecked(child, atlasIndexForChild(child, child->getZOrder()));
        }
    }
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup) {
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) {
        return;
    }
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(child)) {
        // Must come before the base class removal: m_pChildren still holds the sprite while it is
        // dropped from m_pobDescendants and its children are then walked.
        removeSpriteFromAtlas(sprite);
    }
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup) {
    if (!m_pChildren || index >= m_pChildren->count()) {
        return;
    }
    removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite) {
    if (!sprite || !m_pobTextureAtlas) {
        return;
    }
    // Read before setBatchNode(nullptr), which clears the sprite's atlas index.
    const unsigned int atlasIndex = sprite->getAtlasIndex();
    if (atlasIndex != kCCSpriteIndexNone && atlasIndex < m_pobTextureAtlas->getTotalQuads()) {
        m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
    }
    sprite->setBatchNode(nullptr);

    const unsigned int position = m_pobDescendants->indexOfObject(sprite);
    if (position != CC_INVALID_INDEX) {
        m_pobDescendants->removeObjectAtIndex(position);
        // Closes the gap: with A(0), B(1), C(2), removing B leaves C at position 1, so its index
        // drops from 2 to 1. Children removed by the recursion below therefore carry up-to-date
        // indexes.
        for (unsigned int i = position; i < m_pobDescendants->count(); ++i) {
            CCSprite* later = spriteAt(m_pobDescendants, i);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    CCObject* object = nullptr;
    CCARRAY_FOREACH(sprite->getChildren(), object) {
        if (CCSprite* child = dynamic_cast<CCSprite*>(object)) {
            removeSpriteFromAtlas(child);
        }
    }
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Every descendant, not only the direct children: none may keep pointing at this batch node.
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pobDescendants, object) {
        static_cast<CCSprite*>(object)->setBatchNode(nullptr);
    }
    CCARRAY_FOREACH(m_pChildren, object) {
        if (CCSprite* child = dynamic_cast<CCSprite*>(object)) {
            child->setBatchNode(nullptr);
        }
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pobDescendants) {
        m_pobDescendants->removeAllObjects();
    }
    if (m_pobTextureAtlas) {
        m_pobTextureAtlas->removeAllQuads();
    }
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder) {
    // An unchanged z order returns early, so the sprite keeps its place among siblings and no sort
    // is triggered.
    if (!child || zOrder == child->getZOrder()) {
        return;
    }
    CCNode::reorderChild(child, zOrder);
}

// ---- ordering

void CCSpriteBatchNode::sortAllChildren() {
    if (!m_bReorderChildDirty) {
        return;
    }
    sortChildrenByZOrderAndArrival();
    if (m_pChildren && m_pChildren->count() > 0) {
        CCObject* object = nullptr;
        // All subtrees must be sorted before any index is handed out, since updateAtlasIndex
        // relies on children with negative z order coming first.
        CCARRAY_FOREACH(m_pChildren, object) {
            static_cast<CCNode*>(object)->sortAllChildren();
        }
        int index = 0;
        CCARRAY_FOREACH(m_pChildren, object) {
            if (CCSprite* sprite = dynamic_cast<CCSprite*>(object)) {
                updateAtlasIndex(sprite, &index);
            }
        }
    }
    m_bReorderChildDirty = false;
}

// Numbers a subtree in drawing order: children with negative z, the sprite itself, then the other
// children. For P(0) with children A(1, z -1) and B(2, z 2), A takes 0 and swaps with P, P is then
// already at 1, and B stays at 2. curIndex is shared by the whole pass and ends one past the last
// index used.
void CCSpriteBatchNode::updateAtlasIndex(CCSprite* sprite, int* curIndex) {
    auto takeIndex = [this, sprite, curIndex]() {
        const unsigned int oldIndex = sprite->getAtlasIndex();
        sprite->setAtlasIndex(static_cast<unsigned int>(*curIndex));
        sprite->setOrderOfArrival(0);
        if (oldIndex != static_cast<unsigned int>(*curIndex)) {
            swap(static_cast<int>(oldIndex), *curIndex);
        }
        ++*curIndex;
    };

    CCArray* children = sprite->getChildren();
    const unsigned int count = children ? children->count() : 0;
    if (count == 0) {
        takeIndex();
        return;
    }
    bool needNewIndex = true;
    if (static_cast<CCNode*>(children->objectAtIndex(0))->getZOrder() >= 0) {
        takeIndex();
        needNewIndex = false;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(children, object) {
        CCNode* child = static_cast<CCNode*>(object);
        if (needNewIndex && child->getZOrder() >= 0) {
            takeIndex();
            needNewIndex = false;
        }
        if (CCSprite* childSprite = dynamic_cast<CCSprite*>(child)) {
            updateAtlasIndex(childSprite, curIndex);
        }
    }
    // Reached with the flag still set when every child has a negative z order, so the sprite comes
    // after all of them.
    if (needNewIndex) {
        takeIndex();
    }
}

// Exchanges two entries in both m_pobDescendants and the atlas, keeping them parallel. Indexes
// outside either one are ignored; a negative int, or kCCSpriteIndexNone, becomes a huge unsigned
// value and fails the same test.
void CCSpriteBatchNode::swap(int oldIndex, int newIndex) {
    const unsigned int a = static_cast<unsigned int>(oldIndex);
    const unsigned int b = static_cast<unsigned int>(newIndex);
    const unsigned int limit = m_pobDescendants->count();
    if (a >= limit || b >= limit || a >= m_pobTextureAtlas->getTotalQuads() ||
        b >= m_pobTextureAtlas->getTotalQuads()) {
        return;
    }
    CCObject** items = m_pobDescendants->data->arr;
    ccV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();

    CCObject* moved = items[a];
    items[a] = items[b];
    items[b] = moved;
    // Only the displaced sprite needs its index corrected; takeIndex has already given the moving
    // sprite its new one.
    static_cast<CCSprite*>(items[a])->setAtlasIndex(a);

    const ccV3F_C4B_T2F_Quad quad = quads[a];
    quads[a] = quads[b];
    quads[b] = quad;
}

// Assigns indexes only, without moving quads or descendants, and returns the next free index.
// Starting at 5, a parent with one child at z -1 and one at z 0 gives the first child 5, the
// parent 6 and the second child 7, and returns 8.
unsigned int CCSpriteBatchNode::rebuildIndexInOrder(CCSprite* parent, unsigned int index) {
    CCArray* children = parent ? parent->getChildren() : nullptr;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(children, object) {
        CCSprite* child = dynamic_cast<CCSprite*>(object);
        if (child && child->getZOrder() < 0) {
            index = rebuildIndexInOrder(child, index);
        }
    }
    if (parent) {
        parent->setAtlasIndex(index);
        ++index;
    }
    CCARRAY_FOREACH(children, object) {
        CCSprite* child = dynamic_cast<CCSprite*>(object);
        if (child && child->getZOrder() >= 0) {
            index = rebuildIndexInOrder(child, index);
        }
    }
    return index;
}

// Follows the last child downwards until a sprite has no children or its last child is not a
// sprite, and returns that sprite's index. Null gives 0.
unsigned int CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite) {
    while (sprite) {
        CCArray* children = sprite->getChildren();
        CCSprite* last =
            children && children->count() > 0 ? dynamic_cast<CCSprite*>(children->lastObject()) : nullptr;
        if (!last) {
            return sprite->getAtlasIndex();
        }
        sprite = last;
    }
    return 0;
}

unsigned int CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite) {
    while (sprite) {
        CCArray* children = sprite->getChildren();
        CCSprite* first =
            children && children->count() > 0 ? dynamic_cast<CCSprite*>(children->objectAtIndex(0)) : nullptr;
        if (!first) {
            return sprite->getAtlasIndex();
        }
        sprite = first;
    }
    return 0;
}

// Finds the index for a sprite from its place among its siblings, which must be in sorted order
// with the earlier ones already in the batch.
unsigned int CCSpriteBatchNode::atlasIndexForChild(CCSprite* sprite, int z) {
    CCNode* parent = sprite ? sprite->getParent() : nullptr;
    CCArray* siblings = parent ? parent->getChildren() : nullptr;
    const unsigned int i = siblings ? siblings->indexOfObject(sprite) : CC_INVALID_INDEX;
    if (i == CC_INVALID_INDEX) {
        // Not placed under a parent yet: after everything.
        return m_pobDescendants->count();
    }
    CCSprite* previous = i > 0 ? dynamic_cast<CCSprite*>(siblings->objectAtIndex(i - 1)) : nullptr;

    if (parent == this) {
        return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
    }
    CCSprite* parentSprite = dynamic_cast<CCSprite*>(parent);
    if (!parentSprite) {
        return m_pobDescendants->count();
    }
    if (i == 0 || !previous) {
        // For a first child of a parent at index 4, z -1 gives 4, and the insertion then pushes
        // the parent to 5; z 0 gives 5, just behind the parent.
        return z < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
    }
    if ((previous->getZOrder() < 0 && z < 0) || (previous->getZOrder() >= 0 && z >= 0)) {
        return highestAtlasIndexInChild(previous) + 1;
    }
    // The previous sibling is on the other side of the parent in z order, so this sprite is the
    // first one drawn after the parent.
    return parentSprite->getAtlasIndex() + 1;
}

// ---- tile-map support

void CCSpriteBatchNode::insertSpriteQuad(CCSprite* sprite, unsigned int index) {
    if (!sprite || !m_pobTextureAtlas) {
        return;
    }
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity()) {
            CCLog("CCSpriteBatchNode: no room for quad %u in the atlas", index);
            return;
        }
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    ccV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    // The quad inserted above only reserves the slot; marking the sprite dirty makes
    // updateTransform recompute it in batch space and write it at once.
    sprite->setDirty(true);
    sprite->updateTransform();
}

// Registers a sprite whose atlas index is the given z, without inserting a quad. The batch node is
// returned even when the child is refused, so the result does not signal success.
CCSpriteBatchNode* CCSpriteBatchNode::addChildWithoutQuad(CCSprite* child, unsigned int z, int aTag) {
    if (!child || child->getParent() || !m_pobDescendants) {
        return this;
    }
    child->setAtlasIndex(z);
    unsigned int i = 0;
    // Keeps the descendants ordered by atlas index: with indexes 2, 5 and 9, a z of 7 goes in at
    // position 2.
    while (i < m_pobDescendants->count() && spriteAt(m_pobDescendants, i)->getAtlasIndex() < z) {
        ++i;
    }
    m_pobDescendants->insertObject(child, i);
    // The base class version is called explicitly because this class's addChild would also append
    // a quad and a second descendant entry.
    CCNode::addChild(child, static_cast<int>(z), aTag);
    reorderBatch(false);
    return this;
}

// ---- drawing

void CCSpriteBatchNode::visit() {
    if (!m_bVisible) {
        return;
    }
    kmGLPushMatrix();
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    // Sorting comes before draw because sprites write their quads at their atlas index, which has
    // to be final by then. Children are not visited one by one; their quads are drawn with the
    // atlas.
    sortAllChildren();
    transform();
    draw();
    if (gridActive) {
        m_pGrid->afterDraw(this);
    }
    kmGLPopMatrix();
    setOrderOfArrival(0);
}

void CCSpriteBatchNode::draw() {
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    CCObject* object = nullptr;
    // Dirty sprites write their new corners to the atlas here, so this must precede drawQuads or
    // the frame would show their old positions.
    CCARRAY_FOREACH(m_pChildren, object) {
        static_cast<CCNode*>(object)->updateTransform();
    }

    ccGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

} // namespace engine
