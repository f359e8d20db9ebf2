#ifndef ENGINE_COCOA_CCSTRING_H
#define ENGINE_COCOA_CCSTRING_H

#include <cstdarg>
#include <string>

#include "cocoa/CCObject.h"

namespace engine {

// Largest text that formatting produces, plus its terminating zero.
constexpr int kMaxStringLen = 1024 * 100;

// The engine's reference-counted text.
class CCString : public CCObject {
public:
    // The characters; may hold zero bytes when built from a std::string.
    std::string m_sString;

    CCString();
    explicit CCString(const char* str);
    explicit CCString(const std::string& str);
    ~CCString() override;

    static CCString* create(const std::string& str);
    // Texts longer than kMaxStringLen - 1 characters are cut; never null.
    static CCString* createWithFormat(const char* format, ...) CC_FORMAT_PRINTF(1, 2);
    // The bytes up to the first zero byte (all of them when there is none); null for null data.
    static CCString* createWithData(const unsigned char* pData, unsigned long nLen);
    // The whole file as text; null when it cannot be read.
    static CCString* createWithContentsOfFile(const char* pszFileName);

    bool initWithFormat(const char* format, ...) CC_FORMAT_PRINTF(2, 3);
    bool initWithFormatArgs(const char* format, va_list ap) CC_FORMAT_PRINTF(2, 0);

    const char* getCString() const { return m_sString.c_str(); }
    unsigned int length() const { return static_cast<unsigned int>(m_sString.length()); }
    int compare(const char* str) const;

    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;

    CCObject* copyWithZone(CCZone* pZone) override;
    bool isEqual(const CCObject* pObject) override;
    void acceptVisitor(CCDataVisitor& visitor) override;
};

} // namespace engine

#endif
