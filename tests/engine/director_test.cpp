/*
 * Drives the director one main loop pass at a time and checks what each pass does and in which
 * order. Scenes, nodes, logic loops and scheduled objects write into one shared log, and pass()
 * clears it, moves the clock by a frame, runs the loop and returns the entries. Comparing whole
 * logs therefore also proves that nothing else ran. Requests such as a scene switch or endToLua()
 * take effect in a later pass, so tests make the request first and then call pass(). Other tests
 * read sizes, intervals, projections and retain counts directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "actions/CCActionTransform.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"
#include "layers_scenes/CCScene.h"
#include "layers_scenes/CCTransitionScene.h"
#include "platform/CCAccelerometer.h"
#include "platform/linux/CCDirectorCaller.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using engine_test::FakeGLView;

namespace {

using Log = std::vector<std::string>;

// Logs its life cycle as "<name> enter", "<name> enterFinish", "<name> exitStart", "<name> exit",
// "<name> cleanup" and "<name> visit".
template <typename Base> class Recording : public Base {
public:
    // The log is borrowed and is written to as late as the purge, so it must outlive the object.
    Recording(const char* name, Log* log) : m_name(name), m_log(log) {}
    void onEnter() override {
        // Each entry is written before the base class runs, so this object comes ahead of anything
        // the base call sets off.
        m_log->push_back(m_name + " enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        m_log->push_back(m_name + " enterFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        m_log->push_back(m_name + " exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        m_log->push_back(m_name + " exit");
        Base::onExit();
    }
    void cleanup() override {
        m_log->push_back(m_name + " cleanup");
        Base::cleanup();
    }
    // Base::visit() is left out on purpose of the log: the entry shows that the director asked for
    // a visit, and neither children nor drawing follow.
    void visit() override { m_log->push_back(m_name + " visit"); }

private:
    std::string m_name;
    Log* m_log;
};
using RecordingScene = Recording<CCScene>;
using RecordingTransition = Recording<CCTransitionScene>;
using RecordingNode = Recording<CCNode>;

class Loop : public ILogicLoop {
public:
    Loop(const char* name, Log* log) : m_name(name), m_log(log) {}
    void runLogicLoop() override {
        m_log->push_back(m_name);
        // Calling an empty std::function throws, and loops without a hook are the normal case.
        if (then) {
            then();
        }
    }
    // Runs inside the director's walk over its loops, which lets a test add or remove loops in the
    // middle of a pass.
    std::function<void()> then;

private:
    std::string m_name;
    Log* m_log;
};

// Shows in the log whether a pass ticked the scheduler. The scheduler retains it while it is
// scheduled, so its retain count tells whether the scheduler has let go.
class Updater : public CCObject {
public:
    explicit Updater(Log* log) : m_log(log) {}
    void update(float) override { m_log->push_back("update"); }

private:
    Log* m_log;
};

class DirectorTest : public engine_test::RuntimeTest {
protected:
    void SetUp() override {
        director = CCDirector::sharedDirector();
        director->startAnimation();
    }
    void TearDown() override {
        // The order matters here: the base teardown still runs the loops once, so their hooks must
        // be emptied first. The kept objects are released last, when the director no longer needs
        // them.
        for (auto& l : loops) {
            l->then = nullptr; // their captures belong to the finished test body
        }
        RuntimeTest::TearDown();
        for (CCObject* o : owned) {
            o->release();
        }
    }
    template <typename T> T* keep(T* object) {
        // Takes over the reference that came with new; TearDown gives it back. A retain count of 1
        // on a kept object thus means that only the test holds it, and the pointer stays valid
        // even after a purge.
        owned.push_back(object);
        return object;
    }
    RecordingScene* scene(const char* name) { return keep(new RecordingScene(name, &log)); }
    // Loops outlive the director's last pass (the teardown's purge pass runs them too).
    Loop& loop(const char* name) {
        // Each loop has its own allocation, so references handed out earlier stay valid when the
        // vector grows.
        loops.push_back(std::make_unique<Loop>(name, &log));
        return *loops.back();
    }
    // One display-link tick, 1/60 s after the previous one.
    Log pass() {
        // Entries made between passes, for example by a setter, are dropped here; a test that
        // wants them must read the log before calling pass().
        log.clear();
        clock.advance(16667);
        director->mainLoop();
        return log;
    }

    // After a purge pass the shared director is gone, so tests then ask the static
    // hasSharedDirector() instead of using this pointer.
    CCDirector* director = nullptr;
    Log log;
    std::vector<CCObject*> owned;
    std::vector<std::unique_ptr<Loop>> loops;
};

TEST_F(DirectorTest, LogicLoopsRunFirstInRegistrationOrderEveryPass) {
    Loop& a = loop("a");
    Loop& b = loop("b");
    Loop& c = loop("c");
    director->addLogicLoop(&a);
    // Null is ignored: the count below is 2, not 3.
    director->addLogicLoop(nullptr);
    director->addLogicLoop(&b);
    EXPECT_EQ(director->getLogicLoopCount(), 2u);
    auto* updater = keep(new Updater(&log));
    director->getScheduler()->scheduleUpdateForTarget(updater, 0, false);

    bool added = false;
    // Adds c while the list is being walked. It must not run in that same pass, only from the next
    // one on, and it then takes its place after b.
    a.then = [&] {
        if (!added) {
            added = true;
            director->addLogicLoop(&c);
        }
    };
    EXPECT_EQ(pass(), (Log{"a", "b", "update"}));
    EXPECT_EQ(pass(), (Log{"a", "b", "c", "update"}));
    director->getScheduler()->unscheduleAllForTarget(updater);
}

TEST_F(DirectorTest, LogicLoopsCanBeRemovedWhileTheListIsWalked) {
    Loop& a = loop("a");
    Loop& b = loop("b");
    Loop& c = loop("c");
    director->addLogicLoop(&a);
    director->addLogicLoop(&b);
    director->addLogicLoop(&c);
    // Removes the running loop and the one after it. b must not run any more in this pass, and c
    // must not be skipped although the list has become shorter.
    a.then = [&] {
        director->removeLogicLoop(&a);
        director->removeLogicLoop(&b);
    };
    EXPECT_EQ(pass(), (Log{"a", "c"}));
    EXPECT_EQ(director->getLogicLoopCount(), 1u);
    EXPECT_EQ(pass(), (Log{"c"}));
    director->removeLogicLoop(&c);
    // Removing a loop that is no longer listed, or null, has no effect.
    director->removeLogicLoop(&c);
    director->removeLogicLoop(nullptr);
    EXPECT_TRUE(pass().empty());
}

TEST_F(DirectorTest, PurgePassRunsTheLogicLoopsThenEndsWithoutDrawing) {
    Loop& a = loop("a");
    director->addLogicLoop(&a);
    director->runWithScene(scene("s"));
    pass();
    // Never unscheduled by the test: the purge itself has to drop the scheduler's reference, which
    // takes the count from 2 back to 1.
    auto* updater = keep(new Updater(&log));
    director->getScheduler()->scheduleUpdateForTarget(updater, 0, false);
    EXPECT_EQ(updater->retainCount(), 2u);

    director->endToLua();
    // The loop a still runs, but "update" and "s visit" are absent: the pass ends after the scene
    // has been taken down.
    EXPECT_EQ(pass(), (Log{"a", "s exitStart", "s exit", "s cleanup"}));
    EXPECT_FALSE(CCDirector::hasSharedDirector());
    EXPECT_EQ(updater->retainCount(), 1u);
}

TEST_F(DirectorTest, PurgeEndsTheActionsOfNodesThatNeverJoinedAScene) {
    auto* loose = new CCNode();
    ASSERT_TRUE(loose->init());
    // The running action retains its target, hence the count of 2. No scene will ever clean this
    // node up, so only the purge can end the action and free the reference.
    loose->runAction(CCRotateBy::create(1, 90));
    EXPECT_EQ(loose->retainCount(), 2u);

    director->endToLua();
    pass();
    EXPECT_EQ(loose->retainCount(), 1u);
    loose->release();
}

TEST_F(DirectorTest, StoppedAnimationRunsLogicLoopsButNeitherDrawsNorDrainsThePool) {
    class Temp : public CCObject {
    public:
        explicit Temp(bool* destroyed) : m_destroyed(destroyed) {}
        ~Temp() override { *m_destroyed = true; }

    private:
        bool* m_destroyed;
    };
    bool destroyed = false;
    Loop& a = loop("a");
    director->addLogicLoop(&a);
    director->runWithScene(scene("s"));
    // The scene is only waiting at this point. With the animation stopped it must stay waiting, so
    // the next two passes log neither an enter nor a visit.
    director->stopAnimation();
    (new Temp(&destroyed))->autorelease();
    EXPECT_EQ(pass(), (Log{"a"}));
    EXPECT_EQ(pass(), (Log{"a"}));
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(director->getTotalFrames(), 0u);

    director->startAnimation();
    // The first pass after the restart catches up on everything: it enters the waiting scene,
    // draws it, empties the pool and counts as frame 1.
    EXPECT_EQ(pass(), (Log{"a", "s enter", "s enterFinish", "s visit"}));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, DeltaTimeIsMeasuredInFloatAndNeverNegative) {
    clock.set(2000, 999999);
    // Makes the time just set the starting point for the next delta.
    director->startAnimation();
    clock.set(2001, 250000);
    director->mainLoop();
    // Whole seconds and microseconds are subtracted apart: 1 + (250000 - 999999) / 1000000 =
    // 0.250001. The test repeats the same float arithmetic to get the same rounding.
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f + (250000.0f - 999999.0f) / 1000000.0f);

    clock.set(2000, 0); // set back
    // The delta is held at 0, but the starting point does move back to 2000 s. Otherwise the 40 ms
    // step below would also come out as 0.
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);

    clock.set(2000, 0); // no time passed
    director->mainLoop();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);

    clock.advance(40000);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.04f);
}

TEST_F(DirectorTest, PauseDrawsAtFourFramesASecondWithoutSchedulerUpdates) {
    auto* updater = keep(new Updater(&log));
    director->getScheduler()->scheduleUpdateForTarget(updater, 0, false);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 1);

    director->pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(director->getAnimationInterval(), 0.25);
    // A quarter of a second is 0.25 * 60 = 15 display refreshes.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 15);
    director->pause(); // twice: the saved interval stays 1/60
    // The updater is scheduled and still logs nothing, while the frame count of 1 shows that the
    // pass did draw.
    EXPECT_TRUE(pass().empty());
    EXPECT_EQ(director->getTotalFrames(), 1u);

    // Five seconds go by during the pause. They must not reach the scheduler as one huge step, so
    // resuming sets the delta to 0 and starts measuring again.
    clock.advance(5000000);
    director->resume();
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 1);
    clock.advance(20000);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.02f) << "measured from the moment of resuming";
    director->getScheduler()->unscheduleAllForTarget(updater);
}

TEST_F(DirectorTest, FrameIntervalIsAtLeastOneRefresh) {
    struct Case {
        double seconds;
        int interval;
    };
    // The interval is seconds * 60, with 1 as the lowest value: 1/20 s gives 3, while 1/120 s,
    // zero and negative times all give 1.
    const Case cases[] = {{1.0 / 120, 1}, {0.0, 1},      {-1.0, 1},  {1.0 / 60, 1},
                          {1.0 / 30, 2},  {1.0 / 20, 3}, {0.25, 15}, {1.0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        director->setAnimationInterval(c.seconds);
        EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), c.interval);
    }
    // While stopped the interval is only stored.
    director->stopAnimation();
    director->setAnimationInterval(0.25);
    // Still 60 from the last case of the table; applying 0.25 would have given 15.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 60);
}

TEST_F(DirectorTest, SceneSwitchesHappenInTheNextFrameAfterTheSchedulerTick) {
    RecordingScene* a = scene("a");
    RecordingScene* b = scene("b");
    RecordingScene* c = scene("c");
    auto* updater = keep(new Updater(&log));
    director->getScheduler()->scheduleUpdateForTarget(updater, 0, false);

    director->runWithScene(a);
    // runWithScene() only names the next scene; it becomes the running one during the pass.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(pass(), (Log{"update", "a enter", "a enterFinish", "a visit"}));

    director->pushScene(b);
    // a stays on the stack under b, so it exits without a cleanup. Popping and replacing take a
    // scene off the stack, and there the cleanup does appear.
    EXPECT_EQ(pass(), (Log{"update", "a exitStart", "a exit", "b enter", "b enterFinish", "b visit"}));
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    director->popScene();
    EXPECT_EQ(pass(),
              (Log{"update", "b exitStart", "b exit", "b cleanup", "a enter", "a enterFinish", "a visit"}));
    // The director has let go of b, leaving the reference taken by keep().
    EXPECT_EQ(b->retainCount(), 1u);

    director->replaceScene(c);
    EXPECT_EQ(pass(),
              (Log{"update", "a exitStart", "a exit", "a cleanup", "c enter", "c enterFinish", "c visit"}));
    EXPECT_EQ(director->getSceneStackSize(), 1u);
    EXPECT_EQ(a->retainCount(), 1u);

    // Popping the last scene ends the director on the next pass.
    director->popScene();
    // "update" is missing although the updater is still scheduled, because a purge pass does not
    // tick the scheduler.
    EXPECT_EQ(pass(), (Log{"c exitStart", "c exit", "c cleanup"}));
    EXPECT_FALSE(CCDirector::hasSharedDirector());
}

TEST_F(DirectorTest, TransitionScenesEnterAndExitTheirNeighboursThemselves) {
    RecordingScene* a = scene("a");
    RecordingScene* b = scene("b");
    // Made without an incoming or outgoing scene, so the log shows just what the director itself
    // calls: nothing on a when it leaves, and only a visit on b when it arrives.
    auto* t = keep(new RecordingTransition("t", &log));
    director->runWithScene(a);
    pass();
    director->replaceScene(t);
    // The outgoing scene is left to the transition; the transition itself enters.
    EXPECT_EQ(pass(), (Log{"t enter", "t enterFinish", "t visit"}));
    director->replaceScene(b);
    // The transition exits; the incoming scene was entered by the transition already.
    EXPECT_EQ(pass(), (Log{"t exitStart", "t exit", "t cleanup", "b visit"}));
}

TEST_F(DirectorTest, PopToSceneStackLevel) {
    RecordingScene* a = scene("a");
    RecordingScene* b = scene("b");
    RecordingScene* c = scene("c");
    director->runWithScene(a);
    pass();
    director->pushScene(b);
    pass();
    director->pushScene(c);
    pass();

    // The stack holds a, b and c, so its size is 3; a level at or above that leaves it alone.
    director->popToSceneStackLevel(3); // at the current level: nothing
    director->popToSceneStackLevel(7);
    EXPECT_TRUE(pass() == (Log{"c visit"}));

    log.clear();
    director->popToRootScene();
    // Read without a pass, as the popped scenes are taken down at once. c was running and gets the
    // full exit; b had already exited when c was pushed, so it gets just its cleanup.
    EXPECT_EQ(log, (Log{"c exitStart", "c exit", "c cleanup", "b cleanup"}));
    EXPECT_EQ(director->getSceneStackSize(), 1u);
    // c has been cleaned up already, so the coming switch must not do it a second time.
    EXPECT_FALSE(director->isSendCleanupToScene());
    EXPECT_EQ(director->getNextScene(), a);
    Log switched = pass();
    EXPECT_EQ(switched.back(), "a visit");
    EXPECT_EQ(director->getRunningScene(), a);

    // Level 0 leaves no scene to show, so it asks for the director's end in the next pass.
    director->popToSceneStackLevel(0);
    EXPECT_TRUE(director->isPurgeDirecotorInNextLoop());
}

TEST_F(DirectorTest, NotificationNodeIsVisitedAfterTheRunningScene) {
    auto* note = keep(new RecordingNode("note", &log));
    director->setNotificationNode(note);
    director->setNotificationNode(note); // the same node again stays alive
    // One reference from the test and one from the director; setting the same node again must not
    // add or lose one.
    EXPECT_EQ(note->retainCount(), 2u);
    // The node is visited even when no scene is running.
    EXPECT_EQ(pass(), (Log{"note visit"}));
    director->runWithScene(scene("s"));
    EXPECT_EQ(pass(), (Log{"s enter", "s enterFinish", "s visit", "note visit"}));
    director->setNotificationNode(nullptr);
    EXPECT_EQ(note->retainCount(), 1u);
}

TEST_F(DirectorTest, ViewGivesTheWindowSizeAndReceivesEveryFrame) {
    EXPECT_EQ(director->getWinSize().width, 0.0f);
    EXPECT_EQ(director->getVisibleSize().height, 0.0f);
    FakeGLView view(640, 960);
    director->setOpenGLView(&view);
    EXPECT_EQ(view.getTouchDelegate(), static_cast<EGLTouchDelegate*>(director->getTouchDispatcher()));
    EXPECT_EQ(director->getWinSize().width, 640.0f);
    EXPECT_EQ(director->getWinSize().height, 960.0f);
    EXPECT_EQ(director->getVisibleSize().height, 960.0f);
    director->setContentScaleFactor(2.0f);
    // The window size stays in points: 640 * 2 = 1280 pixels. The eye distance below uses the
    // height in points, 960 / 1.1566, or about 830.
    EXPECT_EQ(director->getWinSizeInPixels().width, 1280.0f);
    EXPECT_FLOAT_EQ(director->getZEye(), 960.0f / 1.1566f);

    pass();
    pass();
    EXPECT_EQ(view.swaps, 2);
    // The view is a local variable, so the director has to be purged before the test returns; the
    // teardown's purge would come too late for it.
    director->endToLua();
    pass();
    EXPECT_EQ(view.ends, 1);
}

TEST_F(DirectorTest, ConvertsBetweenScreenAndGLCoordinates) {
    FakeGLView view(640, 960);
    director->setOpenGLView(&view);
    // The perspective's depth range costs the 3D projection some float precision.
    const struct {
        ccDirectorProjection projection;
        float tolerance;
    } cases[] = {{kCCDirectorProjection2D, 1e-3f}, {kCCDirectorProjection3D, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projection);
        director->setProjection(c.projection);
        EXPECT_EQ(director->getProjection(), c.projection);
        CCPoint topLeft = director->convertToGL(CCPoint(0, 0));
        EXPECT_NEAR(topLeft.x, 0.0f, c.tolerance);
        EXPECT_NEAR(topLeft.y, 960.0f, c.tolerance);
        // Only y is turned over: (10, 20) becomes (10, 940) at height 960, and converting back
        // must give (10, 20) again.
        for (CCPoint p : {CCPoint(10, 20), CCPoint(320, 480), CCPoint(639, 1)}) {
            CCPoint gl = director->convertToGL(p);
            EXPECT_NEAR(gl.x, p.x, c.tolerance);
            EXPECT_NEAR(gl.y, 960.0f - p.y, c.tolerance);
            CCPoint back = director->convertToUI(gl);
            EXPECT_NEAR(back.x, p.x, c.tolerance);
            EXPECT_NEAR(back.y, p.y, c.tolerance);
        }
    }
    // Purges while the local view still exists.
    director->endToLua();
    pass();
}

TEST_F(DirectorTest, CustomProjectionAsksItsDelegate) {
    struct Delegate : CCDirectorDelegate {
        int calls = 0;
        void updateProjection() override { ++calls; }
    } delegate;
    director->setDelegate(&delegate);
    director->setProjection(kCCDirectorProjectionCustom);
    // Exactly one call: setting the delegate does not ask for a projection, choosing the custom
    // one does.
    EXPECT_EQ(delegate.calls, 1);
    director->setProjection(static_cast<ccDirectorProjection>(7)); // unknown: stored, nothing else
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(director->getProjection(), 7);
}

TEST_F(DirectorTest, DefaultsComeFromTheConfiguration) {
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), kCCDirectorProjection3D);
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    // The type id over "N6engine10CCDirectorE", upper-cased bytes, FNV-style from 0.
    EXPECT_EQ(director->getClassTypeInfo(), 0x981543CCu);
}

TEST_F(DirectorTest, ServiceSettersKeepOwnershipStraight) {
    CCScheduler* scheduler = director->getScheduler();
    director->setScheduler(scheduler);
    // The director is the sole owner, so setting the same scheduler must neither free it nor add a
    // reference.
    EXPECT_EQ(scheduler->retainCount(), 1u);
    auto* replacement = new CCScheduler();
    director->setScheduler(replacement);
    EXPECT_EQ(replacement->retainCount(), 2u);
    // Gives up the test's own reference and leaves the new scheduler to the director.
    replacement->release();

    CCAccelerometer* accelerometer = director->getAccelerometer();
    director->setAccelerometer(accelerometer); // the same one is not deleted
    // The accelerometer is not shared by retain count: the setter takes the new object over, and
    // the test does not delete it.
    director->setAccelerometer(new CCAccelerometer());
    EXPECT_NE(director->getAccelerometer(), nullptr);
}

TEST_F(DirectorTest, StatisticsCountFramesAndResetTheDrawCounter) {
    director->setDisplayStats(true);
    ccDrawCallCount = 12;
    pass();
    EXPECT_EQ(ccDrawCallCount, 0u);
    director->setDisplayStats(false);
    ccDrawCallCount = 3;
    pass();
    EXPECT_EQ(ccDrawCallCount, 3u) << "keeps counting while hidden";
    // The counter is global and would carry its value into later tests.
    ccDrawCallCount = 0;
}

} // namespace
