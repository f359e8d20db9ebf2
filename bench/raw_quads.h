#ifndef BENCH_RAW_QUADS_H
#define BENCH_RAW_QUADS_H

// The floors' own drawing of quads: a static index buffer for blocks of 16384 quads (16-bit indices reach
// no further) and the draw of a bound vertex buffer of quads, one glDrawElements per block, each with the
// vertex attributes based at its block. The caller sets the program, texture, blend and attribute flags.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "ccTypes.h"
#include "platform/CCGL.h"
#include "shaders/ccGLStateCache.h"

constexpr unsigned int kBenchQuadsPerDraw = 16384;

// A new element buffer with the indices of one block; the caller deletes it.
inline GLuint benchQuadIndexBuffer() {
    std::vector<GLushort> indices(static_cast<size_t>(kBenchQuadsPerDraw) * 6);
    for (unsigned int i = 0; i < kBenchQuadsPerDraw; ++i) {
        const GLushort base = static_cast<GLushort>(i * 4);
        const GLushort pattern[6] = {base,
                                     static_cast<GLushort>(base + 1),
                                     static_cast<GLushort>(base + 2),
                                     static_cast<GLushort>(base + 3),
                                     static_cast<GLushort>(base + 2),
                                     static_cast<GLushort>(base + 1)};
        std::memcpy(&indices[static_cast<size_t>(i) * 6], pattern, sizeof pattern);
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return buffer;
}

// Draws quads 0..total-1 of the vertex buffer; leaves no buffer bound.
inline void benchDrawQuadBlocks(GLuint vertexBuffer, GLuint indexBuffer, size_t total) {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (size_t first = 0; first < total; first += kBenchQuadsPerDraw) {
        const size_t count = std::min<size_t>(kBenchQuadsPerDraw, total - first);
        const size_t base = first * sizeof(engine::ccV3F_C4B_T2F_Quad);
        const GLsizei stride = sizeof(engine::ccV3F_C4B_T2F);
        glVertexAttribPointer(
            engine::kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const GLvoid*>(base + offsetof(engine::ccV3F_C4B_T2F, vertices)));
        glVertexAttribPointer(
            engine::kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
            reinterpret_cast<const GLvoid*>(base + offsetof(engine::ccV3F_C4B_T2F, colors)));
        glVertexAttribPointer(
            engine::kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const GLvoid*>(base + offsetof(engine::ccV3F_C4B_T2F, texCoords)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

#endif
