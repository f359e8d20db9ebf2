/*
 * Builds a stretchable sprite by cutting one texture region into nine slices and laying them out
 * again for the current content size. The create methods go through make to an init method, and
 * the inits that are given an image end in updateWithBatchNode, which discards the old slices and
 * makes new ones. Changing insets or the frame runs that same rebuild. Layout is separate and
 * lazy: setContentSize only marks the positions dirty, and the next visit calls updatePositions
 * before drawing. Opacity and colour are stored here and pushed to the slices, then pushed again
 * after a rebuild.
 */
#include "extensions/controls/CCScale9Sprite.h"

#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"

namespace engine {
namespace extension {

namespace {

// Every slice is batched, so the batch node's children are the slices.
template <typename Apply> void forEachRGBAChild(CCSpriteBatchNode* batch, Apply apply) {
    CCObject* child = nullptr;
    CCARRAY_FOREACH(batch->getChildren(), child) {
        // The array yields plain CCObject pointers, so the colour interface is reached by a cast
        // at run time, and a child without it is skipped.
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(child)) {
            apply(rgba);
        }
    }
}

} // namespace

// Drops only the references this object took itself. The batch node is also held by the child
// list, and the slices by the batch node, and those references end separately.
CCScale9Sprite::~CCScale9Sprite() {
    releaseSlices();
    CC_SAFE_RELEASE(m_scale9Image);
}

// Each pointer is also set to null, so updatePositions sees that there are no slices and a second
// call does nothing.
void CCScale9Sprite::releaseSlices() {
    CC_SAFE_RELEASE_NULL(m_topLeft);
    CC_SAFE_RELEASE_NULL(m_top);
    CC_SAFE_RELEASE_NULL(m_topRight);
    CC_SAFE_RELEASE_NULL(m_left);
    CC_SAFE_RELEASE_NULL(m_centre);
    CC_SAFE_RELEASE_NULL(m_right);
    CC_SAFE_RELEASE_NULL(m_bottomLeft);
    CC_SAFE_RELEASE_NULL(m_bottom);
    CC_SAFE_RELEASE_NULL(m_bottomRight);
}

// Succeeds with no image at all. Such a sprite has nothing to draw until setSpriteFrame or
// updateWithBatchNode supplies one.
bool CCScale9Sprite::init() {
    return initWithBatchNode(nullptr, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets) {
    return initWithBatchNode(batchnode, rect, false, capInsets);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated,
                                       CCRect capInsets) {
    // The result of the update can be ignored: it is false only for a null batch node, which is
    // ruled out here. The anchor is centred only on this path, so a sprite that starts empty and
    // gets its image later keeps the anchor it has.
    if (batchnode) {
        updateWithBatchNode(batchnode, rect, rotated, capInsets);
        setAnchorPoint(ccp(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

// The capacity of 9 matches the nine slices, so the batch node need not grow. A null file name
// fails in the same way as an image that does not load.
bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets) {
    // Nothing is sliced from an image that cannot be loaded: the sprite fails to initialise.
    CCSpriteBatchNode* batch = file ? CCSpriteBatchNode::create(file, 9) : nullptr;
    if (!batch) {
        return false;
    }
    return initWithBatchNode(batch, rect, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect) {
    return initWithFile(file, rect, CCRectZero);
}

// The insets come first because a file name followed by a rectangle already means the region
// overload. The zero rectangle passed on selects the whole texture.
bool CCScale9Sprite::initWithFile(CCRect capInsets, const char* file) {
    return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file) {
    return initWithFile(file, CCRectZero);
}

// The frame supplies the region and says whether it lies rotated in its sheet. A frame without a
// texture is refused, since the batch node is built on that texture.
bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets) {
    if (!spriteFrame || !spriteFrame->getTexture()) {
        return false;
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    if (!batch) {
        return false;
    }
    return initWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* spriteFrame) {
    return initWithSpriteFrame(spriteFrame, CCRectZero);
}

// The name is looked up in the shared frame cache, so the frame must have been loaded there
// beforehand. An unknown name fails instead of giving an empty sprite.
bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets) {
    if (!spriteFrameName) {
        return false;
    }
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (!frame) {
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName) {
    return initWithSpriteFrameName(spriteFrameName, CCRectZero);
}

// Shared by the create methods, each passing the init overload it wants as a lambda. On success
// the new reference is handed to the autorelease pool, so the caller must retain the sprite to
// keep it. On failure the object is deleted directly, which is right only because it has not been
// autoreleased yet.
template <typename Init> CCScale9Sprite* CCScale9Sprite::make(Init init) {
    CCScale9Sprite* sprite = new CCScale9Sprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect, CCRect capInsets) {
    return make([&](CCScale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file, CCRect rect) {
    return make([&](CCScale9Sprite* s) { return s->initWithFile(file, rect); });
}

CCScale9Sprite* CCScale9Sprite::create(CCRect capInsets, const char* file) {
    return make([&](CCScale9Sprite* s) { return s->initWithFile(capInsets, file); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file) {
    return make([&](CCScale9Sprite* s) { return s->initWithFile(file); });
}

// Unlike the creators that take an image, this does not return null for want of one, because init
// accepts having none.
CCScale9Sprite* CCScale9Sprite::create() {
    return make([](CCScale9Sprite* s) { return s->init(); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets) {
    return make([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* spriteFrame) {
    return make([&](CCScale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets) {
    return make([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* spriteFrameName) {
    CCScale9Sprite* sprite =
        make([&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName); });
    if (!sprite) {
        CCLog("Could not allocate CCScale9Sprite()");
    }
    return sprite;
}

// Rebuilds all nine slices from a region of the batch node's texture. The order matters: old
// children and references go first, then the batch node is swapped, then the region and insets are
// resolved, and only then are slices made. The content size returns to the region's own size, so a
// caller that wants to keep a stretched size must save and restore it, as setCapInsets does. A
// null batch node leaves the sprite empty and returns false.
bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated,
                                         CCRect capInsets) {
    const GLubyte opacity = getOpacity();
    const ccColor3B color = getColor();

    m_spriteFrameRotated = rotated;
    // This also takes out children that a caller added to the sprite, not just the batch node.
    removeAllChildrenWithCleanup(true);
    releaseSlices();

    // setCapInsets passes the current batch node back in. The child list has just let go of it, so
    // this member's reference may be the last one, and releasing it here would destroy the node
    // about to be reused.
    if (m_scale9Image != batchnode) {
        CC_SAFE_RELEASE(m_scale9Image);
        m_scale9Image = batchnode;
        CC_SAFE_RETAIN(m_scale9Image);
    }
    if (!m_scale9Image) {
        return false;
    }
    // A reused node still holds the previous slices. Without this they would be drawn along with
    // the new ones.
    m_scale9Image->removeAllChildrenWithCleanup(true);

    m_capInsets = capInsets;
    CCTexture2D* texture = m_scale9Image->getTexture();
    // A zero rectangle stands for the whole texture. The resolved rectangle is what gets stored,
    // so later rebuilds work from real dimensions.
    if (rect.equals(CCRectZero)) {
        const CCSize size = texture ? texture->getContentSize() : CCSizeZero;
        rect = CCRect(0, 0, size.width, size.height);
    }

    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    m_capInsetsInternal = capInsets;
    const float w = rect.size.width;
    const float h = rect.size.height;
    // Zero insets mean equal thirds: a 30 by 30 region gives nine slices of 10 by 10. m_capInsets
    // keeps the zero rectangle as it was asked for.
    if (m_capInsetsInternal.equals(CCRectZero)) {
        m_capInsetsInternal = CCRect(w / 3, h / 3, w / 3, h / 3);
    }

    // The insets are a rectangle around the centre slice, measured from the region's top left, and
    // not four margins. For a 40 by 20 region with insets (5, 4, 30, 10), left is 5, right 40 - 35
    // = 5, top 4 and bottom 20 - 14 = 6. The insets are not checked against the region, so the
    // centre has to fit inside it.
    const float left = m_capInsetsInternal.origin.x;
    const float centreW = m_capInsetsInternal.size.width;
    const float right = w - (left + centreW);
    const float top = m_capInsetsInternal.origin.y;
    const float centreH = m_capInsetsInternal.size.height;
    const float bottom = h - (top + centreH);

    // Pairs each member pointer with its source rectangle, so that one loop can create them all.
    // Source rectangles count y downwards from the top of the region, while updatePositions places
    // the slices with y upwards. The z values put edges above the centre and corners above the
    // edges.
    struct Slice {
        CCSprite** sprite;
        CCRect rect;
        int z;
        int tag;
    };
    // In the order the slices join the batch node.
    Slice slices[] = {
        {&m_centre, CCRect(left, top, centreW, centreH), 0, kSliceCentre},
        {&m_top, CCRect(left, 0, centreW, top), 1, kSliceTop},
        {&m_bottom, CCRect(left, top + centreH, centreW, bottom), 1, kSliceBottom},
        {&m_left, CCRect(0, top, left, centreH), 1, kSliceLeft},
        {&m_right, CCRect(left + centreW, top, right, centreH), 1, kSliceRight},
        {&m_topLeft, CCRect(0, 0, left, top), 2, kSliceTopLeft},
        {&m_topRight, CCRect(left + centreW, 0, right, top), 2, kSliceTopRight},
        {&m_bottomLeft, CCRect(0, top + centreH, left, bottom), 2, kSliceBottomLeft},
        {&m_bottomRight, CCRect(left + centreW, top + centreH, right, bottom), 2, kSliceBottomRight},
    };

    CCAffineTransform t = CCAffineTransformIdentity;
    if (rotated) {
        // A rotated frame lies turned a quarter in its sheet: map the upright slices onto it.
        t = CCAffineTransformTranslate(t, rect.size.height + rect.origin.x, rect.origin.y);
        // The rotation is added last but acts on a point first, so (x, y) becomes (height + origin
        // x - y, origin y + x). For a 40 by 20 region at (100, 50), a top left slice of 5 by 4
        // lands at x 116, y 50.
        t = CCAffineTransformRotate(t, 1.57079633f);
    } else {
        t = CCAffineTransformTranslate(t, rect.origin.x, rect.origin.y);
    }
    for (Slice& slice : slices) {
        const CCRect placed = CCRectApplyAffineTransform(slice.rect, t);
        CCSprite* sprite = new CCSprite();
        if (rotated) {
            // The mapped box has its width and height swapped by the turn, so only its origin is
            // used. The size is passed upright, and the true flag tells the sprite that the texels
            // lie rotated.
            sprite->initWithTexture(
                texture,
                CCRect(placed.origin.x, placed.origin.y, slice.rect.size.width, slice.rect.size.height),
                true);
        } else {
            sprite->initWithTexture(texture, placed);
        }
        *slice.sprite = sprite; // the slice keeps the reference from new
        // The batch node retains the slice as well, so each one is held twice until releaseSlices
        // and the batch node both let go.
        m_scale9Image->addChild(sprite, slice.z, slice.tag);
    }

    // Also marks the positions dirty, so the new slices are laid out on the next visit.
    setContentSize(rect.size);
    addChild(m_scale9Image);

    // New slices start with default colour and opacity, so a rebuild has to apply the stored
    // values again. The first build skips this, as the stored values are still the defaults then.
    if (m_spritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
    return true;
}

void CCScale9Sprite::updatePositions() {
    // The slices are created and released together, so testing these five covers the other four.
    // An empty sprite returns here.
    if (!(m_topLeft && m_topRight && m_bottomRight && m_bottomLeft && m_centre)) {
        return;
    }
    const CCSize size = getContentSize();
    // The corners keep their size and the middle takes the rest. With 10 by 10 slices and a
    // content size of 100 by 50, 80 by 30 remains, so the scales are 8 and 3.
    const float sizableWidth =
        size.width - m_topLeft->getContentSize().width - m_topRight->getContentSize().width;
    const float sizableHeight =
        size.height - m_topLeft->getContentSize().height - m_bottomRight->getContentSize().height;
    const float horizontalScale = sizableWidth / m_centre->getContentSize().width;
    const float verticalScale = sizableHeight / m_centre->getContentSize().height;
    m_centre->setScaleX(horizontalScale);
    m_centre->setScaleY(verticalScale);

    // In the same example these are 80 and 30, which puts the right column at x 90 and the top row
    // at y 40.
    const float rescaledWidth = m_centre->getContentSize().width * horizontalScale;
    const float rescaledHeight = m_centre->getContentSize().height * verticalScale;
    const float leftWidth = m_bottomLeft->getContentSize().width;
    const float bottomHeight = m_bottomLeft->getContentSize().height;

    CCSprite* all[] = {m_bottomLeft, m_bottomRight, m_topLeft, m_topRight, m_left,
                       m_right,      m_bottom,      m_top,     m_centre};
    for (CCSprite* s : all) {
        // With the anchor at the bottom left, a position is the slice's lower left corner and
        // scaling grows it only up and to the right, so neighbours meet edge to edge.
        s->setAnchorPoint(ccp(0, 0));
    }
    m_bottomLeft->setPosition(ccp(0, 0));
    m_bottomRight->setPosition(ccp(leftWidth + rescaledWidth, 0));
    m_topLeft->setPosition(ccp(0, bottomHeight + rescaledHeight));
    m_topRight->setPosition(ccp(leftWidth + rescaledWidth, bottomHeight + rescaledHeight));
    m_left->setPosition(ccp(0, bottomHeight));
    m_left->setScaleY(verticalScale);
    m_right->setPosition(ccp(leftWidth + rescaledWidth, bottomHeight));
    m_right->setScaleY(verticalScale);
    m_bottom->setPosition(ccp(leftWidth, 0));
    m_bottom->setScaleX(horizontalScale);
    m_top->setPosition(ccp(leftWidth, bottomHeight + rescaledHeight));
    m_top->setScaleX(horizontalScale);
    m_centre->setPosition(ccp(leftWidth, bottomHeight));
}

// Only the flag is set, so several size changes before a frame cost one layout. Slice positions
// are out of date until the next visit.
void CCScale9Sprite::setContentSize(const CCSize& size) {
    CCNodeRGBA::setContentSize(size);
    m_positionsAreDirty = true;
}

// The layout must come before the base class visit, which draws the children where they stand.
void CCScale9Sprite::visit() {
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    CCNodeRGBA::visit();
}

void CCScale9Sprite::setPreferredSize(CCSize size) {
    setContentSize(size);
    m_preferredSize = size;
}

void CCScale9Sprite::setCapInsets(CCRect capInsets) {
    if (!m_scale9Image) {
        return;
    }
    // The rebuild resets the content size to that of the region. Saving it here and setting it
    // again below keeps a stretched sprite at its size.
    const CCSize contentSize = getContentSize();
    updateWithBatchNode(m_scale9Image, m_spriteRect, m_spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void CCScale9Sprite::updateCapInset() {
    CCRect insets;
    // Four zero margins go on as a zero rectangle, which selects equal thirds and not a centre
    // that covers the whole region.
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        insets = CCRectZero;
    } else if (m_spriteFrameRotated) {
        insets = CCRect(m_insetBottom, m_insetLeft, m_spriteRect.size.width - m_insetRight - m_insetLeft,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    } else {
        // Turns margins into the centre rectangle: on a 40 by 20 region, left 5, top 4, right 5
        // and bottom 6 give (5, 4, 30, 10).
        insets = CCRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

// Each of the four inset setters rebuilds all the slices at once, so setting four margins costs
// four rebuilds. A single setCapInsets call does it in one.
void CCScale9Sprite::setInsetLeft(float value) {
    m_insetLeft = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetTop(float value) {
    m_insetTop = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetRight(float value) {
    m_insetRight = value;
    updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float value) {
    m_insetBottom = value;
    updateCapInset();
}

// Without a usable frame the current image stays. Otherwise the sprite takes the new frame's size
// and loses any stretch, while the stored opacity and colour are applied to the new slices.
void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* spriteFrame) {
    if (!spriteFrame || !spriteFrame->getTexture()) {
        return;
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), 9);
    if (!batch) {
        return;
    }
    updateWithBatchNode(batch, spriteFrame->getRect(), spriteFrame->isRotated(), CCRectZero);
    // Cleared directly because the setters would each rebuild the slices. The margins belonged to
    // the old frame, and the new one starts with equal thirds.
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

// The batch node is new because a node can have only one parent; just the texture is shared. The
// result is autoreleased and starts at the region's size, with default colour and opacity. Without
// an image there is nothing to copy and null is returned.
CCScale9Sprite* CCScale9Sprite::resizableSpriteWithCapInsets(CCRect capInsets) {
    if (!m_scale9Image || !m_scale9Image->getTexture()) {
        return nullptr;
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(m_scale9Image->getTexture(), 9);
    if (!batch) {
        return nullptr;
    }
    const CCRect rect = m_spriteRect;
    const bool rotated = m_spriteFrameRotated;
    return make([&](CCScale9Sprite* s) { return s->initWithBatchNode(batch, rect, rotated, capInsets); });
}

// With no batch node the value is not stored either, so set opacity, colour and the modify flag
// after the sprite has an image.
void CCScale9Sprite::setOpacity(GLubyte opacity) {
    if (!m_scale9Image) {
        return;
    }
    m_cOpacity = opacity;
    forEachRGBAChild(m_scale9Image, [opacity](CCRGBAProtocol* c) { c->setOpacity(opacity); });
}

void CCScale9Sprite::setColor(const ccColor3B& color) {
    if (!m_scale9Image) {
        return;
    }
    m_tColor = color;
    forEachRGBAChild(m_scale9Image, [&color](CCRGBAProtocol* c) { c->setColor(color); });
}

void CCScale9Sprite::setOpacityModifyRGB(bool value) {
    if (!m_scale9Image) {
        return;
    }
    m_bOpacityModifyRGB = value;
    forEachRGBAChild(m_scale9Image, [value](CCRGBAProtocol* c) { c->setOpacityModifyRGB(value); });
}

void CCScale9Sprite::updateDisplayedOpacity(GLubyte parentOpacity) {
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    setOpacity(parentOpacity);
}

void CCScale9Sprite::updateDisplayedColor(const ccColor3B& parentColor) {
    CCNodeRGBA::updateDisplayedColor(parentColor);
    setColor(parentColor);
}

} // namespace extension
} // namespace engine
