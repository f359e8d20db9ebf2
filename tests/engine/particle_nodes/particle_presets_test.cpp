// The preset effects: their counts, rates, blending and the built-in texture they share.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/particle_test_support.h"
#include "particle_nodes/CCParticleExamples.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;

namespace {

using ParticlePresetTest = SpriteSceneTest;

// Holds the expected values of one preset and two ways to build it. The std::function members hide
// the concrete class, so a single loop can check all the presets.
struct PresetCase {
    const char* name;
    std::function<CCParticleSystemQuad*()> create;
    std::function<CCParticleSystemQuad*(unsigned int)> createWith;
    unsigned int total;
    float rateOverTotal; // emission rate / total particles, or 0 for a fixed rate
    // Read only when rateOverTotal is 0.
    float fixedRate;
    bool additive;
    float duration;
};

// T exists only inside the two lambdas, which return the common base pointer. That is how presets
// of different classes fit into one array.
template <typename T>
PresetCase preset(const char* name, unsigned int total, float rateOverTotal, float fixedRate, bool additive,
                  float duration = -1) {
    return PresetCase{name,
                      [] { return static_cast<CCParticleSystemQuad*>(T::create()); },
                      [](unsigned int n) {
                          T* system = new T();
                          // The lambda returns a value, so the fatal ASSERT_TRUE would not compile
                          // here.
                          EXPECT_TRUE(system->initWithTotalParticles(n));
                          system->autorelease();
                          return static_cast<CCParticleSystemQuad*>(system);
                      },
                      total,
                      rateOverTotal,
                      fixedRate,
                      additive,
                      duration};
}

TEST_F(ParticlePresetTest, CountsRatesBlendingAndTheSharedTexture) {
    // For the explosion a ratio of 10 means 700 x 10 = 7000 particles a second, which empties the
    // pool in exactly its duration of 0.1 seconds.
    const PresetCase cases[] = {
        preset<CCParticleFire>("fire", 250, 1 / 3.0f, 0, true),
        preset<CCParticleFireworks>("fireworks", 1500, 1 / 3.5f, 0, false),
        preset<CCParticleSun>("sun", 350, 1, 0, true),
        preset<CCParticleGalaxy>("galaxy", 200, 1 / 4.0f, 0, true),
        preset<CCParticleFlower>("flower", 250, 1 / 4.0f, 0, true),
        preset<CCParticleMeteor>("meteor", 150, 1 / 2.0f, 0, true),
        preset<CCParticleSpiral>("spiral", 500, 1 / 12.0f, 0, false),
        preset<CCParticleExplosion>("explosion", 700, 10, 0, false, 0.1f),
        preset<CCParticleSmoke>("smoke", 200, 1 / 4.0f, 0, false),
        preset<CCParticleSnow>("snow", 700, 0, 10, false),
        preset<CCParticleRain>("rain", 1000, 0, 20, false),
    };
    CCTexture2D* shared = nullptr;
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCParticleSystemQuad* s = c.create();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getTotalParticles(), c.total);
        EXPECT_EQ(s->getEmitterMode(), kCCParticleModeGravity);
        EXPECT_EQ(s->getEndSize(), static_cast<float>(kCCParticleStartSizeEqualToEndSize));
        EXPECT_FLOAT_EQ(s->getDuration(), c.duration);
        EXPECT_EQ(s->isBlendAdditive(), c.additive);
        // Fire gives 250 / 3, about 83.3 a second; snow has a ratio of 0 and takes its fixed 10.
        const float rate = c.rateOverTotal != 0 ? c.total * c.rateOverTotal : c.fixedRate;
        // The tolerance scales with the rate, since the table's rates run from 10 to 7000.
        EXPECT_NEAR(s->getEmissionRate(), rate, rate * 1e-5f);
        ASSERT_NE(s->getTexture(), nullptr);
        if (!shared)
            shared = s->getTexture();
        EXPECT_EQ(s->getTexture(), shared) << "one texture for every preset";

        // Another count sizes the pool and, except for the fixed rates, the rate with it.
        CCParticleSystemQuad* big = c.createWith(2 * c.total);
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->getTotalParticles(), 2 * c.total);
        // Fire with 500 particles emits about 166.7 a second, while snow with 1400 still emits 10.
        EXPECT_NEAR(big->getEmissionRate(), c.rateOverTotal != 0 ? 2 * rate : rate, rate * 1e-5f);
    }
    EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey("__firePngData"), shared);
    EXPECT_EQ(shared->getPixelsWide(), 32u);
    EXPECT_EQ(shared->getPixelsHigh(), 32u);
}

TEST_F(ParticlePresetTest, FireAndSunDifferInTheOrderOfBlendAndTexture) {
    CCParticleFire* fire = CCParticleFire::create();
    CCParticleSun* sun = CCParticleSun::create();
    ASSERT_TRUE(fire && sun);
    // Both presets end up additive and share this premultiplied texture, so only the order of the
    // two settings can explain the different flags below. The flag is settled when the texture is
    // set and is not revised when fire turns additive afterwards.
    ASSERT_TRUE(fire->getTexture()->hasPremultipliedAlpha());
    EXPECT_TRUE(fire->isOpacityModifyRGB()) << "the texture came while the blend function was the default";
    EXPECT_FALSE(sun->isOpacityModifyRGB()) << "additive blending came first";
    const CCSize win = director->getWinSize();
    EXPECT_FLOAT_EQ(fire->getPositionX(), win.width / 2);
    EXPECT_FLOAT_EQ(fire->getPositionY(), 60);
    CCParticleSnow* snow = CCParticleSnow::create();
    EXPECT_FLOAT_EQ(snow->getPositionY(), win.height + 10);
    // Half the width to either side covers the full width of the window. With the start 10 above
    // the top edge and the angle of -90, the flakes fall into view.
    EXPECT_FLOAT_EQ(snow->getPosVar().x, win.width / 2);
    EXPECT_FLOAT_EQ(snow->getAngle(), -90);
}

TEST_F(ParticlePresetTest, TheExplosionEmitsItsPoolAtOnceAndFades) {
    CCParticleExplosion* boom = CCParticleExplosion::create();
    for (int i = 0; i < 6; ++i)
        boom->update(0.02f);
    // Six steps of 0.02 make 0.12 seconds, just past the duration. At 140 particles a step the
    // pool is used up after about five, and the bound of 690 leaves room for rounding.
    EXPECT_GE(boom->getParticleCount(), 690u);
    EXPECT_FALSE(boom->isActive());
    // Every particle fades to alpha 0 over its life.
    for (unsigned int i = 0; i < boom->getParticleCount(); ++i) {
        const tCCParticle& p = boom->getParticles()[i];
        // deltaColor is a change per second, so this is the alpha at the moment of death. A
        // particle at 0.5 with 2 seconds left needs a delta of -0.25.
        ASSERT_NEAR(p.color.a + p.deltaColor.a * p.timeToLive, 0.0f, 1e-3f);
    }
    // The system has stopped emitting, so eight more seconds only let the remaining particles die.
    for (int i = 0; i < 80; ++i)
        boom->update(0.1f);
    EXPECT_EQ(boom->getParticleCount(), 0u);
}

TEST_F(ParticlePresetTest, AFireFrameGlowsAroundItsEmitter) {
    // A fixed seed makes the C random sequence the same on every run. It has to be set before the
    // first particle is emitted.
    std::srand(3);
    CCParticleFire* fire = CCParticleFire::create();
    fire->setPosition(ccp(160, 100));
    scene->addChild(fire);
    for (int i = 0; i < 60; ++i)
        fire->update(1.0f / 60);
    EXPECT_EQ(frame(), 1u);
    // Sampled 30 pixels above the emitter after one second of simulated time.
    const RGBA centre = at(160, 130);
    EXPECT_GT(centre.r, 60) << "fire red above the emitter";
    // The colours vary with the random spread and the overlap of particles, so only their relation
    // is checked, not exact values.
    EXPECT_GT(centre.r, centre.b);
    // This point is 150 pixels to the side of the emitter and 360 above it, out of the flame's
    // reach.
    EXPECT_EQ(at(10, 460), kClear);
}

} // namespace
