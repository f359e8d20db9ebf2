/*
 * Takes the triggers from a scene document and files them for lookup by event and by id. If a
 * script engine is registered, the trigger array is written back to JSON text and handed to it,
 * and both maps stay as they are. Otherwise each trigger is created, filled from its JSON object,
 * listed under its events and stored by id. The event lists and the id map hold separate
 * references, which are given up separately.
 */
#include "readers/TriggerMng.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "cocoa/CCArray.h"
#include "readers/JsonValueHelper.h"
#include "readers/TriggerObj.h"
#include "script_support/CCScriptSupport.h"

namespace engine {
namespace extension {

namespace {

TriggerMng* s_instance = nullptr;

// The scripts' configuration kind for triggers.
constexpr int kTriggerConfig = 1;

} // namespace

// removeAll clears and releases the event lists; the loop then drops the references held by the id
// map.
TriggerMng::~TriggerMng() {
    removeAll();
    for (auto& entry : m_triggers) {
        entry.second->release();
    }
}

TriggerMng* TriggerMng::getInstance() {
    if (!s_instance) {
        s_instance = new TriggerMng();
    }
    return s_instance;
}

void TriggerMng::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void TriggerMng::parseTriggers(const rapidjson::Value& document) {
    const int count = JsonValueHelper::getArraySize(document, "Triggers");
    if (CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
        // An empty or absent array sends nothing to the scripts, yet the return below still
        // applies.
        if (count > 0) {
            // The writer gives every number in its shortest form that reads back to the same value.
            rapidjson::StringBuffer text;
            rapidjson::Writer<rapidjson::StringBuffer> writer(text);
            JsonValueHelper::getSubValue(document, "Triggers").Accept(writer);
            engine->parseConfigText(kTriggerConfig, text.GetString());
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        TriggerObj* trigger = TriggerObj::create();
        if (!trigger) {
            continue;
        }
        trigger->serialize(JsonValueHelper::getSubValue(document, "Triggers", i));
        for (int event : trigger->getEvents()) {
            add(event, trigger);
        }
        // This reference belongs to m_triggers. A later trigger with the same id takes over the
        // slot, and the one stored before is released.
        trigger->retain();
        auto stored = m_triggers.find(trigger->getId());
        if (stored != m_triggers.end()) {
            stored->second->release();
            stored->second = trigger;
        } else {
            m_triggers.emplace(trigger->getId(), trigger);
        }
    }
}

bool TriggerMng::add(int event, TriggerObj* trigger) {
    // The reference binds to the map's slot, so the first trigger for an event finds a null list
    // and fills it in place.
    CCArray*& list = m_eventTriggers[event];
    if (!list) {
        list = CCArray::create();
        // create hands back an autoreleased array, so the map needs a reference of its own;
        // removeAll releases it.
        list->retain();
    }
    // A trigger that names the same event twice is listed once.
    if (!list->containsObject(trigger)) {
        list->addObject(trigger);
    }
    return true;
}

void TriggerMng::removeAll() {
    for (auto& entry : m_eventTriggers) {
        CCArray* list = entry.second;
        for (unsigned int i = 0; i < list->count(); ++i) {
            // A trigger listed under two events gets this call twice, so its removeAll has to bear
            // repetition.
            static_cast<TriggerObj*>(list->objectAtIndex(i))->removeAll();
        }
        list->release();
    }
    m_eventTriggers.clear();
}

CCArray* TriggerMng::getTriggersForEvent(int event) const {
    // Looking up with find leaves the map unchanged; indexing would insert a null list, which
    // removeAll would then dereference.
    auto found = m_eventTriggers.find(event);
    return found == m_eventTriggers.end() ? nullptr : found->second;
}

TriggerObj* TriggerMng::getTriggerById(unsigned int id) const {
    auto found = m_triggers.find(id);
    return found == m_triggers.end() ? nullptr : found->second;
}

} // namespace extension
} // namespace engine
