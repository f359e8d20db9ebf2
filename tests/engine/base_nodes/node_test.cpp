/*
 * Checks how a CCNode tree sorts and draws its children, enters and leaves the running state, and
 * holds on to children, actions and attachments. Nodes from the fixture write their draw and life
 * cycle calls to one shared log; a test clears it, triggers something and compares the entries
 * with the expected order. Draw order comes from z first and then from the arrival stamp a child
 * gets when it is added, and a visit resets that stamp to 0. Small helper classes extend this to
 * frame updates, action progress, grids and children added in the middle of a draw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CCScheduler.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "support/scene_test_support.h"
#include "layers_scenes/CCScene.h"

using namespace engine;
using scene_test::Log;
using scene_test::LoggingNode;

namespace {

// Supplies logging nodes whose life is tied to the fixture rather than to a parent, so a test can
// still inspect a node after it was removed or its parent was destroyed.
class NodeTest : public scene_test::SceneTest {
protected:
    // A node that logs its draw and life cycle; owned by the test.
    LoggingNode* node(const char* name, int z = 0) {
        LoggingNode* n = keep(new LoggingNode(name, &log));
        n->release(); // keep() took the test's reference
        n->setRawZOrder(z);
        return n;
    }
    // The log is emptied first, so the returned copy holds just the entries of this one visit.
    Log visit(CCNode* root) {
        log.clear();
        root->visit();
        return log;
    }
};

// Logs the per-frame update.
class Updating : public LoggingNode {
public:
    using LoggingNode::LoggingNode;
    void update(float dt) override {
        updates.push_back(dt);
        LoggingNode::update(dt);
    }
    std::vector<float> updates;
};

// An action that logs every progress value it is given.
class ProgressLog : public CCActionInterval {
public:
    // out is stored as a plain pointer, so the vector must outlive the action.
    explicit ProgressLog(std::vector<float>* out) : m_out(out) { initWithDuration(1.0f); }
    void update(float t) override { m_out->push_back(t); }

private:
    std::vector<float>* m_out;
};

// Logs the calls a node makes on its grid.
class LoggingGrid : public CCGridBase {
public:
    explicit LoggingGrid(Log* log) : m_log(log) {}
    void beforeDraw() override { m_log->push_back("grid before"); }
    void afterDraw(CCNode* target) override {
        m_log->push_back(std::string("grid after ") + (target ? "target" : "null"));
    }

private:
    Log* m_log;
};

// The z values arrive as 0, -1, 0, 2, -5, 0. Sorted, e (-5) and b (-1) come before the parent,
// then a, c and f share z 0 in the order they were added, and d (2) ends the list.
TEST_F(NodeTest, NegativeZChildrenDrawBehindTheParentAndTheRestInFrontByZThenArrival) {
    LoggingNode* parent = node("parent");
    parent->addChild(node("a"), 0);
    parent->addChild(node("b"), -1);
    parent->addChild(node("c"), 0);
    parent->addChild(node("d"), 2);
    parent->addChild(node("e"), -5);
    parent->addChild(node("f"), 0);

    const Log order{"e draw", "b draw", "parent draw", "a draw", "c draw", "f draw", "d draw"};
    EXPECT_EQ(visit(parent), order);
    // Every visited node reset its stamp; the stable sort keeps the order.
    CCObject* child = nullptr;
    CCARRAY_FOREACH(parent->getChildren(), child) {
        EXPECT_EQ(static_cast<CCNode*>(child)->getOrderOfArrival(), 0u);
    }
    EXPECT_EQ(parent->getOrderOfArrival(), 0u);
    EXPECT_EQ(visit(parent), order);
}

TEST_F(NodeTest, ReorderingRestampsTheChildBehindItsEqualZSiblings) {
    LoggingNode* parent = node("parent");
    LoggingNode* a = node("a");
    parent->addChild(a);
    parent->addChild(node("b"));
    parent->addChild(node("c"));
    visit(parent);

    // The visit has set the stamps to 0, so before is 0 and the fresh stamp from reorderChild puts
    // a after b and c, although its z has not changed.
    const unsigned int before = a->getOrderOfArrival();
    parent->reorderChild(a, 0);
    EXPECT_GT(a->getOrderOfArrival(), before);
    EXPECT_EQ(visit(parent), (Log{"parent draw", "b draw", "c draw", "a draw"}));

    // setZOrder goes through the parent's reorderChild.
    a->setZOrder(-1);
    EXPECT_EQ(a->getZOrder(), -1);
    EXPECT_EQ(visit(parent), (Log{"a draw", "parent draw", "b draw", "c draw"}));

    // Without a parent only the value is stored.
    LoggingNode* loose = node("loose");
    loose->setZOrder(7);
    EXPECT_EQ(loose->getZOrder(), 7);
    EXPECT_EQ(loose->getOrderOfArrival(), 0u);
}

TEST_F(NodeTest, SortIsStableForManyEqualKeys) {
    CCNode* parent = keep(CCNode::create());
    std::vector<CCNode*> kids;
    for (int i = 0; i < 40; ++i) {
        CCNode* kid = CCNode::create();
        kid->setTag(i);
        // i * 7 leaves the same remainder by 3 as i, so z cycles through -1, 0, 1: child 0 gets
        // -1, child 1 gets 0, child 2 gets 1, child 3 gets -1 again. Each z is thus shared by 13
        // or 14 children.
        parent->addChild(kid, (i * 7) % 3 - 1);
        kids.push_back(kid);
    }
    parent->sortAllChildren();
    std::vector<int> got;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(parent->getChildren(), child) {
        got.push_back(static_cast<CCNode*>(child)->getTag());
    }
    std::vector<int> expected;
    // Collects the tags a stable sort must yield: 0, 3, ..., 39 for z -1, then 1, 4, ..., 37 for z
    // 0 and 2, 5, ..., 38 for z 1.
    for (int z = -1; z <= 1; ++z) {
        for (int i = 0; i < 40; ++i) {
            if ((i * 7) % 3 - 1 == z) {
                expected.push_back(i);
            }
        }
    }
    EXPECT_EQ(got, expected);
}

// Adds a sibling in front of itself from its draw.
class Spawner : public LoggingNode {
public:
    Spawner(const char* name, Log* log, LoggingNode* sibling) : LoggingNode(name, log), m_sibling(sibling) {}
    void draw() override {
        LoggingNode::draw();
        // The pointer is cleared after the first use, so a later draw does not add the sibling
        // again. Spawner takes no reference of its own to it; the fixture keeps it alive.
        if (m_sibling) {
            getParent()->addChild(m_sibling, 1);
            m_sibling = nullptr;
        }
    }

private:
    LoggingNode* m_sibling;
};

// The sibling joins the list while the parent is walking it. With z 1 it lands behind the spawner
// and still draws in the same visit, which a child count read once before the loop would miss.
TEST_F(NodeTest, VisitRereadsTheChildCountAfterEveryChild) {
    LoggingNode* parent = node("parent");
    auto* spawner = new Spawner("spawner", &log, node("late"));
    parent->addChild(spawner);
    spawner->release();
    EXPECT_EQ(visit(parent), (Log{"parent draw", "spawner draw", "late draw"}));
}

TEST_F(NodeTest, InvisibleNodeSkipsItsSubtreeAndKeepsItsStamp) {
    LoggingNode* parent = node("parent");
    LoggingNode* hidden = node("hidden");
    parent->addChild(hidden);
    hidden->addChild(node("inner"));
    hidden->setVisible(false);
    // Taken before the visit, since a visited node has its stamp reset to 0. The check against 0
    // below ensures that the equality proves something.
    const unsigned int stamp = hidden->getOrderOfArrival();
    EXPECT_EQ(visit(parent), (Log{"parent draw"}));
    EXPECT_EQ(hidden->getOrderOfArrival(), stamp);
    EXPECT_NE(stamp, 0u);
}

TEST_F(NodeTest, ActiveGridBracketsTheDrawingOfTheNodeAndItsChildren) {
    LoggingNode* parent = node("parent");
    parent->addChild(node("child"));
    auto* grid = new LoggingGrid(&log);
    parent->setGrid(grid);
    grid->release();
    EXPECT_EQ(visit(parent), (Log{"parent draw", "child draw"}));
    grid->setActive(true);
    EXPECT_EQ(visit(parent), (Log{"grid before", "parent draw", "child draw", "grid after target"}));
    // The test released its own reference after setGrid, so the one left belongs to the node.
    EXPECT_EQ(grid->retainCount(), 1u);
    parent->setGrid(nullptr);
}

TEST_F(NodeTest, TagsFindTheFirstChildInSortedOrderAndRemovalKeepsTheArray) {
    CCNode* parent = keep(CCNode::create());
    // The child array does not exist before the first addChild, so the count and the tag lookup
    // have to cope with a null array.
    EXPECT_EQ(parent->getChildren(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getChildByTag(5), nullptr);

    CCNode* later = CCNode::create();
    CCNode* earlier = CCNode::create();
    parent->addChild(later, 1, 5);
    parent->addChild(earlier, 0, 5);
    EXPECT_EQ(later->getTag(), 5);
    EXPECT_EQ(parent->getChildByTag(5), later) << "unsorted: addition order";
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildByTag(5), earlier);

    parent->removeChildByTag(9); // nobody: nothing
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // Both children carry tag 5, but one call removes just the first match, which after the sort
    // is earlier with z 0.
    parent->removeChildByTag(5);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildByTag(5), later);

    parent->removeAllChildren();
    ASSERT_NE(parent->getChildren(), nullptr);
    EXPECT_EQ(parent->getChildren()->count(), 0u);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AddChildUsesTheChildsOwnZAndTagAndRefusesNullOrParentedChildren) {
    CCNode* parent = keep(CCNode::create());
    CCNode* other = keep(CCNode::create());
    CCNode* child = CCNode::create();
    // addChild(child) passes no z or tag, so the values set here must survive. The refused call
    // with -2 further down must not change the z either.
    child->setRawZOrder(3);
    child->setTag(8);
    parent->addChild(child);
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_EQ(child->getTag(), 8);
    EXPECT_EQ(child->getParent(), parent);
    parent->addChild(child, -2); // already there
    other->addChild(child);      // has a parent
    parent->addChild(nullptr);
    parent->addChild(nullptr, 1, 2);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(child->getZOrder(), 3);

    // Removing a node that is not a child does nothing.
    other->removeChild(child);
    EXPECT_EQ(child->getParent(), parent);
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    child->removeFromParent(); // no parent: nothing
}

// A check for an existing parent is not enough here: the root has none, so accepting it under the
// leaf would close the loop root, middle, leaf, root.
TEST_F(NodeTest, AddChildRefusesTheNodeItselfAndItsAncestors) {
    CCNode* root = keep(CCNode::create());
    CCNode* middle = CCNode::create();
    CCNode* leaf = CCNode::create();
    root->addChild(middle);
    middle->addChild(leaf);
    leaf->addChild(root); // the root has no parent, but it is the leaf's ancestor
    leaf->addChild(leaf);
    root->addChild(root);
    EXPECT_EQ(leaf->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(root->getParent(), nullptr);
    root->visit(); // a cycle would never end
}

TEST_F(NodeTest, ChildrenAddedToARunningParentEnterAndRemovedOnesExitAndCleanUp) {
    LoggingNode* parent = node("parent");
    LoggingNode* child = node("child");
    parent->addChild(child);
    EXPECT_TRUE(log.empty()) << "a parent that is not running enters nobody";

    parent->onEnter();
    parent->onEnterTransitionDidFinish();
    EXPECT_EQ(log, (Log{"parent onEnter", "child onEnter", "parent onEnterTransitionDidFinish",
                        "child onEnterTransitionDidFinish"}));
    EXPECT_TRUE(child->isRunning());

    log.clear();
    LoggingNode* late = node("late");
    // The parent is running, so addChild itself takes the new child through both phases.
    parent->addChild(late);
    EXPECT_EQ(log, (Log{"late onEnter", "late onEnterTransitionDidFinish"}));

    // A child that is already running is not entered again.
    log.clear();
    parent->onExit();
    // onExit stopped the parent and both children; late alone is started again, so the next parent
    // onEnter must skip it.
    late->onEnter();
    log.clear();
    parent->onEnter();
    EXPECT_EQ(log, (Log{"parent onEnter", "child onEnter"}));

    log.clear();
    parent->removeChild(child, true);
    EXPECT_EQ(log, (Log{"child onExitTransitionDidStart", "child onExit", "child cleanup"}));
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning());

    log.clear();
    // With false the two exit steps still run and just the cleanup call is left out.
    parent->removeChild(late, false);
    EXPECT_EQ(log, (Log{"late onExitTransitionDidStart", "late onExit"}));

    parent->onExit();
}

TEST_F(NodeTest, RemoveAllChildrenDetachesEveryChildInOrder) {
    LoggingNode* parent = node("parent");
    LoggingNode* a = node("a");
    LoggingNode* b = node("b");
    parent->addChild(a);
    parent->addChild(b);
    parent->onEnter();
    log.clear();
    parent->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(log, (Log{"a onExitTransitionDidStart", "a onExit", "b onExitTransitionDidStart", "b onExit"}));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(a->retainCount(), 1u);
    parent->onExit();
}

TEST_F(NodeTest, DestroyingAParentOnlyUnparentsItsRunningChildren) {
    auto* parent = new LoggingNode("parent", &log);
    LoggingNode* child = node("child");
    parent->addChild(child);
    parent->onEnter();
    EXPECT_EQ(child->retainCount(), 2u);
    log.clear();
    parent->release();
    // Destruction drops the parent's reference and clears the parent pointer but sends no exit
    // calls, so the child still counts as running and the test has to end that itself.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->retainCount(), 1u);
    EXPECT_TRUE(child->isRunning());
    child->onExit();
}

TEST_F(NodeTest, ActionsAndTimersRunOnlyWhileTheNodeRuns) {
    std::vector<float> progress;
    auto* n = new Updating("n", &log);
    keep(n)->release();
    auto* action = new ProgressLog(&progress);
    n->runAction(action);
    action->release();
    // Action and timer are registered while the node is not running, so they stay paused until it
    // enters a running scene.
    n->scheduleUpdate();
    EXPECT_EQ(n->numberOfRunningActions(), 1u);

    CCScene* scene = CCScene::create();
    director->runWithScene(scene);
    frame();
    EXPECT_TRUE(n->updates.empty());
    EXPECT_TRUE(progress.empty());

    // The scene is already running, so addChild enters the node and the very next frame delivers
    // one update and one progress value.
    scene->addChild(n);
    frame();
    EXPECT_EQ(n->updates.size(), 1u);
    EXPECT_EQ(progress.size(), 1u);

    // An invisible node still updates and runs its actions.
    n->setVisible(false);
    frame();
    EXPECT_EQ(n->updates.size(), 2u);
    EXPECT_EQ(progress.size(), 2u);

    // Removal with cleanup drops the action and the timer, so the next frame leaves the update
    // count at 2.
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    frame();
    EXPECT_EQ(n->updates.size(), 2u);
}

TEST_F(NodeTest, ActionsAreForwardedByTag) {
    CCNode* n = keep(CCNode::create());
    std::vector<float> progress;
    auto* a = new ProgressLog(&progress);
    a->setTag(4);
    n->runAction(a);
    a->release();
    EXPECT_EQ(n->getActionByTag(4), a);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    n->stopActionByTag(4);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);

    // Moving to another action manager drops the actions from the old one.
    auto* b = new ProgressLog(&progress);
    n->runAction(b);
    b->release();
    auto* manager = new CCActionManager();
    n->setActionManager(manager);
    EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(n), 0u);
    EXPECT_EQ(n->getActionManager(), manager);
    // One reference is the test's from new and one the node's. Going back to the director's
    // manager gives up the node's, which brings the count to 1.
    EXPECT_EQ(manager->retainCount(), 2u);
    n->setActionManager(director->getActionManager());
    EXPECT_EQ(manager->retainCount(), 1u);
    manager->release();
}

TEST_F(NodeTest, DescriptionShowsTheTag) {
    CCNode* n = CCNode::create();
    EXPECT_STREQ(n->description(), "<CCNode | Tag = -1>");
    n->setTag(12);
    EXPECT_STREQ(n->description(), "<CCNode | Tag = 12>");
}

TEST_F(NodeTest, AttachmentSettersRetainTheNewBeforeReleasingTheOld) {
    CCNode* n = keep(CCNode::create());
    CCObject* object = new CCObject();
    n->setUserObject(object);
    // Setting the object it already holds must leave the node with exactly one reference; with the
    // test's own that makes 2.
    n->setUserObject(object);
    EXPECT_EQ(object->retainCount(), 2u);
    n->setUserObject(nullptr);
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();

    int data = 0;
    n->setUserData(&data);
    EXPECT_EQ(n->getUserData(), &data);

    CCCamera* camera = n->getCamera();
    EXPECT_NE(camera, nullptr);
    EXPECT_EQ(n->getCamera(), camera);
}

} // namespace
