/*
 * Passes widget and armature events on to one script handler per forwarder. Each event hands
 * callHandler a function that pushes the arguments in the order the script receives them;
 * callHandler skips the call when the id is 0 or no engine is installed. The id goes back through
 * releaseHandler, in the destructor or, for a load, right after its report.
 */
#include "LuaEditorEventForwarders.h"

#include "CCLuaEngine.h"
#include "armature/CCArmature.h"
#include "armature/CCBone.h"
#include "cocoa/CCRetainPtr.h"

namespace engine {

namespace {

void releaseHandler(int handler) {
    if (!handler)
        return;
    // A forwarder can be destroyed while no engine is installed; then there is nothing to give the
    // id back to.
    if (CCLuaEngine* engine = CCLuaEngine::installedEngine())
        engine->releaseScriptHandler(handler);
}

// Calls handler with what push pushes, inside the stack's protected call, keeping self and subject
// (may be null) alive until the call is over; the stack is left empty.
template <class Push> void callHandler(CCObject* self, CCObject* subject, int handler, Push push) {
    CCLuaEngine* engine = CCLuaEngine::installedEngine();
    if (!handler || !engine)
        return;
    // If the script drops the last other reference to the forwarder, its destructor waits until
    // these locals go, so the handler is not released while it runs. The forwarder may be gone
    // when this function returns, so callers must not touch members afterwards.
    const CCRetainPtr<CCObject> holdSelf(self);
    const CCRetainPtr<CCObject> holdSubject(subject);
    engine->getLuaStack()->callHandler(handler, push);
}

} // namespace

LuaStudioEventListener* LuaStudioEventListener::create(int handler) {
    auto* forwarder = new LuaStudioEventListener(handler);
    // The caller must retain the forwarder to keep it past the current autorelease pool.
    forwarder->autorelease();
    return forwarder;
}

LuaStudioEventListener::~LuaStudioEventListener() {
    releaseHandler(m_handler);
}

void LuaStudioEventListener::forward(CCObject* sender, int type) {
    callHandler(this, sender, m_handler, [&](CCLuaStack* stack) {
        stack->pushEngineObject(sender, "CCObject");
        stack->pushInteger(type);
    });
}

void LuaStudioEventListener::onTouchEvent(CCObject* sender, ui::TouchEventType type) {
    forward(sender, type);
}

void LuaStudioEventListener::onCheckBoxEvent(CCObject* sender, ui::CheckBoxEventType type) {
    forward(sender, type);
}

void LuaStudioEventListener::onSliderEvent(CCObject* sender, ui::SliderEventType type) {
    forward(sender, type);
}

void LuaStudioEventListener::onTextFieldEvent(CCObject* sender, ui::TextFieldEventType type) {
    forward(sender, type);
}

void LuaStudioEventListener::onPageViewEvent(CCObject* sender, ui::PageViewEventType type) {
    forward(sender, type);
}

void LuaStudioEventListener::onScrollViewEvent(CCObject* sender, ui::ScrollviewEventType type) {
    forward(sender, type);
}

void LuaStudioEventListener::onListViewEvent(CCObject* sender, ui::ListViewEventType type) {
    forward(sender, type);
}

LuaArmatureWrapper* LuaArmatureWrapper::create(int handler) {
    auto* forwarder = new LuaArmatureWrapper(handler);
    forwarder->autorelease();
    return forwarder;
}

LuaArmatureWrapper::~LuaArmatureWrapper() {
    releaseHandler(m_handler);
}

void LuaArmatureWrapper::onMovementEvent(extension::CCArmature* armature, extension::CCMovementEventKind kind,
                                         const char* movementId) {
    callHandler(this, armature, m_handler, [&](CCLuaStack* stack) {
        stack->pushEngineObject(armature, "CCArmature");
        stack->pushInteger(kind);
        stack->pushText(movementId);
    });
}

void LuaArmatureWrapper::onFrameEvent(extension::CCBone* bone, const char* eventName, int originFrameIndex,
                                      int currentFrameIndex) {
    callHandler(this, bone, m_handler, [&](CCLuaStack* stack) {
        stack->pushEngineObject(bone, "CCBone");
        stack->pushText(eventName);
        stack->pushInteger(originFrameIndex);
        stack->pushInteger(currentFrameIndex);
    });
}

void LuaArmatureWrapper::onAsyncLoadProgress(float progress) {
    // The only report of its load: the id is taken out first, so that it is released once the call is
    // over however long the loader keeps this forwarder.
    const int handler = m_handler;
    // With the member at 0, neither a second report nor the destructor can use or release this id
    // again.
    m_handler = 0;
    callHandler(this, nullptr, handler, [&](CCLuaStack* stack) { stack->pushNumber(progress); });
    // Works on the local alone, because this object may have been destroyed when callHandler let
    // go of it.
    releaseHandler(handler);
}

} // namespace engine
