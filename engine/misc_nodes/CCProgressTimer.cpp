/*
 * Cuts a percentage's worth out of a sprite's quad, as a triangle fan for the radial type or as
 * one or two strips for the bar. setPercentage leads through updateProgress to rebuildRadial or
 * rebuildBar, which work in a unit square and map each point to the sprite with texCoordAt and
 * vertexAt. The vertex array is kept between rebuilds, and its size depends on the type, the
 * direction and, for the radial type, the percentage. Setters that would make the array unfit free
 * it, so set the sprite, type and direction before the percentage.
 */
#include "misc_nodes/CCProgressTimer.h"

#include <cfloat>
#include <cstddef>
#include <cstdlib>

#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCPointExtension.h"
#include "textures/CCTexture2D.h"

namespace engine {

namespace {

// Corner bits of the unit square: clockwise from the upper right, two bits (x, y) per corner.
constexpr unsigned int kCornerBits = 0x4B;

} // namespace

CCProgressTimer::~CCProgressTimer() {
    // The array comes from calloc, so it is paired with free and not delete.
    free(m_pVertexData);
    if (m_pSprite) {
        m_pSprite->release();
    }
}

CCProgressTimer* CCProgressTimer::create(CCSprite* sp) {
    CCProgressTimer* timer = new CCProgressTimer();
    if (timer->initWithSprite(sp)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

bool CCProgressTimer::initWithSprite(CCSprite* sp) {
    // A non-zero percentage left from earlier use triggers a rebuild here with the old sprite and
    // type; the drop that follows discards that geometry.
    setPercentage(0.0f);
    dropVertexData();
    setAnchorPoint(ccp(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(ccp(0.5f, 0.5f));
    setBarChangeRate(ccp(1, 1));
    setSprite(sp);
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCProgressTimer::dropVertexData() {
    free(m_pVertexData);
    m_pVertexData = nullptr;
    m_nVertexDataCount = 0;
}

void CCProgressTimer::setPercentage(float fPercentage) {
    // The raw argument is compared with the stored, clamped value: with 100 stored, 150 passes
    // this test, is clamped to 100 and rebuilds. A new timer already holds 0, so setting 0 builds
    // nothing.
    if (m_fPercentage == fPercentage) {
        return;
    }
    m_fPercentage = clampf(fPercentage, 0.0f, 100.0f);
    updateProgress();
}

void CCProgressTimer::setSprite(CCSprite* pSprite) {
    if (m_pSprite == pSprite) {
        return;
    }
    // Retaining the new sprite before releasing the old one keeps it alive even if the old one's
    // release drops other references to it.
    if (pSprite) {
        pSprite->retain();
    }
    if (m_pSprite) {
        m_pSprite->release();
    }
    m_pSprite = pSprite;
    if (m_pSprite) {
        // The size is copied once, at this moment; a null sprite leaves the previous size in
        // place.
        setContentSize(m_pSprite->getContentSize());
    }
    dropVertexData();
}

void CCProgressTimer::setType(CCProgressTimerType type) {
    if (type == m_eType) {
        return;
    }
    dropVertexData();
    m_eType = type;
}

void CCProgressTimer::setReverseProgress(bool reverse) {
    if (m_bReverseDirection == reverse) {
        return;
    }
    m_bReverseDirection = reverse;
    // A bar needs 4 vertices forward and 8 reversed, and rebuildBar allocates only when there is
    // no array, so the old one must not survive the switch.
    dropVertexData();
}

void CCProgressTimer::setReverseDirection(bool value) {
    // Keeping a 4-vertex bar array for a reversed bar would have the builder write 8 vertices into it.
    setReverseProgress(value);
}

void CCProgressTimer::setMidpoint(CCPoint point) {
    // Clamping keeps the centre inside the unit square, which rebuildRadial depends on when it
    // takes the nearest crossing as the edge. Nothing is rebuilt here.
    m_tMidpoint = ccpClamp(point, CCPointZero, ccp(1, 1));
}

const ccColor3B& CCProgressTimer::getColor() {
    return m_pSprite ? m_pSprite->getColor() : CCNodeRGBA::getColor();
}

GLubyte CCProgressTimer::getOpacity() {
    return m_pSprite ? m_pSprite->getOpacity() : CCNodeRGBA::getOpacity();
}

void CCProgressTimer::setColor(const ccColor3B& color) {
    if (m_pSprite) {
        // The sprite has to change first, because refreshVertexColors reads the colour back from
        // the sprite's quad.
        m_pSprite->setColor(color);
    } else {
        CCNodeRGBA::setColor(color);
    }
    refreshVertexColors();
}

void CCProgressTimer::setOpacity(GLubyte opacity) {
    if (m_pSprite) {
        m_pSprite->setOpacity(opacity);
    } else {
        CCNodeRGBA::setOpacity(opacity);
    }
    refreshVertexColors();
}

CCPoint CCProgressTimer::cornerPoint(unsigned int index) const {
    if (index > 3) {
        return CCPointZero;
    }
    if (m_bReverseDirection) {
        // Reading the pairs from the top bits down reverses the order: index 0 takes bits 7 and 6,
        // which are 0 and 1, giving (0, 1), the upper left.
        return ccp(static_cast<float>((kCornerBits >> (7 - index * 2)) & 1),
                   static_cast<float>((kCornerBits >> (6 - index * 2)) & 1));
    }
    // Index 0 takes bits 1 and 0 of 0x4B, both 1, giving (1, 1); index 1 takes bits 3 and 2,
    // giving (1, 0).
    return ccp(static_cast<float>((kCornerBits >> (index * 2 + 1)) & 1),
               static_cast<float>((kCornerBits >> (index * 2)) & 1));
}

// Interpolates between the quad's bottom-left and top-right coordinates: with u from 0.2 to 0.6,
// an alpha of 0.25 gives 0.3.
ccTex2F CCProgressTimer::texCoordAt(const CCPoint& alpha) {
    if (!m_pSprite) {
        return tex2(0, 0);
    }
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min = ccp(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const CCPoint max = ccp(quad.tr.texCoords.u, quad.tr.texCoords.v);
    CCPoint a = alpha;
    // A rotated rect is stored turned in the texture.
    if (m_pSprite->isTextureRectRotated()) {
        a = ccp(alpha.y, alpha.x);
    }
    return tex2(min.x * (1 - a.x) + max.x * a.x, min.y * (1 - a.y) + max.y * a.y);
}

// Same interpolation on the quad's positions, but without the axis swap, because a rotated rect
// affects only where the texture is read.
ccVertex2F CCProgressTimer::vertexAt(const CCPoint& alpha) {
    if (!m_pSprite) {
        return vertex2(0, 0);
    }
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min = ccp(quad.bl.vertices.x, quad.bl.vertices.y);
    const CCPoint max = ccp(quad.tr.vertices.x, quad.tr.vertices.y);
    return vertex2(min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y);
}

void CCProgressTimer::refreshVertexColors() {
    if (!m_pSprite || !m_pVertexData) {
        return;
    }
    // The top-left corner's colour stands for the whole sprite, so differing corner colours are
    // not carried over.
    const ccColor4B color = m_pSprite->getQuad().tl.colors;
    for (int i = 0; i < m_nVertexDataCount; ++i) {
        m_pVertexData[i].colors = color;
    }
}

void CCProgressTimer::updateProgress() {
    switch (m_eType) {
    case kCCProgressTimerTypeRadial:
        rebuildRadial();
        break;
    case kCCProgressTimerTypeBar:
        rebuildBar();
        break;
    default:
        break;
    }
}

// Sends a ray from the midpoint at the percentage's angle, finds the edge of the unit square it
// leaves through, and builds a fan from the centre, the 12 o'clock point, the corners already
// passed and the hit point.
void CCProgressTimer::rebuildRadial() {
    if (!m_pSprite) {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    // Positive angles turn counter-clockwise, so the clockwise case rotates by the remainder: 25%
    // turns 0.75 of a circle back and ends at 3 o'clock.
    const float angle = 6.2831855f * (m_bReverseDirection ? alpha : 1.0f - alpha);
    const CCPoint topMid = ccp(m_tMidpoint.x, 1.0f);
    const CCPoint percentagePt = ccpRotateByAngle(topMid, m_tMidpoint, angle);

    int index = 0;
    CCPoint hit;
    // At 0 and 100% the ray points at 12 o'clock, where both halves of the top edge meet and the
    // search could not tell empty from full. Index 0 gives a fan without area, index 4 one with
    // all four corners.
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        float minT = FLT_MAX;
        for (int i = 0; i <= 4; ++i) {
            const int pIndex = (i + 3) % 4;
            CCPoint edgeA = cornerPoint(static_cast<unsigned int>(i % 4));
            CCPoint edgeB = cornerPoint(static_cast<unsigned int>(pIndex));
            // The top edge is split at 12 o'clock: its right half first, its left half last.
            if (i == 0) {
                edgeB = ccpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            } else if (i == 4) {
                edgeA = ccpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            }
            float s = 0;
            float t = 0;
            if (ccpLineIntersect(edgeA, edgeB, m_tMidpoint, percentagePt, &s, &t)) {
                // Both halves of the top edge lie on one line and give the same t, so only s tells
                // which half is hit. The full edges need no such check: from inside the square,
                // the nearest crossing ahead is the real one.
                if ((i == 0 || i == 4) && !(0.0f <= s && s <= 1.0f)) {
                    continue;
                }
                // A negative t is a crossing behind the midpoint. At 25% with a centred midpoint,
                // the right edge gives t = 1 and the left edge -1, so index becomes 1.
                if (t >= 0.0f && t < minT) {
                    minT = t;
                    index = i;
                }
            }
        }
        hit = m_tMidpoint + (percentagePt - m_tMidpoint) * minT;
    }

    // The three extra vertices are the centre, the 12 o'clock point and the hit point: at 25%,
    // index 1 gives 4 vertices.
    const int count = index + 3;
    bool sameIndexCount = true;
    if (m_nVertexDataCount != count) {
        sameIndexCount = false;
        dropVertexData();
    }
    if (!m_pVertexData) {
        m_nVertexDataCount = count;
        m_pVertexData =
            static_cast<ccV2F_C4B_T2F*>(calloc(static_cast<size_t>(count), sizeof(ccV2F_C4B_T2F)));
        if (!m_pVertexData) {
            m_nVertexDataCount = 0;
            return;
        }
    }
    refreshVertexColors();

    // These vertices do not depend on the percentage, so they are written only into a new array;
    // while the ray stays on one edge, only the last vertex moves.
    if (!sameIndexCount) {
        m_pVertexData[0].texCoords = texCoordAt(m_tMidpoint);
        m_pVertexData[0].vertices = vertexAt(m_tMidpoint);
        m_pVertexData[1].texCoords = texCoordAt(topMid);
        m_pVertexData[1].vertices = vertexAt(topMid);
        for (int i = 0; i < index; ++i) {
            const CCPoint corner = cornerPoint(static_cast<unsigned int>(i));
            m_pVertexData[i + 2].texCoords = texCoordAt(corner);
            m_pVertexData[i + 2].vertices = vertexAt(corner);
        }
    }
    m_pVertexData[m_nVertexDataCount - 1].texCoords = texCoordAt(hit);
    m_pVertexData[m_nVertexDataCount - 1].vertices = vertexAt(hit);
}

void CCProgressTimer::rebuildBar() {
    if (!m_pSprite) {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    // Half the bar's size on each axis. A rate of 0 keeps the axis at full size, a rate of 1
    // follows the percentage: rate (1, 0) at 50% gives (0.25, 0.5).
    const CCPoint alphaOffset = ccp(1.0f * (1.0f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                                    1.0f * (1.0f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y) *
                                0.5f;
    CCPoint min = m_tMidpoint - alphaOffset;
    CCPoint max = m_tMidpoint + alphaOffset;
    // A bar that would leave the sprite on one side grows further on the other.
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }

    auto put = [this](int i, const CCPoint& p) {
        m_pVertexData[i].texCoords = texCoordAt(p);
        m_pVertexData[i].vertices = vertexAt(p);
    };

    if (!m_bReverseDirection) {
        if (!m_pVertexData) {
            m_pVertexData = static_cast<ccV2F_C4B_T2F*>(calloc(4, sizeof(ccV2F_C4B_T2F)));
            if (!m_pVertexData) {
                return;
            }
            m_nVertexDataCount = 4;
        }
        put(0, ccp(min.x, max.y));
        put(1, ccp(min.x, min.y));
        put(2, ccp(max.x, max.y));
        put(3, ccp(max.x, min.y));
    } else {
        // Reversed, two strips cover the sides of the bar and leave the middle open: with rate (1,
        // 0), a centred midpoint and 50%, they span x 0 to 0.25 and 0.75 to 1. The outer edges
        // never move, so they are written only on allocation.
        if (!m_pVertexData) {
            m_pVertexData = static_cast<ccV2F_C4B_T2F*>(calloc(8, sizeof(ccV2F_C4B_T2F)));
            if (!m_pVertexData) {
                return;
            }
            m_nVertexDataCount = 8;
            put(0, ccp(0, 1));
            put(1, ccp(0, 0));
            put(6, ccp(1, 1));
            put(7, ccp(1, 0));
        }
        put(2, ccp(min.x, max.y));
        put(3, ccp(min.x, min.y));
        put(4, ccp(max.x, max.y));
        put(5, ccp(max.x, min.y));
    }
    refreshVertexColors();
}

void CCProgressTimer::draw() {
    if (!m_pVertexData || !m_pSprite || !m_pShaderProgram) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    const ccBlendFunc blend = m_pSprite->getBlendFunc();
    ccGLBlendFunc(blend.src, blend.dst);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    CCTexture2D* texture = m_pSprite->getTexture();
    ccGLBindTexture2D(texture ? texture->getName() : 0);

    // Client-side arrays: no buffer object may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Position, texture coordinates and colour are interleaved in one struct, so the three
    // attributes share a stride and differ only in their offset.
    const GLsizei stride = sizeof(ccV2F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(m_pVertexData);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV2F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV2F_C4B_T2F, colors));

    if (m_eType == kCCProgressTimerTypeRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, m_nVertexDataCount);
    } else if (m_eType == kCCProgressTimerTypeBar) {
        if (!m_bReverseDirection) {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount);
        } else {
            // The two strips are drawn apart, since a single strip of 8 would add triangles across
            // the open middle. This costs a second draw call, counted here as well.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount / 2);
            glDrawArrays(GL_TRIANGLE_STRIP, 4, m_nVertexDataCount / 2);
            ++ccDrawCallCount;
        }
    }
    ++ccDrawCallCount;
}

} // namespace engine
