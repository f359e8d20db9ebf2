/*
 * Checks that pointers leading back to a node are null once the node is gone, for its children,
 * the actions started on it and the component it owns. In each test the object that points back is
 * held by the test, so it can still be asked after the node was released. The opposite order is
 * covered as well, where an action lets go of a node before that node dies.
 */
#include <gtest/gtest.h>

#include "actions/CCActionInterval.h"
#include "actions/CCActionTransform.h"
#include "base_nodes/CCNode.h"
#include "support/component/CCComponent.h"
#include "support/runtime_test_support.h"

using namespace engine;

namespace {

class NodeBackPointersTest : public engine_test::RuntimeTest {};

// Looks at a child's parent when it goes, as a finalizer run by its release could.
class ParentWatcher : public CCObject {
public:
    ParentWatcher(CCNode* child, CCNode** seen) : m_child(child), m_seen(seen) {}
    // Runs inside the last release of the watcher and reads the child through a plain pointer, so
    // the child has to outlive the watcher.
    ~ParentWatcher() override { *m_seen = m_child->getParent(); }

private:
    CCNode* m_child;
    CCNode** m_seen;
};

TEST_F(NodeBackPointersTest, ChildrenLoseTheirParentBeforeTheNodeReleasesAnything) {
    CCNode* parent = new CCNode();
    CCNode* child = new CCNode();
    parent->addChild(child);
    // Starts as a non-null value, so finding nullptr later also proves that the watcher was
    // destroyed and wrote its answer.
    CCNode* seen = parent;
    auto* watcher = new ParentWatcher(child, &seen);
    parent->setUserObject(watcher);
    // Leaves the parent as the watcher's only holder, so the watcher dies during
    // parent->release().
    watcher->release();
    parent->release();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(NodeBackPointersTest, ActionTargetsAndComponentOwnersGoNullWithTheNode) {
    struct Case {
        const char* name;
        bool stopped;
    };
    for (const Case& c : {Case{"stopped", true}, Case{"started by hand and left running", false}}) {
        SCOPED_TRACE(c.name);
        CCNode* node = new CCNode();
        CCAction* action = CCMoveBy::create(1.0f, CCPoint(1, 1));
        action->retain();
        // Started directly and not through the manager, so nothing stops the action when the node
        // goes.
        action->startWithTarget(node);
        if (c.stopped) {
            // Stopping clears the target but keeps the original target, so the node still has a
            // pointer to clear when it dies.
            action->stop();
            EXPECT_EQ(action->getTarget(), nullptr);
            EXPECT_EQ(action->getOriginalTarget(), node);
        }
        CCComponent* component = CCComponent::create();
        component->retain();
        component->setOwner(node);
        node->release();
        EXPECT_EQ(action->getTarget(), nullptr);
        EXPECT_EQ(action->getOriginalTarget(), nullptr);
        EXPECT_EQ(component->getOwner(), nullptr);
        action->release();
        component->release();
    }
}

TEST_F(NodeBackPointersTest, AnActionRetargetedOrGoneFirstLeavesTheNodeNothingToClear) {
    CCNode* first = new CCNode();
    CCNode* second = new CCNode();
    auto* action = new CCAction();
    action->startWithTarget(first);
    action->startWithTarget(second);
    first->release(); // the action no longer points at it
    EXPECT_EQ(action->getOriginalTarget(), second);
    action->release();
    second->release(); // nor at this one, once it went
}

} // namespace
