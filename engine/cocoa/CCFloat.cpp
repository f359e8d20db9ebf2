/*
 * Boxes a float in an autoreleased object and presents it to visitors as a CCFloat.
 */
#include "cocoa/CCFloat.h"

#include "cocoa/CCDataVisitor.h"

namespace engine {

CCFloat* CCFloat::create(float v) {
    CCFloat* pRet = new CCFloat(v);
    pRet->autorelease();
    return pRet;
}

void CCFloat::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace engine
