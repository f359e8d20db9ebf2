#ifndef ENGINE_LAYERS_SCENES_CCTRANSITIONSCENE_H
#define ENGINE_LAYERS_SCENES_CCTRANSITIONSCENE_H

// Minimal transition scene: the director only needs to recognise one (a transition enters its incoming
// scene and exits its outgoing scene itself). The scene graph completes it.

#include "layers_scenes/CCScene.h"

namespace engine {

class CCTransitionScene : public CCScene {
public:
    CCTransitionScene() = default;
};

} // namespace engine

#endif
