#ifndef ENGINE_MISC_NODES_CCPROGRESSTIMER_H
#define ENGINE_MISC_NODES_CCPROGRESSTIMER_H

#include "base_nodes/CCNodeRGBA.h"
#include "ccTypes.h"

namespace engine {

class CCSprite;

typedef enum {
    // A pie cut around the midpoint, from 12 o'clock (clockwise unless reversed).
    kCCProgressTimerTypeRadial = 0,
    // A rectangle growing from the midpoint along the axes the bar change rate allows.
    kCCProgressTimerTypeBar = 1,
} CCProgressTimerType;

// Shows part of a sprite as a progress indicator. The node keeps its own vertex array built from the
// sprite's quad and draws it with the sprite's texture and blend function. The geometry is (re)built
// only when the percentage changes; changing the sprite, the type or the reverse flag drops it, and
// nothing is drawn until the next percentage change. Colour and opacity live in the sprite.
class CCProgressTimer : public CCNodeRGBA {
public:
    CCProgressTimer() = default;
    ~CCProgressTimer() override;

    // Autoreleased; a null sprite gives a timer that draws nothing.
    static CCProgressTimer* create(CCSprite* sp);
    bool initWithSprite(CCSprite* sp);

    CCProgressTimerType getType() { return m_eType; }
    void setType(CCProgressTimerType type);
    float getPercentage() { return m_fPercentage; }
    // Clamped to 0..100; an unchanged value rebuilds nothing.
    void setPercentage(float fPercentage);
    CCSprite* getSprite() { return m_pSprite; }
    void setSprite(CCSprite* pSprite);

    bool isReverseDirection() { return m_bReverseDirection; }
    // Both setters drop the geometry when the flag changes: the reversed bar needs a larger array.
    void setReverseProgress(bool reverse);
    void setReverseDirection(bool value);

    // Clamped componentwise to (0, 0)..(1, 1).
    virtual CCPoint getMidpoint() { return m_tMidpoint; }
    virtual void setMidpoint(CCPoint point);
    virtual CCPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(CCPoint rate) { m_tBarChangeRate = rate; }

    // Answered by and forwarded to the sprite; without one, the timer's own colour node fields.
    const ccColor3B& getColor() override;
    GLubyte getOpacity() override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(GLubyte opacity) override;

    void draw() override;

    // The geometry as last built; for tests and tools.
    int getVertexDataCount() const { return m_nVertexDataCount; }
    const ccV2F_C4B_T2F* getVertexData() const { return m_pVertexData; }

    // Corner i (0..3) of the unit square, clockwise from the upper right, or counter-clockwise from
    // the upper left when reversed; (0, 0) for any other index.
    CCPoint cornerPoint(unsigned int index) const;

protected:
    ccTex2F texCoordAt(const CCPoint& alpha);
    ccVertex2F vertexAt(const CCPoint& alpha);
    void updateProgress();
    void rebuildRadial();
    void rebuildBar();
    void refreshVertexColors();
    void dropVertexData();

    CCProgressTimerType m_eType = kCCProgressTimerTypeRadial;
    float m_fPercentage = 0.0f;
    CCSprite* m_pSprite = nullptr;
    int m_nVertexDataCount = 0;
    ccV2F_C4B_T2F* m_pVertexData = nullptr;
    CCPoint m_tMidpoint;
    CCPoint m_tBarChangeRate;
    bool m_bReverseDirection = false;
};

} // namespace engine

#endif
