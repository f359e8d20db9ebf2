/*
 * Ties together the three parts of one bone display, each held by reference and replaceable on its
 * own. The getters hand out borrowed pointers, so a caller that keeps one past the next set call
 * must retain it.
 */
#ifndef EXTENSIONS_ARMATURE_DISPLAY_CCDECORATIVEDISPLAY_H
#define EXTENSIONS_ARMATURE_DISPLAY_CCDECORATIVEDISPLAY_H

#include "armature/datas/CCDatas.h"
#include "base_nodes/CCNode.h"

namespace engine {
namespace extension {

class CCColliderDetector;

// One display of a bone: its node, its description and the collider of its contours.
class CCDecorativeDisplay : public CCObject {
public:
    static CCDecorativeDisplay* create();
    CCDecorativeDisplay() = default;
    ~CCDecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual CCNode* getDisplayNode() { return m_pDisplay; }
    virtual void setDisplayNode(CCNode* display);
    virtual CCDisplayData* getDisplayInfo() { return m_pDisplayData; }
    virtual void setDisplayInfo(CCDisplayData* data);
    virtual CCColliderDetector* getCollider() { return m_pColliderDetector; }
    virtual void setCollider(CCColliderDetector* detector);

private:
    // Each may be null: a display can lack a node when creation failed, and a collider when its
    // texture has no contours.
    CCNode* m_pDisplay = nullptr;
    CCDisplayData* m_pDisplayData = nullptr;
    CCColliderDetector* m_pColliderDetector = nullptr;
};

} // namespace extension
} // namespace engine

#endif
