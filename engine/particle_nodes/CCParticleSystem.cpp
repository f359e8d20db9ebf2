/*
 * Simulates a particle emitter: it creates particles with randomly varied properties, moves and
 * ages them each frame, and drops the dead ones. The live particles fill the front of one fixed
 * array, with m_uParticleCount marking where they end, so adding and removing cost no allocation.
 * update drives everything: it emits through addParticle and initParticle, advances each live
 * particle, and passes its position to updateQuadWithParticle, which does nothing here and is the
 * hook for drawing subclasses. In a batch node, a particle's quad is found by adding its
 * atlasIndex to the system's m_uAtlasIndex. initWithTotalParticles must succeed before any
 * particle can be emitted.
 */
#include "particle_nodes/CCParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "particle_nodes/CCParticleBatchNode.h"
#include "platform/CCCommon.h"
#include "support/CCPointExtension.h"
#include "textures/CCTexture2D.h"

namespace engine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// A fresh draw in [-1, 1) from the standard generator, in single precision.
inline float randomMinus1To1() {
    return 2.0f * (static_cast<float>(std::rand()) * (1.0f / 2147483648.0f)) - 1.0f;
}

// The variance is a reach to either side of the value: value 3, variance 1 and a draw of -0.5 give
// 2.5.
inline float varied(float value, float variance) {
    return value + variance * randomMinus1To1();
}

// Uses one draw per channel, in the order r, g, b, a. Clamping keeps the channels valid: 0.9 with
// variance 0.3 and a draw of 0.5 comes to 1.05 and becomes 1.
ccColor4F clampedColor(const ccColor4F& value, const ccColor4F& variance) {
    ccColor4F c;
    c.r = clampf(varied(value.r, variance.r), 0.0f, 1.0f);
    c.g = clampf(varied(value.g, variance.g), 0.0f, 1.0f);
    c.b = clampf(varied(value.b, variance.b), 0.0f, 1.0f);
    c.a = clampf(varied(value.a, variance.a), 0.0f, 1.0f);
    return c;
}

} // namespace

CCParticleSystem::CCParticleSystem() = default;

CCParticleSystem::~CCParticleSystem() {
    std::free(m_pParticles);
    m_pParticles = nullptr;
    CC_SAFE_RELEASE(m_pTexture);
}

CCParticleSystem* CCParticleSystem::create(const char* plistFile) {
    CCParticleSystem* system = new CCParticleSystem();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    system->release();
    return nullptr;
}

bool CCParticleSystem::init() {
    return initWithTotalParticles(150);
}

bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles) {
    // Tested before any member changes, so a refused count leaves the system as it was.
    if (numberOfParticles > kMaxParticles) {
        CCLog("CCParticleSystem: %u particles refused (at most %u)", numberOfParticles, kMaxParticles);
        return false;
    }
    m_uTotalParticles = numberOfParticles;
    std::free(m_pParticles);
    // Zeroed memory matters when an initialized system is set up again: slots still counted as
    // live have no time left, so the next pass of update drops them. A count of 0 still allocates
    // one record, which keeps a null result meaning failure.
    m_pParticles = static_cast<tCCParticle*>(
        std::calloc(numberOfParticles ? numberOfParticles : 1, sizeof(tCCParticle)));
    if (!m_pParticles) {
        m_uTotalParticles = 0;
        m_uAllocatedParticles = 0;
        m_uParticleCount = 0;
        return false;
    }
    m_uAllocatedParticles = numberOfParticles;
    // Live particles of an earlier array are gone with it.
    m_uParticleCount = std::min(m_uParticleCount, numberOfParticles);
    if (m_pBatchNode) {
        numberAtlasIndexes();
    }
    m_bIsActive = true;
    // Overwrites earlier settings, so blend function, position type and emitter mode have to be
    // set after this call.
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_ePositionType = kCCPositionTypeFree;
    m_nEmitterMode = kCCParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    // Lower priorities run first, so updates at priority 0 have run by the time the particles
    // move.
    scheduleUpdateWithPriority(1);
    return true;
}

void CCParticleSystem::numberAtlasIndexes() {
    for (unsigned int i = 0; i < m_uTotalParticles; ++i) {
        m_pParticles[i].atlasIndex = i;
    }
}

bool CCParticleSystem::addParticle() {
    // The first free slot is the one at m_uParticleCount; with a full array that would lie behind
    // the last usable one.
    if (isFull() || !m_pParticles) {
        return false;
    }
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

// The order of the draws below fixes what a seeded run produces.
void CCParticleSystem::initParticle(tCCParticle* particle) {
    if (!particle) {
        return;
    }
    particle->timeToLive = std::max(0.0f, varied(m_fLife, m_fLifeVar));

    particle->pos.x = m_tSourcePosition.x + m_tPosVar.x * randomMinus1To1();
    particle->pos.y = m_tSourcePosition.y + m_tPosVar.y * randomMinus1To1();

    const ccColor4F start = clampedColor(m_tStartColor, m_tStartColorVar);
    const ccColor4F end = clampedColor(m_tEndColor, m_tEndColorVar);
    // The rates below are divided by the lifetime, so a color going from 1 to 0 over 2 seconds
    // changes by -0.5 per second. A lifetime of 0 gives rates that are not finite, but update
    // finds the particle dead before it applies them.
    const float life = particle->timeToLive;
    particle->color = start;
    particle->deltaColor.r = (end.r - start.r) / life;
    particle->deltaColor.g = (end.g - start.g) / life;
    particle->deltaColor.b = (end.b - start.b) / life;
    particle->deltaColor.a = (end.a - start.a) / life;

    const float startSize = std::max(0.0f, varied(m_fStartSize, m_fStartSizeVar));
    particle->size = startSize;
    // The marker value keeps the size constant and also skips the draw for the end size, so it
    // shifts all later draws of a seeded run.
    if (m_fEndSize == kCCParticleStartSizeEqualToEndSize) {
        particle->deltaSize = 0.0f;
    } else {
        const float endSize = std::max(0.0f, varied(m_fEndSize, m_fEndSizeVar));
        particle->deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = varied(m_fStartSpin, m_fStartSpinVar);
    const float endSpin = varied(m_fEndSpin, m_fEndSpinVar);
    particle->rotation = startSpin;
    particle->deltaRotation = (endSpin - startSpin) / life;

    // Records where the emitter was at birth; update compares this with where it is later. Other
    // position types do not read it.
    if (m_ePositionType == kCCPositionTypeFree) {
        particle->startPos = convertToWorldSpace(CCPointZero);
    } else if (m_ePositionType == kCCPositionTypeRelative) {
        particle->startPos = m_obPosition;
    }

    // One angle serves both modes: the direction of flight in gravity mode, the starting angle on
    // the circle otherwise.
    const float a = varied(m_fAngle, m_fAngleVar) * kDegreesToRadians;

    if (m_nEmitterMode == kCCParticleModeGravity) {
        const CCPoint v(std::cos(a), std::sin(a));
        const float s = varied(modeA.speed, modeA.speedVar);
        particle->modeA.dir = ccpMult(v, s);
        particle->modeA.radialAccel = varied(modeA.radialAccel, modeA.radialAccelVar);
        particle->modeA.tangentialAccel = varied(modeA.tangentialAccel, modeA.tangentialAccelVar);
        if (modeA.rotationIsDir) {
            // Replaces the start spin drawn above. The angle is counterclockwise in radians while
            // rotation is clockwise in degrees, hence the sign: a particle flying straight up gets
            // -90. The spin rate still applies on top.
            particle->rotation = -kRadiansToDegrees * ccpToAngle(particle->modeA.dir);
        }
    } else {
        const float startRadius = varied(modeB.startRadius, modeB.startRadiusVar);
        particle->modeB.radius = startRadius;
        if (modeB.endRadius == kCCParticleStartRadiusEqualToEndRadius) {
            particle->modeB.deltaRadius = 0.0f;
        } else {
            const float endRadius = varied(modeB.endRadius, modeB.endRadiusVar);
            particle->modeB.deltaRadius = (endRadius - startRadius) / life;
        }
        particle->modeB.angle = a;
        // Holds radians per second despite its name, as update adds it directly to an angle in
        // radians.
        particle->modeB.degreesPerSecond =
            varied(modeB.rotatePerSecond, modeB.rotatePerSecondVar) * kDegreesToRadians;
    }
}

// Ends emission only; particles already alive go on until their time runs out.
void CCParticleSystem::stopSystem() {
    m_bIsActive = false;
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0.0f;
}

// Restarts emission and marks the live particles as dead. They leave the array in the next update
// that runs while the system is visible.
void CCParticleSystem::resetSystem() {
    m_bIsActive = true;
    m_fElapsed = 0.0f;
    for (m_uParticleIdx = 0; m_uParticleIdx < m_uParticleCount; ++m_uParticleIdx) {
        m_pParticles[m_uParticleIdx].timeToLive = 0.0f;
    }
}

bool CCParticleSystem::isFull() {
    return m_uParticleCount == m_uTotalParticles;
}

void CCParticleSystem::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) {
    CC_UNUSED_PARAM(particle);
    CC_UNUSED_PARAM(newPosition);
}

void CCParticleSystem::postStep() {}

void CCParticleSystem::update(float dt) {
    if (m_bIsActive && m_fEmissionRate != 0.0f) {
        // Seconds between two particles. At 50 particles per second this is 0.02, so a step of
        // 0.05 emits two and carries 0.01 over to the next frame.
        const float rate = 1.0f / m_fEmissionRate;
        // A full system banks no time.
        if (m_uParticleCount < m_uTotalParticles) {
            m_fEmitCounter += dt;
        }
        while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
            // Particles added here are already aged by dt in the loop below, during this same
            // call.
            addParticle();
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        if (m_fDuration != kCCParticleDurationInfinity && m_fDuration < m_fElapsed) {
            stopSystem();
        }
    }

    m_uParticleIdx = 0;

    CCPoint currentPosition = CCPointZero;
    if (m_ePositionType == kCCPositionTypeFree) {
        currentPosition = convertToWorldSpace(CCPointZero);
    } else if (m_ePositionType == kCCPositionTypeRelative) {
        currentPosition = m_obPosition;
    }

    // While hidden, particles neither move nor age, though the emission above still runs and can
    // fill the array.
    if (m_bVisible) {
        while (m_uParticleIdx < m_uParticleCount) {
            tCCParticle* p = &m_pParticles[m_uParticleIdx];
            p->timeToLive -= dt;

            if (p->timeToLive > 0) {
                if (m_nEmitterMode == kCCParticleModeGravity) {
                    CCPoint radial = CCPointZero;
                    // A particle exactly on the emitter has no direction to normalize, so only
                    // gravity accelerates it.
                    if (p->pos.x != 0.0f || p->pos.y != 0.0f) {
                        radial = ccpNormalize(p->pos);
                    }
                    CCPoint tangential = radial;
                    radial = ccpMult(radial, p->modeA.radialAccel);
                    // Turns the radial direction a quarter counterclockwise, (x, y) to (-y, x).
                    // The old x is saved first because the next line overwrites it.
                    const float newY = tangential.x;
                    tangential.x = -tangential.y;
                    tangential.y = newY;
                    tangential = ccpMult(tangential, p->modeA.tangentialAccel);
                    const CCPoint acceleration =
                        ccpMult(ccpAdd(ccpAdd(radial, tangential), modeA.gravity), dt);
                    // The velocity is updated first and the new value then moves the particle;
                    // swapping the two steps would change the paths.
                    p->modeA.dir = ccpAdd(p->modeA.dir, acceleration);
                    p->pos = ccpAdd(p->pos, ccpMult(p->modeA.dir, dt));
                } else {
                    p->modeB.angle += p->modeB.degreesPerSecond * dt;
                    p->modeB.radius += p->modeB.deltaRadius * dt;
                    // The position is computed afresh from angle and radius. The minus signs put
                    // it opposite the angle: angle 0 and radius 10 give (-10, 0).
                    p->pos.x = -std::cos(p->modeB.angle) * p->modeB.radius;
                    p->pos.y = -std::sin(p->modeB.angle) * p->modeB.radius;
                }

                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                // Kept at 0 or above, as a shrinking particle could otherwise step past zero to a
                // negative size.
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                CCPoint newPosition;
                if (m_ePositionType == kCCPositionTypeFree || m_ePositionType == kCCPositionTypeRelative) {
                    // Takes back the emitter's movement since birth so the particle does not
                    // follow it. Born at x = 100 with the emitter now at 130, a particle at offset
                    // 5 is placed at 5 - 30 = -25, which is still 105 outside.
                    newPosition = ccpSub(p->pos, ccpSub(currentPosition, p->startPos));
                } else {
                    newPosition = p->pos;
                }
                if (m_pBatchNode) {
                    // A batch node does not apply its children's transforms, so the system's
                    // position is added here. p->pos stays relative to the emitter, because the
                    // radial direction is taken from it.
                    newPosition = ccpAdd(newPosition, m_obPosition);
                }
                updateQuadWithParticle(p, newPosition);
                // Advances only past a living particle. After a removal the same slot is examined
                // again, since it now holds the particle moved in from the end.
                ++m_uParticleIdx;
            } else {
                // The last live particle fills the slot; the two slots swap their atlas quads.
                const unsigned int currentIndex = p->atlasIndex;
                const unsigned int last = m_uParticleCount - 1;
                if (m_uParticleIdx != last) {
                    m_pParticles[m_uParticleIdx] = m_pParticles[last];
                }
                if (m_pBatchNode) {
                    m_pBatchNode->disableParticle(m_uAtlasIndex + currentIndex);
                    // Keeps every atlas index in use exactly once. If slot 1 dies with index 1
                    // while the last slot 4 holds index 4, slot 1 now has index 4 and the vacated
                    // slot 4 gets index 1, ready for the next particle.
                    m_pParticles[last].atlasIndex = currentIndex;
                }
                --m_uParticleCount;
                if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
                    unscheduleUpdate();
                    if (m_pParent) {
                        m_pParent->removeChild(this, true);
                    }
                    // Removal from the parent may have destroyed this object, so no member may be
                    // touched after it.
                    return;
                }
            }
        }
    }

    if (!m_pBatchNode) {
        postStep();
    }
}

// Runs a full update in which no time passes, so particles are handed out again without moving or
// ageing. CCParticleBatchNode::reorderChild uses it after moving the quads.
void CCParticleSystem::updateWithNoTime() {
    update(0.0f);
}

void CCParticleSystem::setBatchNode(CCParticleBatchNode* batchNode) {
    if (m_pBatchNode == batchNode) {
        return;
    }
    // A plain pointer without a retain, which is why the batch node clears it when it is destroyed
    // or lets the child go.
    m_pBatchNode = batchNode;
    if (batchNode && m_pParticles) {
        numberAtlasIndexes();
    }
}

void CCParticleSystem::setTotalParticles(unsigned int totalParticles) {
    // The array is not grown here: emission must never write past it.
    m_uTotalParticles = std::min(totalParticles, m_uAllocatedParticles);
    m_uParticleCount = std::min(m_uParticleCount, m_uTotalParticles);
}

void CCParticleSystem::setTexture(CCTexture2D* texture) {
    if (m_pTexture == texture) {
        return;
    }
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
    updateBlendFunc();
}

// Fits the default blend pair to the texture's alpha. Premultiplied textures keep the pair and set
// m_bOpacityModifyRGB; others switch to GL_SRC_ALPHA so that blending does the multiplying. Any
// other pair stays as chosen.
void CCParticleSystem::updateBlendFunc() {
    if (!m_pTexture) {
        return;
    }
    m_bOpacityModifyRGB = false;
    if (m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (m_pTexture->hasPremultipliedAlpha()) {
            m_bOpacityModifyRGB = true;
        } else {
            m_tBlendFunc.src = GL_SRC_ALPHA;
            m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
        }
    }
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc) {
    if (m_tBlendFunc.src != blendFunc.src || m_tBlendFunc.dst != blendFunc.dst) {
        m_tBlendFunc = blendFunc;
        // The pair just stored may be changed here: the default pair does not last with a texture
        // whose alpha is not premultiplied.
        updateBlendFunc();
    }
}

bool CCParticleSystem::isBlendAdditive() {
    return m_tBlendFunc.src == GL_SRC_ALPHA && m_tBlendFunc.dst == GL_ONE;
}

void CCParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE;
    } else if (!m_pTexture || m_pTexture->hasPremultipliedAlpha()) {
        // Without a texture the premultiplied pair is assumed; setTexture corrects it later if
        // needed.
        m_tBlendFunc.src = GL_ONE;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    } else {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

} // namespace engine
