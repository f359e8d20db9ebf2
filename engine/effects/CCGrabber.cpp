#include "effects/CCGrabber.h"

#include "textures/CCTexture2D.h"

namespace engine {

CCGrabber::CCGrabber() {
    glGenFramebuffers(1, &m_FBO);
}

CCGrabber::~CCGrabber() {
    if (m_FBO) {
        glDeleteFramebuffers(1, &m_FBO);
    }
    if (m_stencilRBO) {
        glDeleteRenderbuffers(1, &m_stencilRBO);
    }
}

void CCGrabber::grab(CCTexture2D* pTexture) {
    GLint oldFBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           pTexture ? pTexture->getName() : 0, 0);
    // Clipping nodes drawn through the grid need a stencil buffer of the texture's size.
    if (m_stencilRBO) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &m_stencilRBO);
        m_stencilRBO = 0;
    }
    if (pTexture && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        m_stencilRBO = ccAttachStencilBuffer(static_cast<GLsizei>(pTexture->getPixelsWide()),
                                             static_cast<GLsizei>(pTexture->getPixelsHigh()), false);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
}

void CCGrabber::beforeRender(CCTexture2D* pTexture) {
    CC_UNUSED_PARAM(pTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    // A clipping drawing the grid's node has its stencil test and scissor box on, made for the window's
    // buffers: they apply when the grabbed picture is drawn there, not inside the grab.
    m_oldClipping = CCClippingTests::suspend();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D* pTexture) {
    CC_UNUSED_PARAM(pTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
    m_oldClipping.resume();
}

} // namespace engine
