#ifndef SCRIPTING_BINDINGS_ENGINE_TEXTURES_TEXTURE_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_TEXTURES_TEXTURE_SUPPORT_H

// What the texture, atlas and animation bindings need beside the shared conversions:
//  * releaseData and setQuads would free or adopt whatever memory a script hands over; for scripts
//    they do nothing;
//  * the atlas's quad operations assert their ranges, which a script could fail at will: a call out
//    of range raises the script error "#ferror in function '<name>'." at the offending argument
//    instead (expected 'index in range');
//  * bitsPerPixelForFormat takes any number, and answers the engine's -1 for an unknown format;
//  * an animation's copy comes back typed as an animation.

#include <lua.hpp>

#include "tolua/tolua_conversions.h"
#include "sprite_nodes/CCAnimation.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

template <> struct toluafix_EnumRange<engine::CCTexture2DPixelFormat> {
    static constexpr int min = engine::kCCTexture2DPixelFormat_RGBA8888;
    static constexpr int max = engine::kCCTexture2DPixelFormat_PVRTC2;
};

// True when a number from a script names a pixel format.
inline bool toluafix_isPixelFormat(int format) {
    return format >= toluafix_EnumRange<engine::CCTexture2DPixelFormat>::min &&
           format <= toluafix_EnumRange<engine::CCTexture2DPixelFormat>::max;
}

inline void toluafix_CCTexture2D_releaseData(engine::CCTexture2D*, void*) {}

inline unsigned int toluafix_CCTexture2D_bitsPerPixelForFormat(engine::CCTexture2D* self, int format) {
    if (!toluafix_isPixelFormat(format))
        return static_cast<unsigned int>(-1);
    return static_cast<unsigned int>(
        self->bitsPerPixelForFormat(static_cast<engine::CCTexture2DPixelFormat>(format)));
}

inline void toluafix_CCTextureAtlas_setQuads(engine::CCTextureAtlas*, engine::ccV3F_C4B_T2F_Quad*) {}

// The quad operations, checked against the atlas's capacity and count. Argument 2 is the first after
// self.
void toluafix_CCTextureAtlas_updateQuad(engine::CCTextureAtlas* self, lua_State* L,
                                        engine::ccV3F_C4B_T2F_Quad* quad, unsigned int index);
void toluafix_CCTextureAtlas_insertQuad(engine::CCTextureAtlas* self, lua_State* L,
                                        engine::ccV3F_C4B_T2F_Quad* quad, unsigned int index);
void toluafix_CCTextureAtlas_insertQuadFromIndex(engine::CCTextureAtlas* self, lua_State* L,
                                                 unsigned int from, unsigned int to);
void toluafix_CCTextureAtlas_removeQuadAtIndex(engine::CCTextureAtlas* self, lua_State* L,
                                               unsigned int index);
void toluafix_CCTextureAtlas_drawNumberOfQuads(engine::CCTextureAtlas* self, lua_State* L, unsigned int n);
void toluafix_CCTextureAtlas_drawNumberOfQuads(engine::CCTextureAtlas* self, lua_State* L, unsigned int n,
                                               unsigned int start);
void toluafix_CCTextureAtlas_increaseTotalQuadsWith(engine::CCTextureAtlas* self, lua_State* L,
                                                    unsigned int amount);
void toluafix_CCTextureAtlas_moveQuadsFromIndex(engine::CCTextureAtlas* self, lua_State* L,
                                                unsigned int oldIndex, unsigned int amount,
                                                unsigned int newIndex);
void toluafix_CCTextureAtlas_moveQuadsFromIndex(engine::CCTextureAtlas* self, lua_State* L,
                                                unsigned int index, unsigned int newIndex);
void toluafix_CCTextureAtlas_fillWithEmptyQuadsFromIndex(engine::CCTextureAtlas* self, lua_State* L,
                                                         unsigned int index, unsigned int amount);

// CCObject::copy of an animation: new, with one reference, not autoreleased.
inline engine::CCAnimation* toluafix_CCAnimation_copy(engine::CCAnimation* self) {
    return dynamic_cast<engine::CCAnimation*>(self->copy());
}

#endif
