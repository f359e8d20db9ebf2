/*
 * Wraps OpenGL entry points that may be absent, for vertex arrays and buffer mapping, and logs
 * pending GL errors. The function pointers come from EGL and sit in two function-local statics,
 * each filled once on first use. If a pointer is null, its wrapper does nothing or returns an
 * empty result, so callers need no check before calling.
 */
#include "platform/CCGL.h"

#include <EGL/egl.h>

#include "platform/CCCommon.h"

namespace engine {

namespace {

template <typename Fn> Fn resolve(const char* extName, const char* coreName) {
    void* p = reinterpret_cast<void*>(eglGetProcAddress(extName));
    // The extension name is tried first; a null coreName means there is no second name to try.
    if (!p && coreName) {
        p = reinterpret_cast<void*>(eglGetProcAddress(coreName));
    }
    return reinterpret_cast<Fn>(p);
}

// Resolved on first use: EGL addresses do not depend on the current context.
struct VaoFns {
    PFNGLGENVERTEXARRAYSOESPROC gen =
        resolve<PFNGLGENVERTEXARRAYSOESPROC>("glGenVertexArraysOES", "glGenVertexArrays");
    PFNGLDELETEVERTEXARRAYSOESPROC del =
        resolve<PFNGLDELETEVERTEXARRAYSOESPROC>("glDeleteVertexArraysOES", "glDeleteVertexArrays");
    PFNGLBINDVERTEXARRAYOESPROC bind =
        resolve<PFNGLBINDVERTEXARRAYOESPROC>("glBindVertexArrayOES", "glBindVertexArray");
};

struct MapFns {
    // Core OpenGL ES has no glMapBuffer, only glMapBufferRange with other parameters, so there is
    // no fallback name.
    PFNGLMAPBUFFEROESPROC map = resolve<PFNGLMAPBUFFEROESPROC>("glMapBufferOES", nullptr);
    PFNGLUNMAPBUFFEROESPROC unmap = resolve<PFNGLUNMAPBUFFEROESPROC>("glUnmapBufferOES", "glUnmapBuffer");
};

const VaoFns& vao() {
    static const VaoFns fns;
    return fns;
}

const MapFns& mapping() {
    static const MapFns fns;
    return fns;
}

} // namespace

void ccglGenVertexArrays(GLsizei n, GLuint* arrays) {
    if (vao().gen) {
        vao().gen(n, arrays);
    } else {
        // Zeroes the names so that the caller does not read uninitialised values.
        for (GLsizei i = 0; i < n; ++i) {
            arrays[i] = 0;
        }
    }
}

void ccglDeleteVertexArrays(GLsizei n, const GLuint* arrays) {
    if (vao().del) {
        vao().del(n, arrays);
    }
}

void ccglBindVertexArray(GLuint array) {
    if (vao().bind) {
        vao().bind(array);
    }
}

void* ccglMapBuffer(GLenum target, GLenum access) {
    return mapping().map ? mapping().map(target, access) : nullptr;
}

GLboolean ccglUnmapBuffer(GLenum target) {
    return mapping().unmap ? mapping().unmap(target) : GL_FALSE;
}

bool ccglCheckError(const char* where, int line) {
    bool any = false;
    // Bounded: a lost context can report errors forever.
    for (int i = 0; i < 16; ++i) {
        // Each call returns and clears one error flag, so the loop goes on until none is left.
        GLenum err = glGetError();
        if (err == GL_NO_ERROR) {
            break;
        }
        any = true;
        CCLog("OpenGL error 0x%04X in %s %d", static_cast<unsigned>(err), where ? where : "", line);
    }
    return any;
}

} // namespace engine
