#ifndef EXTENSIONS_NODE_GRAPH_CCBFILELOADER_H
#define EXTENSIONS_NODE_GRAPH_CCBFILELOADER_H

#include "base_nodes/CCNode.h"
#include "extensions/node_graph/CCNodeLoader.h"

namespace engine {
namespace extension {

// The placeholder of a nested document; the reader swaps the nested root in for it.
class CCBFile : public CCNode {
public:
    CCBFile() = default;
    ~CCBFile() override;
    static CCBFile* create();

    CCNode* getCCBFileNode() { return m_pCCBFileNode; }
    void setCCBFileNode(CCNode* pNode);

private:
    CCNode* m_pCCBFileNode = nullptr;
};

class CCBFileLoader : public CCNodeLoader {
public:
    static CCBFileLoader* create();

protected:
    CCNode* createCCNode(CCNode* pParent, CCBReader* pCCBReader) override;
    void onHandlePropTypeCCBFile(CCNode* pNode, CCNode* pParent, const char* pPropertyName,
                                 CCNode* pCCBFileNode, CCBReader* pCCBReader) override;
};

} // namespace extension
} // namespace engine

#endif
