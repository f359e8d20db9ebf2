/*
 * Builds a skeleton of bones from data looked up by name, poses it with an animation and draws the
 * bones' displays. Each bone added is held in the name dictionary, among the node's children,
 * whose order draw() follows, and under its parent bone or in the list of top bones, from which
 * update() starts. The offset point comes from the bounding box, so init() poses the bones before
 * measuring them. In draw(), skins gather quads in the current atlas, and a nested armature leaves
 * its last quads for the outer one to flush.
 */
#include "armature/CCArmature.h"

#include <cmath>
#include <vector>

#include "armature/display/CCBatchNode.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/display/CCSkin.h"
#include "armature/utils/CCArmatureVisit.h"
#include "cocoa/CCRetainPtr.h"
#include "armature/physics/CCColliderDetector.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "platform/CCCommon.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

namespace engine {
namespace extension {

namespace {

constexpr float kDegToRad = 0.017453292f;
const char* const kNewArmatureName = "new_armature";

// The init callable decides the outcome: on true the new armature is returned autoreleased, on
// false it is deleted and the caller gets null.
template <class Init> CCArmature* makeArmature(Init init) {
    CCArmature* armature = new CCArmature();
    if (init(armature)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

CCDictionary* newDictionary() {
    CCDictionary* dictionary = new CCDictionary();
    return dictionary;
}

} // namespace

CCArmature* CCArmature::create() {
    return makeArmature([](CCArmature* armature) { return armature->init(); });
}

CCArmature* CCArmature::create(const char* name) {
    return makeArmature([name](CCArmature* armature) { return armature->init(name); });
}

CCArmature* CCArmature::create(const char* name, CCBone* parentBone) {
    return makeArmature(
        [name, parentBone](CCArmature* armature) { return armature->init(name, parentBone); });
}

CCArmature::~CCArmature() {
    // The display managers are told first, while the dictionary still holds the bones, because a
    // bone retained elsewhere can outlive this armature.
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pBoneDic, element) {
        static_cast<CCBone*>(element->getObject())->getDisplayManager()->forgetParent(this);
    }
    if (m_pBoneDic) {
        m_pBoneDic->removeAllObjects();
    }
    CC_SAFE_RELEASE_NULL(m_pBoneDic);
    if (m_pTopBoneList) {
        m_pTopBoneList->removeAllObjects();
    }
    CC_SAFE_RELEASE_NULL(m_pTopBoneList);
    CC_SAFE_RELEASE_NULL(m_pAnimation);
    CC_SAFE_RELEASE_NULL(m_pTextureAtlasDic);
    CC_SAFE_RELEASE_NULL(m_pArmatureData);
    CC_SAFE_RELEASE_NULL(m_pHeldAtlas);
}

// m_pHeldAtlas owns the reference; m_pAtlas is the working pointer that draw() moves from atlas to
// atlas without retaining. Retaining before releasing allows the same atlas to be set again.
void CCArmature::setTextureAtlas(CCTextureAtlas* atlas) {
    CC_SAFE_RETAIN(atlas);
    CC_SAFE_RELEASE(m_pHeldAtlas);
    m_pHeldAtlas = atlas;
    m_pAtlas = atlas;
}

bool CCArmature::init(const char* name, CCBone* parentBone) {
    // Stored first, without a retain, so it is already in place while init(name) builds the bones.
    m_pParentBone = parentBone;
    return init(name);
}

// Starts from nothing each time: children, bones, lists and animation are dropped and rebuilt.
// With a name, both the animation and the armature data must be found, or the result is false; a
// null or empty name registers new, empty data with the manager instead.
bool CCArmature::init(const char* name) {
    removeAllChildren();

    CC_SAFE_RELEASE_NULL(m_pAnimation);
    m_pAnimation = new CCArmatureAnimation();
    m_pAnimation->init(this);

    CC_SAFE_RELEASE_NULL(m_pBoneDic);
    m_pBoneDic = newDictionary();
    CC_SAFE_RELEASE_NULL(m_pTopBoneList);
    m_pTopBoneList = new CCArray();
    m_pTopBoneList->init();
    CC_SAFE_RELEASE_NULL(m_pTextureAtlasDic);
    m_pTextureAtlasDic = newDictionary();
    m_pAtlas = nullptr;

    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    m_strName = name ? name : "";
    setArmatureData(nullptr);

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    if (!m_strName.empty()) {
        CCAnimationData* animationData = manager->getAnimationData(m_strName.c_str());
        CCArmatureData* armatureData = manager->getArmatureData(m_strName.c_str());
        if (!animationData || !armatureData) {
            CCLog("armature %s: no armature or animation data", m_strName.c_str());
            return false;
        }
        // Held: the manager may replace or remove its entry while the armature lives.
        setArmatureData(armatureData);
        m_pAnimation->setAnimationData(animationData);

        // The first frame of the first movement listed supplies the starting pose. Bones without
        // frames in it keep the display index -1 from ensureBone().
        CCMovementData* firstMovement =
            animationData->movementNames.empty()
                ? nullptr
                : animationData->getMovement(animationData->movementNames[0].c_str());
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(&armatureData->boneDataByName, element) {
            // The dictionary's order need not put parents first; ensureBone() also creates missing
            // parents and returns a bone that such a call has made already.
            CCBone* bone = ensureBone(element->getStrKeyString());
            if (!bone || !firstMovement) {
                continue;
            }
            CCMovementBoneData* boneFrames = firstMovement->getMovementBoneData(bone->getName().c_str());
            if (boneFrames && boneFrames->frameList.count() > 0) {
                CCFrameData* frame = boneFrames->getFrameData(0);
                bone->getTweenValues()->copy(frame);
                bone->setTweenValuesRelative();
                bone->changeDisplayWithIndex(frame->displayIndex, false);
            }
        }
        // A zero step brings the bones to the pose just set, so that updateOffsetPoint() measures
        // it.
        update(0.0f);
        updateOffsetPoint();
    } else {
        m_strName = kNewArmatureName;
        CCArmatureData* armatureData = new CCArmatureData();
        armatureData->init();
        armatureData->name = m_strName;
        CCAnimationData* animationData = new CCAnimationData();
        animationData->name = m_strName;
        manager->addArmatureData(m_strName.c_str(), armatureData);
        manager->addAnimationData(m_strName.c_str(), animationData);
        setArmatureData(armatureData);
        m_pAnimation->setAnimationData(animationData);
        armatureData->release();
        animationData->release();
    }

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Returns the bone, creating it and its missing parents, or null if the data has no such bone. For
// a hand under an arm under a body, none existing yet, the chain is hand, arm, body and is built
// in reverse. If the arm exists, only the hand is built and attached to it.
CCBone* CCArmature::ensureBone(const std::string& boneName) {
    if (CCBone* bone = getBone(boneName.c_str())) {
        return bone;
    }
    if (!m_pArmatureData->getBoneData(boneName.c_str())) {
        return nullptr;
    }
    // The chain of missing bones up from this one, each with the parent it gets: a parent the data
    // lacks, or one that leads back into the chain, leaves the bone at the top. Built from the top down.
    struct Link {
        std::string name;
        CCBoneData* data;
        std::string parentName;
    };
    std::vector<Link> chain;
    std::set<std::string> building;
    for (std::string name = boneName;;) {
        CCBoneData* boneData = m_pArmatureData->getBoneData(name.c_str());
        std::string parentName = boneData->parentName;
        // Two bones that name each other end here: starting from a with parent b, b finds a in
        // building, loses its parent and becomes the top, with a below it.
        if (!parentName.empty() &&
            (building.count(parentName) || !m_pArmatureData->getBoneData(parentName.c_str()))) {
            parentName.clear();
        }
        building.insert(name);
        chain.push_back({name, boneData, parentName});
        if (parentName.empty() || getBone(parentName.c_str()))
            break;
        name = parentName;
    }
    CCBone* bone = nullptr;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        bone = CCBone::create(link->name.c_str());
        addBone(bone, link->parentName.c_str());
        bone->setBoneDefinition(link->data);
        bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    }
    return bone;
}

void CCArmature::setArmatureData(CCArmatureData* data) {
    if (data == m_pArmatureData) {
        return;
    }
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(m_pArmatureData);
    m_pArmatureData = data;
}

void CCArmature::setAnimation(CCArmatureAnimation* animation) {
    // Null is ignored because update() uses the animation without a check.
    if (animation == m_pAnimation || !animation) {
        return;
    }
    animation->retain();
    CC_SAFE_RELEASE(m_pAnimation);
    m_pAnimation = animation;
}

void CCArmature::addBone(CCBone* bone, const char* parentName) {
    if (!bone || !m_pBoneDic) {
        return;
    }
    // An empty, null or unknown parent name puts the bone in the top list.
    CCBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
    if (parent) {
        parent->addChildBone(bone);
    } else {
        m_pTopBoneList->addObject(bone);
    }
    bone->setArmature(this);
    m_pBoneDic->setObject(bone, bone->getName());
    addChild(bone);
}

CCBone* CCArmature::getBone(const char* name) const {
    if (!m_pBoneDic || !name) {
        return nullptr;
    }
    return static_cast<CCBone*>(m_pBoneDic->objectForKey(std::string(name)));
}

void CCArmature::removeBone(CCBone* bone, bool recursion) {
    if (!bone) {
        return;
    }
    // The removals below may drop the last references, and the name is still needed as the
    // dictionary key.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParent(recursion);
    m_pTopBoneList->removeObject(bone);
    m_pBoneDic->removeObjectForKey(bone->getName());
    removeChild(bone, true);
    bone->release();
}

void CCArmature::changeBoneParent(CCBone* bone, const char* parentName) {
    if (!bone) {
        return;
    }
    if (CCBone* oldParent = bone->getParentBone()) {
        if (CCArray* siblings = oldParent->getChildBones()) {
            siblings->removeObject(bone);
        }
        bone->setParentBone(nullptr);
    }
    CCBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
    // A bone cannot hang under itself or under a parent that leadsTo() rules out; in those cases
    // it goes to the top list, as with no parent. The containsObject() check keeps it from being
    // listed, and so updated, twice.
    if (parent && parent != bone && !bone->leadsTo(parent)) {
        parent->addChildBone(bone);
        m_pTopBoneList->removeObject(bone);
    } else if (!m_pTopBoneList->containsObject(bone)) {
        m_pTopBoneList->addObject(bone);
    }
}

void CCArmature::setParentBone(CCBone* parentBone) {
    m_pParentBone = parentBone;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pBoneDic, element) {
        static_cast<CCBone*>(element->getObject())->setArmature(this);
    }
}

void CCArmature::update(float dt) {
    // Keeps the armature alive to the end of this method, even if something called from the
    // animation or a bone drops the last other reference.
    const CCRetainPtr<CCArmature> hold(this);
    // A move since the last frame reaches the displays in this frame, not after the next draw.
    nodeToParentTransform();
    m_pAnimation->update(dt);
    if (m_pTopBoneList) {
        for (unsigned int i = 0; i < m_pTopBoneList->count(); ++i) {
            static_cast<CCBone*>(m_pTopBoneList->objectAtIndex(i))->update(dt);
        }
    }
    // Cleared last, so after a move the flag is still set while the bones update.
    m_bArmatureTransformDirty = false;
}

void CCArmature::onEnter() {
    CCNodeRGBA::onEnter();
    scheduleUpdate();
}

void CCArmature::onExit() {
    CCNodeRGBA::onExit();
    unscheduleUpdate();
}

CCAffineTransform CCArmature::nodeToParentTransform() {
    if (!m_bTransformDirty) {
        return m_sTransform;
    }
    m_bArmatureTransformDirty = true;
    // The node's transform, with the offset point folded into its translation before any additional
    // transform: the offset puts the armature's anchor on its own origin.
    const bool additional = m_bAdditionalTransformDirty;
    // With the flag cleared, the base class leaves the additional transform out, so it can be
    // applied below, after the offset.
    m_bAdditionalTransformDirty = false;
    CCNodeRGBA::nodeToParentTransform();
    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
        cx = std::cos(m_fRotationX * kDegToRad);
        sx = std::sin(-m_fRotationX * kDegToRad);
        cy = std::cos(m_fRotationY * kDegToRad);
        sy = std::sin(-m_fRotationY * kDegToRad);
    }
    // Scales and rotates the offset, clockwise for positive angles. An offset of (10, 20) at scale
    // 1 and 90 degrees gives cx = cy = 0 and sx = sy = -1, so tx grows by 20 and ty falls by 10.
    m_sTransform.tx += cy * m_pOffsetPoint.x * m_fScaleX - sx * m_pOffsetPoint.y * m_fScaleY;
    m_sTransform.ty += sy * m_pOffsetPoint.x * m_fScaleX + cx * m_pOffsetPoint.y * m_fScaleY;
    if (additional) {
        m_sTransform = CCAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
    }
    return m_sTransform;
}

// Joins the bones' rectangles, then maps the result through the armature's own transform.
// Rectangles from (10, 10) to (30, 30) and from (25, 5) to (35, 15) give the origin (10, 5) and
// the size 25 by 25. Without bones the box is the zero rectangle before the mapping.
CCRect CCArmature::boundingBox() {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool first = true;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        CCBone* bone = dynamic_cast<CCBone*>(object);
        if (!bone) {
            continue;
        }
        // A bone that shows nothing counts as the zero rectangle at the origin.
        const CCRect r = bone->getDisplayManager()->getBoundingBox();
        // The first bone sets the limits, since starting from zero would pull the origin into the
        // box.
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            first = false;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    const CCRect box(minX, minY, maxX - minX, maxY - minY);
    return CCRectApplyAffineTransform(box, nodeToParentTransform());
}

// Turns the box into size, offset and anchor: an origin of (-50, 0) and a size of 100 by 200 give
// the offset (50, 0) and the anchor (0.5, 0). A box with no width or height leaves the anchor
// alone, which avoids dividing by zero.
void CCArmature::updateOffsetPoint() {
    const CCRect rect = boundingBox();
    setContentSize(rect.size);
    m_pOffsetPoint = ccp(-rect.origin.x, -rect.origin.y);
    if (rect.size.width != 0.0f && rect.size.height != 0.0f) {
        setAnchorPoint(ccp(m_pOffsetPoint.x / rect.size.width, m_pOffsetPoint.y / rect.size.height));
    }
}

CCBone* CCArmature::getBoneAtPoint(float x, float y) {
    if (!m_pChildren) {
        return nullptr;
    }
    // Runs backwards because later children are drawn over earlier ones, so the topmost bone wins.
    // The count is made signed so that an empty list starts at -1 and the loop is skipped.
    for (int i = static_cast<int>(m_pChildren->count()) - 1; i >= 0; --i) {
        CCBone* bone = dynamic_cast<CCBone*>(m_pChildren->objectAtIndex(static_cast<unsigned int>(i)));
        if (bone && bone->getDisplayManager()->containPoint(x, y)) {
            return bone;
        }
    }
    return nullptr;
}

CCTextureAtlas* CCArmature::getTexureAtlasWithTexture(CCTexture2D* texture) {
    if (!texture) {
        return nullptr;
    }
    // Nested armatures fill the outermost armature's atlases, batched ones the batch node's.
    if (m_pParentBone && m_pParentBone->getArmature()) {
        return m_pParentBone->getArmature()->getTexureAtlasWithTexture(texture);
    }
    if (m_pBatchNode) {
        return m_pBatchNode->getTexureAtlasWithTexture(texture);
    }
    return atlasForTexture(m_pTextureAtlasDic, texture);
}

void CCArmature::visit() {
    visitDrawingChildren(this);
}

// Called again after another node's visit, which may leave different GL state behind.
void CCArmature::setUpDraw() {
    ccGLEnable(m_eGLServerState);
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
}

void CCArmature::flushAtlas() {
    if (m_pAtlas) {
        m_pAtlas->drawQuads();
        m_pAtlas->removeAllQuads();
    }
}

void CCArmature::draw() {
    // A nested or batched armature neither sets up the state nor flushes at the end; that is left
    // to whoever calls draw().
    const bool owner = !m_pParentBone && !m_pBatchNode;
    if (owner) {
        setUpDraw();
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object) {
        CCBone* bone = dynamic_cast<CCBone*>(object);
        CCNode* node = bone ? bone->getDisplayRenderNode() : static_cast<CCNode*>(object);
        if (!node) {
            continue;
        }
        const int type = bone ? bone->getDisplayRenderNodeType() : CS_DISPLAY_MAX;
        CCSkin* skin = type == CS_DISPLAY_SPRITE ? dynamic_cast<CCSkin*>(node) : nullptr;
        CCArmature* child = type == CS_DISPLAY_ARMATURE ? dynamic_cast<CCArmature*>(node) : nullptr;
        if (skin) {
            CCTextureAtlas* atlas = skin->getTextureAtlas();
            const bool blendChanged = bone->isBlendChanged();
            // Quads gathered earlier go out before the atlas or the blend function changes, which
            // keeps the drawing order and their own blending.
            if (m_pAtlas && (m_pAtlas != atlas || blendChanged)) {
                flushAtlas();
            }
            m_pAtlas = atlas;
            if (!m_pAtlas) {
                continue;
            }
            // Room is made before the skin is updated: a full atlas of 4 quads grows to 8.
            if (m_pAtlas->getCapacity() == m_pAtlas->getTotalQuads() &&
                !m_pAtlas->resizeCapacity(m_pAtlas->getCapacity() * 2)) {
                // The quads gathered so far wait for the next flush.
                return;
            }
            skin->updateTransform();
            if (blendChanged) {
                // This skin is drawn at once with the bone's own blend function, then the
                // armature's is put back for the next ones.
                const ccBlendFunc func = bone->getBlendFunc();
                ccGLBlendFunc(func.src, func.dst);
                flushAtlas();
                ccGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
                bone->setBlendChanged(false);
            }
        } else if (child) {
            CCTextureAtlas* atlas = child->getTextureAtlas();
            if (m_pAtlas && m_pAtlas != atlas) {
                flushAtlas();
            }
            child->draw();
            // Asked again because the child may have moved to another atlas; quads it left there
            // are flushed from here.
            m_pAtlas = child->getTextureAtlas();
        } else {
            // Drawn now so that the earlier quads end up behind this node.
            flushAtlas();
            node->visit();
            setUpDraw();
        }
    }
    if (owner) {
        flushAtlas();
    }
}

void CCArmature::drawColliderOutlines() {
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pBoneDic, element) {
        CCArray* bodies = static_cast<CCBone*>(element->getObject())->getColliderBodies();
        CCObject* object = nullptr;
        CCARRAY_FOREACH(bodies, object) {
            CCArray* vertices = static_cast<ColliderBody*>(object)->getWorldVertices();
            // ccDrawPoly() needs the points in one contiguous array, so the vertex objects are
            // copied out first; a body without vertices is skipped.
            std::vector<CCPoint> points;
            CCObject* vertex = nullptr;
            CCARRAY_FOREACH(vertices, vertex) {
                const CCContourVertex2* v = static_cast<CCContourVertex2*>(vertex);
                points.push_back(ccp(v->x, v->y));
            }
            if (!points.empty()) {
                ccDrawPoly(points.data(), static_cast<unsigned int>(points.size()), true);
            }
        }
    }
}

} // namespace extension
} // namespace engine
