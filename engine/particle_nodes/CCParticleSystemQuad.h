#ifndef ENGINE_PARTICLE_NODES_CCPARTICLESYSTEMQUAD_H
#define ENGINE_PARTICLE_NODES_CCPARTICLESYSTEMQUAD_H

#include "particle_nodes/CCParticleSystem.h"
#include "platform/CCGL.h"

namespace engine {

class CCSpriteFrame;

// A particle system that draws one textured, coloured quad per live particle: self-drawing, from its own
// quads, a dynamic vertex buffer uploaded every frame and one indexed draw; or, as a child of a
// CCParticleBatchNode, straight into its range of the batch node's atlas. Without a texture it draws
// nothing.
class CCParticleSystemQuad : public CCParticleSystem {
public:
    CCParticleSystemQuad() = default;
    ~CCParticleSystemQuad() override;

    // 150 particles; autoreleased, or null.
    static CCParticleSystemQuad* create();
    // Read from a particle property list; autoreleased, or null.
    static CCParticleSystemQuad* create(const char* plistFile);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;

    // Every particle shows rect (points) of the texture.
    void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
    // The whole texture.
    void setTexture(CCTexture2D* texture) override;
    // Only the frame's texture, as a whole.
    void setDisplayFrame(CCSpriteFrame* spriteFrame);
    void initTexCoordsWithRect(const CCRect& rect);

    // A null particle is ignored.
    void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
    // Uploads all total-particles quads.
    void postStep() override;
    void draw() override;

    // Grows the arrays when needed (which zeroes every particle) and restarts the system. While batched the
    // count cannot grow beyond the system's range in the batch node's atlas.
    void setTotalParticles(unsigned int totalParticles) override;
    // Leaving a batch node gives the system its own arrays and buffers back; joining one hands its quads
    // over to the batch node's atlas.
    void setBatchNode(CCParticleBatchNode* batchNode) override;

    // The own quads (null while batched); for tests and tools.
    const ccV3F_C4B_T2F_Quad* getQuads() const { return m_pQuads; }

protected:
    bool allocMemory();
    void initIndices();
    void setupVBOandVAO();
    void releaseBuffers();
    // The quads of this system's range in the batch node's atlas that lie inside the atlas.
    unsigned int batchedQuadCount();

    ccV3F_C4B_T2F_Quad* m_pQuads = nullptr;
    GLushort* m_pIndices = nullptr;
    GLuint m_uVAOname = 0;
    GLuint m_pBuffersVBO[2] = {0, 0};
};

} // namespace engine

#endif
