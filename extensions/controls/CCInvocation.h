#ifndef EXTENSIONS_CONTROLS_CCINVOCATION_H
#define EXTENSIONS_CONTROLS_CCINVOCATION_H

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// A bit mask of control events; each event is one bit.
typedef unsigned int CCControlEvent;

typedef void (CCObject::*SEL_CCControlHandler)(CCObject*, CCControlEvent);
#define cccontrol_selector(_SELECTOR) (::engine::extension::SEL_CCControlHandler)(&_SELECTOR)

// One target-action pair registered for one control event. The target is not retained.
class CCInvocation : public CCObject {
public:
    CCInvocation(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent)
        : m_action(action), m_target(target), m_controlEvent(controlEvent) {}

    static CCInvocation* create(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);

    void invoke(CCObject* sender);

    SEL_CCControlHandler getAction() const { return m_action; }
    CCObject* getTarget() const { return m_target; }
    CCControlEvent getControlEvent() const { return m_controlEvent; }

private:
    SEL_CCControlHandler m_action;
    CCObject* m_target;
    CCControlEvent m_controlEvent;
};

} // namespace extension
} // namespace engine

#endif
