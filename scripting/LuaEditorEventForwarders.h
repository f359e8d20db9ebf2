#ifndef SCRIPTING_LUA_EDITOR_EVENT_FORWARDERS_H
#define SCRIPTING_LUA_EDITOR_EVENT_FORWARDERS_H

#include "cocoa/CCObject.h"
#include "extensions/armature/animation/CCArmatureAnimation.h"
#include "extensions/widgets/CheckBox.h"
#include "extensions/widgets/ListView.h"
#include "extensions/widgets/PageView.h"
#include "extensions/widgets/ScrollView.h"
#include "extensions/widgets/Slider.h"
#include "extensions/widgets/TextField.h"
#include "extensions/widgets/Widget.h"

namespace engine {

// The targets through which editor widgets and armatures call script functions. Each owns one handler
// id and releases it when it dies; engine objects hold them by raw pointer, so the bindings keep them
// (keepScriptDelegate). A forwarder keeps itself and the object it reports about alive over the call,
// since the script may replace its own listener or remove what sent the event. Main thread only.

// Widget events: the handler gets (sender, event type), the type in the sending widget's numbering.
class LuaStudioEventListener : public CCObject {
public:
    // Autoreleased; takes over the handler id.
    static LuaStudioEventListener* create(int handler);
    ~LuaStudioEventListener() override;

    int getHandler() const { return m_handler; }

    // One target per widget kind, each with the kind's own event type.
    void onTouchEvent(CCObject* sender, ui::TouchEventType type);
    void onCheckBoxEvent(CCObject* sender, ui::CheckBoxEventType type);
    void onSliderEvent(CCObject* sender, ui::SliderEventType type);
    void onTextFieldEvent(CCObject* sender, ui::TextFieldEventType type);
    void onPageViewEvent(CCObject* sender, ui::PageViewEventType type);
    void onScrollViewEvent(CCObject* sender, ui::ScrollviewEventType type);
    void onListViewEvent(CCObject* sender, ui::ListViewEventType type);

private:
    explicit LuaStudioEventListener(int handler) : m_handler(handler) {}
    void forward(CCObject* sender, int type);

    int m_handler;
};

// Armature events: movements (armature, kind, movement id), frame events (bone, event name, origin
// frame, current frame), and the progress of one asynchronous file load (progress). A load reports
// once, so its handler is released right after that call.
class LuaArmatureWrapper : public CCObject {
public:
    // Autoreleased; takes over the handler id.
    static LuaArmatureWrapper* create(int handler);
    ~LuaArmatureWrapper() override;

    int getHandler() const { return m_handler; }

    void onMovementEvent(extension::CCArmature* armature, extension::CCMovementEventKind kind,
                         const char* movementId);
    void onFrameEvent(extension::CCBone* bone, const char* eventName, int originFrameIndex,
                      int currentFrameIndex);
    void onAsyncLoadProgress(float progress);

private:
    explicit LuaArmatureWrapper(int handler) : m_handler(handler) {}

    int m_handler;
};

} // namespace engine

#endif
