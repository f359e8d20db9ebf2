#ifndef ENGINE_CCSCHEDULER_H
#define ENGINE_CCSCHEDULER_H

#include <climits>
#include <unordered_map>
#include <vector>

#include "cocoa/CCObject.h"

namespace engine {

class CCScheduler;
class CCSchedulerScriptHandlerEntry;

// Repeat count meaning "until unscheduled".
constexpr unsigned int kCCRepeatForever = UINT_MAX - 1;

// The action manager runs at this priority, before every other per-frame update.
constexpr int kCCPrioritySystem = INT_MIN;
// The lowest priority that user code should use.
constexpr int kCCPriorityNonSystemMin = kCCPrioritySystem + 1;

// One interval timer: calls a target's selector, or a script handler, every interval seconds.
class CCTimer : public CCObject {
public:
    CCTimer();
    ~CCTimer() override;

    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    static CCTimer* timerWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);
    // The timer owns the handler and gives it up when it is destroyed.
    static CCTimer* timerWithScriptHandler(int nHandler, float fSeconds);

    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector);
    bool initWithTarget(CCObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                        float fDelay);
    // The handler stays its owner's (a scheduler's script entry gives it up itself).
    bool initWithScriptHandler(int nHandler, float fSeconds);

    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    int getScriptHandler() const { return m_nScriptHandler; }
    CCObject* getTarget() const { return m_pTarget; }

    // The scheduler a repeat-limited timer unschedules itself from (the director's when unset).
    void setScheduler(CCScheduler* pScheduler) { m_pScheduler = pScheduler; }

    void update(float dt) override;

private:
    void tick(float dt);
    void fire();

    CCObject* m_pTarget = nullptr;
    float m_fElapsed = -1.0f;
    bool m_bRunForever = false;
    bool m_bUseDelay = false;
    unsigned int m_uTimesExecuted = 0;
    unsigned int m_uRepeat = 0;
    float m_fDelay = 0.0f;
    float m_fInterval = 0.0f;
    SEL_SCHEDULE m_pfnSelector = nullptr;
    int m_nScriptHandler = 0;
    bool m_bOwnsScriptHandler = false;
    CCScheduler* m_pScheduler = nullptr;
};

// The engine's clock: per-frame updates by priority, selector timers and script timers.
// Call-backs may schedule and unschedule anything during a tick. Main thread only.
class CCScheduler : public CCObject {
public:
    CCScheduler();
    ~CCScheduler() override;

    float getTimeScale() const { return m_fTimeScale; }
    // Refuses (keeps the current factor) a value that is not finite, negative or above
    // kMaxTimeScale: such a factor only makes frames stall or time run backwards.
    void setTimeScale(float fTimeScale);
    static constexpr float kMaxTimeScale = 1000.0f;

    // One tick; the director calls it once per drawn frame.
    void update(float dt) override;

    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, unsigned int repeat,
                          float delay, bool bPaused);
    void scheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget, float fInterval, bool bPaused);
    // Lower priorities run first; equal priorities in the order they were scheduled.
    void scheduleUpdateForTarget(CCObject* pTarget, int nPriority, bool bPaused);
    // Returns the entry id that unscheduleScriptEntry takes.
    unsigned int scheduleScriptFunc(unsigned int nHandler, float fInterval, bool bPaused);

    void unscheduleSelector(SEL_SCHEDULE pfnSelector, CCObject* pTarget);
    void unscheduleUpdateForTarget(const CCObject* pTarget);
    void unscheduleAllForTarget(CCObject* pTarget);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int nMinPriority);
    void unscheduleScriptEntry(unsigned int uScheduleScriptEntryID);

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    bool isTargetPaused(CCObject* pTarget);

private:
    struct UpdateList;
    struct UpdateEntry {
        UpdateEntry* prev = nullptr;
        UpdateEntry* next = nullptr;
        UpdateList* list = nullptr;
        CCObject* target = nullptr; // retained
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };
    struct UpdateList {
        UpdateEntry* head = nullptr;
        UpdateEntry* tail = nullptr;
    };
    struct TimerElement {
        TimerElement* prev = nullptr; // order in which targets were first added
        TimerElement* next = nullptr;
        std::vector<CCTimer*> timers; // retained
        CCObject* target = nullptr;   // retained
        long timerIndex = 0;
        CCTimer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
        bool paused = false;
    };

    void appendIn(UpdateList& list, CCObject* pTarget, bool bPaused);
    void priorityIn(UpdateList& list, CCObject* pTarget, int nPriority, bool bPaused);
    void removeUpdateFromHash(UpdateEntry* entry);
    void removeHashElement(TimerElement* element);
    void removeAllTimersOfElement(TimerElement* element);
    void purgeMarkedUpdates(UpdateList& list);
    void clearScriptEntries();

    float m_fTimeScale = 1.0f;
    UpdateList m_updatesNegList;
    UpdateList m_updates0List;
    UpdateList m_updatesPosList;
    std::unordered_map<const CCObject*, UpdateEntry*> m_hashForUpdates;
    std::unordered_map<const CCObject*, TimerElement*> m_hashForTimers;
    TimerElement* m_pTimersHead = nullptr;
    TimerElement* m_pTimersTail = nullptr;
    TimerElement* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
    bool m_bUpdateHashLocked = false;
    // Script timers; retained entries. Created on first use.
    std::vector<CCSchedulerScriptHandlerEntry*>* m_pScriptHandlerEntries = nullptr;
};

} // namespace engine

#endif
