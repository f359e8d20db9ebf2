/*
 * Places a bone's sprite and writes its quad into the armature's atlas. setSkinData turns the
 * offset from the bone into a matrix once, updateArmatureTransform joins that matrix with the
 * bone's current one into m_sTransform, and updateTransform maps the sprite's corners through the
 * result. A moved bone therefore shows only after updateArmatureTransform has run, and
 * updateTransform has to follow it for the quad to change.
 */
#include "armature/display/CCSkin.h"

#include "armature/CCArmature.h"
#include "armature/CCBone.h"
#include "textures/CCTextureAtlas.h"

namespace engine {
namespace extension {

CCSkin::CCSkin() = default;
CCSkin::~CCSkin() = default;

namespace {

constexpr float kRadToDeg = 57.29578f;

template <class Init> CCSkin* makeSkin(Init init) {
    CCSkin* skin = new CCSkin();
    // A skin whose init fails is deleted here, before any autorelease, and the caller gets null.
    if (init(skin)) {
        skin->autorelease();
        return skin;
    }
    delete skin;
    return nullptr;
}

} // namespace

CCSkin* CCSkin::create() {
    return makeSkin([](CCSkin* skin) { return skin->init(); });
}

CCSkin* CCSkin::create(const char* fileName) {
    return makeSkin([fileName](CCSkin* skin) { return skin->initWithFile(fileName); });
}

CCSkin* CCSkin::createWithSpriteFrameName(const char* frameName) {
    return makeSkin([frameName](CCSkin* skin) { return skin->initWithSpriteFrameName(frameName); });
}

bool CCSkin::initWithSpriteFrameName(const char* frameName) {
    const bool ok = CCSprite::initWithSpriteFrameName(frameName);
    // The name is kept whatever the base init returned; null is replaced because a std::string
    // cannot be built from it.
    m_strDisplayName = frameName ? frameName : "";
    return ok;
}

bool CCSkin::initWithFile(const char* fileName) {
    const bool ok = CCSprite::initWithFile(fileName);
    m_strDisplayName = fileName ? fileName : "";
    return ok;
}

void CCSkin::setSkinData(const CCBaseData& data) {
    m_sSkinData.copy(&data);
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    // Skews are in radians and the node wants degrees, with the Y sign turned round. A skewX of
    // 0.5 and a skewY of -0.5 both give about 28.65, which is a plain rotation.
    setRotationX(data.skewX * kRadToDeg);
    setRotationY(-data.skewY * kRadToDeg);
    setPosition(ccp(data.x, data.y));
    // updateArmatureTransform clears the dirty flag, so it is raised here to make the base class
    // rebuild the matrix from the values just set.
    markTransformDirty();
    m_tSkinTransform = CCSprite::nodeToParentTransform();
    updateArmatureTransform();
}

// The atlas depends on the armature and the skin's texture. A null bone, or one without an
// armature, leaves the earlier armature and atlas in place.
void CCSkin::setBone(CCBone* bone) {
    m_pBone = bone;
    if (CCArmature* armature = bone ? bone->getArmature() : nullptr) {
        m_pArmature = armature;
        setTextureAtlas(armature->getTexureAtlasWithTexture(m_pobTexture));
    }
}

void CCSkin::updateArmatureTransform() {
    if (!m_pBone) {
        m_sTransform = m_tSkinTransform;
    } else {
        // The offset applies first, then the bone: an offset of (10, 0) under a bone moved by (5,
        // 3) ends at (15, 3). It starts from m_tSkinTransform each time, so repeated calls do not
        // add up.
        m_sTransform = CCAffineTransformConcat(m_tSkinTransform, m_pBone->nodeToArmatureTransform());
    }
    // Batched armatures draw in the batch node's space.
    if (m_pArmature && m_pArmature->getBatchNode()) {
        m_sTransform = CCAffineTransformConcat(m_sTransform, m_pArmature->nodeToParentTransform());
    }
    // This transform is what the quad and the bounding box read; the node's setters do not rebuild it.
    m_bTransformDirty = false;
    m_bInverseDirty = true;
}

void CCSkin::updateTransform() {
    if (m_bVisible) {
        const float x1 = m_obOffsetPosition.x;
        const float y1 = m_obOffsetPosition.y;
        const float x2 = x1 + m_obRect.size.width;
        const float y2 = y1 + m_obRect.size.height;
        const CCAffineTransform& t = m_sTransform;
        // With an offset of (2, 3), a size of 10 by 20 and a pure move by (100, 50), the bottom
        // left is (102, 53) and the top right (112, 73).
        m_sQuad.bl.vertices = vertex3(t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, m_fVertexZ);
        m_sQuad.br.vertices = vertex3(t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, m_fVertexZ);
        m_sQuad.tl.vertices = vertex3(t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, m_fVertexZ);
        m_sQuad.tr.vertices = vertex3(t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, m_fVertexZ);
    } else {
        m_sQuad.bl.vertices = m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices =
            vertex3(0, 0, 0);
    }
    // Appended: the armature flushes the atlas.
    if (m_pobTextureAtlas && m_pobTextureAtlas->getTotalQuads() < m_pobTextureAtlas->getCapacity()) {
        m_pobTextureAtlas->updateQuad(&m_sQuad, m_pobTextureAtlas->getTotalQuads());
    }
}

CCAffineTransform CCSkin::nodeToWorldTransform() {
    if (!m_pArmature) {
        return m_sTransform;
    }
    return CCAffineTransformConcat(m_sTransform, m_pArmature->nodeToWorldTransform());
}

CCAffineTransform CCSkin::nodeToWorldTransformAR() {
    CCAffineTransform displayTransform = m_sTransform;
    // Only the translation changes, to where the anchor lands: an anchor of (5, 5) under a pure
    // move by (100, 50) gives (105, 55).
    const CCPoint anchor = CCPointApplyAffineTransform(m_obAnchorPointInPoints, displayTransform);
    displayTransform.tx = anchor.x;
    displayTransform.ty = anchor.y;
    if (!m_pArmature) {
        return displayTransform;
    }
    return CCAffineTransformConcat(displayTransform, m_pArmature->nodeToWorldTransform());
}

} // namespace extension
} // namespace engine
