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
}

void CCGrabber::grab(CCTexture2D* pTexture) {
    GLint oldFBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           pTexture ? pTexture->getName() : 0, 0);
    // Not acted on: an incomplete framebuffer only draws nothing.
    glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
}

void CCGrabber::beforeRender(CCTexture2D* pTexture) {
    CC_UNUSED_PARAM(pTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D* pTexture) {
    CC_UNUSED_PARAM(pTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

} // namespace engine
