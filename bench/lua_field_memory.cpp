// Script heap left by code that reads records through their fields, beside the same records read
// through methods: 600 frames of 200 iterations, each making a rectangle, taking a node's bounding box,
// making a point and taking a widget's size, reading each once through its fields (rect.origin.x,
// box.size.width, point.x, size.width: the structure fields are values of their own) and once through
// methods (rect:getMinX(), box:getMaxX(), point:equals(), size:equals()). Each pattern runs in a fresh
// script state; the figure is the state's heap after two full collections. The pairs alternate which
// pattern runs first; the median of the paired ratios (fields / methods) is printed with its spread.
// Not a timed benchmark: it prints heaps only.

#include <cstdio>
#include <vector>

#include "CCLuaStack.h"
#include "cocoa/CCAutoreleasePool.h"

#include "bench/ratios.h"

using namespace engine;

namespace {

constexpr int kFrames = 600;
constexpr int kIterations = 200;
constexpr int kPairs = 5;

const char* const kSetUp = R"(
node = CCNode:create()
node:retain()
node:setContentSize(CCSize(30, 40))
widget = Widget:create()
widget:retain()
widget:setSize(CCSize(50, 60))
local zero = CCPoint(0, 0)
local noSize = CCSize(0, 0)
-- The same records each iteration, read by read(rect, box, point, size).
local function run(n, read)
    local sum = 0
    for i = 1, n do
        sum = sum + read(CCRect(i, 2, 3, 4), node:boundingBox(), ccp(i, 5), widget:getSize())
    end
    return sum
end
local function throughFields(rect, box, point, size)
    return rect.origin.x + rect.size.height + box.origin.y + box.size.width + point.x + point.y + size.width
        + size.height
end
local function throughMethods(rect, box, point, size)
    return rect:getMinX() + rect:getMaxY() + box:getMinY() + box:getMaxX() + (point:equals(zero) and 1 or 0)
        + (size:equals(noSize) and 1 or 0)
end
function fields(n) return run(n, throughFields) end
function methods(n) return run(n, throughMethods) end
)";

// The heap (in MiB) of a fresh script state after the pattern ran and two full collections; negative
// when a script failed.
double heapAfter(const char* pattern) {
    CCLuaStack* stack = CCLuaStack::create();
    stack->retain();
    lua_State* L = stack->getLuaState();
    double heap = -1;
    if (luaL_dostring(L, kSetUp) == 0) {
        bool ok = true;
        for (int frame = 0; frame < kFrames && ok; ++frame) {
            lua_getglobal(L, pattern);
            lua_pushinteger(L, kIterations);
            ok = lua_pcall(L, 1, 0, 0) == 0;
            CCPoolManager::sharedPoolManager()->pop();
        }
        if (ok) {
            lua_gc(L, LUA_GCCOLLECT, 0);
            lua_gc(L, LUA_GCCOLLECT, 0);
            heap = (lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0) / 1024.0;
        } else {
            std::fprintf(stderr, "%s: %s\n", pattern, lua_tostring(L, -1));
        }
        luaL_dostring(L, "node:release() widget:release()");
    } else {
        std::fprintf(stderr, "set-up: %s\n", lua_tostring(L, -1));
    }
    lua_settop(L, 0);
    CCPoolManager::sharedPoolManager()->pop();
    stack->release();
    return heap;
}

} // namespace

int main() {
    std::vector<double> fields, methods, ratios;
    for (int pair = 0; pair < kPairs; ++pair) {
        const bool fieldsFirst = pair % 2 == 0;
        const double first = heapAfter(fieldsFirst ? "fields" : "methods");
        const double second = heapAfter(fieldsFirst ? "methods" : "fields");
        const double f = fieldsFirst ? first : second;
        const double m = fieldsFirst ? second : first;
        if (f < 0 || m <= 0)
            return 1;
        fields.push_back(f);
        methods.push_back(m);
        ratios.push_back(f / m);
        std::printf("pair %d: fields %.2f MiB, methods %.2f MiB, ratio %.2f\n", pair + 1, f, m, f / m);
    }
    const bench::Spread r = bench::spreadOf(ratios);
    std::printf("\nScript heap after two full collections, %d frames x %d iterations:\n", kFrames,
                kIterations);
    std::printf("  fields %.2f MiB, methods %.2f MiB (medians)\n", bench::spreadOf(fields).median,
                bench::spreadOf(methods).median);
    std::printf("  fields / methods %.2f [%.2f-%.2f], n=%d pairs\n", r.median, r.min, r.max, kPairs);
    return 0;
}
