#ifndef ENGINE_LAYERS_SCENES_CCLAYERRGBA_H
#define ENGINE_LAYERS_SCENES_CCLAYERRGBA_H

#include "CCProtocols.h"
#include "layers_scenes/CCLayer.h"

namespace engine {

// A layer with a colour and an opacity, with the cascading rules of CCNodeRGBA.
class CCLayerRGBA : public CCLayer, public CCRGBAProtocol {
public:
    CCLayerRGBA() = default;

    static CCLayerRGBA* create();
    bool init() override;

    GLubyte getOpacity() override { return m_cRealOpacity; }
    GLubyte getDisplayedOpacity() override { return m_cDisplayedOpacity; }
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return m_bCascadeOpacityEnabled; }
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
    bool m_bCascadeOpacityEnabled = false;
    bool m_bCascadeColorEnabled = false;
};

} // namespace engine

#endif
