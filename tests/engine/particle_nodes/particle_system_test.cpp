// The emitter: the order of its random draws, emission and ageing per update, the blend rules, and the
// guards around its particle array.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/particle_test_support.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "particle_nodes/CCParticleExamples.h"
#include "particle_nodes/CCParticleSystem.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/CCPointExtension.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;
using particletest::nextRandom;

namespace {

// The two helpers fix the emitter's inputs. plain gives a base-class system with only its capacity
// set, and configureAll gives each ranged property a non-zero variance, so that a random draw
// taken out of order changes the value it lands in.
class ParticleSystemTest : public SpriteSceneTest {
protected:
    // A plain system of n particles; owned by the autorelease pool.
    CCParticleSystem* plain(unsigned int n) {
        CCParticleSystem* system = new CCParticleSystem();
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void and this one returns the system.
        EXPECT_TRUE(system->initWithTotalParticles(n));
        // Hands the reference from new to the autorelease pool, so the tests never release the
        // result themselves and must retain it if they need it past a pool drain.
        system->autorelease();
        return system;
    }

    // Sets gravity and radius properties alike, whatever mode the system is in.
    // InitParticleDrawsInItsFixedOrder repeats these numbers as literals in its expected values,
    // so a change here has to be made there too.
    void configureAll(CCParticleSystem* s) {
        s->setLife(2);
        s->setLifeVar(0.5f);
        s->setSourcePosition(ccp(10, 20));
        s->setPosVar(ccp(3, 4));
        s->setStartColor(ccc4f(0.5f, 0.4f, 0.3f, 0.9f));
        s->setStartColorVar(ccc4f(0.25f, 0.2f, 0.1f, 0.3f));
        s->setEndColor(ccc4f(0.1f, 0.2f, 0.3f, 0.4f));
        s->setEndColorVar(ccc4f(0.05f, 0.1f, 0.15f, 0.2f));
        s->setStartSize(10);
        s->setStartSizeVar(2);
        s->setEndSize(20);
        s->setEndSizeVar(4);
        s->setStartSpin(30);
        s->setStartSpinVar(10);
        s->setEndSpin(60);
        s->setEndSpinVar(5);
        s->setAngle(45);
        s->setAngleVar(15);
        s->setSpeed(100);
        s->setSpeedVar(10);
        s->setRadialAccel(5);
        s->setRadialAccelVar(1);
        s->setTangentialAccel(7);
        s->setTangentialAccelVar(2);
        s->setStartRadius(50);
        s->setStartRadiusVar(5);
        s->setEndRadius(10);
        s->setEndRadiusVar(3);
        s->setRotatePerSecond(90);
        s->setRotatePerSecondVar(30);
    }
};

// Matches the limit put on each colour channel after its variance is added. With a draw of 0.5, a
// start alpha of 0.9 + 0.3 * 0.5 = 1.05 becomes 1.
float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Seeds the generator, lets the emitter fill one particle, then seeds it again with the same value
// and replays the draws by hand. The replay only matches if both sides take their draws in the
// same order, so the order of the statements below is itself the expectation and must not be
// rearranged.
TEST_F(ParticleSystemTest, InitParticleDrawsInItsFixedOrder) {
    for (int mode : {kCCParticleModeGravity, kCCParticleModeRadius}) {
        for (bool keepEnds : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " keep ends " << keepEnds);
            CCParticleSystem* s = plain(4);
            configureAll(s);
            s->setEmitterMode(mode);
            s->setPositionType(kCCPositionTypeGrouped);
            // These two special end values mean "same as the start". The emitter then takes no
            // draw for that end value and the matching delta is exactly zero, which is why the
            // replay skips a nextRandom call in the keepEnds branches.
            if (keepEnds) {
                s->setEndSize(kCCParticleStartSizeEqualToEndSize);
                s->setEndRadius(kCCParticleStartRadiusEqualToEndRadius);
            }
            std::srand(42);
            ASSERT_TRUE(s->addParticle());
            const tCCParticle& p = s->getParticles()[0];

            // Rewinds the generator to the state it had just before addParticle.
            std::srand(42);
            const float life = std::max(0.0f, 2 + 0.5f * nextRandom());
            EXPECT_FLOAT_EQ(p.timeToLive, life);
            // The draw sits inside the assertion. gtest evaluates each argument once, so exactly
            // one value is used up, and x has to come before y.
            EXPECT_FLOAT_EQ(p.pos.x, 10 + 3 * nextRandom());
            EXPECT_FLOAT_EQ(p.pos.y, 20 + 4 * nextRandom());
            // All eight colour draws go into locals before any comparison, because the four start
            // channels are drawn first and each delta needs both its start and its end value.
            const float sr = clamp01(0.5f + 0.25f * nextRandom());
            const float sg = clamp01(0.4f + 0.2f * nextRandom());
            const float sb = clamp01(0.3f + 0.1f * nextRandom());
            const float sa = clamp01(0.9f + 0.3f * nextRandom());
            const float er = clamp01(0.1f + 0.05f * nextRandom());
            // The end green and blue are drawn but not compared. Without these two calls the end
            // alpha would be computed from the green draw, and everything after it would be
            // shifted.
            nextRandom();
            nextRandom();
            const float ea = clamp01(0.4f + 0.2f * nextRandom());
            EXPECT_FLOAT_EQ(p.color.r, sr);
            EXPECT_FLOAT_EQ(p.color.g, sg);
            EXPECT_FLOAT_EQ(p.color.b, sb);
            EXPECT_FLOAT_EQ(p.color.a, sa);
            // Deltas are changes per second: the whole difference spread over this particle's own
            // life, not over the nominal 2 s.
            EXPECT_FLOAT_EQ(p.deltaColor.r, (er - sr) / life);
            EXPECT_FLOAT_EQ(p.deltaColor.a, (ea - sa) / life);
            const float size = std::max(0.0f, 10 + 2 * nextRandom());
            EXPECT_FLOAT_EQ(p.size, size);
            if (keepEnds) {
                EXPECT_EQ(p.deltaSize, 0.0f);
            } else {
                EXPECT_FLOAT_EQ(p.deltaSize, (std::max(0.0f, 20 + 4 * nextRandom()) - size) / life);
            }
            const float spin = 30 + 10 * nextRandom();
            EXPECT_FLOAT_EQ(p.rotation, spin);
            EXPECT_FLOAT_EQ(p.deltaRotation, (60 + 5 * nextRandom() - spin) / life);
            // The factor is pi / 180, so an angle of 45 degrees without variance becomes about
            // 0.785 radians.
            const float a = (45 + 15 * nextRandom()) * 0.017453292f;
            // From here on the mode decides what the last three draws mean: speed, radial and
            // tangential acceleration for gravity, or start radius, end radius and rotation speed
            // for radius mode.
            if (mode == kCCParticleModeGravity) {
                const float speed = 100 + 10 * nextRandom();
                EXPECT_FLOAT_EQ(p.modeA.dir.x, std::cos(a) * speed);
                EXPECT_FLOAT_EQ(p.modeA.dir.y, std::sin(a) * speed);
                EXPECT_FLOAT_EQ(p.modeA.radialAccel, 5 + 1 * nextRandom());
                EXPECT_FLOAT_EQ(p.modeA.tangentialAccel, 7 + 2 * nextRandom());
            } else {
                const float radius = 50 + 5 * nextRandom();
                EXPECT_FLOAT_EQ(p.modeB.radius, radius);
                if (keepEnds) {
                    EXPECT_EQ(p.modeB.deltaRadius, 0.0f);
                } else {
                    EXPECT_FLOAT_EQ(p.modeB.deltaRadius, (10 + 3 * nextRandom() - radius) / life);
                }
                EXPECT_FLOAT_EQ(p.modeB.angle, a);
                // Despite its name, degreesPerSecond holds radians per second: 90 degrees is
                // stored as about 1.571.
                EXPECT_FLOAT_EQ(p.modeB.degreesPerSecond, (90 + 30 * nextRandom()) * 0.017453292f);
            }
            // Nothing else was drawn.
            const int next = std::rand();
            std::srand(42);
            std::vector<int> sequence;
            for (int i = 0; i < 40; ++i)
                sequence.push_back(std::rand());
            // A full replay takes 19 draws: 1 for life, 2 for position, 8 for colours, 2 for
            // sizes, 2 for spins, 1 for the angle and 3 for the mode. Keeping the ends saves the
            // end size draw, and in radius mode the end radius draw as well, leaving 18 or 17. The
            // index is zero-based, so sequence[19] is the value that follows 19 draws.
            const size_t expectedDraws = (mode == kCCParticleModeGravity ? 19u : 19u) -
                                         (keepEnds ? (mode == kCCParticleModeGravity ? 1u : 2u) : 0u);
            EXPECT_EQ(next, sequence[expectedDraws]);
        }
    }
}

TEST_F(ParticleSystemTest, RotationFollowsTheDirectionWhenAsked) {
    CCParticleSystem* s = plain(1);
    s->setLife(1);
    s->setSpeed(10);
    s->setAngle(90);
    s->setStartSpin(33);
    s->setEndSpin(33);
    s->setRotationIsDir(true);
    s->addParticle();
    // A direction of 90 degrees is expected as a rotation of -90, and the start spin of 33 must
    // not show. The tolerance covers rounding in the trigonometry.
    EXPECT_NEAR(s->getParticles()[0].rotation, -90.0f, 1e-3);
}

// Each run builds a fresh system and seeds the global generator after the setup, so the trace
// depends only on the seed and the fixed time step. Anything else calling rand during the loop
// would break the repeat.
TEST_F(ParticleSystemTest, SeededRunsRepeatFrameByFrame) {
    auto run = [&](unsigned int seed) {
        CCParticleSystemQuad* s = CCParticleSystemQuad::create();
        configureAll(s);
        s->setDuration(kCCParticleDurationInfinity);
        s->setEmissionRate(60);
        s->setGravity(ccp(0, -30));
        s->setPosition(ccp(160, 240));
        std::srand(seed);
        std::vector<float> trace;
        // 90 steps of 1/30 s cover 3 s, longer than the nominal life of 2 s, so the trace includes
        // particles dying and slots being reused.
        for (int frame = 0; frame < 90; ++frame) {
            s->update(1.0f / 30.0f);
            trace.push_back(static_cast<float>(s->getParticleCount()));
            for (unsigned int i = 0; i < s->getParticleCount(); ++i) {
                trace.push_back(s->getParticles()[i].pos.x);
                trace.push_back(s->getParticles()[i].pos.y);
            }
        }
        return trace;
    };
    const std::vector<float> first = run(7);
    EXPECT_EQ(first, run(7));
    // Guards against a trace that ignores the seed, which would pass the equality check above.
    EXPECT_NE(first, run(8));
    // The pool filled and particles died on the way.
    EXPECT_GT(first.size(), 90u * 3);
}

TEST_F(ParticleSystemTest, EmissionAgeingAndRemovalOfTheDead) {
    CCParticleSystem* s = plain(4);
    s->setLife(1);
    s->setEmissionRate(10); // one particle every 0.1 s
    s->setDuration(kCCParticleDurationInfinity);
    s->update(0.25f);
    // 0.25 s pays for two particles at 0.1 s each and leaves 0.05 s over for the next update.
    EXPECT_EQ(s->getParticleCount(), 2u);
    s->update(0.25f);
    // The carried 0.05 s plus 0.25 s would pay for three particles, but only two slots are free.
    EXPECT_EQ(s->getParticleCount(), 4u);
    EXPECT_TRUE(s->isFull());

    // Full for 0.45 s: no time is banked. Then the two oldest die; the two younger ones move into the
    // first slots.
    s->update(0.45f);
    EXPECT_EQ(s->getParticleCount(), 4u);
    s->update(0.1f);
    ASSERT_EQ(s->getParticleCount(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        // New particles already age in the update that emits them. The second pair therefore goes
        // 1 - 0.25 = 0.75, then 0.3 after the 0.45 s step and 0.2 after the last one, while the
        // first pair goes 0.75, 0.5, 0.05 and then below zero.
        EXPECT_NEAR(s->getParticles()[i].timeToLive, 0.2f, 1e-4f) << "live particles fill the first slots";
    }
    // Only the time since a slot freed up counts: one particle, not a burst for the whole full period.
    s->update(0.05f);
    // The first 0.5 s paid for four particles and left 0.1 s. Adding only this step's 0.05 s gives
    // 0.15 s, enough for one. Had the full period been banked as well, both free slots would have
    // been filled and the count would be 4.
    EXPECT_EQ(s->getParticleCount(), 3u);
}

TEST_F(ParticleSystemTest, DurationAndRateRules) {
    // Duration 0 stops in the first update whose elapsed time exceeds it.
    CCParticleSystem* once = plain(10);
    // A life of 5 s keeps deaths out of the counts compared below.
    once->setLife(5);
    once->setEmissionRate(100);
    once->setDuration(0);
    once->update(0.05f);
    EXPECT_FALSE(once->isActive());
    // About five of the ten slots are used at this point, so an unchanged count after the next
    // update comes from the stop and not from a lack of room. The number is read back instead of
    // written down because rounding could tip the last particle either way.
    const unsigned int emitted = once->getParticleCount();
    once->update(0.05f);
    EXPECT_EQ(once->getParticleCount(), emitted);

    // Rate 0: nothing is emitted and the duration never runs out.
    CCParticleSystem* idle = plain(10);
    idle->setLife(5);
    idle->setDuration(0.1f);
    for (int i = 0; i < 10; ++i)
        idle->update(0.1f);
    // Ten updates of 0.1 s make 1 s, ten times the duration set above.
    EXPECT_TRUE(idle->isActive());
    EXPECT_EQ(idle->getParticleCount(), 0u);

    // resetSystem kills the living at the next update and starts again.
    once->resetSystem();
    EXPECT_TRUE(once->isActive());
    // A zero time step emits nothing and ages nothing, so an empty system afterwards shows that
    // the reset itself marked the old particles as dead.
    once->update(0.0f);
    EXPECT_EQ(once->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, InvisibleSystemsEmitButDoNotAge) {
    CCParticleSystem* s = plain(4);
    s->setLife(0.2f);
    s->setEmissionRate(100);
    s->setVisible(false);
    // One second passes, five times the life of 0.2 s. The count staying at 4 shows that the
    // hidden particles kept their remaining life.
    for (int i = 0; i < 10; ++i)
        s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 4u);
    s->setVisible(true);
    s->update(0.3f);
    // The pool was full when this update began, so nothing is emitted to replace the four that run
    // out.
    EXPECT_EQ(s->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesTheFinishedSystemOffItsParent) {
    CCParticleSystemQuad* s = CCParticleSystemQuad::create();
    s->setLife(0.1f);
    s->setEmissionRate(50);
    s->setDuration(0.05f);
    s->setAutoRemoveOnFinish(true);
    scene->addChild(s);
    // 0.06 s exceeds the duration of 0.05 s, so emission stops, but the particles live 0.1 s and
    // are still there. The system therefore has to keep its parent for now.
    s->update(0.06f);
    EXPECT_FALSE(s->isActive());
    ASSERT_EQ(s->getParent(), scene);
    // Removal gives up the parent's reference, so this one keeps the system valid for the checks
    // after it. The release at the end balances it.
    s->retain();
    s->update(0.2f);
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    s->release();
}

TEST_F(ParticleSystemTest, TotalParticlesNeverExceedTheArray) {
    CCParticleSystem* s = plain(8);
    s->setLife(100);
    s->setEmissionRate(1000);
    // Asks for more than the 8 slots allocated by init. The limit has to stay at 8, because the
    // 500 particles due in each 0.5 s update would otherwise run past the array.
    s->setTotalParticles(1000);
    EXPECT_EQ(s->getTotalParticles(), 8u);
    for (int i = 0; i < 5; ++i)
        s->update(0.5f);
    EXPECT_EQ(s->getParticleCount(), 8u);
    EXPECT_TRUE(s->isFull());
    s->setTotalParticles(3);
    EXPECT_EQ(s->getTotalParticles(), 3u);
    // Lowering the limit has to pull the live count down with it, so that no particle stays beyond
    // the new end.
    EXPECT_LE(s->getParticleCount(), 3u);
}

// Calls both methods on the quad class and on the base class. Getting to the end without a crash
// is most of the check.
TEST_F(ParticleSystemTest, NullParticlesAreIgnored) {
    CCParticleSystemQuad* s = CCParticleSystemQuad::create();
    s->initParticle(nullptr);
    s->updateQuadWithParticle(nullptr, ccp(1, 2));
    CCParticleSystem* base = plain(2);
    base->initParticle(nullptr);
    base->updateQuadWithParticle(nullptr, ccp(1, 2));
    EXPECT_EQ(s->getParticleCount(), 0u);
}

// Constructs systems and a batch node without calling any init method, then walks them through the
// public calls that would normally touch the particle array, the quads or the atlas.
TEST_F(ParticleSystemTest, SystemsAndBatchNodesMadeWithoutInitAreSafe) {
    write("dot.png", png(Picture(4, 4, kWhite)));
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("dot.png");
    ASSERT_NE(texture, nullptr);
    std::vector<CCParticleSystem*> systems = {new CCParticleSystem(), new CCParticleSystemQuad(),
                                              new CCParticleFire(), new CCParticleRain()};
    CCParticleBatchNode* bare = new CCParticleBatchNode();
    bare->autorelease();
    for (CCParticleSystem* s : systems) {
        s->autorelease();
        configureAll(s);
        s->setEmissionRate(100);
        s->setDuration(kCCParticleDurationInfinity);
        // Without init there is no slot to fill, so the call reports failure instead of writing.
        EXPECT_FALSE(s->addParticle());
        s->setTexture(texture);
        // Only the quad class has a display frame. The cast gives null for the plain system, which
        // skips this step.
        if (CCParticleSystemQuad* quad = dynamic_cast<CCParticleSystemQuad*>(s)) {
            quad->setDisplayFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 4, 4)));
        }
        s->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
        s->update(0.1f);
        s->updateWithNoTime();
        s->postStep();
        s->resetSystem();
        s->stopSystem();
        // Changes the total and resets again, so the guards are also tried after a capacity has
        // been asked for without an array behind it.
        s->setTotalParticles(8);
        s->resetSystem();
        s->setBatchNode(bare);
        s->update(0.1f);
        s->setBatchNode(nullptr);
        scene->addChild(s);
        bare->addChild(s);
    }
    scene->addChild(bare);
    // Runs whole frames with the systems attached, then one more after they have been removed.
    frame();
    frame();
    for (CCParticleSystem* s : systems) {
        s->removeFromParentAndCleanup(true);
    }
    frame();
}

// Needs one texture with premultiplied alpha and one without. The same white pixels are loaded
// once as a PNG file and once as raw bytes to get the two.
TEST_F(ParticleSystemTest, BlendRulesFollowTheTexture) {
    Picture white(4, 4, kWhite);
    write("straight.png", png(white));
    CCTexture2D* premultiplied = CCTextureCache::sharedTextureCache()->addImage("straight.png");
    ASSERT_NE(premultiplied, nullptr);
    CCImage* image = new CCImage();
    // 4 x 4 pixels with 4 channels of 8 bits each: 64 bytes, all 255.
    std::vector<unsigned char> raw(4 * 4 * 4, 255);
    ASSERT_TRUE(
        image->initWithImageData(raw.data(), static_cast<int>(raw.size()), CCImage::kFmtRawData, 4, 4, 8));
    CCTexture2D* straight = CCTextureCache::sharedTextureCache()->addUIImage(image, "raw-white");
    image->release();
    ASSERT_NE(straight, nullptr);
    ASSERT_NE(premultiplied->hasPremultipliedAlpha(), straight->hasPremultipliedAlpha());
    // Picks by the flag each texture reports, so the test does not assume which way of loading
    // premultiplies.
    CCTexture2D* pre = premultiplied->hasPremultipliedAlpha() ? premultiplied : straight;
    CCTexture2D* str = premultiplied->hasPremultipliedAlpha() ? straight : premultiplied;

    CCParticleSystem* a = plain(1);
    a->setTexture(pre);
    EXPECT_TRUE(a->isOpacityModifyRGB());
    // Premultiplied colours already contain their alpha, so the source factor is one. The straight
    // texture below needs GL_SRC_ALPHA to apply it while blending.
    EXPECT_EQ(a->getBlendFunc().src, static_cast<GLenum>(GL_ONE));

    CCParticleSystem* b = plain(1);
    b->setTexture(str);
    EXPECT_FALSE(b->isOpacityModifyRGB());
    EXPECT_EQ(b->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(b->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    // Additive blending sets the function only; the opacity flag stays as it was.
    a->setBlendAdditive(true);
    EXPECT_TRUE(a->isBlendAdditive());
    EXPECT_TRUE(a->isOpacityModifyRGB());
    // Switching additive off works the function out again from the texture, so a and b go back to
    // different source factors.
    a->setBlendAdditive(false);
    EXPECT_EQ(a->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    b->setBlendAdditive(false);
    EXPECT_EQ(b->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    // Another blend function is left alone by the texture.
    CCParticleSystem* c = plain(1);
    // Set before the texture on purpose. With the default function this straight texture would
    // lead to GL_ONE_MINUS_SRC_ALPHA, as it did for b.
    c->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
    c->setTexture(str);
    EXPECT_EQ(c->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
}

} // namespace
