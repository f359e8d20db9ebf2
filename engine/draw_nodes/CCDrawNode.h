#ifndef ENGINE_DRAW_NODES_CCDRAWNODE_H
#define ENGINE_DRAW_NODES_CCDRAWNODE_H

#include "base_nodes/CCNode.h"
#include "ccTypes.h"

namespace engine {

// A node that collects filled, optionally outlined polygons in one vertex buffer and draws them all with
// one draw call. Edges are widened by half a unit (or by the border width) through the disc program, whose
// texture coordinates fade nothing but cut everything outside length 1.
class CCDrawNode : public CCNode {
public:
    CCDrawNode();
    ~CCDrawNode() override;

    // Autoreleased, or null when init fails.
    static CCDrawNode* create();
    bool init() override;
    void draw() override;

    // Room for count more vertices: the capacity grows by at least itself. False (nothing changed) when
    // the buffer cannot grow that far.
    bool ensureCapacity(unsigned int count);

    // Fewer than 2 vertices add nothing; count vertices add 9 x count - 6.
    void drawPolygon(CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                     const ccColor4F& borderColor);
    // The polygon (0, 0), (width, 0), (width, height), (0, height), filled and outlined in the colour.
    void drawRect(unsigned int width, unsigned int height, float borderWidth, const ccColor4F& color);
    void clear();

    // Uploads when dirty and draws the whole buffer; for draw.
    void render();

    ccBlendFunc getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const ccBlendFunc& blendFunc) { m_sBlendFunc = blendFunc; }

    // The collected vertices, for inspection.
    unsigned int getBufferCapacity() const { return m_uBufferCapacity; }
    unsigned int getBufferCount() const { return m_uBufferCount; }
    const ccV2F_C4B_T2F* getBuffer() const { return m_pBuffer; }

private:
    void pointAttributes();

    GLuint m_uVao;
    GLuint m_uVbo;
    unsigned int m_uBufferCapacity;
    unsigned int m_uBufferCount;
    ccV2F_C4B_T2F* m_pBuffer;
    ccBlendFunc m_sBlendFunc;
    bool m_bDirty;
};

} // namespace engine

#endif
