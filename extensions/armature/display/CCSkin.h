#ifndef EXTENSIONS_ARMATURE_DISPLAY_CCSKIN_H
#define EXTENSIONS_ARMATURE_DISPLAY_CCSKIN_H

#include <string>

#include "armature/datas/CCDatas.h"
#include "cocoa/CCWeakPtr.h"
#include "sprite_nodes/CCSprite.h"

namespace engine {
namespace extension {

class CCArmature;
class CCBone;

// A sprite display of a bone: it takes its transform from the bone and writes its quad into the
// armature's atlas for its texture; the armature draws it.
class CCSkin : public CCSprite {
public:
    static CCSkin* create();
    static CCSkin* create(const char* fileName);
    static CCSkin* createWithSpriteFrameName(const char* frameName);
    CCSkin();
    ~CCSkin() override;

    bool initWithSpriteFrameName(const char* frameName) override;
    bool initWithFile(const char* fileName) override;
    using CCSprite::initWithFile;

    virtual const CCBaseData& getSkinData() { return m_sSkinData; }
    virtual void setSkinData(const CCBaseData& data);
    virtual CCBone* getBone() { return m_pBone; }
    virtual void setBone(CCBone* bone);
    virtual const std::string& getDisplayName() const { return m_strDisplayName; }

    void updateTransform() override;
    CCAffineTransform nodeToWorldTransform() override;

    // The skin's offset followed by the bone's transform in the armature (and, batched, the armature's).
    void updateArmatureTransform();
    CCAffineTransform nodeToWorldTransformAR();
    CCArmature* getArmature() { return m_pArmature; }

private:
    CCBaseData m_sSkinData;
    CCWeakPtr<CCBone> m_pBone;
    CCWeakPtr<CCArmature> m_pArmature;
    CCAffineTransform m_tSkinTransform = CCAffineTransformIdentity;
    std::string m_strDisplayName;
};

} // namespace extension
} // namespace engine

#endif
