/*
 * Moves the bones of an armature and passes the result on to what they show. The tween writes
 * frame values into shared frame data; an update combines them with the definition, the node's own
 * position, scale and rotation and the parent's world values, and turns the sum into a matrix. A
 * dirty flag decides whether that work is done, and it travels from parent to child, so parents
 * must be updated first. Child-bone links form a tree beside the scene graph, and the walks over
 * it use lists of their own instead of recursion. Displays belong to the display manager, to which
 * the display calls are forwarded.
 */
#include "armature/CCBone.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "armature/CCArmature.h"
#include "armature/animation/CCArmatureAnimation.h"
#include "armature/animation/CCTween.h"
#include "armature/display/CCDecorativeDisplay.h"
#include "armature/display/CCDisplayFactory.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/physics/CCColliderDetector.h"
#include "armature/utils/CCBoneTransformMath.h"

namespace engine {
namespace extension {

namespace {

// The child-bone lists that bones being destroyed give up, released one at a time by the outermost
// destructor: a chain of bones, each the only holder of the next, would otherwise be destroyed by
// nested calls as deep as the chain.
thread_local std::vector<CCArray*>* t_droppedChildBones = nullptr;

// Releasing a list can destroy its bones, whose destructors come back here. A nested call only
// queues its list and returns, so the outermost call releases them one after another and the stack
// stays shallow. For a chain A, B, C, the list of A is released first, that destroys B, which
// queues the list holding C.
void releaseChildBones(CCArray* childBones) {
    if (!childBones)
        return;
    if (t_droppedChildBones) {
        t_droppedChildBones->push_back(childBones);
        return;
    }
    std::vector<CCArray*> dropped{childBones};
    t_droppedChildBones = &dropped;
    while (!dropped.empty()) {
        // Taken off before the release, because the release may push further lists onto this same
        // vector.
        CCArray* list = dropped.back();
        dropped.pop_back();
        list->release();
    }
    // The vector is local to this call, so the pointer to it must not outlive it.
    t_droppedChildBones = nullptr;
}

// Scales a displayed channel by an animated one, with 255 as full strength: 200 displayed and 128
// animated give 200 * 128 / 255 = 100. An animated 300 counts as 255 and leaves the displayed
// value unchanged.
GLubyte clampedChannel(int displayed, int animated) {
    // Frame colours from files may lie outside a byte; wrapping would turn 264 into 8.
    const int channel = std::min(255, std::max(0, animated));
    return static_cast<GLubyte>(displayed * channel / 255);
}

} // namespace

CCBone* CCBone::create() {
    return create(nullptr);
}

// The constructor has already made the parts, and init makes them again. The caller gets an
// autoreleased bone and must retain it to keep it.
CCBone* CCBone::create(const char* name) {
    CCBone* bone = new CCBone();
    if (bone->init(name)) {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

CCBone::~CCBone() {
    // The member is cleared before the list goes, so nothing reached while the child bones die can
    // find a half-released list here.
    CCArray* childBones = m_pChildBones;
    m_pChildBones = nullptr;
    releaseChildBones(childBones);
    CC_SAFE_RELEASE_NULL(m_pTween);
    // The manager is counted and may have other holders, so it is told to let go of this bone
    // before the bone's own reference is dropped.
    if (m_pDisplayManager) {
        m_pDisplayManager->detachBone();
    }
    CC_SAFE_RELEASE_NULL(m_pDisplayManager);
    CC_SAFE_RELEASE_NULL(m_pTweenData);
    CC_SAFE_RELEASE_NULL(m_pWorldInfo);
    CC_SAFE_RELEASE_NULL(m_pBoneData);
    // The child armature may have been given to another bone since; its parent link is cleared
    // only while it still names this one.
    if (m_pChildArmature && m_pChildArmature->getParentBone() == this) {
        m_pChildArmature->setParentBone(nullptr);
    }
    CC_SAFE_RELEASE_NULL(m_pChildArmature);
}

// A bone made without init (a script's `new`) has its parts too, so that every operation finds them.
CCBone::CCBone() {
    makeParts();
}

bool CCBone::init(const char* name) {
    CCNodeRGBA::init();
    if (name) {
        m_strName = name;
    }
    makeParts();
    return true;
}

// Can run more than once on the same bone: each old part is released before its replacement is
// made. Whatever was set on the old tween, displays or definition is lost.
void CCBone::makeParts() {
    CC_SAFE_RELEASE_NULL(m_pTweenData);
    m_pTweenData = new CCFrameData();
    // The new frame data has not been merged with a definition yet.
    m_bTweenValuesCombined = false;

    CC_SAFE_RELEASE_NULL(m_pTween);
    m_pTween = new CCTween();
    m_pTween->init(this);

    if (m_pDisplayManager) {
        m_pDisplayManager->detachBone();
    }
    CC_SAFE_RELEASE_NULL(m_pDisplayManager);
    m_pDisplayManager = new CCDisplayManager();
    m_pDisplayManager->init(this);

    CC_SAFE_RELEASE_NULL(m_pWorldInfo);
    m_pWorldInfo = new CCBaseData();

    CC_SAFE_RELEASE_NULL(m_pBoneData);
    m_pBoneData = new CCBoneData();
    m_pBoneData->init();
}

// Null leaves the present definition in place, so the bone is not left without one. Passing the
// same definition again skips the reference counting but still copies its name and z order and
// rebuilds the display list.
void CCBone::setBoneDefinition(CCBoneData* boneData) {
    if (!boneData) {
        return;
    }
    if (boneData != m_pBoneData) {
        boneData->retain();
        CC_SAFE_RELEASE(m_pBoneData);
        m_pBoneData = boneData;
    }
    m_strName = m_pBoneData->name;
    // Stored without reordering: the armature orders its children when it adds the bone.
    m_nZOrder = m_pBoneData->zOrder;
    m_pDisplayManager->buildDisplayList(m_pBoneData);
}

// The data version and the armature's parent bone are copied as they stand at this call, so the
// armature needs its data and parent bone first. Without armature data the version is 0, which
// selects absolute tween values. A null armature clears the parent-bone copy but leaves the
// version as it was.
void CCBone::setArmature(CCArmature* armature) {
    m_pArmature = armature;
    if (armature) {
        m_pTween->setAnimation(armature->getAnimation());
        m_fDataVersion = armature->getArmatureData() ? armature->getArmatureData()->dataVersion : 0.0f;
        m_pArmatureParentBone = armature->getParentBone();
        // Skins take their atlases from the (new) owner.
        m_pDisplayManager->rebindSkins();
    } else {
        m_pArmatureParentBone = nullptr;
    }
}

void CCBone::setChildArmature(CCArmature* armature) {
    if (armature == m_pChildArmature) {
        return;
    }
    // The link back to this bone is cleared while the reference held here still keeps the armature
    // alive.
    if (!armature && m_pChildArmature) {
        m_pChildArmature->setParentBone(nullptr);
    }
    CC_SAFE_RETAIN(armature);
    CC_SAFE_RELEASE(m_pChildArmature);
    m_pChildArmature = armature;
}

// Null is refused because the other methods use the manager without checking it.
void CCBone::setDisplayManager(CCDisplayManager* manager) {
    if (manager == m_pDisplayManager || !manager) {
        return;
    }
    manager->retain();
    CC_SAFE_RELEASE(m_pDisplayManager);
    m_pDisplayManager = manager;
}

// The flag is raised only by a real change; setting the same pair again leaves it alone, and
// setBlendChanged lowers it.
void CCBone::setBlendFunc(const ccBlendFunc& blendFunc) {
    if (m_sBlendFunc.src != blendFunc.src || m_sBlendFunc.dst != blendFunc.dst) {
        m_sBlendFunc = blendFunc;
        m_bBlendDirty = true;
    }
}

// Null when no display is shown or the shown one has no collider, so callers must check before
// walking the result.
CCArray* CCBone::getColliderBodies() {
    CCDecorativeDisplay* display = m_pDisplayManager->getCurrentDisplay();
    if (!display || !display->getCollider()) {
        return nullptr;
    }
    return display->getCollider()->getBodyList();
}

// Each bone of the subtree before its child bones, each clean again once its subtree is done (children
// read their parent's flag): as a recursion would, with a list of its own instead of the stack.
void CCBone::update(float dt) {
    updateSelf(dt);
    // A bone without children needs no walk, which spares the vector for the many leaves of a
    // skeleton.
    if (!m_pChildBones || m_pChildBones->count() == 0) {
        m_bBoneTransformDirty = false;
        return;
    }
    struct Step {
        CCBone* bone;
        unsigned int next;
    };
    std::vector<Step> path{{this, 0}};
    while (!path.empty()) {
        Step& step = path.back();
        CCArray* children = step.bone->m_pChildBones;
        if (children && step.next < children->count()) {
            // The index advances before the push below, since growing the vector may move its
            // elements and leave the step reference dangling.
            CCBone* child = static_cast<CCBone*>(children->objectAtIndex(step.next++));
            child->updateSelf(dt);
            path.push_back({child, 0});
        } else {
            step.bone->m_bBoneTransformDirty = false;
            path.pop_back();
        }
    }
}

// Leaves the dirty flag set for the child bones to read; update lowers it after the subtree. The
// display is refreshed even when the bone is clean, since its own content may need the elapsed
// time.
void CCBone::updateSelf(float dt) {
    if (m_pParentBone && m_pParentBone->isTransformDirty()) {
        m_bBoneTransformDirty = true;
    }
    if (!m_bBoneTransformDirty && m_pArmatureParentBone) {
        m_bBoneTransformDirty = m_pArmatureParentBone->isTransformDirty();
    }

    if (m_bBoneTransformDirty) {
        // The merge is done in place on the tween values, so the flag must stop a second dirty
        // update from adding the definition again. With a definition scale of 1.5 and a frame
        // scale of 1, the sum 2.5 less 1 gives 1.5.
        if (m_fDataVersion >= 0.3f && !m_bTweenValuesCombined) {
            // Frames are relative to the definition; a frame scale of 1 means the definition's scale.
            CCBoneTransformMath::addData(m_pTweenData, m_pBoneData);
            m_pTweenData->scaleX -= 1.0f;
            m_pTweenData->scaleY -= 1.0f;
            m_bTweenValuesCombined = true;
        }

        // Node skew and rotation are added to the radians unconverted, as the editor's files expect.
        m_pWorldInfo->x = m_pTweenData->x + m_obPosition.x;
        m_pWorldInfo->y = m_pTweenData->y + m_obPosition.y;
        m_pWorldInfo->scaleX = m_pTweenData->scaleX * m_fScaleX;
        m_pWorldInfo->scaleY = m_pTweenData->scaleY * m_fScaleY;
        m_pWorldInfo->skewX = m_pTweenData->skewX + m_fSkewX + m_fRotationX;
        m_pWorldInfo->skewY = m_pTweenData->skewY + m_fSkewY - m_fRotationY;

        // The parent's world values must already be current, which the parent-first order of
        // update provides. A top bone of a nested armature takes the bone that carries the
        // armature as its parent instead.
        if (m_pParentBone) {
            applyParentWorldInfo(m_pParentBone);
        } else if (m_pArmatureParentBone) {
            applyParentWorldInfo(m_pArmatureParentBone);
        }
        CCBoneTransformMath::dataToMatrix(m_pWorldInfo, m_tWorldTransform);
        if (m_pArmatureParentBone && m_pArmature) {
            m_tWorldTransform =
                CCAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToParentTransform());
        }
    }

    const bool armatureMoved = m_pArmature && m_pArmature->getArmatureTransformDirty();
    CCBoneDisplayFactory::refresh(this, dt, m_bBoneTransformDirty || armatureMoved);
}

// Turns and scales the offset by the parent's matrix, then adds the parent's position. With the
// parent at (10, 5) and a matrix of a = 0, b = 1, c = -1, d = 0, an offset of (3, 0) ends at (10,
// 8). Scales multiply and skews add up.
void CCBone::applyParentWorldInfo(CCBone* parent) {
    const CCAffineTransform& m = parent->m_tWorldTransform;
    const CCBaseData* p = parent->m_pWorldInfo;
    // Both coordinates are copied first, because the new y still needs the old x.
    const float x = m_pWorldInfo->x;
    const float y = m_pWorldInfo->y;
    m_pWorldInfo->x = p->x + m.a * x + m.c * y;
    m_pWorldInfo->y = p->y + m.b * x + m.d * y;
    m_pWorldInfo->scaleX *= p->scaleX;
    m_pWorldInfo->scaleY *= p->scaleY;
    m_pWorldInfo->skewX += p->skewX;
    m_pWorldInfo->skewY += p->skewY;
}

// Displays that take no colour, and a bone showing nothing, fail the cast and are skipped.
void CCBone::updateColor() {
    CCNode* display = m_pDisplayManager->getDisplayRenderNode();
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(display);
    if (!rgba) {
        return;
    }
    const ccColor3B color = {clampedChannel(m_tDisplayedColor.r, m_pTweenData->r),
                             clampedChannel(m_tDisplayedColor.g, m_pTweenData->g),
                             clampedChannel(m_tDisplayedColor.b, m_pTweenData->b)};
    rgba->setColor(color);
    rgba->setOpacity(clampedChannel(m_cDisplayedOpacity, m_pTweenData->a));
}

void CCBone::setColor(const ccColor3B& color) {
    CCNodeRGBA::setColor(color);
    updateColor();
}

// The bone's own colour goes back to white first, so that an earlier setColor does not tint what
// is passed down.
void CCBone::updateDisplayedColor(const ccColor3B& parentColor) {
    m_tRealColor = ccWHITE;
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void CCBone::setOpacity(GLubyte opacity) {
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCBone::updateDisplayedOpacity(GLubyte parentOpacity) {
    m_cRealOpacity = 255;
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

// From version 0.3 the frame's order is an offset: 3 in the definition and 2 in the frame give 5.
// Older data carries the final order in the frame, here 2.
void CCBone::updateZOrder() {
    if (m_fDataVersion >= 0.3f) {
        setZOrder(m_pBoneData->zOrder + m_pTweenData->zOrder);
    } else {
        setZOrder(m_pTweenData->zOrder);
    }
}

void CCBone::setZOrder(int zOrder) {
    if (m_nZOrder != zOrder) {
        CCNode::setZOrder(zOrder);
    }
}

// Without an armature the result is the bone's own matrix alone.
CCAffineTransform CCBone::nodeToWorldTransform() {
    if (!m_pArmature) {
        return m_tWorldTransform;
    }
    return CCAffineTransformConcat(m_tWorldTransform, m_pArmature->nodeToWorldTransform());
}

// Adding a bone that is already listed changes nothing, its parent link included.
void CCBone::addChildBone(CCBone* child) {
    if (!child || child == this || child->leadsTo(this)) {
        return; // a loop of bones would be updated and removed without end
    }
    if (!m_pChildBones) {
        m_pChildBones = CCArray::createWithCapacity(4);
        m_pChildBones->retain();
    }
    if (!m_pChildBones->containsObject(child)) {
        m_pChildBones->addObject(child);
        child->setParentBone(this);
    }
}

// Searches with a list of its own, so depth costs no stack, and the seen set expands a bone
// reached by two ways once.
bool CCBone::leadsTo(const CCBone* bone) const {
    if (!m_pChildBones || m_pChildBones->count() == 0)
        return false;
    std::vector<const CCBone*> open{this};
    std::unordered_set<const CCBone*> seen{this};
    while (!open.empty()) {
        const CCBone* next = open.back();
        open.pop_back();
        CCObject* object = nullptr;
        CCARRAY_FOREACH(next->m_pChildBones, object) {
            const CCBone* child = static_cast<const CCBone*>(object);
            if (child == bone)
                return true;
            if (seen.insert(child).second)
                open.push_back(child);
        }
    }
    return false;
}

void CCBone::removeChildBone(CCBone* child, bool recursion) {
    if (!m_pChildBones || !child || !m_pChildBones->containsObject(child)) {
        return;
    }
    // This link and, when recursive, every link below it, parents' links first; undone from the last,
    // so that each bone leaves its parent after its own children left it. The array keeps the bones
    // alive meanwhile; a bone listed under two parents is walked once.
    std::vector<std::pair<CCBone*, CCBone*>> links{{this, child}};
    std::unordered_set<CCBone*> walked{child};
    CCArray* held = CCArray::create();
    held->addObject(child);
    // The list grows while it is walked, hence the index and the copied bone pointer. Collecting
    // before unlinking also keeps the child arrays unchanged during the loops over them.
    for (size_t i = 0; recursion && i < links.size(); ++i) {
        CCBone* bone = links[i].second;
        CCObject* object = nullptr;
        CCARRAY_FOREACH(bone->m_pChildBones, object) {
            CCBone* grandChild = static_cast<CCBone*>(object);
            if (!walked.insert(grandChild).second)
                continue;
            links.emplace_back(bone, grandChild);
            held->addObject(grandChild);
        }
    }
    // For this bone over A over B, the links are (this, A) and (A, B); B leaves A first, then A
    // leaves this bone. Without recursion only the first link exists and A keeps B.
    for (size_t i = links.size(); i-- > 0;) {
        CCBone* parent = links[i].first;
        CCBone* bone = links[i].second;
        bone->setParentBone(nullptr);
        bone->getDisplayManager()->setCurrentDisplay(nullptr);
        if (parent->m_pChildBones)
            parent->m_pChildBones->removeObject(bone);
    }
}

// Undoes the link in the bone tree only; the bone stays a node child of its armature. A top bone
// has no parent bone and is left as it is.
void CCBone::removeFromParent(bool recursion) {
    if (m_pParentBone) {
        m_pParentBone->removeChildBone(this, recursion);
    }
}

CCNode* CCBone::getDisplayRenderNode() {
    return m_pDisplayManager->getDisplayRenderNode();
}

int CCBone::getDisplayRenderNodeType() {
    return m_pDisplayManager->getDisplayRenderNodeType();
}

void CCBone::addDisplay(CCDisplayData* displayData, int index) {
    m_pDisplayManager->addDisplay(displayData, index);
}

void CCBone::addDisplay(CCNode* display, int index) {
    m_pDisplayManager->addDisplay(display, index);
}

void CCBone::removeDisplay(int index) {
    m_pDisplayManager->removeDisplay(index);
}

void CCBone::changeDisplayWithIndex(int index, bool force) {
    m_pDisplayManager->changeDisplayWithIndex(index, force);
}

} // namespace extension
} // namespace engine
