/*
 * Scrolls children at different speeds by keeping a record of ratio, offset and child beside the
 * normal child list. The four-argument addChild creates the record, the remove methods drop it,
 * and visit uses the records to reposition children before the base class draws them. Records hold
 * plain pointers, so the record array and the child list must change together.
 */
#include "misc_nodes/CCParallaxNode.h"

#include "platform/CCCommon.h"

namespace engine {

CCPointObject* CCPointObject::pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset) {
    CCPointObject* record = new CCPointObject(ratio, offset);
    record->autorelease();
    return record;
}

// The last position starts off any real one, so that the first visit places every child.
CCParallaxNode::CCParallaxNode() : m_pParallaxArray(ccArrayNew(5)), m_tLastPosition(ccp(-100, -100)) {}

CCParallaxNode::~CCParallaxNode() {
    if (m_pParallaxArray) {
        ccArrayFree(m_pParallaxArray);
    }
}

CCParallaxNode* CCParallaxNode::create() {
    CCParallaxNode* node = new CCParallaxNode();
    node->autorelease();
    return node;
}

void CCParallaxNode::addChild(CCNode* child, unsigned int zOrder, const CCPoint& ratio,
                              const CCPoint& offset) {
    // A child CCNode refuses would leave a record for a node this one does not hold, moved on every visit
    // and dangling once it dies; it is refused before anything changes.
    if (!child) {
        CCLog("CCParallaxNode::addChild: ignoring a null child");
        return;
    }
    if (child->getParent()) {
        CCLog("CCParallaxNode::addChild: ignoring a child that already has a parent");
        return;
    }
    // An ancestor that has a parent was already refused above, so this walk catches the node
    // itself or the root of its tree.
    for (CCNode* n = this; n; n = n->getParent()) {
        if (n == child) {
            CCLog("CCParallaxNode::addChild: ignoring the node itself or one of its ancestors");
            return;
        }
    }

    CCPointObject* record = CCPointObject::pointWithCCPoint(ratio, offset);
    record->setChild(child);
    // The array's own reference keeps the autoreleased record alive after the pool drains.
    ccArrayAppendObjectWithResize(m_pParallaxArray, record);

    const CCPoint& pos = getPosition();
    child->setPosition(ccp(pos.x * ratio.x + offset.x, pos.y * ratio.y + offset.y));
    CCNode::addChild(child, static_cast<int>(zOrder), child->getTag());
}

void CCParallaxNode::addChild(CCNode* /*child*/, unsigned int /*zOrder*/, int /*tag*/) {
    CCLog("CCParallaxNode::addChild: a parallax child needs a ratio and an offset; nothing added");
}

void CCParallaxNode::removeChild(CCNode* child, bool cleanup) {
    for (unsigned int i = 0; i < m_pParallaxArray->num; ++i) {
        // The record goes first, while the child is still alive to be compared. One match is
        // enough, since a child that already has a parent is never recorded again.
        CCPointObject* record = static_cast<CCPointObject*>(m_pParallaxArray->arr[i]);
        if (record->getChild() && record->getChild()->isEqual(child)) {
            ccArrayRemoveObjectAtIndex(m_pParallaxArray, i, true);
            break;
        }
    }
    CCNode::removeChild(child, cleanup);
}

void CCParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    ccArrayRemoveAllObjects(m_pParallaxArray);
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

// Sums plain positions up the parent chain, ignoring scale and rotation: a node at 10 in a layer
// at -50 gives -40. A moving ancestor therefore triggers the update in visit as well.
CCPoint CCParallaxNode::absolutePosition() {
    CCPoint pos = getPosition();
    for (CCNode* n = getParent(); n; n = n->getParent()) {
        const CCPoint& p = n->getPosition();
        pos = ccp(pos.x + p.x, pos.y + p.y);
    }
    return pos;
}

void CCParallaxNode::visit() {
    const CCPoint pos = absolutePosition();
    if (!pos.equals(m_tLastPosition)) {
        for (unsigned int i = 0; i < m_pParallaxArray->num; ++i) {
            CCPointObject* record = static_cast<CCPointObject*>(m_pParallaxArray->arr[i]);
            const CCPoint& ratio = record->getRatio();
            const CCPoint& offset = record->getOffset();
            // Subtracting pos cancels the movement the child inherits from this node. With pos.x
            // 100, ratio 0.5 and offset 10 the child is set to -40, which appears at 60, or 10 +
            // 0.5 x 100.
            record->getChild()->setPosition(
                ccp(offset.x + (pos.x * ratio.x - pos.x), offset.y + (pos.y * ratio.y - pos.y)));
        }
        m_tLastPosition = pos;
    }
    CCNode::visit();
}

} // namespace engine
