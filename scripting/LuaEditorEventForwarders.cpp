#include "LuaEditorEventForwarders.h"

#include "CCLuaEngine.h"
#include "armature/CCArmature.h"
#include "armature/CCBone.h"

namespace engine {

namespace {

void releaseHandler(int handler) {
    if (!handler)
        return;
    if (CCLuaEngine* engine = CCLuaEngine::installedEngine())
        engine->releaseScriptHandler(handler);
}

// Calls handler with what push leaves on the engine's script stack, keeping self and subject (may be
// null) alive until the call is over; the stack is left empty.
template <class Push>
void callHandler(CCObject* self, CCObject* subject, int handler, int numArgs, Push push) {
    CCLuaEngine* engine = CCLuaEngine::installedEngine();
    if (!handler || !engine)
        return;
    self->retain();
    CC_SAFE_RETAIN(subject);
    CCLuaStack* stack = engine->getLuaStack();
    push(stack);
    stack->executeHandler(handler, numArgs);
    CC_SAFE_RELEASE(subject);
    self->release();
}

} // namespace

LuaWidgetEventForwarder* LuaWidgetEventForwarder::create(int handler) {
    auto* forwarder = new LuaWidgetEventForwarder(handler);
    forwarder->autorelease();
    return forwarder;
}

LuaWidgetEventForwarder::~LuaWidgetEventForwarder() {
    releaseHandler(m_handler);
}

void LuaWidgetEventForwarder::forward(CCObject* sender, int type) {
    callHandler(this, sender, m_handler, 2, [&](CCLuaStack* stack) {
        stack->pushEngineObject(sender, "CCObject");
        stack->pushInteger(type);
    });
}

void LuaWidgetEventForwarder::onTouchEvent(CCObject* sender, ui::TouchEventType type) {
    forward(sender, type);
}

void LuaWidgetEventForwarder::onCheckBoxEvent(CCObject* sender, ui::CheckBoxEventType type) {
    forward(sender, type);
}

void LuaWidgetEventForwarder::onSliderEvent(CCObject* sender, ui::SliderEventType type) {
    forward(sender, type);
}

void LuaWidgetEventForwarder::onTextFieldEvent(CCObject* sender, ui::TextFieldEventType type) {
    forward(sender, type);
}

void LuaWidgetEventForwarder::onPageViewEvent(CCObject* sender, ui::PageViewEventType type) {
    forward(sender, type);
}

void LuaWidgetEventForwarder::onScrollViewEvent(CCObject* sender, ui::ScrollviewEventType type) {
    forward(sender, type);
}

void LuaWidgetEventForwarder::onListViewEvent(CCObject* sender, ui::ListViewEventType type) {
    forward(sender, type);
}

LuaArmatureEventForwarder* LuaArmatureEventForwarder::create(int handler) {
    auto* forwarder = new LuaArmatureEventForwarder(handler);
    forwarder->autorelease();
    return forwarder;
}

LuaArmatureEventForwarder::~LuaArmatureEventForwarder() {
    releaseHandler(m_handler);
}

void LuaArmatureEventForwarder::onMovementEvent(extension::CCArmature* armature,
                                                extension::CCMovementEventKind kind, const char* movementId) {
    callHandler(this, armature, m_handler, 3, [&](CCLuaStack* stack) {
        stack->pushEngineObject(armature, "CCArmature");
        stack->pushInteger(kind);
        stack->pushText(movementId);
    });
}

void LuaArmatureEventForwarder::onFrameEvent(extension::CCBone* bone, const char* eventName,
                                             int originFrameIndex, int currentFrameIndex) {
    callHandler(this, bone, m_handler, 4, [&](CCLuaStack* stack) {
        stack->pushEngineObject(bone, "CCBone");
        stack->pushText(eventName);
        stack->pushInteger(originFrameIndex);
        stack->pushInteger(currentFrameIndex);
    });
}

void LuaArmatureEventForwarder::onAsyncLoadProgress(float progress) {
    // The only report of its load: the id is taken out first, so that it is released once the call is
    // over however long the loader keeps this forwarder.
    const int handler = m_handler;
    m_handler = 0;
    callHandler(this, nullptr, handler, 1, [&](CCLuaStack* stack) { stack->pushNumber(progress); });
    releaseHandler(handler);
}

} // namespace engine
