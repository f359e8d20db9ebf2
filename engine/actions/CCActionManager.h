#ifndef ENGINE_ACTIONS_CCACTIONMANAGER_H
#define ENGINE_ACTIONS_CCACTIONMANAGER_H

#include <unordered_map>
#include <vector>

#include "cocoa/CCObject.h"

namespace engine {

class CCAction;
class CCNode;
class CCSet;

// Holds the running actions of every target and steps them once per frame (targets in the order their
// entries were created, actions in the order they were added). Actions may add and remove actions,
// their own included, while they are stepped. Main thread only.
class CCActionManager : public CCObject {
public:
    CCActionManager();
    ~CCActionManager() override;

    // Starts the action on the target. A new target entry takes the paused flag; an existing one keeps
    // its own. An action that is already in the manager is not added again.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    // Found through the action's original target.
    void removeAction(CCAction* pAction);
    // The first action of the target with the tag that was started with that target.
    void removeActionByTag(unsigned int tag, CCObject* pTarget);
    CCAction* getActionByTag(unsigned int tag, CCObject* pTarget);
    // Paused actions and actions not stepped yet included.
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);

    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    // Pauses every running target and returns them (autoreleased set).
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targetsToResume);

    void update(float dt) override;

private:
    struct Element {
        Element* prev = nullptr; // creation order
        Element* next = nullptr;
        std::vector<CCAction*> actions; // retained
        CCObject* target = nullptr;     // retained
        long actionIndex = 0;
        CCAction* currentAction = nullptr;
        bool currentActionSalvaged = false;
        bool paused = false;
    };

    Element* find(const CCObject* pTarget) const;
    void removeActionAtIndex(size_t uIndex, Element* pElement);
    void deleteElement(Element* pElement);
    // Releases actions taken out of a list, last first.
    static void releaseUnlisted(const std::vector<CCAction*>& actions);

    // Keyed by the full target address.
    std::unordered_map<const CCObject*, Element*> m_targets;
    Element* m_pHead = nullptr;
    Element* m_pTail = nullptr;
    Element* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
};

} // namespace engine

#endif
