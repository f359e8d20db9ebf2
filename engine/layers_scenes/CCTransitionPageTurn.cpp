/*
 * Turns scenes like pages with a 3D grid action. initWithDuration records the direction, which
 * then decides the drawing order, whether the action is reversed, and which scene onEnter runs it
 * on: the outgoing one forwards, the incoming one backwards.
 */
#include "layers_scenes/CCTransitionPageTurn.h"

#include "CCDirector.h"
#include "actions/CCActionGrid.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionPageTurn3D.h"

namespace engine {

CCTransitionPageTurn* CCTransitionPageTurn::create(float t, CCScene* scene, bool backwards) {
    CCTransitionPageTurn* transition = new CCTransitionPageTurn();
    transition->initWithDuration(t, scene, backwards);
    transition->autorelease();
    return transition;
}

bool CCTransitionPageTurn::initWithDuration(float t, CCScene* scene, bool backwards) {
    // Stored first: the base initialisation's sceneOrder reads it.
    m_bBack = backwards;
    CCTransitionScene::initWithDuration(t, scene);
    return true;
}

void CCTransitionPageTurn::sceneOrder() {
    m_bIsInSceneOnTop = m_bBack;
}

CCActionInterval* CCTransitionPageTurn::actionWithSize(const CCSize& vector) {
    CCActionInterval* turn = CCPageTurn3D::create(m_fDuration, vector);
    return m_bBack ? CCReverseTime::create(turn) : turn;
}

void CCTransitionPageTurn::onEnter() {
    if (!enterScenes()) {
        return;
    }
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The longer side gets 16 cells: 480 by 320 gives 16 by 12, while a portrait or square window
    // gives 12 by 16.
    const CCSize gridSize = s.width > s.height ? CCSize(16, 12) : CCSize(12, 16);
    CCActionInterval* action = actionWithSize(gridSize);
    if (m_bBack) {
        // Hidden until its sequence starts with CCShow, so it is not seen lying flat before the
        // curl.
        m_pInScene->setVisible(false);
        m_pInScene->runAction(
            CCSequence::create(CCShow::create(), action, finishAction(), CCStopGrid::create(), nullptr));
    } else {
        m_pOutScene->runAction(CCSequence::create(action, finishAction(), CCStopGrid::create(), nullptr));
    }
}

} // namespace engine
