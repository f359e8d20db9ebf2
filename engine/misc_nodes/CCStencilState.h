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

// The clipping tests (stencil and scissor) in force for one framebuffer, put aside while drawing goes into
// another (a grid's grab, a render texture): their bits and boxes mean nothing there.
struct CCClippingTests {
    CCStencilState stencil;
    GLboolean scissorTest = GL_FALSE;

    // Reads both tests, then turns them off and opens the whole stencil write mask.
    static CCClippingTests suspend() {
        CCClippingTests s;
        s.stencil = CCStencilState::now();
        s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(~0u);
        return s;
    }
    void resume() const {
        if (stencil.enabled) {
            glEnable(GL_STENCIL_TEST);
        }
        stencil.restore();
        if (scissorTest) {
            glEnable(GL_SCISSOR_TEST);
        }
    }
};

// The stencil bits that clipping visits hold, a bit per nesting level in each framebuffer. A clipping drawn
// into a grid's or a render texture's framebuffer starts again from that framebuffer's first bit, since the
// window's bits are not there.
class CCStencilLayers {
public:
    // Takes the next bit of the bound framebuffer and returns its index; -1 when that framebuffer has no
    // stencil buffer or every bit is taken (nesting that deep warns once per flag), and the caller draws its
    // content unclipped.
    static int push(bool* nestingWarned);
    // Gives back the bit of the last successful push.
    static void pop();
    // The bit of the innermost clipping being drawn, -1 outside any.
    static int current();
    // Stencil bits of the bound framebuffer.
    static int bitsOfBoundFramebuffer();

    // Sets the layer's bit (to 1 with bSet, else to 0) over the whole viewport, drawing nothing in colour.
    static void fillViewport(GLuint mask, bool bSet);
};

// A stencil buffer for the bound framebuffer of the given size in pixels: stencil-only where the driver
// takes it, else packed depth-stencil where OES_packed_depth_stencil is offered (only when the framebuffer
// has no depth attachment of its own). Returns the renderbuffer, or 0 when none could be attached; the
// framebuffer is left complete either way.
GLuint ccAttachStencilBuffer(GLsizei width, GLsizei height, bool bHasDepth);

} // namespace engine

#endif
