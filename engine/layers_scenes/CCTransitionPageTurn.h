#ifndef ENGINE_LAYERS_SCENES_CCTRANSITIONPAGETURN_H
#define ENGINE_LAYERS_SCENES_CCTRANSITIONPAGETURN_H

#include "cocoa/CCGeometry.h"
#include "layers_scenes/CCTransitionScene.h"

namespace engine {

// Curls the outgoing scene away like a page; backwards, curls the incoming scene into place.
class CCTransitionPageTurn : public CCTransitionScene {
public:
    // Never null.
    static CCTransitionPageTurn* create(float t, CCScene* scene, bool backwards);
    virtual bool initWithDuration(float t, CCScene* scene, bool backwards);
    using CCTransitionScene::initWithDuration;

    // The page-turn grid action over the transition's duration, played backwards when backwards.
    CCActionInterval* actionWithSize(const CCSize& vector);

    void onEnter() override;
    void sceneOrder() override;

protected:
    bool m_bBack = false;
};

} // namespace engine

#endif
