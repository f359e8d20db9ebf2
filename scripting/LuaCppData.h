#ifndef SCRIPTING_LUA_CPP_DATA_H
#define SCRIPTING_LUA_CPP_DATA_H

#include <cstddef>
#include <cstdint>

struct lua_State;

namespace engine {

class CCLuaStack;

// One argument or result of a native call into scripts: a pointer (light user data to scripts), a
// 64-bit integer, or a byte string (short ones inline, long ones in an owned copy of any length).
// Copies are deep.
class LuaCppArg {
public:
    enum Tag : std::uint8_t { kTagPointer = 2, kTagInt64 = 3, kTagString = 4 };
    static constexpr std::size_t kInlineCapacity = 256;

    // Tag 3, value 0.
    LuaCppArg();
    ~LuaCppArg();
    LuaCppArg(const LuaCppArg& other);
    LuaCppArg& operator=(const LuaCppArg& other);
    LuaCppArg(LuaCppArg&& other) noexcept;
    LuaCppArg& operator=(LuaCppArg&& other) noexcept;

    void SetPointer(void* pointer);
    void SetInt64(std::int64_t value);
    // A NUL-terminated text; null makes an empty string.
    void SetString(const char* text);
    // Exactly length bytes (NULs included); null makes an empty string.
    void SetString(const char* bytes, std::size_t length);

    std::uint8_t GetTag() const { return m_tag; }
    void* GetPointer() const { return m_tag == kTagPointer ? m_pointer : nullptr; }
    std::int64_t GetInt64() const { return m_tag == kTagInt64 ? m_int : 0; }
    // The bytes of a string, NUL-terminated; "" for other tags.
    const char* GetString() const;
    std::size_t GetStringLength() const { return m_tag == kTagString ? m_length : 0; }
    bool IsInline() const { return m_tag == kTagString && !m_heap; }

private:
    void reset();
    void copyFrom(const LuaCppArg& other);

    std::uint8_t m_tag = kTagInt64;
    std::size_t m_length = 0;
    void* m_pointer = nullptr;
    std::int64_t m_int = 0;
    char* m_heap = nullptr; // owned copy of length + 1 bytes for long strings
    char m_inline[kInlineCapacity] = {0};
};

// Calls global script functions by name with typed arguments and typed results, on the script
// state of the default engine's stack, each inside one protected call of the stack (the look-up, the
// pushes, the call and the reading of the results). Failures are false; a script error never reaches
// the caller and goes to "__G__TRACKBACK__" as a handler's error does. Main thread only (or with it
// blocked).
class LuaCppData {
public:
    static LuaCppData* getInstance();
    virtual ~LuaCppData() = default;

    // Compiles and runs a chunk of script text held in memory; false for null, a length below 1, a
    // compile error or a run error.
    virtual bool RunBuffer(const char* buffer, long length);

    // Calls the global function with the arguments in order and stores up to resultCount results.
    // False when it is not a function, the call fails, or a result is neither a string, a light user
    // datum (read as a text address) nor a number; results read before that stay stored.
    virtual bool CallLuaFunction(const char* functionName, const LuaCppArg* args, int argCount,
                                 LuaCppArg* results, int resultCount);

    // The state these calls run on: the default engine's, or null once a script asked to exit.
    static lua_State* ScriptState();
    // The stack of that state, or null as ScriptState is.
    static CCLuaStack* ScriptStack();

private:
    LuaCppData() = default;
};

} // namespace engine

#endif
