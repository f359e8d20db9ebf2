#ifndef ENGINE_SHADERS_CCSHADERS_H
#define ENGINE_SHADERS_CCSHADERS_H

#include "platform/CCGL.h"

namespace engine {

// GLSL sources of the standard programs. The program prepends a precision line and the built-in uniform
// header (CC_PMatrix ... CC_Random01) to each.
extern const GLchar* ccPosition_uColor_frag;
extern const GLchar* ccPosition_uColor_vert;

extern const GLchar* ccPositionColor_frag;
extern const GLchar* ccPositionColor_vert;

extern const GLchar* ccPositionTexture_frag;
extern const GLchar* ccPositionTexture_vert;

extern const GLchar* ccPositionTextureA8Color_frag;
extern const GLchar* ccPositionTextureA8Color_vert;

extern const GLchar* ccPositionTextureColor_frag;
extern const GLchar* ccPositionTextureColor_vert;

extern const GLchar* ccPositionTextureColorAlphaTest_frag;

extern const GLchar* ccPositionTexture_uColor_frag;
extern const GLchar* ccPositionTexture_uColor_vert;

extern const GLchar* ccPositionColorLengthTexture_frag;
extern const GLchar* ccPositionColorLengthTexture_vert;

// The switch control's mask: the position-texture-colour vertex shader with this fragment shader.
extern const GLchar* ccExSwitchMask_frag;

} // namespace engine

#endif
