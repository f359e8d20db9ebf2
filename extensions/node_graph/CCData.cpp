/*
 * Copies the caller's bytes into a heap buffer that is freed with the object.
 */
#include "extensions/node_graph/CCData.h"

#include <cstring>

namespace engine {
namespace extension {

// A zero size still allocates one byte, so getBytes is non-null while getSize reports 0.
CCData::CCData(const unsigned char* pBytes, unsigned long nSize)
    : m_pBytes(new unsigned char[nSize > 0 ? nSize : 1]), m_nSize(nSize) {
    if (pBytes && nSize > 0)
        std::memcpy(m_pBytes, pBytes, nSize);
}

CCData::~CCData() {
    delete[] m_pBytes;
}

} // namespace extension
} // namespace engine
