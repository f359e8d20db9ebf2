#ifndef ENGINE_EFFECTS_CCGRID_H
#define ENGINE_EFFECTS_CCGRID_H

// Grids behind the grid effects. While a node's grid is active, the node draws into the grid's texture
// (beforeDraw) and the texture is then drawn through a mesh that the effect moves (afterDraw).
// CCGrid3D is a lattice of shared vertices, CCTiledGrid3D a set of separate quads (tiles).

#include <vector>

#include "CCDirector.h"
#include "ccTypes.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "kazmath/mat4.h"

namespace engine {

class CCNode;
class CCTexture2D;
class CCGrabber;
class CCGLProgram;

class CCGridBase : public CCObject {
public:
    CCGridBase() = default;
    ~CCGridBase() override;

    // A window-sized texture (next power of two in pixels) for the grid; false when it cannot be made
    // or the mesh would not fit 16-bit indices.
    bool initWithSize(const CCSize& gridSize);
    bool initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    bool isActive() const { return m_bActive; }
    // Deactivating re-applies the director's current projection (a grid draws with its own).
    void setActive(bool bActive);

    int getReuseGrid() const { return m_nReuseGrid; }
    void setReuseGrid(int nReuseGrid) { m_nReuseGrid = nReuseGrid; }

    const CCSize& getGridSize() const { return m_sGridSize; }
    // Columns and rows as whole numbers (negative or non-finite sizes count as 0).
    unsigned int columns() const;
    unsigned int rows() const;
    const CCPoint& getStep() const { return m_obStep; }
    void setStep(const CCPoint& step) { m_obStep = step; }
    CCTexture2D* getTexture() const { return m_pTexture; }
    bool isTextureFlipped() const { return m_bIsTextureFlipped; }
    void setTextureFlipped(bool bFlipped);

    // A pixel-exact orthographic projection over the window.
    void set2DProjection();

    // Around the drawing of the node that carries the grid (only while the grid is active).
    virtual void beforeDraw();
    virtual void afterDraw(CCNode* pTarget);

    // Mesh operations; nothing in the base.
    virtual void blit() {}
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

protected:
    // The number of vertices a mesh of w x h cells needs.
    virtual unsigned long long meshVertexCount(unsigned long long w, unsigned long long h) const {
        CC_UNUSED_PARAM(w);
        CC_UNUSED_PARAM(h);
        return 0;
    }
    // Binds the program with its built-in uniforms and the two attribute arrays, then draws.
    void drawMesh(const ccVertex3F* vertices, const ccTex2F* texCoords, const GLushort* indices,
                  size_t indexCount);

    bool m_bActive = false;
    int m_nReuseGrid = 0;
    CCSize m_sGridSize;
    CCTexture2D* m_pTexture = nullptr; // retained
    CCPoint m_obStep;
    CCGrabber* m_pGrabber = nullptr; // retained
    bool m_bIsTextureFlipped = false;
    CCGLProgram* m_pShaderProgram = nullptr;
    ccDirectorProjection m_directorProjection = kCCDirectorProjectionDefault;
    // The projection and viewport in force before the grab (the window's, or a render texture's), put
    // back before the blit.
    kmMat4 m_outerProjection;
    GLint m_outerViewport[4] = {0, 0, 0, 0};
};

// (columns + 1) x (rows + 1) shared vertices; lattice point (x, y) is vertex x * (rows + 1) + y.
class CCGrid3D : public CCGridBase {
public:
    CCGrid3D() = default;

    static CCGrid3D* create(const CCSize& gridSize);
    static CCGrid3D* create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // Points outside the lattice read as a zero vertex and are not written.
    ccVertex3F vertex(const CCPoint& pos);
    ccVertex3F originalVertex(const CCPoint& pos);
    void setVertex(const CCPoint& pos, const ccVertex3F& vertex);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    size_t vertexCount() const { return m_vertices.size(); }
    size_t indexCount() const { return m_indices.size(); }
    const std::vector<ccTex2F>& texCoordinates() const { return m_texCoordinates; }

protected:
    unsigned long long meshVertexCount(unsigned long long w, unsigned long long h) const override;
    // The vertex index of a lattice point, or -1 outside the lattice.
    long indexOf(const CCPoint& pos) const;

    std::vector<ccTex2F> m_texCoordinates;
    std::vector<ccVertex3F> m_vertices;
    std::vector<ccVertex3F> m_originalVertices;
    std::vector<GLushort> m_indices;
};

// columns x rows separate quads; cell (x, y) is tile x * rows + y.
class CCTiledGrid3D : public CCGridBase {
public:
    CCTiledGrid3D() = default;

    static CCTiledGrid3D* create(const CCSize& gridSize);
    static CCTiledGrid3D* create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // Cells outside the grid read as a zero quad and are not written.
    ccQuad3 tile(const CCPoint& pos);
    ccQuad3 originalTile(const CCPoint& pos);
    void setTile(const CCPoint& pos, const ccQuad3& coords);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    size_t tileCount() const { return m_vertices.size(); }
    // Four per tile, in the tiles' corner order: bottom-left, bottom-right, top-left, top-right.
    const std::vector<ccTex2F>& texCoordinates() const { return m_texCoordinates; }

protected:
    unsigned long long meshVertexCount(unsigned long long w, unsigned long long h) const override;
    long indexOf(const CCPoint& pos) const;

    std::vector<ccTex2F> m_texCoordinates;
    std::vector<ccQuad3> m_vertices;
    std::vector<ccQuad3> m_originalVertices;
    std::vector<GLushort> m_indices;
};

} // namespace engine

#endif
