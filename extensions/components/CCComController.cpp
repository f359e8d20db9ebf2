/*
 * Ties input registrations to the component's life: onExit() and the destructor both withdraw
 * them, and a repeated call finds the switches off and does nothing.
 */
#include "components/CCComController.h"

namespace engine {
namespace extension {

CCComController::CCComController() {
    m_strName = "CCComController";
}

CCComController::~CCComController() {
    unregisterInput();
}

CCComController* CCComController::create() {
    auto* made = new CCComController();
    made->init();
    made->autorelease();
    return made;
}

CCObject* CCComController::createInstance() {
    return create();
}

bool CCComController::init() {
    return true;
}

void CCComController::onExit() {
    unregisterInput();
}

bool CCComController::serialize(void*) {
    // Reads nothing from the JSON entry, so null is accepted too.
    return true;
}

} // namespace extension
} // namespace engine
