#include "net/CHandedPointers.h"

#include <unordered_map>

namespace {
std::unordered_map<const void*, std::string>& table() {
    static std::unordered_map<const void*, std::string> handed;
    return handed;
}
} // namespace

void CHandedPointers::Add(const void* pointer, const char* typeName) {
    if (pointer && typeName) {
        table()[pointer] = typeName;
    }
}

void CHandedPointers::Remove(const void* pointer) {
    table().erase(pointer);
}

bool CHandedPointers::Contains(const void* pointer, const char* typeName) {
    if (!pointer || !typeName) {
        return false;
    }
    auto it = table().find(pointer);
    return it != table().end() && it->second == typeName;
}
