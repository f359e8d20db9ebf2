#ifndef SCRIPTING_BINDINGS_EXTENSIONS_EDITOR_SUPPORT_H
#define SCRIPTING_BINDINGS_EXTENSIONS_EDITOR_SUPPORT_H

// Included by the generated editor-file module: the type names it declares up front.

#include <lua.hpp>

#include "widgets/LayoutParameter.h"

// The module's `using` lines come before the headers of its groups.
namespace engine {
namespace ui {}
namespace extension {}
} // namespace engine

// The relative layout parameter under its script name, and its alignment as a value type of its own.
typedef engine::ui::RelativeLayoutParameter UIRelativeLayoutParameter;
typedef int UIRelativeAlign;

// The 72 type names the module declares before any class, so that every base, argument and result
// type has its pair of runtime types. Names the engine module declared keep their types.
extern const char* const kEditorTypeNames[];
extern const int kEditorTypeNameCount;

#endif
