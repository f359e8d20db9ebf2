/*
 * Builds a bone's list of display entries and swaps which of them is shown. A change of display
 * goes through setCurrentDisplay, which moves collider tracking from the old entry to the new one,
 * trades the held node and gives the new node the bone's colour, opacity and visibility. The
 * index, the current entry and the held node describe one choice, so code that touches one has to
 * keep the others in step. The bone pointer is weak and may be null, hence the checks around it.
 * When the bone or the armature goes, detachBone and forgetParent cut the pointers that display
 * nodes still keep to them.
 */
#include "armature/display/CCDisplayManager.h"

#include "armature/CCArmature.h"
#include "armature/CCBone.h"
#include "armature/display/CCDecorativeDisplay.h"
#include "armature/display/CCDisplayFactory.h"
#include "armature/display/CCSkin.h"
#include "armature/physics/CCColliderDetector.h"
#include "particle_nodes/CCParticleSystemQuad.h"

namespace engine {
namespace extension {

CCDisplayManager* CCDisplayManager::create(CCBone* bone) {
    CCDisplayManager* manager = new CCDisplayManager();
    // The bone is set before the list is built, because buildDisplayList passes m_pBone to the
    // factory for each entry.
    manager->init(bone);
    if (bone) {
        manager->buildDisplayList(bone->getBoneDefinition());
    }
    manager->autorelease();
    return manager;
}

CCDisplayManager::CCDisplayManager() = default;

CCDisplayManager::~CCDisplayManager() {
    CC_SAFE_RELEASE_NULL(m_pDecoDisplayList);
    // The manager has its own reference to the shown node, so the node survives the release of the
    // list above and can still be taken out of its parent here.
    if (m_pDisplayRenderNode) {
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        CC_SAFE_RELEASE_NULL(m_pDisplayRenderNode);
    }
}

bool CCDisplayManager::init(CCBone* bone) {
    m_pBone = bone;
    return true;
}

void CCDisplayManager::buildDisplayList(CCBoneData* boneData) {
    CC_SAFE_RELEASE_NULL(m_pDecoDisplayList);
    m_pDecoDisplayList = CCArray::create();
    // CCArray::create returns an autoreleased array; without this retain the list would die when
    // the pool drains.
    m_pDecoDisplayList->retain();
    // Null bone data leaves an empty list rather than a null one.
    if (!boneData) {
        return;
    }
    CCObject* object = nullptr;
    CCARRAY_FOREACH(&boneData->displayDataList, object) {
        CCDecorativeDisplay* entry = CCDecorativeDisplay::create();
        entry->setDisplayInfo(static_cast<CCDisplayData*>(object));
        CCBoneDisplayFactory::createNode(m_pBone, entry);
        m_pDecoDisplayList->addObject(entry);
    }
}

CCDecorativeDisplay* CCDisplayManager::getDisplayAt(int index) {
    if (!m_pDecoDisplayList || index < 0 || index >= static_cast<int>(m_pDecoDisplayList->count())) {
        return nullptr;
    }
    return static_cast<CCDecorativeDisplay*>(
        m_pDecoDisplayList->objectAtIndex(static_cast<unsigned int>(index)));
}

namespace {

// The entry at the index, or a new one appended.
CCDecorativeDisplay* entryFor(CCArray*& list, int index) {
    if (!list) {
        list = CCArray::create();
        list->retain();
    }
    if (index >= 0 && index < static_cast<int>(list->count())) {
        return static_cast<CCDecorativeDisplay*>(list->objectAtIndex(static_cast<unsigned int>(index)));
    }
    CCDecorativeDisplay* entry = CCDecorativeDisplay::create();
    list->addObject(entry);
    return entry;
}

} // namespace

// Shows an entry again after its contents were replaced. changeDisplayWithIndex does nothing when
// the index is already current, so the index is first set to -1 to get past that test. An entry
// that is not the shown one is left for later. As a side effect the force flag is cleared.
void CCDisplayManager::showEntry(int index) {
    if (index == m_iDisplayIndex) {
        m_iDisplayIndex = -1;
        changeDisplayWithIndex(index, false);
    }
}

void CCDisplayManager::addDisplay(CCDisplayData* displayData, int index) {
    CCDecorativeDisplay* entry = entryFor(m_pDecoDisplayList, index);
    CCBoneDisplayFactory::addFromData(m_pBone, entry, displayData);
    showEntry(index);
}

void CCDisplayManager::addDisplay(CCNode* display, int index) {
    CCDecorativeDisplay* entry = entryFor(m_pDecoDisplayList, index);
    CCDisplayData* displayData = nullptr;

    if (CCSkin* skin = dynamic_cast<CCSkin*>(display)) {
        // The bone comes first: setSkinData below places the skin at once and needs the bone's
        // transform for it.
        skin->setBone(m_pBone);
        CCSpriteDisplayData* spriteData = new CCSpriteDisplayData();
        spriteData->autorelease();
        spriteData->displayName = skin->getDisplayName();
        displayData = spriteData;
        CCBoneDisplayFactory::prepareSkin(m_pBone, entry, skin->getDisplayName(), skin);

        // The skin keeps the offset of the sprite display it replaces, or of the nearest one before it.
        CCSpriteDisplayData* source = dynamic_cast<CCSpriteDisplayData*>(entry->getDisplayInfo());
        for (int i = static_cast<int>(m_pDecoDisplayList->count()) - 2; !source && i >= 0; --i) {
            CCDecorativeDisplay* earlier = getDisplayAt(i);
            source = earlier ? dynamic_cast<CCSpriteDisplayData*>(earlier->getDisplayInfo()) : nullptr;
        }
        // The offset goes to the skin, which uses it now, and to the new display info, where a
        // later skin can find it in turn. The source may be this entry's old info, so it has to be
        // read before setDisplayInfo replaces it.
        if (source) {
            skin->setSkinData(source->skinData);
            spriteData->skinData.copy(&source->skinData);
        } else {
            skin->setSkinData(CCBaseData());
        }
    } else if (CCParticleSystemQuad* particles = dynamic_cast<CCParticleSystemQuad*>(display)) {
        displayData = new CCParticleDisplayData();
        displayData->autorelease();
        // The system leaves its old parent and then only points at the armature. setParent does
        // not put it among the armature's children, so the armature will not clear this pointer
        // for it; forgetParent does.
        particles->removeFromParent();
        if (m_pBone && m_pBone->getArmature()) {
            particles->setParent(m_pBone->getArmature());
        }
    } else if (CCArmature* armature = dynamic_cast<CCArmature*>(display)) {
        displayData = new CCArmatureDisplayData();
        displayData->autorelease();
        displayData->displayName = armature->getName();
        armature->setParentBone(m_pBone);
    } else {
        displayData = new CCDisplayData();
        displayData->autorelease();
    }

    // Node and info are both in place before showEntry, because setCurrentDisplay reads the two
    // from the entry.
    entry->setDisplayNode(display);
    entry->setDisplayInfo(displayData);
    showEntry(index);
}

void CCDisplayManager::removeDisplay(int index) {
    if (!m_pDecoDisplayList || index < 0 || index >= static_cast<int>(m_pDecoDisplayList->count())) {
        return;
    }
    // The shown entry is let go before it leaves the list, since setCurrentDisplay still has to
    // reach its collider to stop the tracking. Removing an earlier entry shifts the rest: with 2
    // shown, removing 0 makes the shown index 1, which is the same entry as before.
    if (index == m_iDisplayIndex) {
        setCurrentDisplay(nullptr);
        m_iDisplayIndex = -1;
    } else if (index < m_iDisplayIndex) {
        // The shown entry moves down one place.
        --m_iDisplayIndex;
    }
    m_pDecoDisplayList->removeObjectAtIndex(static_cast<unsigned int>(index));
}

void CCDisplayManager::changeDisplayWithIndex(int index, bool force) {
    // Stored ahead of the early returns, so a call with the current index, or one past the end,
    // still changes the force flag.
    m_bForceChangeDisplay = force;
    if (index == m_iDisplayIndex) {
        return;
    }
    const int count = m_pDecoDisplayList ? static_cast<int>(m_pDecoDisplayList->count()) : 0;
    if (index >= count) {
        return;
    }
    m_iDisplayIndex = index;
    // Any negative index is stored as -1, the one value that stands for nothing shown.
    if (index < 0) {
        m_iDisplayIndex = -1;
        if (m_pDisplayRenderNode) {
            m_pDisplayRenderNode->removeFromParentAndCleanup(true);
            setCurrentDisplay(nullptr);
        }
        return;
    }
    setCurrentDisplay(getDisplayAt(index));
}

// Swaps the held node in a fixed order: tracking moves over, the new node is retained, the old one
// is detached and released, and then the new one is prepared according to its class. Null, or an
// entry without a node, leaves nothing shown and the type at CS_DISPLAY_MAX. Tracking is turned
// off before it is turned on, so showing the same entry again leaves it on.
void CCDisplayManager::setCurrentDisplay(CCDecorativeDisplay* display) {
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getCollider()) {
        m_pCurrentDecoDisplay->getCollider()->setTracking(false);
    }
    m_pCurrentDecoDisplay = display;
    if (m_pCurrentDecoDisplay && m_pCurrentDecoDisplay->getCollider()) {
        m_pCurrentDecoDisplay->getCollider()->setTracking(true);
    }

    CCNode* node = display ? display->getDisplayNode() : nullptr;
    // Held before the old one goes: the two may be the same node.
    CC_SAFE_RETAIN(node);
    if (m_pDisplayRenderNode) {
        // The bone must drop its child armature before the node is released, or it would go on
        // referring to a display that is no longer shown.
        if (dynamic_cast<CCArmature*>(m_pDisplayRenderNode) && m_pBone) {
            m_pBone->setChildArmature(nullptr);
        }
        m_pDisplayRenderNode->removeFromParentAndCleanup(true);
        m_pDisplayRenderNode->release();
    }
    m_pDisplayRenderNode = node;

    if (!node) {
        m_eDisplayType = CS_DISPLAY_MAX;
        return;
    }
    if (CCArmature* armature = dynamic_cast<CCArmature*>(node)) {
        if (m_pBone) {
            m_pBone->setChildArmature(armature);
        }
    } else if (CCParticleSystemQuad* particles = dynamic_cast<CCParticleSystemQuad*>(node)) {
        // The same node is reused each time the entry is shown, so the system is restarted rather
        // than resumed where it stopped.
        particles->resetSystem();
    } else if (CCSkin* skin = dynamic_cast<CCSkin*>(node)) {
        // Placed now: a still bone would otherwise show it where it was made.
        skin->updateArmatureTransform();
    }
    if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(node)) {
        // A node that was hidden has missed the bone's colour changes, so it takes the current
        // displayed values now.
        if (m_pBone) {
            rgba->setColor(m_pBone->getDisplayedColor());
            rgba->setOpacity(m_pBone->getDisplayedOpacity());
        }
    }
    node->setVisible(m_bVisible);
    // A node was found, so display cannot be null at this point; only its info needs the check.
    m_eDisplayType = display->getDisplayInfo() ? display->getDisplayInfo()->displayType : CS_DISPLAY_MAX;
}

// Without a shown node the call is ignored and m_bVisible keeps its value, which the next node
// shown will receive.
void CCDisplayManager::setVisible(bool visible) {
    if (!m_pDisplayRenderNode) {
        return;
    }
    m_bVisible = visible;
    m_pDisplayRenderNode->setVisible(visible);
}

bool CCDisplayManager::containPoint(const CCPoint& point) {
    if (!m_bVisible || m_iDisplayIndex < 0 || m_eDisplayType != CS_DISPLAY_SPRITE || !m_pDisplayRenderNode) {
        return false;
    }
    // The test looks at the display's child of tag 0; a skin of its own has none, and then nothing is hit.
    CCNode* target = m_pDisplayRenderNode->getChildByTag(0);
    if (!target) {
        return false;
    }
    // The point is brought into the child's own space, so rotation and scale need no handling in
    // the comparison. The edges count as inside: for a size of 100 by 50, (100, 50) hits and
    // (100.5, 10) does not.
    const CCPoint local = target->convertToNodeSpace(point);
    const CCSize& size = target->getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

bool CCDisplayManager::containPoint(float x, float y) {
    return containPoint(ccp(x, y));
}

CCSize CCDisplayManager::getContentSize() {
    return m_pDisplayRenderNode ? m_pDisplayRenderNode->getContentSize() : CCSizeZero;
}

CCRect CCDisplayManager::getBoundingBox() {
    return m_pDisplayRenderNode ? m_pDisplayRenderNode->boundingBox() : CCRectZero;
}

CCPoint CCDisplayManager::getAnchorPoint() {
    return m_pDisplayRenderNode ? m_pDisplayRenderNode->getAnchorPoint() : CCPointZero;
}

CCPoint CCDisplayManager::getAnchorPointInPoints() {
    return m_pDisplayRenderNode ? m_pDisplayRenderNode->getAnchorPointInPoints() : CCPointZero;
}

// Goes through all entries, not just the shown one, so a hidden skin already has the right atlas
// when its turn comes.
void CCDisplayManager::rebindSkins() {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pDecoDisplayList, object) {
        if (CCSkin* skin =
                dynamic_cast<CCSkin*>(static_cast<CCDecorativeDisplay*>(object)->getDisplayNode())) {
            skin->setBone(m_pBone);
        }
    }
}

void CCDisplayManager::detachBone() {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pDecoDisplayList, object) {
        CCNode* node = static_cast<CCDecorativeDisplay*>(object)->getDisplayNode();
        if (CCSkin* skin = dynamic_cast<CCSkin*>(node)) {
            skin->setBone(nullptr);
        } else if (CCArmature* armature = dynamic_cast<CCArmature*>(node)) {
            // The armature may have been given to another bone since; that link is not this
            // manager's to cut.
            if (armature->getParentBone() == m_pBone) {
                armature->setParentBone(nullptr);
            }
        }
    }
    // Cleared last, because the comparison in the loop needs it.
    m_pBone = nullptr;
}

void CCDisplayManager::forgetParent(CCNode* parent) {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pDecoDisplayList, object) {
        CCNode* node = static_cast<CCDecorativeDisplay*>(object)->getDisplayNode();
        if (node && node->getParent() == parent) {
            node->setParent(nullptr);
        }
    }
    // The held node is checked on its own, since it can outlive its entry, for instance after
    // buildDisplayList has replaced the list.
    if (m_pDisplayRenderNode && m_pDisplayRenderNode->getParent() == parent) {
        m_pDisplayRenderNode->setParent(nullptr);
    }
}

} // namespace extension
} // namespace engine
