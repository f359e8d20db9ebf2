/*
 * Lets the widgets handle a plain and a nine-slice sprite through one CCNode pointer. The helpers
 * that depend on the kind find it with dynamic_cast at run time, so a node of neither kind is left
 * untouched, and loadImageRenderer reports false for it.
 */
#include "widgets/ImageRenderer.h"

#include "extensions/controls/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {

using extension::CCScale9Sprite;

CCNode* newImageRenderer(bool scale9) {
    if (scale9) {
        return CCScale9Sprite::create();
    }
    return CCSprite::create();
}

bool loadImageRenderer(CCNode* renderer, const char* name, int type) {
    if (!name || (type != UI_TEX_TYPE_LOCAL && type != UI_TEX_TYPE_PLIST)) {
        return false;
    }
    const bool file = type == UI_TEX_TYPE_LOCAL;
    if (auto* scale9 = dynamic_cast<CCScale9Sprite*>(renderer)) {
        return file ? scale9->initWithFile(name) : scale9->initWithSpriteFrameName(name);
    }
    if (auto* sprite = dynamic_cast<CCSprite*>(renderer)) {
        return file ? sprite->initWithFile(name) : sprite->initWithSpriteFrameName(name);
    }
    return false;
}

bool stretchRenderer(CCNode* renderer, const CCSize& size, const CCSize& textureSize) {
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        renderer->setScale(1.0f);
        return false;
    }
    // An image of 50 by 50 for a size of 100 by 50 gets scales 2 and 1; the proportions are not
    // kept. The area check above also keeps these divisions away from zero.
    renderer->setScaleX(size.width / textureSize.width);
    renderer->setScaleY(size.height / textureSize.height);
    return true;
}

void setRendererPreferredSize(CCNode* renderer, const CCSize& size) {
    if (auto* scale9 = dynamic_cast<CCScale9Sprite*>(renderer)) {
        scale9->setPreferredSize(size);
    }
}

void setRendererCapInsets(CCNode* renderer, const CCRect& insets) {
    if (auto* scale9 = dynamic_cast<CCScale9Sprite*>(renderer)) {
        scale9->setCapInsets(insets);
    }
}

void mirrorRenderer(CCNode* renderer, bool horizontal, bool flipped) {
    if (dynamic_cast<CCScale9Sprite*>(renderer)) {
        const float sign = flipped ? -1.0f : 1.0f;
        // Sets the scale outright instead of changing its sign, so an earlier factor on this axis
        // does not survive.
        horizontal ? renderer->setScaleX(sign) : renderer->setScaleY(sign);
    } else if (auto* sprite = dynamic_cast<CCSprite*>(renderer)) {
        horizontal ? sprite->setFlipX(flipped) : sprite->setFlipY(flipped);
    }
}

void cropToWidth(CCNode* renderer, float width) {
    if (auto* sprite = dynamic_cast<CCSprite*>(renderer)) {
        // Works from the rectangle now in the sprite: one of 100 by 20 at x 10, cropped to 25,
        // becomes 25 by 20, still at x 10.
        CCRect rect = sprite->getTextureRect();
        rect.size.width = width;
        sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
    }
}

} // namespace ui
} // namespace engine
