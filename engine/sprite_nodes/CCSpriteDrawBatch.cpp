#include "sprite_nodes/CCSpriteDrawBatch.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "CCDirector.h"
#include "cocoa/CCAffineTransform.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"

namespace engine {

namespace {

// A vertex already in clip space: w is kept, as under a perspective projection it is not 1.
struct ClipVertex {
    GLfloat x, y, z, w;
    ccColor4B colors;
    ccTex2F texCoords;
};

// 16-bit indices reach 16384 quads; a longer run is drawn in blocks.
constexpr size_t kQuadsPerDraw = 16384;

struct Run {
    GLuint texture = 0;
    CCGLProgram* program = nullptr;
    ccBlendFunc blend = {GL_ONE, GL_ZERO};
    kmMat4 projection;
    kmMat4 parentModelView;
    std::vector<ClipVertex> vertices;
    // Vertex and index buffers, made on the first draw.
    GLuint buffers[2] = {0, 0};
};

Run& run() {
    static Run* r = new Run(); // never destroyed: sprites may draw during static destruction
    return *r;
}

// The strip order of a sprite's own draw (tl, bl, tr, br): triangles (0, 1, 2) and (2, 1, 3).
void uploadQuadIndices() {
    std::vector<GLushort> indices(kQuadsPerDraw * 6);
    for (size_t i = 0; i < kQuadsPerDraw; ++i) {
        const GLushort base = static_cast<GLushort>(i * 4);
        GLushort* out = &indices[i * 6];
        out[0] = base;
        out[1] = static_cast<GLushort>(base + 1);
        out[2] = static_cast<GLushort>(base + 2);
        out[3] = static_cast<GLushort>(base + 2);
        out[4] = static_cast<GLushort>(base + 1);
        out[5] = static_cast<GLushort>(base + 3);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
}

// m × (x, y, z, 1) in the order the vertex shader sums its columns.
inline void toClip(const kmMat4& m, const ccV3F_C4B_T2F& in, ClipVertex* out) {
    const float* a = m.mat;
    const float x = in.vertices.x, y = in.vertices.y, z = in.vertices.z;
    out->x = a[0] * x + a[4] * y + a[8] * z + a[12];
    out->y = a[1] * x + a[5] * y + a[9] * z + a[13];
    out->z = a[2] * x + a[6] * y + a[10] * z + a[14];
    out->w = a[3] * x + a[7] * y + a[11] * z + a[15];
    out->colors = in.colors;
    out->texCoords = in.texCoords;
}

} // namespace

bool CCSpriteDrawBatch::s_enabled = true;
unsigned int CCSpriteDrawBatch::s_pendingQuads = 0;

void CCSpriteDrawBatch::setEnabled(bool enabled) {
    flush();
    s_enabled = enabled;
}

void CCSpriteDrawBatch::record(const ccV3F_C4B_T2F_Quad& quad, const CCAffineTransform& t, float vertexZ,
                               GLuint texture, CCGLProgram* program, const ccBlendFunc& blend) {
    Run& r = run();
    if (s_pendingQuads != 0 && (texture != r.texture || program != r.program || blend.src != r.blend.src ||
                                blend.dst != r.blend.dst)) {
        drawPending();
    }
    if (s_pendingQuads == 0) {
        r.texture = texture;
        r.program = program;
        r.blend = blend;
        // Nothing that runs between two joining siblings can change either matrix.
        kmGLGetMatrix(KM_GL_PROJECTION, &r.projection);
        kmGLGetMatrix(KM_GL_MODELVIEW, &r.parentModelView);
        r.vertices.clear();
    }
    // The parent's model-view times the sprite's transform as its visit multiplies them, less the products
    // with the transform's zeros (they could change no more than the sign of a zero).
    const float* p = r.parentModelView.mat;
    kmMat4 modelView;
    float* m = modelView.mat;
    for (int row = 0; row < 4; ++row) {
        m[row] = p[row] * t.a + p[4 + row] * t.b;
        m[4 + row] = p[row] * t.c + p[4 + row] * t.d;
        m[8 + row] = p[8 + row];
        m[12 + row] = p[row] * t.tx + p[4 + row] * t.ty + p[8 + row] * vertexZ + p[12 + row];
    }
    kmMat4 mvp;
    kmMat4Multiply(&mvp, &r.projection, &modelView);

    const size_t at = r.vertices.size();
    r.vertices.resize(at + 4);
    ClipVertex* out = &r.vertices[at];
    toClip(mvp, quad.tl, out);
    toClip(mvp, quad.bl, out + 1);
    toClip(mvp, quad.tr, out + 2);
    toClip(mvp, quad.br, out + 3);
    ++s_pendingQuads;
}

void CCSpriteDrawBatch::drawPending() {
    Run& r = run();
    const size_t total = s_pendingQuads;
    s_pendingQuads = 0;

    kmMat4 identity;
    kmMat4Identity(&identity);
    r.program->use();
    r.program->setUniformLocationWithMatrix4fv(r.program->getUniformLocation(kCCUniformMVPMatrix),
                                               identity.mat, 1);
    ccGLBlendFunc(r.blend.src, r.blend.dst);
    ccGLBindTexture2D(r.texture);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);

    if (!r.buffers[0]) {
        glGenBuffers(2, r.buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.buffers[1]);
        uploadQuadIndices();
    }
    glBindBuffer(GL_ARRAY_BUFFER, r.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * 4 * sizeof(ClipVertex)), r.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.buffers[1]);
    const GLsizei stride = sizeof(ClipVertex);
    for (size_t first = 0; first < total; first += kQuadsPerDraw) {
        const size_t count = std::min(kQuadsPerDraw, total - first);
        const size_t base = first * 4 * sizeof(ClipVertex);
        glVertexAttribPointer(kCCVertexAttrib_Position, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(base + offsetof(ClipVertex, x)));
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(base + offsetof(ClipVertex, texCoords)));
        glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const GLvoid*>(base + offsetof(ClipVertex, colors)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++ccDrawCallCount;
    }
    // Others draw from client memory and expect no buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCSpriteDrawBatch::purge(bool deleteBuffers) {
    s_pendingQuads = 0;
    Run& r = run();
    if (deleteBuffers && r.buffers[0]) {
        glDeleteBuffers(2, r.buffers);
    }
    r.buffers[0] = r.buffers[1] = 0;
    std::vector<ClipVertex>().swap(r.vertices);
}

} // namespace engine
