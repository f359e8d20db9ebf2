/*
 * Carries the hand-over between two scenes that stay retained from initWithDuration until the
 * destructor. Entering switches touch dispatch off, tells the outgoing scene that its exit has
 * begun and enters the incoming one; leaving switches touches on again and completes both scenes'
 * lifecycles. The base class starts no action itself: a subclass runs one that ends with
 * finishAction, and finish then schedules setNewScene. Once the director has replaced this scene,
 * cleanup passes on to the outgoing scene if the flag stored in setNewScene says so.
 */
#include "layers_scenes/CCTransitionScene.h"

#include "CCCamera.h"
#include "actions/CCActionCallFunc.h"
#include "CCDirector.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace engine {

namespace {

// Back to the plain state a scene runs in.
void resetScene(CCScene* scene, bool visible) {
    if (!scene) {
        return;
    }
    scene->setVisible(visible);
    scene->setPosition(CCPoint(0, 0));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->getCamera()->restore();
}

void setTouchDispatch(bool on) {
    if (CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher()) {
        dispatcher->setDispatchEvents(on);
    }
}

} // namespace

CCTransitionScene::~CCTransitionScene() {
    CC_SAFE_RELEASE(m_pInScene);
    CC_SAFE_RELEASE(m_pOutScene);
}

CCTransitionScene* CCTransitionScene::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionScene>(t, scene);
}

bool CCTransitionScene::initWithDuration(float t, CCScene* scene) {
    // Without an incoming scene there is nothing to hand over to.
    if (!scene || !CCScene::init()) {
        return false;
    }
    m_fDuration = t;
    // Retaining before releasing keeps the scene alive when a second initialisation passes the one
    // already held.
    scene->retain();
    CC_SAFE_RELEASE(m_pInScene);
    m_pInScene = scene;

    // The outgoing scene is whatever runs at this moment, so create the transition before the
    // director switches away from it. With nothing running, an empty scene fills the role and the
    // rest of the code has two scenes to work with.
    CCScene* out = CCDirector::sharedDirector()->getRunningScene();
    if (!out) {
        out = CCScene::create();
        out->init();
    }
    out->retain();
    CC_SAFE_RELEASE(m_pOutScene);
    m_pOutScene = out;
    // Virtual, and called after both scenes are set, so an override may already use them.
    sceneOrder();
    return true;
}

void CCTransitionScene::sceneOrder() {
    m_bIsInSceneOnTop = true;
}

void CCTransitionScene::draw() {
    CCScene::draw();
    // The scene visited later is painted over the earlier one.
    CCScene* first = m_bIsInSceneOnTop ? m_pOutScene : m_pInScene;
    CCScene* second = m_bIsInSceneOnTop ? m_pInScene : m_pOutScene;
    if (first) {
        first->visit();
    }
    if (second) {
        second->visit();
    }
}

void CCTransitionScene::onEnter() {
    CCScene::onEnter();
    setTouchDispatch(false);
    if (m_pOutScene) {
        m_pOutScene->onExitTransitionDidStart();
    }
    if (m_pInScene) {
        m_pInScene->onEnter();
    }
}

bool CCTransitionScene::enterScenes() {
    CCTransitionScene::onEnter();
    return m_pInScene && m_pOutScene;
}

CCFiniteTimeAction* CCTransitionScene::finishAction() {
    return CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finish));
}

CCFiniteTimeAction* CCTransitionScene::swapAction() {
    return CCCallFunc::create(this, callfunc_selector(CCTransitionScene::hideOutgoingShowIncoming));
}

void CCTransitionScene::onExit() {
    CCScene::onExit();
    setTouchDispatch(true);
    if (m_pOutScene) {
        m_pOutScene->onExit();
    }
    if (m_pInScene) {
        m_pInScene->onEnterTransitionDidFinish();
    }
}

void CCTransitionScene::cleanup() {
    CCScene::cleanup();
    if (m_bIsSendCleanupToScene && m_pOutScene) {
        m_pOutScene->cleanup();
    }
}

void CCTransitionScene::finish() {
    resetScene(m_pInScene, true);
    resetScene(m_pOutScene, false);
    // An interval of 0 fires on each frame, so setNewScene unschedules itself to hand over once.
    schedule(schedule_selector(CCTransitionScene::setNewScene), 0);
}

void CCTransitionScene::setNewScene(float dt) {
    CC_UNUSED_PARAM(dt);
    unschedule(schedule_selector(CCTransitionScene::setNewScene));
    // Again: an action that ended in the same frame as the one that called finish may have moved a
    // scene after finish put it back.
    resetScene(m_pInScene, true);
    resetScene(m_pOutScene, false);
    CCDirector* director = CCDirector::sharedDirector();
    // Stored before replaceScene because cleanup, which can run as a result of the replacement,
    // reads it.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    if (m_pInScene) {
        director->replaceScene(m_pInScene);
    }
    // resetScene hid the outgoing scene for the hand-over; without this it would still be
    // invisible if it were run again.
    if (m_pOutScene) {
        m_pOutScene->setVisible(true);
    }
}

void CCTransitionScene::hideOutgoingShowIncoming() {
    if (m_pInScene) {
        m_pInScene->setVisible(true);
    }
    if (m_pOutScene) {
        m_pOutScene->setVisible(false);
    }
}

// ---- CCTransitionSceneOriented

CCTransitionSceneOriented* CCTransitionSceneOriented::create(float t, CCScene* scene,
                                                             tOrientation orientation) {
    CCTransitionSceneOriented* transition = new CCTransitionSceneOriented();
    transition->initWithDuration(t, scene, orientation);
    transition->autorelease();
    return transition;
}

bool CCTransitionSceneOriented::initWithDuration(float t, CCScene* scene, tOrientation orientation) {
    if (CCTransitionScene::initWithDuration(t, scene)) {
        m_eOrientation = orientation;
    }
    return true;
}

} // namespace engine
