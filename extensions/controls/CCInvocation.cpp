/*
 * Creates autoreleased target-action pairs and fires them: invoke calls the stored handler with
 * the sender and the registered event, or does nothing if target or action is null.
 */
#include "extensions/controls/CCInvocation.h"

namespace engine {
namespace extension {

CCInvocation* CCInvocation::create(CCObject* target, SEL_CCControlHandler action,
                                   CCControlEvent controlEvent) {
    CCInvocation* invocation = new CCInvocation(target, action, controlEvent);
    invocation->autorelease();
    return invocation;
}

void CCInvocation::invoke(CCObject* sender) {
    if (m_target && m_action) {
        (m_target->*m_action)(sender, m_controlEvent);
    }
}

} // namespace extension
} // namespace engine
