/*
 * Runs one timeline by passing calls on to its nodes and watching them from a scheduled callback.
 * Loading gives each node its frames first and the unit time after, because the unit time is what
 * makes a node build its spawn. Playing clears the last run, puts the widgets at time 0 and starts
 * the nodes; from then on the callback asks whether they are done and plays again if the timeline
 * loops.
 */
#include "readers/ActionObject.h"

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCArray.h"
#include "readers/ActionNode.h"
#include "readers/JsonValueHelper.h"

namespace engine {
namespace extension {

using Json = JsonValueHelper;

ActionObject::ActionObject() {
    m_ActionNodeList = CCArray::create();
    m_ActionNodeList->retain();
    m_pScheduler = CCDirector::sharedDirector()->getScheduler();
    CC_SAFE_RETAIN(m_pScheduler);
}

ActionObject::~ActionObject() {
    CC_SAFE_RELEASE(m_ActionNodeList);
    CC_SAFE_RELEASE(m_pScheduler);
}

void ActionObject::setUnitTime(float unitTime) {
    m_fUnitTime = unitTime;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_ActionNodeList, object) {
        static_cast<ActionNode*>(object)->setUnitTime(m_fUnitTime);
    }
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, CCObject* root) {
    setName(Json::getStringMember(dic, "name", ""));
    setLoop(Json::getBoolMember(dic, "loop", false));
    // In a fresh object there are no nodes yet, so this only stores the value; the loop below
    // hands it to each new node.
    setUnitTime(Json::getFloatMember(dic, "unittime", 0.0f));
    const int nodeCount = Json::getArraySize(dic, "actionnodelist", 0);
    for (int i = 0; i < nodeCount; ++i) {
        auto* node = new ActionNode();
        node->autorelease();
        node->initWithDictionary(Json::getSubValue(dic, "actionnodelist", i), root);
        node->setUnitTime(m_fUnitTime);
        m_ActionNodeList->addObject(node);
    }
}

void ActionObject::addActionNode(ActionNode* node) {
    if (!node) {
        return;
    }
    m_ActionNodeList->addObject(node);
    node->setUnitTime(m_fUnitTime);
}

void ActionObject::removeActionNode(ActionNode* node) {
    if (node) {
        m_ActionNodeList->removeObject(node);
    }
}

void ActionObject::play() {
    stop();
    // Sets the starting values first, so that the nodes' actions begin from them and not from
    // where the last run ended.
    updateToFrameByTime(0.0f);
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_ActionNodeList, object) {
        static_cast<ActionNode*>(object)->playNodeAction();
    }
    if (m_pScheduler) {
        // An interval of 0 calls the check on every frame.
        m_pScheduler->scheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this, 0.0f,
                                       kCCRepeatForever, 0.0f, false);
    }
}

void ActionObject::pause() {
    m_bPause = true;
}

void ActionObject::stop() {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_ActionNodeList, object) {
        static_cast<ActionNode*>(object)->stopNodeAction();
    }
    if (m_pScheduler) {
        // play depends on this as well, as it schedules the check anew after each stop.
        m_pScheduler->unscheduleSelector(schedule_selector(ActionObject::simulationActionUpdate), this);
    }
    m_bPause = false;
}

void ActionObject::updateToFrameByTime(float time) {
    m_CurrentTime = time;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_ActionNodeList, object) {
        static_cast<ActionNode*>(object)->updateActionToTime(time);
    }
}

void ActionObject::simulationActionUpdate(float dt) {
    CC_UNUSED_PARAM(dt);
    bool allDone = true;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_ActionNodeList, object) {
        if (!static_cast<ActionNode*>(object)->isActionDone()) {
            allDone = false;
            break;
        }
    }
    // A loop waits for its longest node: nodes of 1 and 3 seconds restart together after 3.
    if (allDone && m_bLoop) {
        play();
    }
}

} // namespace extension
} // namespace engine
