/*
 * Boxes an int in an autoreleased object and presents it to visitors as a CCInteger.
 */
#include "cocoa/CCInteger.h"

#include "cocoa/CCDataVisitor.h"

namespace engine {

CCInteger* CCInteger::create(int v) {
    CCInteger* pRet = new CCInteger(v);
    pRet->autorelease();
    return pRet;
}

void CCInteger::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace engine
