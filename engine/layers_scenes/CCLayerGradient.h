#ifndef ENGINE_LAYERS_SCENES_CCLAYERGRADIENT_H
#define ENGINE_LAYERS_SCENES_CCLAYERGRADIENT_H

#include "layers_scenes/CCLayerColor.h"

namespace engine {

// A colour layer filled with a linear gradient from the start colour (the layer's own colour) to the
// end colour along a direction vector. With the default vector (0, -1) the top edge has the start
// colour and the bottom edge the end colour. Compressed interpolation (on after initWithColor) stretches
// the gradient so that diagonal vectors still reach both full colours in the corners.
class CCLayerGradient : public CCLayerColor {
public:
    CCLayerGradient() = default;

    // Opaque black to opaque black.
    static CCLayerGradient* create();
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);

    using CCLayerColor::initWithColor;
    bool init() override;
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v);

    virtual const ccColor3B& getStartColor() { return m_tRealColor; }
    virtual void setStartColor(const ccColor3B& color) { setColor(color); }
    virtual const ccColor3B& getEndColor() { return m_endColor; }
    virtual void setEndColor(const ccColor3B& color);
    virtual GLubyte getStartOpacity() { return m_cStartOpacity; }
    virtual void setStartOpacity(GLubyte o);
    virtual GLubyte getEndOpacity() { return m_cEndOpacity; }
    virtual void setEndOpacity(GLubyte o);
    virtual const CCPoint& getVector() { return m_AlongVector; }
    virtual void setVector(const CCPoint& var);
    virtual void setCompressedInterpolation(bool bCompressedInterpolation);
    virtual bool isCompressedInterpolation() { return m_bCompressedInterpolation; }

protected:
    void updateColor() override;

    ccColor3B m_endColor = {0, 0, 0};
    GLubyte m_cStartOpacity = 0;
    GLubyte m_cEndOpacity = 0;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation = false;
};

} // namespace engine

#endif
