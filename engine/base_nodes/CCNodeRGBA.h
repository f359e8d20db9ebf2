#ifndef ENGINE_BASE_NODES_CCNODERGBA_H
#define ENGINE_BASE_NODES_CCNODERGBA_H

#include "base_nodes/CCNode.h"
#include "base_nodes/CCRGBACascade.h"

namespace engine {

// A node with a colour and an opacity, cascading as CCRGBACascade describes.
class CCNodeRGBA : public CCRGBACascade<CCNode> {
public:
    CCNodeRGBA() = default;

    static CCNodeRGBA* create();
    bool init() override;
};

} // namespace engine

#endif
