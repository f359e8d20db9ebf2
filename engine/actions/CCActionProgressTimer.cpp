/*
 * Moves the percentage of a progress timer in a straight line over the duration of an interval
 * action. Starting an action reads or keeps the first percentage, and each update then writes a
 * value worked out from time alone, so no step depends on the one before it. A target that timerOf
 * can't cast gets no percentage written.
 */
#include "actions/CCActionProgressTimer.h"

#include "actions/CCActionCopy.h"
#include "misc_nodes/CCProgressTimer.h"

namespace engine {

namespace {

CCProgressTimer* timerOf(CCNode* node) {
    return node ? dynamic_cast<CCProgressTimer*>(node) : nullptr;
}

} // namespace

// ---- CCProgressTo

CCProgressTo* CCProgressTo::create(float duration, float fPercent) {
    CCProgressTo* action = new CCProgressTo();
    action->initWithDuration(duration, fPercent);
    action->autorelease();
    return action;
}

bool CCProgressTo::initWithDuration(float duration, float fPercent) {
    CCActionInterval::initWithDuration(duration);
    m_fTo = fPercent;
    return true;
}

// Only the duration and the goal go into the copy; its m_fFrom is found when the copy is started
// on a target. Deleting pNewZone does nothing while it is still null.
CCObject* CCProgressTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCProgressTo* pCopy = ccActionCopyTarget<CCProgressTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fTo);
    delete pNewZone;
    return pCopy;
}

void CCProgressTo::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    if (CCProgressTimer* timer = timerOf(pTarget)) {
        m_fFrom = timer->getPercentage();
    }
    // A full timer starts again from empty (a progress-to inside a repeat).
    if (m_fFrom == 100.0f) {
        // The comparison is exact, so a timer at 99.5 goes on from 99.5.
        m_fFrom = 0.0f;
    }
}

void CCProgressTo::update(float time) {
    if (CCProgressTimer* timer = timerOf(m_pTarget)) {
        // From 20 to 80, a time of 0.5 gives 20 + 60 * 0.5 = 50.
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
    }
}

// ---- CCProgressFromTo

CCProgressFromTo* CCProgressFromTo::create(float duration, float fFromPercentage, float fToPercentage) {
    CCProgressFromTo* action = new CCProgressFromTo();
    action->initWithDuration(duration, fFromPercentage, fToPercentage);
    action->autorelease();
    return action;
}

bool CCProgressFromTo::initWithDuration(float duration, float fFromPercentage, float fToPercentage) {
    CCActionInterval::initWithDuration(duration);
    m_fTo = fToPercentage;
    m_fFrom = fFromPercentage;
    return true;
}

CCObject* CCProgressFromTo::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCProgressFromTo* pCopy = ccActionCopyTarget<CCProgressFromTo>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    delete pNewZone;
    return pCopy;
}

void CCProgressFromTo::startWithTarget(CCNode* pTarget) {
    // The timer's own percentage is not read here, so it jumps to the fixed range at the first
    // update.
    CCActionInterval::startWithTarget(pTarget);
}

void CCProgressFromTo::update(float time) {
    if (CCProgressTimer* timer = timerOf(m_pTarget)) {
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
    }
}

CCActionInterval* CCProgressFromTo::reverse() {
    // The ends are swapped: a run from 0 to 75 comes back as 75 to 0.
    return CCProgressFromTo::create(m_fDuration, m_fTo, m_fFrom);
}

} // namespace engine
