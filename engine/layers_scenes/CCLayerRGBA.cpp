/*
 * Builds a layer with colour and opacity, calling resetRGBA only once the base layer's init has
 * succeeded.
 */
#include "layers_scenes/CCLayerRGBA.h"

namespace engine {

CCLayerRGBA* CCLayerRGBA::create() {
    CCLayerRGBA* layer = new CCLayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool CCLayerRGBA::init() {
    if (!CCLayer::init()) {
        return false;
    }
    resetRGBA(false);
    return true;
}

} // namespace engine
