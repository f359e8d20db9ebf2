#ifndef ENGINE_PLATFORM_CCGL_H
#define ENGINE_PLATFORM_CCGL_H

// OpenGL ES 2.0 for every engine source, plus the OES entry points the system library does not export.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace engine {

// Vertex array objects and buffer mapping (OES extensions, or the ES 3 core calls when the context has them).
// Without either they do nothing (generated names are 0, mapping returns null).
void ccglGenVertexArrays(GLsizei n, GLuint* arrays);
void ccglDeleteVertexArrays(GLsizei n, const GLuint* arrays);
void ccglBindVertexArray(GLuint array);
void* ccglMapBuffer(GLenum target, GLenum access);
GLboolean ccglUnmapBuffer(GLenum target);

// Logs "OpenGL error 0x%04X in %s %d" for every pending GL error; returns whether there was one.
bool ccglCheckError(const char* where, int line);

} // namespace engine

#define CHECK_GL_ERROR_DEBUG() ::engine::ccglCheckError(__func__, __LINE__)

#endif
