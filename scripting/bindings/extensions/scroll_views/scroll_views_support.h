#ifndef SCRIPTING_BINDINGS_EXTENSIONS_SCROLL_VIEWS_SCROLL_VIEWS_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_SCROLL_VIEWS_SCROLL_VIEWS_SUPPORT_H

// Hand-written functions of the scroll view, table view and cell classes that let scripts serve and
// hear a view: registerScriptHandler installs the script-side delegate on first use, setDataSource
// and create install the script-side data source, CCTableViewCell.new makes cells. The delegates live
// in a retained slot of the view and, for scripts that look there, in its user-object dictionary.

#include <lua.hpp>

// Adds the functions to the class tables the engine module registered; returns 0.
int tolua_extension_manual_open(lua_State* L);

#endif
