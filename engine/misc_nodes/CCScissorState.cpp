/*
 * Narrows drawing to a node-space rectangle with the GL scissor test. The rectangle's corners are
 * projected to framebuffer pixels, their bounds are intersected with a scissor box already in
 * force, and the earlier state is returned to the caller. Nested clips therefore have to be
 * restored in reverse order.
 */
#include "misc_nodes/CCScissorState.h"

#include <algorithm>
#include <cmath>

#include "kazmath/GL/matrix.h"
#include "kazmath/vec4.h"

namespace engine {

namespace {

// Non-finite input becomes 0. The clamp keeps later sums and differences of edges well inside an
// int.
GLint toPixel(float v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<GLint>(std::lround(std::clamp(v, -1.0e8f, 1.0e8f)));
}

} // namespace

void CCScissorState::boxInFramebuffer(const CCRect& r, GLint box[4]) {
    kmMat4 projection;
    kmMat4 modelView;
    kmMat4 mvp;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    kmMat4Multiply(&mvp, &projection, &modelView);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);

    const float xs[2] = {r.getMinX(), r.getMaxX()};
    const float ys[2] = {r.getMinY(), r.getMaxY()};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the x edge and the high bit the y edge, so i = 2 is the minimum x
        // with the maximum y. All four corners are needed because a rotation can make any of them
        // the extreme.
        kmVec4 corner = {xs[i & 1], ys[i >> 1], 0.0f, 1.0f};
        kmVec4 clip;
        kmVec4Transform(&clip, &corner, &mvp);
        const float w = clip.w != 0.0f ? clip.w : 1.0f;
        // Clip space runs from -1 to 1: in a viewport 960 wide starting at 0, x = 0.5 lands on
        // pixel 720.
        const float px = viewport[0] + (clip.x / w + 1.0f) * 0.5f * viewport[2];
        const float py = viewport[1] + (clip.y / w + 1.0f) * 0.5f * viewport[3];
        minX = i == 0 ? px : std::min(minX, px);
        maxX = i == 0 ? px : std::max(maxX, px);
        minY = i == 0 ? py : std::min(minY, py);
        maxY = i == 0 ? py : std::max(maxY, py);
    }
    box[0] = toPixel(minX);
    box[1] = toPixel(minY);
    // Edges are rounded, not sizes: 10.4 to 20.6 becomes 10 to 21, a width of 11. A negative size
    // would be a GL error, hence the floor of 0.
    box[2] = std::max(0, toPixel(maxX) - box[0]);
    box[3] = std::max(0, toPixel(maxY) - box[1]);
}

CCScissorState CCScissorState::clipTo(const CCRect& rectInNodeSpace) {
    CCScissorState saved;
    saved.m_bEnabled = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, saved.m_box);

    GLint box[4];
    boxInFramebuffer(rectInNodeSpace, box);
    if (saved.m_bEnabled) {
        // A box from 100 to 300 inside one from 200 to 500 leaves 200 to 300. Boxes that do not
        // meet get size 0, which draws nothing.
        const GLint x0 = std::max(box[0], saved.m_box[0]);
        const GLint y0 = std::max(box[1], saved.m_box[1]);
        const GLint x1 = std::min(box[0] + box[2], saved.m_box[0] + saved.m_box[2]);
        const GLint y1 = std::min(box[1] + box[3], saved.m_box[1] + saved.m_box[3]);
        box[0] = x0;
        box[1] = y0;
        box[2] = std::max(0, x1 - x0);
        box[3] = std::max(0, y1 - y0);
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    glScissor(box[0], box[1], box[2], box[3]);
    return saved;
}

void CCScissorState::restore() const {
    // The box is put back even when the test was off, so the state matches what was read. The test
    // is never enabled here, since clipTo leaves it on.
    glScissor(m_box[0], m_box[1], m_box[2], m_box[3]);
    if (!m_bEnabled) {
        glDisable(GL_SCISSOR_TEST);
    }
}

} // namespace engine
