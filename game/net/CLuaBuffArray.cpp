/*
 * Keeps a private copy of a byte block, replaced whole by each init and read back as signed values
 * or text.
 */
#include "net/CLuaBuffArray.h"

#include <cstring>

void CLuaBuffArray::init(const void* bytes, int length) {
    std::vector<uint8_t>().swap(m_bytes);
    if (!bytes || length < 0) {
        return;
    }
    size_t n = length == 0 ? std::strlen(static_cast<const char*>(bytes)) : size_t(length);
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    m_bytes.assign(in, in + n);
}

int CLuaBuffArray::at(int index) const {
    if (index < 0 || index >= size()) {
        return -1;
    }
    // A byte 0xFF also gives -1, so a caller must compare the index with size() to tell them
    // apart.
    return int(static_cast<int8_t>(m_bytes[size_t(index)]));
}

std::string CLuaBuffArray::data() const {
    const char* p = reinterpret_cast<const char*>(m_bytes.data());
    size_t n = 0;
    while (n < m_bytes.size() && p[n] != '\0') {
        ++n;
    }
    return n ? std::string(p, n) : std::string();
}
