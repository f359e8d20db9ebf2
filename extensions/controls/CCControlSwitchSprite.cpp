/*
 * Draws the sliding strip of a switch through the shape of a mask. needsLayout places the on and
 * off pictures and labels by the slider position and renders them into a texture, and draw shows
 * that texture with the mask's alpha. The thumb is a child node, so it is drawn separately and not
 * cut by the mask. The layout needs the pictures and the mask, so init has to succeed before the
 * slider is moved.
 */
#include "extensions/controls/CCControlSwitchSprite.h"
#include "extensions/controls/retained.h"

#include <cstddef>

#include "CCDirector.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCRenderTexture.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"
#include "textures/CCTexture2D.h"

namespace engine {
namespace extension {

namespace {

// The strip's colour through the mask's alpha.
const GLchar* kMaskFragmentShader = R"(#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
void main() {
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, maskColor.a * texColor.a);
}
)";

} // namespace

CCControlSwitchSprite::~CCControlSwitchSprite() {
    CC_SAFE_RELEASE(m_onSprite);
    CC_SAFE_RELEASE(m_offSprite);
    CC_SAFE_RELEASE(m_thumbSprite);
    CC_SAFE_RELEASE(m_onLabel);
    CC_SAFE_RELEASE(m_offLabel);
    CC_SAFE_RELEASE(m_maskTexture);
}

bool CCControlSwitchSprite::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                               CCSprite* thumbSprite, CCLabelTTF* onLabel,
                                               CCLabelTTF* offLabel) {
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !maskSprite->getTexture()) {
        return false;
    }
    if (!CCSprite::initWithTexture(maskSprite->getTexture())) {
        return false;
    }
    m_onPosition = 0;
    // At this end the thumb's centre sits half a thumb from the left edge: with on 80 and thumb 20
    // wide, off is -80 + 10 = -70, and the thumb travels from x = 80 to x = 10.
    m_offPosition = -onSprite->getContentSize().width + thumbSprite->getContentSize().width / 2;
    m_sliderXPosition = m_onPosition;
    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);
    addChild(m_thumbSprite);
    setMaskTexture(maskSprite->getTexture());

    CCGLProgram* program = new CCGLProgram();
    program->initWithVertexShaderByteArray(ccPositionTextureColor_vert, kMaskFragmentShader);
    setShaderProgram(program); // the sprite holds the only reference
    program->release();
    // Attribute slots take effect at link, so they are bound before it; the uniform locations can
    // be asked for only after it.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    program->link();
    program->updateUniforms();
    m_textureLocation = program->getUniformLocationForName("u_texture");
    m_maskLocation = program->getUniformLocationForName("u_mask");

    setContentSize(m_maskTexture->getContentSize());
    needsLayout();
    return true;
}

// The key is ignored, as the slider position is the one thing this sprite tweens.
void CCControlSwitchSprite::updateTweenAction(float value, const char*) {
    setSliderXPosition(value);
}

void CCControlSwitchSprite::setSliderXPosition(float sliderXPosition) {
    if (sliderXPosition <= m_offPosition) {
        sliderXPosition = m_offPosition;
    } else if (sliderXPosition >= m_onPosition) {
        sliderXPosition = m_onPosition;
    }
    m_sliderXPosition = sliderXPosition;
    needsLayout();
}

void CCControlSwitchSprite::needsLayout() {
    const float x = m_sliderXPosition;
    const CCSize on = m_onSprite->getContentSize();
    const CCSize off = m_offSprite->getContentSize();
    const float thumbWidth = m_thumbSprite->getContentSize().width;
    // All parts shift by x together. With on and off both 80 wide, x = -20 puts their centres at
    // 20 and 100 and the thumb over their seam at 60.
    m_onSprite->setPosition(ccp(on.width / 2 + x, on.height / 2));
    m_offSprite->setPosition(ccp(on.width + off.width / 2 + x, off.height / 2));
    m_thumbSprite->setPosition(ccp(on.width + x, m_maskTexture->getContentSize().height / 2));
    if (m_onLabel) {
        // Moved left by a sixth of the thumb's width, because the thumb covers the seam end of the
        // picture; the off label moves right likewise.
        m_onLabel->setPosition(ccp(m_onSprite->getPositionX() - thumbWidth / 6, on.height / 2));
    }
    if (m_offLabel) {
        m_offLabel->setPosition(ccp(m_offSprite->getPositionX() + thumbWidth / 6, off.height / 2));
    }

    // Every move re-renders the strip.
    const CCSize maskSize = m_maskTexture->getContentSize();
    CCRenderTexture* rt =
        CCRenderTexture::create(static_cast<int>(maskSize.width), static_cast<int>(maskSize.height));
    // With no render target the previous texture stays in use.
    if (!rt) {
        return;
    }
    rt->begin();
    // These nodes are not added as children here, so they are visited by hand between begin and
    // end to land in the texture. The labels come last to lie on top.
    m_onSprite->visit();
    m_offSprite->visit();
    if (m_onLabel) {
        m_onLabel->visit();
    }
    if (m_offLabel) {
        m_offLabel->visit();
    }
    rt->endToLua();
    setTexture(rt->getSprite()->getTexture());
    // A rendered texture comes out upside down, so the quad is flipped.
    setFlipY(true);
}

void CCControlSwitchSprite::draw() {
    if (!m_pShaderProgram || !m_pobTexture || !m_maskTexture) {
        return;
    }
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    // The shader leaves the colour unmultiplied by the mask's alpha, so the blending has to do it.
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The strip goes on unit 0 and the mask on unit 1, and each sampler uniform is given its
    // unit's number.
    ccGLBindTexture2DN(0, m_pobTexture->getName());
    glUniform1i(m_textureLocation, 0);
    ccGLBindTexture2DN(1, m_maskTexture->getName());
    glUniform1i(m_maskLocation, 1);

    // With no buffer bound, the pointers below are read as addresses in the sprite's own quad and
    // not as buffer offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(&m_sQuad.tl);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV3F_C4B_T2F, colors));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, texCoords));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++ccDrawCallCount;
    // Leaves unit 0 active for later drawing, after the mask was bound on unit 1.
    glActiveTexture(GL_TEXTURE0);
}

void CCControlSwitchSprite::setMaskTexture(CCTexture2D* texture) {
    assignRetained(m_maskTexture, texture);
}
void CCControlSwitchSprite::setOnSprite(CCSprite* sprite) {
    assignRetained(m_onSprite, sprite);
}
void CCControlSwitchSprite::setOffSprite(CCSprite* sprite) {
    assignRetained(m_offSprite, sprite);
}
void CCControlSwitchSprite::setThumbSprite(CCSprite* sprite) {
    assignRetained(m_thumbSprite, sprite);
}
void CCControlSwitchSprite::setOnLabel(CCLabelTTF* label) {
    assignRetained(m_onLabel, label);
}
void CCControlSwitchSprite::setOffLabel(CCLabelTTF* label) {
    assignRetained(m_offLabel, label);
}

} // namespace extension
} // namespace engine
