/*
 * Connects menu items to their callbacks and gives image items their sprite frames.
 * CCNodeLoader::parseProperties resolves the callback or frame first, and these handlers then copy
 * it into the item. A null result for a known name is ignored, so the item keeps what it had;
 * unknown names go on to the base loader.
 */
#include "extensions/node_graph/CCMenuItemLoaders.h"

#include <string>

#include "menu_nodes/CCMenuItem.h"

namespace engine {
namespace extension {

void CCMenuItemLoader::onHandlePropTypeBlock(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             BlockData* pBlockData, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "block") {
        // Null means no callback was resolved, or that a script-controlled reader has recorded it
        // instead. The fields are copied out because parseProperties frees the block after this
        // call.
        if (pBlockData)
            static_cast<CCMenuItem*>(pNode)->setTarget(pBlockData->mTarget, pBlockData->mSELMenuHandler);
    } else {
        CCNodeLoader::onHandlePropTypeBlock(pNode, pParent, pPropertyName, pBlockData, pCCBReader);
    }
}

void CCMenuItemLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                             bool pCheck, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "isEnabled")
        static_cast<CCMenuItem*>(pNode)->setEnabled(pCheck);
    else
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

CCNode* CCMenuItemImageLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCMenuItemImage::create();
}

// Each known name tests for null inside its own branch, so a missing frame neither clears the
// image nor gets logged as an unexpected property.
void CCMenuItemImageLoader::onHandlePropTypeSpriteFrame(CCNode* pNode, CCNode* pParent,
                                                        const char* pPropertyName,
                                                        CCSpriteFrame* pCCSpriteFrame,
                                                        CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    CCMenuItemImage* item = static_cast<CCMenuItemImage*>(pNode);
    if (name == "normalSpriteFrame") {
        if (pCCSpriteFrame)
            item->setNormalSpriteFrame(pCCSpriteFrame);
    } else if (name == "selectedSpriteFrame") {
        if (pCCSpriteFrame)
            item->setSelectedSpriteFrame(pCCSpriteFrame);
    } else if (name == "disabledSpriteFrame") {
        if (pCCSpriteFrame)
            item->setDisabledSpriteFrame(pCCSpriteFrame);
    } else {
        CCMenuItemLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pCCSpriteFrame,
                                                      pCCBReader);
    }
}

} // namespace extension
} // namespace engine
