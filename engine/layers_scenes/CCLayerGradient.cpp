/*
 * Replaces the flat corner colours of the colour layer with a blend between a start and an end
 * colour along a direction vector. Each setter stores its value and calls updateColor, which
 * recomputes all four corners; GL interpolates between them when the inherited draw runs. The
 * start colour is the layer's own colour, while both end opacities are kept apart and scaled by
 * the layer's displayed opacity.
 */
#include "layers_scenes/CCLayerGradient.h"

#include <cmath>

#include "CCDirector.h"

namespace engine {

CCLayerGradient* CCLayerGradient::create() {
    CCLayerGradient* layer = new CCLayerGradient();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end) {
    CCLayerGradient* layer = new CCLayerGradient();
    if (layer->initWithColor(start, end)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v) {
    CCLayerGradient* layer = new CCLayerGradient();
    if (layer->initWithColor(start, end, v)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayerGradient::init() {
    return initWithColor(ccc4(0, 0, 0, 255), ccc4(0, 0, 0, 255));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end) {
    return initWithColor(start, end, CCPoint(0.0f, -1.0f));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v) {
    // The gradient fields are set before the base call at the end, because that call runs
    // updateColor, which reads them.
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;

    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;

    m_bCompressedInterpolation = true;

    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The layer's own opacity starts at 255 and the start alpha stays in m_cStartOpacity. Passing
    // 128 here as well would apply it twice, giving about 0.25 instead of 0.5.
    return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255), s.width, s.height);
}

void CCLayerGradient::updateColor() {
    CCLayerColor::updateColor();

    const float h = std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    // A zero vector has no direction and would divide by zero; the flat fill from the base call
    // remains.
    if (h == 0.0f) {
        return;
    }

    const float c = std::sqrt(2.0f);
    CCPoint u(m_AlongVector.x / h, m_AlongVector.y / h);

    if (m_bCompressedInterpolation) {
        // Scales u so that |x| + |y| is the square root of 2, which makes t reach exactly 0 and 1.
        // Without it (0, -1) gives only about 0.15 to 0.85.
        const float h2 = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (h2 * c);
    }

    const float opacityf = static_cast<float>(m_cDisplayedOpacity) / 255.0f;

    const ccColor4F S = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                         m_tDisplayedColor.b / 255.0f, m_cStartOpacity * opacityf / 255.0f};
    const ccColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                         m_cEndOpacity * opacityf / 255.0f};

    // Where each corner sits along the vector: 1 is the start colour, 0 the end colour.
    const float d = 2.0f * c;
    // In corner order. The compressed vector (0, -1) becomes about (0, -1.41), giving 0, 0, 1, 1:
    // end colour at the bottom, start colour at the top. The content size plays no part, so a
    // resize needs no new colours.
    const float t[4] = {
        (c + u.x + u.y) / d,
        (c - u.x + u.y) / d,
        (c + u.x - u.y) / d,
        (c - u.x - u.y) / d,
    };
    for (int i = 0; i < 4; ++i) {
        m_pSquareColors[i].r = E.r + (S.r - E.r) * t[i];
        m_pSquareColors[i].g = E.g + (S.g - E.g) * t[i];
        m_pSquareColors[i].b = E.b + (S.b - E.b) * t[i];
        m_pSquareColors[i].a = E.a + (S.a - E.a) * t[i];
    }
}

void CCLayerGradient::setEndColor(const ccColor3B& color) {
    m_endColor = color;
    updateColor();
}

void CCLayerGradient::setStartOpacity(GLubyte o) {
    m_cStartOpacity = o;
    updateColor();
}

void CCLayerGradient::setEndOpacity(GLubyte o) {
    m_cEndOpacity = o;
    updateColor();
}

void CCLayerGradient::setVector(const CCPoint& var) {
    m_AlongVector = var;
    updateColor();
}

void CCLayerGradient::setCompressedInterpolation(bool compress) {
    m_bCompressedInterpolation = compress;
    updateColor();
}

} // namespace engine
