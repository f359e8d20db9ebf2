/*
 * Declares the loaders that build the two label kinds from a document and route typed property
 * values to their setters. Both plug into CCNodeLoader by overriding createCCNode and the handlers
 * for the value types their label understands; reading the stream stays in the base class. A value
 * type without an override here keeps the base behaviour.
 */
#ifndef EXTENSIONS_NODE_GRAPH_CCLABELLOADERS_H
#define EXTENSIONS_NODE_GRAPH_CCLABELLOADERS_H

#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

// Takes its font from a font description file, so it overrides the FntFile handler and has no font
// name, size or alignment properties.
class CCLabelBMFontLoader : public CCNodeLoader {
public:
    CCB_LOADER_CREATE(CCLabelBMFontLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    void onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                 const char* pFntFile, CCBReader* pCCBReader) override;
    void onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
                              CCBReader* pCCBReader) override;
};

// Adds font name, size, alignment and text box dimensions to the colour, opacity, blend and text
// properties that both labels share.
class CCLabelTTFLoader : public CCNodeLoader {
public:
    CCB_LOADER_CREATE(CCLabelTTFLoader)

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                ccColor3B pCCColor3B, CCBReader* pCCBReader) override;
    void onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName, unsigned char pByte,
                              CCBReader* pCCBReader) override;
    void onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                   ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) override;
    void onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                 const char* pFontTTF, CCBReader* pCCBReader) override;
    void onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName, const char* pText,
                              CCBReader* pCCBReader) override;
    // Receives the font size after any resolution scaling.
    void onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                    float pFloatScale, CCBReader* pCCBReader) override;
    // Accepts alignments from 0 to 2 and ignores other values for those names.
    void onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                        int pIntegerLabeled, CCBReader* pCCBReader) override;
    // Receives an absolute size for the text box, not for the node's contentSize.
    void onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName, CCSize pSize,
                              CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
