/*
 * Drives a director through run, replace, push and pop of scenes and checks the exact order of the
 * life cycle calls each switch causes. The scenes and nodes write their calls to a shared log; a
 * test requests a change, draws a frame and compares that frame's lines. Script events land in the
 * same log, so the helpers filter out draws or script lines when the rest does not matter. A
 * second group of tests installs a script engine and checks which nodes report to it and when
 * handler numbers are given back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_nodes/CCNode.h"
#include "support/scene_test_support.h"
#include "layers_scenes/CCScene.h"

using namespace engine;
using scene_test::Log;
using scene_test::Logging;
using scene_test::LoggingNode;

namespace {

using LoggingScene = Logging<CCScene>;

class SceneSwitchTest : public scene_test::SceneTest {
protected:
    // Gives a named scene that logs to the fixture's log. release() gives back the reference from
    // new, so the scene then lives on the one keep() holds and stays valid after the director has
    // dropped it.
    LoggingScene* scene(const char* name) {
        LoggingScene* s = keep(new LoggingScene(name, &log));
        s->release();
        s->init();
        return s;
    }
    // Only the draws of a frame: which scene was visited.
    Log drawsOf(const Log& frameLog) {
        Log draws;
        for (const std::string& line : frameLog) {
            // The size test comes first because size() - 5 is unsigned and would wrap for a
            // shorter line. "a draw" has 6 characters, so the compare starts at index 1 and
            // matches.
            if (line.size() > 5 && line.compare(line.size() - 5, 5, " draw") == 0) {
                draws.push_back(line);
            }
        }
        return draws;
    }
    // Only the script events, without their "script " prefix.
    Log scriptEvents(const Log& frameLog) {
        Log events;
        for (const std::string& line : frameLog) {
            // rfind with position 0 can match at the start alone, so this is a prefix test.
            // "script a enter" becomes "a enter".
            if (line.rfind("script ", 0) == 0) {
                events.push_back(line.substr(7));
            }
        }
        return events;
    }
};

TEST_F(SceneSwitchTest, SceneInitTakesTheWindowSizeAndIsPlacedByItsCorner) {
    CCScene* s = CCScene::create();
    EXPECT_EQ(s->getContentSize().width, 320.0f);
    EXPECT_EQ(s->getContentSize().height, 480.0f);
    EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(s->getAnchorPoint().x, 0.5f);
    // With the anchor at 0.5 a node placed by its anchor would be shifted by (-160, -240);
    // ignoring the anchor keeps the translation at zero.
    const CCAffineTransform t = s->nodeToParentTransform();
    EXPECT_EQ(t.tx, 0.0f);
    EXPECT_EQ(t.ty, 0.0f);
}

TEST_F(SceneSwitchTest, SceneChangesAreVisitedFromTheNextDrawnFrame) {
    LoggingScene* a = scene("a");
    LoggingScene* b = scene("b");
    LoggingScene* c = scene("c");

    // The request is merely queued: there is no running scene until the next frame picks it up.
    director->runWithScene(a);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(drawsOf(frame()), (Log{"a draw"}));
    EXPECT_TRUE(a->isRunning());

    director->replaceScene(b);
    EXPECT_EQ(director->getRunningScene(), a);
    Log f = frame();
    EXPECT_EQ(drawsOf(f), (Log{"b draw"}));
    // The old scene is fully exited and cleaned up before the new one enters, and the draw comes
    // last, so no frame shows both.
    EXPECT_EQ(f, (Log{"a onExitTransitionDidStart", "a onExit", "a cleanup", "b onEnter",
                      "b onEnterTransitionDidFinish", "b draw"}));

    director->pushScene(c);
    f = frame();
    EXPECT_EQ(f, (Log{"b onExitTransitionDidStart", "b onExit", "c onEnter", "c onEnterTransitionDidFinish",
                      "c draw"}))
        << "the pushed-over scene is not cleaned up";
    // Both b and c are on the stack; b waits there to be entered again by the pop below.
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    director->popScene();
    f = frame();
    // A popped scene gets the cleanup that a pushed-over one is spared, and b enters again as if
    // new.
    EXPECT_EQ(f, (Log{"c onExitTransitionDidStart", "c onExit", "c cleanup", "b onEnter",
                      "b onEnterTransitionDidFinish", "b draw"}));
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(drawsOf(frame()), (Log{"b draw"}));
}

TEST_F(SceneSwitchTest, NodeEventsReachTheScriptEngineInLifeCycleOrder) {
    // The engine must be in place before the nodes are made, since a node takes its script type at
    // creation.
    installEngine();
    LoggingScene* a = scene("a");
    LoggingNode* parent = keep(new LoggingNode("parent", &log));
    parent->release();
    parent->addChild(keep(new LoggingNode("child", &log)));
    owned.back()->release();
    a->addChild(parent);

    director->runWithScene(a);
    // Entering runs from parent to child, and the whole tree has entered before the first
    // transition-finish event.
    EXPECT_EQ(scriptEvents(frame()), (Log{"a enter", "parent enter", "child enter", "a enterTransitionFinish",
                                          "parent enterTransitionFinish", "child enterTransitionFinish"}));

    director->replaceScene(scene("b"));
    // Both exit phases run from child to parent, but cleanup goes from the parent down.
    EXPECT_EQ(scriptEvents(frame()),
              (Log{"child exitTransitionStart", "parent exitTransitionStart", "a exitTransitionStart",
                   "child exit", "parent exit", "a exit", "a cleanup", "parent cleanup", "child cleanup",
                   "b enter", "b enterTransitionFinish"}));
}

TEST_F(SceneSwitchTest, NodesMadeWithoutAScriptEngineSendNoEvents) {
    LoggingScene* quiet = scene("quiet");
    installEngine();
    EXPECT_EQ(quiet->getScriptType(), 0);
    director->runWithScene(quiet);
    // Installing an engine later does not change a node's type, so this scene stays silent while
    // the engine is active.
    EXPECT_EQ(scriptEvents(frame()), Log{});

    // A node of a later engine reports.
    LoggingScene* loud = scene("loud");
    EXPECT_EQ(loud->getScriptType(), kScriptTypeLua);
    director->replaceScene(loud);
    EXPECT_EQ(scriptEvents(frame()), (Log{"loud enter", "loud enterTransitionFinish"}));
}

TEST_F(SceneSwitchTest, ScriptHandlersAreReleasedWhenReplacedUnscheduledOrDestroyed) {
    installEngine();
    // Not passed to keep(): the test holds the reference from new until the release() at the end,
    // which lets it watch the destructor.
    CCNode* n = new CCNode();
    n->registerScriptHandler(3);
    EXPECT_EQ(n->getScriptHandler(), 3);
    n->registerScriptHandler(4);
    EXPECT_EQ(log, (Log{"releaseHandler 3"}));

    // The per-frame script update gets the delta time and the node.
    log.clear();
    LoggingScene* s = scene("s");
    s->addChild(n);
    n->scheduleUpdateWithPriorityLua(7, 0);
    EXPECT_EQ(n->getUpdateScriptHandler(), 7);
    director->runWithScene(s);
    // This frame enters the scene; its lines are dropped so that the next one shows a plain
    // update, with 1/60 s as its delta.
    frame();
    log.clear();
    frame();
    EXPECT_EQ(log, (Log{"schedule 7 0.016667", "s draw"}));

    log.clear();
    n->unscheduleUpdate();
    EXPECT_EQ(log, (Log{"releaseHandler 7"}));
    EXPECT_EQ(n->getUpdateScriptHandler(), 0);
    EXPECT_EQ(scriptEvents(frame()), Log{});

    log.clear();
    n->scheduleUpdateWithPriorityLua(8, 0);
    // The parent is running, so removal sends the exit and cleanup events. The node survives on
    // the test's own reference until release().
    n->removeFromParent();
    n->release();
    // cleanup does not drop the update handler; the destructor does, after the node's own handler.
    EXPECT_EQ(log, (Log{"script tag-1 exitTransitionStart", "script tag-1 exit", "script tag-1 cleanup",
                        "releaseHandler 4", "releaseHandler 8"}));
}

} // namespace
