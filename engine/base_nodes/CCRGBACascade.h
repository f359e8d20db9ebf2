#ifndef ENGINE_BASE_NODES_CCRGBACASCADE_H
#define ENGINE_BASE_NODES_CCRGBACASCADE_H

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"

namespace engine {

// The colour rules shared by every coloured node.
namespace rgba {

// truncate(parent x real / 255.0)
inline GLubyte tint(GLubyte parent, GLubyte real) {
    return static_cast<GLubyte>(static_cast<double>(static_cast<int>(parent) * static_cast<int>(real)) /
                                255.0);
}

// The displayed opacity of a cascading node's parent, or 255 when the parent does not cascade.
GLubyte parentOpacity(CCNode* node);
// The displayed colour of a cascading node's parent, or white when the parent does not cascade.
ccColor3B parentColor(CCNode* node);
// Hands the displayed opacity or colour to every coloured child.
void cascadeOpacityToChildren(CCNode* node, GLubyte displayedOpacity);
void cascadeColorToChildren(CCNode* node, const ccColor3B& displayedColor);

} // namespace rgba

// A node class (Base: CCNode, CCLayer, ...) with a colour and an opacity. Displayed values are the real
// ones tinted by a cascading coloured parent: displayed = truncate(parent displayed x real / 255.0),
// channel by channel. The one place of that state, so plain nodes, layers and labels cannot drift apart.
template <class Base> class CCRGBACascade : public Base, public CCRGBAProtocol {
public:
    GLubyte getOpacity() override { return m_cRealOpacity; }
    GLubyte getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    void setOpacity(GLubyte opacity) override {
        m_cDisplayedOpacity = m_cRealOpacity = opacity;
        if (m_bCascadeOpacityEnabled) {
            updateDisplayedOpacity(rgba::parentOpacity(this));
        }
    }
    void updateDisplayedOpacity(GLubyte parentOpacity) override {
        tintDisplayedOpacity(parentOpacity);
        if (m_bCascadeOpacityEnabled) {
            rgba::cascadeOpacityToChildren(this, m_cDisplayedOpacity);
        }
    }
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
    // Stored only; the next setter or parent update applies it.
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override {
        m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
    }

    const ccColor3B& getColor() override { return m_tRealColor; }
    const ccColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
    void setColor(const ccColor3B& color) override {
        m_tDisplayedColor = m_tRealColor = color;
        if (m_bCascadeColorEnabled) {
            updateDisplayedColor(rgba::parentColor(this));
        }
    }
    void updateDisplayedColor(const ccColor3B& parentColor) override {
        tintDisplayedColor(parentColor);
        if (m_bCascadeColorEnabled) {
            rgba::cascadeColorToChildren(this, m_tDisplayedColor);
        }
    }
    bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override {
        m_bCascadeColorEnabled = cascadeColorEnabled;
    }

    void setOpacityModifyRGB(bool bValue) override { CC_UNUSED_PARAM(bValue); }
    bool isOpacityModifyRGB() override { return false; }

protected:
    // Opaque white, cascading as given.
    void resetRGBA(bool cascade) {
        m_cDisplayedOpacity = m_cRealOpacity = 255;
        m_tDisplayedColor = m_tRealColor = ccWHITE;
        m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = cascade;
    }
    void tintDisplayedOpacity(GLubyte parentOpacity) {
        m_cDisplayedOpacity = rgba::tint(parentOpacity, m_cRealOpacity);
    }
    void tintDisplayedColor(const ccColor3B& parentColor) {
        m_tDisplayedColor.r = rgba::tint(parentColor.r, m_tRealColor.r);
        m_tDisplayedColor.g = rgba::tint(parentColor.g, m_tRealColor.g);
        m_tDisplayedColor.b = rgba::tint(parentColor.b, m_tRealColor.b);
    }

    GLubyte m_cDisplayedOpacity = 255;
    GLubyte m_cRealOpacity = 255;
    ccColor3B m_tDisplayedColor = {255, 255, 255};
    ccColor3B m_tRealColor = {255, 255, 255};
    bool m_bCascadeColorEnabled = false;
    bool m_bCascadeOpacityEnabled = false;
};

} // namespace engine

#endif
