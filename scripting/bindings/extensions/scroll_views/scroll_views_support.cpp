/*
 * Connects scroll views and table views to Lua handlers. Scripts never pass delegate objects:
 * registering a handler creates the delegate when the view has none, and the handler itself is
 * stored on the view under its type number. A table also needs a data source, made either along
 * with the table or by setDataSource. Each such object is created here, attached, kept by the view
 * and then released, so that its life follows the view's.
 */
#include "bindings/extensions/scroll_views/scroll_views_support.h"

#include <tolua++.h>

#include "LuaScriptDelegates.h"
#include "LuaScrollViewDelegates.h"
#include "tolua/tolua_class_fixup.h"
#include "tolua/tolua_conversions.h"
#include "tolua/tolua_fix.h"

using namespace engine;
using namespace engine::extension;

namespace {

// The two keys differ because a table can keep a data source and a delegate at once, and neither
// may displace the other.
const char kDataSourceKey[] = "TableViewDataSource";
const char kDelegateKey[] = "TableViewDelegate";

// The handler of argument 2 for the type of argument 3, stored on the view (any earlier one of that
// type released).
void registerHandler(lua_State* L, CCScrollView* view) {
    // The type number selects the event, so handlers of different types stand side by side on one
    // view.
    const int type = toluafix_numberTo<int>(lua_tonumber(L, 3));
    view->registerScriptHandler(toluafix_refFunction(L, 2, 0), type);
}

// Stops at the first argument that does not fit, and err then describes that one for the caller's
// message. Nothing may follow the type number.
bool checkHandlerArguments(lua_State* L, const char* viewType, tolua_Error* err) {
    return toluafix_isusertype(L, 1, viewType, 0, err) &&
           toluafix_checkFunction(L, 2, "LUA_FUNCTION", 0, err) && tolua_isnumber(L, 3, 0, err) &&
           tolua_isnoobj(L, 4, err);
}

// Delegates are installed by registerScriptHandler.
int ignoreSetDelegate(lua_State*) {
    return 0;
}

int CCScrollView_registerScriptHandler(lua_State* L) {
    tolua_Error err;
    if (!checkHandlerArguments(L, "CCScrollView", &err)) {
        toluafix_functionError(L, "registerScriptHandler", &err);
        return 0;
    }
    auto* view = static_cast<CCScrollView*>(toluafix_tousertype<CCScrollView>(L, 1, nullptr));
    if (!view)
        toluafix_selfError(L, "registerScriptHandler");
    // Only the first registration creates a delegate. Later calls find it and just add their
    // handler, and a delegate set from elsewhere is left in place.
    if (!view->getDelegate()) {
        auto* delegate = new LuaScrollViewDelegate();
        view->setScriptDelegates(delegate);
        view->setUserObject(delegate);
        view->setDelegate(delegate);
        // Gives up the reference from new, once the view holds the delegate; released any earlier,
        // it could be destroyed while being attached.
        delegate->release();
    }
    registerHandler(L, view);
    return 0;
}

int CCTableView_registerScriptHandler(lua_State* L) {
    tolua_Error err;
    if (!checkHandlerArguments(L, "CCTableView", &err)) {
        toluafix_functionError(L, "registerScriptHandler", &err);
        return 0;
    }
    auto* table = static_cast<CCTableView*>(toluafix_tousertype<CCTableView>(L, 1, nullptr));
    if (!table)
        toluafix_selfError(L, "registerScriptHandler");
    if (!table->getDelegate()) {
        auto* delegate = new LUA_TableViewDelegate();
        // Kept under a key, not as the view's whole user object as for a plain scroll view,
        // because the data source is stored on the same table.
        keepScriptDelegate(table, delegate, kDelegateKey);
        table->setDelegate(delegate);
        delegate->release();
    }
    registerHandler(L, table);
    return 0;
}

int CCTableView_setDataSource(lua_State* L) {
    tolua_Error err;
    if (!toluafix_isusertype(L, 1, "CCTableView", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "setDataSource", &err);
        return 0;
    }
    auto* table = static_cast<CCTableView*>(toluafix_tousertype<CCTableView>(L, 1, nullptr));
    if (!table)
        toluafix_selfError(L, "setDataSource");
    auto* source = new LUA_TableViewDataSource();
    // The table takes the new source before the old one is let go.
    table->setDataSource(source);
    keepScriptDelegate(table, source, kDataSourceKey);
    // The table's hold has replaced the reference from new, so this one can go.
    source->release();
    return 0;
}

// Shared end of both create forms; a null container means that the script named none.
int createTable(lua_State* L, const CCSize& size, CCNode* container) {
    auto* source = new LUA_TableViewDataSource();
    CCTableView* table = CCTableView::create(source, size, container);
    if (!table) {
        // No table was made to keep the source, so the reference from new is given up here and the
        // script receives no result.
        source->release();
        return 0;
    }
    // The table is not yet keeping the source at this point; the reference from new carries it
    // through the reload, which is why the release comes last.
    table->reloadData();
    keepScriptDelegate(table, source, kDataSourceKey);
    source->release();
    toluafix_push(L, table, "CCTableView");
    return 1;
}

// create(size)
int CCTableView_create00(lua_State* L) {
    tolua_Error err;
    // A nil size is refused by a test of its own, since the size is dereferenced below.
    if (!tolua_isusertable(L, 1, "CCTableView", 0, &err) || tolua_isvaluenil(L, 2, &err) ||
        !toluafix_isusertype(L, 2, "CCSize", 0, &err) || !tolua_isnoobj(L, 3, &err)) {
        toluafix_functionError(L, "create", &err);
        return 0;
    }
    const CCSize size = *static_cast<CCSize*>(toluafix_tovalue<CCSize>(L, 2, "create", "CCSize", nullptr));
    return createTable(L, size, nullptr);
}

// create(size, container); other argument lists go to create(size).
int CCTableView_create01(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "CCTableView", 0, &err) || tolua_isvaluenil(L, 2, &err) ||
        !toluafix_isusertype(L, 2, "CCSize", 0, &err) || !toluafix_isusertype(L, 3, "CCNode", 0, &err) ||
        !tolua_isnoobj(L, 4, &err)) {
        // The error found here is dropped. The shorter form checks the arguments afresh and
        // reports its own, so a call that fits neither form gets that message.
        return CCTableView_create00(L);
    }
    const CCSize size = *static_cast<CCSize*>(toluafix_tovalue<CCSize>(L, 2, "create", "CCSize", nullptr));
    auto* container = static_cast<CCNode*>(toluafix_tousertype<CCNode>(L, 3, nullptr));
    return createTable(L, size, container);
}

// A cell that neither the script nor the engine holds yet: a data source hands it to the table.
int CCTableViewCell_new(lua_State* L) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "CCTableViewCell", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
        toluafix_functionError(L, "new", &err);
        return 0;
    }
    auto* cell = new CCTableViewCell();
    // The pool takes over the reference from new. A cell that no table has retained by the time
    // the pool drains is destroyed.
    cell->autorelease();
    toluafix_push(L, cell, "CCTableViewCell");
    return 1;
}

// Each row names a class, the script's name for the function and the function. Both forms of
// create share one name, and the longer falls back to the shorter by a direct call, so it is
// listed second.
const toluafix_AddedFunction kAddedFunctions[] = {
    {"CCScrollView", "setDelegate", ignoreSetDelegate},
    {"CCScrollView", "registerScriptHandler", CCScrollView_registerScriptHandler},
    {"CCTableView", "setDelegate", ignoreSetDelegate},
    {"CCTableView", "setDataSource", CCTableView_setDataSource},
    {"CCTableView", "create", CCTableView_create00},
    {"CCTableView", "create", CCTableView_create01},
    {"CCTableView", "registerScriptHandler", CCTableView_registerScriptHandler},
    {"CCTableViewCell", "new", CCTableViewCell_new},
};

} // namespace

int tolua_extension_manual_open(lua_State* L) {
    // The count is taken from the table, so a new row needs no change here.
    toluafix_addFunctions(L, kAddedFunctions, sizeof kAddedFunctions / sizeof kAddedFunctions[0]);
    return 0;
}
