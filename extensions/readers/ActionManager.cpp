/*
 * Loads the timelines of a layout from JSON, keeps them in one array per file, and finds or plays
 * them by file and action name. Loading strips the folder from the file name to make the key,
 * while lookup takes its key as given, so the two meet only on the bare name. The shared instance
 * is made at first use and lives until its last reference is dropped.
 */
#include "readers/ActionManager.h"

#include <cstring>
#include <string>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "readers/ActionObject.h"
#include "readers/JsonValueHelper.h"

namespace engine {
namespace extension {

namespace {
ActionManager* s_sharedManager = nullptr;
} // namespace

ActionManager::ActionManager() {
    m_pActionDic = CCDictionary::create();
    m_pActionDic->retain();
}

ActionManager::~ActionManager() {
    // A shared manager released by other means than purge must not leave this pointer dangling;
    // once it is cleared, the next shareManager call makes a new one.
    if (s_sharedManager == this)
        s_sharedManager = nullptr;
    m_pActionDic->removeAllObjects();
    m_pActionDic->release();
}

ActionManager* ActionManager::shareManager() {
    if (!s_sharedManager) {
        s_sharedManager = new ActionManager();
    }
    return s_sharedManager;
}

void ActionManager::purge() {
    CC_SAFE_RELEASE_NULL(s_sharedManager);
}

void ActionManager::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, CCObject* root) {
    std::string fileName = jsonName ? jsonName : "";
    // "ui/menu/Main.json" is stored as "Main.json", so files of one name in different folders
    // share a key and the later load wins.
    const size_t slash = fileName.find_last_of('/');
    if (slash != std::string::npos) {
        fileName = fileName.substr(slash + 1);
    }
    CCArray* actions = CCArray::create();
    const int count = JsonValueHelper::getArraySize(dic, "actionlist", 0);
    for (int i = 0; i < count; ++i) {
        auto* action = new ActionObject();
        action->autorelease();
        action->initWithDictionary(JsonValueHelper::getSubValue(dic, "actionlist", i), root);
        actions->addObject(action);
    }
    m_pActionDic->setObject(actions, fileName);
}

ActionObject* ActionManager::getActionByName(const char* jsonName, const char* actionName) {
    if (!jsonName || !actionName) {
        return nullptr;
    }
    auto* actions = dynamic_cast<CCArray*>(m_pActionDic->objectForKey(jsonName));
    if (!actions) {
        return nullptr;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(actions, object) {
        auto* action = static_cast<ActionObject*>(object);
        // With duplicate names the first in file order is returned.
        if (std::strcmp(action->getName(), actionName) == 0) {
            return action;
        }
    }
    return nullptr;
}

ActionObject* ActionManager::playActionByName(const char* jsonName, const char* actionName) {
    ActionObject* action = getActionByName(jsonName, actionName);
    if (action) {
        action->play();
    }
    return action;
}

void ActionManager::releaseActions() {
    m_pActionDic->removeAllObjects();
}

} // namespace extension
} // namespace engine
