#ifndef ENGINE_MISC_NODES_CCMOTIONSTREAK_H
#define ENGINE_MISC_NODES_CCMOTIONSTREAK_H

#include "CCProtocols.h"
#include "base_nodes/CCNodeRGBA.h"
#include "ccTypes.h"

namespace engine {

class CCTexture2D;

// A fading ribbon behind a moving point. The node itself stays at the origin: setPosition gives the head
// of the ribbon. Every frame the head is sampled as a new point when it has moved far enough, every point
// fades out over the fade time, and the surviving points are drawn as a textured triangle strip of the
// stroke width. Capacity: int(fade x 60) + 2 points, fixed at initialisation. Keeps no opacity.
class CCMotionStreak : public CCNodeRGBA, public CCTextureProtocol {
public:
    CCMotionStreak() = default;
    ~CCMotionStreak() override;

    // minSeg -1: a fifth of the stroke. Autoreleased, or null (a fade that is not a positive time).
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  const char* path);
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  CCTexture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path);
    bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, CCTexture2D* texture);

    // Sets the colour and re-tints every living point, keeping its fading alpha.
    void tintWithColor(ccColor3B colors);
    // Drops every point at once.
    void reset();

    // Moves the head of the ribbon; the node does not move.
    void setPosition(const CCPoint& position) override;
    using CCNode::setPosition;
    void draw() override;
    void update(float delta) override;

    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    GLubyte getOpacity() override { return 0; }
    void setOpacity(GLubyte opacity) override { CC_UNUSED_PARAM(opacity); }
    void setOpacityModifyRGB(bool bValue) override { CC_UNUSED_PARAM(bValue); }
    bool isOpacityModifyRGB() override { return false; }

    bool isFastMode() { return m_bFastMode; }
    void setFastMode(bool bFastMode) { m_bFastMode = bFastMode; }
    bool isStartingPositionInitialized() { return m_bStartingPositionInitialized; }
    void setStartingPositionInitialized(bool value) { m_bStartingPositionInitialized = value; }

    // For tests and tools.
    unsigned int getMaxPoints() const { return m_uMaxPoints; }
    unsigned int getPointCount() const { return m_uNuPoints; }
    float getMinSegment() const { return m_fMinSeg; }
    const CCPoint* getPoints() const { return m_pPointVertexes; }
    const float* getPointStates() const { return m_pPointState; }
    // RGBA of the two vertices of each point.
    const GLubyte* getColors() const { return m_pColorPointer; }

private:
    void freeArrays();

    bool m_bFastMode = false;
    bool m_bStartingPositionInitialized = false;
    CCTexture2D* m_pTexture = nullptr;
    ccBlendFunc m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    CCPoint m_tPositionR;
    float m_fStroke = 0.0f;
    float m_fFadeDelta = 0.0f;
    float m_fMinSeg = 0.0f;
    unsigned int m_uMaxPoints = 0;
    unsigned int m_uNuPoints = 0;
    unsigned int m_uPreviousNuPoints = 0;
    CCPoint* m_pPointVertexes = nullptr;
    float* m_pPointState = nullptr;
    ccVertex2F* m_pVertices = nullptr;
    GLubyte* m_pColorPointer = nullptr;
    ccTex2F* m_pTexCoords = nullptr;
};

} // namespace engine

#endif
