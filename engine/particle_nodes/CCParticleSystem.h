#ifndef ENGINE_PARTICLE_NODES_CCPARTICLESYSTEM_H
#define ENGINE_PARTICLE_NODES_CCPARTICLESYSTEM_H

#include <string>

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"
#include "ccTypes.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCDictionary;
class CCParticleBatchNode;
class CCTexture2D;

enum {
    // Duration: emit until stopped.
    kCCParticleDurationInfinity = -1,
    // End size: every particle keeps its start size.
    kCCParticleStartSizeEqualToEndSize = -1,
    // End radius: every particle keeps its start radius.
    kCCParticleStartRadiusEqualToEndRadius = -1,
    kParticleStartSizeEqualToEndSize = kCCParticleStartSizeEqualToEndSize,
    kParticleDurationInfinity = kCCParticleDurationInfinity,
};

enum {
    // Particles fly with a velocity under gravity and radial/tangential acceleration.
    kCCParticleModeGravity = 0,
    // Particles circle the origin with a changing radius.
    kCCParticleModeRadius = 1,
};

typedef enum {
    // Living particles stay where they were emitted in world space when the emitter moves.
    kCCPositionTypeFree = 0,
    // ... relative to the emitter's parent.
    kCCPositionTypeRelative = 1,
    // Living particles move with the emitter.
    kCCPositionTypeGrouped = 2,
} tCCPositionType;

enum {
    kPositionTypeFree = kCCPositionTypeFree,
    kPositionTypeGrouped = kCCPositionTypeGrouped,
};

// One particle. Both mode blocks exist in every record; only the emitter mode's block is meaningful.
struct tCCParticle {
    CCPoint pos;
    CCPoint startPos;
    ccColor4F color;
    ccColor4F deltaColor;
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    float timeToLive;
    unsigned int atlasIndex;

    // Gravity mode.
    struct {
        CCPoint dir;
        float radialAccel;
        float tangentialAccel;
    } modeA;

    // Radius mode (angles in radians).
    struct {
        float angle;
        float degreesPerSecond;
        float radius;
        float deltaRadius;
    } modeB;
};

// A node that emits particles at a rate into a fixed-capacity array and moves every live particle once per
// frame under the gravity or the radius emitter mode. Live particles always occupy the first slots. It
// renders nothing: the hooks updateQuadWithParticle and postStep are for CCParticleSystemQuad. Random
// variances come from the standard rand(), so srand fixes a run. Main thread only.
class CCParticleSystem : public CCNode, public CCTextureProtocol {
public:
    // The most particles a system holds; beyond it the arrays alone take hundreds of megabytes, so a
    // larger count (from a file or a script) is refused.
    static constexpr unsigned int kMaxParticles = 1u << 20;

    CCParticleSystem();
    ~CCParticleSystem() override;

    // Read from a particle property list; autoreleased, or null.
    static CCParticleSystem* create(const char* plistFile);

    // 150 particles.
    bool init() override;
    // Allocates the particle array; false when it cannot be allocated.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    // The file's full path is kept; the texture name inside the file is resolved next to it.
    bool initWithFile(const char* plistFile);
    // dirname: the folder prefix (ending in '/', or "") of the file the dictionary came from.
    bool initWithDictionary(CCDictionary* dictionary, const char* dirname);

    // False when full.
    bool addParticle();
    // Draws a new particle from the current parameters; a null particle is ignored.
    void initParticle(tCCParticle* particle);
    void stopSystem();
    // Active again; the living particles die at the next update.
    void resetSystem();
    bool isFull();

    // A null particle is ignored.
    virtual void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition);
    virtual void postStep();

    void update(float dt) override;
    virtual void updateWithNoTime();

    // Not retained: a batch node the system is no child of may go first, and the system then forgets it
    // (it draws nothing until it is given a batch node or none again).
    virtual CCParticleBatchNode* getBatchNode() { return m_pBatchNode; }
    virtual void setBatchNode(CCParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    virtual void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }

    virtual unsigned int getParticleCount() { return m_uParticleCount; }
    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float duration) { m_fDuration = duration; }
    virtual const CCPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const CCPoint& position) { m_tSourcePosition = position; }
    virtual const CCPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const CCPoint& posVar) { m_tPosVar = posVar; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float life) { m_fLife = life; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float lifeVar) { m_fLifeVar = lifeVar; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float angle) { m_fAngle = angle; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float angleVar) { m_fAngleVar = angleVar; }

    // Gravity mode.
    virtual const CCPoint& getGravity() { return modeA.gravity; }
    virtual void setGravity(const CCPoint& gravity) { modeA.gravity = gravity; }
    virtual float getSpeed() { return modeA.speed; }
    virtual void setSpeed(float speed) { modeA.speed = speed; }
    virtual float getSpeedVar() { return modeA.speedVar; }
    virtual void setSpeedVar(float speedVar) { modeA.speedVar = speedVar; }
    virtual float getTangentialAccel() { return modeA.tangentialAccel; }
    virtual void setTangentialAccel(float t) { modeA.tangentialAccel = t; }
    virtual float getTangentialAccelVar() { return modeA.tangentialAccelVar; }
    virtual void setTangentialAccelVar(float t) { modeA.tangentialAccelVar = t; }
    virtual float getRadialAccel() { return modeA.radialAccel; }
    virtual void setRadialAccel(float t) { modeA.radialAccel = t; }
    virtual float getRadialAccelVar() { return modeA.radialAccelVar; }
    virtual void setRadialAccelVar(float t) { modeA.radialAccelVar = t; }
    virtual bool getRotationIsDir() { return modeA.rotationIsDir; }
    virtual void setRotationIsDir(bool t) { modeA.rotationIsDir = t; }

    // Radius mode (degrees per second for the rotation).
    virtual float getStartRadius() { return modeB.startRadius; }
    virtual void setStartRadius(float v) { modeB.startRadius = v; }
    virtual float getStartRadiusVar() { return modeB.startRadiusVar; }
    virtual void setStartRadiusVar(float v) { modeB.startRadiusVar = v; }
    virtual float getEndRadius() { return modeB.endRadius; }
    virtual void setEndRadius(float v) { modeB.endRadius = v; }
    virtual float getEndRadiusVar() { return modeB.endRadiusVar; }
    virtual void setEndRadiusVar(float v) { modeB.endRadiusVar = v; }
    virtual float getRotatePerSecond() { return modeB.rotatePerSecond; }
    virtual void setRotatePerSecond(float v) { modeB.rotatePerSecond = v; }
    virtual float getRotatePerSecondVar() { return modeB.rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float v) { modeB.rotatePerSecondVar = v; }

    virtual bool isActive() { return m_bIsActive; }
    // (GL_SRC_ALPHA, GL_ONE).
    virtual bool isBlendAdditive();
    // Sets the blend function only; the opacity flag is not recomputed.
    virtual void setBlendAdditive(bool value);

    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float v) { m_fStartSize = v; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float v) { m_fStartSizeVar = v; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float v) { m_fEndSize = v; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float v) { m_fEndSizeVar = v; }
    virtual const ccColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const ccColor4F& c) { m_tStartColor = c; }
    virtual const ccColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const ccColor4F& c) { m_tStartColorVar = c; }
    virtual const ccColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const ccColor4F& c) { m_tEndColor = c; }
    virtual const ccColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const ccColor4F& c) { m_tEndColorVar = c; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float v) { m_fStartSpin = v; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float v) { m_fStartSpinVar = v; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float v) { m_fEndSpin = v; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float v) { m_fEndSpinVar = v; }
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float rate) { m_fEmissionRate = rate; }

    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    // Never above the allocated particles: a larger count is clamped (the quad system grows its arrays).
    virtual void setTotalParticles(unsigned int totalParticles);

    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override;

    virtual bool isOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool value) { m_bOpacityModifyRGB = value; }
    virtual tCCPositionType getPositionType() { return m_ePositionType; }
    virtual void setPositionType(tCCPositionType type) { m_ePositionType = type; }
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool value) { m_bIsAutoRemoveOnFinish = value; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int mode) { m_nEmitterMode = mode; }

    // The full path of the property list the system was read from, or "".
    const std::string& getPlistFile() const { return m_sPlistFile; }
    unsigned int getAllocatedParticles() const { return m_uAllocatedParticles; }
    // The live particles are the first getParticleCount() records; for tests and tools.
    const tCCParticle* getParticles() const { return m_pParticles; }

protected:
    // Takes the texture's alpha into account: a premultiplied texture under the default blend function sets
    // the opacity flag, a straight one switches to (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    virtual void updateBlendFunc();
    // Gives slot i the atlas index i, for every slot below the total particles.
    void numberAtlasIndexes();

    std::string m_sPlistFile;
    float m_fElapsed = 0.0f;

    struct {
        CCPoint gravity;
        float speed = 0.0f;
        float speedVar = 0.0f;
        float tangentialAccel = 0.0f;
        float tangentialAccelVar = 0.0f;
        float radialAccel = 0.0f;
        float radialAccelVar = 0.0f;
        bool rotationIsDir = false;
    } modeA;

    struct {
        float startRadius = 0.0f;
        float startRadiusVar = 0.0f;
        float endRadius = 0.0f;
        float endRadiusVar = 0.0f;
        float rotatePerSecond = 0.0f;
        float rotatePerSecondVar = 0.0f;
    } modeB;

    tCCParticle* m_pParticles = nullptr;
    float m_fEmitCounter = 0.0f;
    unsigned int m_uParticleIdx = 0;
    CCWeakPtr<CCParticleBatchNode> m_pBatchNode;
    unsigned int m_uAtlasIndex = 0;
    unsigned int m_uAllocatedParticles = 0;
    bool m_bIsActive = true;
    unsigned int m_uParticleCount = 0;
    float m_fDuration = 0.0f;
    CCPoint m_tSourcePosition;
    CCPoint m_tPosVar;
    float m_fLife = 0.0f;
    float m_fLifeVar = 0.0f;
    float m_fAngle = 0.0f;
    float m_fAngleVar = 0.0f;
    float m_fStartSize = 0.0f;
    float m_fStartSizeVar = 0.0f;
    float m_fEndSize = 0.0f;
    float m_fEndSizeVar = 0.0f;
    ccColor4F m_tStartColor = {0, 0, 0, 0};
    ccColor4F m_tStartColorVar = {0, 0, 0, 0};
    ccColor4F m_tEndColor = {0, 0, 0, 0};
    ccColor4F m_tEndColorVar = {0, 0, 0, 0};
    float m_fStartSpin = 0.0f;
    float m_fStartSpinVar = 0.0f;
    float m_fEndSpin = 0.0f;
    float m_fEndSpinVar = 0.0f;
    float m_fEmissionRate = 0.0f;
    unsigned int m_uTotalParticles = 0;
    CCTexture2D* m_pTexture = nullptr;
    ccBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool m_bOpacityModifyRGB = false;
    tCCPositionType m_ePositionType = kCCPositionTypeFree;
    bool m_bIsAutoRemoveOnFinish = false;
    int m_nEmitterMode = kCCParticleModeGravity;
};

} // namespace engine

#endif
