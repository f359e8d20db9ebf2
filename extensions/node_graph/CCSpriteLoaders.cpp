/*
 * Holds the loaders for two kinds of image node, the plain sprite and the nine-patch sprite that
 * stretches by its insets. Each creates its node and then receives the properties one at a time,
 * applying those it knows and passing unknown names to CCNodeLoader. The two are siblings and
 * share no code, so a change to colour or opacity handling in one has to be repeated in the other.
 * They differ in the name of the frame property, and the nine-patch loader also swallows two
 * properties on purpose.
 */
#include "extensions/node_graph/CCSpriteLoaders.h"

#include <string>

#include "extensions/controls/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

// Starts with an empty sprite; its image comes later through the "displayFrame" property.
CCNode* CCSpriteLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCSprite::create();
}

void CCSpriteLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "displayFrame") {
        // A null frame is skipped, so the sprite keeps what it shows. The property still counts as
        // handled and does not go to the base class.
        if (pCCSpriteFrame)
            static_cast<CCSprite*>(pNode)->setDisplayFrame(pCCSpriteFrame);
    } else {
        CCNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
    }
}

void CCSpriteLoader::onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          bool* pFlip, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "flip") {
        // pFlip must hold two flags, horizontal first. {true, false} mirrors the sprite left to
        // right and leaves it upright.
        static_cast<CCSprite*>(pNode)->setFlipX(pFlip[0]);
        static_cast<CCSprite*>(pNode)->setFlipY(pFlip[1]);
    } else {
        CCNodeLoader::onHandlePropTypeFlip(pNode, pParent, pPropertyName, pFlip, pCCBReader);
    }
}

void CCSpriteLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    // Sets the sprite's colour only; opacity comes separately, as a byte property.
    if (std::string(pPropertyName) == "color")
        static_cast<CCSprite*>(pNode)->setColor(pCCColor3B);
    else
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCSpriteLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          unsigned char pByte, CCBReader* pCCBReader) {
    // The byte type already limits the value to 0 to 255, so no range check is needed.
    if (std::string(pPropertyName) == "opacity")
        static_cast<CCSprite*>(pNode)->setOpacity(pByte);
    else
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCSpriteLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) {
    // Unlike the nine-patch loader below, this one does apply the blend function to its node.
    if (std::string(pPropertyName) == "blendFunc")
        static_cast<CCSprite*>(pNode)->setBlendFunc(pCCBlendFunc);
    else
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

// The node is created without an image or insets from the document; those follow as properties.
CCNode* CCScale9SpriteLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCScale9Sprite::create();
}

void CCScale9SpriteLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent,
                                                       const char* pPropertyName,
                                                       CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) {
    // The name differs from the plain sprite's "displayFrame", so the two loaders do not accept
    // each other's frame property. A null frame leaves the current image in place.
    if (std::string(pPropertyName) == "spriteFrame") {
        if (pCCSpriteFrame)
            static_cast<CCScale9Sprite*>(pNode)->setSpriteFrame(pCCSpriteFrame);
    } else {
        CCNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame, pCCBReader);
    }
}

void CCScale9SpriteLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    // The same rule as in CCSpriteLoader, repeated because CCScale9Sprite needs its own cast.
    if (std::string(pPropertyName) == "color")
        static_cast<CCScale9Sprite*>(pNode)->setColor(pCCColor3B);
    else
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                unsigned char pByte, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "opacity")
        static_cast<CCScale9Sprite*>(pNode)->setOpacity(pByte);
    else
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

// A "blendFunc" property ends here without effect, and it is kept from the base class too. Only
// other names are passed on.
void CCScale9SpriteLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent,
                                                     const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                                     CCBReader* pCCBReader) {
    // The nine-patch sprite keeps its own blending.
    if (std::string(pPropertyName) != "blendFunc")
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                CCSize pSize, CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    // The early return matters: without it the name would fall through to the base handler, and a
    // size from there could compete with the preferred one.
    if (name == "contentSize")
        return; // The preferred size decides the size.
    // The key is matched exactly as spelled here. Changing its spelling would send the property to
    // the base class and leave the preferred size unset.
    if (name == "preferedSize")
        static_cast<CCScale9Sprite*>(pNode)->setPreferredSize(pSize);
    else
        CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

void CCScale9SpriteLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 float pFloat, CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    // The cast is made before the name is known, but the pointer is used only in the inset
    // branches.
    CCScale9Sprite* sprite = static_cast<CCScale9Sprite*>(pNode);
    // Each side arrives as a property of its own, so one call sets one inset.
    if (name == "insetLeft")
        sprite->setInsetLeft(pFloat);
    else if (name == "insetTop")
        sprite->setInsetTop(pFloat);
    else if (name == "insetRight")
        sprite->setInsetRight(pFloat);
    else if (name == "insetBottom")
        sprite->setInsetBottom(pFloat);
    else
        CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
}

} // namespace extension
} // namespace engine
