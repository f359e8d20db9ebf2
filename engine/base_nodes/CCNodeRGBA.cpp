/*
 * Construction in two steps: the base init runs first, then the colour state becomes opaque white
 * without cascading.
 */
#include "base_nodes/CCNodeRGBA.h"

namespace engine {

CCNodeRGBA* CCNodeRGBA::create() {
    CCNodeRGBA* node = new CCNodeRGBA();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCNodeRGBA::init() {
    if (!CCNode::init()) {
        return false;
    }
    resetRGBA(false);
    return true;
}

} // namespace engine
