/*
 * Checks when layers register with the touch, keypad and accelerometer dispatchers, what then
 * reaches them and their script handlers, and how a multiplex layer swaps its children. Nearly all
 * of it goes through a shared log: receivers, lifecycle hooks and the recording script engine
 * append lines, and a test compares the whole list, so the order of events counts as well as their
 * presence. Input tests set up a layer, put it into a running scene with runLayer(), which also
 * clears the log, and then inject events through the GL view or a dispatcher. Script engine tests
 * depend on whether the engine is installed before or after the layer is made.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "support/scene_test_support.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "layers_scenes/CCLayer.h"
#include "layers_scenes/CCLayerMultiplex.h"
#include "layers_scenes/CCScene.h"
#include "platform/CCAccelerometer.h"
#include "script_support/CCScriptSupport.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"

using namespace engine;
using scene_test::Log;
using scene_test::Logging;

namespace {

// A targeted touch receiver that claims every touch and logs what it sees.
class Watcher : public CCObject, public CCTouchDelegate {
public:
    // The log is borrowed, not owned, so it has to outlive the watcher.
    Watcher(const char* name, Log* log) : m_name(name), m_log(log) {}
    bool ccTouchBegan(CCTouch* touch, CCEvent*) override {
        m_log->push_back(m_name + " began " + std::to_string(touch->getID()));
        return true;
    }
    void ccTouchEnded(CCTouch* touch, CCEvent*) override {
        m_log->push_back(m_name + " ended " + std::to_string(touch->getID()));
    }

private:
    std::string m_name;
    Log* m_log;
};

// A layer that logs what reaches it from the dispatchers (after the base class's handling).
class InputLayer : public CCLayer {
public:
    explicit InputLayer(Log* log) : m_log(log) {}
    // The line is added after the base call because it reports the result. A script line for the
    // same touch therefore comes first: "touch 0", then "layer began passed".
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override {
        const bool claimed = CCLayer::ccTouchBegan(touch, event);
        m_log->push_back(std::string("layer began ") + (claimed ? "claimed" : "passed"));
        return claimed;
    }
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override {
        // Logged before the base call, so in this and the following overrides the layer's line
        // precedes whatever the base class sends to a script.
        m_log->push_back("layer ended");
        CCLayer::ccTouchEnded(touch, event);
    }
    void ccTouchesBegan(CCSet* touches, CCEvent* event) override {
        m_log->push_back("layer touches began");
        CCLayer::ccTouchesBegan(touches, event);
    }
    void didAccelerate(CCAcceleration* value) override {
        // The cast cuts off decimals after scaling, so a sample of 0.5 is logged as 5.
        m_log->push_back("layer accelerate " + std::to_string(static_cast<int>(value->x * 10)));
        CCLayer::didAccelerate(value);
    }
    void keyBackClicked() override {
        m_log->push_back("layer back");
        CCLayer::keyBackClicked();
    }
    void keyMenuClicked() override {
        m_log->push_back("layer menu");
        CCLayer::keyMenuClicked();
    }

private:
    Log* m_log;
};

class LayerTest : public scene_test::SceneTest {
protected:
    void TearDown() override {
        SceneTest::TearDown();
        // The shared dispatcher goes last, since a layer that dies while it is the delegate takes
        // itself out of it.
        AccelerometerDispatcher::destroy();
    }
    // A running scene holding the layer.
    CCScene* runLayer(CCLayer* layer) {
        CCScene* scene = CCScene::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        // The scene starts running in this frame, which is when the layer enters and registers.
        // The log is cleared afterwards, so tests see just the events they cause.
        frame();
        log.clear();
        return scene;
    }
    InputLayer* inputLayer() {
        auto* layer = new InputLayer(&log);
        layer->init();
        // Nothing but the pool holds the layer now, so it has to be added to a parent before a
        // frame empties the pool.
        layer->autorelease();
        return layer;
    }
    // Raw touches through the GL view, as the platform hands them over.
    void touch(void (CCEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), intptr_t id, float x = 10,
               float y = 10) {
        // The view takes parallel arrays with one entry per touch; here each has a single entry
        // and the count is 1.
        intptr_t ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {y};
        (view.*phase)(1, ids, xs, ys);
    }
    // A targeted receiver at priority 0 that claims every touch.
    Watcher* watch(bool swallows) {
        Watcher* watcher = keep(new Watcher("watcher", &log));
        // Gives up the reference from new; the one that keep() holds remains.
        watcher->release();
        director->getTouchDispatcher()->addTargetedDelegate(watcher, 0, swallows);
        return watcher;
    }
    // The touch is ended under the same id, so none stays open between taps. That is why the logs
    // show touch 0 for the ids 8 and 9: the view hands out its own numbers and 0 is free again.
    void tap(intptr_t id) {
        touch(&CCEGLViewProtocol::handleTouchesBegin, id);
        touch(&CCEGLViewProtocol::handleTouchesEnd, id);
    }
};

TEST_F(LayerTest, InitTakesTheWindowSizeAndIsPlacedByItsCorner) {
    CCLayer* layer = CCLayer::create();
    EXPECT_EQ(layer->getContentSize().width, 320.0f);
    EXPECT_EQ(layer->getContentSize().height, 480.0f);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // The anchor is still in the middle, but the position ignores it and places the corner.
    EXPECT_EQ(layer->getAnchorPoint().y, 0.5f);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getTouchMode(), kCCTouchesAllAtOnce);
}

TEST_F(LayerTest, OneByOneLayerClaimsAndSwallowsInjectedTouches) {
    Watcher* watcher = watch(false);
    InputLayer* layer = inputLayer();
    layer->setTouchMode(kCCTouchesOneByOne);
    // Lower numbers are served first, so at -10 the layer comes before the watcher at 0.
    layer->setTouchPriority(-10);
    layer->setTouchEnabled(true);
    EXPECT_EQ(director->getTouchDispatcher()->findHandler(layer), nullptr) << "registered at onEnter only";
    runLayer(layer);
    ASSERT_NE(director->getTouchDispatcher()->findHandler(layer), nullptr);

    tap(7);
    // The layer claimed and swallowed the touch, so the watcher logs nothing.
    EXPECT_EQ(log, (Log{"layer began claimed", "layer ended"}));

    // Disabled: the watcher gets the touches.
    log.clear();
    // On a running layer the switch takes effect at once, without leaving the scene.
    layer->setTouchEnabled(false);
    tap(8);
    EXPECT_EQ(log, (Log{"watcher began 0", "watcher ended 0"}));

    // Priority 10 puts the layer after the watcher, which swallows nothing.
    log.clear();
    layer->setTouchEnabled(true);
    // The new priority has to reach the handler that is already registered. As both receivers
    // claim the touch and the watcher does not swallow, both also see its end.
    layer->setTouchPriority(10);
    tap(9);
    EXPECT_EQ(log, (Log{"watcher began 0", "layer began claimed", "watcher ended 0", "layer ended"}));

    // Exit removes the handler; the flag survives and registers again at the next enter.
    layer->onExit();
    EXPECT_EQ(director->getTouchDispatcher()->findHandler(layer), nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    layer->onEnter();
    EXPECT_NE(director->getTouchDispatcher()->findHandler(layer), nullptr);
    director->getTouchDispatcher()->removeDelegate(watcher);
}

TEST_F(LayerTest, AllAtOnceLayerRegistersAsAStandardHandlerAtPriorityZero) {
    InputLayer* layer = inputLayer();
    // Not used in this mode: the standard handler below still gets priority 0.
    layer->setTouchPriority(-50);
    layer->setTouchEnabled(true);
    runLayer(layer);
    CCTouchHandler* handler = director->getTouchDispatcher()->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 0);
    EXPECT_EQ(director->getTouchDispatcher()->getStandardHandlers()->count(), 1u);
    tap(1);
    // There is no line for the end of the tap because InputLayer does not override the all-at-once
    // ended callback.
    EXPECT_EQ(log, (Log{"layer touches began"}));
}

TEST_F(LayerTest, ScriptTouchEntriesChooseTheRegistrationAndScriptsDecideTheClaim) {
    // Installed before the layer is made; a layer made earlier sends no touch events to scripts,
    // as a later test shows.
    installEngine();
    Watcher* watcher = watch(true);
    InputLayer* layer = inputLayer();
    // A single-touch entry: handler 21 at priority -20. The layer's own mode is still all at once,
    // so it is the entry that makes the registration a targeted one.
    layer->registerScriptTouchHandler(21, false, -20, true);
    layer->setTouchEnabled(true);
    runLayer(layer);
    CCTouchHandler* handler = director->getTouchDispatcher()->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -20);

    // The recording engine answers 0: the layer does not claim, the watcher does.
    tap(3);
    // The layer did not claim the touch, so it gets no end, and the touch goes on to the watcher.
    EXPECT_EQ(log, (Log{"touch 0", "layer began passed", "watcher began 0", "watcher ended 0"}));

    // A multi-touch entry registers as a standard handler at priority 0.
    log.clear();
    layer->registerScriptTouchHandler(22, true, -20, true);
    // Replacing an entry releases the handler of the old one right away.
    EXPECT_EQ(log, (Log{"releaseHandler 21"}));
    // Turning touch off and on registers the layer afresh, this time as the new entry asks.
    layer->setTouchEnabled(false);
    layer->setTouchEnabled(true);
    handler = director->getTouchDispatcher()->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), 0);
    EXPECT_TRUE(director->getTouchDispatcher()->getStandardHandlers()->containsObject(handler));
    log.clear();
    // Targeted receivers come before standard ones, and the watcher swallows what it claims, so
    // nothing is left for the layer.
    tap(4);
    EXPECT_EQ(log, (Log{"watcher began 0", "watcher ended 0"})) << "the watcher claimed the only touch";
    director->getTouchDispatcher()->removeDelegate(watcher);
    log.clear();
    tap(5);
    // The script is told of both phases, 0 for began and 2 for ended, while the layer itself logs
    // just the first.
    EXPECT_EQ(log, (Log{"layer touches began", "touches 0", "touches 2"}));
    EXPECT_NE(layer->getScriptTouchHandlerEntry(), nullptr);
    layer->unregisterScriptTouchHandler();
    EXPECT_EQ(layer->getScriptTouchHandlerEntry(), nullptr);
}

TEST_F(LayerTest, LayersMadeWithoutAScriptEngineSendNoTouchOrAccelerometerEventsToScripts) {
    // Made before installEngine on purpose of this test: the order of these two lines is what is
    // being checked.
    InputLayer* layer = inputLayer();
    installEngine();
    layer->registerScriptTouchHandler(1, false, 0, true);
    layer->registerScriptAccelerateHandler(2);
    layer->setTouchEnabled(true);
    layer->setAccelerometerEnabled(true);
    runLayer(layer);
    tap(1);
    AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(0.5, 0, 0, 1);
    // The entry still selects single touches, but the base class claims them itself, and neither
    // "touch" nor "accelerometer" lines appear.
    EXPECT_EQ(log, (Log{"layer began claimed", "layer ended", "layer accelerate 5"}));
}

TEST_F(LayerTest, KeypadEventsReachLayersAndTheirScriptEntries) {
    installEngine();
    InputLayer* layer = inputLayer();
    CCKeypadDispatcher* keypad = director->getKeypadDispatcher();
    layer->setKeypadEnabled(true);
    // The dispatcher returns false when nobody is registered to take the key.
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClickedMsg)) << "registered at onEnter only";
    runLayer(layer);

    EXPECT_TRUE(keypad->dispatchKeypadMSG(kTypeBackClickedMsg));
    keypad->dispatchKeypadMSG(kTypeMenuClickedMsg);
    EXPECT_EQ(log, (Log{"layer back", "layer menu"})) << "no keypad entry: nothing for the script";

    log.clear();
    layer->registerScriptKeypadHandler(30);
    EXPECT_EQ(layer->getScriptKeypadHandlerEntry()->getHandler(), 30);
    keypad->dispatchKeypadMSG(kTypeBackClickedMsg);
    keypad->dispatchKeypadMSG(kTypeMenuClickedMsg);
    // A script entry works as soon as it is set, with no new registration: 1 stands for back and 2
    // for menu.
    EXPECT_EQ(log, (Log{"layer back", "keypad 1", "layer menu", "keypad 2"}));

    log.clear();
    layer->unregisterScriptKeypadHandler();
    EXPECT_EQ(layer->getScriptKeypadHandlerEntry(), nullptr);
    // The entry was autoreleased: the handler goes with the frame's pool.
    EXPECT_EQ(frame(), (Log{"releaseHandler 30"}));
    layer->setKeypadEnabled(false);
    EXPECT_FALSE(keypad->dispatchKeypadMSG(kTypeBackClickedMsg));
}

TEST_F(LayerTest, WithoutAKeypadEntryNeitherKeyReachesTheEngine) {
    installEngine();
    InputLayer* layer = inputLayer();
    // Called directly, without dispatcher or running scene, so the result depends on the layer
    // alone.
    layer->keyBackClicked();
    layer->keyMenuClicked();
    Log events;
    for (const std::string& line : log) {
        // rfind with position 0 can match only at the start, so this tests for a prefix. The
        // layer's own "layer back" and "layer menu" lines are left out.
        if (line.rfind("keypad", 0) == 0) {
            events.push_back(line);
        }
    }
    EXPECT_EQ(events, Log{});
}

TEST_F(LayerTest, AccelerometerSamplesReachTheEnabledRunningLayer) {
    installEngine();
    InputLayer* layer = inputLayer();
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispather();
    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(0.25);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    EXPECT_EQ(accelerometer->getAccelerometerInterval(), 0.0) << "only while running";
    runLayer(layer);
    // The cast matters: a base class subobject can have another address than the layer itself, and
    // the dispatcher holds the delegate pointer.
    EXPECT_EQ(accelerometer->getDelegate(), static_cast<CCAccelerometerDelegate*>(layer));
    // The interval set before the layer ran was not passed on, so it is set again now that the
    // layer is the delegate.
    layer->setAccelerometerInterval(0.25);
    EXPECT_EQ(accelerometer->getAccelerometerInterval(), 0.25);

    accelerometer->didAccelerate(0.3, 0.1, -1, 2);
    EXPECT_EQ(log, (Log{"layer accelerate 3", "accelerometer"}));

    layer->setAccelerometerEnabled(false);
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    layer->setAccelerometerEnabled(true);
    // Leaving takes the delegate away but keeps the enabled flag, so entering again restores it.
    layer->onExit();
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    layer->onEnter();
    layer->onEnterTransitionDidFinish();
    EXPECT_EQ(accelerometer->getDelegate(), static_cast<CCAccelerometerDelegate*>(layer));
}

TEST_F(LayerTest, ALayerDestroyedWhileItIsTheAccelerometerDelegateIsRemovedFromIt) {
    AccelerometerDispatcher* accelerometer = AccelerometerDispatcher::sharedAccelerometerDispather();
    auto* parent = new CCNode();
    auto* layer = new InputLayer(&log);
    layer->init();
    layer->setAccelerometerEnabled(true);
    parent->addChild(layer);
    // The parent now holds the only reference, so the parent's release below destroys the layer as
    // well.
    layer->release();
    // Entering the parent by hand runs its children without a director, which is enough to make
    // the layer the delegate.
    parent->onEnter();
    EXPECT_EQ(accelerometer->getDelegate(), static_cast<CCAccelerometerDelegate*>(layer));
    // The parent dies while its children run: they get no exit.
    parent->release();
    // A pointer left here would be called by the next sample after the layer is gone.
    EXPECT_EQ(accelerometer->getDelegate(), nullptr);
    accelerometer->didAccelerate(1, 1, 1, 1);
    EXPECT_TRUE(log.empty());
}

// ---- multiplex

using LoggingLayer = Logging<CCLayer>;

class MultiplexTest : public scene_test::SceneTest {
protected:
    LoggingLayer* layer(const char* name) {
        // The name is the prefix of each lifecycle line, as in "a onExit".
        auto* l = new LoggingLayer(name, &log);
        l->init();
        l->autorelease();
        return l;
    }
};

TEST_F(MultiplexTest, ShowsOneLayerAtATime) {
    LoggingLayer* a = layer("a");
    LoggingLayer* b = layer("b");
    LoggingLayer* c = layer("c");
    // The null pointer ends the variable argument list. The first layer becomes a child at once,
    // while the others wait in the list.
    CCLayerMultiplex* m = keep(CCLayerMultiplex::create(a, b, nullptr));
    ASSERT_NE(m, nullptr);
    m->addLayer(c);
    EXPECT_EQ(m->getLayers()->count(), 3u);
    EXPECT_EQ(m->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), m);

    // Entered by hand, so that switching sends lifecycle calls to the layers; onExit at the end
    // balances it.
    m->onEnter();
    log.clear();
    m->switchTo(2);
    // The old layer leaves completely, cleanup included, before the new one enters.
    EXPECT_EQ(log, (Log{"a onExitTransitionDidStart", "a onExit", "a cleanup", "c onEnter",
                        "c onEnterTransitionDidFinish"}));
    EXPECT_EQ(m->getEnabledLayer(), 2u);
    EXPECT_EQ(c->getParent(), m);
    EXPECT_EQ(a->getParent(), nullptr);

    // To the current index: removed (with cleanup) and added again.
    log.clear();
    m->switchTo(2);
    EXPECT_EQ(log, (Log{"c onExitTransitionDidStart", "c onExit", "c cleanup", "c onEnter",
                        "c onEnterTransitionDidFinish"}));

    // Releasing the current layer empties its entry; the others keep their indices.
    const unsigned int bRefs = b->retainCount();
    // The counts can still be read after the switch because the autorelease pool keeps its own
    // reference; no frame runs in between.
    const unsigned int cRefs = c->retainCount();
    m->switchToAndReleaseMe(1);
    EXPECT_EQ(m->getLayers()->count(), 3u);
    // The entry becomes null instead of being removed, so the count stays 3 and index 1 still
    // means b.
    EXPECT_EQ(m->getLayers()->objectAtIndex(2), nullptr);
    EXPECT_EQ(c->retainCount(), cRefs - 2) << "neither the list nor the multiplex holds it";
    // The list held b already; the extra reference comes from its becoming a child.
    EXPECT_EQ(b->retainCount(), bRefs + 1);
    EXPECT_EQ(m->getChildrenCount(), 1u);

    // Emptied and missing entries are refused.
    m->switchTo(2);
    m->switchTo(9);
    // Index 2 is the emptied entry and 9 is past the end; both calls leave the shown layer and its
    // index alone.
    EXPECT_EQ(m->getEnabledLayer(), 1u);
    EXPECT_EQ(b->getParent(), m);
    m->onExit();
}

TEST_F(MultiplexTest, CreationForms) {
    // Empty: the list waits for addLayer and nothing is shown before the first switch.
    CCLayerMultiplex* plain = CCLayerMultiplex::create();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->getLayers(), nullptr);
    EXPECT_EQ(plain->getLayers()->count(), 0u);
    LoggingLayer* x = layer("x");
    LoggingLayer* y = layer("y");
    plain->addLayer(x);
    plain->addLayer(y);
    EXPECT_EQ(plain->getLayers()->count(), 2u);
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    // Nothing has been shown yet, so there is no current layer to release and x stays in the list.
    plain->switchToAndReleaseMe(1);
    EXPECT_EQ(y->getParent(), plain);
    EXPECT_EQ(plain->getLayers()->objectAtIndex(0), x) << "a layer never shown is kept";

    // With no layer to start from, an empty array, a null array and a null first layer all give
    // null instead of an object.
    EXPECT_EQ(CCLayerMultiplex::createWithArray(CCArray::create()), nullptr);
    EXPECT_EQ(CCLayerMultiplex::createWithArray(nullptr), nullptr);
    EXPECT_EQ(CCLayerMultiplex::create(nullptr, nullptr), nullptr);

    CCArray* layers = CCArray::create();
    layers->addObject(layer("p"));
    layers->addObject(layer("q"));
    CCLayerMultiplex* fromArray = CCLayerMultiplex::createWithArray(layers);
    ASSERT_NE(fromArray, nullptr);
    EXPECT_EQ(fromArray->getLayers()->count(), 2u);
    // The first entry of the array is the one shown at the start.
    EXPECT_EQ(fromArray->getChildren()->objectAtIndex(0), layers->objectAtIndex(0));

    // A list from a script may hold anything: entries that are no layers are never shown.
    CCArray* mixed = CCArray::create();
    mixed->addObject(CCArray::create());
    mixed->addObject(layer("r"));
    CCLayerMultiplex* fromMixed = CCLayerMultiplex::createWithArray(mixed);
    ASSERT_NE(fromMixed, nullptr);
    // Entry 0 is an array and not a layer, so the multiplex is created but starts with no child.
    EXPECT_EQ(fromMixed->getChildrenCount(), 0u);
    fromMixed->switchTo(1);
    // Both calls ask for the entry that is no layer, so they are refused and must not release the
    // layer now shown.
    fromMixed->switchTo(0);
    fromMixed->switchToAndReleaseMe(0);
    EXPECT_EQ(fromMixed->getEnabledLayer(), 1u);
    EXPECT_EQ(fromMixed->getChildren()->objectAtIndex(0), mixed->objectAtIndex(1));

    LoggingLayer* only = layer("only");
    CCLayerMultiplex* single = CCLayerMultiplex::createWithLayer(only);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getLayers()->count(), 1u);
    EXPECT_EQ(only->getParent(), single);
}

} // namespace
