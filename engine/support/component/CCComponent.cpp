/*
 * Gives components their default behaviour: init and serialize report success, while the enter,
 * exit and update hooks do nothing until a subclass overrides them.
 */
#include "support/component/CCComponent.h"

#include "base_nodes/CCNode.h"

namespace engine {

CCComponent::CCComponent() = default;

CCComponent::~CCComponent() = default;

void CCComponent::setOwner(CCNode* pOwner) {
    m_pOwner = pOwner;
}

// Null when init fails; otherwise the result is autoreleased, so a caller that keeps it must
// retain it.
CCComponent* CCComponent::create() {
    CCComponent* component = new CCComponent();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

bool CCComponent::init() {
    return true;
}

void CCComponent::onEnter() {}

void CCComponent::onExit() {}

void CCComponent::update(float delta) {
    CC_UNUSED_PARAM(delta);
}

bool CCComponent::serialize(void* r) {
    CC_UNUSED_PARAM(r);
    return true;
}

void CCComponent::setName(const char* pName) {
    m_strName = pName ? pName : "";
}

} // namespace engine
