#ifndef ENGINE_PARTICLE_NODES_CCPARTICLEBATCHNODE_H
#define ENGINE_PARTICLE_NODES_CCPARTICLEBATCHNODE_H

#include "CCProtocols.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCParticleSystem;
class CCTexture2D;
class CCTextureAtlas;

// Quads a batch node made without a capacity starts with.
constexpr unsigned int kCCParticleDefaultCapacity = 500;

// Draws all its child particle systems with one texture, one blend function and one draw call. Each child
// owns a consecutive range of the atlas's quads, in child order (z order, then arrival): child k starts at
// the sum of the total particles of children 0..k-1. Children are never visited; their own updates write
// their quads. Only particle systems are taken as children.
class CCParticleBatchNode : public CCNode, public CCTextureProtocol {
public:
    CCParticleBatchNode() = default;
    ~CCParticleBatchNode() override;

    // Texture from the texture cache; autoreleased.
    static CCParticleBatchNode* create(const char* imageFile,
                                       unsigned int capacity = kCCParticleDefaultCapacity);
    static CCParticleBatchNode* createWithTexture(CCTexture2D* texture,
                                                  unsigned int capacity = kCCParticleDefaultCapacity);
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

    // The first child sets the batch node's blend function. A child that is no particle system is refused
    // (logged).
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    // Opens a range of the system's total particles at the quad index.
    void insertChild(CCParticleSystem* system, unsigned int index);
    // Calls with a node that is not a child change nothing.
    void removeChild(CCNode* child, bool cleanup) override;
    using CCNode::removeChild;
    // An index out of range changes nothing.
    void removeChildAtIndex(unsigned int index, bool doCleanup);
    void removeAllChildrenWithCleanup(bool doCleanup) override;
    using CCNode::removeAllChildrenWithCleanup;
    void reorderChild(CCNode* child, int zOrder) override;
    // Collapses the quad at the index to the origin; an index outside the atlas changes nothing.
    void disableParticle(unsigned int particleIndex);

    void draw() override;
    // Draws the atlas under this node's transform (and its grid, when one is active); children are not
    // visited.
    void visit() override;

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    // The batch node owns its atlas: the new one is retained, the old one released.
    virtual void setTextureAtlas(CCTextureAtlas* atlas);
    CCWeakSlots& weakSlots() { return m_weakSlots; }

private:
    unsigned int addChildAtZ(CCParticleSystem* child, int z, int tag);
    unsigned int searchNewPositionInChildrenForZ(int z);
    void getCurrentIndex(unsigned int* oldIndex, unsigned int* newIndex, CCNode* child, int z);
    void updateAllAtlasIndexes();

    CCTextureAtlas* m_pTextureAtlas = nullptr;
    ccBlendFunc m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    CCWeakSlots m_weakSlots;
};

} // namespace engine

#endif
