/*
 * Builds scroll view nodes and routes named properties to the scroll view's own setters. Some
 * names mean something different here than on a plain node: "contentSize" sets the visible window,
 * and "container" takes a node loaded from another document as the content to scroll. Names that a
 * handler does not know go on to CCNodeLoader. The handlers rely on the node having come from
 * createCCNode, since the cast to CCScrollView is unchecked.
 */
#include "extensions/node_graph/CCScrollViewLoader.h"

#include <string>

#include "extensions/scroll_views/CCScrollView.h"

namespace engine {
namespace extension {

namespace {

// Does no type check, so pNode has to be a CCScrollView.
CCScrollView* view(CCNode* pNode) {
    return static_cast<CCScrollView*>(pNode);
}

} // namespace

CCNode* CCScrollViewLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCScrollView::create();
}

void CCScrollViewLoader::onHandlePropTypeSize(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                              CCSize pSize, CCBReader* pCCBReader) {
    // The size is meant for the viewport and not for the scrolled content, hence setViewSize. Left
    // to the base class, this name would not reach the view size through this handler.
    if (std::string(pPropertyName) == "contentSize")
        view(pNode)->setViewSize(pSize);
    else
        CCNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pCCBReader);
}

void CCScrollViewLoader::onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                                 CCNode* pCCBFileNode, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "container") {
        // The container goes in first, so that the inset is worked out with the new content in
        // place and not with the previous one.
        view(pNode)->setContainer(pCCBFileNode);
        view(pNode)->updateInset();
    } else {
        CCNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pCCBReader);
    }
}

// Both switches arrive as plain booleans and are independent of each other; any other check
// property belongs to the base class.
void CCScrollViewLoader::onHandlePropTypeCheck(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               bool pCheck, CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    if (name == "clipsToBounds")
        view(pNode)->setClippingToBounds(pCheck);
    else if (name == "bounces")
        view(pNode)->setBounceable(pCheck);
    else
        CCNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pCCBReader);
}

void CCScrollViewLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                               float pFloat, CCBReader* pCCBReader) {
    // Catches a scale that arrives as a single float and applies it through the scroll view's own
    // setScale.
    if (std::string(pPropertyName) == "scale")
        view(pNode)->setScale(pFloat);
    else
        CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
}

void CCScrollViewLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent,
                                                        const char* pPropertyName, int pIntegerLabeled,
                                                        CCBReader* pCCBReader) {
    // Both ends of the range are valid directions. A number outside it leaves the direction
    // unchanged and is not passed to the base class, because the name itself was recognised.
    if (std::string(pPropertyName) == "direction") {
        // Only the view's own directions; anything else would not be a value of the enumeration.
        if (pIntegerLabeled >= kCCScrollViewDirectionNone && pIntegerLabeled <= kCCScrollViewDirectionBoth)
            view(pNode)->setDirection(static_cast<CCScrollViewDirection>(pIntegerLabeled));
    } else {
        CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled,
                                                     pCCBReader);
    }
}

} // namespace extension
} // namespace engine
