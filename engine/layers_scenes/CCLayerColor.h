#ifndef ENGINE_LAYERS_SCENES_CCLAYERCOLOR_H
#define ENGINE_LAYERS_SCENES_CCLAYERCOLOR_H

#include "CCProtocols.h"
#include "layers_scenes/CCLayerRGBA.h"

namespace engine {

// A layer that fills its content rectangle with its displayed colour and opacity.
class CCLayerColor : public CCLayerRGBA, public CCBlendProtocol {
public:
    // Blends (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) until initWithColor sets (GL_SRC_ALPHA, ...).
    CCLayerColor();
    ~CCLayerColor() override;

    // Transparent black over the window.
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, GLfloat width, GLfloat height);
    // Over the window.
    static CCLayerColor* create(const ccColor4B& color);

    bool init() override;
    virtual bool initWithColor(const ccColor4B& color, GLfloat width, GLfloat height);
    virtual bool initWithColor(const ccColor4B& color);

    void draw() override;
    void setContentSize(const CCSize& size) override;

    void changeWidthAndHeight(GLfloat w, GLfloat h);
    void changeWidth(GLfloat w);
    void changeHeight(GLfloat h);

    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;

    // Corners in the order (0, 0), (w, 0), (0, h), (w, h): a triangle strip.
    const ccVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    const ccColor4F* getSquareColors() const { return m_pSquareColors; }

protected:
    // Every corner gets the displayed colour and opacity.
    virtual void updateColor();

    ccVertex2F m_pSquareVertices[4];
    ccColor4F m_pSquareColors[4];
    ccBlendFunc m_tBlendFunc;
};

} // namespace engine

#endif
