/*
 * Keeps an array of textured, coloured quads in memory, mirrors it in a GL vertex buffer and draws
 * runs of it with a shared texture. Editing methods change the memory copy; those that set the
 * dirty flag make the next draw upload it again. The index buffer is fixed by the capacity and is
 * rebuilt only when that changes. Capacities above 16384 quads need either 32-bit indices or a
 * draw split into blocks, and that choice, made in allocateIndices, governs index filling and
 * drawing alike. When the quad block moves or goes away, the script engine is told, since scripts
 * may hold pointers into it.
 */
#include "textures/CCTextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "platform/CCCommon.h"
#include "script_support/CCScriptSupport.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {

// Quads and indices of this many take about 120 MB; a larger capacity is a bad file or script.
constexpr unsigned int kMaxCapacity = 1u << 20;

// Strides and buffer sizes below are built from these two, and GL sees the structs byte for byte,
// so a change of their layout reaches the attribute setup as well.
constexpr size_t kQuadSize = sizeof(ccV3F_C4B_T2F_Quad);
constexpr size_t kVertexSize = sizeof(ccV3F_C4B_T2F);

// OpenGL ES 2 guarantees only 8-bit and 16-bit indices; 32-bit ones need this extension.
bool canUseWideIndices() {
    return CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_element_index_uint");
}

// With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
const GLvoid* bufferOffset(size_t offset) {
    return reinterpret_cast<const GLvoid*>(offset);
}

} // namespace

CCTextureAtlas::CCTextureAtlas()
    : m_pIndices(nullptr), m_bWideIndices(false), m_uVAOname(0), m_pBuffersVBO{0, 0}, m_bDirty(false),
      m_uTotalQuads(0), m_uCapacity(0), m_pTexture(nullptr), m_pQuads(nullptr), m_uUploadedQuads(0) {}

CCTextureAtlas::~CCTextureAtlas() {
    // The script engine has to hear of the loss while the address still identifies the block, so
    // this comes before the free.
    quadsMoved(m_pQuads, m_uCapacity, nullptr, 0);
    std::free(m_pQuads);
    std::free(m_pIndices);
    if (m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    if (m_uVAOname != 0) {
        ccglDeleteVertexArrays(1, &m_uVAOname);
        ccGLBindVAO(0);
    }
    CC_SAFE_RELEASE(m_pTexture);
}

CCTextureAtlas* CCTextureAtlas::create(const char* file, unsigned int capacity) {
    CCTexture2D* texture = file ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (!texture) {
        return nullptr;
    }
    // The atlas retains the texture itself, so no extra reference is taken here.
    return createWithTexture(texture, capacity);
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
    CCTextureAtlas* atlas = new (std::nothrow) CCTextureAtlas();
    if (atlas && atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    // Releasing the half-made atlas runs the destructor, which copes with null blocks and zero
    // names.
    CC_SAFE_RELEASE(atlas);
    return nullptr;
}

// A null texture is accepted and draws with texture 0. A capacity of 0 is accepted too and leaves
// both blocks null. A refused capacity changes nothing, whereas a failed allocation leaves the
// atlas empty and without a texture.
bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    if (capacity > kMaxCapacity) {
        CCLog("CCTextureAtlas: a capacity of %u quads refused (at most %u)", capacity, kMaxCapacity);
        return false;
    }
    const unsigned int oldCapacity = m_uCapacity;
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    // Retaining before releasing keeps the texture alive when the same one is passed again.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;

    ccV3F_C4B_T2F_Quad* oldQuads = m_pQuads;
    // calloc gives zeroed quads, whose corners all coincide, so slots not yet filled draw nothing.
    m_pQuads = capacity ? static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(capacity, kQuadSize)) : nullptr;
    // Called while the old block still exists, so that its contents and address are valid for the
    // script engine.
    quadsMoved(oldQuads, oldCapacity, m_pQuads, capacity);
    std::free(oldQuads);
    const bool indicesOk = allocateIndices(capacity);
    // Null blocks are an error only when something was asked for.
    if (capacity != 0 && (!m_pQuads || !indicesOk)) {
        quadsMoved(m_pQuads, capacity, nullptr, 0);
        std::free(m_pQuads);
        m_pQuads = nullptr;
        std::free(m_pIndices);
        m_pIndices = nullptr;
        CC_SAFE_RELEASE_NULL(m_pTexture);
        m_uCapacity = 0;
        return false;
    }
    setupIndices();
    setupVBOandVAO();
    m_bDirty = true;
    return true;
}

// Depends on m_bWideIndices, so that flag must be settled before any size or offset is computed.
size_t CCTextureAtlas::indexSize() const {
    return m_bWideIndices ? sizeof(GLuint) : sizeof(GLushort);
}

// Replaces the index block without filling it; setupIndices must follow. The old block is gone
// even when the allocation fails.
bool CCTextureAtlas::allocateIndices(unsigned int capacity) {
    std::free(m_pIndices);
    m_pIndices = nullptr;
    // 16-bit indices reach 16384 quads; above that 32-bit ones when GL has them, else the draw is split.
    m_bWideIndices = capacity > kCCTextureAtlasMaxShortIndexQuads && canUseWideIndices();
    if (capacity == 0) {
        return true;
    }
    // Six indices per quad. For 20000 quads that is 480000 bytes with 32-bit indices and 240000
    // with 16-bit ones.
    m_pIndices = std::calloc(static_cast<size_t>(capacity) * 6, indexSize());
    return m_pIndices != nullptr;
}

void CCTextureAtlas::setupIndices() {
    if (!m_pIndices) {
        return;
    }
    for (unsigned int i = 0; i < m_uCapacity; ++i) {
        // Without 32-bit indices each block of 16384 quads counts its vertices from its own start.
        const uint32_t base = m_bWideIndices ? i * 4u : (i % kCCTextureAtlasMaxShortIndexQuads) * 4u;
        // Two triangles, 0-1-2 and 3-2-1, sharing the edge between vertices 1 and 2. With 16-bit
        // indices quad 16385 has base (16385 % 16384) * 4 = 4 and gets 4, 5, 6, 7, 6, 5.
        const uint32_t pattern[6] = {base, base + 1, base + 2, base + 3, base + 2, base + 1};
        if (m_bWideIndices) {
            std::memcpy(static_cast<GLuint*>(m_pIndices) + static_cast<size_t>(i) * 6, pattern,
                        sizeof pattern);
        } else {
            GLushort* out = static_cast<GLushort*>(m_pIndices) + static_cast<size_t>(i) * 6;
            for (int k = 0; k < 6; ++k) {
                out[k] = static_cast<GLushort>(pattern[k]);
            }
        }
    }
}

// Describes position, colour and texture coordinates from baseOffset on. GL ties the attributes to
// the array buffer bound at this moment, so the vertex buffer must be bound first.
void CCTextureAtlas::pointAttributes(size_t baseOffset) {
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(kVertexSize),
                          bufferOffset(baseOffset + offsetof(ccV3F_C4B_T2F, vertices)));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          static_cast<GLsizei>(kVertexSize),
                          bufferOffset(baseOffset + offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(kVertexSize),
                          bufferOffset(baseOffset + offsetof(ccV3F_C4B_T2F, texCoords)));
}

// Records the attributes and the index buffer in a vertex array object where there is one. A name
// of 0 means there is none, and drawNumberOfQuads then takes its other path.
void CCTextureAtlas::setupVBOandVAO() {
    ccglGenVertexArrays(1, &m_uVAOname);
    ccGLBindVAO(m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadSize * m_uCapacity), m_pQuads,
                 GL_DYNAMIC_DRAW);
    // Attribute state lives in the vertex array object; without one it is set at each draw.
    if (m_uVAOname != 0) {
        glEnableVertexAttribArray(kCCVertexAttrib_Position);
        glEnableVertexAttribArray(kCCVertexAttrib_Color);
        glEnableVertexAttribArray(kCCVertexAttrib_TexCoords);
        pointAttributes(0);
    }

    // Bound while the vertex array object is current, which makes the index buffer part of its
    // state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexSize() * 6 * m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);

    // The vertex array object must be unbound before the index buffer; the other way round it
    // would lose its index buffer.
    ccGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_uUploadedQuads = m_uCapacity;
}

// Gives both buffers new stores at the current capacity. The buffer names stay the same, so the
// attributes recorded in the vertex array object remain valid.
void CCTextureAtlas::mapBuffers() {
    // The index buffer binding belongs to the current vertex array object, so none may be current
    // while it is bound and unbound below.
    ccGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadSize * m_uCapacity), m_pQuads,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexSize() * 6 * m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_uUploadedQuads = m_uCapacity;
}

// Uploads quads from the start of the array up to count, not just the changed ones. The store
// shrinks to that size, which is why m_uUploadedQuads is recorded for the next draw.
void CCTextureAtlas::uploadQuads(unsigned int count) {
    const size_t bytes = kQuadSize * count;
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // A fresh store, so the driver need not wait for draws still reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    void* buffer = ccglMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
    // Mapping can fail or be unavailable; the plain copy then fills the same store.
    if (buffer) {
        std::memcpy(buffer, m_pQuads, bytes);
        ccglUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_pQuads);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_bDirty = false;
    m_uUploadedQuads = count;
}

void CCTextureAtlas::setTexture(CCTexture2D* texture) {
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads() {
    // The caller may write through the pointer, so the quads count as changed. The pointer holds
    // only until the block is replaced, for example by resizeCapacity.
    m_bDirty = true;
    return m_pQuads;
}

void CCTextureAtlas::updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    if (!quad) {
        return;
    }
    CCAssert(index < m_uCapacity, "updateQuad: index out of range");
    // Writing past the current count extends it: index 7 with 3 quads in use makes the count 8,
    // and slots 3 to 6 are then drawn with whatever they hold.
    m_uTotalQuads = std::max(index + 1, m_uTotalQuads);
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void CCTextureAtlas::insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index) {
    if (!quad) {
        return;
    }
    CCAssert(index < m_uCapacity, "insertQuad: index out of range");
    ++m_uTotalQuads;
    CCAssert(m_uTotalQuads <= m_uCapacity, "insertQuad: the atlas is full");
    // The count has already grown. With 4 quads and index 1 it is now 5, so 5 - 1 - 1 = 3 quads
    // move from slots 1..3 to 2..4; an insert at the end moves nothing.
    if (index + 1 < m_uTotalQuads) {
        const size_t remaining = m_uTotalQuads - 1 - index;
        std::memmove(&m_pQuads[index + 1], &m_pQuads[index], kQuadSize * remaining);
    }
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

// Moves one quad to another place and closes the gap, shifting those in between by one; the count
// stays the same.
void CCTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex) {
    CCAssert(oldIndex < m_uTotalQuads && newIndex < m_uTotalQuads, "insertQuadFromIndex: index out of range");
    if (oldIndex == newIndex) {
        return;
    }
    size_t howMany = oldIndex > newIndex ? oldIndex - newIndex : newIndex - oldIndex;
    // Moving up from 1 to 3 shifts slots 2 and 3 down to 1 and 2. Moving down from 3 to 1 shifts
    // slots 1 and 2 up to 2 and 3.
    unsigned int dst = oldIndex;
    unsigned int src = oldIndex + 1;
    if (oldIndex > newIndex) {
        dst = newIndex + 1;
        src = newIndex;
    }
    // Saved first, because the shift overwrites this slot.
    const ccV3F_C4B_T2F_Quad saved = m_pQuads[oldIndex];
    std::memmove(&m_pQuads[dst], &m_pQuads[src], kQuadSize * howMany);
    m_pQuads[newIndex] = saved;
    m_bDirty = true;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index) {
    CCAssert(index < m_uTotalQuads, "removeQuadAtIndex: index out of range");
    const size_t remaining = m_uTotalQuads - 1 - index;
    // Keeps the order of the later quads. Removing the last one has nothing to shift.
    if (remaining > 0) {
        std::memmove(&m_pQuads[index], &m_pQuads[index + 1], kQuadSize * remaining);
    }
    --m_uTotalQuads;
    m_bDirty = true;
}

void CCTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount) {
    // Written as a subtraction so that index + amount cannot wrap around. With 10 quads and an
    // amount of 3, indices up to 7 pass.
    CCAssert(amount <= m_uTotalQuads && index <= m_uTotalQuads - amount,
             "removeQuadsAtIndex: range out of range");
    const size_t remaining = m_uTotalQuads - (index + amount);
    if (remaining > 0) {
        std::memmove(&m_pQuads[index], &m_pQuads[index + amount], kQuadSize * remaining);
    }
    m_uTotalQuads -= amount;
    m_bDirty = true;
}

void CCTextureAtlas::removeAllQuads() {
    // Only the count drops. The block and its capacity stay, and drawQuads returns at once for a
    // count of 0.
    m_uTotalQuads = 0;
}

// Keeps the quads that fit and rebuilds indices and buffers. Asking for too much leaves the atlas
// untouched, but running out of memory empties it completely, so a caller must not go on using the
// old quads after false.
bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity) {
    if (newCapacity == m_uCapacity) {
        return true;
    }
    if (newCapacity > kMaxCapacity) {
        CCLog("CCTextureAtlas: a capacity of %u quads refused (at most %u)", newCapacity, kMaxCapacity);
        return false;
    }
    const unsigned int oldCapacity = m_uCapacity;
    // Shrinking below the number in use drops the quads at the end.
    m_uTotalQuads = std::min(m_uTotalQuads, newCapacity);
    m_uCapacity = newCapacity;

    if (newCapacity == 0) {
        quadsMoved(m_pQuads, oldCapacity, nullptr, 0);
        std::free(m_pQuads);
        m_pQuads = nullptr;
        // A capacity of 0 frees the index block; the buffers are then emptied to match.
        allocateIndices(0);
        mapBuffers();
        m_bDirty = true;
        return true;
    }

    ccV3F_C4B_T2F_Quad* quads = nullptr;
    if (!m_pQuads) {
        quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(newCapacity, kQuadSize));
    } else {
        quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, kQuadSize * newCapacity));
        if (quads && newCapacity > oldCapacity) {
            // realloc leaves the added part undefined, so it is zeroed to hold empty quads as
            // calloc would.
            std::memset(quads + oldCapacity, 0, kQuadSize * (newCapacity - oldCapacity));
        }
    }
    // The old quad block is gone once realloc succeeded, and still ours when it failed.
    if (quads) {
        quadsMoved(m_pQuads, oldCapacity, quads, newCapacity);
        m_pQuads = quads;
    }
    if (!quads || !allocateIndices(newCapacity)) {
        // The size reported must fit the block still held: the new capacity when realloc succeeded
        // and only the indices failed, the old one when realloc itself failed.
        quadsMoved(m_pQuads, quads ? newCapacity : oldCapacity, nullptr, 0);
        std::free(m_pQuads);
        m_pQuads = nullptr;
        std::free(m_pIndices);
        m_pIndices = nullptr;
        m_bWideIndices = false;
        m_uCapacity = 0;
        m_uTotalQuads = 0;
        return false;
    }
    setupIndices();
    // Needs the new capacity and the filled index block, so it comes after both.
    mapBuffers();
    m_bDirty = true;
    return true;
}

// Swaps the pointer without freeing the earlier block. The given one must hold m_uCapacity quads
// and come from malloc or its relatives, because resizeCapacity reallocates it and the destructor
// frees it.
void CCTextureAtlas::setQuads(ccV3F_C4B_T2F_Quad* quads) {
    quadsMoved(m_pQuads, m_uCapacity, quads, m_uCapacity);
    m_pQuads = quads;
}

void CCTextureAtlas::quadsMoved(const ccV3F_C4B_T2F_Quad* from, unsigned int fromCapacity,
                                ccV3F_C4B_T2F_Quad* to, unsigned int toCapacity) {
    // A block that stays in place and does not shrink keeps old pointers valid, so nothing is
    // reported. Shrinking in place from 100 to 60 quads is reported, as the last 40 are gone.
    if (m_nLuaID == 0 || !from || (from == to && toCapacity >= fromCapacity)) {
        return;
    }
    CCScriptEngineProtocol* engine = CCScriptEngineRegistry::sharedRegistry()->getScriptEngine();
    if (engine) {
        // Sizes are passed in bytes; a null destination has size 0 and means the block is going
        // away.
        engine->scriptObjectMemoryMoved(this, from, kQuadSize * fromCapacity, to,
                                        kQuadSize * (to ? toCapacity : 0));
    }
}

void CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount) {
    // The count never exceeds the capacity under this check, so the subtraction cannot wrap. The
    // slots gained are drawn with what they already hold.
    CCAssert(amount <= m_uCapacity - m_uTotalQuads, "increaseTotalQuadsWith: beyond the capacity");
    m_uTotalQuads += amount;
}

// Moves a run of quads to a new start and slides those in between to the other side, so nothing is
// lost and the count stays. When the temporary buffer cannot be had, the order is left unchanged.
void CCTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex) {
    CCAssert(amount <= m_uTotalQuads && oldIndex <= m_uTotalQuads - amount &&
                 newIndex <= m_uTotalQuads - amount,
             "moveQuadsFromIndex: range out of range");
    if (oldIndex == newIndex || amount == 0) {
        return;
    }
    ccV3F_C4B_T2F_Quad* temp = static_cast<ccV3F_C4B_T2F_Quad*>(std::malloc(kQuadSize * amount));
    if (!temp) {
        return;
    }
    std::memcpy(temp, &m_pQuads[oldIndex], kQuadSize * amount);
    if (newIndex < oldIndex) {
        std::memmove(&m_pQuads[newIndex + amount], &m_pQuads[newIndex], kQuadSize * (oldIndex - newIndex));
    } else {
        // Moving 2 quads from 1 to 4 slides slots 3, 4 and 5 down to 1, 2 and 3, and the saved
        // pair then lands in 4 and 5.
        std::memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + amount], kQuadSize * (newIndex - oldIndex));
    }
    std::memcpy(&m_pQuads[newIndex], temp, kQuadSize * amount);
    std::free(temp);
    m_bDirty = true;
}

// Shifts everything from index to the end so that it starts at newIndex, without changing the
// count. With 5 quads, index 2 and newIndex 4, three quads land in slots 4 to 6, so the capacity
// must be at least 7.
void CCTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex) {
    CCAssert(index <= m_uTotalQuads && newIndex <= m_uCapacity &&
                 m_uTotalQuads - index <= m_uCapacity - newIndex,
             "moveQuadsFromIndex: range out of range");
    std::memmove(&m_pQuads[newIndex], &m_pQuads[index], kQuadSize * (m_uTotalQuads - index));
}

void CCTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount) {
    CCAssert(index <= m_uCapacity && amount <= m_uCapacity - index,
             "fillWithEmptyQuadsFromIndex: range out of range");
    // All-zero quads have no area, so the range draws nothing; the count is not changed.
    std::memset(&m_pQuads[index], 0, kQuadSize * amount);
}

void CCTextureAtlas::drawQuads() {
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int n) {
    drawNumberOfQuads(n, 0);
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start) {
    if (n == 0) {
        return;
    }
    // The limit is the capacity, not the count in use, so a caller may draw slots beyond
    // m_uTotalQuads.
    CCAssert(start <= m_uCapacity && n <= m_uCapacity - start, "drawNumberOfQuads: beyond the capacity");
    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);

    // Also when more quads are drawn than the last upload held: GL must not read past the buffer's end.
    const unsigned int needed = start + n;
    // With 10 quads uploaded, drawing 4 from slot 8 needs 12 and uploads again even if nothing
    // changed.
    if (m_bDirty || needed > m_uUploadedQuads) {
        uploadQuads(needed);
    }

    const GLenum indexType = m_bWideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const size_t indexBytes = indexSize();
    // Decided by the capacity, not by n: above 16384 quads the 16-bit indices start again in each
    // block, and the attributes recorded in the vertex array object reach only the first one.
    const bool oneBlock = m_bWideIndices || m_uCapacity <= kCCTextureAtlasMaxShortIndexQuads;
    if (m_uVAOname != 0 && oneBlock) {
        ccGLBindVAO(m_uVAOname);
        // The vertex array object already holds the attributes and the index buffer, so only the
        // index range is given.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n) * 6, indexType,
                       bufferOffset(static_cast<size_t>(start) * 6 * indexBytes));
        ccGLBindVAO(0);
        ++ccDrawCallCount;
        return;
    }

    // Without a vertex array object, or beyond the reach of 16-bit indices: one draw per block of 16384
    // quads, each with the vertex attributes based at its block.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    unsigned int quad = start;
    unsigned int remaining = n;
    while (remaining > 0) {
        unsigned int count = remaining;
        size_t base = 0;
        // Wide indices reach every vertex from offset 0, so the loop then runs once with all the
        // quads.
        if (!m_bWideIndices) {
            const unsigned int block = quad / kCCTextureAtlasMaxShortIndexQuads;
            // Stops at the end of the block. Drawing 1000 quads from 16000 takes 384 in block 0,
            // then 616 from quad 16384 in block 1.
            count = std::min(remaining, (block + 1) * kCCTextureAtlasMaxShortIndexQuads - quad);
            base = static_cast<size_t>(block) * kCCTextureAtlasMaxShortIndexQuads * kQuadSize;
        }
        pointAttributes(base);
        // The index offset counts from the start of the whole index buffer, while the vertex
        // offset set above moves by block; together they reach the right quad.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count) * 6, indexType,
                       bufferOffset(static_cast<size_t>(quad) * 6 * indexBytes));
        ++ccDrawCallCount;
        quad += count;
        remaining -= count;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace engine
