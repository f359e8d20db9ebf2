/*
 * Declares the loader that creates particle system nodes and recognises the properties peculiar to
 * them. It overrides just the creation step and the handlers for the value kinds it needs, and
 * leaves the other kinds to CCNodeLoader.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCPARTICLESYSTEMQUADLOADER_H
#define EXTENSIONS_NODE_GRAPH_CCPARTICLESYSTEMQUADLOADER_H

#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

// The class adds no fields of its own: what a handler learns goes straight into the node it is
// given, so nothing is carried over from one node to the next.
class CCParticleSystemQuadLoader : public CCNodeLoader {
public:
    // Supplies the static create() that the loader library calls when it registers its defaults.
    CCB_LOADER_CREATE(CCParticleSystemQuadLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        int pIntegerLabeled, CCBReader* pCCBReader) override;
    void onHandlePropTypePoint(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCPoint pPoint,
                               CCBReader* pCCBReader) override;
    void onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float pFloat,
                               CCBReader* pCCBReader) override;
    // Refuses a negative "totalParticles", because the setter takes an unsigned count.
    void onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent, const char* pPropertyName, int pInteger,
                                 CCBReader* pCCBReader) override;
    // pFloatVar and, in the next handler, pCCColor4FVar each point to a pair, the value first and
    // its variance second.
    void onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName, float* pFloatVar,
                                  CCBReader* pCCBReader) override;
    void onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                    ccColor4F* pCCColor4FVar, CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    void onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                 CCTexture2D* pCCTexture2D, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
