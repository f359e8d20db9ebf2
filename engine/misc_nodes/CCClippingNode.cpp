/*
 * Clips a node's drawing through the stencil buffer. The stencil node is retained here and
 * forwarded the enter and exit calls, since it is not in the child list. On each visit the node
 * takes a layer, writes the stencil's shape into that layer's bit, draws its content against the
 * bits, then restores the GL state and gives the layer back. Nested clipping nodes share the layer
 * stack, so a push that succeeds must be matched by a pop.
 */
#include "misc_nodes/CCClippingNode.h"

#include "cocoa/CCArray.h"
#include "kazmath/GL/matrix.h"
#include "misc_nodes/CCStencilState.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"

namespace engine {

namespace {

bool s_nestingWarned = false;

void setProgramRecursively(CCNode* node, CCGLProgram* program) {
    node->setShaderProgram(program);
    CCArray* children = node->getChildren();
    if (!children) {
        return;
    }
    for (unsigned int i = 0; i < children->count(); ++i) {
        setProgramRecursively(static_cast<CCNode*>(children->objectAtIndex(i)), program);
    }
}

} // namespace

CCClippingNode::CCClippingNode() : m_pStencil(nullptr), m_fAlphaThreshold(1.0f), m_bInverted(false) {}

CCClippingNode::~CCClippingNode() {
    CC_SAFE_RELEASE(m_pStencil);
}

CCClippingNode* CCClippingNode::create() {
    return create(nullptr);
}

CCClippingNode* CCClippingNode::create(CCNode* pStencil) {
    CCClippingNode* node = new CCClippingNode();
    if (node->initWithStencil(pStencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCClippingNode::init() {
    return initWithStencil(nullptr);
}

bool CCClippingNode::initWithStencil(CCNode* pStencil) {
    setStencil(pStencil);
    m_fAlphaThreshold = 1.0f;
    m_bInverted = false;
    return true;
}

void CCClippingNode::setStencil(CCNode* pStencil) {
    CC_SAFE_RETAIN(pStencil);
    CC_SAFE_RELEASE(m_pStencil);
    m_pStencil = pStencil;
}

int CCClippingNode::stencilBits() {
    return CCStencilLayers::bitsOfBoundFramebuffer();
}

int CCClippingNode::currentLayer() {
    return CCStencilLayers::current();
}

void CCClippingNode::onEnter() {
    CCNode::onEnter();
    if (m_pStencil) {
        m_pStencil->onEnter();
    }
}

void CCClippingNode::onEnterTransitionDidFinish() {
    CCNode::onEnterTransitionDidFinish();
    if (m_pStencil) {
        m_pStencil->onEnterTransitionDidFinish();
    }
}

void CCClippingNode::onExitTransitionDidStart() {
    if (m_pStencil) {
        m_pStencil->onExitTransitionDidStart();
    }
    CCNode::onExitTransitionDidStart();
}

void CCClippingNode::onExit() {
    if (m_pStencil) {
        m_pStencil->onExit();
    }
    CCNode::onExit();
}

void CCClippingNode::visit() {
    // With nothing to draw into the mask, an inverted node shows all its content and a normal one
    // shows none, unless the framebuffer has no stencil bits.
    if (!m_pStencil || !m_pStencil->isVisible()) {
        if (m_bInverted || CCStencilLayers::bitsOfBoundFramebuffer() < 1) {
            CCNode::visit();
        }
        return;
    }
    // Without a stencil bit in the framebuffer drawn into, the content is drawn unclipped: the stencil
    // shapes and clear rectangles would otherwise land in colour.
    const int layer = CCStencilLayers::push(&s_nestingWarned);
    // This early return skips pop because no layer was taken.
    if (layer < 0) {
        CCNode::visit();
        return;
    }
    const GLuint mask = 1u << layer;
    const GLuint maskBelow = mask - 1;
    // For layer 2, mask is 4, maskBelow is 3 and maskUpTo is 7.
    const GLuint maskUpTo = mask | maskBelow;

    const CCStencilState saved = CCStencilState::now();

    glEnable(GL_STENCIL_TEST);
    // Only this layer's bit may change from here on.
    glStencilMask(mask);
    // glClear honours the stencil write mask, so the bits of enclosing layers survive.
    glClear(GL_STENCIL_BUFFER_BIT);

    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    glDepthMask(GL_FALSE);

    CCStencilLayers::fillViewport(mask, m_bInverted);

    // Draw the stencil node into this layer's bit only.
    glStencilFunc(GL_NEVER, mask, mask);
    // GL_NEVER fails every fragment, so colour stays untouched and only this first operation runs:
    // it sets the bit, or zeroes it when inverted.
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    if (m_fAlphaThreshold < 1.0f) {
        CCGLProgram* program =
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
        if (program) {
            const GLint alphaValueLocation = program->getUniformLocationForName(kCCUniformAlphaTestValue);
            program->use();
            // The program comes from the shared cache, so the threshold is set again on each
            // visit, after use() because glUniform calls act on the current program.
            program->setUniformLocationWith1f(alphaValueLocation, m_fAlphaThreshold);
            setProgramRecursively(m_pStencil, program);
        }
    }
    kmGLPushMatrix();
    // The stencil is positioned in this node's space; the matrix is popped afterwards because
    // CCNode::visit applies the transform itself.
    transform();
    m_pStencil->visit();
    kmGLPopMatrix();

    glDepthMask(depthWriteMask);

    // Content passes only where this layer's bit and every enclosing layer's bit are 1.
    glStencilFunc(GL_EQUAL, maskUpTo, maskUpTo);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    CCNode::visit();

    saved.restore();
    CCStencilLayers::pop();
}

} // namespace engine
