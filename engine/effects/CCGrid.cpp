/*
 * Captures a node's drawing in a texture and puts it on screen through a mesh whose vertices can
 * be moved. initWithSize attaches the texture to a grabber and has the subclass build its flat
 * mesh. In a frame, beforeDraw redirects drawing into the texture, and afterDraw restores the
 * outer state, applies the target's camera and calls blit, which sends the mesh to drawMesh.
 * CCGrid3D shares corners between cells, while CCTiledGrid3D gives each tile four corners of its
 * own. Both keep the current vertices beside an original copy, which reuse can replace with the
 * current shape.
 */
#include "effects/CCGrid.h"

#include <cmath>
#include <cstdlib>

#include "base_nodes/CCNode.h"
#include "CCCamera.h"
#include "effects/CCGrabber.h"
#include "kazmath/GL/matrix.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/ccUtils.h"
#include "textures/CCTexture2D.h"

namespace engine {

namespace {

// Whole columns or rows of a grid size component; anything not a finite positive number is none.
unsigned int wholeCount(float v) {
    // The negated comparison also catches NaN. 0.5 gives 0 and 3.7 gives 3.
    if (!(v >= 1.0f) || !std::isfinite(v)) {
        return 0;
    }
    // The cap keeps the cast in range and the products in meshVertexCount far below the 64-bit
    // limit.
    return v >= 65536.0f ? 65536u : static_cast<unsigned int>(v);
}

// Without a texture the overload that makes its own window-sized one is used. The grid is handed
// out autoreleased, so a caller that keeps it must retain it.
template <typename T> T* createGrid(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped) {
    T* grid = new T();
    const bool ok =
        pTexture ? grid->initWithSize(gridSize, pTexture, bFlipped) : grid->initWithSize(gridSize);
    if (!ok) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

} // namespace

// ---- CCGridBase

CCGridBase::~CCGridBase() {
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pGrabber);
}

// Makes a zero-filled texture whose sides are the window's pixel size raised to powers of two,
// then continues in the other overload. A 960 x 640 window gets 1024 x 1024 pixels, with 960 x 640
// passed as the content size.
bool CCGridBase::initWithSize(const CCSize& gridSize) {
    CCDirector* director = CCDirector::sharedDirector();
    const CCSize s = director->getWinSizeInPixels();
    const unsigned int pixelsWide = ccNextPOT(static_cast<unsigned int>(s.width));
    const unsigned int pixelsHigh = ccNextPOT(static_cast<unsigned int>(s.height));

    void* data = std::calloc(static_cast<size_t>(pixelsWide) * pixelsHigh, 4);
    if (!data) {
        return false;
    }
    CCTexture2D* texture = new CCTexture2D();
    const bool made =
        texture->initWithData(data, kCCTexture2DPixelFormat_RGBA8888, pixelsWide, pixelsHigh, s);
    std::free(data);
    const bool ok = made && initWithSize(gridSize, texture, false);
    // The other overload took its own reference if it succeeded; this drops the local one, so a
    // refused texture is destroyed here.
    texture->release();
    return ok;
}

bool CCGridBase::initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped) {
    // A grid that already has a texture refuses a second init. This check and the next come before
    // any member changes, so a refusal leaves the grid as it was.
    if (!pTexture || m_pTexture) {
        return false;
    }
    // 16-bit indices reach 65536 vertices.
    if (meshVertexCount(wholeCount(gridSize.width), wholeCount(gridSize.height)) > 65536ull) {
        return false;
    }
    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;
    pTexture->retain();
    m_pTexture = pTexture;
    m_bIsTextureFlipped = bFlipped;

    const CCSize texSize = m_pTexture->getContentSize();
    // Size of one cell: a width of 480 in 12 columns gives 40. A grid size of 0 makes this
    // meaningless, but the mesh builders use it only inside loops over whole cells, and then there
    // are none.
    m_obStep.x = texSize.width / m_sGridSize.width;
    m_obStep.y = texSize.height / m_sGridSize.height;

    m_pGrabber = new CCGrabber();
    m_pGrabber->grab(m_pTexture);
    m_pShaderProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    // Has to come last among the mesh inputs: it reads the texture, the step, the grid size and
    // the flip flag set above.
    calculateVertexPoints();
    return true;
}

void CCGridBase::setActive(bool bActive) {
    m_bActive = bActive;
    if (!bActive) {
        CCDirector* director = CCDirector::sharedDirector();
        // Setting the current projection once more has the director apply it afresh when the grid
        // is switched off.
        director->setProjection(director->getProjection());
    }
}

void CCGridBase::setTextureFlipped(bool bFlipped) {
    if (m_bIsTextureFlipped != bFlipped) {
        m_bIsTextureFlipped = bFlipped;
        // The rebuild starts again from a flat mesh, so displacements made so far are lost, in the
        // original copy as well.
        calculateVertexPoints();
    }
}

unsigned int CCGridBase::columns() const {
    return wholeCount(m_sGridSize.width);
}

unsigned int CCGridBase::rows() const {
    return wholeCount(m_sGridSize.height);
}

// Sets up a flat view in which one unit is one pixel of the window, with the origin at the bottom
// left. It replaces viewport, projection and model-view without saving them, which is why
// beforeDraw stores the outer ones first, and it leaves the model-view stack selected.
void CCGridBase::set2DProjection() {
    const CCSize size = CCDirector::sharedDirector()->getWinSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));

    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1, 1);
    kmGLMultMatrix(&ortho);

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ccSetProjectionMatrixDirty();
}

// Must be paired with afterDraw, which reads the projection, matrix and viewport saved here. The
// saving has to precede set2DProjection, which overwrites the matrix and the viewport.
void CCGridBase::beforeDraw() {
    CCDirector* director = CCDirector::sharedDirector();
    m_directorProjection = director->getProjection();
    kmGLGetMatrix(KM_GL_PROJECTION, &m_outerProjection);
    glGetIntegerv(GL_VIEWPORT, m_outerViewport);
    set2DProjection();
    if (m_pGrabber) {
        m_pGrabber->beforeRender(m_pTexture);
    }
}

void CCGridBase::afterDraw(CCNode* pTarget) {
    if (m_pGrabber) {
        // The outer framebuffer comes back first, so that the mesh is drawn there and not into the
        // texture it reads from.
        m_pGrabber->afterRender(m_pTexture);
    }
    // The director's projection gives the scene's root model-view; the projection and viewport are then
    // those of the framebuffer bound again, which inside a render texture are not the window's.
    CCDirector::sharedDirector()->setProjection(m_directorProjection);
    glViewport(m_outerViewport[0], m_outerViewport[1], m_outerViewport[2], m_outerViewport[3]);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadMatrix(&m_outerProjection);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    ccSetProjectionMatrixDirty();

    if (pTarget && pTarget->getCamera()->isDirty()) {
        // Moving to the anchor point and back around locate makes the camera act about the anchor
        // point instead of the node's origin.
        const CCPoint offset = pTarget->getAnchorPointInPoints();
        kmGLTranslatef(offset.x, offset.y, 0);
        pTarget->getCamera()->locate();
        kmGLTranslatef(-offset.x, -offset.y, 0);
    }

    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    blit();
}

void CCGridBase::drawMesh(const ccVertex3F* vertices, const ccTex2F* texCoords, const GLushort* indices,
                          size_t indexCount) {
    // An empty mesh ends here, before its possibly null array pointers reach GL.
    if (!m_pShaderProgram || indexCount == 0) {
        return;
    }
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    // Client-side arrays: no buffer object may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
    ++ccDrawCallCount;
}

// ---- CCGrid3D

unsigned long long CCGrid3D::meshVertexCount(unsigned long long w, unsigned long long h) const {
    // Neighbouring cells share corners, so there is one more than the cells in each direction: 2 x
    // 3 cells have 3 x 4 = 12 vertices.
    return (w + 1) * (h + 1);
}

CCGrid3D* CCGrid3D::create(const CCSize& gridSize) {
    return createGrid<CCGrid3D>(gridSize, nullptr, false);
}

CCGrid3D* CCGrid3D::create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped) {
    return pTexture ? createGrid<CCGrid3D>(gridSize, pTexture, bFlipped) : nullptr;
}

// Vertices are stored column by column, h + 1 to a column: with 10 rows, (2, 3) is 2 x 11 + 3 =
// 25. The upper bounds are inclusive because w cells have w + 1 corners, and fractions are
// dropped. Positions outside, NaN or an empty mesh give -1, for which the getters return a zero
// vertex and setVertex does nothing.
long CCGrid3D::indexOf(const CCPoint& pos) const {
    const unsigned int w = columns();
    const unsigned int h = rows();
    if (!(pos.x >= 0 && pos.y >= 0 && pos.x <= w && pos.y <= h) || m_vertices.empty()) {
        return -1;
    }
    const long index = static_cast<long>(pos.x) * (h + 1) + static_cast<long>(pos.y);
    return index < static_cast<long>(m_vertices.size()) ? index : -1;
}

ccVertex3F CCGrid3D::vertex(const CCPoint& pos) {
    const long i = indexOf(pos);
    return i < 0 ? ccVertex3F{0, 0, 0} : m_vertices[i];
}

// Reads the copy made by the last rebuild or effective reuse, which setVertex does not touch.
ccVertex3F CCGrid3D::originalVertex(const CCPoint& pos) {
    const long i = indexOf(pos);
    return i < 0 ? ccVertex3F{0, 0, 0} : m_originalVertices[i];
}

void CCGrid3D::setVertex(const CCPoint& pos, const ccVertex3F& vertex) {
    const long i = indexOf(pos);
    if (i >= 0) {
        m_vertices[i] = vertex;
    }
}

void CCGrid3D::blit() {
    drawMesh(m_vertices.data(), m_texCoordinates.data(), m_indices.data(), m_indices.size());
}

// While the counter is above zero, each call makes the current shape the new original and uses up
// one count; at zero it does nothing.
void CCGrid3D::reuse() {
    if (m_nReuseGrid > 0) {
        m_originalVertices = m_vertices;
        --m_nReuseGrid;
    }
}

void CCGrid3D::calculateVertexPoints() {
    m_texCoordinates.clear();
    m_vertices.clear();
    m_originalVertices.clear();
    m_indices.clear();
    if (!m_pTexture) {
        return;
    }
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const unsigned int w = columns();
    const unsigned int h = rows();
    if (w == 0 || h == 0) {
        return;
    }

    const size_t points = static_cast<size_t>(w + 1) * (h + 1);
    m_vertices.assign(points, ccVertex3F{0, 0, 0});
    m_texCoordinates.assign(points, ccTex2F{0, 0});
    m_indices.assign(static_cast<size_t>(w) * h * 6, 0);

    for (unsigned int x = 0; x < w; ++x) {
        for (unsigned int y = 0; y < h; ++y) {
            const float x1 = x * m_obStep.x;
            const float x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y;
            const float y2 = y1 + m_obStep.y;

            const GLushort a = static_cast<GLushort>(x * (h + 1) + y);
            const GLushort b = static_cast<GLushort>((x + 1) * (h + 1) + y);
            const GLushort c = static_cast<GLushort>((x + 1) * (h + 1) + y + 1);
            const GLushort d = static_cast<GLushort>(x * (h + 1) + y + 1);
            // Index blocks are laid out row by row although the vertices go column by column; the
            // slot affects just the drawing order. In a 2 x 2 grid, cell x = 1, y = 0 has a = 3, b
            // = 6, c = 7, d = 4, fills slots 6 to 11 and yields the triangles 3, 6, 4 and 6, 7, 4.
            GLushort* idx = &m_indices[6 * (static_cast<size_t>(y) * w + x)];
            const GLushort cell[6] = {a, b, d, b, c, d};
            for (int k = 0; k < 6; ++k) {
                idx[k] = cell[k];
            }

            const GLushort corners[4] = {a, b, c, d};
            const ccVertex3F positions[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
            // Inner corners are written again by each cell that touches them, with the same grid
            // position.
            for (int k = 0; k < 4; ++k) {
                m_vertices[corners[k]] = positions[k];
                // Flipping mirrors the texture row within the picture height, not the texture
                // height, and leaves the vertex where it is. The division by the full texture size
                // is what skips the padding: x = 960 in a 1024 wide texture gives 0.9375.
                const float t = m_bIsTextureFlipped ? imageH - positions[k].y : positions[k].y;
                m_texCoordinates[corners[k]] = ccTex2F{positions[k].x / width, t / height};
            }
        }
    }
    m_originalVertices = m_vertices;
}

// ---- CCTiledGrid3D

unsigned long long CCTiledGrid3D::meshVertexCount(unsigned long long w, unsigned long long h) const {
    // Tiles share no corners, so that each can move on its own: 2 x 2 tiles have 16 vertices,
    // where CCGrid3D would have 9.
    return w * h * 4;
}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize) {
    return createGrid<CCTiledGrid3D>(gridSize, nullptr, false);
}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped) {
    return pTexture ? createGrid<CCTiledGrid3D>(gridSize, pTexture, bFlipped) : nullptr;
}

// One entry per tile, column by column: with 10 rows, (2, 3) is 10 x 2 + 3 = 23. The upper bounds
// are exclusive here, since positions name tiles and not corners. For -1 the getters return a
// zeroed quad and setTile does nothing.
long CCTiledGrid3D::indexOf(const CCPoint& pos) const {
    const unsigned int w = columns();
    const unsigned int h = rows();
    if (!(pos.x >= 0 && pos.y >= 0 && pos.x < w && pos.y < h) || m_vertices.empty()) {
        return -1;
    }
    const long index = static_cast<long>(h) * static_cast<long>(pos.x) + static_cast<long>(pos.y);
    return index < static_cast<long>(m_vertices.size()) ? index : -1;
}

ccQuad3 CCTiledGrid3D::tile(const CCPoint& pos) {
    const long i = indexOf(pos);
    return i < 0 ? ccQuad3{} : m_vertices[i];
}

ccQuad3 CCTiledGrid3D::originalTile(const CCPoint& pos) {
    const long i = indexOf(pos);
    return i < 0 ? ccQuad3{} : m_originalVertices[i];
}

void CCTiledGrid3D::setTile(const CCPoint& pos, const ccQuad3& coords) {
    const long i = indexOf(pos);
    if (i >= 0) {
        m_vertices[i] = coords;
    }
}

void CCTiledGrid3D::blit() {
    // A ccQuad3 is read as four consecutive vertices, which matches the four texture coordinates
    // per tile.
    drawMesh(reinterpret_cast<const ccVertex3F*>(m_vertices.data()), m_texCoordinates.data(),
             m_indices.data(), m_indices.size());
}

void CCTiledGrid3D::reuse() {
    if (m_nReuseGrid > 0) {
        m_originalVertices = m_vertices;
        --m_nReuseGrid;
    }
}

void CCTiledGrid3D::calculateVertexPoints() {
    m_texCoordinates.clear();
    m_vertices.clear();
    m_originalVertices.clear();
    m_indices.clear();
    if (!m_pTexture) {
        return;
    }
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;
    const unsigned int w = columns();
    const unsigned int h = rows();
    // A zero in either direction gives no tiles, so the loops below add nothing and the mesh stays
    // empty.
    const size_t tiles = static_cast<size_t>(w) * h;
    m_vertices.reserve(tiles);
    m_texCoordinates.reserve(tiles * 4);
    m_indices.reserve(tiles * 6);

    for (unsigned int x = 0; x < w; ++x) {
        for (unsigned int y = 0; y < h; ++y) {
            const float x1 = x * m_obStep.x;
            const float x2 = x1 + m_obStep.x;
            float y1 = y * m_obStep.y;
            float y2 = y1 + m_obStep.y;
            // The corner order is (x1, y1), (x2, y1), (x1, y2), (x2, y2); the texture coordinates
            // below must be pushed in the same order. The positions are stored before y1 and y2
            // are mirrored, so flipping changes the picture and not the shape.
            m_vertices.push_back(ccQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}});
            if (m_bIsTextureFlipped) {
                y1 = imageH - y1;
                y2 = imageH - y2;
            }
            m_texCoordinates.push_back(ccTex2F{x1 / width, y1 / height});
            m_texCoordinates.push_back(ccTex2F{x2 / width, y1 / height});
            m_texCoordinates.push_back(ccTex2F{x1 / width, y2 / height});
            m_texCoordinates.push_back(ccTex2F{x2 / width, y2 / height});
        }
    }
    // Two triangles per tile share the diagonal between corners 1 and 2: tile 3 starts at 12 and
    // gives 12, 13, 14 and 13, 14, 15. With the vertex limit checked in initWithSize the highest
    // index is 65535, which still fits a GLushort.
    for (size_t i = 0; i < tiles; ++i) {
        const GLushort base = static_cast<GLushort>(i * 4);
        const GLushort tile[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 3)};
        m_indices.insert(m_indices.end(), tile, tile + 6);
    }
    // Taken once the flat mesh is complete, so that originalTile and tile agree until the first
    // setTile.
    m_originalVertices = m_vertices;
}

} // namespace engine
