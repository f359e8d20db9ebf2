#ifndef ENGINE_PLATFORM_CCTYPEINFO_H
#define ENGINE_PLATFORM_CCTYPEINFO_H

namespace engine {

// Classes that report a type id computed from their type name.
class TypeInfo {
public:
    virtual unsigned int getClassTypeInfo() = 0;
    virtual ~TypeInfo() = default;
};

// The engine's type-id hash: from 0, for each byte id = (id * 16777619) ^ toupper(byte), 32-bit.
inline unsigned int ccTypeIdHash(const char* typeName) {
    unsigned int id = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(typeName); *p; ++p) {
        const unsigned int c = (*p >= 'a' && *p <= 'z') ? *p - 'a' + 'A' : *p;
        id = (id * 16777619u) ^ c;
    }
    return id;
}

} // namespace engine

#endif
