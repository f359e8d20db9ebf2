#ifndef EXTENSIONS_READERS_ACTIONMANAGER_H
#define EXTENSIONS_READERS_ACTIONMANAGER_H

#include <rapidjson/document.h>

#include "cocoa/CCObject.h"

namespace engine {

class CCDictionary;

namespace extension {

class ActionObject;

// The timelines of every layout loaded, by layout file name without its folder.
class ActionManager : public CCObject {
public:
    ActionManager();
    ~ActionManager() override;

    static ActionManager* shareManager();
    static void purge();

    // Replaces the timelines stored under the file's name with those of the "animation" value.
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, CCObject* root);
    // Looked up under the name exactly as given, so callers pass the bare file name.
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    void releaseActions();

private:
    CCDictionary* m_pActionDic = nullptr;
};

} // namespace extension
} // namespace engine

#endif
