/*
 * Carries typed values into global script functions and back. A LuaCppArg holds one tagged value,
 * and each setter replaces what was held; text shorter than kInlineCapacity sits in the record,
 * longer text in a heap block, and a null m_heap marks the inline case. RunBuffer and
 * CallLuaFunction check their arguments, fetch the stack through ScriptStack and work inside
 * callProtected, where a local flag set as the last step tells a finished run from an early
 * return.
 */
#include "LuaCppData.h"

#include <cmath>
#include <cstring>
#include <new>

#include "CCLuaEngine.h"

namespace engine {

// ---- LuaCppArg ----

LuaCppArg::LuaCppArg() = default;

LuaCppArg::~LuaCppArg() {
    reset();
}

LuaCppArg::LuaCppArg(const LuaCppArg& other) {
    copyFrom(other);
}

LuaCppArg& LuaCppArg::operator=(const LuaCppArg& other) {
    if (this != &other) {
        reset();
        copyFrom(other);
    }
    return *this;
}

LuaCppArg::LuaCppArg(LuaCppArg&& other) noexcept {
    std::memcpy(m_inline, other.m_inline, sizeof m_inline);
    m_tag = other.m_tag;
    m_length = other.m_length;
    m_pointer = other.m_pointer;
    m_int = other.m_int;
    m_heap = other.m_heap;
    // Cleared before reset, which would otherwise delete the buffer just taken over.
    other.m_heap = nullptr;
    other.reset();
}

LuaCppArg& LuaCppArg::operator=(LuaCppArg&& other) noexcept {
    if (this != &other) {
        reset();
        std::memcpy(m_inline, other.m_inline, sizeof m_inline);
        m_tag = other.m_tag;
        m_length = other.m_length;
        m_pointer = other.m_pointer;
        m_int = other.m_int;
        m_heap = other.m_heap;
        other.m_heap = nullptr;
        other.reset();
    }
    return *this;
}

void LuaCppArg::reset() {
    delete[] m_heap;
    m_heap = nullptr;
    m_tag = kTagInt64;
    m_int = 0;
    m_pointer = nullptr;
    m_length = 0;
    m_inline[0] = '\0';
}

void LuaCppArg::copyFrom(const LuaCppArg& other) {
    switch (other.m_tag) {
    case kTagPointer:
        SetPointer(other.m_pointer);
        break;
    case kTagString:
        // SetString chooses inline or heap storage anew and makes its own copy, so the two records
        // never share a buffer.
        SetString(other.GetString(), other.m_length);
        break;
    default:
        SetInt64(other.m_int);
        break;
    }
}

void LuaCppArg::SetPointer(void* pointer) {
    reset();
    m_tag = kTagPointer;
    m_pointer = pointer;
}

void LuaCppArg::SetInt64(std::int64_t value) {
    reset();
    m_tag = kTagInt64;
    m_int = value;
}

void LuaCppArg::SetString(const char* text) {
    SetString(text, text ? std::strlen(text) : 0);
}

void LuaCppArg::SetString(const char* bytes, std::size_t length) {
    if (!bytes)
        length = 0;
    // The closing NUL needs a byte: 255 bytes still fit the 256 of m_inline, while 256 go to a
    // block of 257.
    if (length < kInlineCapacity) {
        // Copy first: the source may be this record's own buffer.
        char tmp[kInlineCapacity];
        if (length)
            std::memcpy(tmp, bytes, length);
        reset();
        std::memcpy(m_inline, tmp, length);
        m_inline[length] = '\0';
    } else {
        char* copy = new char[length + 1];
        std::memcpy(copy, bytes, length);
        copy[length] = '\0';
        // The old block is deleted only now, since bytes may point into it.
        reset();
        m_heap = copy;
    }
    m_tag = kTagString;
    m_length = length;
}

const char* LuaCppArg::GetString() const {
    if (m_tag != kTagString)
        return "";
    return m_heap ? m_heap : m_inline;
}

// ---- LuaCppData ----

namespace {

// A script number as a 64-bit integer, truncated toward zero; NaN gives 0 and the rest saturate,
// so every double has a defined result.
std::int64_t numberToInt64(double n) {
    if (std::isnan(n))
        return 0;
    // INT64_MAX has no exact double and the next one up is 2^63, hence >= here. -2^63 does fit, so
    // the lower test is a strict <.
    if (n >= 9223372036854775808.0)
        return INT64_MAX;
    if (n < -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<std::int64_t>(n);
}

} // namespace

// Null too once a script asked to exit: no script runs after that.
CCLuaStack* LuaCppData::ScriptStack() {
    CCLuaEngine* engine = CCLuaEngine::defaultEngine();
    CCLuaStack* stack = engine ? engine->getLuaStack() : nullptr;
    return stack && stack->getLuaState() && !stack->isExitRequested() ? stack : nullptr;
}

lua_State* LuaCppData::ScriptState() {
    CCLuaStack* stack = ScriptStack();
    return stack ? stack->getLuaState() : nullptr;
}

LuaCppData* LuaCppData::getInstance() {
    static LuaCppData* instance = new LuaCppData();
    return instance;
}

bool LuaCppData::RunBuffer(const char* buffer, long length) {
    // A negative length must stop here, as the cast to size_t below would turn -1 into a huge
    // size.
    if (!buffer || length < 1)
        return false;
    CCLuaStack* stack = ScriptStack();
    if (!stack)
        return false;
    bool ran = false;
    // A chunk that does not compile runs nothing and is not reported.
    const bool ok = stack->callProtected([buffer, length, &ran](lua_State* L) {
        // Mode "t" accepts source text and refuses precompiled chunks. A failed load returns
        // normally from the callback, so callProtected can still succeed; ran tells that case
        // apart.
        if (luaL_loadbufferx(L, buffer, static_cast<size_t>(length), "=bc__MemoryLua__12587", "t") != 0)
            return;
        lua_call(L, 0, 0);
        ran = true;
    });
    return ok && ran;
}

bool LuaCppData::CallLuaFunction(const char* functionName, const LuaCppArg* args, int argCount,
                                 LuaCppArg* results, int resultCount) {
    if (!functionName || argCount < 0 || resultCount < 0)
        return false;
    if ((argCount > 0 && !args) || (resultCount > 0 && !results))
        return false;
    CCLuaStack* stack = ScriptStack();
    if (!stack)
        return false;
    bool ok = false;
    const bool called = stack->callProtected([&](lua_State* L) {
        lua_getglobal(L, functionName);
        // The function is already on the stack, so the room asked for is the larger of arguments
        // and results, plus one: 2 arguments and 5 results ask for 6 slots.
        if (!lua_isfunction(L, -1) ||
            !lua_checkstack(L, (argCount > resultCount ? argCount : resultCount) + 1))
            return;
        for (int i = 0; i < argCount; ++i) {
            const LuaCppArg& arg = args[i];
            switch (arg.GetTag()) {
            case LuaCppArg::kTagPointer:
                lua_pushlightuserdata(L, arg.GetPointer());
                break;
            case LuaCppArg::kTagInt64:
                lua_pushnumber(L, static_cast<lua_Number>(arg.GetInt64()));
                break;
            case LuaCppArg::kTagString:
                lua_pushlstring(L, arg.GetString(), arg.GetStringLength());
                break;
            default:
                return;
            }
        }
        lua_call(L, argCount, resultCount);
        for (int i = 0; i < resultCount; ++i) {
            // lua_call has removed the function and its arguments, so the results start at index
            // 1; this relies on the callback starting with an empty stack.
            const int index = 1 + i;
            // lua_type does not convert, so a returned "12" is stored as text, not as a number. If
            // a function returns one value for a resultCount of 2, the second place holds nil and
            // reaches the default case: the call gives false with results[0] filled.
            switch (lua_type(L, index)) {
            case LUA_TSTRING: {
                size_t len = 0;
                const char* s = lua_tolstring(L, index, &len);
                results[i].SetString(s, len);
                break;
            }
            case LUA_TLIGHTUSERDATA:
                results[i].SetString(static_cast<const char*>(lua_touserdata(L, index)));
                break;
            case LUA_TNUMBER:
                results[i].SetInt64(numberToInt64(lua_tonumber(L, index)));
                break;
            default:
                return;
            }
        }
        ok = true;
    });
    return called && ok;
}

} // namespace engine
