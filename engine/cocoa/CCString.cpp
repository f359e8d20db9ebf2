/*
 * Wraps a std::string as a reference-counted object with factories, formatting and conversions to
 * numbers and booleans. The static factories go through create, which hands the new object's first
 * reference to the autorelease pool, while copyWithZone returns a reference the caller owns. File
 * contents pass through createWithData, and both formatting entry points share initWithFormatArgs.
 */
#include "cocoa/CCString.h"

#include <cstdlib>
#include <cstring>

#include "cocoa/CCDataVisitor.h"
#include "platform/CCFileUtils.h"
#include "support/ccUtils.h"

namespace engine {

CCString::CCString() : m_sString("") {}

CCString::CCString(const char* str) : m_sString(str ? str : "") {}

CCString::CCString(const std::string& str) : m_sString(str) {}

CCString::~CCString() {
    m_sString.clear();
}

CCString* CCString::create(const std::string& str) {
    CCString* pRet = new CCString(str);
    pRet->autorelease();
    return pRet;
}

CCString* CCString::createWithFormat(const char* format, ...) {
    // Stays an empty string when formatting fails, since the result of initWithFormatArgs is not
    // checked here.
    CCString* pRet = CCString::create("");
    va_list ap;
    va_start(ap, format);
    pRet->initWithFormatArgs(format, ap);
    va_end(ap);
    return pRet;
}

CCString* CCString::createWithData(const unsigned char* pData, unsigned long nLen) {
    if (!pData) {
        return nullptr;
    }
    // The text ends at the first zero byte inside the data.
    const void* zero = nLen ? std::memchr(pData, 0, nLen) : nullptr;
    // For the five bytes a, b, 0, c, d the zero is at offset 2, so the text is ab; without a zero
    // all nLen bytes are kept.
    size_t used = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - pData) : nLen;
    return CCString::create(std::string(reinterpret_cast<const char*>(pData), used));
}

CCString* CCString::createWithContentsOfFile(const char* pszFileName) {
    if (!pszFileName) {
        return nullptr;
    }
    unsigned long size = 0;
    unsigned char* pData = CCFileUtils::sharedFileUtils()->getFileData(pszFileName, "rb", &size);
    CCString* pRet = createWithData(pData, size);
    // The text has been copied out by now, so the buffer can go; a null buffer gave a null result,
    // and delete[] ignores it.
    delete[] pData;
    return pRet;
}

bool CCString::initWithFormat(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    bool ok = initWithFormatArgs(format, ap);
    va_end(ap);
    return ok;
}

bool CCString::initWithFormatArgs(const char* format, va_list ap) {
    if (!format) {
        return false;
    }
    char* pBuf = static_cast<char*>(std::malloc(kMaxStringLen));
    if (!pBuf) {
        return false;
    }
    pBuf[0] = '\0';
    // Longer output is cut to kMaxStringLen - 1 characters plus the terminator, and the method
    // still returns true.
    std::vsnprintf(pBuf, kMaxStringLen, format, ap);
    m_sString = pBuf;
    std::free(pBuf);
    return true;
}

int CCString::compare(const char* str) const {
    return std::strcmp(getCString(), str ? str : "");
}

int CCString::intValue() const {
    // The 32-bit pattern scripts read from files (a flipped gid, a mask), held past that range.
    return ccParseWord32<int>(m_sString.c_str(), 0);
}

unsigned int CCString::uintValue() const {
    return ccParseWord32<unsigned int>(m_sString.c_str(), 0u);
}

float CCString::floatValue() const {
    if (m_sString.empty()) {
        return 0.0f;
    }
    return static_cast<float>(std::atof(m_sString.c_str()));
}

double CCString::doubleValue() const {
    if (m_sString.empty()) {
        return 0.0;
    }
    return std::atof(m_sString.c_str());
}

bool CCString::boolValue() const {
    if (m_sString.empty()) {
        return false;
    }
    // The match is exact and case-sensitive, so 00, False and no all count as true.
    return !(m_sString == "0" || m_sString == "false");
}

CCObject* CCString::copyWithZone(CCZone* pZone) {
    CC_UNUSED_PARAM(pZone);
    return new CCString(m_sString.c_str());
}

bool CCString::isEqual(const CCObject* pObject) {
    const CCString* pStr = dynamic_cast<const CCString*>(pObject);
    return pStr && m_sString == pStr->m_sString;
}

void CCString::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace engine
