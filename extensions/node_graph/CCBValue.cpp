/*
 * Boxes plain document values and colours as objects, handed back autoreleased, so a caller that
 * wants to keep one must retain it.
 */
#include "extensions/node_graph/CCBValue.h"

namespace engine {
namespace extension {

namespace {

CCBValue* boxed(CCBValue* value) {
    value->autorelease();
    return value;
}

} // namespace

CCBValue* CCBValue::create(int nValue) {
    CCBValue* ret = new CCBValue();
    ret->m_value.nValue = nValue;
    ret->m_nType = kIntValue;
    return boxed(ret);
}

CCBValue* CCBValue::create(float fValue) {
    CCBValue* ret = new CCBValue();
    ret->m_value.fValue = fValue;
    ret->m_nType = kFloatValue;
    return boxed(ret);
}

CCBValue* CCBValue::create(bool bValue) {
    CCBValue* ret = new CCBValue();
    // getBoolValue() tests for exactly 1, so true must be stored as 1 and not as some other
    // nonzero number.
    ret->m_value.nValue = bValue ? 1 : 0;
    ret->m_nType = kBoolValue;
    return boxed(ret);
}

CCBValue* CCBValue::create(unsigned char byte) {
    CCBValue* ret = new CCBValue();
    ret->m_value.nValue = byte;
    ret->m_nType = kUnsignedCharValue;
    return boxed(ret);
}

CCBValue* CCBValue::create(const char* pStr) {
    CCBValue* ret = new CCBValue();
    // The numeric part stays 0, so getIntValue() gives 0 even for the string "12".
    ret->m_strValue = pStr ? pStr : "";
    ret->m_nType = kStringValue;
    return boxed(ret);
}

ccColor3BWapper* ccColor3BWapper::create(const ccColor3B& color) {
    ccColor3BWapper* ret = new ccColor3BWapper();
    ret->m_color = color;
    ret->autorelease();
    return ret;
}

} // namespace extension
} // namespace engine
