/*
 * Declares the loaders that set up controls and buttons from a document's properties.
 * CCControlLoader takes the names controls share and CCControlButtonLoader adds the button's own,
 * each overriding just the handlers for the kinds of property it knows. The most derived class
 * sees a property first and must pass on the names it does not take, or the base classes never get
 * them.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCCONTROLLOADERS_H
#define EXTENSIONS_NODE_GRAPH_CCCONTROLLOADERS_H

#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

// The properties every control has; registered only through its subclasses.
class CCControlLoader : public CCNodeLoader {
protected:
    // Takes "enabled" and "selected".
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
    // Takes "ccControl" and connects the block's target and handler to the control.
    void onHandlePropTypeBlockCCControl(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        BlockCCControlData* pBlockCCControlData,
                                        CCBReader* pCCBReader) override;
};

// Names ending in |1, |2 and |3 address the normal, highlighted and disabled states.
class CCControlButtonLoader : public CCControlLoader {
public:
    CCB_LOADER_CREATE(CCControlButtonLoader)

protected:
    // Makes the node that the handlers below cast to without a check.
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    // Hides the CCControlLoader version, so it has to call that one for names other than
    // "zoomOnTouchDown".
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeString(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                const char* pString, CCBReader* pCCBReader) override;
    void onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                 const char* pFontTTF, CCBReader* pCCBReader) override;
    // Takes the title's font size per state, as in "titleTTFSize|1".
    void onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                    float pFloatScale, CCBReader* pCCBReader) override;
    void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
    // The frame may be null; a background property then changes nothing.
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
