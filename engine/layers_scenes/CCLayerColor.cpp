/*
 * Draws a rectangle of one colour as a four-corner triangle strip, from vertex and colour arrays
 * kept in the object. Size changes rewrite the corners in setContentSize, and colour or opacity
 * changes rewrite the corner colours in updateColor, so draw only hands over the arrays. One of
 * the init methods must run first, as it supplies the shader program. updateColor is virtual, and
 * initWithColor already calls it, so a subclass must have its own colour fields ready before that.
 */
#include "layers_scenes/CCLayerColor.h"

#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

namespace engine {

CCLayerColor::CCLayerColor()
    : m_pSquareVertices{}, m_pSquareColors{}, m_tBlendFunc{CC_BLEND_SRC, CC_BLEND_DST} {}

CCLayerColor::~CCLayerColor() = default;

CCLayerColor* CCLayerColor::create() {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, GLfloat width, GLfloat height) {
    CCLayerColor* layer = new CCLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color) {
    CCLayerColor* layer = new CCLayerColor();
    layer->initWithColor(color);
    layer->autorelease();
    return layer;
}

bool CCLayerColor::init() {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(ccc4(0, 0, 0, 0), s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, GLfloat w, GLfloat h) {
    // Goes straight to CCLayer::init, since the colour and opacity are set from the argument
    // below.
    if (!CCLayer::init()) {
        return false;
    }
    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    m_tDisplayedColor.r = m_tRealColor.r = color.r;
    m_tDisplayedColor.g = m_tRealColor.g = color.g;
    m_tDisplayedColor.b = m_tRealColor.b = color.b;
    m_cDisplayedOpacity = m_cRealOpacity = color.a;

    // setContentSize writes only the coordinates that depend on the size, so the others must be
    // zero beforehand.
    for (ccVertex2F& vertex : m_pSquareVertices) {
        vertex.x = 0.0f;
        vertex.y = 0.0f;
    }

    updateColor();
    setContentSize(CCSize(w, h));

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color) {
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    initWithColor(color, s.width, s.height);
    return true;
}

void CCLayerColor::setContentSize(const CCSize& size) {
    // Corner 0 stays at the origin. A size of 480 by 320 gives (0, 0), (480, 0), (0, 320) and
    // (480, 320).
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    CCLayer::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(GLfloat w, GLfloat h) {
    setContentSize(CCSize(w, h));
}

void CCLayerColor::changeWidth(GLfloat w) {
    setContentSize(CCSize(w, m_obContentSize.height));
}

void CCLayerColor::changeHeight(GLfloat h) {
    setContentSize(CCSize(m_obContentSize.width, h));
}

void CCLayerColor::updateColor() {
    for (ccColor4F& corner : m_pSquareColors) {
        // Bytes become fractions from 0 to 1, so 51 becomes 0.2. The displayed values are used,
        // not the real ones.
        corner.r = m_tDisplayedColor.r / 255.0f;
        corner.g = m_tDisplayedColor.g / 255.0f;
        corner.b = m_tDisplayedColor.b / 255.0f;
        corner.a = m_cDisplayedOpacity / 255.0f;
    }
}

void CCLayerColor::draw() {
    // A layer made with new and never initialised has no program: nothing to draw with.
    if (!m_pShaderProgram) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);
    // Client-side arrays: no buffer object may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Stride 0 means tightly packed: two floats for each position, four for each colour. GL reads
    // the member arrays at glDrawArrays, so they must still be valid then.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);

    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    // Four strip vertices make two triangles, which share the edge between corners 1 and 2.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++ccDrawCallCount;
}

void CCLayerColor::setColor(const ccColor3B& color) {
    // The base call comes first because updateColor reads the displayed colour.
    CCLayerRGBA::setColor(color);
    updateColor();
}

void CCLayerColor::setOpacity(GLubyte opacity) {
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
}

} // namespace engine
