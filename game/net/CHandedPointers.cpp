/*
 * Keeps two records of pointers and their type names: a table for those added until removed, and a
 * stack for those tied to a scope. Contains searches the stack from its innermost entry, then the
 * table. Remove clears a pointer from both.
 */
#include "net/CHandedPointers.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {
std::unordered_map<const void*, std::string>& table() {
    static std::unordered_map<const void*, std::string> handed;
    return handed;
}

// The scoped hand-outs, innermost last; a removed one keeps its place with a null pointer.
struct Scoped {
    const void* pointer;
    const char* typeName;
};
std::vector<Scoped>& scoped() {
    static std::vector<Scoped> stack;
    return stack;
}
} // namespace

void CHandedPointers::Add(const void* pointer, const char* typeName) {
    if (pointer && typeName) {
        table()[pointer] = typeName;
    }
}

void CHandedPointers::Remove(const void* pointer) {
    if (!pointer) {
        return;
    }
    table().erase(pointer);
    for (Scoped& entry : scoped()) {
        if (entry.pointer == pointer) {
            entry.pointer = nullptr;
        }
    }
}

bool CHandedPointers::Contains(const void* pointer, const char* typeName) {
    if (!pointer || !typeName) {
        return false;
    }
    const std::vector<Scoped>& stack = scoped();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->pointer == pointer) {
            // The innermost entry for the address decides alone: on another type, neither outer
            // entries nor the table are tried.
            return it->typeName == typeName || std::strcmp(it->typeName, typeName) == 0;
        }
    }
    const auto& handed = table();
    if (handed.empty()) {
        return false;
    }
    auto it = handed.find(pointer);
    return it != handed.end() && it->second == typeName;
}

void CHandedPointers::Push(const void* pointer, const char* typeName) {
    // A null pointer or type still takes an entry, so the scope's Pop removes its own and not an
    // outer one.
    scoped().push_back(Scoped{pointer && typeName ? pointer : nullptr, typeName});
}

void CHandedPointers::Pop() {
    std::vector<Scoped>& stack = scoped();
    if (!stack.empty()) {
        stack.pop_back();
    }
}
