/*
 * Runs everything timed, once per tick: per-frame updates from three priority lists, then interval
 * timers grouped by target, then script timers. A target is retained while it has an entry; a hash
 * map finds the entry by address and a linked list gives the running order. Call-backs may change
 * the schedule in the middle of a tick, so update() shares state with the unschedule methods: the
 * current element and timer, salvage flags that postpone a release, and a lock that turns the
 * removal of per-frame entries into marking until the tick ends.
 */
#include "CCScheduler.h"

#include "CCDirector.h"
#include "cocoa/CCRetainPtr.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptSupport.h"

namespace engine {

// ---- CCTimer

CCTimer::CCTimer() = default;

// Only a timer made by timerWithScriptHandler() gives its handler back; without a registered
// script engine nothing is released.
CCTimer::~CCTimer() {
    if (m_bOwnsScriptHandler && m_nScriptHandler) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
            engine->releaseScriptHandler(m_nScriptHandler);
        }
    }
}

// With an interval of 0 the timer fires on every tick after the one that starts its count.
CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector) {
    return timerWithTarget(pTarget, pfnSelector, 0.0f);
}

// The timer is returned autoreleased, so a caller that keeps it must retain it.
CCTimer* CCTimer::timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds) {
    CCTimer* timer = new CCTimer();
    timer->initWithTarget(pTarget, pfnSelector, fSeconds, kCCRepeatForever, 0.0f);
    timer->autorelease();
    return timer;
}

CCTimer* CCTimer::timerWithScriptHandler(int nHandler, float fSeconds) {
    CCTimer* timer = new CCTimer();
    timer->initWithScriptHandler(nHandler, fSeconds);
    timer->m_bOwnsScriptHandler = true;
    timer->autorelease();
    return timer;
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector) {
    return initWithTarget(pTarget, pfnSelector, 0.0f, kCCRepeatForever, 0.0f);
}

bool CCTimer::initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds,
                             unsigned int nRepeat, float fDelay) {
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    // -1 marks a timer that has not started. update() compares for exactly this value and starts
    // the count at 0.
    m_fElapsed = -1.0f;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = fDelay > 0.0f;
    // Counts the calls after the first: a repeat of 2 gives three calls, a repeat of 0 gives one.
    m_uRepeat = nRepeat;
    m_bRunForever = nRepeat == kCCRepeatForever;
    return true;
}

// The run-forever flag stays unset here, yet the timer does not end by itself: tick() stops only
// timers that have both a target and a selector.
bool CCTimer::initWithScriptHandler(int nHandler, float fSeconds) {
    m_nScriptHandler = nHandler;
    m_fElapsed = -1.0f;
    m_fInterval = fSeconds;
    return true;
}

void CCTimer::fire() {
    // The call-back gets the time really elapsed, not the nominal interval, so tick() must fire
    // before it changes m_fElapsed.
    if (m_pTarget && m_pfnSelector) {
        (m_pTarget->*m_pfnSelector)(m_fElapsed);
    }
    if (m_nScriptHandler) {
        if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
            engine->dispatchScheduleEvent(m_nScriptHandler, m_fElapsed);
        }
    }
}

void CCTimer::update(float dt) {
    if (m_fElapsed == -1.0f) {
        // The first tick after scheduling only starts the count.
        m_fElapsed = 0.0f;
        // The count starts over here because initWithTarget() leaves it alone.
        m_uTimesExecuted = 0;
        return;
    }
    // A handler may drop the last reference to this timer (a script's balanced retain and release):
    // the timer stays alive until its own bookkeeping after the call is done.
    const CCRetainPtr<CCTimer> hold(this);
    tick(dt);
}

void CCTimer::tick(float dt) {
    m_fElapsed += dt;

    // The common case, an endless timer without a delay (or with its delay behind it), needs no
    // count of calls.
    if (m_bRunForever && !m_bUseDelay) {
        if (m_fElapsed >= m_fInterval) {
            fire();
            // The excess is dropped and a tick fires at most once: with an interval of 1 and ticks
            // of 0.4, the call comes at 1.2 and counting restarts from 0.
            m_fElapsed = 0.0f;
        }
        return;
    }

    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            fire();
            // Unlike after an interval, the excess is kept: a delay of 1 reached at 1.2 leaves 0.2
            // towards the first interval. The delayed call counts as the first execution.
            m_fElapsed -= m_fDelay;
            m_uTimesExecuted += 1;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        fire();
        m_fElapsed = 0.0f;
        m_uTimesExecuted += 1;
    }

    // With a repeat of 2 the third call makes 3 > 2 and ends the timer.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat && m_pTarget && m_pfnSelector) {
        // Unschedule from the scheduler that runs this timer, not whichever the director holds now.
        CCScheduler* scheduler = m_pScheduler ? m_pScheduler : CCDirector::sharedDirector()->getScheduler();
        // This drops the scheduler's reference to the running timer; the hold taken in update()
        // keeps the object valid until tick() has returned.
        scheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
    }
}

// ---- CCScheduler

CCScheduler::CCScheduler() = default;

CCScheduler::~CCScheduler() {
    unscheduleAllWithMinPriority(kCCPrioritySystem);
    if (m_pScriptHandlerEntries) {
        // The call above has already emptied the list; this one catches entries added while those
        // were being released.
        clearScriptEntries();
        delete m_pScriptHandlerEntries;
        m_pScriptHandlerEntries = nullptr;
    }
}

void CCScheduler::clearScriptEntries() {
    if (!m_pScriptHandlerEntries) {
        return;
    }
    // Swap out first: releasing an entry may call back into the scheduler.
    std::vector<CCSchedulerScriptHandlerEntry*> entries;
    // The member vector stays allocated but empty, so a walk in update() that is under way sees
    // size 0 and ends.
    entries.swap(*m_pScriptHandlerEntries);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        (*it)->release();
    }
}

// -- selector timers

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval,
                                   bool bPaused) {
    scheduleSelector(pfnSelector, pTarget, fInterval, kCCRepeatForever, 0.0f, bPaused);
}

void CCScheduler::scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval,
                                   unsigned int repeat, float delay, bool bPaused) {
    if (!pfnSelector || !pTarget) {
        return;
    }
    TimerElement* element = nullptr;
    auto found = m_hashForTimers.find(pTarget);
    if (found == m_hashForTimers.end()) {
        element = new TimerElement();
        element->target = pTarget;
        element->paused = bPaused;
        element->timers.reserve(10);
        // One reference for the whole element, however many timers it gets; removeHashElement()
        // gives it back.
        pTarget->retain();
        m_hashForTimers.emplace(pTarget, element);
        // Appending keeps the order of first scheduling. An element added during the timer walk is
        // still reached in that tick, where its new timer only starts its count.
        element->prev = m_pTimersTail;
        if (m_pTimersTail) {
            m_pTimersTail->next = element;
        } else {
            m_pTimersHead = element;
        }
        m_pTimersTail = element;
    } else {
        // The element keeps its own pause state: bPaused is ignored for a target that already has
        // timers.
        element = found->second;
        for (CCTimer* timer : element->timers) {
            if (timer->getSelector() == pfnSelector) {
                // Scheduling the same selector again changes the interval only. Elapsed time,
                // repeat count and delay stay as they were, and the target never gets two timers
                // for one selector.
                timer->setInterval(fInterval);
                return;
            }
        }
    }

    CCTimer* timer = new CCTimer();
    timer->initWithTarget(pTarget, pfnSelector, fInterval, repeat, delay);
    timer->setScheduler(this);
    element->timers.push_back(timer); // the element keeps the only reference
}

void CCScheduler::unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget) {
    if (!pTarget || !pfnSelector) {
        return;
    }
    auto found = m_hashForTimers.find(pTarget);
    if (found == m_hashForTimers.end()) {
        return;
    }
    TimerElement* element = found->second;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        CCTimer* timer = element->timers[i];
        if (timer->getSelector() != pfnSelector) {
            continue;
        }
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            // Keep it alive until its update returns.
            element->currentTimer->retain();
            // Tells update() that it has an extra reference to release once the timer's call
            // returns.
            element->currentTimerSalvaged = true;
        }
        element->timers.erase(element->timers.begin() + static_cast<long>(i));
        timer->release();
        // The running walk increments the index next; do not skip the timer that moved down.
        if (element->timerIndex >= static_cast<long>(i)) {
            // With timers A, B, C and B running at index 1, removing A moves B to 0 and C to 1.
            // The index drops to 0, and the walk's increment then lands on C.
            element->timerIndex--;
        }
        if (element->timers.empty()) {
            // update() still reads the element it is walking, so that one is only flagged here and
            // removed after its turn.
            if (m_pCurrentTarget == element) {
                m_bCurrentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        // scheduleSelector() allows one timer per selector and target, so there is no other match
        // to look for.
        return;
    }
}

// Empties the element but leaves it linked; the caller decides whether it can be deleted now or
// after its turn.
void CCScheduler::removeAllTimersOfElement(TimerElement* element) {
    if (element->currentTimer && !element->currentTimerSalvaged) {
        // The running timer needs the extra reference only if the list still holds it.
        for (CCTimer* timer : element->timers) {
            if (timer == element->currentTimer) {
                element->currentTimer->retain();
                element->currentTimerSalvaged = true;
                break;
            }
        }
    }
    std::vector<CCTimer*> timers;
    // The list is emptied before any release, so a call that comes back in finds no timer that is
    // about to go.
    timers.swap(element->timers);
    for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
        (*it)->release();
    }
}

// Must not be called for the element whose turn is running, because update() reads its next
// pointer afterwards.
void CCScheduler::removeHashElement(TimerElement* element) {
    m_hashForTimers.erase(element->target);
    if (element->prev) {
        element->prev->next = element->next;
    } else {
        m_pTimersHead = element->next;
    }
    if (element->next) {
        element->next->prev = element->prev;
    } else {
        m_pTimersTail = element->prev;
    }
    // Unlinked before anything is released: a dying target may call back into the scheduler.
    std::vector<CCTimer*> timers;
    timers.swap(element->timers);
    CCObject* target = element->target;
    delete element;
    for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
        (*it)->release();
    }
    // The target goes last, as its timers point to it without a reference of their own.
    target->release();
}

// -- per-frame updates

void CCScheduler::appendIn(UpdateList& list, CCObject* pTarget, bool bPaused) {
    UpdateEntry* entry = new UpdateEntry();
    entry->target = pTarget;
    entry->priority = 0;
    entry->paused = bPaused;
    // Lets removeUpdateFromHash() correct the head and tail of the right list without searching
    // the three.
    entry->list = &list;
    entry->prev = list.tail;
    if (list.tail) {
        list.tail->next = entry;
    } else {
        list.head = entry;
    }
    list.tail = entry;

    // Balanced by the release in removeUpdateFromHash().
    pTarget->retain();
    m_hashForUpdates.emplace(pTarget, entry);
}

void CCScheduler::priorityIn(UpdateList& list, CCObject* pTarget, int nPriority, bool bPaused) {
    UpdateEntry* entry = new UpdateEntry();
    entry->target = pTarget;
    entry->priority = nPriority;
    entry->paused = bPaused;
    entry->list = &list;

    // Before the first entry with a strictly greater priority: equal priorities keep their order.
    UpdateEntry* before = list.head;
    // Adding priority 3 to 1, 3, 5 passes 1 and 3 and stops at 5, giving 1, 3, 3, 5 with the new
    // entry second of the two.
    while (before && before->priority <= nPriority) {
        before = before->next;
    }
    if (before) {
        entry->next = before;
        entry->prev = before->prev;
        if (before->prev) {
            before->prev->next = entry;
        } else {
            list.head = entry;
        }
        before->prev = entry;
    } else {
        // No entry has a greater priority, or the list is empty: the new entry becomes the tail.
        entry->prev = list.tail;
        if (list.tail) {
            list.tail->next = entry;
        } else {
            list.head = entry;
        }
        list.tail = entry;
    }

    pTarget->retain();
    m_hashForUpdates.emplace(pTarget, entry);
}

void CCScheduler::scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused) {
    if (!pTarget) {
        return;
    }
    // A target has at most one entry. nPriority and bPaused are ignored when it exists, so
    // unscheduling and scheduling again within one tick keeps the old priority.
    auto found = m_hashForUpdates.find(pTarget);
    if (found != m_hashForUpdates.end()) {
        // Scheduled again before its removal: revive the entry as it was.
        found->second->markedForDeletion = false;
        return;
    }
    if (nPriority == 0) {
        appendIn(m_updates0List, pTarget, bPaused);
    } else if (nPriority < 0) {
        priorityIn(m_updatesNegList, pTarget, nPriority, bPaused);
    } else {
        priorityIn(m_updatesPosList, pTarget, nPriority, bPaused);
    }
}

// Frees the entry at once, so it must not run while update() walks the lists and may hold a
// pointer to it.
void CCScheduler::removeUpdateFromHash(UpdateEntry* entry) {
    m_hashForUpdates.erase(entry->target);
    UpdateList& list = *entry->list;
    if (entry->prev) {
        entry->prev->next = entry->next;
    } else {
        list.head = entry->next;
    }
    if (entry->next) {
        entry->next->prev = entry->prev;
    } else {
        list.tail = entry->prev;
    }
    // Saved because the entry is deleted first; the release comes last since it may destroy the
    // target and call back into the scheduler.
    CCObject* target = entry->target;
    delete entry;
    target->release();
}

void CCScheduler::unscheduleUpdateForTarget(const CCObject* pTarget) {
    if (!pTarget) {
        return;
    }
    auto found = m_hashForUpdates.find(pTarget);
    if (found == m_hashForUpdates.end()) {
        return;
    }
    // During a tick the entry stays linked and its target retained; update() skips it and purges
    // it at the end.
    if (m_bUpdateHashLocked) {
        found->second->markedForDeletion = true;
    } else {
        removeUpdateFromHash(found->second);
    }
}

void CCScheduler::unscheduleAllForTarget(CCObject* pTarget) {
    if (!pTarget) {
        return;
    }
    auto found = m_hashForTimers.find(pTarget);
    if (found != m_hashForTimers.end()) {
        TimerElement* element = found->second;
        // The element is empty after this, which is also what update() checks before it removes a
        // flagged one.
        removeAllTimersOfElement(element);
        if (m_pCurrentTarget == element) {
            m_bCurrentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    // Only a lookup by address: the target may already be gone with its timer element.
    unscheduleUpdateForTarget(pTarget);
}

void CCScheduler::unscheduleAll() {
    unscheduleAllWithMinPriority(kCCPrioritySystem);
}

void CCScheduler::unscheduleAllWithMinPriority(int nMinPriority) {
    // Targets with timers: their timers and their update entry, whatever its priority.
    std::vector<CCObject*> targets;
    // Unscheduling unlinks elements, so the targets are copied first. The added reference keeps
    // each one valid until its own turn, even if an earlier release would have destroyed it.
    targets.reserve(m_hashForTimers.size());
    for (TimerElement* element = m_pTimersHead; element; element = element->next) {
        targets.push_back(element->target);
        element->target->retain();
    }
    for (CCObject* target : targets) {
        unscheduleAllForTarget(target);
        target->release();
    }

    // Works from a retained copy for the same reason: outside a tick unscheduleUpdateForTarget()
    // deletes entries at once.
    auto unscheduleList = [this](UpdateList& list, auto&& wanted) {
        std::vector<CCObject*> listTargets;
        for (UpdateEntry* entry = list.head; entry; entry = entry->next) {
            if (wanted(entry->priority)) {
                listTargets.push_back(entry->target);
                entry->target->retain();
            }
        }
        for (CCObject* target : listTargets) {
            unscheduleUpdateForTarget(target);
            target->release();
        }
    };
    // A minimum of -5 takes -5 to -1, the zero list and all positive entries; a minimum of 3 takes
    // only positive entries from 3 up.
    if (nMinPriority < 0) {
        unscheduleList(m_updatesNegList, [nMinPriority](int priority) { return priority >= nMinPriority; });
    }
    if (nMinPriority <= 0) {
        unscheduleList(m_updates0List, [](int) { return true; });
    }
    unscheduleList(m_updatesPosList, [nMinPriority](int priority) { return priority >= nMinPriority; });

    // Script entries have no priority here, so they all go whatever the minimum is.
    clearScriptEntries();
}

// -- script timers

unsigned int CCScheduler::scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused) {
    CCSchedulerScriptHandlerEntry* entry =
        CCSchedulerScriptHandlerEntry::create(static_cast<int>(nHandler), fInterval, bPaused);
    if (!m_pScriptHandlerEntries) {
        m_pScriptHandlerEntries = new std::vector<CCSchedulerScriptHandlerEntry*>();
        m_pScriptHandlerEntries->reserve(20);
    }
    // The list's own reference, given back when update() erases the entry or clearScriptEntries()
    // drops it.
    entry->retain();
    m_pScriptHandlerEntries->push_back(entry);
    return static_cast<unsigned int>(entry->getEntryId());
}

// Only marks the entry, so a script may call this from its own handler; update() erases it when
// its walk next reaches it.
void CCScheduler::unscheduleScriptEntry(unsigned int uScheduleScriptEntryID) {
    if (!m_pScriptHandlerEntries) {
        return;
    }
    for (auto it = m_pScriptHandlerEntries->rbegin(); it != m_pScriptHandlerEntries->rend(); ++it) {
        if (static_cast<unsigned int>((*it)->getEntryId()) == uScheduleScriptEntryID) {
            (*it)->markedForDeletion();
            return;
        }
    }
}

// -- pause

void CCScheduler::pauseTarget(CCObject* pTarget) {
    if (!pTarget) {
        return;
    }
    auto timers = m_hashForTimers.find(pTarget);
    if (timers != m_hashForTimers.end()) {
        // The state lives in the entries: pausing a target that has none leaves no trace for a
        // later schedule call.
        timers->second->paused = true;
    }
    auto updates = m_hashForUpdates.find(pTarget);
    if (updates != m_hashForUpdates.end()) {
        updates->second->paused = true;
    }
}

void CCScheduler::resumeTarget(CCObject* pTarget) {
    if (!pTarget) {
        return;
    }
    auto timers = m_hashForTimers.find(pTarget);
    if (timers != m_hashForTimers.end()) {
        // Elapsed time is untouched by a pause, so the timers continue from where they stopped.
        timers->second->paused = false;
    }
    auto updates = m_hashForUpdates.find(pTarget);
    if (updates != m_hashForUpdates.end()) {
        updates->second->paused = false;
    }
}

bool CCScheduler::isTargetPaused(CCObject* pTarget) {
    // Timers and the per-frame entry have separate flags, set from their own schedule calls. When
    // both exist the timers' flag is the answer; a target with neither counts as not paused.
    auto timers = m_hashForTimers.find(pTarget);
    if (timers != m_hashForTimers.end()) {
        return timers->second->paused;
    }
    auto updates = m_hashForUpdates.find(pTarget);
    if (updates != m_hashForUpdates.end()) {
        return updates->second->paused;
    }
    return false;
}

void CCScheduler::setTimeScale(float fTimeScale) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. 0 is accepted and passes on a dt of 0.
    if (!(fTimeScale >= 0.0f && fTimeScale <= kMaxTimeScale)) {
        CCLog("setTimeScale: %g refused", static_cast<double>(fTimeScale));
        return;
    }
    m_fTimeScale = fTimeScale;
}

// -- one tick

void CCScheduler::purgeMarkedUpdates(UpdateList& list) {
    UpdateEntry* entry = list.head;
    while (entry) {
        // Read before the entry is deleted. It stays valid because the lock is still set: a dying
        // target that unschedules others only marks them.
        UpdateEntry* next = entry->next;
        if (entry->markedForDeletion) {
            removeUpdateFromHash(entry);
        }
        entry = next;
    }
}

void CCScheduler::update(float dt) {
    // From here until the purge is done, per-frame entries are marked instead of deleted, which
    // keeps the pointers of the walks below valid.
    m_bUpdateHashLocked = true;
    if (m_fTimeScale != 1.0f) {
        // The scaled time goes to all three kinds of call-back.
        dt *= m_fTimeScale;
    }

    // Per-frame updates: negative, zero, positive. Removals are only marked while the lists are walked.
    for (UpdateList* list : {&m_updatesNegList, &m_updates0List, &m_updatesPosList}) {
        UpdateEntry* entry = list->head;
        while (entry) {
            // Taken before the call, so an entry inserted directly behind the running one waits
            // for the next tick.
            UpdateEntry* next = entry->next;
            // Tested at the entry's own turn, so a pause or removal by an earlier call-back takes
            // effect in this tick.
            if (!entry->paused && !entry->markedForDeletion) {
                entry->target->update(dt);
            }
            entry = next;
        }
    }

    // Selector timers, in the order their targets were first scheduled.
    for (TimerElement* element = m_pTimersHead; element;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;

        // Tested once per turn: if a timer pauses its own target, the target's remaining timers
        // still run in this tick.
        if (!element->paused) {
            // The index is kept in the element so that unscheduleSelector() can correct it, and
            // the size is read again on each pass because call-backs add and remove timers.
            for (element->timerIndex = 0; element->timerIndex < static_cast<long>(element->timers.size());
                 ++element->timerIndex) {
                element->currentTimer = element->timers[static_cast<size_t>(element->timerIndex)];
                element->currentTimerSalvaged = false;

                element->currentTimer->update(dt);

                if (element->currentTimerSalvaged) {
                    // Gives back the reference taken when the timer was unscheduled during its own
                    // call; this may destroy it.
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }

        // Taken after the turn: elements removed during it are already unlinked.
        TimerElement* next = element->next;
        // The flag alone is not enough: a call-back may remove the last timer and then schedule a
        // new one on the same element, which must then stay.
        if (m_bCurrentTargetSalvaged && element->timers.empty()) {
            removeHashElement(element);
        }
        element = next;
    }
    m_pCurrentTarget = nullptr;

    // Script timers, from the last to the first; entries added meanwhile wait for the next tick.
    if (m_pScriptHandlerEntries) {
        // Going backwards, erasing at i moves only entries already visited, and new entries land
        // behind the walk.
        for (long i = static_cast<long>(m_pScriptHandlerEntries->size()) - 1; i >= 0; --i) {
            if (i >= static_cast<long>(m_pScriptHandlerEntries->size())) {
                // A call-back removed entries (unscheduleAll): continue from what is left.
                i = static_cast<long>(m_pScriptHandlerEntries->size());
                continue;
            }
            CCSchedulerScriptHandlerEntry* entry = (*m_pScriptHandlerEntries)[static_cast<size_t>(i)];
            if (entry->isMarkedForDeletion()) {
                // Erased before the release, so the list no longer holds the entry if its
                // destruction calls back.
                m_pScriptHandlerEntries->erase(m_pScriptHandlerEntries->begin() + i);
                entry->release();
            } else if (!entry->isPaused()) {
                // The call-back may drop every entry; keep this one alive until its timer returns.
                entry->retain();
                entry->getTimer()->update(dt);
                entry->release();
            }
        }
    }

    purgeMarkedUpdates(m_updatesNegList);
    purgeMarkedUpdates(m_updates0List);
    purgeMarkedUpdates(m_updatesPosList);

    // Cleared only after the purge, whose releases may call back. An entry marked behind the purge
    // stays skipped and goes at the end of the next tick.
    m_bUpdateHashLocked = false;
    m_pCurrentTarget = nullptr;
}

} // namespace engine
