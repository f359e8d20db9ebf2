/*
 * Supplies the placeholder node for a nested document, which retains the nested root handed over
 * through its "ccbFile" property until the reader takes that root out and puts it in the
 * placeholder's place.
 */
#include "extensions/node_graph/CCBFileLoader.h"

#include <cstring>

#include "extensions/controls/retained.h"

namespace engine {
namespace extension {

CCBFile::~CCBFile() {
    CC_SAFE_RELEASE(m_pCCBFileNode);
}

CCBFile* CCBFile::create() {
    CCBFile* ret = new CCBFile();
    if (!ret->init()) {
        ret->release();
        return nullptr;
    }
    ret->autorelease();
    return ret;
}

void CCBFile::setCCBFileNode(CCNode* pNode) {
    assignRetained(m_pCCBFileNode, pNode);
}

CCBFileLoader* CCBFileLoader::create() {
    CCBFileLoader* ret = new CCBFileLoader();
    ret->autorelease();
    return ret;
}

CCNode* CCBFileLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCBFile::create();
}

void CCBFileLoader::onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                            CCNode* pCCBFileNode, CCBReader* pCCBReader) {
    // Both tests must hold: a node of another class, or a property of another name, is passed on
    // to the base loader's handling.
    CCBFile* placeholder = dynamic_cast<CCBFile*>(pNode);
    if (placeholder && std::strcmp(pPropertyName, "ccbFile") == 0)
        placeholder->setCCBFileNode(pCCBFileNode);
    else
        CCNodeLoader::onHandlePropTypeCCBFile(pNode, pParent, pPropertyName, pCCBFileNode, pCCBReader);
}

} // namespace extension
} // namespace engine
