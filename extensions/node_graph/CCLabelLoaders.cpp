/*
 * Applies parsed document properties to bitmap-font and TrueType labels. The inherited loadCCNode
 * calls createCCNode to make the label, and parseProperties then hands over the values it has read
 * through one handler per value type. A handler compares the property name with the one it knows,
 * calls the matching setter, and otherwise passes its arguments unchanged to CCNodeLoader, which
 * logs the name as unexpected or treats it as a plain node property. The casts are unchecked, so
 * the node handed in must be of the type that the same loader's createCCNode returns.
 */
#include "extensions/node_graph/CCLabelLoaders.h"

#include <string>

#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelTTF.h"

namespace engine {
namespace extension {

// Neither text nor font is given here; both arrive later through the "string" and "fntFile"
// handlers.
CCNode* CCLabelBMFontLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCLabelBMFont::create();
}

void CCLabelBMFontLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "color")
        static_cast<CCLabelBMFont*>(pNode)->setColor(pCCColor3B);
    else
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

// Opacity comes from a single byte of the document, so it is already within 0 to 255.
void CCLabelBMFontLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               unsigned char pByte, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "opacity")
        static_cast<CCLabelBMFont*>(pNode)->setOpacity(pByte);
    else
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

// Both factors were read as integers and cast to GLenum by parsePropTypeBlendFunc.
void CCLabelBMFontLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                    ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "blendFunc")
        static_cast<CCLabelBMFont*>(pNode)->setBlendFunc(pCCBlendFunc);
    else
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

// pFntFile is a path that documentFilePath has already resolved. When that lookup fails
// parseProperties skips this call, so the label keeps the font file it had.
void CCLabelBMFontLoader::onHandlePropTypeFntFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  const char* pFntFile, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "fntFile")
        static_cast<CCLabelBMFont*>(pNode)->setFntFile(pFntFile);
    else
        CCNodeLoader::onHandlePropTypeFntFile(pNode, pParent, pPropertyName, pFntFile, pCCBReader);
}

// pText points into a string local to parseProperties and is valid only during this call.
void CCLabelBMFontLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               const char* pText, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "string")
        static_cast<CCLabelBMFont*>(pNode)->setString(pText);
    else
        CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
}

// As with the bitmap label, the font name, size and text follow as separate properties.
CCNode* CCLabelTTFLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCLabelTTF::create();
}

void CCLabelTTFLoader::onHandlePropTypeColor3(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                              ccColor3B pCCColor3B, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "color")
        static_cast<CCLabelTTF*>(pNode)->setColor(pCCColor3B);
    else
        CCNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pCCColor3B, pCCBReader);
}

// A name other than "opacity" ends in the base handler, which has no byte property of its own and
// logs it.
void CCLabelTTFLoader::onHandlePropTypeByte(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            unsigned char pByte, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "opacity")
        static_cast<CCLabelTTF*>(pNode)->setOpacity(pByte);
    else
        CCNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "blendFunc")
        static_cast<CCLabelTTF*>(pNode)->setBlendFunc(pCCBlendFunc);
    else
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

// The font name has passed documentFilePath, called with false where a fntFile passes true. If
// that call fails, this handler is not reached and the font stays as it was.
void CCLabelTTFLoader::onHandlePropTypeFontTTF(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               const char* pFontTTF, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "fontName")
        static_cast<CCLabelTTF*>(pNode)->setFontName(pFontTTF);
    else
        CCNodeLoader::onHandlePropTypeFontTTF(pNode, pParent, pPropertyName, pFontTTF, pCCBReader);
}

void CCLabelTTFLoader::onHandlePropTypeText(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            const char* pText, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "string")
        static_cast<CCLabelTTF*>(pNode)->setString(pText);
    else
        CCNodeLoader::onHandlePropTypeText(pNode, pParent, pPropertyName, pText, pCCBReader);
}

// The size already includes the resolution scale when its stored type asks for it: 12 at a scale
// of 2 arrives here as 24.
void CCLabelTTFLoader::onHandlePropTypeFloatScale(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                  float pFloatScale, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "fontSize")
        static_cast<CCLabelTTF*>(pNode)->setFontSize(pFloatScale);
    else
        CCNodeLoader::onHandlePropTypeFloatScale(pNode, pParent, pPropertyName, pFloatScale, pCCBReader);
}

// Handles two alignment names that share one value range. For example, "horizontalAlignment" with
// 3 returns early and leaves the label's alignment alone, while an unrelated name with 3 still
// reaches the base handler and is logged.
void CCLabelTTFLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent,
                                                      const char* pPropertyName, int pIntegerLabeled,
                                                      CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    CCLabelTTF* label = static_cast<CCLabelTTF*>(pNode);
    // Alignments outside left/centre/right (top/centre/bottom) are not values of the enumerations.
    const bool known = pIntegerLabeled >= 0 && pIntegerLabeled <= 2;
    // The name test has to stay beside the range test. With the range alone, other labeled
    // integers above 2 would be swallowed before the base could report them.
    if ((name == "horizontalAlignment" || name == "verticalAlignment") && !known)
        return;
    if (name == "horizontalAlignment")
        label->setHorizontalAlignment(static_cast<CCTextAlignment>(pIntegerLabeled));
    else if (name == "verticalAlignment")
        label->setVerticalAlignment(static_cast<CCVerticalTextAlignment>(pIntegerLabeled));
    else
        CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled,
                                                     pCCBReader);
}

// pSize is absolute by now, because parsePropTypeSize has resolved it against the parent's
// container size.
void CCLabelTTFLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            CCSize pSize, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "dimensions")
        static_cast<CCLabelTTF*>(pNode)->setDimensions(pSize);
    else
        CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

} // namespace extension
} // namespace engine
