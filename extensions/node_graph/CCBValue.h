#ifndef EXTENSIONS_NODE_GRAPH_CCBVALUE_H
#define EXTENSIONS_NODE_GRAPH_CCBVALUE_H

#include <string>

#include "ccTypes.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

enum CCBValueType { kIntValue = 0, kFloatValue, kBoolValue, kUnsignedCharValue, kStringValue };

// One boxed value of a document. The accessors read the same 32 bits whatever the tag says.
class CCBValue : public CCObject {
public:
    static CCBValue* create(int nValue);
    static CCBValue* create(float fValue);
    static CCBValue* create(bool bValue);
    static CCBValue* create(unsigned char byte);
    static CCBValue* create(const char* pStr);

    int getIntValue() const { return m_value.nValue; }
    float getFloatValue() const { return m_value.fValue; }
    bool getBoolValue() const { return m_value.nValue == 1; }
    unsigned char getByteValue() const { return static_cast<unsigned char>(m_value.nValue & 0xFF); }
    // For assigners that take string custom properties.
    const char* getStringValue() const { return m_strValue.c_str(); }
    int getType() const { return m_nType; }

private:
    union {
        int nValue;
        float fValue;
    } m_value{0};
    std::string m_strValue;
    int m_nType = kIntValue;
};

// One colour as an object, for keyframes and base values.
class ccColor3BWapper : public CCObject {
public:
    static ccColor3BWapper* create(const ccColor3B& color);
    const ccColor3B& getColor() const { return m_color; }

private:
    ccColor3B m_color{0, 0, 0};
};

} // namespace extension
} // namespace engine

#endif
