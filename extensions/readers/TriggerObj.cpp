/*
 * Turns one JSON rule into live condition and action objects, then answers whether the rule may
 * fire and runs it. serialize fills the two arrays that detect, done and removeAll walk, so init
 * must have made those arrays first. detect and done are separate steps: done does not ask the
 * conditions itself, so the caller has to test detect before it.
 */
#include "readers/TriggerObj.h"

#include "cocoa/CCArray.h"
#include "readers/JsonValueHelper.h"
#include "readers/TriggerBase.h"
#include "widgets/ObjectFactory.h"

namespace engine {
namespace extension {

namespace {

// Makes each element's class by name, keeping only those of the expected kind.
template <typename Part> void readParts(const rapidjson::Value& object, const char* key, CCArray* into) {
    // The Part check here is what lets the other methods use static_cast on array elements;
    // anything added by another route must keep to the same kinds.
    const int count = JsonValueHelper::getArraySize(object, key);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& element = JsonValueHelper::getSubValue(object, key, i);
        const char* className = JsonValueHelper::getStringMember(element, "classname");
        if (!className) {
            continue;
        }
        CCObject* made = ObjectFactory::sharedFactory()->newObject(className);
        auto* part = dynamic_cast<Part*>(made);
        // One test covers two cases, since dynamic_cast on null gives null: a name that made no
        // object and an object of another kind.
        if (!part) {
            continue;
        }
        // The element's data goes in before init, so init runs on a part that has already been
        // read.
        part->serialize(element);
        part->init();
        into->addObject(part);
    }
}

} // namespace

TriggerObj::~TriggerObj() {
    CC_SAFE_RELEASE(m_conditions);
    CC_SAFE_RELEASE(m_actions);
}

TriggerObj* TriggerObj::create() {
    auto* made = new TriggerObj();
    if (made->init()) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool TriggerObj::init() {
    m_conditions = CCArray::create();
    m_actions = CCArray::create();
    if (!m_conditions || !m_actions) {
        return false;
    }
    // CCArray::create returns an autoreleased array; without these retains both would be gone once
    // the pool drains. The destructor gives the references back.
    m_conditions->retain();
    m_actions->retain();
    return true;
}

bool TriggerObj::detect() {
    if (!m_bEnabled || !m_conditions || m_conditions->count() == 0) {
        return true;
    }
    for (unsigned int i = 0; i < m_conditions->count(); ++i) {
        if (static_cast<BaseTriggerCondition*>(m_conditions->objectAtIndex(i))->detect()) {
            return true;
        }
    }
    return false;
}

void TriggerObj::done() {
    if (!m_bEnabled || !m_actions) {
        return;
    }
    for (unsigned int i = 0; i < m_actions->count(); ++i) {
        static_cast<BaseTriggerAction*>(m_actions->objectAtIndex(i))->done();
    }
}

void TriggerObj::removeAll() {
    if (m_conditions) {
        for (unsigned int i = 0; i < m_conditions->count(); ++i) {
            static_cast<BaseTriggerCondition*>(m_conditions->objectAtIndex(i))->removeAll();
        }
        m_conditions->removeAllObjects();
    }
    if (m_actions) {
        for (unsigned int i = 0; i < m_actions->count(); ++i) {
            static_cast<BaseTriggerAction*>(m_actions->objectAtIndex(i))->removeAll();
        }
        m_actions->removeAllObjects();
    }
}

void TriggerObj::serialize(const rapidjson::Value& object) {
    // An absent id becomes 0, not the initial 4294967295.
    m_id = static_cast<unsigned int>(JsonValueHelper::getIntMember(object, "id", 0));
    readParts<BaseTriggerCondition>(object, "conditions", m_conditions);
    readParts<BaseTriggerAction>(object, "actions", m_actions);
    const int count = JsonValueHelper::getArraySize(object, "events");
    for (int i = 0; i < count; ++i) {
        const int event =
            JsonValueHelper::getIntMember(JsonValueHelper::getSubValue(object, "events", i), "id", 0);
        // Ids 3, -1 and 7 leave 3 and 7; an entry without an id reads as 0 and is kept.
        if (event >= 0) {
            m_events.push_back(event);
        }
    }
}

} // namespace extension
} // namespace engine
