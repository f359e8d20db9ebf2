#include "bindings/engine/base_nodes/node_support.h"

#include "tolua/tolua_conversions.h"

using engine::CCNode;
using engine::CCPoint;
using engine::CCSize;

namespace {

// Both forms live in one function: two numbers first, then the record (checked under recordType).
// A call that matches neither raises the error with the record form's expectation.
template <class Record, void (*apply)(CCNode*, const Record&)>
int twoNumbersOrRecord(lua_State* L, const char* name, const char* recordType) {
    tolua_Error err;
    if (tolua_isusertype(L, 1, "CCNode", 0, &err) && tolua_isnumber(L, 2, 0, &err) &&
        tolua_isnumber(L, 3, 0, &err) && tolua_isnoobj(L, 4, &err)) {
        auto* self = static_cast<CCNode*>(toluafix_tousertype<CCNode>(L, 1, nullptr));
        const float first = toluafix_tonumber<float>(L, 2, 0);
        const float second = toluafix_tonumber<float>(L, 3, 0);
        if (!self)
            toluafix_selfError(L, name);
        apply(self, Record(first, second));
        return 0;
    }
    tolua_Error recordErr;
    if (tolua_isusertype(L, 1, "CCNode", 0, &recordErr) && !tolua_isvaluenil(L, 2, &recordErr) &&
        tolua_isusertype(L, 2, recordType, 0, &recordErr) && tolua_isnoobj(L, 3, &recordErr)) {
        auto* self = static_cast<CCNode*>(toluafix_tousertype<CCNode>(L, 1, nullptr));
        const Record record = *static_cast<const Record*>(tolua_tousertype(L, 2, nullptr));
        if (!self)
            toluafix_selfError(L, name);
        apply(self, record);
        return 0;
    }
    toluafix_functionError(L, name, &recordErr);
    return 0;
}

void applyAnchorPoint(CCNode* node, const CCPoint& point) {
    node->setAnchorPoint(point);
}

void applyContentSize(CCNode* node, const CCSize& size) {
    node->setContentSize(size);
}

int CCNode_setAnchorPoint(lua_State* L) {
    return twoNumbersOrRecord<CCPoint, applyAnchorPoint>(L, "setAnchorPoint", "CCPoint");
}

int CCNode_setContentSize(lua_State* L) {
    return twoNumbersOrRecord<CCSize, applyContentSize>(L, "setContentSize", "const CCSize");
}

} // namespace

int tolua_node_support_open(lua_State* L) {
    luaL_getmetatable(L, "CCNode");
    if (lua_istable(L, -1)) {
        tolua_function(L, "setAnchorPoint", CCNode_setAnchorPoint);
        tolua_function(L, "setContentSize", CCNode_setContentSize);
    }
    lua_pop(L, 1);
    return 0;
}
