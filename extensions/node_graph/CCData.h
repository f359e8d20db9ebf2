#ifndef EXTENSIONS_NODE_GRAPH_CCDATA_H
#define EXTENSIONS_NODE_GRAPH_CCDATA_H

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// An owned copy of a byte buffer; the caller keeps and frees its own.
class CCData : public CCObject {
public:
    CCData(const unsigned char* pBytes, unsigned long nSize);
    ~CCData() override;
    CCData(const CCData&) = delete;
    CCData& operator=(const CCData&) = delete;

    unsigned char* getBytes() const { return m_pBytes; }
    unsigned long getSize() const { return m_nSize; }

private:
    unsigned char* m_pBytes;
    unsigned long m_nSize;
};

} // namespace extension
} // namespace engine

#endif
