#ifndef ENGINE_EFFECTS_CCGRABBER_H
#define ENGINE_EFFECTS_CCGRABBER_H

// Redirects drawing into a texture through a framebuffer of its own. Whatever framebuffer, clear colour,
// stencil test and scissor test were current before are put back afterwards.

#include "cocoa/CCObject.h"
#include "misc_nodes/CCStencilState.h"
#include "platform/CCGL.h"

namespace engine {

class CCTexture2D;

class CCGrabber : public CCObject {
public:
    CCGrabber();
    ~CCGrabber() override;

    // Attaches the texture as the framebuffer's colour attachment, with a stencil buffer of its size.
    void grab(CCTexture2D* pTexture);
    // Binds the framebuffer and clears it to transparent black (colour, depth and stencil).
    void beforeRender(CCTexture2D* pTexture);
    // Binds the framebuffer that was bound before and restores the clear colour.
    void afterRender(CCTexture2D* pTexture);

protected:
    GLuint m_FBO = 0;
    GLuint m_stencilRBO = 0; // 0 where the driver offers no stencil buffer for framebuffers
    GLint m_oldFBO = 0;
    GLfloat m_oldClearColor[4] = {0, 0, 0, 0};
    CCClippingTests m_oldClipping;
};

} // namespace engine

#endif
