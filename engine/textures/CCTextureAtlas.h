#ifndef ENGINE_TEXTURES_CCTEXTUREATLAS_H
#define ENGINE_TEXTURES_CCTEXTUREATLAS_H

#include "ccTypes.h"
#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

namespace engine {

class CCTexture2D;

// Quads one 16-bit index draw can address (65536 vertices).
constexpr unsigned int kCCTextureAtlasMaxShortIndexQuads = 16384;

// Textured, coloured quads on one texture, kept in memory and mirrored in a GL vertex buffer, drawn with one
// indexed draw. Quad i uses the vertices 4i .. 4i + 3 and the triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2,
// 4i+1). Owners keep totalQuads <= capacity and pass indices below capacity. GL-context (main) thread only.
class CCTextureAtlas : public CCObject {
public:
    CCTextureAtlas();
    ~CCTextureAtlas() override;

    // Texture from the texture cache; autoreleased, or null.
    static CCTextureAtlas* create(const char* file, unsigned int capacity);
    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);

    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

    // A null quad changes nothing.
    void updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuadFromIndex(unsigned int fromIndex, unsigned int newIndex);
    void removeQuadAtIndex(unsigned int index);
    void removeQuadsAtIndex(unsigned int index, unsigned int amount);
    void removeAllQuads();
    bool resizeCapacity(unsigned int newCapacity);
    void increaseTotalQuadsWith(unsigned int amount);
    void moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
    void moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
    void fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

    void drawQuads();
    void drawNumberOfQuads(unsigned int n);
    // The caller has made its program current and set its uniforms and blend function.
    void drawNumberOfQuads(unsigned int n, unsigned int start);

    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }
    // Whether the index buffer holds 32-bit indices (capacities above 16384 quads where GL offers them).
    bool usesWideIndices() const { return m_bWideIndices; }

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual CCTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(CCTexture2D* texture);
    // Marks the atlas dirty: the caller may change the quads through the pointer.
    virtual ccV3F_C4B_T2F_Quad* getQuads();
    // Adopts a malloc'd array of capacity quads; the atlas frees whatever it holds.
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads);

private:
    // Tells the script engine, when scripts know the atlas, that its quads of fromCapacity at from move
    // to toCapacity at to (null: they go, told before they are freed).
    void quadsMoved(const ccV3F_C4B_T2F_Quad* from, unsigned int fromCapacity, ccV3F_C4B_T2F_Quad* to,
                    unsigned int toCapacity);
    void setupIndices();
    bool allocateIndices(unsigned int capacity);
    void setupVBOandVAO();
    void mapBuffers();
    void uploadQuads(unsigned int count);
    void pointAttributes(size_t baseOffset);
    size_t indexSize() const;

    void* m_pIndices;
    bool m_bWideIndices;
    GLuint m_uVAOname;
    GLuint m_pBuffersVBO[2];
    bool m_bDirty;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    CCTexture2D* m_pTexture;
    ccV3F_C4B_T2F_Quad* m_pQuads;
    // Quads the vertex buffer holds since the last upload.
    unsigned int m_uUploadedQuads;
};

} // namespace engine

#endif
