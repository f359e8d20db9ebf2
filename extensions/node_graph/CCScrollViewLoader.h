/*
 * Declares the loader for scroll views, which replaces the creation step and five property
 * handlers of CCNodeLoader. It keeps no state, and each handler writes directly to the node passed
 * in.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCSCROLLVIEWLOADER_H
#define EXTENSIONS_NODE_GRAPH_CCSCROLLVIEWLOADER_H

#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

// The view's own size comes from "contentSize"; its container is a nested document.
class CCScrollViewLoader : public CCNodeLoader {
public:
    // Gives the class the static create() through which the loader library obtains an instance.
    CCB_LOADER_CREATE(CCScrollViewLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
    // pCCBFileNode is the root of the nested document, already built when this is called; for
    // "container" it becomes the scrolled content.
    void onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                 CCNode* pCCBFileNode, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                               CCBReader* pCCBReader) override;
    // An out-of-range "direction" is ignored, so the view keeps the one it has.
    void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        int pIntegerLabeled, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
