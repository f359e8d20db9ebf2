/*
 * Keeps one entry per target with its list of actions, and steps them once per frame. Entries sit
 * in a map for lookup and in a linked list that update walks in order of creation. Both the target
 * and its listed actions are retained while listed. Actions may add or remove actions from within
 * their own step, so removal keeps the action being stepped alive and leaves the entry being
 * walked in place; update drops both once they are no longer in use.
 */
#include "actions/CCActionManager.h"

#include <algorithm>

#include "actions/CCAction.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCSet.h"

namespace engine {

CCActionManager::CCActionManager() = default;

CCActionManager::~CCActionManager() {
    removeAllActions();
}

// addAction refuses a null target, so a lookup with null finds nothing, and callers without a null
// check of their own rely on that.
CCActionManager::Element* CCActionManager::find(const CCObject* pTarget) const {
    auto found = m_targets.find(pTarget);
    return found == m_targets.end() ? nullptr : found->second;
}

void CCActionManager::deleteElement(Element* pElement) {
    m_targets.erase(pElement->target);
    if (pElement->prev) {
        pElement->prev->next = pElement->next;
    } else {
        m_pHead = pElement->next;
    }
    if (pElement->next) {
        pElement->next->prev = pElement->prev;
    } else {
        m_pTail = pElement->prev;
    }
    // Unlinked first: releasing may destroy objects that call back into the manager.
    std::vector<CCAction*> actions;
    actions.swap(pElement->actions);
    // Read out before the entry is deleted; the target's reference is given up last, after its
    // actions are gone.
    CCObject* target = pElement->target;
    delete pElement;
    releaseUnlisted(actions);
    target->release();
}

void CCActionManager::releaseUnlisted(const std::vector<CCAction*>& actions) {
    // A separate pass, because an action may no longer exist after its release, and because code
    // triggered by a release should find the other flags already cleared.
    for (CCAction* action : actions) {
        action->m_bListed = false;
    }
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        (*it)->release();
    }
}

void CCActionManager::addAction(CCAction* pAction, CCNode* pTarget, bool paused) {
    if (!pAction || !pTarget) {
        return;
    }
    // Stepping one action twice per frame (or under two targets, or by two managers) would corrupt
    // its state.
    if (pAction->m_bListed) {
        return;
    }

    Element* element = find(pTarget);
    // paused counts for a new entry only. A target that is already listed keeps its state, so an
    // action added to a paused target waits, whatever the argument says.
    if (!element) {
        element = new Element();
        element->paused = paused;
        element->target = pTarget;
        element->actions.reserve(4);
        pTarget->retain();
        m_targets.emplace(pTarget, element);
        element->prev = m_pTail;
        if (m_pTail) {
            m_pTail->next = element;
        } else {
            m_pHead = element;
        }
        m_pTail = element;
    }

    pAction->retain();
    pAction->m_bListed = true;
    element->actions.push_back(pAction);
    // Started last, when the action is already listed, so that code called from the start can find
    // or remove it. The entry is not touched afterwards, as it may be gone by then.
    pAction->startWithTarget(pTarget);
}

void CCActionManager::removeActionAtIndex(size_t uIndex, Element* pElement) {
    CCAction* action = pElement->actions[uIndex];
    if (action == pElement->currentAction && !pElement->currentActionSalvaged) {
        // Removed during its own step: keep it alive until the step returns.
        pElement->currentAction->retain();
        pElement->currentActionSalvaged = true;
    }
    pElement->actions.erase(pElement->actions.begin() + static_cast<long>(uIndex));
    action->m_bListed = false;

    // The stepping loop increments next; do not skip the action that moved into the freed place.
    if (pElement->actionIndex >= static_cast<long>(uIndex)) {
        // With A, B, C, D and index 2, removing C sets the index to 1 and the loop's increment
        // leads to D. Removing at index 0 gives -1, so the index has to be signed.
        pElement->actionIndex--;
    }

    if (pElement->actions.empty()) {
        // update still walks this entry, so it is only marked here and deleted after its turn.
        if (m_pCurrentTarget == pElement) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteElement(pElement);
        }
    }
    action->release();
}

void CCActionManager::removeAllActions() {
    for (Element* element = m_pHead; element;) {
        Element* next = element->next;
        // If this is called during an update, the entry whose turn it is gets emptied, and update
        // deletes it later.
        removeAllActionsFromTarget(element->target);
        element = next;
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* pTarget) {
    if (!pTarget) {
        return;
    }
    Element* element = find(pTarget);
    if (!element) {
        return;
    }
    // The list may hold the last reference to the action being stepped. The extra one keeps it
    // alive until its step returns, and update releases it then.
    if (element->currentAction && !element->currentActionSalvaged &&
        std::find(element->actions.begin(), element->actions.end(), element->currentAction) !=
            element->actions.end()) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    if (m_pCurrentTarget == element) {
        m_bCurrentTargetSalvaged = true;
        // The list is emptied before the releases, so code they trigger sees no actions that are
        // on their way out.
        std::vector<CCAction*> actions;
        actions.swap(element->actions);
        element->actions.reserve(actions.capacity());
        releaseUnlisted(actions);
    } else {
        deleteElement(element);
    }
}

void CCActionManager::removeAction(CCAction* pAction) {
    if (!pAction) {
        return;
    }
    // Looked up by the original target, the node the action was added under; an action unknown
    // there is ignored.
    Element* element = find(pAction->getOriginalTarget());
    if (!element) {
        return;
    }
    auto it = std::find(element->actions.begin(), element->actions.end(), pAction);
    if (it != element->actions.end()) {
        removeActionAtIndex(static_cast<size_t>(it - element->actions.begin()), element);
    }
}

void CCActionManager::removeActionByTag(unsigned int tag, CCObject* pTarget) {
    Element* element = find(pTarget);
    if (!element) {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i) {
        CCAction* action = element->actions[i];
        if (static_cast<unsigned int>(action->getTag()) == tag && action->getOriginalTarget() == pTarget) {
            // Removes the first match and returns at once, since the removal may have deleted the
            // entry that the loop reads.
            removeActionAtIndex(i, element);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(unsigned int tag, CCObject* pTarget) {
    Element* element = find(pTarget);
    if (!element) {
        return nullptr;
    }
    for (CCAction* action : element->actions) {
        if (static_cast<unsigned int>(action->getTag()) == tag) {
            return action;
        }
    }
    return nullptr;
}

// Counts the listed actions, including those of a paused target.
unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* pTarget) {
    Element* element = find(pTarget);
    return element ? static_cast<unsigned int>(element->actions.size()) : 0;
}

void CCActionManager::pauseTarget(CCObject* pTarget) {
    if (Element* element = find(pTarget)) {
        // update reads this flag once per turn, so pausing a target from one of its own actions
        // lets the rest of that turn run and takes effect in the next frame.
        element->paused = true;
    }
}

void CCActionManager::resumeTarget(CCObject* pTarget) {
    if (Element* element = find(pTarget)) {
        element->paused = false;
    }
}

CCSet* CCActionManager::pauseAllRunningActions() {
    CCSet* idsWithActions = new CCSet();
    idsWithActions->autorelease();
    for (Element* element = m_pHead; element; element = element->next) {
        // Targets that were paused before are left out of the set, so passing it to resumeTargets
        // does not wake them.
        if (!element->paused) {
            element->paused = true;
            idsWithActions->addObject(element->target);
        }
    }
    return idsWithActions;
}

void CCActionManager::resumeTargets(CCSet* targetsToResume) {
    if (!targetsToResume) {
        return;
    }
    for (CCSetIterator it = targetsToResume->begin(); it != targetsToResume->end(); ++it) {
        // A target whose entry has been deleted meanwhile is skipped by the lookup.
        resumeTarget(*it);
    }
}

void CCActionManager::update(float dt) {
    for (Element* element = m_pHead; element;) {
        m_pCurrentTarget = element;
        m_bCurrentTargetSalvaged = false;

        if (!element->paused) {
            // The count is read again each time: actions added meanwhile run in this frame.
            for (element->actionIndex = 0; element->actionIndex < static_cast<long>(element->actions.size());
                 ++element->actionIndex) {
                CCAction* action = element->actions[static_cast<size_t>(element->actionIndex)];
                element->currentAction = action;
                if (!action) {
                    continue;
                }
                element->currentActionSalvaged = false;
                action->step(dt);

                if (element->currentActionSalvaged) {
                    // Removed during its own step; drop the reference that kept it alive.
                    element->currentAction = nullptr;
                    action->release();
                } else if (action->isDone()) {
                    // stop is called here for actions that finished; those removed early do not
                    // get this call from the manager.
                    action->stop();
                    if (element->currentActionSalvaged) {
                        // Its stop removed it already.
                        element->currentAction = nullptr;
                        action->release();
                    } else {
                        // Cleared before the removal: otherwise removeActionAtIndex would take the
                        // action for one still being stepped and retain it once more, with nothing
                        // left to release that reference.
                        element->currentAction = nullptr;
                        removeAction(action);
                    }
                }
                element->currentAction = nullptr;
            }
        }

        // Taken after the turn: entries deleted meanwhile are already unlinked.
        Element* next = element->next;
        // Both conditions are needed: an action added after the list ran empty goes into this same
        // entry, which then has to stay.
        if (m_bCurrentTargetSalvaged && element->actions.empty()) {
            // Reset first, so that code triggered by the releases does not compare entries with a
            // pointer to a deleted one.
            m_pCurrentTarget = nullptr;
            deleteElement(element);
        }
        element = next;
    }
    m_pCurrentTarget = nullptr;
}

} // namespace engine
