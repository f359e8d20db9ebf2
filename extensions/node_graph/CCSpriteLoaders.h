/*
 * Declares two separate loaders, one for plain sprites and one for nine-patch sprites. Both derive
 * directly from CCNodeLoader and override only the handlers for value kinds in which their node
 * has properties of its own. Neither has fields, so all results end up in the node.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCSPRITELOADERS_H
#define EXTENSIONS_NODE_GRAPH_CCSPRITELOADERS_H

#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

// Handles the frame, flipping, colour, opacity and blending of a CCSprite. Position and other
// general properties are not recognised here and go to the base class.
class CCSpriteLoader : public CCNodeLoader {
public:
    CCB_LOADER_CREATE(CCSpriteLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    // A null frame is ignored and does not clear the sprite.
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    // pFlip points to two flags, the X flip followed by the Y flip.
    void onHandlePropTypeFlip(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool* pFlip,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
};

// Not derived from CCSpriteLoader, because its node is a CCScale9Sprite and the casts in that
// class would not fit it.
class CCScale9SpriteLoader : public CCNodeLoader {
public:
    CCB_LOADER_CREATE(CCScale9SpriteLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    // Overridden to discard "blendFunc", not to apply it.
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    // Takes the size from the preferred size and ignores "contentSize".
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
    // Receives the four insets, one side per call.
    void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                               CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
