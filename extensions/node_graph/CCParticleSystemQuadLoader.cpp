/*
 * Builds particle system nodes and applies their properties as they arrive by name, one handler
 * for each kind of value. A handler compares the name with the ones it knows, calls the matching
 * setter on the node, and passes an unknown name to the same handler of CCNodeLoader, where the
 * properties common to nodes are dealt with. Float properties that come as a value with a variance
 * are looked up in a table of setter pairs instead of a chain of comparisons. The handlers cast
 * the node without a check, so they must be given a node made by createCCNode.
 */
#include "extensions/node_graph/CCParticleSystemQuadLoader.h"

#include <string>

#include "particle_nodes/CCParticleSystemQuad.h"

namespace engine {
namespace extension {

namespace {

using FloatSetter = void (CCParticleSystem::*)(float);

// One row ties a property name to the two setters that share it, the first for the base value and
// the second for its variance.
struct SFloatVarProperty {
    const char* name;
    FloatSetter value;
    FloatSetter variance;
};

// Supporting another float property with a variance takes one more row here and no change to the
// handler. Names should stay unique, because the search stops at the first match.
const SFloatVarProperty kFloatVarProperties[] = {
    {"life", &CCParticleSystem::setLife, &CCParticleSystem::setLifeVar},
    {"startSize", &CCParticleSystem::setStartSize, &CCParticleSystem::setStartSizeVar},
    {"endSize", &CCParticleSystem::setEndSize, &CCParticleSystem::setEndSizeVar},
    {"startSpin", &CCParticleSystem::setStartSpin, &CCParticleSystem::setStartSpinVar},
    {"endSpin", &CCParticleSystem::setEndSpin, &CCParticleSystem::setEndSpinVar},
    {"angle", &CCParticleSystem::setAngle, &CCParticleSystem::setAngleVar},
    {"speed", &CCParticleSystem::setSpeed, &CCParticleSystem::setSpeedVar},
    {"tangentialAccel", &CCParticleSystem::setTangentialAccel, &CCParticleSystem::setTangentialAccelVar},
    {"radialAccel", &CCParticleSystem::setRadialAccel, &CCParticleSystem::setRadialAccelVar},
    {"startRadius", &CCParticleSystem::setStartRadius, &CCParticleSystem::setStartRadiusVar},
    {"endRadius", &CCParticleSystem::setEndRadius, &CCParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &CCParticleSystem::setRotatePerSecond, &CCParticleSystem::setRotatePerSecondVar},
};

// An unchecked downcast: it is valid only for nodes that really are CCParticleSystemQuad, which
// holds for what createCCNode returns.
CCParticleSystemQuad* particles(CCNode* pNode) {
    return static_cast<CCParticleSystemQuad*>(pNode);
}

} // namespace

// Parent and reader play no part in the creation. The node starts with what create() gives it, and
// the property handlers fill in the rest afterwards.
CCNode* CCParticleSystemQuadLoader::createCCNode(CCNode* pParent, CCBReader* pCCBReader) {
    (void)pParent;
    (void)pCCBReader;
    return CCParticleSystemQuad::create();
}

// The mode is handed on as the plain integer that was read, with no range check here.
void CCParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(CCNode* pNode, CCNode* pParent,
                                                                const char* pPropertyName,
                                                                int pIntegerLabeled, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "emitterMode")
        particles(pNode)->setEmitterMode(pIntegerLabeled);
    else
        CCNodeLoader::onHandlePropTypeIntegerLabeled(pNode, pParent, pPropertyName, pIntegerLabeled,
                                                     pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypePoint(CCNode* pNode, CCNode* pParent,
                                                       const char* pPropertyName, CCPoint pPoint,
                                                       CCBReader* pCCBReader) {
    // Held as a string so that == compares characters; on the raw pointer it would compare
    // addresses. The name must not be null.
    const std::string name = pPropertyName;
    if (name == "posVar")
        particles(pNode)->setPosVar(pPoint);
    else if (name == "gravity")
        particles(pNode)->setGravity(pPoint);
    else
        CCNodeLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pCCBReader);
}

// Takes the floats that come alone. Those that come with a variance, such as "life" or "speed", go
// through onHandlePropTypeFloatVar.
void CCParticleSystemQuadLoader::onHandlePropTypeFloat(CCNode* pNode, CCNode* pParent,
                                                       const char* pPropertyName, float pFloat,
                                                       CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    if (name == "emissionRate")
        particles(pNode)->setEmissionRate(pFloat);
    else if (name == "duration")
        particles(pNode)->setDuration(pFloat);
    else
        CCNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeInteger(CCNode* pNode, CCNode* pParent,
                                                         const char* pPropertyName, int pInteger,
                                                         CCBReader* pCCBReader) {
    // The name counts as handled even when the count is refused, so a negative value is dropped
    // here and does not reach the base class. With -1 the system keeps the total it had, while 0
    // is accepted.
    if (std::string(pPropertyName) == "totalParticles") {
        // A negative count would become billions of particles.
        if (pInteger >= 0)
            particles(pNode)->setTotalParticles(static_cast<unsigned int>(pInteger));
    } else {
        CCNodeLoader::onHandlePropTypeInteger(pNode, pParent, pPropertyName, pInteger, pCCBReader);
    }
}

// pFloatVar must point to at least two floats, the value followed by its variance. For "life" with
// {2.0, 0.5} the first row matches, and the node gets setLife(2.0) and then setLifeVar(0.5).
void CCParticleSystemQuadLoader::onHandlePropTypeFloatVar(CCNode* pNode, CCNode* pParent,
                                                          const char* pPropertyName, float* pFloatVar,
                                                          CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    for (const SFloatVarProperty& property : kFloatVarProperties) {
        if (name == property.name) {
            (particles(pNode)->*property.value)(pFloatVar[0]);
            (particles(pNode)->*property.variance)(pFloatVar[1]);
            // Leaving the whole method here keeps a matched property from also reaching the base
            // handler below the loop.
            return;
        }
    }
    CCNodeLoader::onHandlePropTypeFloatVar(pNode, pParent, pPropertyName, pFloatVar, pCCBReader);
}

// The array holds two colours, the base colour at index 0 and its variance at index 1, in the same
// layout as the float pairs. There are just two such properties, so they are compared directly and
// need no table.
void CCParticleSystemQuadLoader::onHandlePropTypeColor4FVar(CCNode* pNode, CCNode* pParent,
                                                            const char* pPropertyName,
                                                            ccColor4F* pCCColor4FVar, CCBReader* pCCBReader) {
    const std::string name = pPropertyName;
    if (name == "startColor") {
        particles(pNode)->setStartColor(pCCColor4FVar[0]);
        particles(pNode)->setStartColorVar(pCCColor4FVar[1]);
    } else if (name == "endColor") {
        particles(pNode)->setEndColor(pCCColor4FVar[0]);
        particles(pNode)->setEndColorVar(pCCColor4FVar[1]);
    } else {
        CCNodeLoader::onHandlePropTypeColor4FVar(pNode, pParent, pPropertyName, pCCColor4FVar, pCCBReader);
    }
}

// Blending is set on the particle system itself; a blend property under another name goes to the
// base class.
void CCParticleSystemQuadLoader::onHandlePropTypeBlendFunc(CCNode* pNode, CCNode* pParent,
                                                           const char* pPropertyName,
                                                           ccBlendFunc pCCBlendFunc, CCBReader* pCCBReader) {
    if (std::string(pPropertyName) == "blendFunc")
        particles(pNode)->setBlendFunc(pCCBlendFunc);
    else
        CCNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pCCBlendFunc, pCCBReader);
}

void CCParticleSystemQuadLoader::onHandlePropTypeTexture(CCNode* pNode, CCNode* pParent,
                                                         const char* pPropertyName, CCTexture2D* pCCTexture2D,
                                                         CCBReader* pCCBReader) {
    // Only this exact name sets the particle texture. The comparison is case-sensitive, as in the
    // other handlers.
    if (std::string(pPropertyName) == "texture")
        particles(pNode)->setTexture(pCCTexture2D);
    else
        CCNodeLoader::onHandlePropTypeTexture(pNode, pParent, pPropertyName, pCCTexture2D, pCCBReader);
}

} // namespace extension
} // namespace engine
