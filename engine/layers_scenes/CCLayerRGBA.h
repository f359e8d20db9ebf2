#ifndef ENGINE_LAYERS_SCENES_CCLAYERRGBA_H
#define ENGINE_LAYERS_SCENES_CCLAYERRGBA_H

#include "base_nodes/CCRGBACascade.h"
#include "layers_scenes/CCLayer.h"

namespace engine {

// A layer with a colour and an opacity, with the cascading rules of CCNodeRGBA.
class CCLayerRGBA : public CCRGBACascade<CCLayer> {
public:
    CCLayerRGBA() = default;

    static CCLayerRGBA* create();
    bool init() override;
};

} // namespace engine

#endif
