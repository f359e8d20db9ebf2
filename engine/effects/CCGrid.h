#ifndef ENGINE_EFFECTS_CCGRID_H
#define ENGINE_EFFECTS_CCGRID_H

// The base of the grid effects as far as nodes use it: an active grid brackets a node's drawing with
// beforeDraw and afterDraw. The grabber, the grid texture and the meshes (CCGrid3D, CCTiledGrid3D) are
// built by the grid effects on top of this class.

#include "CCDirector.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCNode;

class CCGridBase : public CCObject {
public:
    CCGridBase() = default;

    bool isActive() const { return m_bActive; }
    // Deactivating re-applies the director's current projection (a grid draws with its own).
    void setActive(bool bActive);

    int getReuseGrid() const { return m_nReuseGrid; }
    void setReuseGrid(int nReuseGrid) { m_nReuseGrid = nReuseGrid; }

    // Around the drawing of the node that carries the grid (only while the grid is active).
    virtual void beforeDraw() {}
    virtual void afterDraw(CCNode* pTarget) { CC_UNUSED_PARAM(pTarget); }

    // Mesh operations; nothing in the base.
    virtual void blit() {}
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

protected:
    bool m_bActive = false;
    int m_nReuseGrid = 0;
    ccDirectorProjection m_directorProjection = kCCDirectorProjectionDefault;
};

} // namespace engine

#endif
