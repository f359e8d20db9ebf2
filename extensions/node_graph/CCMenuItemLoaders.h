/*
 * Declares the loader for properties shared by menu items and the one that builds image items from
 * it. The shared loader leaves createCCNode alone, so a subclass has to supply the node type.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCMENUITEMLOADERS_H
#define EXTENSIONS_NODE_GRAPH_CCMENUITEMLOADERS_H

#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

// The properties every menu item has; registered only through its subclasses.
class CCMenuItemLoader : public CCNodeLoader {
protected:
    // The block is borrowed for the call and may be null.
    void onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                               BlockData* pBlockData, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
};

// Adds the normal, selected and disabled frames to the inherited callback and enabled flag.
class CCMenuItemImageLoader : public CCMenuItemLoader {
public:
    CCB_LOADER_CREATE(CCMenuItemImageLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                     CCSpriteFrame* pCCSpriteFrame, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
