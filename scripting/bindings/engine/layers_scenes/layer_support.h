#ifndef SCRIPTING_BINDINGS_ENGINE_LAYERS_SCENES_LAYER_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_LAYERS_SCENES_LAYER_SUPPORT_H

// What the layer bindings need beside the shared conversions.

#include "tolua/tolua_conversions.h"
#include "layers_scenes/CCLayer.h"

// A touch mode from a script is one of the two modes; other numbers are clamped onto them.
template <> struct toluafix_EnumRange<engine::ccTouchesMode> {
    static constexpr int min = engine::kCCTouchesAllAtOnce;
    static constexpr int max = engine::kCCTouchesOneByOne;
};

#endif
