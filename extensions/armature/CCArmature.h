#ifndef EXTENSIONS_ARMATURE_CCARMATURE_H
#define EXTENSIONS_ARMATURE_CCARMATURE_H

#include <set>
#include <string>

#include "CCProtocols.h"
#include "armature/CCBone.h"
#include "armature/animation/CCArmatureAnimation.h"
#include "armature/datas/CCDatas.h"
#include "armature/display/CCBatchNode.h"
#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {

class CCTexture2D;
class CCTextureAtlas;

namespace extension {

// A skeletal figure: bones built from an armature definition of the data manager, driven by its player,
// updated as a tree once a frame and drawn by the armature itself, the sprite quads of one texture
// gathered into one atlas.
class CCArmature : public CCNodeRGBA, public CCBlendProtocol {
public:
    // An empty armature named "new_armature".
    static CCArmature* create();
    // Null when the data manager has no armature or animation data under the name.
    static CCArmature* create(const char* name);
    static CCArmature* create(const char* name, CCBone* parentBone);
    CCArmature() = default;
    ~CCArmature() override;

    bool init() override { return init(nullptr); }
    virtual bool init(const char* name);
    virtual bool init(const char* name, CCBone* parentBone);
    virtual void addBone(CCBone* bone, const char* parentName);
    virtual CCBone* getBone(const char* name) const;
    virtual void changeBoneParent(CCBone* bone, const char* parentName);
    virtual void removeBone(CCBone* bone, bool recursion);
    // The bones' displays in the parent's space.
    virtual CCRect boundingBox();
    virtual void updateOffsetPoint();
    void setBlendFunc(ccBlendFunc blendFunc) override { m_sBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_sBlendFunc; }
    virtual void setAnimation(CCArmatureAnimation* animation);
    virtual CCArmatureAnimation* getAnimation() { return m_pAnimation; }
    virtual CCTextureAtlas* getTexureAtlasWithTexture(CCTexture2D* texture);
    virtual void drawColliderOutlines();
    virtual CCArmatureData* getArmatureData() const { return m_pArmatureData; }
    virtual void setArmatureData(CCArmatureData* data);
    virtual CCBatchNode* getBatchNode() const { return m_pBatchNode; }
    virtual void setBatchNode(CCBatchNode* batchNode) { m_pBatchNode = batchNode; }
    virtual const std::string& getName() const { return m_strName; }
    virtual void setName(const std::string& name) { m_strName = name; }
    virtual CCTextureAtlas* getTextureAtlas() const { return m_pAtlas; }
    // The armature keeps an atlas handed to it alive.
    virtual void setTextureAtlas(CCTextureAtlas* atlas);
    virtual CCBone* getParentBone() { return m_pParentBone; }
    virtual void setParentBone(CCBone* parentBone);
    virtual float getVersion() const { return m_fVersion; }
    virtual void setVersion(float version) { m_fVersion = version; }
    virtual bool getArmatureTransformDirty() const { return m_bArmatureTransformDirty; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;
    CCAffineTransform nodeToParentTransform() override;
    CCWeakSlots& weakSlots() { return m_weakSlots; }

    CCDictionary* getBoneDic() { return m_pBoneDic; }
    CCArray* getTopBoneList() { return m_pTopBoneList; }
    // The topmost bone whose shown display covers the world point, or null.
    CCBone* getBoneAtPoint(float x, float y);
    const CCPoint& getOffsetPoint() const { return m_pOffsetPoint; }

protected:
    CCBone* ensureBone(const std::string& boneName);
    // The node's draw set-up and the armature's blending.
    void setUpDraw();
    void flushAtlas();

    CCArmatureData* m_pArmatureData = nullptr;
    CCWeakPtr<CCBatchNode> m_pBatchNode;
    std::string m_strName;
    CCTextureAtlas* m_pAtlas = nullptr;
    CCWeakPtr<CCBone> m_pParentBone;
    float m_fVersion = 0.0f;
    bool m_bArmatureTransformDirty = true;
    CCDictionary* m_pBoneDic = nullptr;
    CCArray* m_pTopBoneList = nullptr;
    ccBlendFunc m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    CCPoint m_pOffsetPoint;
    CCArmatureAnimation* m_pAnimation = nullptr;
    CCDictionary* m_pTextureAtlasDic = nullptr;
    CCTextureAtlas* m_pHeldAtlas = nullptr;
    CCWeakSlots m_weakSlots;
};

} // namespace extension
} // namespace engine

#endif
