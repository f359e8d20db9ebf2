#ifndef ENGINE_LAYERS_SCENES_CCSCENE_H
#define ENGINE_LAYERS_SCENES_CCSCENE_H

#include "base_nodes/CCNode.h"

namespace engine {

// The root node that the director runs: the window's size, anchored at its centre, placed by its
// bottom-left corner.
class CCScene : public CCNode {
public:
    CCScene();
    ~CCScene() override;

    static CCScene* create();
    // Content size = the director's window size.
    bool init() override;
};

} // namespace engine

#endif
