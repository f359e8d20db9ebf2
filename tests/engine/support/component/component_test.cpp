/*
 * Tests how components attached to a node are entered, updated, removed and destroyed, by
 * comparing a shared log of events in exact order. Behaviour objects and a Ticking node write to
 * that log, and frame() advances the director and returns the entries of that frame. The first
 * component added to a node schedules the node's update, which then drives its components in the
 * order they were added. Removing them singly leaves that schedule in place; removeAllComponents()
 * ends it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/scene_test_support.h"
#include "layers_scenes/CCScene.h"
#include "support/component/CCComponent.h"
#include "support/component/CCComponentContainer.h"

using namespace engine;
using scene_test::Log;

namespace {

// Logs "<name> enter|exit|update" and can act from its update.
class Behaviour : public CCComponent {
public:
    // The log is borrowed and must outlive the component.
    Behaviour(const char* name, Log* log) : m_log(log) { setName(name); }
    void onEnter() override { m_log->push_back(std::string(getName()) + " enter"); }
    void onExit() override { m_log->push_back(std::string(getName()) + " exit"); }
    // Logs before acting, so whatever the action causes, such as another component's exit, follows
    // this entry.
    void update(float) override {
        m_log->push_back(std::string(getName()) + " update");
        if (then) {
            then();
        }
    }
    // Optional action run at the end of each update; while it is unset, update() just logs.
    std::function<void()> then;

private:
    Log* m_log;
};

// Logs its per-frame update before the components run.
class Ticking : public CCNode {
public:
    explicit Ticking(Log* log) : m_log(log) {}
    void update(float dt) override {
        // The base update is what runs the components, so their entries come after this one.
        m_log->push_back("node update");
        CCNode::update(dt);
    }

private:
    Log* m_log;
};

class ComponentTest : public scene_test::SceneTest {
protected:
    // Drops the reference from new once keep() has taken its own. The component therefore outlives
    // its removal from a node, and tests can still read its owner and retain count.
    Behaviour* behaviour(const char* name) {
        Behaviour* b = keep(new Behaviour(name, &log));
        b->release();
        return b;
    }
    // A running scene holding a plain node.
    CCNode* runningNode() {
        CCScene* scene = CCScene::create();
        auto* n = new Ticking(&log);
        scene->addChild(n);
        // The scene now holds the node, so the local reference can go.
        n->release();
        director->runWithScene(scene);
        // Runs one frame so that the scene is in place before a test adds components.
        frame();
        return n;
    }
};

TEST_F(ComponentTest, ComponentsUpdateEveryFrameOnceAdded) {
    CCNode* n = runningNode();
    Behaviour* a = behaviour("a");
    Behaviour* b = behaviour("b");
    log.clear();
    EXPECT_TRUE(n->addComponent(a));
    EXPECT_TRUE(n->addComponent(b));
    EXPECT_EQ(log, (Log{"a enter", "b enter"}));
    EXPECT_EQ(a->getOwner(), n);

    // Node first, then components in the order added; the second frame shows that the schedule
    // repeats.
    const Log both{"node update", "a update", "b update"};
    EXPECT_EQ(frame(), both);
    EXPECT_EQ(frame(), both);

    // Disabled components are updated too.
    b->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(frame(), both);

    // Removing one by one never unschedules.
    EXPECT_TRUE(n->removeComponent("a"));
    EXPECT_EQ(a->getOwner(), nullptr);
    // The node gave up its reference, leaving the one from keep().
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_TRUE(n->removeComponent(b));
    EXPECT_EQ(frame(), (Log{"node update"}));
}

TEST_F(ComponentTest, DuplicateNamesAndLookups) {
    CCNode* n = keep(CCNode::create());
    Behaviour* first = behaviour("move");
    Behaviour* second = behaviour("move");
    // Nothing was added yet, so both forms of removal report false.
    EXPECT_FALSE(n->removeComponent(first)) << "no dictionary yet";
    EXPECT_FALSE(n->removeComponent("move"));
    EXPECT_TRUE(n->addComponent(first));
    log.clear();
    // A taken name is refused before the component is entered or given an owner, so the log stays
    // empty.
    EXPECT_FALSE(n->addComponent(second));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_FALSE(n->addComponent(nullptr));

    EXPECT_EQ(n->getComponent("move"), first);
    EXPECT_EQ(n->getComponent("missing"), nullptr);
    EXPECT_EQ(n->getComponent(nullptr), nullptr);
    // Removal by pointer reports true even for a component that was not there, whereas removal by
    // an unknown name reports false; neither touches the component already held.
    EXPECT_TRUE(n->removeComponent(second)) << "absent, but the container has components";
    EXPECT_FALSE(n->removeComponent("other"));
    EXPECT_EQ(first->getOwner(), n);

    CCComponent* unnamed = CCComponent::create();
    // A null name is stored as empty text, so getName() can be used as a string.
    unnamed->setName(nullptr);
    EXPECT_STREQ(unnamed->getName(), "");
    EXPECT_TRUE(unnamed->init());
    EXPECT_TRUE(unnamed->serialize(nullptr));
}

TEST_F(ComponentTest, RemoveAllUnschedulesTheOwnerAndDropsItsScriptUpdate) {
    installEngine();
    CCNode* n = runningNode();
    n->addComponent(behaviour("a"));
    n->addComponent(behaviour("b"));
    // The script handler 5 runs inside the node's update, ahead of the components.
    n->scheduleUpdateWithPriorityLua(5, 0);
    log.clear();
    frame();
    EXPECT_EQ(log, (Log{"node update", "schedule 5 0.016667", "a update", "b update"}));

    log.clear();
    // Exits each component, then releases the script handler and unschedules the node, so the next
    // frame does not even log "node update".
    n->removeAllComponents();
    EXPECT_EQ(log, (Log{"a exit", "b exit", "releaseHandler 5"}));
    log.clear();
    frame();
    EXPECT_TRUE(log.empty());

    // The next add does not schedule again: the dictionary already exists.
    n->addComponent(behaviour("c"));
    log.clear();
    frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(ComponentTest, AComponentMayRemoveComponentsFromItsUpdate) {
    CCNode* n = runningNode();
    Behaviour* a = behaviour("a");
    Behaviour* b = behaviour("b");
    n->addComponent(a);
    n->addComponent(b);
    // Removes "b" while the node is going through its components; "b" has not had its turn, so it
    // logs an exit and no update.
    a->then = [n] { n->removeComponent("b"); };
    EXPECT_EQ(frame(), (Log{"node update", "a update", "b exit"}));
    // Here the component removes itself while its own action runs; the reference from keep() stops
    // it from being destroyed in the middle of the call.
    a->then = [n, a] { n->removeComponent(a); };
    EXPECT_EQ(frame(), (Log{"node update", "a update", "a exit"}));
    EXPECT_EQ(frame(), (Log{"node update"}));
}

TEST_F(ComponentTest, DestroyingTheNodeExitsItsComponents) {
    auto* n = new CCNode();
    Behaviour* a = behaviour("a");
    n->addComponent(a);
    log.clear();
    // The scheduled update holds the node until cleanup.
    n->cleanup();
    EXPECT_EQ(n->retainCount(), 1u);
    n->release();
    // Destruction exits the component once and clears its owner, so the surviving component does
    // not point at the dead node.
    EXPECT_EQ(log, (Log{"a exit"}));
    EXPECT_EQ(a->getOwner(), nullptr);
}

} // namespace
