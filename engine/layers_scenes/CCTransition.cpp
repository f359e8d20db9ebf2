/*
 * Animates the hand-over from one scene to the next. An onEnter, directly or through startFlip,
 * first calls enterScenes() and stops if that returns false; then it sets starting positions,
 * scales or visibility and runs actions on the scenes, on the transition itself or on a covering
 * layer. The longest sequence carries finishAction(), so the hand-over follows the visible effect.
 * Related effects share one onEnter and differ through the virtual hooks placeScenes,
 * makeTransitionAction and actionWithSize, while easeAction wraps the result. The sceneOrder
 * overrides only choose which scene is drawn on top.
 */
#include "layers_scenes/CCTransition.h"

#include "CCDirector.h"
#include "actions/CCActionCamera.h"
#include "actions/CCActionColor.h"
#include "actions/CCActionEase.h"
#include "actions/CCActionGrid.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTiledGrid.h"
#include "actions/CCActionTransform.h"
#include "layers_scenes/CCLayerColor.h"
#include "misc_nodes/CCRenderTexture.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {

namespace {

constexpr float kSlideAdjust = 0.5f;

// The tile transitions' grid: 12 rows and as many columns as the window's aspect gives.
CCSize tileGridSize() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    const float aspect = s.width / s.height;
    // The inner cast drops the fraction so that the column count is whole: a 480 by 320 window has
    // aspect 1.5 and gives 18 columns, while 1136 by 640 gives 21.3, cut to 21.
    return CCSize(static_cast<float>(static_cast<int>(12 * aspect)), 12);
}

// Serves the flips, whose initWithDuration takes an orientation as well. The object comes back
// autoreleased whatever the initialisation reports, so a caller that wants to keep it must retain
// it.
template <typename T> T* createOriented(float t, CCScene* s, tOrientation o) {
    T* transition = new T();
    transition->initWithDuration(t, s, o);
    transition->autorelease();
    return transition;
}

} // namespace

// ---- CCTransitionSceneOriented: the flips

void CCTransitionSceneOriented::startFlip(bool turnsPositive, float xIn, float xOut, bool zoom,
                                          bool extraShow) {
    if (!enterScenes()) {
        return;
    }
    // The scenes take turns: the outgoing one uses the first half to turn edge-on, the incoming
    // one uses the second half to turn from edge-on to facing. With a duration of 1 the change
    // happens at 0.5, when neither shows its face.
    const float half = m_fDuration / 2;
    // Stays hidden through the first half; the CCShow in the incoming sequence brings it back.
    m_pInScene->setVisible(false);
    // The incoming scene must start a quarter turn away and end facing the viewer: 270 + 90 = 360
    // one way, 90 - 90 = 0 the other. The outgoing scene starts at 0 and turns by the same delta,
    // so both appear to rotate in one direction.
    const float inAngleZ = turnsPositive ? 270.0f : 90.0f;
    const float deltaZ = turnsPositive ? 90.0f : -90.0f;
    // Radius 1 with no change keeps the camera distance fixed. The x angle also has a zero delta,
    // so xIn and xOut tilt the turning axis by a constant amount for the whole flip.
    CCActionInterval* orbitIn = CCOrbitCamera::create(half, 1, 0, inAngleZ, deltaZ, xIn, 0);
    CCActionInterval* orbitOut = CCOrbitCamera::create(half, 1, 0, 0, deltaZ, xOut, 0);

    CCFiniteTimeAction* inAction = nullptr;
    CCFiniteTimeAction* outAction = nullptr;
    if (zoom) {
        // Matches the 0.5 at which the outgoing scene ends its shrinking, so the size does not
        // jump when one replaces the other.
        m_pInScene->setScale(0.5f);
        CCFiniteTimeAction* grow =
            CCSpawn::create(orbitIn, CCScaleTo::create(half, 1), CCShow::create(), nullptr);
        // CCShow sits inside the spawn, so the scene becomes visible as its growth starts. With
        // extraShow a second CCShow runs before the hand-over, on a scene that grow has already
        // shown.
        inAction = extraShow ? CCSequence::create(CCDelayTime::create(half), grow, CCShow::create(),
                                                  finishAction(), nullptr)
                             : CCSequence::create(CCDelayTime::create(half), grow, finishAction(), nullptr);
        // The closing delay pads this sequence to the full duration, level with the incoming one.
        // It carries no finishAction(), because the hand-over must be triggered once, by the scene
        // that moves last.
        outAction = CCSequence::create(CCSpawn::create(orbitOut, CCScaleTo::create(half, 0.5f), nullptr),
                                       CCHide::create(), CCDelayTime::create(half), nullptr);
    } else {
        inAction =
            CCSequence::create(CCDelayTime::create(half), CCShow::create(), orbitIn, finishAction(), nullptr);
        outAction = CCSequence::create(orbitOut, CCHide::create(), CCDelayTime::create(half), nullptr);
    }
    m_pInScene->runAction(inAction);
    m_pOutScene->runAction(outAction);
}

// ---- CCTransitionRotoZoom

CCTransitionRotoZoom* CCTransitionRotoZoom::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionRotoZoom>(t, scene);
}

void CCTransitionRotoZoom::onEnter() {
    if (!enterScenes()) {
        return;
    }
    // Tiny but not zero: the reversed action below multiplies the scale by 1 / 0.001 = 1000, which
    // brings 0.001 back to 1. Starting from 0, the product would stay 0 and the scene would never
    // appear.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    const float half = m_fDuration / 2;
    // Shrinks to a thousandth during two full turns (720 degrees), then waits out the second half.
    CCActionInterval* rotozoom = CCSequence::create(
        CCSpawn::create(CCScaleBy::create(half, 0.001f), CCRotateBy::create(half, 360 * 2), nullptr),
        CCDelayTime::create(half), nullptr);
    m_pOutScene->runAction(rotozoom);
    // Reversing the sequence also reverses its order: the incoming scene first waits for half the
    // duration, then unwinds the two turns while growing. One definition thus keeps the two halves
    // in step.
    m_pInScene->runAction(CCSequence::create(rotozoom->reverse(), finishAction(), nullptr));
}

// ---- CCTransitionJumpZoom

CCTransitionJumpZoom* CCTransitionJumpZoom::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionJumpZoom>(t, scene);
}

void CCTransitionJumpZoom::onEnter() {
    if (!enterScenes()) {
        return;
    }
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Waits at half size, one window width to the right, until the outgoing scene has left.
    m_pInScene->setScale(0.5f);
    m_pInScene->setPosition(CCPoint(s.width, 0));
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // Four equal steps: the outgoing scene shrinks, then jumps away; the incoming one jumps in,
    // then grows. With a duration of 4 seconds each step takes one second, and the incoming
    // sequence starts after 2.
    const float quarter = m_fDuration / 4;
    // Moves one window width to the left in two hops, each a quarter of the width high. For a
    // width of 480 the outgoing scene goes from 0 to -480 and the incoming one from 480 to 0, with
    // hops of 120.
    CCActionInterval* jump = CCJumpBy::create(quarter, CCPoint(-s.width, 0), s.width / 4, 2);
    // Each scene jumps with its own action: one object shared by both sequences would be restarted
    // on the incoming scene in the very frame the outgoing scene's jump still ends with it.
    CCActionInterval* jumpIn = static_cast<CCActionInterval*>(jump->copy()->autorelease());
    CCActionInterval* jumpZoomOut = CCSequence::create(CCScaleTo::create(quarter, 0.5f), jump, nullptr);
    CCActionInterval* jumpZoomIn = CCSequence::create(jumpIn, CCScaleTo::create(quarter, 1.0f), nullptr);
    m_pOutScene->runAction(jumpZoomOut);
    m_pInScene->runAction(
        CCSequence::create(CCDelayTime::create(m_fDuration / 2), jumpZoomIn, finishAction(), nullptr));
}

// ---- move-ins

CCTransitionMoveInL* CCTransitionMoveInL::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInL>(t, scene);
}

// Shared by the right, top and bottom variants, which replace only placeScenes. The outgoing scene
// gets no action and stays put while the other covers it.
void CCTransitionMoveInL::onEnter() {
    if (!enterScenes()) {
        return;
    }
    placeScenes();
    m_pInScene->runAction(CCSequence::create(easeAction(makeTransitionAction()), finishAction(), nullptr));
}

// An absolute target, so the same action fits whichever side placeScenes started from.
CCActionInterval* CCTransitionMoveInL::makeTransitionAction() {
    return CCMoveTo::create(m_fDuration, CCPoint(0, 0));
}

// At rate 2 the eased time is the square root of the real one: after a quarter of the duration the
// scene has already covered half the way, and it slows towards the end.
CCActionInterval* CCTransitionMoveInL::easeAction(CCActionInterval* action) {
    return CCEaseOut::create(action, 2.0f);
}

void CCTransitionMoveInL::placeScenes() {
    m_pInScene->setPosition(CCPoint(-CCDirector::sharedDirector()->getWinSize().width, 0));
}

CCTransitionMoveInR* CCTransitionMoveInR::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInR>(t, scene);
}

void CCTransitionMoveInR::placeScenes() {
    m_pInScene->setPosition(CCPoint(CCDirector::sharedDirector()->getWinSize().width, 0));
}

CCTransitionMoveInT* CCTransitionMoveInT::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInT>(t, scene);
}

// A positive y lies above the window, since the origin is at the bottom left.
void CCTransitionMoveInT::placeScenes() {
    m_pInScene->setPosition(CCPoint(0, CCDirector::sharedDirector()->getWinSize().height));
}

CCTransitionMoveInB* CCTransitionMoveInB::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionMoveInB>(t, scene);
}

void CCTransitionMoveInB::placeScenes() {
    m_pInScene->setPosition(CCPoint(0, -CCDirector::sharedDirector()->getWinSize().height));
}

// ---- slide-ins (by the window size less half a point, so no seam shows between the scenes)

CCTransitionSlideInL* CCTransitionSlideInL::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInL>(t, scene);
}

// Shared by the four slide directions. makeTransitionAction is called twice because an action can
// drive only one target at a time; both calls give the same relative move, so the scenes keep
// their distance and travel as one strip.
void CCTransitionSlideInL::onEnter() {
    if (!enterScenes()) {
        return;
    }
    placeScenes();
    m_pInScene->runAction(easeAction(makeTransitionAction()));
    m_pOutScene->runAction(CCSequence::create(easeAction(makeTransitionAction()), finishAction(), nullptr));
}

// The left and top variants keep the outgoing scene above the incoming one; the right and bottom
// variants choose the opposite. This decides which picture wins in the half-point overlap.
void CCTransitionSlideInL::sceneOrder() {
    m_bIsInSceneOnTop = false;
}

void CCTransitionSlideInL::placeScenes() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // For a width of 480 the scene starts at -479.5 and its move of +479.5 ends exactly at 0,
    // while the outgoing scene ends at 479.5.
    m_pInScene->setPosition(CCPoint(-(s.width - kSlideAdjust), 0));
}

// The offset must be the exact opposite of the position set in placeScenes, or the incoming scene
// would not come to rest at the origin. A variant that changes one has to change the other.
CCActionInterval* CCTransitionSlideInL::makeTransitionAction() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(s.width - kSlideAdjust, 0));
}

CCActionInterval* CCTransitionSlideInL::easeAction(CCActionInterval* action) {
    return CCEaseOut::create(action, 2.0f);
}

CCTransitionSlideInR* CCTransitionSlideInR::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInR>(t, scene);
}

void CCTransitionSlideInR::sceneOrder() {
    m_bIsInSceneOnTop = true;
}

void CCTransitionSlideInR::placeScenes() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(s.width - kSlideAdjust, 0));
}

// Mirrors the starting position on the right: 479.5 - 479.5 = 0 for a width of 480.
CCActionInterval* CCTransitionSlideInR::makeTransitionAction() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(-(s.width - kSlideAdjust), 0));
}

CCTransitionSlideInT* CCTransitionSlideInT::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInT>(t, scene);
}

void CCTransitionSlideInT::sceneOrder() {
    m_bIsInSceneOnTop = false;
}

void CCTransitionSlideInT::placeScenes() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(0, s.height - kSlideAdjust));
}

// Downwards, by the height this time: with 320 the incoming scene goes from 319.5 to 0 and the
// outgoing one from 0 to -319.5.
CCActionInterval* CCTransitionSlideInT::makeTransitionAction() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(0, -(s.height - kSlideAdjust)));
}

CCTransitionSlideInB* CCTransitionSlideInB::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSlideInB>(t, scene);
}

void CCTransitionSlideInB::sceneOrder() {
    m_bIsInSceneOnTop = true;
}

// Starts below the window, so the matching move has a positive y.
void CCTransitionSlideInB::placeScenes() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    m_pInScene->setPosition(CCPoint(0, -(s.height - kSlideAdjust)));
}

CCActionInterval* CCTransitionSlideInB::makeTransitionAction() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return CCMoveBy::create(m_fDuration, CCPoint(0, s.height - kSlideAdjust));
}

// ---- CCTransitionShrinkGrow

CCTransitionShrinkGrow* CCTransitionShrinkGrow::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionShrinkGrow>(t, scene);
}

void CCTransitionShrinkGrow::onEnter() {
    if (!enterScenes()) {
        return;
    }
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    // A scene is placed by its bottom-left corner, so moving the anchor shifts only the point it
    // scales about. In a window 480 wide the incoming scene grows out of x = 320 while the
    // outgoing one collapses towards x = 160.
    m_pInScene->setAnchorPoint(CCPoint(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(1 / 3.0f, 0.5f));
    m_pInScene->runAction(easeAction(CCScaleTo::create(m_fDuration, 1.0f)));
    // Both scalings last the full duration and are eased alike; the hand-over hangs on the
    // outgoing scene's sequence.
    m_pOutScene->runAction(
        CCSequence::create(easeAction(CCScaleTo::create(m_fDuration, 0.01f)), finishAction(), nullptr));
}

CCActionInterval* CCTransitionShrinkGrow::easeAction(CCActionInterval* action) {
    return CCEaseOut::create(action, 2.0f);
}

// ---- flips

CCTransitionFlipX* CCTransitionFlipX::create(float t, CCScene* s, tOrientation o) {
    return createOriented<CCTransitionFlipX>(t, s, o);
}

CCTransitionFlipX* CCTransitionFlipX::create(float t, CCScene* s) {
    return create(t, s, kCCTransitionOrientationRightOver);
}

// An x angle of 0 leaves the axis vertical. Orientations other than right over turn the opposite
// way.
void CCTransitionFlipX::onEnter() {
    startFlip(m_eOrientation == kCCTransitionOrientationRightOver, 0, 0, false, false);
}

CCTransitionFlipY* CCTransitionFlipY::create(float t, CCScene* s, tOrientation o) {
    return createOriented<CCTransitionFlipY>(t, s, o);
}

CCTransitionFlipY* CCTransitionFlipY::create(float t, CCScene* s) {
    return create(t, s, kCCTransitionOrientationUpOver);
}

// The fixed x angle of 90 lays the turning axis horizontal, and up over takes the place of right
// over as the positive direction.
void CCTransitionFlipY::onEnter() {
    startFlip(m_eOrientation == kCCTransitionOrientationUpOver, 90, 90, false, false);
}

CCTransitionFlipAngular* CCTransitionFlipAngular::create(float t, CCScene* s, tOrientation o) {
    return createOriented<CCTransitionFlipAngular>(t, s, o);
}

CCTransitionFlipAngular* CCTransitionFlipAngular::create(float t, CCScene* s) {
    return create(t, s, kCCTransitionOrientationRightOver);
}

// Opposite tilts for the two scenes, -45 coming in and 45 going out, set the axis on a diagonal.
void CCTransitionFlipAngular::onEnter() {
    startFlip(m_eOrientation == kCCTransitionOrientationRightOver, -45, 45, false, false);
}

CCTransitionZoomFlipX* CCTransitionZoomFlipX::create(float t, CCScene* s, tOrientation o) {
    return createOriented<CCTransitionZoomFlipX>(t, s, o);
}

CCTransitionZoomFlipX* CCTransitionZoomFlipX::create(float t, CCScene* s) {
    return create(t, s, kCCTransitionOrientationRightOver);
}

void CCTransitionZoomFlipX::onEnter() {
    startFlip(m_eOrientation == kCCTransitionOrientationRightOver, 0, 0, true, false);
}

CCTransitionZoomFlipY* CCTransitionZoomFlipY::create(float t, CCScene* s, tOrientation o) {
    return createOriented<CCTransitionZoomFlipY>(t, s, o);
}

CCTransitionZoomFlipY* CCTransitionZoomFlipY::create(float t, CCScene* s) {
    return create(t, s, kCCTransitionOrientationUpOver);
}

void CCTransitionZoomFlipY::onEnter() {
    startFlip(m_eOrientation == kCCTransitionOrientationUpOver, 90, 90, true, false);
}

CCTransitionZoomFlipAngular* CCTransitionZoomFlipAngular::create(float t, CCScene* s, tOrientation o) {
    return createOriented<CCTransitionZoomFlipAngular>(t, s, o);
}

CCTransitionZoomFlipAngular* CCTransitionZoomFlipAngular::create(float t, CCScene* s) {
    return create(t, s, kCCTransitionOrientationRightOver);
}

// Same angles as the plain angular flip, with the zoom; the one caller that asks for the extra
// CCShow.
void CCTransitionZoomFlipAngular::onEnter() {
    startFlip(m_eOrientation == kCCTransitionOrientationRightOver, -45, 45, true, true);
}

// ---- CCTransitionFade

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color) {
    CCTransitionFade* transition = new CCTransitionFade();
    transition->initWithDuration(duration, scene, color);
    transition->autorelease();
    return transition;
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene) {
    return create(duration, scene, ccBLACK);
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene, const ccColor3B& color) {
    // The qualified call matters: a plain two-argument call would be dispatched to the override
    // below, which calls back here without end.
    if (CCTransitionScene::initWithDuration(t, scene)) {
        // Alpha 0 makes the layer start out invisible; the fade-in raises it.
        m_tColor = ccColor4B{color.r, color.g, color.b, 0};
    }
    return true;
}

bool CCTransitionFade::initWithDuration(float t, CCScene* scene) {
    return initWithDuration(t, scene, ccBLACK);
}

void CCTransitionFade::onEnter() {
    if (!enterScenes()) {
        return;
    }
    CCLayerColor* layer = CCLayerColor::create(m_tColor);
    // Must not show through while the colour is still building up; swapAction() reveals it at the
    // midpoint.
    m_pInScene->setVisible(false);
    addChild(layer, 2, kTransitionFadeLayerTag);
    CCNode* fade = getChildByTag(kTransitionFadeLayerTag);
    const float half = m_fDuration / 2;
    // The swap sits between the two halves, when the layer is fully opaque and hides the change.
    // For a duration of 1 the colour is solid at 0.5 and gone again at 1.
    fade->runAction(CCSequence::create(CCFadeIn::create(half), swapAction(), CCFadeOut::create(half),
                                       finishAction(), nullptr));
}

void CCTransitionFade::onExit() {
    CCTransitionScene::onExit();
    // Passing false takes the layer off without the cleanup that would stop its actions.
    removeChildByTag(kTransitionFadeLayerTag, false);
}

// ---- CCTransitionCrossFade

CCTransitionCrossFade* CCTransitionCrossFade::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionCrossFade>(t, scene);
}

// Replaces the base drawing with nothing. The layer added in onEnter is a child node, so it is
// still visited and drawn.
void CCTransitionCrossFade::draw() {
    // The scenes are seen only through the two render textures.
}

void CCTransitionCrossFade::onEnter() {
    if (!enterScenes()) {
        return;
    }
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCLayerColor* layer = CCLayerColor::create(ccColor4B{0, 0, 0, 0});

    // Both scenes rendered once; without a texture there is nothing to fade, so the hand-over
    // happens at once instead of leaving touches off for good.
    CCRenderTexture* textures[2] = {nullptr, nullptr};
    // The order fixes the meaning of the texture indices: 0 holds the incoming scene, 1 the
    // outgoing one, as read back after the loop.
    CCScene* scenes[2] = {m_pInScene, m_pOutScene};
    for (int k = 0; k < 2; ++k) {
        textures[k] = CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (!textures[k]) {
            hideOutgoingShowIncoming();
            finish();
            return;
        }
        textures[k]->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
        textures[k]->setPosition(CCPoint(size.width / 2, size.height / 2));
        textures[k]->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // Whatever is visited between begin() and endToLua() is drawn into the texture instead of
        // the screen, so the fade works on a still picture of the scene.
        textures[k]->begin();
        scenes[k]->visit();
        textures[k]->endToLua();
    }
    CCRenderTexture* inTexture = textures[0];
    CCRenderTexture* outTexture = textures[1];
    // The incoming picture is added to what lies beneath it; the outgoing one is then mixed over
    // it, weighted by its alpha. Halfway, at an opacity of about 127, both contribute roughly
    // equally.
    inTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
    outTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    // Equal z-orders draw in the order of adding, so the outgoing picture has to come second to
    // lie on top.
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);
    // Only the outgoing picture changes; as it fades the one below emerges. The real scenes are
    // swapped before the hand-over, so their visibility is right when the pictures go.
    outTexture->getSprite()->runAction(
        CCSequence::create(CCFadeTo::create(m_fDuration, 0), swapAction(), finishAction(), nullptr));
    addChild(layer, 2, kTransitionFadeLayerTag);
}

void CCTransitionCrossFade::onExit() {
    removeChildByTag(kTransitionFadeLayerTag, false);
    CCTransitionScene::onExit();
}

// ---- CCTransitionTurnOffTiles

CCTransitionTurnOffTiles* CCTransitionTurnOffTiles::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionTurnOffTiles>(t, scene);
}

// The outgoing scene has to be on top: its vanishing tiles uncover the incoming one.
void CCTransitionTurnOffTiles::sceneOrder() {
    m_bIsInSceneOnTop = false;
}

void CCTransitionTurnOffTiles::onEnter() {
    if (!enterScenes()) {
        return;
    }
    CCActionInterval* action = easeAction(CCTurnOffTiles::create(m_fDuration, tileGridSize()));
    // CCStopGrid acts on its target's grid, so it belongs in the sequence of the scene that ran
    // the tile action.
    m_pOutScene->runAction(CCSequence::create(action, finishAction(), CCStopGrid::create(), nullptr));
}

// No easing; subclasses can still override the hook to add some.
CCActionInterval* CCTransitionTurnOffTiles::easeAction(CCActionInterval* action) {
    return action;
}

// ---- split columns and rows

CCTransitionSplitCols* CCTransitionSplitCols::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSplitCols>(t, scene);
}

void CCTransitionSplitCols::onEnter() {
    if (!enterScenes()) {
        return;
    }
    m_pInScene->setVisible(false);
    CCActionInterval* split = makeTransitionAction();
    // Splits the outgoing scene apart, swaps, then plays the split backwards to close up the
    // incoming one.
    CCActionInterval* seq = CCSequence::create(split, swapAction(), split->reverse(), nullptr);
    // Runs on the transition itself, not on one scene, so the grid effect applies to whichever
    // scene is visible before and after the swap.
    runAction(CCSequence::create(easeAction(seq), finishAction(), CCStopGrid::create(), nullptr));
}

// Half the duration because the action is played twice, forwards and reversed: 2 seconds become 1
// apart and 1 together.
CCActionInterval* CCTransitionSplitCols::makeTransitionAction() {
    return CCSplitCols::create(m_fDuration / 2.0f, 3);
}

// This easing maps 0.5 to 0.5, so the swap stays at the midpoint. At a quarter of the time the
// progress is only 0.5 * 0.5^3 = 0.0625.
CCActionInterval* CCTransitionSplitCols::easeAction(CCActionInterval* action) {
    return CCEaseInOut::create(action, 3.0f);
}

CCTransitionSplitRows* CCTransitionSplitRows::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionSplitRows>(t, scene);
}

CCActionInterval* CCTransitionSplitRows::makeTransitionAction() {
    return CCSplitRows::create(m_fDuration / 2.0f, 3);
}

// ---- fade-out tiles

CCTransitionFadeTR* CCTransitionFadeTR::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeTR>(t, scene);
}

void CCTransitionFadeTR::sceneOrder() {
    m_bIsInSceneOnTop = false;
}

// Shared by the four tile directions, which supply their own action through actionWithSize; grid
// size, easing and clean-up stay common.
void CCTransitionFadeTR::onEnter() {
    if (!enterScenes()) {
        return;
    }
    CCActionInterval* action = actionWithSize(tileGridSize());
    m_pOutScene->runAction(
        CCSequence::create(easeAction(action), finishAction(), CCStopGrid::create(), nullptr));
}

CCActionInterval* CCTransitionFadeTR::actionWithSize(const CCSize& size) {
    return CCFadeOutTRTiles::create(m_fDuration, size);
}

CCActionInterval* CCTransitionFadeTR::easeAction(CCActionInterval* action) {
    return action;
}

CCTransitionFadeBL* CCTransitionFadeBL::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeBL>(t, scene);
}

CCActionInterval* CCTransitionFadeBL::actionWithSize(const CCSize& size) {
    return CCFadeOutBLTiles::create(m_fDuration, size);
}

CCTransitionFadeUp* CCTransitionFadeUp::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeUp>(t, scene);
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(const CCSize& size) {
    return CCFadeOutUpTiles::create(m_fDuration, size);
}

CCTransitionFadeDown* CCTransitionFadeDown::create(float t, CCScene* scene) {
    return ccCreateTransition<CCTransitionFadeDown>(t, scene);
}

// Must keep the full m_fDuration, as in the other variants, because onEnter places finishAction()
// directly after this action.
CCActionInterval* CCTransitionFadeDown::actionWithSize(const CCSize& size) {
    return CCFadeOutDownTiles::create(m_fDuration, size);
}

} // namespace engine
