/*
 * Gathers triangles for polygons in a growing client-side array and draws the lot with a single
 * glDrawArrays call. drawPolygon turns an outline into a triangle fan plus a band of two triangles
 * per edge, appends them to the vertices already there and marks the node dirty; drawRect goes
 * through it. draw sets program and blend state and hands over to render, which copies the array
 * into the GL buffer when it is dirty. init has to succeed first, because it makes the array, the
 * GL buffer and, where there is support, the vertex array object that render binds.
 */
#include "draw_nodes/CCDrawNode.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "support/CCPointExtension.h"

namespace engine {

namespace {

// Position (two floats), colour (four bytes) and texture coordinate (two floats): 8 + 4 + 8 = 20
// bytes. The value is both the stride given to GL and the unit of the buffer sizes; the assertion
// catches any padding.
constexpr size_t kVertexSize = sizeof(ccV2F_C4B_T2F);
static_assert(kVertexSize == 20, "a draw-node vertex is 20 bytes");

const void* bufferOffset(size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

// Components outside 0..1 (and NaN) would not fit a byte: they are clamped first.
GLubyte toByte(float component) {
    // The test is negated because a comparison with NaN is false, so NaN ends up as 0 together
    // with zero and negative values.
    if (!(component > 0.0f)) {
        return 0;
    }
    if (component >= 1.0f) {
        return 255;
    }
    // The fraction is dropped, not rounded: 0.5 gives 127.5 and is stored as 127.
    return static_cast<GLubyte>(component * 255.0f);
}

ccColor4B toBytes(const ccColor4F& c) {
    return ccColor4B{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

ccV2F_C4B_T2F vertex(const CCPoint& p, const ccColor4B& color, const CCPoint& tex) {
    return ccV2F_C4B_T2F{vertex2(p.x, p.y), color, tex2(tex.x, tex.y)};
}

} // namespace

CCDrawNode::CCDrawNode()
    : m_uVao(0), m_uVbo(0), m_uBufferCapacity(0), m_uBufferCount(0),
      m_pBuffer(nullptr), m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, m_bDirty(false) {}

CCDrawNode::~CCDrawNode() {
    free(m_pBuffer);
    m_pBuffer = nullptr;
    if (m_uVbo) {
        glDeleteBuffers(1, &m_uVbo);
        m_uVbo = 0;
    }
    if (m_uVao) {
        ccglDeleteVertexArrays(1, &m_uVao);
        m_uVao = 0;
    }
    // The cache may still name the deleted array; GL can hand the name out again.
    ccGLBindVAO(0);
}

CCDrawNode* CCDrawNode::create() {
    CCDrawNode* node = new CCDrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Works on the buffer bound to GL_ARRAY_BUFFER at the time, so m_uVbo has to be bound before the
// call. The colour bytes are normalised (GL_TRUE): 255 reaches the shader as 1.0.
void CCDrawNode::pointAttributes() {
    const GLsizei stride = static_cast<GLsizei>(kVertexSize);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset(offsetof(ccV2F_C4B_T2F, vertices)));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          bufferOffset(offsetof(ccV2F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset(offsetof(ccV2F_C4B_T2F, texCoords)));
}

bool CCDrawNode::init() {
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionLengthTexureColor));

    if (!ensureCapacity(512)) {
        return false;
    }

    ccglGenVertexArrays(1, &m_uVao);
    ccGLBindVAO(m_uVao);
    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kVertexSize * m_uBufferCapacity), m_pBuffer,
                 GL_STREAM_DRAW);
    // Attribute state lives in the vertex array object; without one it is set at each draw.
    if (m_uVao != 0) {
        glEnableVertexAttribArray(kCCVertexAttrib_Position);
        glEnableVertexAttribArray(kCCVertexAttrib_Color);
        glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
        pointAttributes();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ccGLBindVAO(0);

    m_bDirty = true;
    return true;
}

// Grows to the old capacity plus the larger of that capacity and count. With 500 of 512 vertices
// used, 30 more need 530, so the capacity becomes 512 + 512 = 1024; from nothing, 512 gives 0 +
// 512. The sum covers the need because the used count does not exceed the capacity.
bool CCDrawNode::ensureCapacity(unsigned int count) {
    const size_t needed = static_cast<size_t>(m_uBufferCount) + count;
    if (needed <= m_uBufferCapacity) {
        return true;
    }
    const size_t capacity =
        static_cast<size_t>(m_uBufferCapacity) + std::max<size_t>(m_uBufferCapacity, count);
    // The count stays an unsigned int and the GL buffer size a GLsizeiptr.
    if (capacity > std::numeric_limits<unsigned int>::max() ||
        capacity > static_cast<size_t>(std::numeric_limits<GLsizei>::max()) / kVertexSize) {
        return false;
    }
    // The result goes to a separate pointer since a failed realloc leaves the old block valid;
    // m_pBuffer and its vertices then stay as they were.
    void* grown = realloc(m_pBuffer, capacity * kVertexSize);
    if (!grown) {
        return false;
    }
    m_pBuffer = static_cast<ccV2F_C4B_T2F*>(grown);
    // The unused tail is uploaded too; keep it defined.
    std::fill(m_pBuffer + m_uBufferCapacity, m_pBuffer + capacity, ccV2F_C4B_T2F{});
    m_uBufferCapacity = static_cast<unsigned int>(capacity);
    return true;
}

void CCDrawNode::drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor,
                             float borderWidth, const ccColor4F& borderColor) {
    if (!verts || count < 2) {
        return;
    }
    // The fan has count - 2 triangles and the band 2 x count, so 3 x (count - 2) + 6 x count = 9 x
    // count - 6 vertices; a rectangle takes 30. The loops below must write exactly this many.
    const size_t added = 9 * static_cast<size_t>(count) - 6;
    if (added > std::numeric_limits<unsigned int>::max() ||
        !ensureCapacity(static_cast<unsigned int>(added))) {
        return;
    }

    struct Extrude {
        CCPoint offset;
        CCPoint normal;
    };
    Extrude* extrude = new (std::nothrow) Extrude[count];
    if (!extrude) {
        return;
    }
    // Works out the mitre of each corner, the vector that shifts both adjoining edges by one unit:
    // (n1 + n2) / (n1 . n2 + 1). At a right angle with n1 = (1, 0) and n2 = (0, 1) the dot product
    // is 0 and the mitre (1, 1); on a straight run it is the normal itself.
    for (unsigned int i = 0; i < count; ++i) {
        const CCPoint v0 = verts[(i + count - 1) % count];
        const CCPoint v1 = verts[i];
        const CCPoint v2 = verts[(i + 1) % count];
        const CCPoint n1 = ccpNormalize(ccpPerp(ccpSub(v1, v0)));
        const CCPoint n2 = ccpNormalize(ccpPerp(ccpSub(v2, v1)));
        // Where the outline turns back on itself the normals cancel out and the mitre has no direction.
        const double denominator = static_cast<double>(ccpDot(n1, n2)) + 1.0;
        CCPoint offset = CCPointZero;
        if (denominator != 0.0) {
            offset = ccpMult(ccpAdd(n1, n2), static_cast<float>(1.0 / denominator));
        }
        extrude[i] = Extrude{offset, n2};
    }

    const bool outline = borderWidth > 0.0f && borderColor.a > 0.0f;
    const ccColor4B fill = toBytes(fillColor);
    const ccColor4B border = toBytes(borderColor);
    ccV2F_C4B_T2F* cursor = m_pBuffer + m_uBufferCount;

    // Without an outline the fan is pulled back by half a mitre, to meet the inner side of the
    // band drawn below; with one it reaches the corners themselves.
    const float inset = outline ? 0.0f : 0.5f;
    for (unsigned int i = 0; i + 2 < count; ++i) {
        const CCPoint a = ccpSub(verts[0], ccpMult(extrude[0].offset, inset));
        const CCPoint b = ccpSub(verts[i + 1], ccpMult(extrude[i + 1].offset, inset));
        const CCPoint c = ccpSub(verts[i + 2], ccpMult(extrude[i + 2].offset, inset));
        *cursor++ = vertex(a, fill, CCPointZero);
        *cursor++ = vertex(b, fill, CCPointZero);
        *cursor++ = vertex(c, fill, CCPointZero);
    }

    // The band extends by w to both sides of the edge, so an outline comes out 2 x borderWidth
    // thick. It follows the fan in the buffer and is therefore drawn over it.
    const float w = outline ? borderWidth : 0.5f;
    const ccColor4B edgeColor = outline ? border : fill;
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int j = (i + 1) % count;
        const CCPoint n0 = extrude[i].normal;
        const CCPoint inner0 = ccpSub(verts[i], ccpMult(extrude[i].offset, w));
        const CCPoint inner1 = ccpSub(verts[j], ccpMult(extrude[j].offset, w));
        const CCPoint outer0 = ccpAdd(verts[i], ccpMult(extrude[i].offset, w));
        const CCPoint outer1 = ccpAdd(verts[j], ccpMult(extrude[j].offset, w));
        // Across an outline the texture coordinate runs from -n0 through zero to n0; without one
        // it runs from zero at the fan to n0 at the rim. Either way its length reaches 1 at the
        // border of the shape.
        const CCPoint innerTex = outline ? ccpNeg(n0) : CCPointZero;
        *cursor++ = vertex(inner0, edgeColor, innerTex);
        *cursor++ = vertex(inner1, edgeColor, innerTex);
        *cursor++ = vertex(outer1, edgeColor, n0);
        *cursor++ = vertex(inner0, edgeColor, innerTex);
        *cursor++ = vertex(outer0, edgeColor, n0);
        *cursor++ = vertex(outer1, edgeColor, n0);
    }
    delete[] extrude;

    // The count moves last, so the early returns above leave the collected vertices unchanged.
    m_uBufferCount += static_cast<unsigned int>(added);
    m_bDirty = true;
}

void CCDrawNode::drawRect(unsigned int width, unsigned int height, float borderWidth,
                          const ccColor4F& color) {
    CCPoint verts[4] = {CCPoint(0.0f, 0.0f), CCPoint(static_cast<float>(width), 0.0f),
                        CCPoint(static_cast<float>(width), static_cast<float>(height)),
                        CCPoint(0.0f, static_cast<float>(height))};
    drawPolygon(verts, 4, color, borderWidth, color);
}

void CCDrawNode::clear() {
    // Memory and capacity stay, so refilling allocates nothing until the old capacity is passed.
    m_uBufferCount = 0;
    m_bDirty = true;
}

void CCDrawNode::draw() {
    // A node made with new and never initialised has no program and no buffers.
    if (!m_pShaderProgram || !m_uVbo) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    render();
}

void CCDrawNode::render() {
    if (!m_uVbo) {
        return;
    }
    if (m_bDirty) {
        ccGLBindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        // Uploads the full capacity, not just the used part, so the GL buffer grows along with the
        // array.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kVertexSize * m_uBufferCapacity), m_pBuffer,
                     GL_STREAM_DRAW);
        m_bDirty = false;
    }
    if (m_uBufferCount == 0) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    if (m_uVao != 0) {
        ccGLBindVAO(m_uVao);
    } else {
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        pointAttributes();
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_uBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Later client-array draws must not change this node's attribute state.
    ccGLBindVAO(0);
    ++ccDrawCallCount;
}

} // namespace engine
