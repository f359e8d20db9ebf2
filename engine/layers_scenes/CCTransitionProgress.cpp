/*
 * Wipes between scenes by drawing one of them into a texture and animating how much of that
 * picture a progress timer shows. onEnter calls setupProgress to choose the scene and the
 * percentages, renders it, and asks makeProgressNode for a configured timer. The variants mostly
 * differ in that timer's shape, passing it through the bar or radial helper. A null from any of
 * these steps travels back to onEnter, which then hands over without animation.
 */
#include "layers_scenes/CCTransitionProgress.h"

#include "CCDirector.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionProgressTimer.h"
#include "misc_nodes/CCProgressTimer.h"
#include "misc_nodes/CCRenderTexture.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {

// ---- CCTransitionProgress

CCTransitionProgress* CCTransitionProgress::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgress>(t, scene);
}

void CCTransitionProgress::sceneOrder() {
    m_bIsInSceneOnTop = false;
}

void CCTransitionProgress::setupProgress() {
    // By default the outgoing scene's picture is wiped away from full to nothing, uncovering the
    // incoming scene.
    m_pSceneToBeModified = m_pOutScene;
    m_fFrom = 100;
    m_fTo = 0;
}

// The base class has no timer of its own, so used directly it swaps the scenes at once; variants
// override this.
CCNode* CCTransitionProgress::makeProgressNode(CCRenderTexture* texture) {
    CC_UNUSED_PARAM(texture);
    return nullptr;
}

void CCTransitionProgress::onEnter() {
    if (!enterScenes()) {
        return;
    }
    // Has to come before the rendering, which draws the scene chosen here.
    setupProgress();

    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCRenderTexture* texture =
        CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    CCNode* node = nullptr;
    if (texture && m_pSceneToBeModified) {
        texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
        texture->setPosition(CCPoint(size.width / 2, size.height / 2));
        texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // Opaque black under the scene: its transparent parts show black, not the other scene.
        texture->clear(0, 0, 0, 1);
        texture->begin();
        m_pSceneToBeModified->visit();
        texture->endToLua();
        node = makeProgressNode(texture);
    }
    // Without a texture or a progress node there is nothing to run: hand over at once rather than
    // leave touches off for good.
    if (!node) {
        hideOutgoingShowIncoming();
        finish();
        return;
    }
    // The picture now stands in for the outgoing scene, so the real one is hidden and the incoming
    // one shown beneath it. When the incoming scene is the picture, the outgoing one stays visible
    // for it to grow over.
    if (m_pSceneToBeModified == m_pOutScene) {
        hideOutgoingShowIncoming();
    }
    node->runAction(
        CCSequence::create(CCProgressFromTo::create(m_fDuration, m_fFrom, m_fTo), finishAction(), nullptr));
    addChild(node, 2, kTransitionProgressNodeTag);
}

void CCTransitionProgress::onExit() {
    removeChildByTag(kTransitionProgressNodeTag, true);
    CCTransitionScene::onExit();
}

CCProgressTimer* CCTransitionProgress::progressTimerFor(CCRenderTexture* texture) {
    CCProgressTimer* node = CCProgressTimer::create(texture->getSprite());
    if (node) {
        // A render texture holds its image upside down, so the timer's sprite is flipped to show
        // it upright.
        node->getSprite()->setFlipY(true);
    }
    return node;
}

namespace {

// Centres a configured timer in the window.
CCNode* centred(CCProgressTimer* node) {
    if (!node) {
        return nullptr;
    }
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    node->setPosition(CCPoint(size.width / 2, size.height / 2));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    return node;
}

// A bar timer with the given midpoint, change rate and starting percentage.
CCNode* bar(CCProgressTimer* node, const CCPoint& midpoint, const CCPoint& rate, float percentage) {
    if (!node) {
        return nullptr;
    }
    node->setType(kCCProgressTimerTypeBar);
    node->setMidpoint(midpoint);
    node->setBarChangeRate(rate);
    node->setPercentage(percentage);
    return centred(node);
}

// A radial timer, full, turning one way or the other.
CCNode* radial(CCProgressTimer* node, bool reverse) {
    // Lets the variants pass on the result of progressTimerFor unchecked.
    if (!node) {
        return nullptr;
    }
    node->setType(kCCProgressTimerTypeRadial);
    node->setReverseDirection(reverse);
    node->setPercentage(100);
    return centred(node);
}

} // namespace

// ---- variants

CCTransitionProgressRadialCCW* CCTransitionProgressRadialCCW::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressRadialCCW>(t, scene);
}

CCNode* CCTransitionProgressRadialCCW::makeProgressNode(CCRenderTexture* texture) {
    return radial(progressTimerFor(texture), false);
}

CCTransitionProgressRadialCW* CCTransitionProgressRadialCW::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressRadialCW>(t, scene);
}

CCNode* CCTransitionProgressRadialCW::makeProgressNode(CCRenderTexture* texture) {
    return radial(progressTimerFor(texture), true);
}

CCTransitionProgressHorizontal* CCTransitionProgressHorizontal::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressHorizontal>(t, scene);
}

CCNode* CCTransitionProgressHorizontal::makeProgressNode(CCRenderTexture* texture) {
    // The rate (1, 0) changes only the width, and midpoint x = 1 pins the bar to the right edge:
    // at 25 percent just the rightmost quarter is left.
    return bar(progressTimerFor(texture), CCPoint(1, 0), CCPoint(1, 0), 100);
}

CCTransitionProgressVertical* CCTransitionProgressVertical::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressVertical>(t, scene);
}

CCNode* CCTransitionProgressVertical::makeProgressNode(CCRenderTexture* texture) {
    // Only the height changes here, shrinking towards the bottom edge.
    return bar(progressTimerFor(texture), CCPoint(0, 0), CCPoint(0, 1), 100);
}

CCTransitionProgressInOut* CCTransitionProgressInOut::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressInOut>(t, scene);
}

CCNode* CCTransitionProgressInOut::makeProgressNode(CCRenderTexture* texture) {
    // Opens from the centre in both directions: at 50 percent it covers the middle half of the
    // width and of the height. It starts at 0 to match m_fFrom.
    return bar(progressTimerFor(texture), CCPoint(0.5f, 0.5f), CCPoint(1, 1), 0);
}

void CCTransitionProgressInOut::sceneOrder() {
    m_bIsInSceneOnTop = false;
}

void CCTransitionProgressInOut::setupProgress() {
    // Reverses the base roles: the incoming scene becomes the picture and grows from nothing to
    // full.
    m_pSceneToBeModified = m_pInScene;
    m_fFrom = 0;
    m_fTo = 100;
}

CCTransitionProgressOutIn* CCTransitionProgressOutIn::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionProgressOutIn>(t, scene);
}

CCNode* CCTransitionProgressOutIn::makeProgressNode(CCRenderTexture* texture) {
    // Keeps the base setup, so the outgoing picture starts full and closes in on the centre.
    return bar(progressTimerFor(texture), CCPoint(0.5f, 0.5f), CCPoint(1, 1), 100);
}

} // namespace engine
