#ifndef ENGINE_ACTIONS_CCACTIONPAGETURN3D_H
#define ENGINE_ACTIONS_CCACTIONPAGETURN3D_H

#include "actions/CCActionGrid.h"

namespace engine {

// Curls the node away like a page turned from its bottom-right corner, around a cone.
class CCPageTurn3D : public CCGrid3DAction {
public:
    static CCPageTurn3D* create(float duration, const CCSize& gridSize);

    CCObject* copyWithZone(CCZone* pZone) override;
    void update(float time) override;
};

} // namespace engine

#endif
