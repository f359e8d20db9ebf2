/*
 * Draws a textured, tinted rectangle, either by itself or as one quad in a batch node's atlas.
 * Every initialiser ends in the three-argument initWithTexture, and later changes of rectangle,
 * flip, frame or colour are written into one quad, m_sQuad. Unbatched, its corners stay in the
 * sprite's own space and draw sends them directly. Batched, the setters only mark the sprite
 * dirty, and updateTransform later computes corners in the batch's space and copies the quad to
 * the atlas slot. setBatchNode switches between the two modes, so code that touches corners must
 * check which one applies.
 */
#include "sprite_nodes/CCSprite.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "platform/CCCommon.h"
#include "platform/CCImage.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {

// Key under which the white texture is cached, so that sprites without a texture share a single
// one.
const char* const kWhiteImageKey = "cc_2x2_white_image";

float scaleFactor() {
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// Runs one initialiser on a new sprite. On success the caller gets an autoreleased sprite; on
// failure the sprite is deleted at once and the factory returns null.
template <typename Init> CCSprite* autoreleasedSprite(Init init) {
    CCSprite* sprite = new CCSprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// The cached 2 x 2 white texture, made on first need.
CCTexture2D* whiteTexture() {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* texture = cache->textureForKey(kWhiteImageKey);
    if (!texture) {
        // Two by two pixels at four bytes each make 16 bytes, and 0xFF in all of them is opaque
        // white.
        unsigned char pixels[16];
        std::memset(pixels, 0xFF, sizeof pixels);
        CCImage* image = new CCImage();
        if (image->initWithImageData(pixels, sizeof pixels, CCImage::kFmtRawData, 2, 2, 8)) {
            texture = cache->addUIImage(image, kWhiteImageKey);
        }
        image->release();
    }
    // Still null if the image could not be made; the sprite then has no texture and draw returns
    // early.
    return texture;
}

} // namespace

// The quad starts zeroed, so no setter or draw can read indeterminate vertices before an
// initialiser has run.
CCSprite::CCSprite() : m_sQuad() {}

CCSprite::~CCSprite() {
    // The batch node's set holds this sprite's address, which must not outlive the sprite.
    if (m_pobBatchNode) {
        m_pobBatchNode->m_boundSprites.erase(this);
    }
    CC_SAFE_RELEASE(m_pobTextureAtlas);
    CC_SAFE_RELEASE(m_pobTexture);
}

// ---- factories

CCSprite* CCSprite::create() {
    return autoreleasedSprite([](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* pszFileName) {
    return autoreleasedSprite([&](CCSprite* s) { return s->initWithFile(pszFileName); });
}

CCSprite* CCSprite::create(const char* pszFileName, const CCRect& rect) {
    return autoreleasedSprite([&](CCSprite* s) { return s->initWithFile(pszFileName, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture) {
    return autoreleasedSprite([&](CCSprite* s) { return s->initWithTexture(pTexture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* pTexture, const CCRect& rect) {
    return autoreleasedSprite([&](CCSprite* s) { return s->initWithTexture(pTexture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* pSpriteFrame) {
    if (!pSpriteFrame) {
        return nullptr;
    }
    return autoreleasedSprite([&](CCSprite* s) { return s->initWithSpriteFrame(pSpriteFrame); });
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* pszSpriteFrameName) {
    CCSpriteFrame* frame =
        CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName);
    if (!frame) {
        CCLog("CCSprite: no sprite frame named %s", pszSpriteFrameName ? pszSpriteFrameName : "(null)");
    }
    return createWithSpriteFrame(frame);
}

// ---- initialisers

bool CCSprite::init() {
    // With no texture given, setTexture substitutes the white one. The empty rectangle leaves
    // nothing to see until a texture rectangle is set.
    return initWithTexture(nullptr, CCRectZero);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture) {
    if (!pTexture) {
        return false;
    }
    CCRect rect;
    rect.size = pTexture->getContentSize();
    return initWithTexture(pTexture, rect);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect) {
    return initWithTexture(pTexture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* pTexture, const CCRect& rect, bool rotated) {
    if (!CCNodeRGBA::init()) {
        return false;
    }
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);

    // Starting values for premultiplied colour. When setTexture below takes a different texture,
    // updateBlendFunc chooses them again from that texture's alpha format.
    m_bOpacityModifyRGB = true;
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_bFlipX = m_bFlipY = false;

    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_obOffsetPosition = CCPointZero;
    m_bHasChildren = false;

    std::memset(&m_sQuad, 0, sizeof m_sQuad);
    const ccColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = white;
    m_sQuad.br.colors = white;
    m_sQuad.tl.colors = white;
    m_sQuad.tr.colors = white;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));

    // The texture goes in before the rectangle, because setTextureCoords divides by the texture's
    // pixel size and does nothing without a texture. It also needs the batch node cleared above,
    // since setTexture ignores a batched sprite.
    setTexture(pTexture);
    setTextureRect(rect, rotated, rect.size);
    // Gives the sprite its unbatched state: no atlas, no atlas slot, clean flags and corners in
    // its own space.
    setBatchNode(nullptr);
    return true;
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* pSpriteFrame) {
    if (!pSpriteFrame) {
        return false;
    }
    // This call knows only the texture and the rectangle. setDisplayFrame then adds what trimming
    // and packing changed: the offset, the rotation and the original size.
    const bool ok = initWithTexture(pSpriteFrame->getTexture(), pSpriteFrame->getRect());
    setDisplayFrame(pSpriteFrame);
    return ok;
}

bool CCSprite::initWithSpriteFrameName(const char* pszSpriteFrameName) {
    if (!pszSpriteFrameName) {
        return false;
    }
    return initWithSpriteFrame(
        CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(pszSpriteFrameName));
}

bool CCSprite::initWithFile(const char* pszFilename) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    if (!texture) {
        return false;
    }
    CCRect rect;
    rect.size = texture->getContentSize();
    return initWithTexture(texture, rect);
}

bool CCSprite::initWithFile(const char* pszFilename, const CCRect& rect) {
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(pszFilename);
    if (!texture) {
        return false;
    }
    return initWithTexture(texture, rect);
}

// ---- texture and blending

void CCSprite::setTexture(CCTexture2D* texture) {
    // A batched sprite samples the texture of its batch node's atlas, so a texture of its own
    // would have no effect on the drawing.
    if (m_pobBatchNode) {
        return;
    }
    if (!texture) {
        texture = whiteTexture();
    }
    if (m_pobTexture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        // Blending is chosen only when the texture changes, so a blend function set by hand
        // survives setting the same texture again.
        updateBlendFunc();
    }
}

void CCSprite::updateBlendFunc() {
    // Premultiplied pixels already carry their alpha, so the source factor is one and the tint
    // must be multiplied by opacity as well. Otherwise the blend stage applies the alpha and the
    // tint stays as it is; a missing texture takes this second branch.
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc.src = GL_ONE;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc.src = GL_SRC_ALPHA;
        m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(false);
    }
}

// ---- geometry

void CCSprite::setTextureRect(const CCRect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Takes the rectangle in points and the size the image had before trimming, which becomes the
// content size. The order matters: the offset computed below needs both the new content size and
// the new rectangle.
void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize) {
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    CCPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) {
        relativeOffset.x = -relativeOffset.x;
    }
    if (m_bFlipY) {
        relativeOffset.y = -relativeOffset.y;
    }
    // Finds the lower left corner of the visible part inside the untrimmed area. With content 100
    // x 80, a rectangle of 60 x 40 and an offset of (5, -3) from the centre, x is 5 + 20 = 25 and
    // y is -3 + 20 = 17. Flipped horizontally, x becomes -5 + 20 = 15.
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // Batched corners depend on the transforms of the sprite and its ancestors, so they wait for
    // updateTransform. Unbatched corners do not, and can be written now.
    if (m_pobBatchNode) {
        setDirty(true);
    } else {
        setNodeSpaceCorners();
    }
}

void CCSprite::setNodeSpaceCorners() {
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = vertex3(x1, y1, 0);
    m_sQuad.br.vertices = vertex3(x2, y1, 0);
    m_sQuad.tl.vertices = vertex3(x1, y2, 0);
    m_sQuad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::setTextureCoords(CCRect rect) {
    // Rectangles are kept in points while the texture is measured in pixels. At a factor of 2, an
    // x of 16 points is pixel 32, which in a texture 256 pixels wide gives u = 0.125.
    const float factor = scaleFactor();
    rect = CCRect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                  rect.size.height * factor);

    CCTexture2D* texture =
        m_pobBatchNode ? (m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr) : m_pobTexture;
    if (!texture) {
        return;
    }
    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());

    float left, right, top, bottom;
    // A rotated region is stored turned by a quarter, so its height runs along u and its width
    // along v. At factor 1, a rectangle at (10, 20) of 30 x 50 in a 100 x 200 texture gives left
    // 0.1, right 0.6, top 0.1 and bottom 0.25. The lower edge of the sprite then runs from (0.1,
    // 0.1) to (0.1, 0.25).
    if (m_bRectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        // The region lies on its side: a horizontal flip runs along v, a vertical one along u.
        if (m_bFlipX) {
            std::swap(top, bottom);
        }
        if (m_bFlipY) {
            std::swap(left, right);
        }
        m_sQuad.bl.texCoords = tex2(left, top);
        m_sQuad.br.texCoords = tex2(left, bottom);
        m_sQuad.tl.texCoords = tex2(right, top);
        m_sQuad.tr.texCoords = tex2(right, bottom);
    } else {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) {
            std::swap(left, right);
        }
        if (m_bFlipY) {
            std::swap(top, bottom);
        }
        // Here v grows downwards in the image while y grows upwards in the node, so the lower
        // corners take the larger v unless the sprite is flipped.
        m_sQuad.bl.texCoords = tex2(left, bottom);
        m_sQuad.br.texCoords = tex2(right, bottom);
        m_sQuad.tl.texCoords = tex2(left, top);
        m_sQuad.tr.texCoords = tex2(right, top);
    }
}

void CCSprite::setFlipX(bool bFlipX) {
    if (m_bFlipX != bFlipX) {
        m_bFlipX = bFlipX;
        // The whole rectangle is set again because a flip changes both the texture coordinates and
        // the side to which the trimmed part is offset.
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void CCSprite::setFlipY(bool bFlipY) {
    if (m_bFlipY != bFlipY) {
        m_bFlipY = bFlipY;
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void CCSprite::setTextureAtlas(CCTextureAtlas* pobTextureAtlas) {
    if (pobTextureAtlas != m_pobTextureAtlas) {
        CC_SAFE_RETAIN(pobTextureAtlas);
        CC_SAFE_RELEASE(m_pobTextureAtlas);
        m_pobTextureAtlas = pobTextureAtlas;
    }
}

void CCSprite::setBatchNode(CCSpriteBatchNode* pobSpriteBatchNode) {
    // Keeps the sprite in the set of exactly the batch node it points to: it leaves the old set
    // before it enters the new one. Passing the current batch node again leaves the sets alone.
    if (pobSpriteBatchNode != m_pobBatchNode) {
        if (m_pobBatchNode) {
            m_pobBatchNode->m_boundSprites.erase(this);
        }
        if (pobSpriteBatchNode) {
            pobSpriteBatchNode->m_boundSprites.insert(this);
        }
    }
    m_pobBatchNode = pobSpriteBatchNode;
    if (m_pobBatchNode) {
        // A neutral transform until the first updateTransform computes the real one; children
        // combine their own transform with this value.
        m_transformToBatch = CCAffineTransformIdentity;
        setTextureAtlas(m_pobBatchNode->getTextureAtlas());
    } else {
        // Without a slot, writeQuadToAtlas can no longer write over a quad that another sprite may
        // use. The corners are rebuilt below because updateTransform may have left them in the
        // batch's space, where draw would apply the position twice.
        m_uAtlasIndex = kCCSpriteIndexNone;
        setTextureAtlas(nullptr);
        m_bRecursiveDirty = false;
        setDirty(false);
        setNodeSpaceCorners();
    }
}

// ---- frames

void CCSprite::setDisplayFrame(CCSpriteFrame* pNewFrame) {
    if (!pNewFrame) {
        return;
    }
    // The offset is stored first because setTextureRect, at the end, reads it to place the trimmed
    // part.
    m_obUnflippedOffsetPositionFromCenter = pNewFrame->getOffset();
    CCTexture2D* newTexture = pNewFrame->getTexture();
    if (newTexture != m_pobTexture) {
        setTexture(newTexture);
    }
    m_bRectRotated = pNewFrame->isRotated();
    setTextureRect(pNewFrame->getRect(), m_bRectRotated, pNewFrame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* pFrame) {
    if (!pFrame) {
        return false;
    }
    const CCRect rect = pFrame->getRect();
    CCTexture2D* texture = pFrame->getTexture();
    // Textures are compared by their GL name, so two texture objects with the same name count as
    // equal. Rotation and original size are not compared.
    return rect.equals(m_obRect) && texture && m_pobTexture &&
           texture->getName() == m_pobTexture->getName() &&
           pFrame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame() {
    // The sprite stores points, and this overload is handed pixels: at a factor of 2, a width of
    // 30 points is passed as 60.
    const float f = scaleFactor();
    return CCSpriteFrame::createWithTexture(m_pobTexture,
                                            CCRect(m_obRect.origin.x * f, m_obRect.origin.y * f,
                                                   m_obRect.size.width * f, m_obRect.size.height * f),
                                            m_bRectRotated, m_obUnflippedOffsetPositionFromCenter * f,
                                            CCSize(m_obContentSize.width * f, m_obContentSize.height * f));
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex) {
    CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
    CCArray* frames = animation ? animation->getFrames() : nullptr;
    // The negative test comes before the cast, which would turn -1 into a huge unsigned index.
    if (!frames || frameIndex < 0 || static_cast<unsigned int>(frameIndex) >= frames->count()) {
        CCLog("CCSprite: no frame %d in the animation %s", frameIndex,
              animationName ? animationName : "(null)");
        return;
    }
    CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(frameIndex));
    if (frame) {
        setDisplayFrame(frame->getSpriteFrame());
    }
}

// ---- children

void CCSprite::addChild(CCNode* pChild) {
    // The null checks are needed here because the arguments are evaluated before the
    // three-argument version can refuse a null child.
    addChild(pChild, pChild ? pChild->getZOrder() : 0, pChild ? pChild->getTag() : kCCNodeTagInvalid);
}

void CCSprite::addChild(CCNode* pChild, int zOrder) {
    addChild(pChild, zOrder, pChild ? pChild->getTag() : kCCNodeTagInvalid);
}

void CCSprite::addChild(CCNode* pChild, int zOrder, int tag) {
    // This test comes before the batch work, so a refused child never gets a slot in the atlas.
    if (!pChild || pChild->getParent()) {
        CCNode::addChild(pChild, zOrder, tag); // refuses and logs
        return;
    }
    if (m_pobBatchNode) {
        CCSprite* childSprite = dynamic_cast<CCSprite*>(pChild);
        if (!childSprite) {
            CCLog("CCSprite: only sprites can be children of a batched sprite");
            return;
        }
        // The batch node is asked before the tree changes, so a refusal leaves nothing to undo.
        // Success shows in the child now pointing to this batch node.
        m_pobBatchNode->appendChild(childSprite);
        if (childSprite->getBatchNode() != m_pobBatchNode) {
            // The batch node could not take it: the sprite stays out of the tree rather than undrawn.
            return;
        }
        if (!m_bReorderChildDirty) {
            setReorderChildDirtyRecursively();
        }
    }
    CCNode::addChild(pChild, zOrder, tag);
    m_bHasChildren = true;
}

void CCSprite::removeChild(CCNode* pChild, bool bCleanup) {
    // The membership test keeps a sprite that belongs to another parent in the atlas. The slot is
    // given up before the base class removes the child, since that may drop the last reference to
    // it.
    if (m_pobBatchNode && pChild && m_pChildren && m_pChildren->containsObject(pChild)) {
        if (CCSprite* childSprite = dynamic_cast<CCSprite*>(pChild)) {
            m_pobBatchNode->removeSpriteFromAtlas(childSprite);
        }
    }
    CCNode::removeChild(pChild, bCleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool bCleanup) {
    if (m_pobBatchNode && m_pChildren) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pChildren, object) {
            if (CCSprite* child = dynamic_cast<CCSprite*>(object)) {
                m_pobBatchNode->removeSpriteFromAtlas(child);
            }
        }
    }
    CCNode::removeAllChildrenWithCleanup(bCleanup);
    m_bHasChildren = false;
}

void CCSprite::reorderChild(CCNode* pChild, int zOrder) {
    if (!pChild || zOrder == pChild->getZOrder()) {
        return;
    }
    // In a batch, the order of the quads in the atlas decides what covers what, so the batch node
    // has to sort again too, not just this sprite. If the flag is already set, that request is not
    // repeated.
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    CCNode::reorderChild(pChild, zOrder);
}

void CCSprite::sortAllChildren() {
    if (!m_bReorderChildDirty) {
        return;
    }
    sortChildrenByZOrderAndArrival();
    // Descendants of a batched sprite share one atlas, so the whole subtree must be in order
    // before slots can follow it.
    if (m_pobBatchNode && m_pChildren) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pChildren, object) {
            static_cast<CCNode*>(object)->sortAllChildren();
        }
    }
    m_bReorderChildDirty = false;
}

void CCSprite::setReorderChildDirtyRecursively() {
    // An already marked sprite ends the climb, which keeps repeated calls cheap. In a chain A, B,
    // C, marking C marks B, whose own call marks A; when the loop of C then reaches A, it returns
    // at once.
    if (m_bReorderChildDirty) {
        return;
    }
    m_bReorderChildDirty = true;
    for (CCNode* node = m_pParent; node && node != m_pobBatchNode; node = node->getParent()) {
        CCSprite* ancestor = dynamic_cast<CCSprite*>(node);
        if (!ancestor) {
            break;
        }
        ancestor->setReorderChildDirtyRecursively();
    }
}

void CCSprite::setDirtyRecursively(bool bValue) {
    // Each descendant builds its corners on its parent's transform, so a change here makes the
    // quads of the whole subtree stale. Children that are not sprites are passed over.
    m_bRecursiveDirty = bValue;
    setDirty(bValue);
    if (m_bHasChildren && m_pChildren) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pChildren, object) {
            if (CCSprite* child = dynamic_cast<CCSprite*>(object)) {
                child->setDirtyRecursively(true);
            }
        }
    }
}

// ---- transform setters

void CCSprite::markTransformChanged() {
    // The recursive flag limits this to one walk of the subtree between updates: moving, scaling
    // and then rotating a sprite marks its children once. updateTransform clears it. Unbatched
    // sprites keep their corners in their own space and need no marking.
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) {
            setDirtyRecursively(true);
        }
    }
}

void CCSprite::setPosition(const CCPoint& pos) {
    // The base class stores the value and only then is the change marked, and the setters down to
    // setVisible follow the same pattern. One that skipped the marking would leave a batched quad
    // at its old place.
    CCNodeRGBA::setPosition(pos);
    markTransformChanged();
}

void CCSprite::setRotation(float fRotation) {
    CCNodeRGBA::setRotation(fRotation);
    markTransformChanged();
}

void CCSprite::setRotationX(float fRotationX) {
    CCNodeRGBA::setRotationX(fRotationX);
    markTransformChanged();
}

void CCSprite::setRotationY(float fRotationY) {
    CCNodeRGBA::setRotationY(fRotationY);
    markTransformChanged();
}

void CCSprite::setSkewX(float sx) {
    CCNodeRGBA::setSkewX(sx);
    markTransformChanged();
}

void CCSprite::setSkewY(float sy) {
    CCNodeRGBA::setSkewY(sy);
    markTransformChanged();
}

void CCSprite::setScaleX(float fScaleX) {
    CCNodeRGBA::setScaleX(fScaleX);
    markTransformChanged();
}

void CCSprite::setScaleY(float fScaleY) {
    CCNodeRGBA::setScaleY(fScaleY);
    markTransformChanged();
}

void CCSprite::setScale(float fScale) {
    CCNodeRGBA::setScale(fScale);
    markTransformChanged();
}

void CCSprite::setScale(float fScaleX, float fScaleY) {
    CCNodeRGBA::setScale(fScaleX, fScaleY);
    markTransformChanged();
}

void CCSprite::setVertexZ(float fVertexZ) {
    CCNodeRGBA::setVertexZ(fVertexZ);
    markTransformChanged();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor) {
    CCNodeRGBA::setAnchorPoint(anchor);
    markTransformChanged();
}

void CCSprite::ignoreAnchorPointForPosition(bool value) {
    CCNodeRGBA::ignoreAnchorPointForPosition(value);
    // It moves the corners like any transform setter: a batched quad must be recomputed.
    markTransformChanged();
}

void CCSprite::setVisible(bool bVisible) {
    // Visibility counts as a transform change because a hidden batched sprite is drawn as a
    // collapsed quad, and its children have to collapse with it.
    CCNodeRGBA::setVisible(bVisible);
    markTransformChanged();
}

// ---- drawing

void CCSprite::updateTransform() {
    // Recomputes only a sprite marked dirty. A parent must be updated before its children, which
    // read its hidden flag and its transform to the batch.
    if (isDirty()) {
        if (!m_bVisible) {
            m_bShouldBeHidden = true;
        } else if (!m_pParent || m_pParent == m_pobBatchNode) {
            m_bShouldBeHidden = false;
            m_transformToBatch = nodeToParentTransform();
        } else {
            CCSprite* parentSprite = dynamic_cast<CCSprite*>(m_pParent);
            // Hiding passes down the tree: a visible child of a hidden sprite is hidden too, and
            // so is one whose parent is not a sprite.
            if (!parentSprite || parentSprite->m_bShouldBeHidden) {
                m_bShouldBeHidden = true;
            } else {
                m_bShouldBeHidden = false;
                // The sprite's own transform applies first, then the parent's. With no rotation or
                // scale, a child placed at (10, 0) in a parent placed at (100, 50) ends up at
                // (110, 50).
                m_transformToBatch =
                    CCAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }
        }

        if (m_bShouldBeHidden) {
            // The slot stays occupied, but four equal corners cover no pixels, so nothing appears
            // and the other sprites keep their indices.
            m_sQuad.bl.vertices = m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices =
                vertex3(0, 0, 0);
        } else {
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const CCAffineTransform& t = m_transformToBatch;
            // Each corner goes through the affine transform here on the CPU. With a scale of 2 and
            // a translation of (10, 0), the corner (3, 4) becomes (16, 8).
            m_sQuad.bl.vertices = vertex3(t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, m_fVertexZ);
            m_sQuad.br.vertices = vertex3(t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, m_fVertexZ);
            m_sQuad.tl.vertices = vertex3(t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, m_fVertexZ);
            m_sQuad.tr.vertices = vertex3(t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, m_fVertexZ);
        }

        writeQuadToAtlas();
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    CCNodeRGBA::updateTransform();
}

void CCSprite::writeQuadToAtlas() {
    // Writes nothing while the sprite has no atlas or no slot, or when its index lies beyond the
    // atlas's capacity; the quad itself keeps the values for a later write.
    if (m_pobTextureAtlas && m_uAtlasIndex != kCCSpriteIndexNone &&
        m_uAtlasIndex < m_pobTextureAtlas->getCapacity()) {
        m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
    }
}

void CCSprite::draw() {
    if (!m_pShaderProgram || !m_pobTexture) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    // Uniforms are set on the program in use, so it has to be made current first.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    ccGLBindTexture2D(m_pobTexture->getName());
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    // Client-side arrays: no buffer object may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    // The strip reads four vertices one after another from here, so the quad must hold them back
    // to back, starting with tl, and their order in memory is the order of the strip. The pointers
    // lead into this object and are used by the draw call right below.
    const char* base = reinterpret_cast<const char*>(&m_sQuad.tl);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, texCoords));
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV3F_C4B_T2F, colors));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++ccDrawCallCount;
}

bool CCSprite::visitIntoDrawBatch() {
    // Returning false tells the caller that nothing was recorded. Children, an active grid, a
    // camera or a special program need more than one plain quad, and a sprite without a texture or
    // program has nothing to record.
    if ((m_pChildren && m_pChildren->count() != 0) || (m_pGrid && m_pGrid->isActive()) || m_pCamera ||
        !m_pobTexture || !m_pShaderProgram || !m_pShaderProgram->isPlainSpriteProgram()) {
        return false;
    }
    // What CCNode::visit does, the matrix stack aside.
    if (m_bVisible) {
        // The corners are in the sprite's own space, so the transform and the depth are handed
        // over with them.
        CCSpriteDrawBatch::record(m_sQuad, nodeToParentTransform(), m_fVertexZ, m_pobTexture->getName(),
                                  m_pShaderProgram, m_sBlendFunc);
        m_uOrderOfArrival = 0;
    }
    // An invisible sprite also returns true: it has been dealt with, by recording nothing.
    return true;
}

// ---- colour

void CCSprite::updateColor() {
    ccColor4B color4 = {m_tDisplayedColor.r, m_tDisplayedColor.g, m_tDisplayedColor.b, m_cDisplayedOpacity};
    if (m_bOpacityModifyRGB) {
        // Scales the tint by opacity to match premultiplied pixels, cutting off the fraction. At
        // opacity 128, a red of 200 becomes 200 * 128 / 255 = 100.39, stored as 100. The alpha
        // byte itself stays 128.
        const float alpha = static_cast<float>(m_cDisplayedOpacity) / 255.0f;
        color4.r = static_cast<GLubyte>(static_cast<float>(color4.r) * alpha);
        color4.g = static_cast<GLubyte>(static_cast<float>(color4.g) * alpha);
        color4.b = static_cast<GLubyte>(static_cast<float>(color4.b) * alpha);
    }
    m_sQuad.bl.colors = color4;
    m_sQuad.br.colors = color4;
    m_sQuad.tl.colors = color4;
    m_sQuad.tr.colors = color4;

    if (m_pobBatchNode) {
        // With a slot, the new colour reaches the atlas at once and no transform is recomputed.
        // Without one, the sprite is marked dirty so that updateTransform writes the quad later.
        if (m_uAtlasIndex != kCCSpriteIndexNone) {
            writeQuadToAtlas();
        } else {
            setDirty(true);
        }
    }
}

void CCSprite::setOpacity(GLubyte opacity) {
    // The base class works out the displayed opacity first, and updateColor then reads it; the
    // three methods below keep the same order.
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCSprite::updateDisplayedOpacity(GLubyte parentOpacity) {
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCSprite::setColor(const ccColor3B& color3) {
    CCNodeRGBA::setColor(color3);
    updateColor();
}

void CCSprite::updateDisplayedColor(const ccColor3B& parentColor) {
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify) {
    if (m_bOpacityModifyRGB != modify) {
        m_bOpacityModifyRGB = modify;
        // The stored vertex colours depend on this flag, so they are computed again when it
        // changes.
        updateColor();
    }
}

} // namespace engine
