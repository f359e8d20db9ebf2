/*
 * Applies the properties a document gives for controls and buttons to the nodes made for them.
 * Each handler receives a property name with its value, compares the name with those it knows and
 * calls the matching setter. Other names go to the base class, so a property can pass from
 * CCControlButtonLoader through CCControlLoader to CCNodeLoader. Properties that differ per button
 * state carry the state at the end of the name, which stateOf() decodes.
 */
#include "extensions/node_graph/CCControlLoaders.h"

#include <string>

#include "cocoa/CCString.h"
#include "extensions/controls/CCControlButton.h"

namespace engine {
namespace extension {

namespace {

// The button state a "name|n" property addresses, or 0 when the name is not base + "|1".."|3".
CCControlState stateOf(const std::string& name, const char* base) {
    // For the base "title" the prefix is "title|", so "title|2" has the required 7 characters and
    // gives the highlighted state.
    const std::string prefix = std::string(base) + "|";
    // The exact length rules out "title|" and "title|12", and means name.back() below is not
    // called on an empty name.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    switch (name.back()) {
    case '1':
        return CCControlStateNormal;
    case '2':
        return CCControlStateHighlighted;
    case '3':
        return CCControlStateDisabled;
    default:
        // The handlers take 0 as "not this property", so "title|4" goes on to the base class like
        // an unknown name. This needs the three state constants to be nonzero.
        return 0;
    }
}

CCControlButton* button(CCNode* pNode) {
    // The cast is unchecked: pNode must be a CCControlButton, as createCCNode() makes.
    return static_cast<CCControlButton*>(pNode);
}

} // namespace

void CCControlLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            bool pCheck, CCBReader* pCCBReader) {
    // The string is built without a null check, so the property name must not be null, here or in
    // the other handlers.
    const std::string name = pPropertyName;
    if (name == "enabled")
        static_cast<CCControl*>(pNode)->setEnabled(pCheck);
    else if (name == "selected")
        static_cast<CCControl*>(pNode)->setSelected(pCheck);
    else
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

void CCControlLoader::onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent,
                                                     const char* pPropertyName,
                                                     BlockCCControlData* pBlockCCControlData,
                                                     CCBReader* pCCBReader) {
    // The block must not be null for this name, as its target, handler and events are read without
    // a check.
    if (std::string(pPropertyName) == "ccControl")
        static_cast<CCControl*>(pNode)->addTargetWithActionForControlEvents(
            pBlockCCControlData->mTarget, pBlockCCControlData->mSELCCControlHandler,
            static_cast<CCControlEvent>(pBlockCCControlData->mControlEvents));
    else
        CCNodeLoader::onHandlePropTypeBlockCCControl(pNode, pParent, pPropertyName, pBlockCCControlData,
                                                     pCCBReader);
}

CCNode* CCControlButtonLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    // The button handlers cast to this type, so a subclass that makes another node must derive it
    // from CCControlButton.
    return CCControlButton::create();
}

void CCControlButtonLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  bool pCheck, CCBReader* pCCBReader) {
    // Names not taken here go to CCControlLoader first, which is how "enabled" and "selected"
    // reach a button.
    if (std::string(pPropertyName) == "zoomOnTouchDown")
        button(pNode)->setZoomOnTouchDown(pCheck);
    else
        CCControlLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   const char* pString, CCBReader* pCCBReader) {
    // A plain "title" without a state suffix gives 0 and goes to the base class.
    if (CCControlState state = stateOf(pPropertyName, "title"))
        button(pNode)->setTitleForState(CCString::create(pString), state);
    else
        CCControlLoader::onHandlePropTypeString(pNode, pParent, pPropertyName, pString, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                    const char* pFontTTF, CCBReader* pCCBReader) {
    // The bar must follow the base directly, so "titleTTFSize|1" does not match here.
    if (CCControlState state = stateOf(pPropertyName, "titleTTF"))
        button(pNode)->setTitleTTFForState(pFontTTF, state);
    else
        CCControlLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent,
                                                       const char* pPropertyName, float pFloatScale,
                                                       CCBReader* pCCBReader) {
    // The font size arrives as a scale property, and the number is passed on as received, with no
    // further scaling here.
    if (CCControlState state = stateOf(pPropertyName, "titleTTFSize"))
        button(pNode)->setTitleTTFSizeForState(pFloatScale, state);
    else
        CCControlLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  CCPoint pPoint, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "labelAnchorPoint")
        button(pNode)->setLabelAnchorPoint(pPoint);
    else
        CCControlLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 CCSize pSize, CCBReader* pCCBReader) {
    // The name is matched exactly as spelled here, which differs from the setter's spelling;
    // changing it would send the property to the base class.
    if (std::string(pPropertyName) == "preferedSize")
        button(pNode)->setPreferredSize(pSize);
    else
        CCControlLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

void CCControlButtonLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent,
                                                        const char* pPropertyName,
                                                        CCSpriteFrame* pCCSpriteFrame,
                                                        CCBReader* pCCBReader) {
    if (CCControlState state = stateOf(pPropertyName, "backgroundSpriteFrame")) {
        // A null frame, which loadSpriteFrame() gives for a missing image, leaves the state's
        // background as it was. The property still counts as handled and is not passed to the base
        // class.
        if (pCCSpriteFrame)
            button(pNode)->setBackgroundSpriteFrameForState(pCCSpriteFrame, state);
    } else {
        CCControlLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame,
                                                     pCCBReader);
    }
}

void CCControlButtonLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                   ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    // "titleColor|3" sets the colour of the disabled state alone; each state needs its own
    // property.
    if (CCControlState state = stateOf(pPropertyName, "titleColor"))
        button(pNode)->setTitleColorForState(pCCColor3B, state);
    else
        CCControlLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

} // namespace extension
} // namespace engine
