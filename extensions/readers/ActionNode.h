#ifndef EXTENSIONS_READERS_ACTIONNODE_H
#define EXTENSIONS_READERS_ACTIONNODE_H

#include <rapidjson/document.h>

#include "cocoa/CCObject.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCArray;
class CCNode;
class CCSpawn;
class CCSequence;

namespace ui {
class Widget;
} // namespace ui

namespace extension {

class ActionFrame;

// The key frames of one widget of a timeline, by property, and the spawn of per-property sequences
// built from them. The widget is found by action tag and held weakly: timelines outlive their
// layouts in the shared manager, and a node whose widget is gone never runs and counts as done.
class ActionNode : public CCObject {
public:
    ActionNode();
    ~ActionNode() override;

    // Stores the unit time and rebuilds the spawn.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_fUnitTime; }
    void setActionTag(int tag) { m_nActionTag = tag; }
    int getActionTag() const { return m_nActionTag; }

    // Over the properties that have key frames; 0 when none has.
    int getFirstFrameIndex();
    int getLastFrameIndex();

    virtual void updateActionToTime(float time);
    virtual void playNodeAction();
    virtual void stopNodeAction();
    virtual void initWithDictionary(const rapidjson::Value& dic, CCObject* root);
    virtual bool isActionDone();
    // The bound widget, or null.
    virtual CCNode* getActionNode();

protected:
    virtual CCSpawn* buildSpawn();
    virtual void runNodeAction();
    virtual void bindFromRoot(CCObject* root);
    virtual void easeToFrame(float duration, float progress, ActionFrame* srcFrame, ActionFrame* destFrame);

private:
    void bind(ui::Widget* widget);

    float m_fUnitTime = 0.1f;
    int m_nActionTag = 0;
    // Timelines bound by action tag must not keep the widget alive.
    CCWeakPtr<ui::Widget> m_pWidget;
    CCSpawn* m_pSpawn = nullptr;
    CCSequence* m_pRunSequence = nullptr;
    CCArray* m_pFrameLists = nullptr; // one CCArray of frames per frame type
};

} // namespace extension
} // namespace engine

#endif
