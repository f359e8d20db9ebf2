/*
 * Samples a moving head position into parallel arrays and draws the samples as a fading textured
 * strip. setPosition only records the head; update, scheduled by initWithFade, then works in a
 * fixed order: fade and compact the old points, append the head, refresh vertices and texture
 * coordinates for draw. The arrays share one point index, with one entry per point for state and
 * position and two vertices per point in the rest, so code that moves a point has to move it in
 * all of them except the texture coordinates.
 */
#include "misc_nodes/CCMotionStreak.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "CCDirector.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCPointExtension.h"
#include "support/CCVertex.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {

CCMotionStreak::~CCMotionStreak() {
    CC_SAFE_RELEASE(m_pTexture);
    freeArrays();
}

// Nulling the pointers lets this run repeatedly, which initWithFade relies on: it frees the arrays
// of an earlier initialisation and, on failure, a partly allocated set.
void CCMotionStreak::freeArrays() {
    delete[] m_pPointVertexes;
    delete[] m_pPointState;
    delete[] m_pVertices;
    delete[] m_pColorPointer;
    delete[] m_pTexCoords;
    m_pPointVertexes = nullptr;
    m_pPointState = nullptr;
    m_pVertices = nullptr;
    m_pColorPointer = nullptr;
    m_pTexCoords = nullptr;
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                       const char* path) {
    CCMotionStreak* streak = new CCMotionStreak();
    if (streak->initWithFade(fade, minSeg, stroke, color, path)) {
        streak->autorelease();
        return streak;
    }
    streak->release();
    return nullptr;
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                       CCTexture2D* texture) {
    CCMotionStreak* streak = new CCMotionStreak();
    if (streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        streak->autorelease();
        return streak;
    }
    streak->release();
    return nullptr;
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  const char* path) {
    // A null path gives a null texture, which does not fail the initialisation: points are still
    // sampled, but draw skips them until setTexture supplies one.
    CCTexture2D* texture = path ? CCTextureCache::sharedTextureCache()->addImage(path) : nullptr;
    return initWithFade(fade, minSeg, stroke, color, texture);
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  CCTexture2D* texture) {
    // The capacity follows the fade time: a time that is not positive (or absurdly long) would size the
    // arrays from a wrapped or overflowing count.
    if (!(fade > 0.0f) || fade * 60.0f > 1.0e6f) {
        // NaN ends up here too, because the comparison with 0 is negated. Nothing has been changed
        // yet at this point.
        CCLog("a motion streak needs a fade time between 0 and %g seconds, not %g", 1.0e6 / 60.0,
              static_cast<double>(fade));
        return false;
    }
    // The qualified call places the node itself; this class's own setPosition would only store the
    // head.
    CCNode::setPosition(CCPointZero);
    setAnchorPoint(CCPointZero);
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = CCPointZero;
    m_bFastMode = true;
    m_fMinSeg = (minSeg == -1.0f) ? stroke / 5.0f : minSeg;
    // Kept squared so that update can compare it with squared distances: stroke 10 with minSeg -1
    // gives 2, stored as 4, and getMinSegment returns that 4.
    m_fMinSeg *= m_fMinSeg;
    m_fStroke = stroke;
    // Share of a point's life lost per second: a fade of 0.5 s gives 2 here and 30 + 2 = 32 points
    // of capacity below.
    m_fFadeDelta = 1.0f / fade;
    m_uMaxPoints = static_cast<unsigned int>(static_cast<int>(fade * 60.0f) + 2);
    m_uNuPoints = 0;
    // Zero makes update write texture coordinates into the new array at the first point.
    m_uPreviousNuPoints = 0;

    freeArrays();
    m_pPointState = new (std::nothrow) float[m_uMaxPoints];
    m_pPointVertexes = new (std::nothrow) CCPoint[m_uMaxPoints];
    m_pVertices = new (std::nothrow) ccVertex2F[m_uMaxPoints * 2];
    m_pTexCoords = new (std::nothrow) ccTex2F[m_uMaxPoints * 2];
    m_pColorPointer = new (std::nothrow) GLubyte[m_uMaxPoints * 8];
    if (!m_pPointState || !m_pPointVertexes || !m_pVertices || !m_pTexCoords || !m_pColorPointer) {
        freeArrays();
        // With capacity and point count both zero, update and tintWithColor never index the null
        // arrays.
        m_uMaxPoints = 0;
        return false;
    }

    m_tBlendFunc.src = GL_SRC_ALPHA;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void CCMotionStreak::setPosition(const CCPoint& position) {
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void CCMotionStreak::setTexture(CCTexture2D* texture) {
    if (m_pTexture != texture) {
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(m_pTexture);
        m_pTexture = texture;
    }
}

void CCMotionStreak::tintWithColor(ccColor3B colors) {
    setColor(colors);
    for (unsigned int i = 0; i < m_uNuPoints * 2; ++i) {
        GLubyte* vertexColor = m_pColorPointer + i * 4;
        vertexColor[0] = colors.r;
        vertexColor[1] = colors.g;
        vertexColor[2] = colors.b;
    }
}

void CCMotionStreak::reset() {
    // m_uPreviousNuPoints can stay as it is, because the texture coordinates depend only on the
    // number of points.
    m_uNuPoints = 0;
}

void CCMotionStreak::update(float delta) {
    if (!m_bStartingPositionInitialized || m_uMaxPoints == 0) {
        return;
    }
    // Converts seconds to a share of the life, which runs from 1 down to 0: with a fade of 0.5 s,
    // a frame of 0.1 s costs 0.2.
    delta *= m_fFadeDelta;

    // Fade every point; the survivors close up over the dropped ones.
    unsigned int dropped = 0;
    for (unsigned int i = 0; i < m_uNuPoints; ++i) {
        m_pPointState[i] -= delta;
        if (m_pPointState[i] <= 0.0f) {
            ++dropped;
            continue;
        }
        // The target never lies beyond i, so copying forward within the same arrays overwrites no
        // unread point. With point 0 expired, point 1 moves to slot 0.
        const unsigned int to = i - dropped;
        if (dropped > 0) {
            m_pPointState[to] = m_pPointState[i];
            m_pPointVertexes[to] = m_pPointVertexes[i];
            m_pVertices[to * 2] = m_pVertices[i * 2];
            m_pVertices[to * 2 + 1] = m_pVertices[i * 2 + 1];
            // Bytes 3 and 7 are the alphas, which are rewritten from the state just below.
            for (unsigned int k : {0u, 1u, 2u, 4u, 5u, 6u}) {
                m_pColorPointer[to * 8 + k] = m_pColorPointer[i * 8 + k];
            }
        }
        const GLubyte alpha = static_cast<GLubyte>(m_pPointState[to] * 255.0f);
        m_pColorPointer[to * 8 + 3] = alpha;
        m_pColorPointer[to * 8 + 7] = alpha;
    }
    m_uNuPoints -= dropped;

    // A full array skips the sample; the head is tried again on the next update, after fading.
    bool append = m_uNuPoints < m_uMaxPoints;
    if (append && m_uNuPoints > 0) {
        // Both limits are squared distances: with a minimum of 2, the head must be at least 2 away
        // from the newest point and about 2.83 (the root of 8) from the one before it.
        const bool nearNewest = ccpDistanceSQ(m_pPointVertexes[m_uNuPoints - 1], m_tPositionR) < m_fMinSeg;
        const bool nearSecond = m_uNuPoints > 1 && ccpDistanceSQ(m_pPointVertexes[m_uNuPoints - 2],
                                                                 m_tPositionR) < m_fMinSeg * 2.0f;
        append = !nearNewest && !nearSecond;
    }
    if (append) {
        const unsigned int n = m_uNuPoints;
        m_pPointVertexes[n] = m_tPositionR;
        m_pPointState[n] = 1.0f;
        GLubyte* colors = m_pColorPointer + n * 8;
        for (unsigned int v = 0; v < 2; ++v) {
            colors[v * 4 + 0] = m_tDisplayedColor.r;
            colors[v * 4 + 1] = m_tDisplayedColor.g;
            colors[v * 4 + 2] = m_tDisplayedColor.b;
            colors[v * 4 + 3] = 255;
        }
        if (m_bFastMode) {
            // A single point has no direction to widen along, so the second point computes both
            // vertex pairs; later points compute only their own and leave the earlier ones alone.
            if (n == 1) {
                ccVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, 0, 2);
            } else if (n > 1) {
                ccVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, n, 1);
            }
        }
        ++m_uNuPoints;
    }

    if (!m_bFastMode) {
        ccVertexLineToPolygon(m_pPointVertexes, m_fStroke, m_pVertices, 0, m_uNuPoints);
    }

    if (m_uNuPoints != 0 && m_uPreviousNuPoints != m_uNuPoints) {
        // The first coordinate spans the width, the second runs from the oldest point: four points
        // get 0, 0.25, 0.5 and 0.75.
        const float texDelta = 1.0f / static_cast<float>(m_uNuPoints);
        for (unsigned int i = 0; i < m_uNuPoints; ++i) {
            m_pTexCoords[i * 2] = tex2(0, texDelta * static_cast<float>(i));
            m_pTexCoords[i * 2 + 1] = tex2(1, texDelta * static_cast<float>(i));
        }
        m_uPreviousNuPoints = m_uNuPoints;
    }
}

void CCMotionStreak::draw() {
    if (m_uNuPoints <= 1 || !m_pTexture || !m_pShaderProgram) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ccGLBindTexture2D(m_pTexture->getName());

    // Client-side arrays: no buffer object may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pVertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoords);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_pColorPointer);
    // Four points give 8 vertices and so 6 triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_uNuPoints * 2));
    ++ccDrawCallCount;
}

} // namespace engine
