/*
 * Creates autoreleased bool boxes and sends visitors to the visit overload for bools.
 */
#include "cocoa/CCBool.h"

#include "cocoa/CCDataVisitor.h"

namespace engine {

CCBool* CCBool::create(bool v) {
    CCBool* pRet = new CCBool(v);
    pRet->autorelease();
    return pRet;
}

void CCBool::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace engine
