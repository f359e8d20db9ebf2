/*
 * Declares the loaders for layers and the node types built on them. CCLayerLoader handles the
 * input flags, and the other three derive from it so that they inherit those flags and override
 * just what differs. Creation and property handling are called from CCNodeLoader, which does the
 * reading.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCLAYERLOADERS_H
#define EXTENSIONS_NODE_GRAPH_CCLAYERLOADERS_H

#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

class CCLayerLoader : public CCNodeLoader {
public:
    CCB_LOADER_CREATE(CCLayerLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName, bool pCheck,
                               CCBReader* pCCBReader) override;
};

// Adds a single colour, opacity and blend function to the layer properties.
class CCLayerColorLoader : public CCLayerLoader {
public:
    CCB_LOADER_CREATE(CCLayerColorLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
};

// Sibling of CCLayerColorLoader: it shares no colour handling with it, so a change to blend or
// opacity handling there has to be repeated here.
class CCLayerGradientLoader : public CCLayerLoader {
public:
    CCB_LOADER_CREATE(CCLayerGradientLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    // Handles the gradient's direction vector; other points go on to the base class.
    void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
};

// Differs from CCLayerLoader in the node it creates and in nothing else.
class CCMenuLoader : public CCLayerLoader {
public:
    CCB_LOADER_CREATE(CCMenuLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
