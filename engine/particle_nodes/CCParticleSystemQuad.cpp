/*
 * Draws a particle system as one textured quad per particle, either from its own vertex and index
 * buffers or through a range of a batch node's atlas. Without a batch node, updateQuadWithParticle
 * writes corners and colours into m_pQuads, postStep uploads them and draw issues a single call.
 * With one, the same update writes into the atlas from m_uAtlasIndex on, and setBatchNode has
 * given up the system's own quads and buffers. Texture coordinates are not part of the
 * per-particle update, so code that replaces the quads must fill them again.
 */
#include "particle_nodes/CCParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "CCDirector.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/ccUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Truncated toward zero and clamped: the per-frame colour change is not, so a component can leave 0..1.
inline GLubyte colorByte(float component) {
    return ccTruncateTo<GLubyte>(component * 255.0f, 0);
}

// With a buffer bound, GL reads the pointer argument as a byte offset into that buffer; this makes
// the cast explicit.
inline const GLvoid* bufferOffset(size_t offset) {
    return reinterpret_cast<const GLvoid*>(offset);
}

// The offsets apply to whatever GL_ARRAY_BUFFER is bound at the time, so the quad buffer must be
// bound first. Colour bytes are normalized, so 255 reaches the shader as 1.0.
void pointQuadAttributes() {
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset(offsetof(ccV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          bufferOffset(offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset(offsetof(ccV3F_C4B_T2F, texCoords)));
}

} // namespace

// A batched system already gave up its arrays and buffers in setBatchNode. One whose batch node
// went first passes the test with null arrays and zero names, for which the calls below free
// nothing.
CCParticleSystemQuad::~CCParticleSystemQuad() {
    if (!m_pBatchNode) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        releaseBuffers();
    }
}

CCParticleSystemQuad* CCParticleSystemQuad::create() {
    CCParticleSystemQuad* system = new CCParticleSystemQuad();
    if (system->init()) {
        system->autorelease();
        return system;
    }
    system->release();
    return nullptr;
}

// The list reader calls the virtual initWithTotalParticles and setTexture, so the quads exist by
// the time the file's texture sets their coordinates.
CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile) {
    CCParticleSystemQuad* system = new CCParticleSystemQuad();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    system->release();
    return nullptr;
}

// The base call comes first because it sets the particle total that sizes the quads, the indices
// and the buffers.
bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles)) {
        return false;
    }
    if (!allocMemory()) {
        return false;
    }
    initIndices();
    setupVBOandVAO();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

// Replaces both arrays with zeroed ones, or leaves both pointers null on failure, so callers never
// meet one without the other.
bool CCParticleSystemQuad::allocMemory() {
    std::free(m_pQuads);
    std::free(m_pIndices);
    // At least one element is requested, because calloc may return null for a size of zero and
    // that would look like a failure.
    const size_t n = m_uTotalParticles ? m_uTotalParticles : 1;
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(n, sizeof(ccV3F_C4B_T2F_Quad)));
    m_pIndices = static_cast<GLushort*>(std::calloc(n * 6, sizeof(GLushort)));
    if (!m_pQuads || !m_pIndices) {
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        return false;
    }
    return true;
}

void CCParticleSystemQuad::initIndices() {
    if (!m_pIndices) {
        return;
    }
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        // 16-bit indices: past 16384 quads they wrap onto earlier vertices but never leave the buffer.
        const GLushort base = static_cast<GLushort>(i * 4);
        GLushort* out = m_pIndices + static_cast<size_t>(i) * 6;
        // Two triangles share the edge between vertices 1 and 2. Quad 2 has base 8 and gets 8, 9,
        // 10 and 11, 10, 9.
        out[0] = base;
        out[1] = static_cast<GLushort>(base + 1);
        out[2] = static_cast<GLushort>(base + 2);
        out[3] = static_cast<GLushort>(base + 3);
        out[4] = static_cast<GLushort>(base + 2);
        out[5] = static_cast<GLushort>(base + 1);
    }
}

// Zeroing the names makes a second call harmless and is also the sign by which postStep and draw
// see that there is nothing to upload or draw.
void CCParticleSystemQuad::releaseBuffers() {
    if (m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    if (m_uVAOname != 0) {
        ccglDeleteVertexArrays(1, &m_uVAOname);
    }
    ccGLBindVAO(0);
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    m_uVAOname = 0;
}

// Can be called again after the arrays change: the old buffers are released first. Both buffers
// are sized by the current particle total and filled from the arrays, so the indices have to be
// written before this call.
void CCParticleSystemQuad::setupVBOandVAO() {
    releaseBuffers();
    if (!m_pQuads || !m_pIndices) {
        return;
    }
    ccglGenVertexArrays(1, &m_uVAOname);
    ccGLBindVAO(m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles),
                 m_pQuads, GL_DYNAMIC_DRAW);
    // A zero name means there is no vertex array object to record the attributes, and draw then
    // sets them up on each call.
    if (m_uVAOname != 0) {
        glEnableVertexAttribArray(kCCVertexAttrib_Position);
        glEnableVertexAttribArray(kCCVertexAttrib_Color);
        glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
        pointQuadAttributes();
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * m_uTotalParticles),
                 m_pIndices, GL_STATIC_DRAW);

    // The vertex array object remembers the element buffer binding, so it is unbound first. In the
    // other order, unbinding the element buffer would take the indices out of it.
    ccGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Limits the system's range to what the atlas can hold: a total of 25 at atlas index 90 with
// capacity 100 gives 10. The early return also keeps the unsigned subtraction from wrapping.
unsigned int CCParticleSystemQuad::batchedQuadCount() {
    CCTextureAtlas* atlas = m_pBatchNode ? m_pBatchNode->getTextureAtlas() : nullptr;
    if (!atlas || m_uAtlasIndex >= atlas->getCapacity()) {
        return 0;
    }
    return std::min(m_uTotalParticles, atlas->getCapacity() - m_uAtlasIndex);
}

// The rect is in points and the texture size in pixels, hence the scale. With scale 2, x 16 and
// width 16 on a texture 128 pixels wide, left is 32/128 = 0.25 and right is 0.5.
void CCParticleSystemQuad::initTexCoordsWithRect(const CCRect& pointRect) {
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const CCRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture) {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    const float upper = rect.origin.y / high;
    const float lower = upper + rect.size.height / high;

    ccV3F_C4B_T2F_Quad* quads = nullptr;
    unsigned int count = 0;
    if (m_pBatchNode) {
        count = batchedQuadCount();
        quads = count ? m_pBatchNode->getTextureAtlas()->getQuads() + m_uAtlasIndex : nullptr;
    } else {
        quads = m_pQuads;
        count = m_pQuads ? m_uTotalParticles : 0;
    }
    // Every slot in the range is filled, not just those in use, so a particle that appears later
    // needs no texture coordinates of its own.
    for (unsigned int i = 0; i < count; ++i) {
        quads[i].tl.texCoords = tex2(left, upper);
        quads[i].bl.texCoords = tex2(left, lower);
        quads[i].tr.texCoords = tex2(right, upper);
        quads[i].br.texCoords = tex2(right, lower);
    }
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect) {
    // Textures are compared by GL name, so setting the same one again only refreshes the
    // coordinates. The base version is called by its qualified name because this class's
    // setTexture leads back here. It must run first, since the coordinates are divided by the size
    // of the current texture.
    if (!m_pTexture || !texture || texture->getName() != m_pTexture->getName()) {
        CCParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture) {
    const CCSize size = texture ? texture->getContentSize() : CCSizeZero;
    setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

// Only the frame's texture is used; its rect is not read, and the quads show the whole texture.
void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* spriteFrame) {
    if (!spriteFrame) {
        return;
    }
    CCTexture2D* texture = spriteFrame->getTexture();
    if (!m_pTexture || !texture || texture->getName() != m_pTexture->getName()) {
        setTexture(texture);
    }
}

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) {
    if (!particle) {
        return;
    }
    ccV3F_C4B_T2F_Quad* quad = nullptr;
    if (m_pBatchNode) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        const unsigned int index = m_uAtlasIndex + particle->atlasIndex;
        // The last test catches a sum that wrapped past the unsigned range, which would otherwise
        // point at another system's quads near the start of the atlas.
        if (!atlas || index >= atlas->getCapacity() || index < m_uAtlasIndex) {
            return;
        }
        quad = atlas->getQuads() + index;
    } else {
        // Without a batch node the slot is m_uParticleIdx rather than the particle's atlas index,
        // so the caller must have it at this particle's position.
        if (!m_pQuads || m_uParticleIdx >= m_uAllocatedParticles) {
            return;
        }
        quad = m_pQuads + m_uParticleIdx;
    }

    // With the opacity flag the colour is multiplied by alpha before conversion: red 1 at alpha
    // 0.5 becomes 127 instead of 255.
    const ccColor4F& c = particle->color;
    const ccColor4B color =
        m_bOpacityModifyRGB
            ? ccColor4B{colorByte(c.r * c.a), colorByte(c.g * c.a), colorByte(c.b * c.a), colorByte(c.a)}
            : ccColor4B{colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a)};
    quad->bl.colors = color;
    quad->br.colors = color;
    quad->tl.colors = color;
    quad->tr.colors = color;

    const float half = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0.0f) {
        const float x1 = -half;
        const float y1 = -half;
        const float x2 = half;
        const float y2 = half;
        // Particle rotation is clockwise in degrees while the formulas turn counterclockwise, so
        // the sign flips. At size 10 and rotation 90 the bottom left corner moves from (-5, -5) to
        // (-5, 5), relative to the centre.
        const float r = -particle->rotation * kDegreesToRadians;
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        const float ax = x1 * cr - y1 * sr + x;
        const float ay = x1 * sr + y1 * cr + y;
        const float bx = x2 * cr - y1 * sr + x;
        const float by = x2 * sr + y1 * cr + y;
        const float cx = x2 * cr - y2 * sr + x;
        const float cy = x2 * sr + y2 * cr + y;
        const float dx = x1 * cr - y2 * sr + x;
        const float dy = x1 * sr + y2 * cr + y;
        quad->bl.vertices.x = ax;
        quad->bl.vertices.y = ay;
        quad->br.vertices.x = bx;
        quad->br.vertices.y = by;
        quad->tl.vertices.x = dx;
        quad->tl.vertices.y = dy;
        quad->tr.vertices.x = cx;
        quad->tr.vertices.y = cy;
    } else {
        quad->bl.vertices.x = x - half;
        quad->bl.vertices.y = y - half;
        quad->br.vertices.x = x + half;
        quad->br.vertices.y = y - half;
        quad->tl.vertices.x = x - half;
        quad->tl.vertices.y = y + half;
        quad->tr.vertices.x = x + half;
        quad->tr.vertices.y = y + half;
    }
}

// Uploads the whole range up to the particle total, live or not. A batched system returns at once,
// since its quads are in the atlas.
void CCParticleSystemQuad::postStep() {
    if (!m_pQuads || m_pBuffersVBO[0] == 0) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(sizeof(ccV3F_C4B_T2F_Quad) * m_uTotalParticles), m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::draw() {
    if (!m_pTexture || !m_pShaderProgram || m_pBuffersVBO[0] == 0) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    // The program must be in use before its uniforms are set, because GL applies uniform calls to
    // the current program.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_pTexture->getName());
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    // Six indices per quad, so 3 particles draw 18. The cap keeps the count within the allocated
    // particles.
    const GLsizei count = static_cast<GLsizei>(std::min(m_uParticleIdx, m_uAllocatedParticles) * 6);
    if (m_uVAOname != 0) {
        ccGLBindVAO(m_uVAOname);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        ccGLBindVAO(0);
    } else {
        // Nothing has recorded the attribute setup here, so buffers and pointers are set for each
        // draw and unbound afterwards to keep them from affecting later drawing.
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
        pointQuadAttributes();
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ++ccDrawCallCount;
}

// A batched system can only shrink, so it never reaches the growing branch, which works on arrays
// it does not have. A refused count leaves everything as it was.
void CCParticleSystemQuad::setTotalParticles(unsigned int totalParticles) {
    // The batch node sized this system's range of its atlas when it was added.
    if (m_pBatchNode) {
        totalParticles = std::min(totalParticles, m_uTotalParticles);
    }
    if (totalParticles > kMaxParticles) {
        CCLog("CCParticleSystemQuad: %u particles refused (at most %u)", totalParticles, kMaxParticles);
        return;
    }
    if (totalParticles > m_uAllocatedParticles) {
        const size_t n = totalParticles;
        tCCParticle* particles =
            static_cast<tCCParticle*>(std::realloc(m_pParticles, n * sizeof(tCCParticle)));
        // Each successful realloc has already freed the old block, so its pointer is stored at
        // once even if another one fails. The recorded sizes then stay at the old values, which
        // the larger blocks still satisfy.
        if (particles) {
            m_pParticles = particles;
        }
        ccV3F_C4B_T2F_Quad* quads =
            static_cast<ccV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, n * sizeof(ccV3F_C4B_T2F_Quad)));
        if (quads) {
            m_pQuads = quads;
        }
        GLushort* indices = static_cast<GLushort*>(std::realloc(m_pIndices, n * 6 * sizeof(GLushort)));
        if (indices) {
            m_pIndices = indices;
        }
        if (!particles || !quads || !indices) {
            return;
        }
        // All records are wiped, not only the added ones, so the live count is zeroed with them.
        std::fill(m_pParticles, m_pParticles + n, tCCParticle{});
        std::memset(m_pQuads, 0, n * sizeof(ccV3F_C4B_T2F_Quad));
        std::memset(m_pIndices, 0, n * 6 * sizeof(GLushort));
        // The totals are set before the index and buffer setup, because both read
        // m_uTotalParticles.
        m_uAllocatedParticles = totalParticles;
        m_uTotalParticles = totalParticles;
        m_uParticleCount = 0;
        initIndices();
        setupVBOandVAO();
        // The quads were zeroed: give them their texture coordinates again.
        if (m_pTexture) {
            const CCSize size = m_pTexture->getContentSize();
            initTexCoordsWithRect(CCRect(0, 0, size.width, size.height));
        }
    } else {
        m_uTotalParticles = totalParticles;
    }
    resetSystem();
}

// Moves the system between its own quads and a batch node's atlas. The atlas index must be set
// before joining, as the quads are copied to that position.
void CCParticleSystemQuad::setBatchNode(CCParticleBatchNode* batchNode) {
    CCParticleBatchNode* oldBatch = m_pBatchNode;
    // A system whose batch node went before it forgot it, and has no quads of its own until it is told
    // to draw without one.
    const bool forgotten = !oldBatch && !m_pQuads && m_pParticles;
    // Passing null while the stored node is already null normally changes nothing, but a system
    // that lost its batch node has to go on and rebuild its quads.
    if (oldBatch == batchNode && !(forgotten && !batchNode)) {
        return;
    }
    CCParticleSystem::setBatchNode(batchNode);

    if (!batchNode) {
        allocMemory();
        initIndices();
        // The base call has cleared the batch node, so the coordinates go into the new quads. The
        // buffers are created afterwards and so start out with them.
        setTexture(oldBatch ? oldBatch->getTexture() : m_pTexture);
        setupVBOandVAO();
    } else if (!oldBatch) {
        // Counted after the base call, because batchedQuadCount reads the stored batch node. The
        // copy brings the texture coordinates into the atlas and must happen before the arrays are
        // freed. A move from one batch node to another skips this branch, as there are no own
        // quads to copy.
        const unsigned int count = batchedQuadCount();
        if (count && m_pQuads) {
            std::memcpy(batchNode->getTextureAtlas()->getQuads() + m_uAtlasIndex, m_pQuads,
                        sizeof(ccV3F_C4B_T2F_Quad) * count);
        }
        std::free(m_pQuads);
        std::free(m_pIndices);
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        releaseBuffers();
    }
}

} // namespace engine
