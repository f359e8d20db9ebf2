/*
 * Groups the quads of armature children by texture atlas and draws each run of children that share
 * an atlas together. Adding an armature points its skins at atlases from this node's dictionary;
 * removing it points them back at the armature's own. While drawing, m_pAtlas remembers the atlas
 * the last armature filled, and its quads are sent out when the next armature uses another one or
 * the children end.
 */
#include "armature/display/CCBatchNode.h"

#include "armature/CCArmature.h"
#include "armature/display/CCDecorativeDisplay.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/display/CCSkin.h"
#include "armature/utils/CCArmatureVisit.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

namespace engine {
namespace extension {

namespace {

// Every skin of every display of the armature's bones takes the atlas of its texture from owner.
template <class Owner> void rebindArmatureSkins(CCArmature* armature, Owner* owner) {
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(armature->getBoneDic(), element) {
        CCBone* bone = static_cast<CCBone*>(element->getObject());
        CCObject* object = nullptr;
        CCARRAY_FOREACH(bone->getDisplayManager()->getDecorativeDisplayList(), object) {
            // Nested armatures, particles and empty displays fail the cast and are passed over.
            CCSkin* skin = dynamic_cast<CCSkin*>(static_cast<CCDecorativeDisplay*>(object)->getDisplayNode());
            if (skin) {
                skin->setTextureAtlas(owner->getTexureAtlasWithTexture(skin->getTexture()));
                // Batched quads are in the batch node's space, the others in the armature's.
                skin->updateArmatureTransform();
            }
        }
    }
}

} // namespace

CCBatchNode* CCBatchNode::create() {
    CCBatchNode* node = new CCBatchNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

CCBatchNode::~CCBatchNode() {
    CC_SAFE_RELEASE_NULL(m_pTextureAtlasDic);
}

// Running it again drops the earlier dictionary first; the new one is owned by this node until the
// destructor releases it.
bool CCBatchNode::init() {
    const bool ok = CCNode::init();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    CC_SAFE_RELEASE_NULL(m_pTextureAtlasDic);
    m_pTextureAtlasDic = new CCDictionary();
    m_pAtlas = nullptr;
    return ok;
}

CCTextureAtlas* CCBatchNode::getTexureAtlasWithTexture(CCTexture2D* texture) {
    return atlasForTexture(m_pTextureAtlasDic, texture);
}

// The shorter overloads end in the three-argument one, so an armature is bound in a single place.
void CCBatchNode::addChild(CCNode* child) {
    if (child) {
        addChild(child, child->getZOrder(), child->getTag());
    }
}

void CCBatchNode::addChild(CCNode* child, int zOrder) {
    if (child) {
        addChild(child, zOrder, child->getTag());
    }
}

void CCBatchNode::addChild(CCNode* child, int zOrder, int tag) {
    CCNode::addChild(child, zOrder, tag);
    if (CCArmature* armature = dynamic_cast<CCArmature*>(child)) {
        // Must come before the rebinding, which recomputes the skins' quads in the space of the
        // batch node.
        armature->setBatchNode(this);
        rebindArmatureSkins(armature, this);
    }
}

void CCBatchNode::removeChild(CCNode* child, bool cleanup) {
    if (CCArmature* armature = dynamic_cast<CCArmature*>(child)) {
        // The armature is unbound before the base class removes it, since that removal may release
        // the last reference to it.
        armature->setBatchNode(nullptr);
        rebindArmatureSkins(armature, armature);
        // m_pAtlas is not retained, so it must not outlive the armature that supplied it.
        if (armature->getTextureAtlas() == m_pAtlas) {
            m_pAtlas = nullptr;
        }
        armature->setTextureAtlas(nullptr);
    }
    CCNode::removeChild(child, cleanup);
}

void CCBatchNode::visit() {
    visitDrawingChildren(this);
}

void CCBatchNode::draw() {
    ccGLEnable(m_eGLServerState);
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        if (CCArmature* armature = dynamic_cast<CCArmature*>(object)) {
            // With children using atlases A, A and B, the first two gather in A, which is drawn
            // just before the third is visited; B is drawn after the loop, making two draws.
            // Emptying the atlas keeps its quads from being drawn again.
            if (m_pAtlas && armature->getTextureAtlas() != m_pAtlas) {
                m_pAtlas->drawQuads();
                m_pAtlas->removeAllQuads();
            }
            armature->visit();
            // Read after the visit, as that is when the armature fills its atlas.
            m_pAtlas = armature->getTextureAtlas();
        } else {
            static_cast<CCNode*>(object)->visit();
        }
    }
    // The last run has no following armature to trigger its drawing.
    if (m_pAtlas) {
        m_pAtlas->drawQuads();
        m_pAtlas->removeAllQuads();
    }
}

} // namespace extension
} // namespace engine
