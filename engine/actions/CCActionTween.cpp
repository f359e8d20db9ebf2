/*
 * Moves a float from a start to an end value over the action's duration and passes it, with its
 * key, to a target that implements CCActionTweenDelegate. Initialisation stores the two ends, and
 * startWithTarget derives the difference that update needs, so an action must be started before it
 * is stepped.
 */
#include "actions/CCActionTween.h"

#include "base_nodes/CCNode.h"

namespace engine {

CCActionTween* CCActionTween::create(float aDuration, const char* key, float from, float to) {
    CCActionTween* action = new CCActionTween();
    if (action->initWithDuration(aDuration, key, from, to)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool CCActionTween::initWithDuration(float aDuration, const char* key, float from, float to) {
    if (!CCActionInterval::initWithDuration(aDuration)) {
        return false;
    }
    m_strKey = key ? key : "";
    m_fFrom = from;
    m_fTo = to;
    return true;
}

CCObject* CCActionTween::copyWithZone(CCZone* pZone) {
    (void)pZone;
    CCActionTween* copy = new CCActionTween();
    copy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo);
    copy->setTag(getTag());
    return copy;
}

void CCActionTween::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    m_fDelta = m_fTo - m_fFrom;
}

void CCActionTween::update(float dt) {
    if (CCActionTweenDelegate* delegate =
            m_pTarget ? dynamic_cast<CCActionTweenDelegate*>(m_pTarget.get()) : nullptr) {
        // Counted back from the end, so dt = 1 gives exactly m_fTo. From 10 to 20 at dt = 0.25
        // this is 20 - 10 * 0.75 = 12.5.
        delegate->updateTweenAction(m_fTo - m_fDelta * (1 - dt), m_strKey.c_str());
    }
}

CCActionInterval* CCActionTween::reverse() {
    return CCActionTween::create(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom);
}

} // namespace engine
