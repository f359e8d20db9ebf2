#ifndef ENGINE_MISC_NODES_CCSTENCILSTATE_H
#define ENGINE_MISC_NODES_CCSTENCILSTATE_H

#include "platform/CCCommon.h"
#include "platform/CCGL.h"

namespace engine {

// The stencil settings a stencil-clipping visit changes, read before it and put back after it, so that
// nested clippings leave their parents' settings as they found them.
struct CCStencilState {
    GLboolean enabled = GL_FALSE;
    GLint writeMask = ~0;
    GLint func = GL_ALWAYS;
    GLint ref = 0;
    GLint valueMask = ~0;
    GLint fail = GL_KEEP;
    GLint depthFail = GL_KEEP;
    GLint depthPass = GL_KEEP;

    static CCStencilState now() {
        CCStencilState s;
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        return s;
    }

    void restore() const {
        glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
        glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail),
                    static_cast<GLenum>(depthPass));
        glStencilMask(static_cast<GLuint>(writeMask));
        if (!enabled) {
            glDisable(GL_STENCIL_TEST);
        }
    }
};

// Nesting deeper than the stencil bits draws unclipped; the warning comes once per flag.
inline void ccWarnStencilNestingOnce(bool* warned, int bits) {
    if (*warned) {
        return;
    }
    *warned = true;
    CCLog("Nesting more than %d stencils is not supported. Everything will be drawn without stencil for "
          "this node and its childs.",
          bits);
}

} // namespace engine

#endif
