/*
 * Builds layers, colour layers, gradients and menus, and applies the properties specific to them.
 * Each createCCNode picks the node type, and the handlers then receive values that
 * CCNodeLoader::parseProperties has read. Unmatched names climb one class at a time: the colour
 * and gradient loaders pass them to CCLayerLoader, which passes them to CCNodeLoader. The casts
 * are unchecked and rely on the node having been made by the same loader.
 */
#include "extensions/node_graph/CCLayerLoaders.h"

#include <string>

#include "layers_scenes/CCLayerColor.h"
#include "layers_scenes/CCLayerGradient.h"
#include "menu_nodes/CCMenu.h"

namespace engine {
namespace extension {

CCNode* CCLayerLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCLayer::create();
}

// The subclasses in this file do not override this handler, so the touch and accelerometer flags
// work for colour layers, gradients and menus too.
void CCLayerLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                          bool pCheck, CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    CCLayer* layer = static_cast<CCLayer*>(pNode);
    if (name == "isTouchEnabled")
        layer->setTouchEnabled(pCheck);
    else if (name == "isAccelerometerEnabled")
        layer->setAccelerometerEnabled(pCheck);
    else if (name == "isMouseEnabled" || name == "isKeyboardEnabled")
        return; // Neither exists on this platform.
    else
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

CCNode* CCLayerColorLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCLayerColor::create();
}

// CCLayerLoader has no colour handler of its own, so an unmatched name runs on to CCNodeLoader and
// is logged.
void CCLayerColorLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "color")
        static_cast<CCLayerColor*>(pNode)->setColor(pCCColor3B);
    else
        CCLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

void CCLayerColorLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                              unsigned char pByte, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "opacity")
        static_cast<CCLayerColor*>(pNode)->setOpacity(pByte);
    else
        CCLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCLayerColorLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "blendFunc")
        static_cast<CCLayerColor*>(pNode)->setBlendFunc(pCCBlendFunc);
    else
        CCLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

// The size, both colours and the direction are set afterwards through properties.
CCNode* CCLayerGradientLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCLayerGradient::create();
}

// A gradient has two end colours in place of one. Its loader derives from CCLayerLoader and not
// from CCLayerColorLoader, so plain "color" is not applied to a gradient but ends as an unexpected
// property.
void CCLayerGradientLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    CCLayerGradient* gradient = static_cast<CCLayerGradient*>(pNode);
    if (name == "startColor")
        gradient->setStartColor(pCCColor3B);
    else if (name == "endColor")
        gradient->setEndColor(pCCColor3B);
    else
        CCLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

// Mirrors the colour handler: each end has its own opacity, and plain "opacity" falls through to
// the base and is logged.
void CCLayerGradientLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 unsigned char pByte, CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    CCLayerGradient* gradient = static_cast<CCLayerGradient*>(pNode);
    if (name == "startOpacity")
        gradient->setStartOpacity(pByte);
    else if (name == "endOpacity")
        gradient->setEndOpacity(pByte);
    else
        CCLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

// The vector is taken exactly as stored, since parsePropTypePoint reads two floats without scaling
// them or resolving them against a container. "anchorPoint" has the same value type and must still
// reach the base handler through the else branch.
void CCLayerGradientLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  CCPoint pPoint, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "vector")
        static_cast<CCLayerGradient*>(pNode)->setVector(pPoint);
    else
        CCLayerLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
}

// Repeats the colour layer's handling because that loader is a sibling, not a base class.
void CCLayerGradientLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent,
                                                      const char* pPropertyName, ccBlendFunc pCCBlendFunc,
                                                      CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "blendFunc")
        static_cast<CCLayerGradient*>(pNode)->setBlendFunc(pCCBlendFunc);
    else
        CCLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

// The menu starts without items, and its properties are those of any layer.
CCNode* CCMenuLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCMenu::create();
}

} // namespace extension
} // namespace engine
