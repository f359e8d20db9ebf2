#ifndef EXTENSIONS_ARMATURE_CCBONE_H
#define EXTENSIONS_ARMATURE_CCBONE_H

#include <string>

#include "armature/datas/CCDatas.h"
#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {
namespace extension {

class CCArmature;
class CCDisplayManager;
class CCTween;

// One bone of an armature: its definition, the values its tween writes each frame, its transform in the
// armature's space, its displays and child bones. The armature is the scene-graph parent of every bone;
// the bone tree lives in the parent links and child-bone lists.
class CCBone : public CCNodeRGBA {
public:
    static CCBone* create();
    static CCBone* create(const char* name);
    CCBone();
    ~CCBone() override;

    bool init() override { return init(nullptr); }
    virtual bool init(const char* name);
    virtual void setTransformDirty(bool dirty) { m_bBoneTransformDirty = dirty; }
    virtual bool isTransformDirty() { return m_bBoneTransformDirty; }
    virtual void setBlendFunc(const ccBlendFunc& blendFunc);
    virtual ccBlendFunc getBlendFunc() { return m_sBlendFunc; }
    virtual void setBlendChanged(bool changed) { m_bBlendDirty = changed; }
    virtual bool isBlendChanged() { return m_bBlendDirty; }
    virtual CCAffineTransform nodeToArmatureTransform() { return m_tWorldTransform; }
    virtual CCArray* getColliderBodies();
    virtual CCBoneData* getBoneDefinition() { return m_pBoneData; }
    virtual void setBoneDefinition(CCBoneData* boneData);
    virtual CCArmature* getArmature() { return m_pArmature; }
    virtual void setArmature(CCArmature* armature);
    virtual CCArmature* getChildArmature() { return m_pChildArmature; }
    virtual void setChildArmature(CCArmature* armature);
    virtual CCDisplayManager* getDisplayManager() const { return m_pDisplayManager; }
    virtual void setDisplayManager(CCDisplayManager* manager);
    virtual bool getIgnoreMovementBoneData() { return m_bIgnoreMovementBoneData; }
    virtual void setIgnoreMovementBoneData(bool ignore) { m_bIgnoreMovementBoneData = ignore; }
    virtual void applyParentWorldInfo(CCBone* parent);
    virtual CCFrameData* getTweenValues() { return m_pTweenData; }
    virtual std::string getName() const { return m_strName; }
    virtual void setName(const std::string& name) { m_strName = name; }
    virtual CCBaseData* getWorldInfo() const { return m_pWorldInfo; }

    void update(float dt) override;
    void setZOrder(int zOrder) override;
    CCAffineTransform nodeToWorldTransform() override;
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;

    // The shown display takes the bone's displayed colour times the animated frame colour.
    void updateColor();
    void updateZOrder();
    // Refuses the bone itself and any bone above it: the child bones form a tree.
    void addChildBone(CCBone* child);
    // Whether bone is among the child bones below this one, at any depth.
    bool leadsTo(const CCBone* bone) const;
    void setParentBone(CCBone* parent) { m_pParentBone = parent; }
    CCBone* getParentBone() { return m_pParentBone; }
    void removeChildBone(CCBone* child, bool recursion);
    using CCNode::removeFromParent;
    void removeFromParent(bool recursion);
    // The child bones (null before the first addChildBone).
    CCArray* getChildBones() { return m_pChildBones; }
    CCTween* getTween() { return m_pTween; }
    float getDataVersion() const { return m_fDataVersion; }
    CCWeakSlots& weakSlots() { return m_weakSlots; }

    CCNode* getDisplayRenderNode();
    int getDisplayRenderNodeType();
    void addDisplay(CCDisplayData* displayData, int index);
    void addDisplay(CCNode* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);

    // From data version 0.3 the tween writes values relative to the definition and the bone combines
    // them with it; the flag says which form the tween values are in now.
    void setTweenValuesRelative() { m_bTweenValuesCombined = false; }
    bool areTweenValuesCombined() const { return m_bTweenValuesCombined; }

protected:
    // The tween values, tween, display manager, world values and definition, made anew.
    void makeParts();
    // What update does for this bone alone, before its child bones.
    void updateSelf(float dt);

    CCBoneData* m_pBoneData = nullptr;
    CCWeakPtr<CCArmature> m_pArmature;
    CCArmature* m_pChildArmature = nullptr;
    CCDisplayManager* m_pDisplayManager = nullptr;
    bool m_bIgnoreMovementBoneData = false;
    CCTween* m_pTween = nullptr;
    CCFrameData* m_pTweenData = nullptr;
    std::string m_strName;
    CCWeakPtr<CCBone> m_pParentBone;
    bool m_bBoneTransformDirty = true;
    CCAffineTransform m_tWorldTransform = CCAffineTransformIdentity;
    CCBaseData* m_pWorldInfo = nullptr;
    CCWeakPtr<CCBone> m_pArmatureParentBone;
    float m_fDataVersion = 0.0f;
    ccBlendFunc m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool m_bBlendDirty = false;
    // Apart from the node children: a bone has no child nodes of its own.
    CCArray* m_pChildBones = nullptr;
    bool m_bTweenValuesCombined = false;
    CCWeakSlots m_weakSlots;
};

} // namespace extension
} // namespace engine

#endif
