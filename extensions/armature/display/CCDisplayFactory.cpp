/*
 * Builds the node for each kind of bone display from its description and keeps the shown one in
 * step with its bone. A description is first copied into the entry, then its type selects the
 * skin, armature or particle builder, which stores the resulting node back in the entry. Once per
 * update, refresh moves or advances the current node and afterwards carries its collider along. A
 * bone may be null while building, but refresh needs one.
 */
#include "armature/display/CCDisplayFactory.h"

#include "armature/CCArmature.h"
#include "armature/CCBone.h"
#include "armature/display/CCDecorativeDisplay.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/display/CCSkin.h"
#include "armature/physics/CCColliderDetector.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "armature/utils/CCBoneTransformMath.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCCommon.h"

namespace engine {
namespace extension {

// Cuts at the last dot only: "head.png" gives "head", "a.b.png" gives "a.b", and a name without a
// dot comes back whole.
std::string armatureTextureName(const std::string& displayName) {
    const size_t dot = displayName.find_last_of('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}

void CCBoneDisplayFactory::addFromData(CCBone* bone, CCDecorativeDisplay* entry, CCDisplayData* displayData) {
    if (!displayData) {
        return;
    }
    // The entry gets its own copy, so later changes to it leave the loaded data alone. The class
    // must match the type, because createSkin casts the description back without a check. An
    // unknown type returns before the entry is touched.
    CCDisplayData* copy = nullptr;
    switch (displayData->displayType) {
    case CS_DISPLAY_SPRITE:
        copy = new CCSpriteDisplayData();
        break;
    case CS_DISPLAY_ARMATURE:
        copy = new CCArmatureDisplayData();
        break;
    case CS_DISPLAY_PARTICLE:
        copy = new CCParticleDisplayData();
        break;
    default:
        return;
    }
    // The call is virtual, so a sprite's skinData is copied along with its name and type.
    copy->copy(displayData);
    entry->setDisplayInfo(copy);
    // The entry holds its own reference by now.
    copy->release();
    createNode(bone, entry);
}

void CCBoneDisplayFactory::createNode(CCBone* bone, CCDecorativeDisplay* entry) {
    CCDisplayData* data = entry->getDisplayInfo();
    // An entry without a description is treated as CS_DISPLAY_MAX and builds nothing.
    switch (data ? data->displayType : CS_DISPLAY_MAX) {
    case CS_DISPLAY_SPRITE:
        createSkin(bone, entry);
        break;
    case CS_DISPLAY_ARMATURE:
        createArmature(bone, entry);
        break;
    case CS_DISPLAY_PARTICLE:
        createParticles(bone, entry);
        break;
    default:
        break;
    }
}

void CCBoneDisplayFactory::createSkin(CCBone* bone, CCDecorativeDisplay* entry) {
    CCSpriteDisplayData* data = static_cast<CCSpriteDisplayData*>(entry->getDisplayInfo());
    const std::string textureName = armatureTextureName(data->displayName);
    // Frames are looked up with a .png ending whatever the data says, so "head.psd" asks for
    // "head.png". An empty name gives a skin without a frame.
    CCSkin* skin = textureName.empty() ? CCSkin::create()
                                       : CCSkin::createWithSpriteFrameName((textureName + ".png").c_str());
    entry->setDisplayNode(skin);
    if (!skin) {
        return;
    }
    skin->setBone(bone);
    prepareSkin(bone, entry, data->displayName, skin);
    // A manager whose bone is gone (or never was) still keeps its displays.
    if (CCArmature* armature = bone ? bone->getArmature() : nullptr) {
        CCArmatureData* armatureData = armature->getArmatureData();
        // Data from version 0.3 on carries an offset for each skin; for older data, including the
        // default 0.1, the bone's own definition serves as the offset.
        if (armatureData && armatureData->dataVersion >= 0.3f) {
            skin->setSkinData(data->skinData);
        } else {
            skin->setSkinData(*bone->getBoneDefinition());
        }
    }
}

void CCBoneDisplayFactory::prepareSkin(CCBone* bone, CCDecorativeDisplay* entry,
                                       const std::string& displayName, CCSkin* skin) {
    const std::string textureName = armatureTextureName(displayName);
    CCTextureData* textureData =
        CCArmatureDataManager::sharedArmatureDataManager()->getTextureData(textureName.c_str());
    // Without texture data the skin keeps its present anchor and the entry gets no collider.
    if (!textureData) {
        return;
    }
    skin->setAnchorPoint(ccp(textureData->pivotX, textureData->pivotY));
    if (textureData->contourDataList.count() > 0) {
        CCColliderDetector* detector = CCColliderDetector::create(bone);
        detector->addContours(&textureData->contourDataList);
        entry->setCollider(detector);
    }
}

void CCBoneDisplayFactory::createArmature(CCBone* bone, CCDecorativeDisplay* entry) {
    const std::string& name = entry->getDisplayInfo()->displayName;
    // An armature that shows itself, directly or through others, would be built for ever.
    int depth = 0;
    // Climbs from the bone's armature through each parent bone. If "hero" shows "sword" and
    // "sword" shows "hero", the inner "hero" meets its own name on the way up and is refused. The
    // depth limit also ends chains whose names all differ.
    for (CCArmature* owner = bone ? bone->getArmature() : nullptr; owner;
         owner = owner->getParentBone() ? owner->getParentBone()->getArmature() : nullptr) {
        if (owner->getName() == name || ++depth > kMaxArmatureNesting) {
            CCLog("armature display %s refused: it would contain itself", name.c_str());
            entry->setDisplayNode(nullptr);
            return;
        }
    }
    entry->setDisplayNode(CCArmature::create(name.c_str(), bone));
}

void CCBoneDisplayFactory::createParticles(CCBone* bone, CCDecorativeDisplay* entry) {
    const std::string& path = entry->getDisplayInfo()->displayName;
    // Paths from files were confined to the file's folders by the reader; an empty one was refused.
    CCParticleSystemQuad* system = path.empty() ? nullptr : CCParticleSystemQuad::create(path.c_str());
    if (system) {
        // The system is not added as a child: setParent only gives it the armature as parent, and
        // the entry's reference keeps it alive.
        system->removeFromParent();
        if (bone && bone->getArmature()) {
            system->setParent(bone->getArmature());
        }
    }
    // A failed or empty path stores null, which also drops any earlier node.
    entry->setDisplayNode(system);
}

// Skins and colliders are recomputed only when the transform changed, while nested armatures and
// particles advance by dt on every call.
void CCBoneDisplayFactory::refresh(CCBone* bone, float dt, bool transformChanged) {
    CCDisplayManager* displays = bone->getDisplayManager();
    CCNode* node = displays->getDisplayRenderNode();
    if (!node) {
        return;
    }
    switch (displays->getDisplayRenderNodeType()) {
    case CS_DISPLAY_SPRITE:
        if (transformChanged) {
            if (CCSkin* skin = dynamic_cast<CCSkin*>(node)) {
                skin->updateArmatureTransform();
            }
        }
        break;
    case CS_DISPLAY_ARMATURE:
        if (CCArmature* armature = dynamic_cast<CCArmature*>(node)) {
            armature->sortAllChildren();
            armature->update(dt);
        }
        break;
    case CS_DISPLAY_PARTICLE: {
        CCBaseData values;
        // Takes the bone's matrix apart and passes on its position and scales only.
        CCBoneTransformMath::matrixToData(bone->nodeToArmatureTransform(), &values);
        node->setPosition(ccp(values.x, values.y));
        node->setScaleX(values.scaleX);
        node->setScaleY(values.scaleY);
        node->update(dt);
        break;
    }
    default:
        // Other nodes take the bone's whole matrix on top of their own transform.
        node->setAdditionalTransform(bone->nodeToArmatureTransform());
        break;
    }

    // Comes after the switch, because the collider is placed from the node transform just updated
    // there.
    CCDecorativeDisplay* current = displays->getCurrentDisplay();
    if (transformChanged && current && current->getCollider()) {
        CCAffineTransform t = node->nodeToParentTransform();
        // Contours are measured from the anchor, not the node's corner, so the translation is
        // replaced by where the anchor lands. With no rotation or scale, an anchor at (10, 20) and
        // a translation of (5, 5) give (15, 25).
        const CCPoint anchor = CCPointApplyAffineTransform(node->getAnchorPointInPoints(), t);
        t.tx = anchor.x;
        t.ty = anchor.y;
        if (CCArmature* armature = bone->getArmature()) {
            // The node's transform applies first and the armature's second, which takes the
            // contours into the space of the armature's parent.
            t = CCAffineTransformConcat(t, armature->nodeToParentTransform());
        }
        current->getCollider()->transformContours(t);
    }
}

} // namespace extension
} // namespace engine
