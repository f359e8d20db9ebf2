#include "layers_scenes/CCLayerRGBA.h"

#include "base_nodes/CCNodeRGBA.h"

namespace engine {

CCLayerRGBA* CCLayerRGBA::create() {
    CCLayerRGBA* layer = new CCLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayerRGBA::init() {
    if (!CCLayer::init()) {
        return false;
    }
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ccWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

void CCLayerRGBA::setOpacity(GLubyte opacity) {
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        updateDisplayedOpacity(rgba::parentOpacity(this));
    }
}

void CCLayerRGBA::updateDisplayedOpacity(GLubyte parentOpacity) {
    m_cDisplayedOpacity = rgba::tint(parentOpacity, m_cRealOpacity);
    if (m_bCascadeOpacityEnabled) {
        rgba::cascadeOpacityToChildren(this, m_cDisplayedOpacity);
    }
}

void CCLayerRGBA::setColor(const ccColor3B& color) {
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        updateDisplayedColor(rgba::parentColor(this));
    }
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor) {
    m_tDisplayedColor.r = rgba::tint(parentColor.r, m_tRealColor.r);
    m_tDisplayedColor.g = rgba::tint(parentColor.g, m_tRealColor.g);
    m_tDisplayedColor.b = rgba::tint(parentColor.b, m_tRealColor.b);
    if (m_bCascadeColorEnabled) {
        rgba::cascadeColorToChildren(this, m_tDisplayedColor);
    }
}

} // namespace engine
