#ifndef EXTENSIONS_ARMATURE_DISPLAY_CCDISPLAYMANAGER_H
#define EXTENSIONS_ARMATURE_DISPLAY_CCDISPLAYMANAGER_H

#include "armature/datas/CCDatas.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCWeakPtr.h"

namespace engine {
namespace extension {

class CCBone;
class CCDecorativeDisplay;

// A bone's displays by index, which one is shown, and the shown node that the armature draws.
class CCDisplayManager : public CCObject {
public:
    static CCDisplayManager* create(CCBone* bone);
    CCDisplayManager();
    ~CCDisplayManager() override;

    bool init(CCBone* bone);

    virtual void buildDisplayList(CCBoneData* boneData);
    virtual void setCurrentDisplay(CCDecorativeDisplay* display);
    virtual CCDecorativeDisplay* getCurrentDisplay() { return m_pCurrentDecoDisplay; }
    // Null outside the list.
    virtual CCDecorativeDisplay* getDisplayAt(int index);
    virtual void setVisible(bool visible);
    virtual bool isVisible() { return m_bVisible; }
    virtual bool containPoint(const CCPoint& point);
    virtual bool containPoint(float x, float y);
    virtual bool isDisplayForced() { return m_bForceChangeDisplay; }
    virtual void setDisplayForced(bool force) { m_bForceChangeDisplay = force; }

    // An index inside the list replaces that entry; any other appends.
    void addDisplay(CCDisplayData* displayData, int index);
    void addDisplay(CCNode* display, int index);
    // An index outside the list is ignored.
    void removeDisplay(int index);
    // -1 hides; an index past the end changes nothing. With force, key frames leave the display alone
    // until a later call without it.
    void changeDisplayWithIndex(int index, bool force);

    CCArray* getDecorativeDisplayList() { return m_pDecoDisplayList; }
    CCNode* getDisplayRenderNode() { return m_pDisplayRenderNode; }
    int getDisplayRenderNodeType() { return m_eDisplayType; }
    int getCurrentDisplayIndex() { return m_iDisplayIndex; }
    CCSize getContentSize();
    CCRect getBoundingBox();
    CCPoint getAnchorPoint();
    CCPoint getAnchorPointInPoints();

    // Skins ask their bone's (new) armature for their atlases again.
    void rebindSkins();
    // The bone is going: nodes the entries outlive it with must not point back at it.
    void detachBone();
    // Particle displays point at the armature without being its children; it is going.
    void forgetParent(CCNode* parent);

private:
    void showEntry(int index);

    CCArray* m_pDecoDisplayList = nullptr;
    CCNode* m_pDisplayRenderNode = nullptr;
    int m_eDisplayType = CS_DISPLAY_MAX;
    CCDecorativeDisplay* m_pCurrentDecoDisplay = nullptr;
    int m_iDisplayIndex = -1;
    bool m_bForceChangeDisplay = false;
    bool m_bVisible = true;
    CCWeakPtr<CCBone> m_pBone;
};

} // namespace extension
} // namespace engine

#endif
