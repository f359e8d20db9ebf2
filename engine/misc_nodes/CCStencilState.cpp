/*
 * Hands out stencil bits to nested clippings and attaches stencil buffers to framebuffers. A
 * shared stack records which framebuffer and bit each active clipping holds, so every successful
 * push needs one pop, in reverse order. The bit from a push gives the mask for filling the
 * viewport.
 */
#include "misc_nodes/CCStencilState.h"

#include <vector>

#include "CCConfiguration.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "kazmath/GL/matrix.h"

namespace engine {

namespace {

// The framebuffer each held bit belongs to, outermost first.
std::vector<GLint> s_layerFramebuffers;
// The bit index of each entry, kept in step with the framebuffer list: push and pop change both
// together.
std::vector<int> s_layers;

GLint boundFramebuffer() {
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return fbo;
}

// Attaches a renderbuffer of the format as the stencil (and, packed, the depth) attachment; detaches and
// deletes it again when the framebuffer is not complete with it.
GLuint attachRenderbuffer(GLenum format, GLsizei width, GLsizei height, bool bPacked) {
    GLuint rbo = 0;
    glGenRenderbuffers(1, &rbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    GLint storedWidth = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &storedWidth);
    if (storedWidth == 0) {
        glGetError(); // the format was refused
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbo);
        if (bPacked) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            return rbo;
        }
        // Detaching brings the framebuffer back to the attachments it had, so the caller can try
        // another format or go on without stencil.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        if (bPacked) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
    }
    glDeleteRenderbuffers(1, &rbo);
    return 0;
}

} // namespace

int CCStencilLayers::bitsOfBoundFramebuffer() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

int CCStencilLayers::push(bool* nestingWarned) {
    const int bits = bitsOfBoundFramebuffer();
    if (bits < 1) {
        return -1;
    }
    const GLint fbo = boundFramebuffer();
    // Only bits held in this framebuffer count. With two clippings open in the window and one in a
    // render texture, the next push into that texture gets bit 1, not 3.
    int layer = 0;
    for (GLint held : s_layerFramebuffers) {
        layer += held == fbo ? 1 : 0;
    }
    // A mask has 32 bits, so deeper layers are refused whatever the buffer offers. A refused push
    // records nothing and must not be matched by a pop.
    if (layer >= bits || layer >= 32) {
        if (!*nestingWarned) {
            *nestingWarned = true;
            CCLog("Nesting more than %d stencils is not supported. Everything will be drawn without stencil "
                  "for this node and its childs.",
                  bits);
        }
        return -1;
    }
    s_layerFramebuffers.push_back(fbo);
    s_layers.push_back(layer);
    return layer;
}

void CCStencilLayers::pop() {
    if (!s_layers.empty()) {
        s_layers.pop_back();
        s_layerFramebuffers.pop_back();
    }
}

int CCStencilLayers::current() {
    return s_layers.empty() ? -1 : s_layers.back();
}

void CCStencilLayers::fillViewport(GLuint mask, bool bSet) {
    // Every fragment fails the test, so no colour is written and the fail operation alone runs.
    // GL_REPLACE writes the reference, which is the mask itself: 4 sets bit 2. The stencil test
    // must be on and the write mask limited to this bit beforehand, or GL_ZERO would wipe the
    // parents' bits too. The function and operation stay changed afterwards.
    glStencilFunc(GL_NEVER, mask, mask);
    glStencilOp(bSet ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    // Identity transforms: the rectangle is the viewport in clip space, whatever the target.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    ccDrawSolidRect(CCPoint(-1.0f, -1.0f), CCPoint(1.0f, 1.0f), ccc4f(1.0f, 1.0f, 1.0f, 1.0f));
    // Popping the projection first leaves the model-view stack current.
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

GLuint ccAttachStencilBuffer(GLsizei width, GLsizei height, bool bHasDepth) {
    if (width < 1 || height < 1) {
        return 0;
    }
    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);
    GLuint rbo = attachRenderbuffer(GL_STENCIL_INDEX8, width, height, false);
    // The packed format also takes the depth attachment, so it is tried only where no depth buffer
    // would be displaced.
    if (!rbo && !bHasDepth &&
        CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_packed_depth_stencil")) {
        rbo = attachRenderbuffer(GL_DEPTH24_STENCIL8_OES, width, height, true);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
    return rbo;
}

} // namespace engine
