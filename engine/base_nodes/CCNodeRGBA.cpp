#include "base_nodes/CCNodeRGBA.h"

#include "cocoa/CCArray.h"

namespace engine {

namespace rgba {

GLubyte parentOpacity(CCNode* node) {
    CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeOpacityEnabled()) {
        return parent->getDisplayedOpacity();
    }
    return 255;
}

ccColor3B parentColor(CCNode* node) {
    CCRGBAProtocol* parent = dynamic_cast<CCRGBAProtocol*>(node->getParent());
    if (parent && parent->isCascadeColorEnabled()) {
        return parent->getDisplayedColor();
    }
    return ccWHITE;
}

// Children that are not coloured are skipped, and with them their subtrees.
void cascadeOpacityToChildren(CCNode* node, GLubyte displayedOpacity) {
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
            item->updateDisplayedOpacity(displayedOpacity);
        }
    }
}

void cascadeColorToChildren(CCNode* node, const ccColor3B& displayedColor) {
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
            item->updateDisplayedColor(displayedColor);
        }
    }
}

} // namespace rgba

CCNodeRGBA* CCNodeRGBA::create() {
    CCNodeRGBA* node = new CCNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCNodeRGBA::init() {
    if (!CCNode::init()) {
        return false;
    }
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ccWHITE;
    m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    return true;
}

void CCNodeRGBA::setOpacity(GLubyte opacity) {
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        updateDisplayedOpacity(rgba::parentOpacity(this));
    }
}

void CCNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity) {
    m_cDisplayedOpacity = rgba::tint(parentOpacity, m_cRealOpacity);
    if (m_bCascadeOpacityEnabled) {
        rgba::cascadeOpacityToChildren(this, m_cDisplayedOpacity);
    }
}

void CCNodeRGBA::setColor(const ccColor3B& color) {
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) {
        updateDisplayedColor(rgba::parentColor(this));
    }
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor) {
    m_tDisplayedColor.r = rgba::tint(parentColor.r, m_tRealColor.r);
    m_tDisplayedColor.g = rgba::tint(parentColor.g, m_tRealColor.g);
    m_tDisplayedColor.b = rgba::tint(parentColor.b, m_tRealColor.b);
    if (m_bCascadeColorEnabled) {
        rgba::cascadeColorToChildren(this, m_tDisplayedColor);
    }
}

} // namespace engine
