/*
 * Gives scripts setters that accept either two numbers or one record, for a node's anchor point
 * and content size and for the position of three grid effects. tolua_core_manual_open puts them
 * into the class tables, so those classes must be registered before it runs. Each setter passes
 * its type names and a small apply function to twoNumbersOrRecord, which picks the form from the
 * Lua arguments and makes the native call.
 */
#include "bindings/engine/base_nodes/node_support.h"

#include "actions/CCActionGrid3D.h"
#include "tolua/tolua_conversions.h"

using engine::CCLens3D;
using engine::CCNode;
using engine::CCPoint;
using engine::CCRipple3D;
using engine::CCSize;
using engine::CCTwirl;

namespace {

// Both forms live in one function: two numbers first, then the record (checked under recordType).
// A call that matches neither raises the error with the record form's expectation.
template <class Self, class Record, void (*apply)(Self*, const Record&)>
int twoNumbersOrRecord(lua_State* L, const char* selfType, const char* name, const char* recordType) {
    // A mismatch noted here is never reported; it only sends the call on to the record form.
    tolua_Error err;
    // Slot 1 is self, so node:setAnchorPoint(0.5, 1) has its numbers in slots 2 and 3; slot 4 must
    // be empty, and a third number therefore matches neither form.
    if (tolua_isusertype(L, 1, selfType, 0, &err) && tolua_isnumber(L, 2, 0, &err) &&
        tolua_isnumber(L, 3, 0, &err) && tolua_isnoobj(L, 4, &err)) {
        auto* self = static_cast<Self*>(toluafix_tousertype<Self>(L, 1, nullptr));
        const float first = toluafix_tonumber<float>(L, 2, 0);
        const float second = toluafix_tonumber<float>(L, 3, 0);
        if (!self)
            toluafix_selfError(L, name);
        apply(self, Record(first, second));
        return 0;
    }
    tolua_Error recordErr;
    // nil needs its own test because tolua's usertype check accepts it, and the record is
    // dereferenced below.
    if (tolua_isusertype(L, 1, selfType, 0, &recordErr) && !tolua_isvaluenil(L, 2, &recordErr) &&
        tolua_isusertype(L, 2, recordType, 0, &recordErr) && tolua_isnoobj(L, 3, &recordErr)) {
        auto* self = static_cast<Self*>(toluafix_tousertype<Self>(L, 1, nullptr));
        const auto* record =
            static_cast<const Record*>(toluafix_tovalue<Record>(L, 2, name, recordType, nullptr));
        if (!self)
            toluafix_selfError(L, name);
        apply(self, *record);
        return 0;
    }
    // For node:setAnchorPoint(1) the error names slot 2 and the expected CCPoint, since the record
    // form failed last.
    toluafix_functionError(L, name, &recordErr);
    return 0;
}

// A free function, since the template takes apply as a compile-time pointer of exactly this shape.
void applyAnchorPoint(CCNode* node, const CCPoint& point) {
    node->setAnchorPoint(point);
}

void applyContentSize(CCNode* node, const CCSize& size) {
    node->setContentSize(size);
}

// The centre of a lens, ripple or twirl effect.
template <class Effect> void applyCentre(Effect* effect, const CCPoint& point) {
    effect->setPosition(point);
}

int CCNode_setAnchorPoint(lua_State* L) {
    return twoNumbersOrRecord<CCNode, CCPoint, applyAnchorPoint>(L, "CCNode", "setAnchorPoint", "CCPoint");
}

int CCNode_setContentSize(lua_State* L) {
    // tolua treats the const name as a base of the plain one, so const and plain sizes both pass.
    return twoNumbersOrRecord<CCNode, CCSize, applyContentSize>(L, "CCNode", "setContentSize",
                                                                "const CCSize");
}

template <class Effect> int Effect_setPosition(lua_State* L, const char* selfType) {
    return twoNumbersOrRecord<Effect, CCPoint, applyCentre<Effect>>(L, selfType, "setPosition", "CCPoint");
}

// Installs fn under name into the class table of a class, when that class is registered.
void install(lua_State* L, const char* className, const char* name, lua_CFunction fn) {
    // An unregistered class pushes nil, which the table test skips; either way one value is left
    // to pop.
    luaL_getmetatable(L, className);
    if (lua_istable(L, -1)) {
        tolua_function(L, name, fn);
    }
    lua_pop(L, 1);
}

} // namespace

int tolua_core_manual_open(lua_State* L) {
    install(L, "CCNode", "setAnchorPoint", CCNode_setAnchorPoint);
    install(L, "CCNode", "setContentSize", CCNode_setContentSize);
    // Lua calls a function with the state alone, so a lambda without captures supplies the class
    // name.
    install(L, "CCLens3D", "setPosition",
            [](lua_State* S) { return Effect_setPosition<CCLens3D>(S, "CCLens3D"); });
    install(L, "CCRipple3D", "setPosition",
            [](lua_State* S) { return Effect_setPosition<CCRipple3D>(S, "CCRipple3D"); });
    install(L, "CCTwirl", "setPosition",
            [](lua_State* S) { return Effect_setPosition<CCTwirl>(S, "CCTwirl"); });
    return 0;
}
