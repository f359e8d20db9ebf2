/*
 * Boxes a double in an autoreleased object and presents it to visitors as a CCDouble.
 */
#include "cocoa/CCDouble.h"

#include "cocoa/CCDataVisitor.h"

namespace engine {

CCDouble* CCDouble::create(double v) {
    CCDouble* pRet = new CCDouble(v);
    pRet->autorelease();
    return pRet;
}

void CCDouble::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace engine
