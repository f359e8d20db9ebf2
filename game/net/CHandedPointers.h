#ifndef GAME_NET_CHANDEDPOINTERS_H
#define GAME_NET_CHANDEDPOINTERS_H

#include <string>

// Addresses handed to scripts as light user data, each with the type it carries, for as long as
// the object behind it is valid. A binding that takes light user data accepts only addresses found
// here, so a script can never make native code read arbitrary memory. Main thread only.
class CHandedPointers {
public:
    static void Add(const void* pointer, const char* typeName);
    static void Remove(const void* pointer);
    // True when the pointer was handed out with that type and is still valid.
    static bool Contains(const void* pointer, const char* typeName);

private:
    friend class CHandedPointerScope;
    // Scoped hand-outs nest, so they are kept apart as a stack: a message's reader is handed out
    // and taken back for every received message. The type name must outlive the scope.
    static void Push(const void* pointer, const char* typeName);
    static void Pop();
};

// Hands a pointer out for the life of a scope (a script call). The type name must outlive it.
class CHandedPointerScope {
public:
    CHandedPointerScope(const void* pointer, const char* typeName) {
        CHandedPointers::Push(pointer, typeName);
    }
    ~CHandedPointerScope() { CHandedPointers::Pop(); }
    CHandedPointerScope(const CHandedPointerScope&) = delete;
    CHandedPointerScope& operator=(const CHandedPointerScope&) = delete;
};

#endif
