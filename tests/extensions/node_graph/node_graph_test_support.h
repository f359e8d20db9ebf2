#ifndef TESTS_EXTENSIONS_NODE_GRAPH_NODE_GRAPH_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_NODE_GRAPH_NODE_GRAPH_TEST_SUPPORT_H

// Shared pieces of the node-graph tests: documents written with the project's writer, read from
// memory with a fresh reader, and the records of the smallest nodes.

#include <cstdint>
#include <string>
#include <vector>

#include "NodeGraphWriter.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "extensions/node_graph/CCBReader.h"
#include "extensions/node_graph/CCData.h"
#include "extensions/node_graph/CCNodeLoaderLibrary.h"

namespace nodegraphtest {

using Bytes = std::vector<uint8_t>;

// The document read from memory by a new reader on the shared library; the reader goes back through
// *readerOut (autoreleased) when asked for.
inline engine::CCNode* loadBytes(const Bytes& bytes, engine::CCObject* owner = nullptr,
                                 engine::CCSize parent = engine::CCSize(320, 480),
                                 engine::extension::CCBReader** readerOut = nullptr,
                                 engine::extension::CCBMemberVariableAssigner* assigner = nullptr,
                                 engine::extension::CCBSelectorResolver* resolver = nullptr) {
    using namespace engine::extension;
    CCBReader* reader =
        new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary(), assigner, resolver, nullptr);
    reader->autorelease();
    CCData* data = new CCData(bytes.data(), bytes.size());
    engine::CCNode* root = reader->loadFromData(data, owner, parent);
    data->release();
    if (readerOut)
        *readerOut = reader;
    return root;
}

// A node record with no animations, no properties and no children.
inline void bareNode(nodegraph::DocumentWriter& doc, const std::string& className, uint32_t memberType = 0,
                     const std::string& memberName = "") {
    doc.node(className, memberType, memberName);
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(0);
}

// A whole document of one bare node and no sequences.
inline nodegraph::DocumentWriter singleNode(const std::string& className = "CCNode") {
    nodegraph::DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    bareNode(doc, className);
    return doc;
}

inline void position(nodegraph::DocumentWriter& doc, const std::string& name, float x, float y,
                     uint32_t type) {
    doc.property(nodegraph::kPosition, name);
    doc.putFloat(x);
    doc.putFloat(y);
    doc.putUInt(type);
}

} // namespace nodegraphtest

#endif
