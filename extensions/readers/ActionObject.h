#ifndef EXTENSIONS_READERS_ACTIONOBJECT_H
#define EXTENSIONS_READERS_ACTIONOBJECT_H

#include <string>

#include <rapidjson/document.h>

#include "cocoa/CCObject.h"

namespace engine {

class CCArray;
class CCScheduler;

namespace extension {

class ActionNode;

// One named timeline of a layout: a node per animated widget. Playing runs every node's spawn and
// checks each frame whether all are done, to replay a looping timeline.
class ActionObject : public CCObject {
public:
    ActionObject();
    ~ActionObject() override;

    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    void setLoop(bool loop) { m_bLoop = loop; }
    bool getLoop() const { return m_bLoop; }
    // Also given to every node, which rebuilds its spawn.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_fUnitTime; }
    void setCurrentTime(float time) { m_CurrentTime = time; }
    float getCurrentTime() const { return m_CurrentTime; }
    bool isPlaying() const { return m_bPlaying; }

    void initWithDictionary(const rapidjson::Value& dic, CCObject* root);
    void addActionNode(ActionNode* node);
    void removeActionNode(ActionNode* node);
    CCArray* getActionNodeList() const { return m_ActionNodeList; }

    // Restarts from time 0.
    void play();
    void pause();
    // Stops every node and the per-frame check.
    void stop();
    // Puts every bound widget at its state at the time.
    void updateToFrameByTime(float time);
    void simulationActionUpdate(float dt);

private:
    std::string m_name;
    CCArray* m_ActionNodeList = nullptr;
    bool m_bLoop = false;
    bool m_bPause = false;
    bool m_bPlaying = false;
    float m_fUnitTime = 0.1f;
    float m_CurrentTime = 0.0f;
    CCScheduler* m_pScheduler = nullptr;
};

} // namespace extension
} // namespace engine

#endif
