#ifndef EXTENSIONS_READERS_TRIGGERBASE_H
#define EXTENSIONS_READERS_TRIGGERBASE_H

#include <rapidjson/document.h>

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// A test a trigger asks before it acts. Games derive their own and add them to the object factory
// under the class name the scene file uses.
class BaseTriggerCondition : public CCObject {
public:
    virtual bool init() { return true; }
    virtual bool detect() { return true; }
    // Reads the class's own keys from its object in the scene file.
    virtual void serialize(const rapidjson::Value& object) { (void)object; }
    virtual void removeAll() {}
};

// What a trigger does once woken; made and read like a condition.
class BaseTriggerAction : public CCObject {
public:
    virtual bool init() { return true; }
    virtual void done() {}
    virtual void serialize(const rapidjson::Value& object) { (void)object; }
    virtual void removeAll() {}
};

} // namespace extension
} // namespace engine

#endif
