/*
 * Builds timed actions out of smaller ones and drives them on a node. A stepped action adds up
 * frame time, turns it into progress clamped to 0..1 and hands that to its own update; containers
 * rescale this progress and pass it to their children's update, so below the top level time
 * travels as progress, not seconds. CCRepeatForever differs and forwards step itself.
 * startWithTarget has to come before the first step or update, because it sets the split points
 * and counters that update relies on. Containers retain their children and copy them when they are
 * copied themselves.
 */
#include "actions/CCActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "actions/CCActionCopy.h"
#include "actions/CCActionInstant.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"

namespace engine {

namespace {

// Folds (a, b, c, ...) into ((a, b), c)...; a lone action is paired with an ExtraAction.
template <typename Pair> Pair* foldVariableList(CCFiniteTimeAction* pAction1, va_list args) {
    // A null first action means an empty list, and args is then not read at all.
    if (!pAction1) {
        return nullptr;
    }
    CCFiniteTimeAction* now = va_arg(args, CCFiniteTimeAction*);
    if (!now) {
        return Pair::createWithTwoActions(pAction1, ExtraAction::create());
    }
    Pair* result = Pair::createWithTwoActions(pAction1, now);
    // The null at the end of the list is what stops the reads, so a call without it would run past
    // its arguments. If a pair cannot be made, result turns null and the fold ends there.
    while (result && (now = va_arg(args, CCFiniteTimeAction*)) != nullptr) {
        result = Pair::createWithTwoActions(result, now);
    }
    return result;
}

template <typename Pair> Pair* foldArray(CCArray* arrayOfActions) {
    if (!arrayOfActions || arrayOfActions->count() == 0) {
        return nullptr;
    }
    // An object that is not a CCFiniteTimeAction becomes null through the cast. The pair's init
    // refuses null, so one wrong element makes the whole fold return null instead of being
    // skipped.
    auto at = [arrayOfActions](unsigned int i) {
        return dynamic_cast<CCFiniteTimeAction*>(arrayOfActions->objectAtIndex(i));
    };
    const unsigned int count = arrayOfActions->count();
    if (count == 1) {
        return Pair::createWithTwoActions(at(0), ExtraAction::create());
    }
    Pair* result = Pair::createWithTwoActions(at(0), at(1));
    for (unsigned int i = 2; result && i < count; ++i) {
        result = Pair::createWithTwoActions(result, at(i));
    }
    return result;
}

} // namespace

// ---- CCActionInterval

CCActionInterval* CCActionInterval::create(float d) {
    // The object's initial reference goes to the autorelease pool, so a caller that wants to keep
    // the action has to retain it.
    CCActionInterval* action = new CCActionInterval();
    action->initWithDuration(d);
    action->autorelease();
    return action;
}

bool CCActionInterval::initWithDuration(float d) {
    // Never 0, so that progress can always be divided out and the action still completes.
    m_fDuration = d == 0.0f ? FLT_EPSILON : d;
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

// Progress is not carried over: initWithDuration resets the elapsed time and the first-tick flag,
// so a copy of a half-played action starts from the beginning.
CCObject* CCActionInterval::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCActionInterval* pCopy = ccActionCopyTarget<CCActionInterval>(pZone, pNewZone);
    CCFiniteTimeAction::copyWithZone(pZone);
    pCopy->initWithDuration(m_fDuration);
    // pNewZone starts as null and delete accepts null, so this holds whether or not the helper
    // created a zone.
    delete pNewZone;
    return pCopy;
}

// Elapsed time grows in step, not in update. A child that a container drives through update
// therefore does not become done by this test.
bool CCActionInterval::isDone() {
    return m_elapsed >= m_fDuration;
}

void CCActionInterval::step(float dt) {
    // With a duration of 2 and steps of 0.5, progress runs 0, 0.25, 0.5, 0.75, 1: five steps,
    // because the first one only marks the beginning.
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
    // initWithDuration replaces exactly 0 and nothing else, so a negative or even smaller duration
    // can still arrive here; the lower bound keeps the divisor positive.
    float progress = m_elapsed / std::max(m_fDuration, FLT_EPSILON);
    // Infinite elapsed time over an infinite duration gives NaN, which is taken as the end of the
    // action.
    if (std::isnan(progress)) {
        progress = 1.0f;
    }
    // The last step usually overshoots: 2.1 seconds of 2 give 1.05, which is cut to 1 so that
    // update lands exactly on the final state.
    update(std::max(0.0f, std::min(1.0f, progress)));
}

// Resets the clock so that the same object can run again; CCRepeatForever depends on this for
// every new round.
void CCActionInterval::startWithTarget(CCNode* pTarget) {
    CCFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

// Null stands for "no reverse". CCSequence, CCSpawn and both repeats answer it with a null of
// their own.
CCActionInterval* CCActionInterval::reverse() {
    return nullptr;
}

void CCActionInterval::setAmplitudeRate(float amp) {
    CC_UNUSED_PARAM(amp);
}

float CCActionInterval::getAmplitudeRate() {
    return 0.0f;
}

// ---- ExtraAction

ExtraAction* ExtraAction::create() {
    ExtraAction* action = new ExtraAction();
    action->autorelease();
    return action;
}

CCObject* ExtraAction::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    ExtraAction* pCopy = ccActionCopyTarget<ExtraAction>(pZone, pNewZone);
    CCFiniteTimeAction::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

ExtraAction* ExtraAction::reverse() {
    return ExtraAction::create();
}

void ExtraAction::update(float time) {
    CC_UNUSED_PARAM(time);
}

// Unlike CCActionInterval::step, this keeps no time and does not call update.
void ExtraAction::step(float dt) {
    CC_UNUSED_PARAM(dt);
}

// ---- CCSequence

CCSequence::~CCSequence() {
    // After a failed init both slots are still null, which the safe release accepts.
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
}

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo) {
    CCSequence* sequence = new CCSequence();
    // On failure the object has not been given to the autorelease pool yet, so it is deleted
    // directly.
    if (!sequence->initWithTwoActions(pActionOne, pActionTwo)) {
        delete sequence;
        return nullptr;
    }
    sequence->autorelease();
    return sequence;
}

CCSequence* CCSequence::create(CCFiniteTimeAction* pAction1, ...) {
    va_list args;
    va_start(args, pAction1);
    // createWithVariableList reads from args but leaves va_end to this function, which has to
    // match its own va_start.
    CCSequence* result = createWithVariableList(pAction1, args);
    va_end(args);
    return result;
}

CCSequence* CCSequence::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args) {
    return foldVariableList<CCSequence>(pAction1, args);
}

CCSequence* CCSequence::create(CCArray* arrayOfActions) {
    return foldArray<CCSequence>(arrayOfActions);
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* pActionOne, CCFiniteTimeAction* pActionTwo) {
    // A pair cannot hold a hole: every later step would dereference it.
    if (!pActionOne || !pActionTwo) {
        return false;
    }
    // Parts of 1 and 3 seconds give 4. Two parts of length 0 add up to 0, which is stored as
    // FLT_EPSILON, so startWithTarget still has a nonzero divisor.
    CCActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    // Retained before the old parts are released: on a second init with the same actions,
    // releasing first could destroy them.
    pActionOne->retain();
    pActionTwo->retain();
    CC_SAFE_RELEASE(m_pActions[0]);
    CC_SAFE_RELEASE(m_pActions[1]);
    m_pActions[0] = pActionOne;
    m_pActions[1] = pActionTwo;
    return true;
}

CCObject* CCSequence::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCSequence* pCopy = ccActionCopyTarget<CCSequence>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // The children are copied as well, because state such as m_last or a round counter cannot be
    // shared by two sequences running at once.
    pCopy->initWithTwoActions(ccAutoreleasedCopy(m_pActions[0]), ccAutoreleasedCopy(m_pActions[1]));
    delete pNewZone;
    return pCopy;
}

void CCSequence::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    // The first action's share of the whole: 1 and 3 seconds give 0.25. It is 0 when the first
    // action takes no time and 1 when only the second takes none.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    // -1 means that neither part has been started in this run; stop and update both test for it.
    m_last = -1;
}

// At most one part is running, the one m_last names. The other was either not started or already
// stopped by update when the sequence left it.
void CCSequence::stop() {
    if (m_last != -1) {
        m_pActions[m_last]->stop();
    }
    CCActionInterval::stop();
}

// Picks the part that t falls into and rescales t to that part's own 0..1. With a split of 0.25, t
// = 0.1 puts the first part at 0.4, and t = 0.5 puts the second at 0.25 / 0.75, about 0.33.
void CCSequence::update(float t) {
    int found = 0;
    float newT = 0.0f;
    if (t < m_split) {
        found = 0;
        newT = m_split != 0.0f ? t / m_split : 1.0f;
    } else {
        found = 1;
        // A split of 1 leaves the second part no width, so it goes straight to its end instead of
        // dividing by 0.
        newT = m_split == 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
    }

    // The part being left is brought to its end and stopped before the other one starts, so the
    // second action begins from the state the first one leaves behind.
    if (found == 1) {
        if (m_last == -1) {
            // The first action was skipped over in a single frame: give it its whole run now.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    } else if (m_last == 1) {
        // Played backwards into the first half.
        m_pActions[1]->update(0.0f);
        m_pActions[1]->stop();
    }

    // A CCRepeat, for instance, is done once its rounds are counted; updating it again would
    // replay its end.
    if (found == m_last && m_pActions[found]->isDone()) {
        return;
    }
    if (found != m_last) {
        m_pActions[found]->startWithTarget(m_pTarget);
    }
    m_pActions[found]->update(newT);
    m_last = found;
}

// The parts change places: A then B becomes B reversed, then A reversed. A part without a reverse
// makes the init fail, and the result is null.
CCActionInterval* CCSequence::reverse() {
    CCFiniteTimeAction* second = m_pActions[1]->reverse();
    CCFiniteTimeAction* first = m_pActions[0]->reverse();
    return CCSequence::createWithTwoActions(second, first);
}

// ---- CCRepeat

CCRepeat::~CCRepeat() {
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeat* CCRepeat::create(CCFiniteTimeAction* pAction, unsigned int times) {
    CCRepeat* repeat = new CCRepeat();
    if (!repeat->initWithAction(pAction, times)) {
        delete repeat;
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

bool CCRepeat::initWithAction(CCFiniteTimeAction* pAction, unsigned int times) {
    if (!pAction) {
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration() * static_cast<float>(times));
    // Kept apart from m_uTimes, which is lowered below for instant actions. Copying from m_uTimes
    // would lower it a second time, from 5 to 4 and then to 3.
    m_uRequestedTimes = times;
    m_uTimes = times;
    setInnerAction(pAction);
    m_bActionInstant = dynamic_cast<CCActionInstant*>(pAction) != nullptr;
    // An instant action runs one time less; a count of 0 stays 0 rather than wrapping to a
    // near-endless loop.
    if (m_bActionInstant && m_uTimes > 0) {
        m_uTimes -= 1;
    }
    m_uTotal = 0;
    return true;
}

// Changes the held reference and nothing else: the duration, the counts and the instant flag are
// derived in initWithAction.
void CCRepeat::setInnerAction(CCFiniteTimeAction* pAction) {
    if (m_pInnerAction != pAction) {
        CC_SAFE_RETAIN(pAction);
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

CCObject* CCRepeat::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCRepeat* pCopy = ccActionCopyTarget<CCRepeat>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithAction(ccAutoreleasedCopy(m_pInnerAction), m_uRequestedTimes);
    delete pNewZone;
    return pCopy;
}

void CCRepeat::startWithTarget(CCNode* pTarget) {
    m_uTotal = 0;
    // The overall progress at which the first round ends: a 2 second action repeated 4 times lasts
    // 8 seconds, which gives 0.25.
    m_fNextDt = m_pInnerAction->getDuration() / m_fDuration;
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeat::stop() {
    m_pInnerAction->stop();
    CCActionInterval::stop();
}

// dt is the progress over all rounds together, and m_fNextDt is where the current round ends.
// Passing that point closes the round, and what is left of dt is rescaled for the next one.
void CCRepeat::update(float dt) {
    if (dt < m_fNextDt) {
        // The product counts rounds and fmodf drops the finished ones: with 4 rounds, 0.3 gives
        // 1.2, so the current round stands at 0.2.
        m_pInnerAction->update(fmodf(dt * static_cast<float>(m_uTimes), 1.0f));
        return;
    }
    const float share = m_pInnerAction->getDuration() / m_fDuration;
    unsigned int stepped = 0;
    // With 4 rounds and a jump from 0.2 to 0.6, two rounds are closed here: m_uTotal becomes 2 and
    // m_fNextDt moves from 0.25 to 0.75. Each closed round still gets its end state, a stop and a
    // new start.
    while (dt > m_fNextDt && m_uTotal < m_uTimes) {
        if (stepped++ == kMaxRoundsPerTick) {
            return; // the rest on the next ticks: one long step must not stall the frame
        }
        m_pInnerAction->update(1.0f);
        m_uTotal++;
        m_pInnerAction->stop();
        m_pInnerAction->startWithTarget(m_pTarget);
        m_fNextDt += share;
    }
    // The loop compares with >, so a last round that ends exactly at 1 is not counted there.
    // Progress stays at 1 from then on, and without this line isDone would not become true.
    if (dt >= 1.0f && m_uTotal < m_uTimes) {
        m_uTotal++;
    }
    // An instant inner action is neither reset nor updated again.
    if (m_bActionInstant) {
        return;
    }
    if (m_uTotal == m_uTimes) {
        m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
    } else {
        // The progress inside the current round: the time since the round began, in rounds.
        const float sinceRoundStart = dt - (m_fNextDt - share);
        // In the example above the round began at 0.5, so 0.1 / 0.25 puts the inner action at 0.4.
        m_pInnerAction->update(share != 0.0f ? sinceRoundStart / share : sinceRoundStart);
    }
}

// Counts rounds instead of time, so a repeat that hit the limit per tick stays alive after its
// duration is over until the remaining rounds are done.
bool CCRepeat::isDone() {
    return m_uTotal == m_uTimes;
}

CCActionInterval* CCRepeat::reverse() {
    CCFiniteTimeAction* reversed = m_pInnerAction->reverse();
    return reversed ? CCRepeat::create(reversed, m_uRequestedTimes) : nullptr;
}

// ---- CCRepeatForever

CCRepeatForever::~CCRepeatForever() {
    CC_SAFE_RELEASE(m_pInnerAction);
}

CCRepeatForever* CCRepeatForever::create(CCActionInterval* pAction) {
    CCRepeatForever* repeat = new CCRepeatForever();
    if (!repeat->initWithAction(pAction)) {
        delete repeat;
        return nullptr;
    }
    repeat->autorelease();
    return repeat;
}

// No duration is set, as step hands the frame time straight to the inner action. The rounds are
// handled in step, so this action has to be stepped; update alone does not advance the inner
// action.
bool CCRepeatForever::initWithAction(CCActionInterval* pAction) {
    if (!pAction) {
        return false;
    }
    setInnerAction(pAction);
    return true;
}

void CCRepeatForever::setInnerAction(CCActionInterval* pAction) {
    if (m_pInnerAction != pAction) {
        CC_SAFE_RETAIN(pAction);
        CC_SAFE_RELEASE(m_pInnerAction);
        m_pInnerAction = pAction;
    }
}

CCObject* CCRepeatForever::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCRepeatForever* pCopy = ccActionCopyTarget<CCRepeatForever>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithAction(ccAutoreleasedCopy(m_pInnerAction));
    delete pNewZone;
    return pCopy;
}

void CCRepeatForever::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    m_pInnerAction->startWithTarget(pTarget);
}

void CCRepeatForever::step(float dt) {
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Carry the overshoot into the next round; at most one restart a frame.
        const float diff = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        // The restart arms the first tick again, which would swallow diff; a step of 0 uses it up.
        // If a 1 second action stood at 1.03, the new round stands at 0.03 after both steps.
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(diff);
    }
}

// It does not finish by itself, so it runs until it is removed.
bool CCRepeatForever::isDone() {
    return false;
}

CCActionInterval* CCRepeatForever::reverse() {
    CCActionInterval* reversed = m_pInnerAction->reverse();
    return reversed ? CCRepeatForever::create(reversed) : nullptr;
}

// ---- CCSpawn

CCSpawn::~CCSpawn() {
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
}

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2) {
    CCSpawn* spawn = new CCSpawn();
    if (!spawn->initWithTwoActions(pAction1, pAction2)) {
        delete spawn;
        return nullptr;
    }
    spawn->autorelease();
    return spawn;
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* pAction1, ...) {
    va_list args;
    va_start(args, pAction1);
    CCSpawn* result = createWithVariableList(pAction1, args);
    va_end(args);
    return result;
}

CCSpawn* CCSpawn::createWithVariableList(CCFiniteTimeAction* pAction1, va_list args) {
    return foldVariableList<CCSpawn>(pAction1, args);
}

CCSpawn* CCSpawn::create(CCArray* arrayOfActions) {
    return foldArray<CCSpawn>(arrayOfActions);
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* pAction1, CCFiniteTimeAction* pAction2) {
    if (!pAction1 || !pAction2) {
        return false;
    }
    const float d1 = pAction1->getDuration();
    const float d2 = pAction2->getDuration();
    // Parts of 2 and 5 seconds make a spawn of 5; the first part is then replaced by a sequence of
    // itself and a 3 second delay.
    CCActionInterval::initWithDuration(std::max(d1, d2));

    CCFiniteTimeAction* one = pAction1;
    CCFiniteTimeAction* two = pAction2;
    // The shorter side holds its end state for the rest of the spawn.
    if (d1 > d2) {
        two = CCSequence::createWithTwoActions(pAction2, CCDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = CCSequence::createWithTwoActions(pAction1, CCDelayTime::create(d2 - d1));
    }
    // A padding sequence arrives autoreleased, so it needs this reference just as an unpadded
    // action does. The old parts are released afterwards in case they are the same objects.
    one->retain();
    two->retain();
    CC_SAFE_RELEASE(m_pOne);
    CC_SAFE_RELEASE(m_pTwo);
    m_pOne = one;
    m_pTwo = two;
    return true;
}

CCObject* CCSpawn::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCSpawn* pCopy = ccActionCopyTarget<CCSpawn>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // Either part may already be a padded sequence; copying it takes its delay along.
    pCopy->initWithTwoActions(ccAutoreleasedCopy(m_pOne), ccAutoreleasedCopy(m_pTwo));
    delete pNewZone;
    return pCopy;
}

void CCSpawn::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    m_pOne->startWithTarget(pTarget);
    m_pTwo->startWithTarget(pTarget);
}

void CCSpawn::stop() {
    m_pOne->stop();
    m_pTwo->stop();
    CCActionInterval::stop();
}

// After padding both parts span the whole spawn, so t is passed on without rescaling.
void CCSpawn::update(float t) {
    if (m_pOne) {
        m_pOne->update(t);
    }
    if (m_pTwo) {
        m_pTwo->update(t);
    }
}

CCActionInterval* CCSpawn::reverse() {
    // Reversing a padded part puts its delay first: 2 seconds of action and 3 of delay become 3 of
    // delay and 2 of action. The two sides thus stay aligned as a mirror image.
    return CCSpawn::createWithTwoActions(m_pOne->reverse(), m_pTwo->reverse());
}

// ---- CCDelayTime

CCDelayTime* CCDelayTime::create(float d) {
    CCDelayTime* action = new CCDelayTime();
    action->initWithDuration(d);
    action->autorelease();
    return action;
}

CCObject* CCDelayTime::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCDelayTime* pCopy = ccActionCopyTarget<CCDelayTime>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    delete pNewZone;
    return pCopy;
}

// The waiting comes from the clock in CCActionInterval or from the share of progress a container
// assigns; the target is left alone.
void CCDelayTime::update(float time) {
    CC_UNUSED_PARAM(time);
}

CCActionInterval* CCDelayTime::reverse() {
    return CCDelayTime::create(m_fDuration);
}

// ---- CCReverseTime

CCReverseTime::~CCReverseTime() {
    CC_SAFE_RELEASE(m_pOther);
}

CCReverseTime* CCReverseTime::create(CCFiniteTimeAction* pAction) {
    CCReverseTime* action = new CCReverseTime();
    if (!action->initWithAction(pAction)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* pAction) {
    if (!pAction) {
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration());
    pAction->retain();
    CC_SAFE_RELEASE(m_pOther);
    m_pOther = pAction;
    return true;
}

CCObject* CCReverseTime::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCReverseTime* pCopy = ccActionCopyTarget<CCReverseTime>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    pCopy->initWithAction(ccAutoreleasedCopy(m_pOther));
    delete pNewZone;
    return pCopy;
}

void CCReverseTime::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    m_pOther->startWithTarget(pTarget);
}

void CCReverseTime::stop() {
    m_pOther->stop();
    CCActionInterval::stop();
}

// The first step sends 1 and the last sends 0, so the other action is put into its end state right
// at the start.
void CCReverseTime::update(float time) {
    m_pOther->update(1.0f - time);
}

CCActionInterval* CCReverseTime::reverse() {
    // A copy lets the result run while this action still uses m_pOther.
    CCFiniteTimeAction* copy = ccAutoreleasedCopy(m_pOther);
    if (CCActionInterval* interval = dynamic_cast<CCActionInterval*>(copy)) {
        return interval;
    }
    // An instant other action is no interval action: played backwards twice, it is itself again.
    return CCReverseTime::create(CCReverseTime::create(copy));
}

// ---- CCTargetedAction

CCTargetedAction::~CCTargetedAction() {
    CC_SAFE_RELEASE(m_pForcedTarget);
    CC_SAFE_RELEASE(m_pAction);
}

CCTargetedAction* CCTargetedAction::create(CCNode* pTarget, CCFiniteTimeAction* pAction) {
    CCTargetedAction* action = new CCTargetedAction();
    if (!action->initWithTarget(pTarget, pAction)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool CCTargetedAction::initWithTarget(CCNode* pTarget, CCFiniteTimeAction* pAction) {
    if (!pAction) {
        return false;
    }
    CCActionInterval::initWithDuration(pAction->getDuration());
    setForcedTarget(pTarget);
    pAction->retain();
    CC_SAFE_RELEASE(m_pAction);
    m_pAction = pAction;
    return true;
}

// The new target is used from the next startWithTarget on; an inner action that is already running
// stays with the one it was started on.
void CCTargetedAction::setForcedTarget(CCNode* pForcedTarget) {
    if (m_pForcedTarget != pForcedTarget) {
        CC_SAFE_RETAIN(pForcedTarget);
        CC_SAFE_RELEASE(m_pForcedTarget);
        m_pForcedTarget = pForcedTarget;
    }
}

CCObject* CCTargetedAction::copyWithZone(CCZone* pZone) {
    CCZone* pNewZone = nullptr;
    CCTargetedAction* pCopy = ccActionCopyTarget<CCTargetedAction>(pZone, pNewZone);
    CCActionInterval::copyWithZone(pZone);
    // Both copies act on the same node; only the inner action is duplicated.
    pCopy->initWithTarget(m_pForcedTarget, ccAutoreleasedCopy(m_pAction));
    delete pNewZone;
    return pCopy;
}

void CCTargetedAction::startWithTarget(CCNode* pTarget) {
    CCActionInterval::startWithTarget(pTarget);
    m_pAction->startWithTarget(m_pForcedTarget);
}

void CCTargetedAction::stop() {
    m_pAction->stop();
}

void CCTargetedAction::update(float time) {
    m_pAction->update(time);
}

} // namespace engine
