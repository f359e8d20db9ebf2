#ifndef ENGINE_SHADERS_CCGLSTATECACHE_H
#define ENGINE_SHADERS_CCGLSTATECACHE_H

#include "platform/CCGL.h"

namespace engine {

// Vertex attribute slots every program binds its inputs to.
enum {
    kCCVertexAttrib_Position = 0,
    kCCVertexAttrib_Color = 1,
    kCCVertexAttrib_TexCoords = 2,
    kCCVertexAttrib_MAX = 3,
};

// Flags for ccGLEnableVertexAttribs.
enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex =
        kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords,
};

// Server-side state flags; nothing is cached for them.
typedef enum {
    CC_GL_ALL = 0,
} ccGLServerState;

// Texture units whose bound 2D texture is cached (0 to kCCMaxCachedTextureUnits - 1).
constexpr int kCCMaxCachedTextureUnits = 16;

// The GL state cache: each call reaches GL only when the wanted state differs from the remembered one.
// Valid while nothing else changes that GL state; ccGLInvalidateStateCache forgets everything (and frees the
// matrix stacks).
void ccGLInvalidateStateCache();
void ccGLUseProgram(GLuint program);
void ccGLDeleteProgram(GLuint program);
// (GL_ONE, GL_ZERO) turns blending off; any other pair turns it on.
void ccGLBlendFunc(GLenum sfactor, GLenum dfactor);
void ccGLBindTexture2D(GLuint textureId);
// Units beyond the cached ones always reach GL.
void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
// Forgets the name on every unit that has it bound, then deletes it.
void ccGLDeleteTexture(GLuint textureId);
void ccGLBindVAO(GLuint vaoId);
void ccGLEnable(ccGLServerState flags);
void ccSetProjectionMatrixDirty();
void ccGLEnableVertexAttribs(unsigned int flags);

} // namespace engine

#endif
