#ifndef EXTENSIONS_READERS_TRIGGEROBJ_H
#define EXTENSIONS_READERS_TRIGGEROBJ_H

#include <vector>

#include <rapidjson/document.h>

#include "cocoa/CCObject.h"

namespace engine {

class CCArray;

namespace extension {

// One rule of a scene file: the events that wake it, its conditions and its actions.
class TriggerObj : public CCObject {
public:
    ~TriggerObj() override;

    static TriggerObj* create();

    virtual bool init();
    // True when there is nothing to ask or when any one condition holds.
    virtual bool detect();
    virtual void done();
    virtual void removeAll();
    virtual void serialize(const rapidjson::Value& object);

    unsigned int getId() const { return m_id; }
    const std::vector<int>& getEvents() const { return m_events; }

private:
    CCArray* m_conditions = nullptr;
    CCArray* m_actions = nullptr;
    unsigned int m_id = 4294967295u;
    bool m_bEnabled = true;
    std::vector<int> m_events;
};

} // namespace extension
} // namespace engine

#endif
