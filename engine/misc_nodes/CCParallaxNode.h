#ifndef ENGINE_MISC_NODES_CCPARALLAXNODE_H
#define ENGINE_MISC_NODES_CCPARALLAXNODE_H

#include "base_nodes/CCNode.h"
#include "support/ccCArray.h"

namespace engine {

// One parallax child's ratio and offset. The child is not retained: the parallax node drops the record
// whenever the child leaves it.
class CCPointObject : public CCObject {
public:
    CCPointObject(const CCPoint& ratio, const CCPoint& offset) : m_tRatio(ratio), m_tOffset(offset) {}

    // Autoreleased, without a child.
    static CCPointObject* pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset);

    virtual const CCPoint& getRatio() const { return m_tRatio; }
    virtual void setRatio(const CCPoint& ratio) { m_tRatio = ratio; }
    virtual const CCPoint& getOffset() const { return m_tOffset; }
    virtual void setOffset(const CCPoint& offset) { m_tOffset = offset; }
    virtual CCNode* getChild() const { return m_pChild; }
    virtual void setChild(CCNode* child) { m_pChild = child; }

private:
    CCPoint m_tRatio;
    CCPoint m_tOffset;
    CCNode* m_pChild = nullptr;
};

// Moves each child by its own ratio of the node's on-screen movement, so that layers scroll at different
// speeds. Children join with a ratio and an offset; a child added through CCNode's forms is never moved.
class CCParallaxNode : public CCNode {
public:
    CCParallaxNode();
    ~CCParallaxNode() override;

    // Autoreleased.
    static CCParallaxNode* create();

    // The records, one per parallax child, in the order they were added.
    virtual ccArray* getParallaxArray() const { return m_pParallaxArray; }

    using CCNode::addChild;
    // Places the child at offset + ratio x this node's position and adds it with its own tag.
    virtual void addChild(CCNode* child, unsigned int zOrder, const CCPoint& ratio, const CCPoint& offset);
    // Adds nothing: a parallax child needs a ratio and an offset.
    virtual void addChild(CCNode* child, unsigned int zOrder, int tag);

    using CCNode::removeChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit() override;

private:
    CCPoint absolutePosition();

    ccArray* m_pParallaxArray;
    CCPoint m_tLastPosition;
};

} // namespace engine

#endif
