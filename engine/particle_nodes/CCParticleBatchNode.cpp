/*
 * Packs the quads of several particle systems into one texture atlas and draws them together.
 * addChild places a system by z order, opens a matching run of quads through insertChild, and only
 * then hands the system its back pointer, after which the system's updates address quads in this
 * atlas. Changes to the child list are followed by updateAllAtlasIndexes, which recomputes where
 * each child's run starts. Child order and quad order must therefore change together, or systems
 * would write into each other's runs. visit sets up the matrix and calls draw once for the whole
 * atlas.
 */
#include "particle_nodes/CCParticleBatchNode.h"

#include <algorithm>

#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "particle_nodes/CCParticleSystem.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

namespace engine {

CCParticleBatchNode::~CCParticleBatchNode() {
    // Children kept alive elsewhere must not go on writing into this atlas.
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        CCParticleSystem* system = static_cast<CCParticleSystem*>(object);
        // A child that has since been attached to another batch node keeps that link.
        if (system->getBatchNode() == this) {
            system->setBatchNode(nullptr);
        }
    }
    CC_SAFE_RELEASE(m_pTextureAtlas);
}

CCParticleBatchNode* CCParticleBatchNode::create(const char* imageFile, unsigned int capacity) {
    // A null file name still yields a node, one whose atlas has no texture yet.
    CCTexture2D* texture = imageFile ? CCTextureCache::sharedTextureCache()->addImage(imageFile) : nullptr;
    return createWithTexture(texture, capacity);
}

CCParticleBatchNode* CCParticleBatchNode::createWithTexture(CCTexture2D* texture, unsigned int capacity) {
    CCParticleBatchNode* node = new CCParticleBatchNode();
    node->initWithTexture(texture, capacity);
    node->autorelease();
    return node;
}

bool CCParticleBatchNode::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
    // A repeated call replaces the atlas but keeps an existing child array; the capacity sizes the
    // array only when it is first made.
    CC_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = new CCTextureAtlas();
    m_pTextureAtlas->initWithTexture(texture, capacity);
    if (!m_pChildren) {
        m_pChildren = new CCArray(capacity);
    }
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCParticleBatchNode::visit() {
    if (!m_bVisible) {
        return;
    }
    kmGLPushMatrix();
    CCGridBase* grid = getGrid();
    const bool gridActive = grid && grid->isActive();
    // The grid starts capturing before any transform is applied. The ancestors' transforms are
    // then applied again, ahead of this node's own.
    if (gridActive) {
        grid->beforeDraw();
        transformAncestors();
    }
    // Must come before draw, which passes the current matrix to the shader.
    transform();
    draw();
    if (gridActive) {
        grid->afterDraw(this);
    }
    kmGLPopMatrix();
}

void CCParticleBatchNode::addChild(CCNode* child) {
    if (child) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void CCParticleBatchNode::addChild(CCNode* child, int zOrder) {
    if (child) {
        addChild(child, zOrder, child->getTag());
    }
}

void CCParticleBatchNode::addChild(CCNode* child, int zOrder, int tag) {
    CCParticleSystem* system = dynamic_cast<CCParticleSystem*>(child);
    if (!system) {
        CCLog("a particle batch node takes only particle systems as children");
        return;
    }
    // Checked before anything changes, so a refused system leaves the list and the atlas as they
    // were.
    if (system->getParent()) {
        CCLog("a particle system that has a parent cannot join a particle batch node");
        return;
    }
    // Has to be tested before addChildAtZ, which raises the count.
    if (!m_pChildren || m_pChildren->count() == 0) {
        m_tBlendFunc = system->getBlendFunc();
    }
    const unsigned int pos = addChildAtZ(system, zOrder, tag);
    unsigned int atlasIndex = 0;
    if (pos != 0) {
        CCParticleSystem* previous = static_cast<CCParticleSystem*>(m_pChildren->objectAtIndex(pos - 1));
        // The new run starts where the previous child's ends: behind a child at index 100 with 50
        // particles it starts at 150. The first child starts at 0.
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(system, atlasIndex);
    // Comes after the run is open, since from here on the system's updates address quads in this
    // atlas. The call also renumbers the system's particles from 0.
    system->setBatchNode(this);
}

unsigned int CCParticleBatchNode::addChildAtZ(CCParticleSystem* child, int z, int tag) {
    if (!m_pChildren) {
        m_pChildren = new CCArray(4);
    }
    const unsigned int pos = searchNewPositionInChildrenForZ(z);
    m_pChildren->insertObject(child, pos);
    child->setTag(tag);
    // Sets only the stored value; the position in the list was already chosen from z above.
    child->setRawZOrder(z);
    child->setParent(this);
    // A child joining a node that is already running has missed the enter calls, so it gets them
    // here.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    return pos;
}

unsigned int CCParticleBatchNode::searchNewPositionInChildrenForZ(int z) {
    const unsigned int count = m_pChildren->count();
    for (unsigned int i = 0; i < count; ++i) {
        // Strictly greater, so a child with an equal z goes behind those already there: with z
        // orders 0, 1, 1, 2 a new child of z 1 gets position 3.
        if (static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->getZOrder() > z) {
            return i;
        }
    }
    return count;
}

void CCParticleBatchNode::insertChild(CCParticleSystem* system, unsigned int index) {
    if (!system || !m_pTextureAtlas) {
        return;
    }
    system->setAtlasIndex(index);
    const unsigned int n = system->getTotalParticles();
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    if (total + n > m_pTextureAtlas->getCapacity()) {
        if (!m_pTextureAtlas->resizeCapacity(total + n)) {
            return;
        }
        // The memory added by a resize has no defined content, so the last n slots are emptied
        // before they can be drawn. With 450 quads in use, a capacity of 500 and n = 100, the
        // atlas grows to 550 and slots 450 to 549 are emptied.
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getCapacity() - n, n);
    }
    // Shifts the quads from the index on up by n. It must run before the total is raised, because
    // the total tells how many quads there are to move. A run appended at the end has nothing
    // behind it.
    if (index < total) {
        m_pTextureAtlas->moveQuadsFromIndex(index, index + n);
    }
    m_pTextureAtlas->increaseTotalQuadsWith(n);
    updateAllAtlasIndexes();
}

void CCParticleBatchNode::removeChild(CCNode* child, bool cleanup) {
    if (!child || !m_pChildren || !m_pChildren->containsObject(child) || !m_pTextureAtlas) {
        return;
    }
    CCParticleSystem* system = static_cast<CCParticleSystem*>(child);
    // The base class may drop the last reference, yet the system is still needed below for its
    // index and its particle count.
    system->retain();
    // The qualified call reaches the base version; an unqualified one would come back into this
    // override.
    CCNode::removeChild(system, cleanup);
    const unsigned int index = system->getAtlasIndex();
    const unsigned int n = system->getTotalParticles();
    const unsigned int total = m_pTextureAtlas->getTotalQuads();
    if (index < total) {
        // Clamped so the removal stays within the quads in use: index 40, n = 20 and a total of 50
        // remove 10.
        const unsigned int removed = std::min(n, total - index);
        m_pTextureAtlas->removeQuadsAtIndex(index, removed);
        // removeQuadsAtIndex has closed the gap, so the freed slots now lie behind the last quad
        // in use. They are emptied here because insertChild does not clear slots that fit the
        // present capacity.
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), removed);
    }
    system->setBatchNode(nullptr);
    updateAllAtlasIndexes();
    system->release();
}

void CCParticleBatchNode::removeChildAtIndex(unsigned int index, bool doCleanup) {
    if (m_pChildren && index < m_pChildren->count()) {
        removeChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(index)), doCleanup);
    }
}

void CCParticleBatchNode::removeAllChildrenWithCleanup(bool doCleanup) {
    CCObject* object = nullptr;
    // The back pointers go first, as a child may be destroyed once the base class lets go of it.
    CCARRAY_FOREACH(m_pChildren, object) {
        static_cast<CCParticleSystem*>(object)->setBatchNode(nullptr);
    }
    CCNode::removeAllChildrenWithCleanup(doCleanup);
    if (m_pTextureAtlas) {
        m_pTextureAtlas->removeAllQuads();
    }
}

void CCParticleBatchNode::reorderChild(CCNode* child, int zOrder) {
    if (!child || !m_pChildren || !m_pChildren->containsObject(child) || !m_pTextureAtlas) {
        return;
    }
    // With an unchanged z the child keeps its place among siblings of equal z instead of moving
    // behind them.
    if (zOrder == child->getZOrder()) {
        return;
    }
    CCParticleSystem* system = static_cast<CCParticleSystem*>(child);
    if (m_pChildren->count() > 1) {
        unsigned int oldIndex = 0;
        unsigned int newIndex = 0;
        getCurrentIndex(&oldIndex, &newIndex, child, zOrder);
        if (oldIndex != newIndex) {
            // The range the child holds now, from the children before it: its stored index may have been
            // changed from outside (insertChild).
            unsigned int oldAtlasIndex = 0;
            for (unsigned int i = 0; i < oldIndex; ++i) {
                oldAtlasIndex +=
                    static_cast<CCParticleSystem*>(m_pChildren->objectAtIndex(i))->getTotalParticles();
            }
            // Taking the child out of the array drops the array's reference, so it is held until
            // it is back in.
            system->retain();
            m_pChildren->removeObjectAtIndex(oldIndex);
            m_pChildren->insertObject(system, newIndex);
            system->release();

            // Gives the child its new start index, which the move below needs as its target.
            updateAllAtlasIndexes();
            const unsigned int newAtlasIndex = system->getAtlasIndex();
            const unsigned int amount = system->getTotalParticles();
            const unsigned int total = m_pTextureAtlas->getTotalQuads();
            // Each start is compared with the total before it is subtracted, so the unsigned
            // differences cannot wrap around.
            if (oldAtlasIndex <= total && amount <= total - oldAtlasIndex && newAtlasIndex <= total &&
                amount <= total - newAtlasIndex) {
                // Carries the child's quads to their new run. With runs of 10, 20 and 30 quads,
                // sending the first child to the end moves 10 quads from index 0 to index 50.
                m_pTextureAtlas->moveQuadsFromIndex(oldAtlasIndex, amount, newAtlasIndex);
            }
            system->updateWithNoTime();
        }
    }
    system->setRawZOrder(zOrder);
}

// Finds the child's present position and the one it must be inserted at once it has been taken
// out. For z orders 0, 1, 2, giving the first child z 1 finds old index 0 and the first greater z
// at 2. Leaving its place shifts that to 1, so the result is between the other two.
void CCParticleBatchNode::getCurrentIndex(unsigned int* oldIndex, unsigned int* newIndex, CCNode* child,
                                          int z) {
    bool foundCurrent = false;
    bool foundNew = false;
    const unsigned int count = m_pChildren->count();
    *oldIndex = 0;
    *newIndex = count;
    for (unsigned int i = 0; i < count; ++i) {
        CCNode* node = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
        if (!foundNew && node->getZOrder() > z) {
            *newIndex = i;
            foundNew = true;
        }
        if (!foundCurrent && node == child) {
            *oldIndex = i;
            foundCurrent = true;
        }
    }
    // The child itself leaves its place before it is inserted again.
    if (*oldIndex < *newIndex) {
        --*newIndex;
    }
}

// Rebuilds the start indexes as a running sum in child order: totals of 10, 20 and 30 give 0, 10
// and 30. It moves no quads, so callers must shift those themselves.
void CCParticleBatchNode::updateAllAtlasIndexes() {
    unsigned int index = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        CCParticleSystem* system = static_cast<CCParticleSystem*>(object);
        system->setAtlasIndex(index);
        index += system->getTotalParticles();
    }
}

void CCParticleBatchNode::disableParticle(unsigned int particleIndex) {
    // The bound is the capacity, not the number of quads in use, since it is the allocated memory
    // that must not be overrun.
    if (!m_pTextureAtlas || particleIndex >= m_pTextureAtlas->getCapacity()) {
        return;
    }
    ccV3F_C4B_T2F_Quad* quad = m_pTextureAtlas->getQuads() + particleIndex;
    // With all four corners on one point the quad covers no area and draws nothing until it is
    // written again.
    quad->br.vertices.x = quad->br.vertices.y = 0.0f;
    quad->tr.vertices.x = quad->tr.vertices.y = 0.0f;
    quad->tl.vertices.x = quad->tl.vertices.y = 0.0f;
    quad->bl.vertices.x = quad->bl.vertices.y = 0.0f;
}

void CCParticleBatchNode::draw() {
    if (!m_pTextureAtlas || m_pTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram) {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

CCTexture2D* CCParticleBatchNode::getTexture() {
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCParticleBatchNode::setTexture(CCTexture2D* texture) {
    if (!m_pTextureAtlas) {
        return;
    }
    m_pTextureAtlas->setTexture(texture);
    // The default pair expects colors already multiplied by alpha. For a texture without that, the
    // source factor has to do the multiplying; a pair chosen by the user is left alone.
    if (texture && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE &&
        m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

void CCParticleBatchNode::setTextureAtlas(CCTextureAtlas* atlas) {
    if (atlas != m_pTextureAtlas) {
        // Retained before the old atlas is released, in case the old one held the last reference
        // to something the new one needs.
        CC_SAFE_RETAIN(atlas);
        CC_SAFE_RELEASE(m_pTextureAtlas);
        m_pTextureAtlas = atlas;
    }
}

} // namespace engine
