#ifndef ENGINE_PARTICLE_NODES_CCPARTICLEEXAMPLES_H
#define ENGINE_PARTICLE_NODES_CCPARTICLEEXAMPLES_H

// Ready-made effects: quad particle systems configured in code, in gravity mode, placed relative to the
// window and drawn with a built-in soft white spot texture shared through the texture cache.

#include "particle_nodes/CCParticleSystemQuad.h"

namespace engine {

class CCTexture2D;

// The built-in texture (cached under "__firePngData"), or null when it cannot be decoded.
CCTexture2D* ccParticleBuiltInTexture();

// kTotalParticles: the count create() allocates. initWithTotalParticles takes any count; the emission rate
// follows it (except for snow and rain), so the pool stays full.
#define CC_PARTICLE_PRESET(Name, Count)                                                                      \
    class Name : public CCParticleSystemQuad {                                                               \
    public:                                                                                                  \
        static constexpr unsigned int kTotalParticles = Count;                                               \
        /* Autoreleased, or null. */                                                                         \
        static Name* create();                                                                               \
        bool init() override { return initWithTotalParticles(kTotalParticles); }                             \
        bool initWithTotalParticles(unsigned int numberOfParticles) override;                                \
    }

CC_PARTICLE_PRESET(CCParticleFire, 250);
CC_PARTICLE_PRESET(CCParticleFireworks, 1500);
CC_PARTICLE_PRESET(CCParticleSun, 350);
CC_PARTICLE_PRESET(CCParticleGalaxy, 200);
CC_PARTICLE_PRESET(CCParticleFlower, 250);
CC_PARTICLE_PRESET(CCParticleMeteor, 150);
CC_PARTICLE_PRESET(CCParticleSpiral, 500);
CC_PARTICLE_PRESET(CCParticleExplosion, 700);
CC_PARTICLE_PRESET(CCParticleSmoke, 200);
CC_PARTICLE_PRESET(CCParticleSnow, 700);
CC_PARTICLE_PRESET(CCParticleRain, 1000);

#undef CC_PARTICLE_PRESET

} // namespace engine

#endif
