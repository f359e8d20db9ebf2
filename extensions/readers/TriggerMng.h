#ifndef EXTENSIONS_READERS_TRIGGERMNG_H
#define EXTENSIONS_READERS_TRIGGERMNG_H

#include <map>

#include <rapidjson/document.h>

namespace engine {

class CCArray;

namespace extension {

class TriggerObj;

// The triggers of the scenes read so far, filed by id and by each event that wakes them. With a script
// engine the scripts get the triggers as text instead and nothing is kept here.
class TriggerMng {
public:
    virtual ~TriggerMng();

    static TriggerMng* getInstance();
    static void destroyInstance();

    void parseTriggers(const rapidjson::Value& document);
    bool add(int event, TriggerObj* trigger);
    // Empties the event lists; the triggers by id stay.
    void removeAll();

    // The triggers listed under an event, or null.
    CCArray* getTriggersForEvent(int event) const;
    TriggerObj* getTriggerById(unsigned int id) const;

private:
    TriggerMng() = default;

    std::map<int, CCArray*> m_eventTriggers;
    std::map<unsigned int, TriggerObj*> m_triggers;
};

} // namespace extension
} // namespace engine

#endif
