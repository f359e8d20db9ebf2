#ifndef ENGINE_BASE_NODES_CCNODERGBA_H
#define ENGINE_BASE_NODES_CCNODERGBA_H

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"

namespace engine {

// A node with a colour and an opacity. Displayed values are the real ones tinted by a cascading
// coloured parent: displayed = truncate(parent displayed x real / 255.0), channel by channel.
class CCNodeRGBA : public CCNode, public CCRGBAProtocol {
public:
    CCNodeRGBA() = default;

    static CCNodeRGBA* create();
    bool init() override;

    GLubyte getOpacity() override { return m_cRealOpacity; }
    GLubyte getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
    // Stored only; the next setter or parent update applies it.
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override {
        m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
    }

    const ccColor3B& getColor() override { return m_tRealColor; }
    const ccColor3B& getDisplayedColor() override { return m_tDisplayedColor; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return m_bCascadeColorEnabled; }
    void setCascadeColorEnabled(bool cascadeColorEnabled) override {
        m_bCascadeColorEnabled = cascadeColorEnabled;
    }

    void setOpacityModifyRGB(bool bValue) override { CC_UNUSED_PARAM(bValue); }
    bool isOpacityModifyRGB() override { return false; }

protected:
    GLubyte m_cDisplayedOpacity = 255;
    GLubyte m_cRealOpacity = 255;
    ccColor3B m_tDisplayedColor = {255, 255, 255};
    ccColor3B m_tRealColor = {255, 255, 255};
    bool m_bCascadeColorEnabled = false;
    bool m_bCascadeOpacityEnabled = false;
};

// The colour rules shared by every coloured node (CCNodeRGBA, CCLayerRGBA and their subclasses).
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

} // namespace engine

#endif
